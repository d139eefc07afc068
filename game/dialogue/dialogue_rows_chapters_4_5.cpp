// The conversations of the fourth and fifth chapters: Mason's account of Darav's last months, and
// Vaz's chip.
#include "game/dialogue/DialogueRows.h"

namespace xyl {

namespace {

// Mason, who ran the Humanity Today safehouse where Darav planned her way into the trials. Both variants share everything after his opening,
// except how he asks what becomes of him. Choice 4: 1 when Ziv kills him, 0 when he lets him go.
constexpr DialogueMessageRow kMason3 = {
    3,
    "\"Darav came to us six months ago. She wanted to expose the implant trials from the inside, and I let her.\"",
    {{"\"You sent her in there?\"", "Message4"}, {"\"What did she find?\"", "Message5"}, {"[Grab him.]", "Message6"}}};
// Long speeches are split into adjacent literals that the compiler joins with nothing between
// them, so the space before the closing quote of the first piece has to stay. Without it this line
// would read "chipsdo". The reply leads only to Message5, so asking about the sending delays the
// notes by one step and skips nothing.
constexpr DialogueMessageRow kMason4 = {
    4,
    "\"I didn't send her. I tried to talk her out of it. She said somebody had to show people what those chips "
    "do.\"",
    {{"\"What did she find?\"", "Message5"}}};
// Reached from Message3 directly or by way of Message4, so the text can't assume that the player
// has heard Mason's denial.
constexpr DialogueMessageRow kMason5 = {
    5,
    "\"Enough to get her killed. She passed us her notes every week until the week she stopped.\"",
    {{"\"Then show me her notes.\"", "Message7"}, {"\"You're going to show me everything.\"", "Message6"}}};
// Two rows lead here, the grab in Message3 and the demand in Message5. A player who grabs him at
// once goes 3, 6, 7 and never sees Message5, so this line must make sense without any earlier
// mention of the notes.
constexpr DialogueMessageRow kMason6 = {
    6,
    "\"All right! Easy. I'm an organiser, not a soldier. You don't need to break anything to get me talking.\"",
    {{"\"Then talk.\"", "Message7"}}};
// Every route through the opening meets here, whether by 3, 5, 7 or 3, 4, 5, 6, 7. On the route 3,
// 6, 7 this is the first the player hears of Darav's notes.
constexpr DialogueMessageRow kMason7 = {
    7,
    "\"Her last note named the Zirozu-Krauss facility across the river. That's where the chips are made.\"",
    {{"\"What happens at the facility?\"", "Message8"}, {"\"Who runs it?\"", "Message9"}}};
// Can follow Message7 or Message9, so it may come before or after the player has heard the name
// Zede Zirozu. It never links back to Message9, which keeps the two from forming a loop.
constexpr DialogueMessageRow kMason8 = {
    8,
    "\"Implant trials. The real ones, not the toys Zazizov played with. Subjects go in and soldiers come out.\"",
    {{"\"Soldiers?\"", "Message10"}, {"\"Is that what they did to Darav?\"", "Message11"}}};
// Asking who runs the facility doesn't cost the player the other question, since the second reply
// still goes to Message8. The first reply goes on through Message12 to Message10 and passes
// Message8 by.
constexpr DialogueMessageRow kMason9 = {
    9,
    "\"A woman named Zirozu. Zede Zirozu. I've never met her. Nobody I know has ever met her. Her signature is "
    "enough.\"",
    {{"\"Zede Zirozu. Who is she?\"", "Message12"}, {"\"What happens at the facility?\"", "Message8"}}};
constexpr DialogueMessageRow kMason10 = {
    10,
    "\"Security officers with a chip behind the ear. They don't get tired, they don't ask questions, and they don't "
    "remember who they were.\"",
    {{"\"And Darav?\"", "Message11"}, {"\"How do I stop it?\"", "Message13"}}};
// This is where the conversation divides. From here it runs through Message14 towards Zovivod or
// the warning in Message22, while Message13, offered only by Message10, runs towards Vaz. The
// branches don't cross before Message23, so one playthrough hears of Vaz or of Zovivod from Mason,
// not both.
constexpr DialogueMessageRow kMason11 = {
    11,
    "\"The chip rejected her. She was the first to die of it, and she won't be the last.\"",
    {{"\"Then I'll make sure she is.\"", "Message14"}, {"[Hit him.]", "Message15"}}};
constexpr DialogueMessageRow kMason12 = {
    12,
    "\"Head of research at Zirozu-Krauss, and the name on every order that matters. Darav's notes called her the "
    "architect.\"",
    {{"\"And the chips?\"", "Message10"}}};
// The only way into the Vaz branch. Both replies reach Message16, the second by a detour through
// Message17, so the name is always given once this row is shown.
constexpr DialogueMessageRow kMason13 = {
    13,
    "\"You'd need to understand the chips first. There's a man in the Harmonious Path who has been trying to get his "
    "hands on one.\"",
    {{"\"Who?\"", "Message16"}, {"\"The Harmonious Path?\"", "Message17"}}};
constexpr DialogueMessageRow kMason14 = {
    14,
    "\"Across the river? Alone? You'd need an army, or someone on the inside.\"",
    {{"\"Do you know someone on the inside?\"", "Message18"}, {"\"I have a few friends.\"", "Message19"}}};
// The blow costs nothing in the data: the choice carries no effect, and its one reply rejoins
// Message14, where the other answer to Message11 would have gone directly.
constexpr DialogueMessageRow kMason15 = {
    15,
    "\"Damn it! I'm telling you what I know! Hitting me won't make me know more!\"",
    {{"\"Then tell me how to get in.\"", "Message14"}}};
constexpr DialogueMessageRow kMason16 = {
    16,
    "\"They call him Vaz. If anyone in this city knows how to get a chip out of a man's head, it's him.\"",
    {{"\"Where do I find Vaz?\"", "Message20"}}};
constexpr DialogueMessageRow kMason17 = {
    17,
    "\"A syndicate in the east end. Smugglers, hackers, a few idealists. They hate Zirozu-Krauss almost as much as you "
    "do.\"",
    {{"\"And the hacker?\"", "Message16"}}};
// The second reply drops into Message19, so a player can hear the name Zovivod and still miss the
// terminal, which is mentioned only in Message21.
constexpr DialogueMessageRow kMason18 = {
    18,
    "\"Not me. Everything I knew came from a contact called Zovivod, through the Underweb. He told me about the "
    "trials, and he told me about Darav.\"",
    {{"\"Who is Zovivod?\"", "Message21"}, {"\"I'll find my own way in.\"", "Message19"}}};
// Both replies share a target, so the choice is one of tone only. Message22 therefore has to work
// as an answer to the question and to silence.
constexpr DialogueMessageRow kMason19 = {
    19,
    "\"Friends. Everyone has friends until Zirozu-Krauss finds out their names.\"",
    {{"\"Is that a threat?\"", "Message22"}, {"[Say nothing.]", "Message22"}}};
constexpr DialogueMessageRow kMason20 = {
    20,
    "\"He finds you. That's how it works with him. Leave word at Ray's Bar and wait.\"",
    {{"\"I know Ray's Bar.\"", "Message23"}}};
// One of three rows, with Message20 and Message22, that close the middle of the talk by leading to
// Message23. That row isn't shared, so each variant's table has to supply its own.
constexpr DialogueMessageRow kMason21 = {
    21,
    "\"I don't know. Nobody does. He writes to my terminal, and he's always right. It's on the desk. Take it, if "
    "you think it will help.\"",
    {{"\"I will.\"", "Message23"}}};
constexpr DialogueMessageRow kMason22 = {
    22,
    "\"It's advice. Free, for once. Zirozu-Krauss doesn't forgive, and it doesn't forget. Neither does Zede Zirozu.\"",
    {{"\"Neither do I.\"", "Message23"}}};
// The replies settle whether killing Mason is still possible. Message26 leads only to endings that
// spare him, while Message27 offers the kill.
constexpr DialogueMessageRow kMason24 = {
    24,
    "\"On me? I've told you everything. I've got a daughter. She thinks I work in shipping, which I do.\"",
    {{"\"Then go home to her.\"", "Message26"}, {"\"So did I.\"", "Message27"}}};
constexpr DialogueMessageRow kMason26 = {
    26,
    "\"You mean it? You're letting me walk out of here?\"",
    {{"\"Before I change my mind.\"", "Message28"}}};
// The only row that can set choice 4 to 1. A choice with an effect takes four strings instead of
// two, and the target is last in both forms. Here the first reply records the kill and ends the
// talk through Exit1, while the second spares him and rejoins the other route at Message28.
constexpr DialogueMessageRow kMason27 = {
    27,
    "\"Please. I only sign the papers. I never touched him. I never touched any of them.\"",
    {{"[Kill him.]", "kill", "@c 4=1", "Exit1"}, {"\"Then sign your last one and disappear.\"", "Message28"}}};
// From this row on Mason lives, whichever reply is picked. The talk can end here or after the
// extra lines about Darav, and each of those exits, in Message28, Message30 and Message32, writes
// 4=0 itself. A new exit added below must write it too, or the outcome would go unrecorded on that
// path.
constexpr DialogueMessageRow kMason28 = {
    28,
    "\"I'll disappear. You'll never see me again. And if they ask me, I never saw you.\"",
    {{"\"Make sure of it.\"", "Message29"}, {"[Leave.]", "leave", "@c 4=0", "Exit1"}}};
constexpr DialogueMessageRow kMason29 = {
    29,
    "\"One more thing. Darav talked about you. She said you'd come looking, and she asked me to tell you not to.\"",
    {{"\"She knew me better than that.\"", "Message30"}, {"\"Why?\"", "Message31"}}};
constexpr DialogueMessageRow kMason30 = {
    30, "\"She did. Go carefully, boxer.\"", {{"[Leave.]", "leave", "@c 4=0", "Exit1"}}};
constexpr DialogueMessageRow kMason31 = {
    31,
    "\"Because she knew what these people do to anyone who comes after them. She wanted you alive.\"",
    {{"\"Then I'll stay alive.\"", "Message32"}}};
constexpr DialogueMessageRow kMason32 = {
    32, "\"Yeah. I believe you will. Goodbye, boxer.\"", {{"[Leave.]", "leave", "@c 4=0", "Exit1"}}};

// Targets are plain strings, so the compiler won't catch a reply to a missing row. Rows 1, 2, 23
// and 25 are written here because they differ between the variants; the shared rows are copied in
// by value and must be defined above. In Message25, "You're not." leads to Message26, which rules
// out the kill. It stays reachable through 23, 24, 27.
constexpr DialogueMessageRow kLevel4KillLow[] = {
    {1,
     "\"You got past my whole team without firing a shot. I'm impressed, and I'm not easily impressed.\"",
     {{"\"Your people are asleep, not dead. Tell me about Darav.\"", "Message3"},
      {"\"I'm not here to impress you.\"", "Message2"}}},
    {2,
     "\"No, you're here for Darav. I'd know that face anywhere. She had your eyes.\"",
     {{"\"Tell me about Darav.\"", "Message3"}}},
    kMason3, kMason4, kMason5, kMason6, kMason7, kMason8, kMason9, kMason10, kMason11, kMason12, kMason13,
    kMason14, kMason15, kMason16, kMason17, kMason18, kMason19, kMason20, kMason21, kMason22,
    {23,
     "\"So. You've got what you came for, and my people will wake up with headaches. What happens to me now?\"",
     {{"\"That depends on you.\"", "Message24"}, {"\"What do you think happens?\"", "Message25"}}},
    kMason24,
    {25,
     "\"I think a man who leaves guards asleep doesn't shoot the clerk. But I've been wrong before.\"",
     {{"\"You might be.\"", "Message24"}, {"\"You're not.\"", "Message26"}}},
    kMason26, kMason27, kMason28, kMason29, kMason30, kMason31, kMason32,
};

// The row numbers must match those of the other variant, because the shared rows link to Message23
// by name and would otherwise lead nowhere. Besides the wording, one link differs: "You're not."
// in Message25 goes to Message27 here, so agreeing with Mason's fear leads straight to the kill.
// Sparing him is still possible from there through Message28.
constexpr DialogueMessageRow kLevel4KillHigh[] = {
    {1,
     "\"You've killed half my people. They were volunteers, you know. Most of them just believed in something.\"",
     {{"\"They got in my way. Tell me about Darav.\"", "Message3"},
      {"\"I didn't come here to talk about them.\"", "Message2"}}},
    {2,
     "\"No, you came for Darav. I'd know that face anywhere. She had your eyes.\"",
     {{"\"Tell me about Darav.\"", "Message3"}}},
    kMason3, kMason4, kMason5, kMason6, kMason7, kMason8, kMason9, kMason10, kMason11, kMason12, kMason13,
    kMason14, kMason15, kMason16, kMason17, kMason18, kMason19, kMason20, kMason21, kMason22,
    {23,
     "\"So. You've got what you came for, and I've got a building full of dead friends. What happens to me now?\"",
     {{"\"That depends on you.\"", "Message24"}, {"\"What do you think happens?\"", "Message25"}}},
    kMason24,
    {25,
     "\"I think a man like you doesn't leave loose ends. But I hope I'm wrong.\"",
     {{"\"You might be.\"", "Message24"}, {"\"You're not.\"", "Message27"}}},
    kMason26, kMason27, kMason28, kMason29, kMason30, kMason31, kMason32,
};

// Vaz wakes Ziv in his apartment and asks for a chip fresh from the Zirozu-Krauss facility.
constexpr DialogueMessageRow kLevel5Start[] = {
    {1,
     "\"Ziv. Don't get up. Ray told me where to find you, and the door wasn't locked. You should fix that.\"",
     {{"\"Who are you?\"", "Message2"}, {"[Say nothing.]", "Message3"}}},
    {2,
     "\"Vaz. I'm told you've been asking about chips behind the ear. So have I, for longer than you.\"",
     {{"\"Mason's friend from the Harmonious Path.\"", "Message4"}, {"\"What do you want?\"", "Message5"}}},
    {3,
     "\"You don't talk much before coffee. Fine. My name is Vaz, and I can help you get Darav back.\"",
     {{"\"Go on.\"", "Message5"}}},
    {4,
     "\"Friend is a strong word. Justin runs the Path. I run everything in it that plugs into a wall.\"",
     {{"\"What do you want?\"", "Message5"}}},
    {5,
     "\"A chip. A real one, fresh from the Zirozu-Krauss facility, before it has been put into anyone. Without one I can't learn "
     "how to take them out.\"",
     {{"\"Where is it?\"", "Message6"}, {"\"Why me?\"", "Message7"}}},
    {6,
     "\"They keep a case of them in a vault at the facility across the river. The guards change shifts at "
     "midnight.\"",
     {{"\"And you want me to take it.\"", "Message8"}}},
    {7,
     "\"Because you walked out of Zazizov's warehouse on your own feet. Most people don't.\"",
     {{"\"Where is the chip?\"", "Message6"}}},
    {8,
     "\"Just one. Only one. Let them think it was lost in the paperwork.\"",
     {{"\"And then you can stop them?\"", "Message9"}, {"\"What's in it for you?\"", "Message10"}}},
    {9,
     "\"Then I can start. I won't lie to you, Ziv. Nobody has ever taken one of these apart and "
     "understood it.\"",
     {{"\"Then we'll be the first.\"", "Message11"}}},
    {10,
     "\"Half the Path's young ones have signed up for those trials for the money. I want them back too.\"",
     {{"\"Fair enough.\"", "Message9"}}},
    {11,
     "\"I like you already. The facility's plans are on your terminal. Try not to leave a trail of bodies. The Path "
     "prefers quiet.\"",
     {{"\"I'll see what I can do.\"", "Message12"}, {"[Say nothing.]", "Message12"}}},
    {12, "\"Good. Call me when you have it.\"", {{"[Continue.]", "Exit1"}}},
};

// Vaz, once the chip is taken, by how many died at the facility.
constexpr DialogueMessageRow kLevel5EndKillLow[] = {
    {1,
     "\"You did it, and the facility guards are still breathing. The Path owes you one, Ziv.\"",
     {{"\"Did the chip survive?\"", "Message2"}, {"\"Just get to work.\"", "Message3"}}},
    {2, "\"It's perfect. Untouched. I'll have it open by morning.\"", {{"\"And Darav?\"", "Message3"}}},
    {3,
     "\"Give me a few days. Meanwhile, keep your head down. Zirozu-Krauss will be looking for whoever did this.\"",
     {{"\"Let them look.\"", "Message4"}}},
    {4, "\"That's the spirit. I'll call you.\"", {{"[Continue.]", "Exit1"}}},
};

// Unlike the quieter ending, where Message2 leads into Message3, the two middle rows here are
// alternatives: a playthrough sees 1, 2, 4 or 1, 3, 4. Neither ending writes a choice.
constexpr DialogueMessageRow kLevel5EndKillHigh[] = {
    {1,
     "\"I said quiet, Ziv. The facility is all over the news. Six guards dead, and Zirozu-Krauss is calling it a terrorist "
     "attack.\"",
     {{"\"I got you the chip.\"", "Message2"}, {"\"They didn't give me a choice.\"", "Message3"}}},
    {2,
     "\"You did. And now every camera in the city is looking for a man your size. Was it worth it?\"",
     {{"\"Ask me when Darav's killers are paying.\"", "Message4"}}},
    {3,
     "\"There's always a choice. Justin will hear about this, and the Path won't like it.\"",
     {{"\"Then tell Justin to find someone else.\"", "Message4"}}},
    {4, "\"No. You're what we've got. I'll start on the chip. Stay out of sight.\"", {{"[Continue.]", "Exit1"}}},
};

// Each entry gives the section's name, the row it opens on and its table. Message numbers start
// again at 1 in every table, so "Message4" means something only within its own section. The tables
// differ in length, from 4 rows to 32.
constexpr DialogueSectionRow kSections[] = {
    {"level4_kill_low", "Message1", kLevel4KillLow},
    {"level4_kill_high", "Message1", kLevel4KillHigh},
    {"level5_start", "Message1", kLevel5Start},
    {"level5_end_kill_low", "Message1", kLevel5EndKillLow},
    {"level5_end_kill_high", "Message1", kLevel5EndKillHigh},
};

}  // namespace

// The span doesn't own the rows. It stays valid for the whole run because the table it views has
// static storage. The tables sit in an unnamed namespace, so other source files reach them through
// this function, and a new section becomes visible once it is added to kSections.
std::span<const DialogueSectionRow> DialogueSectionsChapters4To5() { return kSections; }

}  // namespace xyl
