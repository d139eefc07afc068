// The conversations of the last chapter.
#include "game/dialogue/DialogueRows.h"

namespace xyl {

namespace {

// Choosing who goes inside the research facility.
constexpr DialogueMessageRow kLevel16Start[] = {
    {1,
     "\"Zede Zirozu wasn't at her office, but I found a reference on her personal datapad to a hidden research "
     "facility operated by Zirozu-Krauss. If I were her, that's where I'd be hiding out right now.\"",
     {{"[Continue.]", "focus_dodor", "Message2"}}},
    {2,
     "\"Damn. She must already know that we're coming after her. That research facility will be guarded like a "
     "fortress. What's our plan for getting in?\"",
     {{"[Continue.]", "focus_spider", "Message7"}}},
    {7,
     "\"One of us should handle surveillance while another deals with perimeter security and ensures we have a "
     "clear escape route.\"",
     {{"[Continue.]", "focus_vaz", "Message3"}}},
    {3,
     "\"That means that only one of you will be able to go inside and confront Zede Zirozu face to face. Who's it "
     "going to be?\"",
     {{"[Select Dodor.]", "char_pick=dodor", "focus_dodor", "Message6"},
      {"[Select Ziv.]", "char_pick=ziv", "focus_ziv", "Message4"},
      {"[Select Vudodu.]", "char_pick=spider", "focus_spider", "Message5"}}},
    {4, "\"I'll go. It's time Zede Zirozu paid for what she did to Darav.\"", {{"[End conversation.]", "Exit1"}}},
    {5,
     "\"I'll go. It's time Zede Zirozu paid for what she did to Justin and the Harmonious Path.\"",
     {{"[End conversation.]", "Exit1"}}},
    {6,
     "\"I'll go. It's time Zede Zirozu paid for what she did to Ziduv and Central City.\"",
     {{"[End conversation.]", "Exit1"}}},
};

// The night before the last mission, the two characters not being played each talk about the
// road behind them, by how many they killed on it.
constexpr DialogueMessageRow kDodorEnd8 = {8, "\"Good. Get some rest. We'll need clear heads tomorrow.\"", {{"\"You too.\"", "Message9"}}};
constexpr DialogueMessageRow kDodorEnd9 = {
    9, "\"I'll try. I haven't slept well in seven years.\"", {{"[Leave.]", "Exit1"}}};

constexpr DialogueMessageRow kLevel16StartDodorLowKill[] = {
    {1,
     "\"Tomorrow it ends, one way or another. Strange. I thought I'd feel more.\"",
     {{"\"What do you feel?\"", "Message2"}, {"[Say nothing.]", "Message3"}}},
    {2,
     "\"Tired, mostly. I've been chasing this since the night Zudez called. Ziduv is free, and I never had to kill "
     "anyone to get here.\"",
     {{"\"That's rare in this city.\"", "Message4"}, {"\"Was it hard?\"", "Message5"}}},
    {3,
     "\"Not a talker. That's fine. I've done enough talking for both of us these past weeks.\"",
     {{"\"Are you ready?\"", "Message6"}}},
    {4,
     "\"Rare, and slow. Every guard I left breathing was another chance for this to go wrong. It didn't.\"",
     {{"\"Are you ready?\"", "Message6"}}},
    {5,
     "\"Hard? Every time. A gun is easier than patience. But I wanted to be able to look Ziduv in the eye.\"",
     {{"\"Are you ready?\"", "Message6"}}},
    {6,
     "\"As ready as I'll ever be. Whoever goes inside, make Zede Zirozu face a court. That's how we win.\"",
     {{"\"And if she won't come quietly?\"", "Message7"}, {"\"I'll try.\"", "Message8"}}},
    {7,
     "\"Then do what you have to. But remember that we're better than her. That's the only difference between "
     "us.\"",
     {{"\"I'll remember.\"", "Message8"}}},
    kDodorEnd8, kDodorEnd9,
};

constexpr DialogueMessageRow kLevel16StartDodorMedKill[] = {
    {1,
     "\"Tomorrow it ends, one way or another. I keep counting the men I've shot to get here. The number doesn't go "
     "down.\"",
     {{"\"They were shooting at you.\"", "Message2"}, {"[Say nothing.]", "Message3"}}},
    {2,
     "\"Some of them. Some of them were just standing in the wrong corridor. I used to arrest men like me.\"",
     {{"\"You're not like them.\"", "Message4"}, {"\"Do you regret it?\"", "Message5"}}},
    {3,
     "\"You don't have to say anything. I know what I've done. So does Zudez.\"",
     {{"\"Are you ready?\"", "Message6"}}},
    {4,
     "\"I hope not. Ziduv would say the line between us is thinner than I think.\"",
     {{"\"Are you ready?\"", "Message6"}}},
    {5, "\"Some of it. Not enough to stop. That's what worries me.\"", {{"\"Are you ready?\"", "Message6"}}},
    {6,
     "\"Ready enough. Whoever goes inside, try to bring her out alive. I want her in a court, not a grave.\"",
     {{"\"And if she won't come quietly?\"", "Message7"}, {"\"I'll try.\"", "Message8"}}},
    {7, "\"Then do what you have to. But try first. For my sake.\"", {{"\"I'll try.\"", "Message8"}}},
    kDodorEnd8, kDodorEnd9,
};

constexpr DialogueMessageRow kLevel16StartDodorHighKill[] = {
    {1,
     "\"Tomorrow it ends. I stopped counting the bodies somewhere in the Russian district. I don't know who I am "
     "anymore.\"",
     {{"\"You're the man who freed Ziduv.\"", "Message2"}, {"[Say nothing.]", "Message3"}}},
    {2,
     "\"Am I? Ziduv spent his life stopping this kind of killing. I spent the last month doing it in his name.\"",
     {{"\"It was necessary.\"", "Message4"}, {"\"Then stop.\"", "Message5"}}},
    {3,
     "\"Nothing to say? I don't blame you. I wouldn't know what to say to me either.\"",
     {{"\"Are you ready?\"", "Message6"}}},
    {4, "\"That's what Dozudov used to say. Necessary. I hated him for it.\"", {{"\"Are you ready?\"", "Message6"}}},
    {5,
     "\"Stop? After tomorrow, maybe. I don't know how to stop in the middle.\"",
     {{"\"Are you ready?\"", "Message6"}}},
    {6,
     "\"Ready for what? To kill one more? Whoever goes inside, don't become what I've become. Bring her out "
     "alive.\"",
     {{"\"And if she won't come quietly?\"", "Message7"}, {"\"I'll try.\"", "Message8"}}},
    {7,
     "\"Then you'll make the choice I always made. I hope you find a better one.\"",
     {{"\"I'll try.\"", "Message8"}}},
    kDodorEnd8, kDodorEnd9,
};

constexpr DialogueMessageRow kZivQuiet = {
    3,
    "\"It's all right. I'm not much of a talker either. Darav did the talking in our family.\"",
    {{"\"Are you ready?\"", "Message6"}}};
constexpr DialogueMessageRow kZivEnd8 = {8, "\"Good. Get some rest. Tomorrow is a long day.\"", {{"\"You too.\"", "Message9"}}};
constexpr DialogueMessageRow kZivEnd9 = {9, "\"I'll try. Goodnight.\"", {{"[Leave.]", "Exit1"}}};
constexpr DialogueMessageRow kZivAnswerCourt = {
    6,
    "\"Ready. Whoever goes in there, make Zede Zirozu answer for Darav. In a court, where everyone can hear it.\"",
    {{"\"And if she won't come quietly?\"", "Message7"}, {"\"She'll answer.\"", "Message8"}}};
constexpr DialogueMessageRow kZivAlive = {
    7, "\"Then make her. But alive. Dead, she's a martyr for her company.\"", {{"\"She'll answer.\"", "Message8"}}};

constexpr DialogueMessageRow kLevel16StartZivLowKill[] = {
    {1,
     "\"Can't sleep either? I keep thinking about Darav. She'd have something to say about tomorrow.\"",
     {{"\"What would she say?\"", "Message2"}, {"[Say nothing.]", "Message3"}}},
    {2,
     "\"That I finally learned to keep my fists to myself. I got through every floor without killing anyone. She'd "
     "be proud of that.\"",
     {{"\"She would be.\"", "Message4"}, {"\"Was it hard?\"", "Message5"}}},
    kZivQuiet,
    {4,
     "\"I hope so. I did it for her. She hated violence. She'd have hated what I was going to become.\"",
     {{"\"Are you ready?\"", "Message6"}}},
    {5,
     "\"Every punch I didn't throw was hard. But a boxer learns when to hold back.\"",
     {{"\"Are you ready?\"", "Message6"}}},
    kZivAnswerCourt, kZivAlive, kZivEnd8, kZivEnd9,
};

constexpr DialogueMessageRow kLevel16StartZivMedKill[] = {
    {1,
     "\"Can't sleep either? I keep thinking about Darav, and about the guards who didn't get up again.\"",
     {{"\"What would she say?\"", "Message2"}, {"[Say nothing.]", "Message3"}}},
    {2,
     "\"She'd ask me why. She was a nurse. She spent her life putting people back together, and I've been taking "
     "them apart.\"",
     {{"\"They chose their side.\"", "Message4"}, {"\"Do you regret it?\"", "Message5"}}},
    kZivQuiet,
    {4,
     "\"Some of them. Some of them were just earning a living. Like Darav was, in that trial.\"",
     {{"\"Are you ready?\"", "Message6"}}},
    {5, "\"Some of it. I'll carry it. A boxer learns to carry the hits.\"", {{"\"Are you ready?\"", "Message6"}}},
    kZivAnswerCourt, kZivAlive, kZivEnd8, kZivEnd9,
};

constexpr DialogueMessageRow kLevel16StartZivHighKill[] = {
    {1,
     "\"Can't sleep either? Every time I close my eyes I see Darav, and behind her all the men I've killed to get "
     "here.\"",
     {{"\"What would she say?\"", "Message2"}, {"[Say nothing.]", "Message3"}}},
    {2,
     "\"She'd be ashamed of me. She spent her life saving people, and I've filled the city's morgues in her "
     "name.\"",
     {{"\"You did it for her.\"", "Message4"}, {"\"Do you regret it?\"", "Message5"}}},
    kZivQuiet,
    {4, "\"That's what I tell myself. I don't think she'd believe it.\"", {{"\"Are you ready?\"", "Message6"}}},
    {5,
     "\"Regret is for people who can stop. I couldn't. I still can't.\"",
     {{"\"Are you ready?\"", "Message6"}}},
    {6,
     "\"Ready. Whoever goes in there, I don't care what happens to Zede Zirozu anymore. Just end it.\"",
     {{"\"And if she offers a deal?\"", "Message7"}, {"\"It'll end.\"", "Message8"}}},
    {7, "\"Then you'll know what she's worth. Don't take it. Please.\"", {{"\"It'll end.\"", "Message8"}}},
    kZivEnd8, kZivEnd9,
};

constexpr DialogueMessageRow kSpiderOpen = {
    1,
    "\"You're still up. Good. I wanted to talk before tomorrow.\"",
    {{"\"About what?\"", "Message2"}, {"[Say nothing.]", "Message2"}}};
constexpr DialogueMessageRow kSpiderEnd6 = {
    6, "\"I know you will. I'll be on the cameras the whole time.\"", {{"\"Goodnight.\"", "Message7"}}};
constexpr DialogueMessageRow kSpiderEnd7 = {7, "\"Goodnight. Try to sleep.\"", {{"[Leave.]", "Exit1"}}};
constexpr DialogueMessageRow kSpiderTruth = {
    5,
    "\"Ready. Whoever goes in, make Zede Zirozu explain herself to the whole city. The truth is the best weapon we "
    "have.\"",
    {{"\"I'll do my best.\"", "Message6"}}};

constexpr DialogueMessageRow kLevel16StartSpiderLowKill[] = {
    kSpiderOpen,
    {2,
     "\"Justin. He always said the Path was strong because it didn't need to kill. I got this far without killing "
     "anyone. I think he'd like that.\"",
     {{"\"He would.\"", "Message3"}, {"\"Was it hard?\"", "Message4"}}},
    {3, "\"I hope so. I miss him every day.\"", {{"\"Are you ready?\"", "Message5"}}},
    {4,
     "\"No. The hard part is not being seen. Once nobody sees you, nobody needs to die.\"",
     {{"\"Are you ready?\"", "Message5"}}},
    kSpiderTruth, kSpiderEnd6, kSpiderEnd7,
};

constexpr DialogueMessageRow kLevel16StartSpiderMedKill[] = {
    kSpiderOpen,
    {2,
     "\"Justin. He always said the Path was strong because it didn't need to kill. I haven't lived up to that.\"",
     {{"\"You did what you had to.\"", "Message3"}, {"\"Do you regret it?\"", "Message4"}}},
    {3,
     "\"Maybe. Justin would say there's always another way. He usually found it.\"",
     {{"\"Are you ready?\"", "Message5"}}},
    {4,
     "\"Some nights. Not tonight. Tonight I just want this to be over.\"",
     {{"\"Are you ready?\"", "Message5"}}},
    kSpiderTruth, kSpiderEnd6, kSpiderEnd7,
};

constexpr DialogueMessageRow kLevel16StartSpiderHighKill[] = {
    kSpiderOpen,
    {2,
     "\"Justin. He always said the Path was strong because it didn't need to kill. I've killed more people this "
     "month than the Path did in ten years.\"",
     {{"\"You did what you had to.\"", "Message3"}, {"\"Do you regret it?\"", "Message4"}}},
    {3,
     "\"That's what Deza said about Justin. I don't like hearing it from myself.\"",
     {{"\"Are you ready?\"", "Message5"}}},
    {4, "\"Regret needs time. I'll have time after tomorrow.\"", {{"\"Are you ready?\"", "Message5"}}},
    {5,
     "\"Ready. Whoever goes in, end it. I don't care how anymore. I just want to stop seeing their faces.\"",
     {{"\"I'll end it.\"", "Message6"}}},
    kSpiderEnd6, kSpiderEnd7,
};

constexpr DialogueSectionRow kSections[] = {
    {"level16_start", "Message1", kLevel16Start, 1, {-726, 108}, {1453, 309}},
    {"level16_start_dodor_low_kill", "Message1", kLevel16StartDodorLowKill},
    {"level16_start_dodor_med_kill", "Message1", kLevel16StartDodorMedKill},
    {"level16_start_dodor_high_kill", "Message1", kLevel16StartDodorHighKill},
    {"level16_start_ziv_low_kill", "Message1", kLevel16StartZivLowKill},
    {"level16_start_ziv_med_kill", "Message1", kLevel16StartZivMedKill},
    {"level16_start_ziv_high_kill", "Message1", kLevel16StartZivHighKill},
    {"level16_start_spider_low_kill", "Message1", kLevel16StartSpiderLowKill},
    {"level16_start_spider_med_kill", "Message1", kLevel16StartSpiderMedKill},
    {"level16_start_spider_high_kill", "Message1", kLevel16StartSpiderHighKill},
    // The one section without a message node.
    {"level16_end_1", nullptr, {}, 0, {0, 0}},
};

}  // namespace

std::span<const DialogueSectionRow> DialogueSectionsChapter16() { return kSections; }

}  // namespace xyl
