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
// The only way out of these talks: its single answer goes to Exit1, a node the generator writes
// only when the section has at least one exit. This row and kDodorEnd8 are copied into all three
// kLevel16StartDodor arrays, so they must keep the numbers 9 and 8: the generator builds each node
// key from the number, and answers in those arrays name Message8 as text.
constexpr DialogueMessageRow kDodorEnd9 = {
    9, "\"I'll try. I haven't slept well in seven years.\"", {{"[Leave.]", "Exit1"}}};

// All three kLevel16StartDodor arrays share one graph. 1 goes to 2 or 3, 2 goes to 4 or 5, and 3,
// 4 and 5 meet at 6, which reaches 8 directly or through 7; then come 9 and the exit. The shortest
// run is 1, 3, 6, 8, 9 and a longest one is 1, 2, 5, 6, 7, 8, 9. No answer leads back, so the talk
// must end.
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

// Same numbers and links as the low kill array, with other words. A destination is plain text
// copied into the node as it stands, so the compiler does not notice when it names a row that the
// array lacks; check each one by hand after renumbering.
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

// Number and position play different parts. The number makes the key, while the position in the
// array only sets the place on the canvas: row 6 stands at index 5, so it lies 300 * 6 = 1800 to
// the right of Init and 150 * (5 % 2) = 150 below it.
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

// The reply to silence in all three kLevel16StartZiv arrays, so it says nothing about killing. Its
// answer leads to a row 6 that differs between the arrays, and must suit each of them.
constexpr DialogueMessageRow kZivQuiet = {
    3,
    "\"It's all right. I'm not much of a talker either. Darav did the talking in our family.\"",
    {{"\"Are you ready?\"", "Message6"}}};
// Reached from 6 directly or by way of 7, after "She'll answer." in two arrays and "It'll end." in
// the third, so the text has to follow either line.
constexpr DialogueMessageRow kZivEnd8 = {8, "\"Good. Get some rest. Tomorrow is a long day.\"", {{"\"You too.\"", "Message9"}}};
constexpr DialogueMessageRow kZivEnd9 = {9, "\"I'll try. Goodnight.\"", {{"[Leave.]", "Exit1"}}};
// Used for low and medium kills only. It belongs with kZivAlive, which replies to the question in
// its first answer; an array that replaces one of the two needs to replace the other as well.
constexpr DialogueMessageRow kZivAnswerCourt = {
    6,
    "\"Ready. Whoever goes in there, make Zede Zirozu answer for Darav. In a court, where everyone can hear it.\"",
    {{"\"And if she won't come quietly?\"", "Message7"}, {"\"She'll answer.\"", "Message8"}}};
// An optional step: the second answer of row 6 passes it by, so no later row may count on its
// words having been heard.
constexpr DialogueMessageRow kZivAlive = {
    7, "\"Then make her. But alive. Dead, she's a martyr for her company.\"", {{"\"She'll answer.\"", "Message8"}}};

// Rows 1, 2, 4 and 5 are its own and 3, 6, 7, 8 and 9 are shared. The links match those of the
// kLevel16StartDodor arrays: silence at 1 goes to 3 and then 6, missing 2, 4 and 5.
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

// What row 2 tells of the daughter's work is heard only by a player who asks. Rows 4 and 5 can
// build on it because 2 is their only way in; the shared rows from 6 on cannot.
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

// Writes its own 6 and 7, since here the speaker no longer asks for a court, and shares only 3, 8
// and 9. Listing kZivAnswerCourt or kZivAlive here too would write the key Message6 or Message7
// twice into one section.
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

// Both answers lead to 2, so silence costs the player nothing here. Each array's own row 2
// therefore has to read as a reply to the question and to silence alike.
constexpr DialogueMessageRow kSpiderOpen = {
    1,
    "\"You're still up. Good. I wanted to talk before tomorrow.\"",
    {{"\"About what?\"", "Message2"}, {"[Say nothing.]", "Message2"}}};
constexpr DialogueMessageRow kSpiderEnd6 = {
    6, "\"I know you will. I'll be on the cameras the whole time.\"", {{"\"Goodnight.\"", "Message7"}}};
constexpr DialogueMessageRow kSpiderEnd7 = {7, "\"Goodnight. Try to sleep.\"", {{"[Leave.]", "Exit1"}}};
// Row 5 for low and medium kills. It is defined after 6 and 7, which has no effect: the arrays
// list it before them, and answers find it by its number.
constexpr DialogueMessageRow kSpiderTruth = {
    5,
    "\"Ready. Whoever goes in, make Zede Zirozu explain herself to the whole city. The truth is the best weapon we "
    "have.\"",
    {{"\"I'll do my best.\"", "Message6"}}};

// A shorter graph than the other two characters have: 1, 2, then 3 or 4, which meet at 5, then 6,
// 7 and the exit. Every run shows six of the seven rows.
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

// Only 2, 3 and 4 are its own. Rows 3 and 4 each answer one reply to 2 and both offer the same way
// on to 5, so the shared ending needs no knowledge of which was taken.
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

// Replaces row 5 besides 2, 3 and 4, because kSpiderTruth asks for the truth to come out while
// this speaker only wants an end. The replacement keeps the number 5 and the link to Message6.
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

// Zede Zirozu, confronted by whichever character went inside. Only her greeting and what she says
// of the character's own dead differ. Choice 16: 0 she is taken to a court, 1 she is killed, 2 she
// is let go on with her work, 3 her offer is taken.
constexpr DialogueMessageRow kZirozu2 = {
    2,
    "\"You've come a long way. The clinic, the laboratory, the warehouse, the Red Lady, the police station. I "
    "watched every step.\"",
    {{"\"How?\"", "Message3"}, {"\"Then you know why I'm here.\"", "Message32"}, {"[Say nothing.]", "Message48"}}};
// Rows 1 to 21 form the main line, where the first answer goes to the next number. The other
// answers mostly detour through rows 31 to 51, which rejoin it further on: "[Grab her.]" goes 3,
// 33, 5 and misses 4. No link returns to an earlier point of the main line, so the talk cannot
// loop.
constexpr DialogueMessageRow kZirozu3 = {
    3,
    "\"Through the chips, of course. Every officer in this building is my eyes. You've been on my screens for an "
    "hour.\"",
    {{"\"And you let me in.\"", "Message4"}, {"[Grab her.]", "Message33"}}};
// Also entered from 32 and 48, which both miss row 3, so the player may come here without having
// heard how they were watched.
constexpr DialogueMessageRow kZirozu4 = {
    4,
    "\"I did. Sit, if you like. We have time. My officers won't come in unless I call them.\"",
    {{"\"I'll stand.\"", "Message5"}, {"\"Call them, then.\"", "Message34"}}};
constexpr DialogueMessageRow kZirozu5 = {
    5,
    "\"As you like. You want to know why. Everybody who gets this far wants to know why.\"",
    {{"\"Tell me.\"", "Message6"}, {"\"I know why. Money.\"", "Message35"}}};
// Entered from 5, or from 34 when the player dares her to call the officers; that way misses 5.
constexpr DialogueMessageRow kZirozu6 = {
    6,
    "\"Forty years ago this country collapsed. Oil ran out, the grid failed, the cities burned. I was eight.\"",
    {{"[Say nothing.]", "Message7"}, {"\"Everybody has a sad story.\"", "Message36"}}};
constexpr DialogueMessageRow kZirozu7 = {
    7,
    "\"The police couldn't stop it. The army wouldn't. People like your friends stood on street corners and made "
    "speeches.\"",
    {{"\"And you?\"", "Message8"}, {"\"They tried.\"", "Message37"}}};
// Entered from 7 and 36, both through "And you?", which this text answers. Its second and third
// answers detour through 38 and 49, and both rejoin at 10.
constexpr DialogueMessageRow kZirozu8 = {
    8,
    "\"I decided then that a city needs an order that doesn't tire, doesn't take bribes, and doesn't go home at "
    "night.\"",
    {{"\"Chipped officers.\"", "Message9"}, {"\"Slaves.\"", "Message38"}, {"[Say nothing.]", "Message49"}}};
constexpr DialogueMessageRow kZirozu9 = {
    9,
    "\"Millennium Industries had the design. They were too frightened to use it. So I took it.\"",
    {{"\"You stole it.\"", "Message10"}, {"[Say nothing.]", "Message39"}}};
// Three rows lead here, 9, 38 and 49, and each does so with an answer saying that she stole the
// design. The opening words reply to that charge, so a new link to this row needs a similar line.
constexpr DialogueMessageRow kZirozu10 = {
    10,
    "\"I rescued it. The chips work. Crime drops wherever my officers walk. All I needed was a city willing to let "
    "them in.\"",
    {{"\"And the city said no.\"", "Message11"}, {"\"At what cost?\"", "Message40"}}};
// Rows 10 and 39 both come here with "And the city said no.", the remark this text takes up.
constexpr DialogueMessageRow kZirozu11 = {
    11,
    "\"Cities don't invite soldiers in when they feel safe. So I made sure this one didn't feel safe.\"",
    {{"\"Glasswire.\"", "Message12"}, {"\"You started the wars.\"", "Message41"}}};
// Both answers go to 13, which is not among the shared rows: each character's array supplies its
// own. Row 41 leads there as well, and no link jumps past it, so every run hears about the
// character's own dead.
constexpr DialogueMessageRow kZirozu12 = {
    12,
    "\"Glasswire, the Russians, the Path, the riots. Diemer paid the Russians. Zovivod stirred the humanists. "
    "Halosar armed the Path. Three names, one desk. Mine.\"",
    {{"\"And the people in your way?\"", "Message13"}, {"[Say nothing.]", "Message13"}}};
// Reached only from 13. Its three answers split to 15, 43 and 50, which come together again at 16,
// or at 17 when the player goes from 15 to 44.
constexpr DialogueMessageRow kZirozu14 = {
    14,
    "\"Every death was a cost. I counted every one of them. And I would pay them again.\"",
    {{"\"You're a monster.\"", "Message15"}, {"\"Why tell me all this?\"", "Message43"}, {"[Say nothing.]", "Message50"}}};
constexpr DialogueMessageRow kZirozu15 = {
    15,
    "\"Tomorrow the mayor signs the contract. By the end of the year, this city will be the safest in the "
    "country.\"",
    {{"\"Not if I stop you.\"", "Message16"}, {"\"Safe for whom?\"", "Message44"}}};
constexpr DialogueMessageRow kZirozu16 = {
    16,
    "\"Which brings us to the reason you're still alive.\"",
    {{"\"Which is?\"", "Message17"}, {"[Say nothing.]", "Message45"}}};
constexpr DialogueMessageRow kZirozu17 = {
    17,
    "\"I have an offer for you. Work for me. Your skills, my resources. We could end crime in this city "
    "together.\"",
    {{"\"Never.\"", "Message18"}, {"\"Go on.\"", "Message46"}}};
// Opens with "Or" because an offer has come before it, in row 17 or in row 45, the two ways in.
constexpr DialogueMessageRow kZirozu18 = {
    18,
    "\"Or kill me, if you think that changes anything. The chips will still be built. Someone else will sit at this "
    "desk.\"",
    {{"\"Maybe I should.\"", "Message19"}, {"\"Tell me the other choices.\"", "Message51"}}};
constexpr DialogueMessageRow kZirozu19 = {
    19,
    "\"Or let me go on with my work, and walk out of here. Nobody will follow you. You have my word.\"",
    {{"\"Your word.\"", "Message20"}, {"\"And the last choice?\"", "Message47"}}};
constexpr DialogueMessageRow kZirozu20 = {
    20,
    "\"My word is worth more than you think. Or you can try to take me to a court. You'll find I own most of the "
    "judges.\"",
    {{"\"Not all of them.\"", "Message21"}}};
// Every run passes through this row, since 20, 47 and 51 all lead here and each exit lies behind
// it; choice 16 is therefore set before the talk can end. Its four answers fill the row: the
// generator reads no more than four. Killing her goes straight to Exit1 with its own trigger,
// while the other three answers each play three more rows.
constexpr DialogueMessageRow kZirozu21 = {
    21,
    "\"Perhaps not. So. What will it be?\"",
    {{"\"You're going to answer for all of it. In a court.\"", "@c16=0", "Message22"},
     {"[Kill her.]", "kill", "@c16=1", "Exit1"},
     {"\"Go on with your work. I'm done.\"", "@c16=2", "Message25"},
     {"\"I'll take your offer.\"", "@c16=3", "Message28"}}};
constexpr DialogueMessageRow kZirozu22 = {
    22,
    "\"A court. How quaint. Very well. I'll come quietly. My lawyers will be at the station before we are.\"",
    {{"\"Let them come.\"", "Message23"}}};
constexpr DialogueMessageRow kZirozu23 = {
    23, "\"You really believe it will work, don't you? I almost envy you.\"", {{"\"Walk.\"", "Message24"}}};
// The court branch, 22 to 24, ends here. Like 27 and 30, which close the other two branches, it
// carries the "leave" trigger on its last answer; the kill answer in 21 carries "kill" instead.
constexpr DialogueMessageRow kZirozu24 = {24, "\"After you, then.\"", {{"[Leave.]", "leave", "Exit1"}}};
// Start of the branch for value 2, which runs 25, 26, 27. The choice is already stored by the
// answer that led here, so these rows set nothing more for it.
constexpr DialogueMessageRow kZirozu25 = {
    25, "\"A wise decision. You'll see. In a year, you'll thank me.\"", {{"\"I'm not doing it for you.\"", "Message26"}}};
constexpr DialogueMessageRow kZirozu26 = {
    26, "\"Nobody ever does. Go home. Forget this building.\"", {{"\"I won't forget.\"", "Message27"}}};
constexpr DialogueMessageRow kZirozu27 = {
    27, "\"No. But you'll live with it. Most people do.\"", {{"[Leave.]", "leave", "Exit1"}}};
// Start of the branch for value 3, running 28, 29, 30, with one answer at each step and no way
// back to the choice.
constexpr DialogueMessageRow kZirozu28 = {
    28, "\"I knew you would. Welcome to the future.\"", {{"\"Don't make me regret it.\"", "Message29"}}};
constexpr DialogueMessageRow kZirozu29 = {
    29, "\"You won't. Nobody ever regrets being on the winning side.\"", {{"\"We'll see.\"", "Message30"}}};
constexpr DialogueMessageRow kZirozu30 = {
    30, "\"Report to my office in the morning. Your new life starts then.\"", {{"[Leave.]", "leave", "Exit1"}}};
// The detour for silence at row 1. It goes on to 3, so it repeats from row 2 that she watched
// every step; otherwise the question "How?" would have nothing to refer to.
constexpr DialogueMessageRow kZirozu31 = {
    31,
    "\"Nothing to say? Then I'll talk. You've come a long way, and I watched every step.\"",
    {{"\"How?\"", "Message3"}}};
constexpr DialogueMessageRow kZirozu32 = {
    32,
    "\"I know why you think you're here. You'd be surprised how few people know why they do anything.\"",
    {{"\"Try me.\"", "Message4"}}};
constexpr DialogueMessageRow kZirozu33 = {
    33,
    "\"Let go of me. If I wanted you dead, my officers would have done it on the stairs. Sit down.\"",
    {{"\"Talk.\"", "Message5"}}};
constexpr DialogueMessageRow kZirozu34 = {
    34,
    "\"And end this before you understand it? No. You came to hear me. So listen.\"",
    {{"\"Then talk.\"", "Message6"}}};
// Misses 6 on the way to 7, and so tells of the collapse itself. The detours that follow mostly do
// the same: each carries the main point of the row it replaces, so a fact changed in one has to be
// changed in the other.
constexpr DialogueMessageRow kZirozu35 = {
    35,
    "\"Money? I have more money than I could spend in ten lives. No. Forty years ago this country collapsed, and I "
    "watched it happen.\"",
    {{"[Say nothing.]", "Message7"}}};
constexpr DialogueMessageRow kZirozu36 = {
    36,
    "\"Mine is a little sadder than most. The police couldn't stop it, and the speeches didn't help.\"",
    {{"\"And you?\"", "Message8"}}};
constexpr DialogueMessageRow kZirozu37 = {
    37,
    "\"They tried, and they failed, and people died while they tried. I decided I would not fail.\"",
    {{"\"Chipped officers.\"", "Message9"}}};
// Replaces 9, as 49 does, so where the design came from is told in all three rows.
constexpr DialogueMessageRow kZirozu38 = {
    38,
    "\"Slaves? They're paid better than any police officer in the country, and they sleep soundly. Millennium "
    "Industries had the design and was too frightened to use it.\"",
    {{"\"So you stole it.\"", "Message10"}}};
constexpr DialogueMessageRow kZirozu39 = {
    39,
    "\"Nothing? You've read my files, so you know. The chips work. All I needed was a city willing to let them "
    "in.\"",
    {{"\"And the city said no.\"", "Message11"}}};
// Stands in for 11 and rejoins at 12, repeating that she made the city feel unsafe.
constexpr DialogueMessageRow kZirozu40 = {
    40,
    "\"You'll hear the cost. Cities don't invite soldiers in when they feel safe. So I made sure this one didn't.\"",
    {{"\"You started the wars.\"", "Message12"}}};
// Goes straight to 13 and misses 12, so it names the three helpers again, though not the groups
// they stirred up.
constexpr DialogueMessageRow kZirozu41 = {
    41,
    "\"I lit the fires, yes. Diemer, Zovivod, Halosar. Three names, one desk. Mine.\"",
    {{"\"And the people in your way?\"", "Message13"}}};
// The one detour that leads into another: 13, 42, 43, 16. It misses both 14 and 15, with 42
// repeating the cost and 43 the contract.
constexpr DialogueMessageRow kZirozu42 = {
    42,
    "\"Silence. I expected shouting. Every death was a cost, and I would pay them again.\"",
    {{"\"Why tell me all this?\"", "Message43"}}};
constexpr DialogueMessageRow kZirozu43 = {
    43,
    "\"Because it changes nothing. Tomorrow the mayor signs the contract, and this city becomes the safest in the "
    "country.\"",
    {{"\"Not if I stop you.\"", "Message16"}}};
constexpr DialogueMessageRow kZirozu44 = {
    44,
    "\"For everyone who obeys the law. Which brings us to the reason you're still alive.\"",
    {{"\"Which is?\"", "Message17"}}};
constexpr DialogueMessageRow kZirozu45 = {
    45,
    "\"An offer. Work for me. Your skills, my resources. Think about it before you answer.\"",
    {{"\"What else?\"", "Message18"}}};
// Rejoins at 19 without 18, so it has to mention killing her as a choice before 21 offers it.
constexpr DialogueMessageRow kZirozu46 = {
    46,
    "\"Good. You're listening. But you could also kill me, if you think that changes anything.\"",
    {{"\"Maybe I should.\"", "Message19"}}};
constexpr DialogueMessageRow kZirozu47 = {
    47,
    "\"You can try to take me to a court. You'll find I own most of the judges who would hear it.\"",
    {{"\"Not all of them.\"", "Message21"}}};
constexpr DialogueMessageRow kZirozu48 = {
    48,
    "\"Still nothing? You're a patient one. My officers are my eyes, you know. All of them.\"",
    {{"\"Your officers.\"", "Message4"}}};
constexpr DialogueMessageRow kZirozu49 = {
    49,
    "\"You disapprove. Everyone does, until the streets are quiet. Millennium Industries had the design, and I took "
    "it.\"",
    {{"\"You stole it.\"", "Message10"}}};
constexpr DialogueMessageRow kZirozu50 = {
    50,
    "\"Nothing to say? Then hear the rest. Tomorrow the mayor signs the contract.\"",
    {{"\"Not if I stop you.\"", "Message16"}}};
// Misses both 19 and 20, so it names both remaining choices, letting her go on and taking her to
// court, before the decision at 21.
constexpr DialogueMessageRow kZirozu51 = {
    51,
    "\"You could let me go on with my work, and walk out of here. Or try a court, though I own the judges.\"",
    {{"\"I've heard enough.\"", "Message21"}}};

// A macro, because an array cannot be spliced into another array's initializer. It leaves out 1
// and 13, so an array that uses it must supply both: 12 and 41 lead to Message13, and Message1 is
// where the section starts.
#define KW_ZIROZU_SHARED_ROWS                                                                                      \
  kZirozu2, kZirozu3, kZirozu4, kZirozu5, kZirozu6, kZirozu7, kZirozu8, kZirozu9, kZirozu10, kZirozu11, kZirozu12, \
      kZirozu14, kZirozu15, kZirozu16, kZirozu17, kZirozu18, kZirozu19, kZirozu20, kZirozu21, kZirozu22, kZirozu23, \
      kZirozu24, kZirozu25, kZirozu26, kZirozu27, kZirozu28, kZirozu29, kZirozu30, kZirozu31, kZirozu32, kZirozu33, \
      kZirozu34, kZirozu35, kZirozu36, kZirozu37, kZirozu38, kZirozu39, kZirozu40, kZirozu41, kZirozu42, kZirozu43, \
      kZirozu44, kZirozu45, kZirozu46, kZirozu47, kZirozu48, kZirozu49, kZirozu50, kZirozu51

// Row 13 stands second only because the shared rows come as one block. That changes its place on
// the canvas, 600 to the right of Init and 150 below it, but not when it is heard.
constexpr DialogueMessageRow kLevel16End1Dodor[] = {
    {1,
     "\"Mr Dodor. I wondered which of you would come. I hoped it would be the detective. You're the reasonable "
     "one.\"",
     {{"\"Zede Zirozu.\"", "Message2"}, {"[Say nothing.]", "Message31"}}},
    {13,
     "\"Ziduv Hubbard kept the lower districts calm. Calm doesn't sell contracts. So he had to become a murderer, "
     "and Officer Harrow had to die.\"",
     {{"\"You killed them.\"", "Message14"}, {"[Say nothing.]", "Message42"}}},
    KW_ZIROZU_SHARED_ROWS,
};

// Keeps the links of the other two arrays: 1 goes to 2 or 31, and 13 goes to 14 or 42. Only the
// words of the two rows may differ, since the shared rows rely on those links.
constexpr DialogueMessageRow kLevel16End1Ziv[] = {
    {1,
     "\"Ziv. The boxer. I wondered which of you would come. I thought it would be you. Grief is very punctual.\"",
     {{"\"Zede Zirozu.\"", "Message2"}, {"[Say nothing.]", "Message31"}}},
    {13,
     "\"Your daughter volunteered for the trial. The chip rejected her. I am sorry for that. Sorrow doesn't stop "
     "progress.\"",
     {{"\"You killed her.\"", "Message14"}, {"[Say nothing.]", "Message42"}}},
    KW_ZIROZU_SHARED_ROWS,
};

// "You killed him." is this character's own wording for the link to 14, whose text has to answer
// it in all three arrays.
constexpr DialogueMessageRow kLevel16End1Spider[] = {
    {1,
     "\"Vudodu. I wondered which of you would come. The hacker who read my archive. I'm flattered.\"",
     {{"\"Zede Zirozu.\"", "Message2"}, {"[Say nothing.]", "Message31"}}},
    {13,
     "\"Justin Wu wanted peace with the Russians. Peace would have ended my war before it began. Deza only needed a "
     "push.\"",
     {{"\"You killed him.\"", "Message14"}, {"[Say nothing.]", "Message42"}}},
    KW_ZIROZU_SHARED_ROWS,
};

#undef KW_ZIROZU_SHARED_ROWS

// Each entry gives the section's key, the node Init points to and the rows. Entries that stop
// there take the defaults for exits and canvas places, and since their rows leave by Exit1, the
// default must give at least one exit. The keys join those of the other chapters in one JSON
// object, so they must be unique across all of them. In level16_end_1 the null first node makes
// Init hold the number 0, and with no exits Init is its only node.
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
    {"level16_end_1_dodor", "Message1", kLevel16End1Dodor},
    {"level16_end_1_ziv", "Message1", kLevel16End1Ziv},
    {"level16_end_1_spider", "Message1", kLevel16End1Spider},
};

}  // namespace

// The span only views kSections, which lasts as long as the program, so it stays valid for the
// caller. DialogueDatabaseSections appends these sections after those of the other chapters.
std::span<const DialogueSectionRow> DialogueSectionsChapter16() { return kSections; }

}  // namespace xyl
