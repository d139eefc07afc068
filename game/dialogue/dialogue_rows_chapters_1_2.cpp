// The conversations of the first two chapters: Zudez's calls and the clinic's aftermath.
#include "game/dialogue/DialogueRows.h"

namespace xyl {

namespace {

// Zudez calls Dodor the night of Ziduv's arrest.
constexpr DialogueMessageRow kZudezDodorPrologue[] = {
    {1,
     "\"Dodor? It's Zudez. I'm sorry to call so late, but I didn't know who else to turn to. Have you seen the "
     "news tonight?\"",
     {{"\"I saw it. Ziduv's arrest is on every channel.\"", "Message2"},
      {"\"Who gave you this number?\"", "Message3"},
      {"[Say nothing.]", "Message4"}}},
    {2,
     "\"Then you know they're calling him a murderer. Ziduv Hubbard has spent twenty years keeping the lower "
     "districts together. He didn't kill that officer, and he has never touched Glasswire in his life.\"",
     {{"\"The police seem sure of themselves.\"", "Message5"}, {"\"What do you want from me?\"", "Message6"}}},
    {3,
     "\"Ziduv did. He said that if anything ever happened to him, you were the one detective in this city who "
     "still couldn't be bought.\"",
     {{"\"Ex-detective. I left the force two years ago.\"", "Message6"}, {"\"What happened to him?\"", "Message2"}}},
    {4,
     "\"Please don't hang up. I'm Ziduv Hubbard's lawyer. He gave me your number before they took him away.\"",
     {{"\"Go on.\"", "Message2"}, {"[Hang up.]", "end call", "Exit1"}}},
    {5,
     "*Sigh.* \"Of course they are. The evidence appeared overnight, neatly packed in a storage unit he has never "
     "rented. Someone went to a lot of trouble to put him away.\"",
     {{"\"Who would want him gone?\"", "Message7"},
      {"\"Evidence doesn't plant itself. Tell me what you know.\"", "Message6"}}},
    {6,
     "\"I need you to find out who framed him. I can't pay what you're worth, but I can pay. And the police have "
     "stopped looking for anyone else.\"",
     {{"\"Where do I start?\"", "Message8"}, {"\"I don't work for free, and I don't work for cheap.\"", "Message9"}}},
    {7,
     "\"Plenty of people. He spoke against Halvard Dynamics at every council meeting. He called their security "
     "contract a private army waiting for a city to occupy.\"",
     {{"\"That's a motive. It isn't proof.\"", "Message6"}, {"[Say nothing.]", "Message6"}}},
    {8,
     "\"Two weeks before the murder he was treated at a private clinic on the east side after a fall. He told me "
     "afterwards that something about the place felt wrong.\"",
     {{"\"Wrong how?\"", "Message10"}, {"\"A clinic? That's all you have?\"", "Message11"}}},
    {9,
     "\"I know. Ziduv set some money aside for his defence. Half of it is yours tonight and the other half when "
     "you bring me something a judge can't ignore.\"",
     {{"\"Deal. Where do I start?\"", "Message8"}, {"[Hang up.]", "end call", "Exit1"}}},
    {10,
     "\"They took blood, skin and a scan of his eyes, for a sprained wrist. Then they asked him to sign a release "
     "that he never got to read.\"",
     {{"\"Biometric samples. Enough to fake a trail of evidence.\"", "Message12"}, {"[Say nothing.]", "Message12"}}},
    {11,
     "\"It's the only thing in his last month that doesn't fit. Ziduv isn't careless, and he doesn't trust "
     "doctors he doesn't know.\"",
     {{"\"All right. I'll take a look at the place.\"", "Message12"}}},
    {12,
     "\"The clinic closes at nine, but a night shift stays on. Please be careful. If they could do this to "
     "Ziduv, they can do it to you.\"",
     {{"\"I'll go tonight and look for his records.\"", "Message13"},
      {"\"Is there security I should know about?\"", "Message14"}}},
    {13,
     "\"Thank you, Dodor. Call me the moment you find anything. I'll be at my office, and I won't be sleeping "
     "much.\"",
     {{"[Hang up.]", "end call", "Exit1"}, {"\"Try to get some rest, counsellor.\"", "Message15"}}},
    {14,
     "\"A private firm watches the building at night. Ziduv saw armed men in the corridors, not the kind that "
     "usually guard a clinic.\"",
     {{"\"Then I'll keep my head down.\"", "Message13"},
      {"\"Armed men. That tells me more than you think.\"", "Message16"}}},
    {15, "\"I'll rest when Ziduv is out of that cell. Good luck.\"", {{"[End call.]", "end call", "Exit1"}}},
    {16,
     "\"Whatever you think it means, keep it to yourself until you can prove it. I'll be waiting for your "
     "call.\"",
     {{"[Hang up.]", "end call", "Exit1"}}},
};

// Dodor meets Ziduv across the glass of the holding cells.
constexpr DialogueMessageRow kLevel0[] = {
    {1,
     "\"So you're the detective Zudez keeps talking about. I expected someone taller.\"",
     {{"\"And I expected someone guiltier.\"", "Message2"}, {"[Say nothing.]", "Message3"}}},
    {2,
     "\"Ha. You'd be the first one in this building who thinks so. They have my prints on the bags and my name "
     "on the storage unit.\"",
     {{"\"Did you ever rent that unit?\"", "Message4"}, {"\"Prints can be lifted and planted.\"", "Message5"}}},
    {3,
     "\"The quiet type. Fine, I'll talk. I didn't kill Officer Harrow. I was at a council meeting when he died, "
     "in front of forty people.\"",
     {{"\"Then why aren't those forty people talking?\"", "Message6"},
      {"\"Did you ever rent that unit?\"", "Message4"}}},
    {4,
     "\"Never. I've never even been to that part of the river. Somebody signed the papers with my name and paid "
     "in cash.\"",
     {{"\"Someone who knew your signature.\"", "Message7"}, {"[Say nothing.]", "Message7"}}},
    {5,
     "\"Then you already know more about how this works than my lawyer does. What do you need from me?\"",
     {{"\"Names. Who wanted you out of the way?\"", "Message8"}, {"\"Tell me about the clinic.\"", "Message9"}}},
    {6,
     "\"Because half of them are scared and the other half have been told their statements were lost. The police "
     "aren't looking for the truth, detective.\"",
     {{"\"Names. Who wanted you out of the way?\"", "Message8"}, {"[Leave.]", "Exit1"}}},
    {7,
     "\"Or someone who had a copy of it. My signature is on every petition in the lower districts.\"",
     {{"\"Tell me about the clinic.\"", "Message9"}, {"\"Names. Who wanted you out of the way?\"", "Message8"}}},
    {8,
     "\"Halvard Dynamics, for a start. Their contract dies if the streets stay calm, and I kept the streets "
     "calm.\"",
     {{"\"A company doesn't murder a police officer.\"", "Message10"}, {"\"Tell me about the clinic.\"", "Message9"}}},
    {9,
     "\"I fell on the stairs of the community centre and went to the nearest clinic. They treated me like a prize, "
     "not a patient. Too many tests for a sprained wrist.\"",
     {{"\"I'll find out what they wanted with you.\"", "Message11"}, {"\"And you let them?\"", "Message10"}}},
    {10,
     "*Sigh.* \"People do, when they're frightened enough of what happens if they don't. Be careful who you trust "
     "out there.\"",
     {{"\"I'll find out who did this.\"", "Message11"}, {"[Leave.]", "Exit1"}}},
    {11,
     "\"Then find it fast. Every day I spend in here, the streets get louder and the contract gets closer.\"",
     {{"[Leave.]", "Exit1"}}},
};

// Dodor reports on the clinic; Zudez's answer depends on how many people died there.
constexpr DialogueMessageRow kLevel1KillLow[] = {
    {1,
     "\"Dodor. Tell me you found something at the clinic.\"",
     {{"\"Ziduv's biometric samples were sent to an unregistered lab in Manhattan.\"", "Message2"},
      {"\"I found his records. And nobody got hurt.\"", "Message3"}}},
    {2,
     "\"An unregistered lab. Then someone had a copy of everything that makes him who he is. That's how you fake a "
     "crime scene.\"",
     {{"\"Do you know who runs it?\"", "Message4"}}},
    {3,
     "\"Good. The last thing Ziduv needs is his name tied to more bodies. What did the records say?\"",
     {{"\"His samples went to an unregistered lab in Manhattan.\"", "Message2"}}},
    {4,
     "\"A friend at the records office says the building is leased to a researcher named Zazizov. He used to work "
     "for Halvard Dynamics.\"",
     {{"\"Then Zazizov is my next stop.\"", "Message5"}, {"[Hang up.]", "end call", "Exit1"}}},
    {5,
     "\"Go quietly, like you did at the clinic. If we're going to clear Ziduv's name, we need to be cleaner than "
     "the people who framed him.\"",
     {{"\"I'll be careful.\"", "end call", "Exit1"}, {"[Hang up.]", "end call", "Exit1"}}},
};

// Zudez's answer after some shooting. Both openings meet again at node 5: blaming the guards goes
// 1, 2, 4, 5, while claiming success goes 1, 3, 5. Nodes 3 and 4 offer the same single answer, so
// the lab is reported on either route. Node 6 then names Zazizov, and the first chance to hang up
// comes after it, in node 7 or 8. Keep that order when adding a way out, or the player could end
// the call without learning where to go next. In the answers that finish the call, "end call"
// stands before Exit1, with the target last.
constexpr DialogueMessageRow kLevel1KillMed[] = {
    {1,
     "\"Dodor. I heard there was shooting at a clinic on the east side last night. Please tell me that wasn't "
     "you.\"",
     {{"\"They didn't leave me much choice.\"", "Message2"}, {"\"I found what we needed.\"", "Message3"}}},
    {2,
     "*Sigh.* \"I asked you to be careful, not to start a war. Ziduv is accused of murder. Every body you leave "
     "behind makes his case harder to defend.\"",
     {{"\"The guards were armed. I kept it to a minimum.\"", "Message4"}, {"[Say nothing.]", "Message4"}}},
    {3,
     "\"Then at least it was worth it. What did you find?\"",
     {{"\"His biometric samples went to an unregistered lab in Manhattan.\"", "Message5"}}},
    {4,
     "\"Then keep it to a minimum next time. Did you find anything?\"",
     {{"\"His biometric samples went to an unregistered lab in Manhattan.\"", "Message5"}}},
    {5,
     "\"An unregistered lab with copies of his blood and his eyes. That explains the evidence. Do you know who "
     "runs it?\"",
     {{"\"Not yet. I was hoping you would.\"", "Message6"},
      {"\"Someone with money and friends in the police.\"", "Message6"}}},
    {6,
     "\"The building is leased to a researcher named Zazizov. He left Halvard Dynamics under a cloud two years "
     "ago.\"",
     {{"\"Then I'll pay Zazizov a visit.\"", "Message7"}, {"\"Halvard again. That's not a coincidence.\"", "Message8"}}},
    {7,
     "\"Talk to him first, Dodor. A scared scientist is worth more to us alive than dead.\"",
     {{"[Hang up.]", "end call", "Exit1"}}},
    {8,
     "\"No, it isn't. But a coincidence is all we can prove. Bring me something better and try to keep everyone "
     "breathing.\"",
     {{"\"I'll do what I can.\"", "end call", "Exit1"}, {"[Hang up.]", "end call", "Exit1"}}},
};

// The harshest version of the call. The four answers in nodes 2 and 3 all lead to node 4, so they
// change the tone but not the course; node 4 has one answer, which brings in the lab. Node 5 names
// Zazizov and is the first node that lets Dodor hang up, so the shortest call, 1, 2, 4, 5, still
// gives the lead. The seven dead in node 1 are fixed text, not a number filled in from play, so
// the line has to stay believable for whatever range of deaths selects this section.
constexpr DialogueMessageRow kLevel1KillHigh[] = {
    {1,
     "\"Dodor, what did you do? The news says seven men are dead at that clinic. Seven.\"",
     {{"\"They were waiting for me. Armed.\"", "Message2"}, {"\"I got what we needed.\"", "Message3"}}},
    {2,
     "\"Armed guards at a clinic, and you answered with a massacre. The police are already saying Ziduv's friends "
     "did it.\"",
     {{"\"Then let them. I'll find the truth before they do.\"", "Message4"}, {"[Say nothing.]", "Message4"}}},
    {3,
     "\"At what price? Ziduv spent his whole life stopping this kind of violence, and now it's being done in his "
     "name.\"",
     {{"\"You hired me to get results.\"", "Message4"}, {"[Say nothing.]", "Message4"}}},
    {4,
     "\"I hired you to prove he's innocent. Tell me at least that you found something.\"",
     {{"\"His biometric samples went to an unregistered lab in Manhattan.\"", "Message5"}}},
    {5,
     "\"A lab. Then the evidence could have been made there. The building is leased to a researcher named "
     "Zazizov, a former Halvard Dynamics scientist.\"",
     {{"\"Then Zazizov is next.\"", "Message6"}, {"[Hang up.]", "end call", "Exit1"}}},
    {6,
     "\"I'll send you the address. But hear me, Dodor: if anyone else dies, I'm finished with you, and so is "
     "Ziduv.\"",
     {{"\"Understood.\"", "Message7"}, {"[Hang up.]", "end call", "Exit1"}}},
    {7, "\"I hope so. For his sake, and for yours.\"", {{"[End call.]", "end call", "Exit1"}}},
};

// The clinic's night doctor, found at the end of the first floor; how afraid he is depends on how
// many of the guards died.
constexpr DialogueMessageRow kTutorialLowKill[] = {
    {1,
     "\"Who's there? The clinic is closed. If you need a doctor, go to the emergency room on Fifth.\"",
     {{"\"I'm not here for treatment. I'm here about a patient.\"", "Message2"}, {"[Say nothing.]", "Message3"}}},
    {2,
     "\"Patient files are confidential. I could lose my licence just for talking to you.\"",
     {{"\"Ziduv Hubbard. You treated him two weeks before his arrest.\"", "Message4"}, {"[Leave.]", "Exit1"}}},
    {3,
     "\"I saw you slip past the guards without hurting anyone. Whatever you want, I'd rather give it to you than to "
     "them.\"",
     {{"\"Ziduv Hubbard. You treated him two weeks before his arrest.\"", "Message4"}}},
    {4,
     "\"Ziduv. Yes. The orders for him came from upstairs, not from me. Full samples, every one of them, for a "
     "sprained wrist.\"",
     {{"\"Who gave the orders?\"", "Message5"}, {"\"Where did the samples go?\"", "Message6"}}},
    {5,
     "\"The administrator. He takes his calls behind a closed door, and the men who guard this place answer to "
     "him, not to us.\"",
     {{"\"Where did the samples go?\"", "Message6"}}},
    {6,
     "\"Not to our lab. A courier picked them up the same night. The transfer should be on the datapad "
     "upstairs.\"",
     {{"\"Thank you. Stay out of sight until morning.\"", "Message7"}, {"[Leave.]", "Exit1"}}},
    {7,
     "\"I will. And whoever you are, I hope you can help him. He sat with my mother when she was dying.\"",
     {{"\"I'll do what I can.\"", "Message8"}}},
    {8, "\"Go. The guards change shifts on the hour.\"", {{"[Leave.]", "Exit1"}}},
};

// The lines the frightened doctor says alike whether some or many guards died.
constexpr const char* kDoctorZiduv =
    "\"Ziduv? Yes, I remember. They took full biometric samples from him. I thought it was strange, but the orders "
    "came from upstairs.\"";
// Spoken at node 5 in both tables, which two different questions lead to: "Who do the guards work
// for?" from node 2 and "Who gave the orders?" from node 4. The wording has to answer both, which
// is why it names the administrator first and then says that the guards answer to him. It must
// also go on mentioning the new contract, because the next choice in both tables is "What
// contract?", and that question would come from nowhere if the last sentence were cut.
constexpr const char* kDoctorAdministrator =
    "\"The administrator. The guards answer to him. I don't even know their names. They came with the new contract "
    "last year.\"";
constexpr const char* kDoctorCourier =
    "\"A courier took them away the same night. The transfer record is on the datapad upstairs. That's all I know, "
    "I swear.\"";
// Spoken at node 7, which is reached only by asking "What contract?" at node 5, so it can open
// with a direct answer. The phrase "friends in high places" has to stay word for word, since the
// following choice in both tables quotes it back as a question. This is an optional detour: the
// player may go from 5 straight to 6, or take 5, 7, 6, and hears the same about the courier in the
// end.
constexpr const char* kDoctorContract =
    "\"A security contract. The administrator was very proud of it. He said our new partners had friends in high "
    "places.\"";
// Spoken at node 8, the end of the detour, and reached only from node 7. "He" is the administrator
// of the two lines before, so the text makes sense only in that order and would need a name if
// another node led here. Its row has a single choice, back to the question about the samples, so
// the longest form of the detour is 5, 7, 8, 6, and it joins the main route again without a dead
// end.
constexpr const char* kDoctorFriends =
    "\"That's what he said. I assumed he meant the city council. Men like him always know someone on the "
    "council.\"";

// The talk opens at node 9, although its replies start again from 1, so the section entry must
// name Message9. The three openings part briefly: information leads to 1, grabbing him to 2 and
// silence to 3. Nodes 1 and 3 go on to 4, while 2 can also jump to 5 and pass over the question
// about Ziduv. All routes meet at node 6. The shortest talk has five nodes, for example 9, 1, 4,
// 6, 11, and the longest has ten: 9, 1, 4, 5, 7, 8, 6, 10, 12, 13.
constexpr DialogueMessageRow kTutorialMedKill[] = {
    {9,
     "\"Stay back! I heard the shots. Please, I'm just a doctor. I have nothing to do with the men downstairs.\"",
     {{"\"Then you have nothing to fear. I need information.\"", "Message1"},
      {"[Grab him.]", "Message2"},
      {"[Say nothing.]", "Message3"}}},
    {1,
     "\"Information? About what? Take whatever you want, just don't hurt me.\"",
     {{"\"Ziduv Hubbard. You treated him two weeks before his arrest.\"", "Message4"}}},
    {2,
     "\"All right, all right! Let go of me. I'll tell you whatever you want to know.\"",
     {{"\"Ziduv Hubbard. You treated him two weeks before his arrest.\"", "Message4"},
      {"\"Who do the guards work for?\"", "Message5"}}},
    {3,
     "\"Say something. Please. Are you here for the files? They're upstairs, all of them.\"",
     {{"\"Ziduv Hubbard's file.\"", "Message4"}}},
    {4, kDoctorZiduv, {{"\"Who gave the orders?\"", "Message5"}, {"\"Where did the samples go?\"", "Message6"}}},
    {5, kDoctorAdministrator, {{"\"What contract?\"", "Message7"}, {"\"Where did the samples go?\"", "Message6"}}},
    {6, kDoctorCourier, {{"\"If you're lying, I'll be back.\"", "Message10"}, {"\"Get out of here. Now.\"", "Message11"}}},
    {7, kDoctorContract, {{"\"Friends in high places?\"", "Message8"}, {"\"Where did the samples go?\"", "Message6"}}},
    {8, kDoctorFriends, {{"\"Where did the samples go?\"", "Message6"}}},
    {10,
     "\"I'm not lying! Please, I have a family.\"",
     {{"[Leave.]", "Exit1"}, {"\"Then stay quiet about tonight.\"", "Message12"}}},
    {11, "\"Thank you. I won't say a word to anyone.\"", {{"[Leave.]", "Exit1"}}},
    {12, "\"I will. I never saw you. I swear it.\"", {{"\"Good. Keep it that way.\"", "Message13"}}},
    {13, "\"Just go. Please.\"", {{"[Leave.]", "Exit1"}}},
};

// The links are the same as in kTutorialMedKill, node for node; what changes is how the doctor
// speaks. Nodes 4 to 8 take their text from the shared constants, so a rewording there shows in
// both tables, but the choices and targets are written out twice and a change of route has to be
// made in each. The choices differ in one place, node 12: here the doctor speaks of bodies and
// police instead of promising silence, so "Good. Keep it that way." would not fit, and Dodor tells
// him to have a good story.
constexpr DialogueMessageRow kTutorialHighKill[] = {
    {9,
     "\"Oh God. You killed them. You killed all of them. Please, don't shoot, I'm only a doctor!\"",
     {{"\"Then you have nothing to fear. I need information.\"", "Message1"},
      {"[Grab him.]", "Message2"},
      {"[Say nothing.]", "Message3"}}},
    {1,
     "\"Information? You walked through this building like a butcher and you want to talk? Fine. Ask. Just don't "
     "hurt me.\"",
     {{"\"Ziduv Hubbard. You treated him two weeks before his arrest.\"", "Message4"}}},
    {2,
     "\"Please! Let go, I can't breathe. I'll tell you anything!\"",
     {{"\"Ziduv Hubbard. You treated him two weeks before his arrest.\"", "Message4"},
      {"\"Who do the guards work for?\"", "Message5"}}},
    {3,
     "\"Why aren't you saying anything? Is it the files? Take the files. They're upstairs.\"",
     {{"\"Ziduv Hubbard's file.\"", "Message4"}}},
    {4, kDoctorZiduv, {{"\"Who gave the orders?\"", "Message5"}, {"\"Where did the samples go?\"", "Message6"}}},
    {5, kDoctorAdministrator, {{"\"What contract?\"", "Message7"}, {"\"Where did the samples go?\"", "Message6"}}},
    {6, kDoctorCourier, {{"\"If you're lying, I'll be back.\"", "Message10"}, {"\"Get out of here. Now.\"", "Message11"}}},
    {7, kDoctorContract, {{"\"Friends in high places?\"", "Message8"}, {"\"Where did the samples go?\"", "Message6"}}},
    {8, kDoctorFriends, {{"\"Where did the samples go?\"", "Message6"}}},
    {10,
     "\"I'm not lying! I've seen what you do to people who lie.\"",
     {{"[Leave.]", "Exit1"}, {"\"Then stay quiet about tonight.\"", "Message12"}}},
    {11, "\"I'm going. I'm going. Don't shoot.\"", {{"[Leave.]", "Exit1"}}},
    {12,
     "\"Quiet? There are bodies on every floor. The police will be here within the hour.\"",
     {{"\"Then you'd better have a good story.\"", "Message13"}}},
    {13, "\"God help whoever you're working for.\"", {{"[Leave.]", "Exit1"}}},
};

// After the laboratory, by how many died there: Zudez calls (low and medium), or Zudez has stopped
// answering and Malik calls instead. Choice 2 records whom Dodor works with: 0 Zudez, 1 Malik,
// 2 nobody.
constexpr DialogueMessageRow kLevel2KillLow[] = {
    {8,
     "\"Dodor, thank God. I've been waiting by the terminal all night. What did you find in the lab?\"",
     {{"\"Two things. A sample archive with Ziduv's name on it, and a shipping log.\"", "Message1"},
      {"\"Not over the phone.\"", "Message2"}}},
    {1,
     "\"A sample archive. So they really did copy him. Where was the shipping log pointing?\"",
     {{"\"To a waste plant in the Russian district.\"", "Message3"}}},
    {2,
     "\"This line is clean, Dodor. I had it checked after your last call. Please, tell me.\"",
     {{"\"A sample archive with Ziduv's name on it, and a shipping log.\"", "Message1"}, {"[Say nothing.]", "Message4"}}},
    {3,
     "\"The Russians. That's Dozudov's territory. Nobody goes in there without his permission.\"",
     {{"\"Then I'll ask for it.\"", "Message5"}, {"\"Who is Dozudov?\"", "Message6"}}},
    {4,
     "*Sigh.* \"Fine. Keep your secrets. Just tell me if we're any closer to getting Ziduv out.\"",
     {{"\"We are. The lab was making copies of him.\"", "Message1"}}},
    {5,
     "\"Don't joke about it. But you got through that lab without a single body on the news. Maybe you can do it "
     "again.\"",
     {{"\"I intend to.\"", "Message7"}}},
    {6,
     "\"The lieutenant who runs the district for the Russian families. Ziduv kept them out of the lower districts "
     "for years. They'll remember that.\"",
     {{"\"Then I'll be careful.\"", "Message7"}}},
    {7,
     "\"I'm still with you, Dodor. Whatever this turns into, we see it through together. Agreed?\"",
     {{"\"Agreed. We see it through.\"", "@c 2=0", "Message9"}, {"\"For now.\"", "Message10"}}},
    {9,
     "\"Good. I'll dig into the waste plant's permits. Call me when you're in the district.\"",
     {{"[Hang up.]", "Exit1"}}},
    {10,
     "\"For now is enough. I'll dig into the waste plant's permits.\"",
     {{"\"I'll call you from the district.\"", "Message11"}}},
    {11, "\"Get some sleep first. You sound like you need it.\"", {{"\"Goodnight, Zudez.\"", "Exit1"}}},
};

constexpr DialogueMessageRow kLevel2KillMed[] = {
    {9,
     "\"Dodor. The lab was on the morning news. Two guards in hospital and one in the morgue. Tell me it was worth "
     "it.\"",
     {{"\"It was. I found a sample archive with Ziduv's name on it.\"", "Message1"},
      {"\"They shot first.\"", "Message2"}}},
    {1,
     "\"So they really did copy him. What else?\"",
     {{"\"A shipping log. The lab sends its waste to a plant in the Russian district.\"", "Message3"}}},
    {2,
     "\"They always do, in your stories. I'm a lawyer, Dodor. I know how it sounds in court.\"",
     {{"\"Then keep me out of court. I found a sample archive with Ziduv's name on it.\"", "Message1"},
      {"[Say nothing.]", "Message4"}}},
    {3,
     "\"The Russian district. That's Dozudov's ground.\"",
     {{"\"Who is Dozudov?\"", "Message5"}, {"\"I know the name.\"", "Message6"}}},
    {4,
     "\"Nothing to say? Fine. Just tell me what you found.\"",
     {{"\"A sample archive with Ziduv's name on it, and a shipping log.\"", "Message1"}}},
    {5,
     "\"The lieutenant who holds the district for the Russian families. He remembers every insult, and Ziduv "
     "insulted him for years.\"",
     {{"\"Then he has his own reasons to want Ziduv gone.\"", "Message7"}}},
    {6,
     "\"Then you know what he does to people who come asking questions. Don't go in shooting. Not there.\"",
     {{"\"I'll go in quietly.\"", "Message7"}, {"\"I'll go in however I have to.\"", "Message8"}}},
    {7,
     "\"Maybe. Or maybe someone is paying him to look the other way. Either way, this is getting bigger than one "
     "frame-up.\"",
     {{"\"I noticed.\"", "Message10"}}},
    {8, "*Sigh.* \"That's what I'm afraid of.\"", {{"\"You hired me for results.\"", "Message10"}}},
    {10,
     "\"I did. And I'm not walking away from you, or from Ziduv. But I need to know we're on the same side.\"",
     {{"\"We are. I'll keep working with you.\"", "@c 2=0", "Message11"}, {"\"I work alone.\"", "Message12"}}},
    {11, "\"Thank you. I'll look into the plant's permits and call you back.\"", {{"\"Talk soon.\"", "Message13"}}},
    {12,
     "\"Nobody in this city works alone, Dodor. They just don't know who they're working for.\"",
     {{"\"Then I'll find out who I'm working against.\"", "Message13"}, {"\"Goodbye, Zudez.\"", "Exit1"}}},
    {13,
     "\"And Dodor, fewer bodies. Please. Every one of them is another headline against Ziduv.\"",
     {{"\"I'll try.\"", "Message14"}, {"[Hang up.]", "Exit1"}}},
    {14, "\"That's all I ask.\"", {{"\"Goodbye.\"", "Exit1"}}},
};

// There is no exit before node 10, so Malik always gets to make his offer. Every way out after it
// writes choice 2 exactly once. Both answers of node 11 write 1, so hanging up there still counts
// as joining. Refusing writes 2, either in node 12 or in node 16, and both places also carry
// "@c13=5"; keep the two pairs alike. Wavering is allowed: 10, 12, 13, 11 ends as a partner, while
// 10, 12, 13, 16 ends alone. A new exit needs its own write, or the decision would be left
// unrecorded.
constexpr DialogueMessageRow kLevel2KillHigh[] = {
    {1,
     "\"Detective Dodor. Don't hang up. My name is Malik. I run things for Ziduv's people while he's inside.\"",
     {{"\"How did you get this number?\"", "Message2"},
      {"\"Ziduv never mentioned you.\"", "Message3"},
      {"[Say nothing.]", "Message4"}}},
    {2,
     "\"The same way I get everything. I ask the right people. Your lawyer friend has stopped answering you, hasn't "
     "she?\"",
     {{"\"That's none of your business.\"", "Message5"}, {"\"What do you know about it?\"", "Message5"}}},
    {3,
     "\"He wouldn't. Ziduv keeps his hands clean. I keep the rest of it running.\"",
     {{"\"What do you want?\"", "Message6"}}},
    {4,
     "\"Silence. Good. A man who listens. I saw the news from the lab. So did Zudez, I imagine.\"",
     {{"\"What do you want?\"", "Message6"}, {"\"Leave Zudez out of this.\"", "Message5"}}},
    {5,
     "\"She's out of it already. She thinks you're a butcher. I think you're the only one in this city getting "
     "results.\"",
     {{"\"What do you want?\"", "Message6"}}},
    {6,
     "\"The same thing you do. Ziduv free, and the people who framed him in the ground.\"",
     {{"\"I'm not an assassin.\"", "Message7"}, {"\"Keep talking.\"", "Message8"}}},
    {7,
     "\"No? The morning news disagrees with you. I'm not judging. I'm offering.\"",
     {{"\"Offering what?\"", "Message8"}}},
    {8,
     "\"Men, money, doors that open when you knock. The lab's waste goes to the Russian district. You won't get in "
     "there alone.\"",
     {{"\"How do you know about the waste plant?\"", "Message9"}, {"\"And in return?\"", "Message10"}}},
    {9,
     "\"I have people who drive those trucks. The Russians pay them to look away, and I pay them to remember.\"",
     {{"\"And in return?\"", "Message10"}}},
    {10,
     "\"In return, you work with me. What you find, I hear first. What I need done, you do.\"",
     {{"\"I'll work with you.\"", "Message11"},
      {"\"I don't work for gangsters.\"", "Message12"},
      {"\"I need time to think.\"", "Message13"}}},
    {11,
     "\"A wise choice. I'll send a man with the details of the district. Welcome to the family, detective.\"",
     {{"\"We're not family. We're partners.\"", "@c 2=1", "Message14"}, {"[Hang up.]", "@c 2=1", "Exit1"}}},
    {12,
     "\"Gangsters. You sound like the police you used to be. Fine. But the Russians won't be any kinder to you than "
     "I would have been.\"",
     {{"\"I'll take my chances alone.\"", "@c 2=2", "@c13=5", "Message15"},
      {"\"Wait. Maybe we can talk.\"", "Message13"}}},
    {13,
     "\"There's no time to think. The Russians are already moving the evidence. Yes or no, detective.\"",
     {{"\"Yes. I'm in.\"", "Message11"}, {"\"No. I'm out.\"", "Message16"}}},
    {14, "\"Partners, then. Don't disappoint me.\"", {{"[End call.]", "Exit1"}}},
    {15,
     "\"Alone. Then you'll die alone, detective, and Ziduv will rot in his cell.\"",
     {{"[Hang up.]", "Exit1"}}},
    {16,
     "\"Then we have nothing more to say. Remember that I offered.\"",
     {{"\"I'll remember.\"", "@c 2=2", "@c13=5", "Message17"}}},
    {17, "\"Good luck in the Russian district. You'll need it.\"", {{"[Say nothing.]", "Exit1"}}},
};

// The opening node must match the table beside it, and in these tables it is also the first row.
// Four sections do not open at 1. If level2_kill_low started at Message1, Zudez would answer "A
// sample archive." before Dodor had mentioned one; Message8 is her greeting. The low, medium and
// high versions of a scene are separate sections with their own numbering, so their opening nodes
// can differ: the doctor's talk starts at 1, 9 and 9. The names are not built alike either,
// level1_kill_low but tutorial_lowkill, so a lookup has to use the exact spelling.
constexpr DialogueSectionRow kSections[] = {
    {"zudez_dodor_prologue", "Message1", kZudezDodorPrologue},
    {"level0", "Message1", kLevel0},
    {"level1_kill_low", "Message1", kLevel1KillLow},
    {"level1_kill_med", "Message1", kLevel1KillMed},
    {"level1_kill_high", "Message1", kLevel1KillHigh},
    {"level2_kill_low", "Message8", kLevel2KillLow},
    {"level2_kill_med", "Message9", kLevel2KillMed},
    {"level2_kill_high", "Message1", kLevel2KillHigh},
    {"tutorial_lowkill", "Message1", kTutorialLowKill},
    {"tutorial_medkill", "Message9", kTutorialMedKill},
    {"tutorial_highkill", "Message9", kTutorialHighKill},
};

}  // namespace

// Hands out the eleven sections as a read-only view of constant data that lasts as long as the
// program, so the caller neither frees nor copies it. The chapter 3 source has a kSections of its
// own; the unnamed namespace keeps the two tables apart, and each is reached through its own
// function. Which of the low, medium and high versions is played is not decided here: all of them
// are returned side by side, and the choice has to be made by section name.
std::span<const DialogueSectionRow> DialogueSectionsChapters1To2() { return kSections; }

}  // namespace xyl
