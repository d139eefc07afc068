// The conversations of the third chapter: Ziv looks for the people behind his daughter Darav's
// death, through Ray's Bar and Zazizov's warehouse.
#include "game/dialogue/DialogueRows.h"

namespace xyl {

namespace {

// Curtis stops Ziv in the bar; the conversation opens at its second node.
constexpr DialogueMessageRow kLevel3_1[] = {
    {2,
     "\"You're the one asking around about Zazizov. Keep your voice down. Half this bar sells to him.\"",
     {{"\"Who's asking?\"", "Message1"}, {"[Say nothing.]", "Message3"}}},
    {1,
     "\"Curtis. I used to haul crates for him, before his men started carrying guns instead of crates.\"",
     {{"\"What's in the crates now?\"", "Message4"}}},
    {3,
     "*Sigh.* \"Fine, don't talk. Just listen. The warehouse by the river is his. The back door is watched, the roof "
     "isn't.\"",
     {{"\"Why tell me?\"", "Message5"}, {"[Leave.]", "Exit1"}}},
    {4,
     "\"Nobody knows. They load them at night and the trucks leave for the Russian district.\"",
     {{"\"Then I'll find out.\"", "Message6"}}},
    {5,
     "\"Because I knew Darav. She was kind to me when nobody else here was. I'm sorry about your girl, Ziv.\"",
     {{"\"Then help me find who killed her.\"", "Message6"}, {"[Leave.]", "Exit1"}}},
    {6,
     "\"Come and find me in the back room when you're ready. I can tell you more about the warehouse.\"",
     {{"[Leave.]", "Exit1"}}},
};

// Ray, in the cutscene of the bar's first room.
constexpr DialogueMessageRow kLevel3_2[] = {
    {6,
     "\"Ziv. I wondered when you'd come back through that door. You look like you haven't slept since the "
     "funeral.\"",
     {{"\"I haven't. Have you heard anything?\"", "Message1"}, {"[Say nothing.]", "Message2"}}},
    {1,
     "\"Only rumours. Darav was seen at Zazizov's warehouse the week before she died. She went in on her own "
     "feet.\"",
     {{"\"Then that's where I'm going.\"", "Message3"}, {"\"Who else knows?\"", "Message4"}}},
    {2,
     "\"Still the strong and silent type. Fine. You're here about Darav, and I have something for you.\"",
     {{"\"Tell me.\"", "Message1"}}},
    {3,
     "\"I thought you'd say that. Curtis told me you two spoke. He has more to tell you in the back room. Hear him "
     "out before you do anything stupid.\"",
     {{"[Continue.]", "Exit1"}}},
    {4,
     "\"Curtis, in the back room. He used to work for Zazizov, and he's scared enough to be honest.\"",
     {{"\"Then I'll talk to Curtis.\"", "Message5"}}},
    {5, "\"Go easy on him, Ziv. Not everyone can take a punch like you.\"", {{"[Continue.]", "Exit1"}}},
};

// Curtis, in the back room. The second exit node is never reached.
constexpr DialogueMessageRow kLevel3_3[] = {
    {1,
     "\"You came back. Good. I've been thinking about what I can tell you without getting myself killed.\"",
     {{"\"Start with the warehouse.\"", "Message2"}, {"\"Start with Darav.\"", "Message3"}}},
    {2,
     "\"Three floors. Guards on every one, and cameras that Zazizov had brought in from some research firm "
     "uptown.\"",
     {{"\"How many guards?\"", "Message4"}, {"\"Which firm?\"", "Message5"}}},
    {3,
     "\"Darav took a place in one of Zazizov's trials. It paid three times what the hospital did, and she wanted "
     "to pay off your debts.\"",
     {{"\"What kind of trial?\"", "Message6"}, {"\"And nobody stopped her?\"", "Message7"}}},
    {4,
     "\"A dozen at night, maybe more since you started asking questions. Most of them are hired muscle, not "
     "soldiers.\"",
     {{"\"Good. Muscle I can handle.\"", "Message8"}, {"\"Any way past them?\"", "Message9"}}},
    {5,
     "\"Zirozu-Krauss. Their logo was on every box. Zazizov never paid for anything himself.\"",
     {{"\"Zirozu-Krauss.\"", "Message10"}}},
    {6,
     "\"Implants. Neural ones. She came back from the first session with a headache that lasted a week.\"",
     {{"\"And the second session?\"", "Message11"}}},
    {7,
     "\"Stop her? Nobody stopped Darav doing anything. She got that from you.\"",
     {{"\"Fair enough. What kind of trial?\"", "Message6"}}},
    {8,
     "\"Don't get cocky. Zazizov keeps a few of the trial subjects close, and they don't fight like anyone you've "
     "met.\"",
     {{"\"Trial subjects? Like Darav?\"", "Message11"}, {"\"Any way past them?\"", "Message9"}}},
    {9,
     "\"The roof. There's a maintenance hatch over the loading bay. They lock it, but the lock is older than I "
     "am.\"",
     {{"\"That's all I need.\"", "Message12"}}},
    {10,
     "\"That's the one. You'd think a company like that would have better things to do than fill a warehouse by "
     "the river.\"",
     {{"\"You'd think.\"", "Message4"}}},
    {11,
     "\"She never came back from the second one. The hospital said her heart stopped. I don't believe it, and "
     "neither do you.\"",
     {{"\"Then Zazizov knows the rest.\"", "Message13"}, {"[Say nothing.]", "Message13"}}},
    {12,
     "\"Then go. And Ziv, if you find Zazizov, he's a coward. Lean on him and he'll talk.\"",
     {{"\"He'll talk.\"", "Message14"}}},
    {13,
     "\"He does. He's in the warehouse office most nights, counting whatever he's been paid for.\"",
     {{"\"How do I get in?\"", "Message9"}}},
    {14,
     "\"One more thing. Don't tell Ray I helped you. He worries enough already.\"",
     {{"\"Your secret's safe.\"", "Message15"}, {"[Leave.]", "Exit1"}}},
    {15,
     "\"Thanks. Whatever you find in there, Darav deserved better.\"",
     {{"\"She did.\"", "Message16"}, {"[Leave.]", "Exit1"}}},
    {16, "\"Good luck.\"", {{"[Leave.]", "Exit1"}}},
};

// Zazizov, cornered in his office. Choice 3: 1 when Ziv kills him, 0 when he leaves him alive.
constexpr DialogueMessageRow kLevel3_4[] = {
    {1,
     "\"Stop! Don't come any closer. I have money. I can pay you more than whoever sent you.\"",
     {{"\"Nobody sent me. I'm Darav's father.\"", "Message2"},
      {"[Grab him.]", "Message3"},
      {"[Say nothing.]", "Message4"},
      {"\"Keep your money. I want answers.\"", "Message2"}}},
    {2,
     "\"Darav? The volunteer? I didn't know their names. I only ran the trials.\"",
     {{"\"Then tell me about the trials.\"", "Message5"}, {"[Hit him.]", "Message3"}}},
    {3,
     "\"Please! Please, I'll tell you everything. The girl's death was not my decision.\"",
     {{"\"Whose was it?\"", "Message6"}}},
    {4, "\"Why are you looking at me like that? Say something!\"", {{"\"How did Darav die?\"", "Message2"}}},
    {5,
     "\"Neural implants. Control chips, for security officers. The volunteers were the first to carry them. Most of "
     "them survived.\"",
     {{"\"Most of them.\"", "Message7"}, {"\"Who decided she would die?\"", "Message6"}}},
    {6,
     "\"The chip rejected her. I wanted to stop the trial, but the people paying for it said to go on. I swear "
     "it!\"",
     {{"\"Who was paying?\"", "Message8"}}},
    {7,
     "\"Science has a price. I didn't set it. I just collected the data.\"",
     {{"\"Who paid you?\"", "Message8"}}},
    {8,
     "\"Zirozu-Krauss. They paid for everything: the warehouse, the samples, the volunteers. I'm just a "
     "contractor.\"",
     {{"\"What samples?\"", "Message9"}, {"\"You're a butcher.\"", "Message10"}}},
    {9,
     "\"Whatever they sent me. Blood, skin, retina, from people I never met. I didn't ask what it was for. Please, "
     "I've told you everything.\"",
     {{"\"Then you're no use to me anymore.\"", "Message10"},
      {"\"Then you're going to tell the police.\"", "Message11"}}},
    {10,
     "\"No, wait! I can still help you find them!\"",
     {{"[Kill him.]", "kill", "@c 3=1", "Exit1"}, {"[Leave.]", "leave", "@c 3=0", "Exit1"}}},
    {11,
     "\"The police? They'll have me out in an hour. Zirozu-Krauss owns half the precinct.\"",
     {{"\"You're not getting out at all.\"", "kill", "@c 3=1", "Exit1"},
      {"\"Then it'll be a long hour.\"", "leave", "@c 3=0", "Exit1"}}},
};

// Duzozi, one of the trial volunteers held in the warehouse; the talk opens at its tenth node.
constexpr DialogueMessageRow kLevel3Duzozi[] = {
    {10,
     "\"Who are you? You're not one of Zazizov's men. They never look at us.\"",
     {{"\"I'm Darav's father.\"", "Message1"}, {"\"Who are you?\"", "Message2"}}},
    {1,
     "\"Darav. The nurse? She was in the bed next to mine. She used to sing to us when the lights went out.\"",
     {{"\"What happened to her?\"", "Message3"}, {"\"Was she afraid?\"", "Message4"}}},
    {2,
     "\"Duzozi. I signed up for the trial, like everyone in here. They said it would pay for my mother's "
     "surgery.\"",
     {{"\"Did you know a nurse called Darav?\"", "Message1"}, {"\"What did they do to you?\"", "Message5"}}},
    {3,
     "\"They took her upstairs for the second session. Men in grey uniforms came with her. Not Zazizov's men. Better "
     "armed.\"",
     {{"\"Grey uniforms. Zirozu-Krauss.\"", "Message6"}, {"[Say nothing.]", "Message6"}}},
    {4,
     "\"Not of them. She told them to their faces that she'd report every one of them. That's why they picked her "
     "first.\"",
     {{"\"That's Darav.\"", "Message3"}}},
    {5,
     "\"Something in my head. It hums when the guards come near. I can't sleep, and sometimes I can't remember my "
     "own name.\"",
     {{"\"I'll get you out of here.\"", "Message7"}, {"\"I'm sorry.\"", "Message7"}}},
    {6,
     "\"If you're going up there, be careful. The man in the office has a panic button. The whole building comes "
     "running.\"",
     {{"\"Thanks for the warning.\"", "Message8"}}},
    {7,
     "\"Don't worry about me. I'll still be here. I don't have anywhere else to go.\"",
     {{"\"Did you know a nurse called Darav?\"", "Message1"}}},
    {8,
     "\"One more thing. She kept a picture of you under her pillow. I think she'd want you to know that.\"",
     {{"\"Thank you.\"", "Message9"}}},
    {9, "\"Go, before the next patrol comes through.\"", {{"[Leave.]", "Exit1"}}},
};

// An entry ties a section name to its opening node and its array of nodes. Node numbers count
// within one array, so Message1 is a different row in each section. The opening node is spelled
// out because it need not be number 1: level3_1 opens at Message2, and starting it at Message1
// would have Curtis give his name before Ziv asks for it. Renumbering an opening row therefore
// means changing its entry here too. The extra 2 on level3_3 goes with its unreached second exit:
// the links in that array lead out through Exit1 alone, so counting them would give 1.
constexpr DialogueSectionRow kSections[] = {
    {"level3_1", "Message2", kLevel3_1},
    {"level3_2", "Message6", kLevel3_2},
    {"level3_3", "Message1", kLevel3_3, 2},
    {"level3_4", "Message1", kLevel3_4},
    {"level3_duzozi", "Message10", kLevel3Duzozi},
};

}  // namespace

// The span is a view, not a copy. It stays valid for the whole run because kSections and the node
// arrays are constants at namespace scope, so a caller may keep it and has nothing to free. Its
// length comes from the array type, five entries now, and a section added to kSections is handed
// out without a count to update. An array of nodes that is not listed in kSections does not reach
// callers this way, since the unnamed namespace hides the arrays from other source files. This
// function is the way in to the chapter's data.
std::span<const DialogueSectionRow> DialogueSectionsChapter3() { return kSections; }

}  // namespace xyl
