// The conversations of the seventh to ninth chapters: Dodor's reckoning with Dozudov, and
// Vudodu's first steps after Zovivod.
#include "game/dialogue/DialogueRows.h"

namespace xyl {

namespace {

// Dodor finds Dozudov. Choice 7: 1 when Dodor kills him, 0 when he lets him go.
constexpr DialogueMessageRow kLevel7End[] = {
    {1,
     "\"Dodor. Of all the ghosts in this city, I didn't expect yours. How long has it been? Six years?\"",
     {{"\"Seven. Since the docks.\"", "Message2"}, {"\"Not long enough.\"", "Message3"}, {"[Say nothing.]", "Message4"}}},
    {2,
     "\"The docks. Your partner bled out on the pier, and you never proved it was me. It still keeps you up at "
     "night, doesn't it?\"",
     {{"\"It keeps me going.\"", "Message5"}, {"\"Maybe tonight I prove it.\"", "Message6"}}},
    {3,
     "\"Ha. You always had a tongue on you. The police took your badge, and you still come knocking like you have "
     "one.\"",
     {{"\"I'm not here for the docks.\"", "Message5"}}},
    {4,
     "\"Still brooding. Say what you came to say, detective. My men are waiting downstairs, and they get bored.\"",
     {{"\"Your men are taking a nap.\"", "Message7"}, {"\"I'm here about Ziduv Hubbard.\"", "Message8"}}},
    {5,
     "\"Then why? Nobody climbs through my building for old times' sake.\"",
     {{"\"Ziduv Hubbard.\"", "Message8"}, {"\"Glasswire.\"", "Message9"}}},
    {6,
     "\"Careful, Dodor. You always were quick with your hands. Put the gun down and we can talk like gentlemen.\"",
     {{"\"Talk. Now.\"", "Message5"}}},
    {7,
     "\"A nap. Of course. You never did know when to quit. What do you want?\"",
     {{"\"Ziduv Hubbard.\"", "Message8"}, {"\"Glasswire.\"", "Message9"}}},
    {8,
     "\"Hubbard. The saint of the lower districts. He kept my people out of his streets for twenty years. I won't "
     "cry for him.\"",
     {{"\"Did you frame him?\"", "Message10"}, {"\"Who did?\"", "Message11"}}},
    {9,
     "\"Glasswire is not ours. We only sell it. The product arrives in clean white trucks from a lab uptown.\"",
     {{"\"Zazizov's lab.\"", "Message12"}, {"\"Who pays you to sell it?\"", "Message13"}}},
    {10,
     "\"Me? I'm flattered. No, detective. Framing a man takes blood samples and police friends. I have neither.\"",
     {{"\"Then who did?\"", "Message11"}}},
    {11,
     "\"Ask yourself who profits. The streets burn, the mayor panics, and a company sells him an army.\"",
     {{"\"Who pays you?\"", "Message13"}, {"\"And you help them do it.\"", "Message14"}}},
    {12,
     "\"Zazizov, yes. A nervous little man. His waste comes to our plant, and his product goes to our dealers.\"",
     {{"\"Who pays you to sell it?\"", "Message13"}}},
    {13,
     "\"A man called Diemer. I've never seen his face. He pays on time, in clean money, and he never asks "
     "questions.\"",
     {{"\"How do you reach him?\"", "Message15"}, {"\"And Officer Harrow?\"", "Message16"}}},
    {14,
     "\"I help myself. I always have. If the streets burn, someone sells water. Today that someone is me.\"",
     {{"\"Who pays you?\"", "Message13"}}},
    {15,
     "\"Through a terminal in my office. Encrypted. Diemer sends the orders, we carry them out, nobody gets hurt.\"",
     {{"\"Nobody gets hurt?\"", "Message17"}, {"\"I'm taking that terminal.\"", "Message18"}}},
    {16,
     "\"Harrow. The officer. He followed one of the white trucks to our plant and took pictures. A week later he was "
     "dead.\"",
     {{"\"Your men killed him.\"", "Message19"}, {"\"Who gave the order?\"", "Message20"}}},
    {17,
     "\"Nobody who matters. Addicts. Dealers. A policeman who looked too closely.\"",
     {{"\"Officer Harrow.\"", "Message16"}}},
    {18,
     "\"Take it. It will tell you nothing. Diemer is careful. But if it makes you leave, it's yours.\"",
     {{"\"And Officer Harrow?\"", "Message16"}, {"\"Who does Diemer work for?\"", "Message21"}}},
    {19,
     "\"Not mine. Diemer's order came through the terminal, and the next morning Harrow was dead and Hubbard was in a "
     "cell.\"",
     {{"\"Who carried it out?\"", "Message22"}}},
    {20,
     "\"Diemer's order came through the terminal. I passed it on. What happened after that, I didn't ask.\"",
     {{"\"Who carried it out?\"", "Message22"}}},
    {21,
     "\"People like Diemer work for money. Follow the money far enough and you find a company logo.\"",
     {{"\"And Officer Harrow?\"", "Message16"}}},
    {22,
     "\"Men I had never seen before. Big men, who didn't speak, and didn't blink. They wore no colours.\"",
     {{"\"Chipped officers.\"", "Message23"}, {"[Say nothing.]", "Message23"}}},
    {23,
     "\"Call them what you like. After that night, I stopped asking Diemer questions. I'm not a brave man, Dodor.\"",
     {{"\"No. You're a coward who sold his streets.\"", "Message24"}, {"\"Then you'll testify.\"", "Message25"}}},
    {24,
     "\"And you're a policeman without a badge. We both do what we can.\"",
     {{"\"This ends tonight.\"", "Message26"}}},
    {25,
     "\"Testify? To whom? The police who buried Harrow's pictures? You're a funny man.\"",
     {{"\"Then this ends tonight.\"", "Message26"}, {"\"I'll find someone who listens.\"", "Message27"}}},
    {26,
     "\"Then decide, detective. You've wanted me dead for seven years. Here I am.\"",
     {{"[Kill him.]", "kill", "@c 7=1", "Exit1"}, {"\"You're not worth the bullet.\"", "Message28"}}},
    {27,
     "\"Then go and find them. And when you do, tell them Dozudov was generous to you tonight.\"",
     {{"[Leave.]", "leave", "@c 7=0", "Exit1"}, {"\"You're not worth the bullet.\"", "Message28"}}},
    {28,
     "\"Not worth the bullet. Still the policeman after all these years. What now?\"",
     {{"\"Now you disappear from this city.\"", "Message29"}}},
    {29,
     "\"Disappear. Yes. Perhaps I will. Goodbye, Dodor. Don't come back to the docks.\"",
     {{"[Leave.]", "leave", "@c 7=0", "Exit1"}}},
};

// Vaz visits Vudodu after Justin Wu's death and asks her to help Ziv trace Mason's contact.
constexpr DialogueMessageRow kLevel8Start1[] = {
    {1,
     "\"Vudodu. I'm sorry to come unannounced. I didn't want to say this over a line that anyone could be "
     "listening to.\"",
     {{"\"Is it about Justin?\"", "Message2"}, {"\"Nobody listens to my lines, Vaz.\"", "Message3"}}},
    {2,
     "\"Partly. The Path is falling apart. Veve Deza has taken Justin's chair, and half the family thinks the "
     "Russians killed him.\"",
     {{"\"And the other half?\"", "Message4"}, {"\"What do you think?\"", "Message5"}}},
    {3,
     "\"I know. That's why I'm here. I need someone who can follow a trail through the Underweb without leaving one "
     "of her own.\"",
     {{"\"Whose trail?\"", "Message6"}}},
    {4,
     "\"The other half is too frightened to think anything. Deza says war with the Russians is the only answer.\"",
     {{"\"And you don't believe him.\"", "Message5"}}},
    {5,
     "\"I think somebody wants us at war. And I think I know where to start looking, but I can't do it myself.\"",
     {{"\"Where?\"", "Message6"}}},
    {6,
     "\"A friend of mine, Ziv, took a terminal from a man called John Mason. Mason talked to someone called "
     "Zovivod through it.\"",
     {{"\"Zovivod. Never heard of him.\"", "Message7"}, {"\"Who is Ziv?\"", "Message8"}}},
    {7,
     "\"Nobody has. That's what worries me. Mason's people were humanists. Why would they take orders from a ghost "
     "in the Underweb?\"",
     {{"\"Who is Ziv?\"", "Message8"}}},
    {8,
     "\"A boxer. His daughter died in one of the Zirozu-Krauss trials. He stole the implant I've been working on, "
     "and he doesn't give up.\"",
     {{"\"And he can't read a terminal.\"", "Message9"}, {"\"What do you want from me?\"", "Message10"}}},
    {9,
     "\"He can barely switch one on. He's waiting for you to call. He'll bring the terminal to your apartment.\"",
     {{"\"What do you want from me?\"", "Message10"}}},
    {10,
     "\"Trace Zovivod. Find out who he is and who else he talks to. If he's behind Justin's death, the Path deserves "
     "to know.\"",
     {{"\"And if he isn't?\"", "Message11"}, {"\"I'll do it.\"", "Message12"}}},
    {11,
     "\"Then at least we'll know who isn't. That's more than we know tonight.\"",
     {{"\"All right. I'll do it.\"", "Message12"}}},
    {12,
     "\"Thank you. Be careful, Vudodu. Whoever Zovivod is, he knows how to stay hidden.\"",
     {{"\"So do I.\"", "Message13"}, {"\"Have Ziv call me.\"", "Message14"}}},
    {13, "\"I know. That's why I came to you.\"", {{"[Continue.]", "Exit1"}}},
    {14, "\"He already has your number. He's not a patient man.\"", {{"[Continue.]", "Exit1"}}},
};

// Ziv calls at Vudodu's door.
constexpr DialogueMessageRow kLevel8Start2[] = {
    {1,
     "\"You must be Vudodu. Vaz said you'd be expecting me. He didn't say you'd be pointing a gun at me.\"",
     {{"\"Vaz doesn't know everything.\"", "Message2"}, {"[Say nothing.]", "Message3"}}},
    {2,
     "\"Fair. I'm Ziv. The terminal is back at my place. I didn't want to carry it through Chinatown at night.\"",
     {{"\"Then we'll go to your place.\"", "Message4"}}},
    {3,
     "\"All right. I can wait. I'm Ziv. Vaz said you could help me with Mason's terminal.\"",
     {{"\"Where is it?\"", "Message2"}}},
    {4, "\"Good. It's not far. I'll meet you there.\"", {{"\"Don't touch anything until I arrive.\"", "Message5"}}},
    {5, "\"I wouldn't know what to touch.\"", {{"[Continue.]", "Exit1"}}},
};

// In Ziv's apartment, before Vudodu looks at the terminal.
constexpr DialogueMessageRow kLevel8Start3[] = {
    {1,
     "\"Come in. Sorry about the mess. I don't get many visitors since Darav died.\"",
     {{"\"I'm sorry about your daughter.\"", "Message2"}, {"\"Where is the terminal?\"", "Message3"}}},
    {2,
     "\"Thank you. She would have liked you. She never trusted anyone who talked too much either.\"",
     {{"\"Where is the terminal?\"", "Message3"}}},
    {3,
     "\"On the desk. I haven't touched it since I took it from Mason. I was afraid of breaking something.\"",
     {{"\"You did the right thing.\"", "Message4"}}},
    {4,
     "\"That's a first. I'll make coffee. Tell me if you find anything.\"",
     {{"\"I will.\"", "Message5"}}},
    {5, "\"Take your time.\"", {{"[Continue.]", "Exit1"}}},
};

// After the terminal: Zovivod's trail leads to a Manhattan apartment and to Veve Deza's warehouse.
constexpr DialogueMessageRow kLevel8Start4[] = {
    {1,
     "\"Well? You've been staring at that screen for an hour. Tell me you found something.\"",
     {{"\"Zovivod used Mason's terminal as a proxy.\"", "Message2"}, {"\"I found two addresses.\"", "Message3"}}},
    {2,
     "\"A proxy? I don't know what that means, but I can tell from your face that it's good news.\"",
     {{"\"It means he left breadcrumbs. Two addresses.\"", "Message3"}}},
    {3,
     "\"Two addresses. Where?\"",
     {{"\"An apartment in Manhattan.\"", "Message4"}, {"\"One of Veve Deza's warehouses in Chinatown.\"", "Message5"}}},
    {4,
     "\"Manhattan. Expensive part of town for a ghost. And the other one?\"",
     {{"\"One of Veve Deza's warehouses in Chinatown.\"", "Message5"}}},
    {5,
     "\"Deza? Justin's successor? What would the new head of the Path be doing with Zovivod?\"",
     {{"\"That's what I'm going to find out.\"", "Message6"}, {"\"Maybe nothing.\"", "Message7"}}},
    {6,
     "\"Alone? If Deza has something to hide, his warehouse won't be open for visitors.\"",
     {{"\"I don't need an invitation.\"", "Message8"}, {"\"You take Manhattan.\"", "Message9"}}},
    {7,
     "\"Maybe. But people don't talk to ghosts for nothing. Not in this city.\"",
     {{"\"Then I'll ask Deza myself.\"", "Message6"}}},
    {8,
     "\"Ha. Vaz told me you'd say something like that. Fine. What about the apartment?\"",
     {{"\"You take Manhattan.\"", "Message9"}}},
    {9,
     "\"Me? All right. I'll watch the place and see who comes and goes. Call me if Deza gives you trouble.\"",
     {{"\"He won't.\"", "Message10"}, {"\"And you call me if Zovivod shows his face.\"", "Message10"}}},
    {10, "\"Deal. Be careful in Chinatown, Vudodu.\"", {{"\"You too, boxer.\"", "Message11"}}},
    {11, "\"I'm always careful. Ask anyone.\"", {{"[Leave.]", "Exit1"}}},
};

// A talk with Vaz about what the terminal showed, kept in the database though no room plays it.
constexpr DialogueMessageRow kLevel8Start5[] = {
    {1,
     "\"Vudodu. Ziv told me you found something on Mason's terminal. Is it true that it leads to Deza?\"",
     {{"\"One of his warehouses.\"", "Message2"}, {"\"Ziv talks too much.\"", "Message3"}}},
    {2,
     "\"Then Deza has been talking to Zovivod. I hoped I was wrong about him.\"",
     {{"\"You suspected him?\"", "Message4"}, {"\"It doesn't prove anything yet.\"", "Message5"}}},
    {3,
     "\"Ziv talks exactly as much as he needs to. He's worried about you. So am I.\"",
     {{"\"It leads to one of Deza's warehouses.\"", "Message2"}}},
    {4,
     "\"Since the night Justin died. Deza was the first to blame the Russians, and the first to take Justin's "
     "chair.\"",
     {{"\"That's not proof.\"", "Message5"}, {"\"Then I'll find proof.\"", "Message6"}}},
    {5,
     "\"No. But it's a reason to look. The Path has lost enough already.\"",
     {{"\"I'll look.\"", "Message6"}}},
    {6,
     "\"Go to the warehouse. If Deza is hiding something, it'll be there. Don't let his people see you.\"",
     {{"\"They won't.\"", "Message7"}, {"\"And if they do?\"", "Message8"}}},
    {7, "\"Good. And Vudodu, whatever you find, bring it to me first.\"", {{"\"Why you?\"", "Message9"}}},
    {8,
     "\"Then get out. A dead hacker can't tell me anything.\"",
     {{"\"Charming.\"", "Message7"}}},
    {9,
     "\"Because if Deza killed Justin, someone in the Path has to be ready to stand up when he falls.\"",
     {{"\"You?\"", "Message10"}, {"[Say nothing.]", "Message11"}}},
    {10, "\"Me, or someone better. That choice can wait.\"", {{"[Leave.]", "Exit1"}}},
    {11, "\"Go. And be careful.\"", {{"[Leave.]", "Exit1"}}},
};

// Each entry ties a section name to the node that opens it and to the table holding its nodes. A
// row's number is what the answers name: row 3 is reached through "Message3", so renumbering a row
// means changing the answers that lead to it. The last string of every answer is its destination,
// either a row of the same table or "Exit1". Rows need not play in order: in level8_start_2,
// staying silent goes from 1 to 3, then back to 2, and on through 4 and 5 to the exit. A table
// left out of this list is unreachable, since the list is the file's only way out.
constexpr DialogueSectionRow kSections[] = {
    {"level7_end", "Message1", kLevel7End},
    {"level8_start_1", "Message1", kLevel8Start1},
    {"level8_start_2", "Message1", kLevel8Start2},
    {"level8_start_3", "Message1", kLevel8Start3},
    {"level8_start_4", "Message1", kLevel8Start4},
    {"level8_start_5", "Message1", kLevel8Start5},
};

}  // namespace

// Returns a view of the list above, not a copy. It stays valid after the call because the rows are
// compile-time constants with static storage, so the caller may keep it but can't change or free
// what it shows. The length comes from the array itself, 6 sections here, so adding an entry to
// the list needs no count to be updated.
std::span<const DialogueSectionRow> DialogueSectionsChapters7To9() { return kSections; }

}  // namespace xyl
