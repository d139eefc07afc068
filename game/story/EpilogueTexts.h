/*
 * Defines the wording of the epilogue as compile-time string constants and declares all(), a view
 * over them for the localisation table. The constants hold no conditions: they come in groups of
 * alternatives, one per outcome, and only their wording shows which of them can stand together. A
 * longer message is built from an opening, a line on the outcome and a closing, while the protest
 * and testimony lines are sentence frames completed with witness phrases. Because the text is also
 * the translation key, editing a line here changes its key, and a line added here has to be among
 * those all() returns.
 */
#pragma once
// The epilogue's lines: the evening news and the three characters' closing messages. Each is
// stored in its quote marks, as shown, and is the English key of its translations. The witness
// frame pieces open or close the quote of their line.
#include <span>

namespace xyl::epilogue_text {

// ---- the news ------------------------------------------------------------------------------
inline constexpr const char* news_intro = "\"This is Rozivo Zari with your evening news broadcast.\"";
// The pieces of a long literal are joined at compile time with nothing between them, so the space
// that ends a piece is the only gap between two words: "Samuel " and "Louis" give "Samuel Louis",
// and without that space the key would hold "SamuelLouis". Spelling belongs to the key as well:
// "organised" here and "organized" in the witness phrases are different text, and evening them out
// would need the same change in the table's rows.
inline constexpr const char* news_ziduv_guilty =
    "\"Central City leader Ziduv Hubbard was found guilty earlier today for the murder of police officer Samuel "
    "Louis. Hubbard, an outspoken critic of the police who organised protests across the city, was sentenced to life "
    "in prison. More unrest is expected in Central City, where his wife Zudez is to replace him. Hubbard still "
    "insists that he was framed.\"";
// The only verdict line with a release. It excludes the guilty and contested lines, and both
// convoy lines too, since those have him on the way to prison.
inline constexpr const char* news_ziduv_released =
    "\"Central City leader Ziduv Hubbard was released from police custody earlier today after it came to light that "
    "the police had framed him for the murder of officer Samuel Louis. The cover-up has sparked protests against "
    "police corruption across the city.\"";
// Differs from the guilty line in what is known: there the frame-up is only the convicted man's
// own claim, here credible evidence of it had emerged. Both say that his wife is to replace him,
// so either one settles who leads Central City.
inline constexpr const char* news_ziduv_contested =
    "\"Central City leader Ziduv Hubbard was controversially found guilty earlier today for the murder of officer "
    "Samuel Louis, even though credible evidence of a frame-up had emerged. Violent protests demanding his release "
    "have broken out, and his wife Zudez is to replace him.\"";
// The ambush succeeds here and is repelled in news_convoy_repelled, so the two exclude each other.
// This one also tells where he ends up, at large, and needs no verdict line before it to make
// sense.
inline constexpr const char* news_ziduv_escaped =
    "\"Central City leader Ziduv Hubbard escaped from police custody today when a group of gunmen ambushed the "
    "convoy taking him to prison. Two officers were killed. Central City leaders deny any part in the attack but "
    "refuse to help recapture him, and Hubbard remains at large.\"";
// Tells only of the failed ambush and leaves the verdict out. It agrees with the guilty and
// contested lines, which both end in prison, and contradicts the released and escaped ones.
inline constexpr const char* news_convoy_repelled =
    "\"Several armed gunmen were killed by police earlier today after they attempted to ambush the convoy taking "
    "Ziduv Hubbard to prison. The attack, linked to a radical Central City group, was repelled; two officers were "
    "killed and three more badly wounded.\"";
// One of five alternatives on the gang war: two ceasefires, one Russian advance and two Chinese
// advances. They share their opening words up to "Russian mafia", so a search or an edit by the
// start of the text would hit several of them.
inline constexpr const char* news_war_ceasefire =
    "\"The brief yet violent conflict between the Harmonious Path and the Russian mafia has ended in a ceasefire. "
    "Many feared a return of the war between the Chinese and Russian gangs of years past, but further violence "
    "appears to have been avoided.\"";
// The mirror of news_war_chinese_advance: the side that advances and the side called weakened
// change places. A change of wording in one usually belongs in the other.
inline constexpr const char* news_war_russians_advance =
    "\"The brief yet violent conflict between the Harmonious Path and the Russian mafia goes on as Russian forces "
    "advance into Chinatown. A weakened Harmonious Path has been forced onto the defensive.\"";
inline constexpr const char* news_war_chinese_advance =
    "\"The brief yet violent conflict between the Harmonious Path and the Russian mafia goes on as Chinese forces "
    "advance on Russian-held territory. A weakened Russian mafia has been forced onto the defensive.\"";
// news_war_chinese_advance with a further clause on the Harmonious Path splitting into smaller
// gangs. It is stored whole rather than as a suffix, so each variant is one key and a translator
// can order the sentence freely. The shared part has to be edited in both.
inline constexpr const char* news_war_chinese_advance_splintered =
    "\"The brief yet violent conflict between the Harmonious Path and the Russian mafia goes on as Chinese forces "
    "advance on Russian-held territory. A weakened Russian mafia has been forced onto the defensive, while the "
    "Harmonious Path has split into smaller gangs exploiting the power vacuum.\"";
// The ceasefire line with one more clause, the heavy casualties on both sides. As the whole
// sentence is repeated here, a correction to news_war_ceasefire does not reach this copy.
inline constexpr const char* news_war_ceasefire_casualties =
    "\"The brief yet violent conflict between the Harmonious Path and the Russian mafia has ended in a ceasefire. "
    "Many feared a return of the war between the Chinese and Russian gangs of years past, but further violence "
    "appears to have been avoided, with both mafias reeling from heavy casualties.\"";
// First of three steps for the state of the epidemic: under control, partially contained, and
// record highs in news_shard_plague. The first two mention the independent groups' doubts about
// the police crackdowns; the third says that the crackdowns had no effect.
inline constexpr const char* news_shard_controlled =
    "\"The Shard epidemic appears to finally be under control as the flow of the drug into the city has fallen "
    "sharply. Police credit their recent crackdowns, though independent groups doubt that they explain it. Either "
    "way, the city is grateful.\"";
inline constexpr const char* news_shard_partial =
    "\"The Shard epidemic appears to be partially contained as the flow of the drug into the city has slowed. "
    "Police crackdowns have had a noticeable effect, though independent groups have their doubts, and the problem "
    "is now under some control.\"";
inline constexpr const char* news_shard_plague =
    "\"The Shard epidemic continues to plague New York City as the flow of the drug reaches record highs. Police "
    "crackdowns have had no effect, and city leaders appear to be out of ideas.\"";
// One of three openings of the main story, with the company untouched by accusation: this one,
// news_main_allegations with unconfirmed reports, and news_main_implicated with substantial
// evidence. Each begins "And now for our main story", so two in one broadcast would announce it
// twice.
inline constexpr const char* news_main_signing =
    "\"And now for our main story. Mayor Montgomery has released a statement confirming that he will sign the "
    "contract with Zirozu-Krauss this afternoon, allowing the company's security forces to augment the police. "
    "Minor protests are planned, but most New Yorkers are in favour.\"";
// Gives the murder without a word of a conspiracy, so it can follow the signing line, where none
// has been reported. news_zirozu_murdered_amid_conspiracy is the form for a broadcast that has
// brought one up.
inline constexpr const char* news_zirozu_murdered =
    "\"Shockingly, Zede Zirozu was found murdered in her office early this morning. Break-ins were also reported at "
    "the company's headquarters and research facility, and the killers remain at large.\"";
// The reports are anonymous and unconfirmed here, which is what lets the mayor dismiss them in the
// next line and still sign. The word "conspiracy" does not occur; it first comes with the
// implicated line.
inline constexpr const char* news_main_allegations =
    "\"And now for our main story. Defense contractor Zirozu-Krauss is in hot water after anonymous, unconfirmed "
    "reports accused the company of stirring up the gangs and Central City against the police, and of a part in "
    "making and spreading Shard.\"";
// "These allegations" points back, so an accusation has to come before this line. The contract is
// still to be signed here, against news_mayor_refuses, where it is not.
inline constexpr const char* news_mayor_dismisses =
    "\"Mayor Montgomery has released a statement dismissing these allegations, insisting that outside forces are "
    "sabotaging the negotiations. He still plans to sign the contract this afternoon.\"";
// Repeats the murder line with "just as word of the conspiracy emerged" set into its first
// sentence. It cannot share a broadcast with news_zirozu_detained, where she is alive and in
// custody.
inline constexpr const char* news_zirozu_murdered_amid_conspiracy =
    "\"Shockingly, Zede Zirozu was found murdered in her office early this morning, just as word of the conspiracy "
    "emerged. Break-ins were also reported at the company's headquarters and research facility, and the killers "
    "remain at large.\"";
inline constexpr const char* news_main_implicated =
    "\"And now for our main story. In a dramatic turn of events, substantial evidence has surfaced implicating "
    "defense contractor Zirozu-Krauss in the conspiracy and in the spread of Shard. Zede Zirozu herself is said to "
    "have coordinated it to push the mayor into signing.\"";
// The counterpart of news_mayor_dismisses: the contract is refused and an investigation promised.
// It suits the substantial evidence of news_main_implicated, and it contradicts the protest frame,
// whose demonstrations are against the signing.
inline constexpr const char* news_mayor_refuses =
    "\"Mayor Montgomery has released a statement saying he does not plan on signing the contract, and that his "
    "administration will investigate the allegations.\"";
// Repeats the mayor's phrase about outside forces sabotaging the negotiations, but as the
// company's own statement. It says nothing of the contract, so it is consistent with either answer
// from the mayor.
inline constexpr const char* news_company_denies =
    "\"Zirozu-Krauss has released a statement vehemently disavowing the allegations, insisting that outside forces "
    "are sabotaging the negotiations. The company says it will pursue the source.\"";
inline constexpr const char* news_zirozu_detained =
    "\"Zede Zirozu has been detained by police, pending a full investigation of her role. She and the company deny "
    "everything, and the source of the evidence remains anonymous.\"";
// Head, witness phrases and tail are joined without a separator. The head ends in a space and the
// tail begins with one, so "Surprisingly, " + "Central City leaders" + " have stated" reads
// correctly. A phrase that starts with a comma can only follow another: "members of the Harmonious
// Path" + ", and Central City leaders". Trimming any piece would run words together.
inline constexpr const char* news_protest_head =
    "\"Mass demonstrations are planned in New York City to protest the signing of the contract as evidence against "
    "the company mounts. Surprisingly, ";
// The verb is "have", so whatever stands before it must be plural; all the witness phrases are.
// The closing quote mark is here alone, and a head shown without its tail would leave the quote
// open.
inline constexpr const char* news_protest_tail =
    " have stated that these allegations are indeed true and will bring further evidence forward.\"";
// The second frame takes the same phrases, here as the object of "testimonies of ". The phrases
// therefore have to read well in both places: before a verb in the protest line and after a
// preposition in this one.
inline constexpr const char* news_testimony_head =
    "\"In an unprecedented move, prosecutors say they have secured the testimonies of ";
// "All of these witnesses" refers to the names put in before it, so the frame needs at least one
// phrase. With none, the sentence would read "testimonies of  against", with two spaces.
inline constexpr const char* news_testimony_tail =
    " against Zirozu-Krauss. All of these witnesses are expected to confirm the conspiracy and bring evidence of "
    "their own.\"";

// The witness groups of the protest and testimony lines (no quote marks).
inline constexpr const char* witness_phrases[] = {
    "members of the Harmonious Path",     "members of the Russian mob", "members of the Chinese and Russian mobs",
    ", and Central City leaders",         "Central City leaders",       ", Central City leaders",
    ", and various organized crime figures", "various organized crime figures",
};

// ---- Dodor ---------------------------------------------------------------------------------
inline constexpr const char* msg_ziduv_thanks_opening =
    "\"Hey Dodor, it's Ziduv. I was hoping I'd be able to talk to you in person. Thank you for everything. After "
    "they arrested me I thought it was over.\"";
// One of two middles after the thanks; the other, msg_ziduv_thanks_violent, regrets the violence.
// Their first sentences are close but not equal ("be able to repay you" against "repay you"), so
// neither can be derived from the other.
inline constexpr const char* msg_ziduv_thanks_peaceful =
    "\"You really pulled through for me, and I'm not sure I'll ever be able to repay you. Thank you, again.\"";
inline constexpr const char* msg_ziduv_open_door =
    "\"If you ever need anything from me, Zudez, or Central City, just call. I'll be there for you.\"";
inline constexpr const char* msg_ziduv_thanks_violent =
    "\"You really pulled through for me, and I'm not sure I'll ever repay you. I know you had to use violence to get "
    "me out. I wish it hadn't come to that, but I'm thankful all the same.\"";
// Shares its first sentence with msg_ziduv_hide_no_offer and differs in the shelter. The offer and
// its refusal are full lines of their own, so exactly one of them makes sense in a message.
inline constexpr const char* msg_ziduv_hide_offer =
    "\"If I were you, I'd lay low for a while; the cops'll be looking for whoever is responsible. If you need a "
    "place to hide, Central City will take you in.\"";
inline constexpr const char* msg_ziduv_hide_no_offer =
    "\"If I were you, I'd lay low for a while; the cops'll be looking for whoever is responsible. You should skip "
    "town. Central City is too dangerous right now for me to offer you shelter.\"";
// An opening of its own for the convoy rescue. It already greets and gives thanks, so it replaces
// msg_ziduv_thanks_opening rather than following it, and it fits the news of the escape.
inline constexpr const char* msg_ziduv_convoy_opening =
    "\"Hey Dodor, it's Ziduv. I was hoping I'd be able to talk in person. Thanks for busting me out of that convoy. "
    "I just wish it hadn't come to violence.\"";
// The hiding pair has the speaker himself in hiding, unlike the hide pair, where only the listener
// is told to lay low. It therefore belongs with the convoy opening, not with a release.
inline constexpr const char* msg_ziduv_hiding_offer =
    "\"I'm hiding out in Central City for the time being. If I were you I'd lay low too. If you need a place to "
    "hide, we'll take you in.\"";
inline constexpr const char* msg_ziduv_hiding_no_offer =
    "\"I'm hiding out in Central City for the time being. If I were you I'd skip town. It's too dangerous here for "
    "me to offer you shelter.\"";
// Another speaker, who explains the failed ambush, so it agrees with news_convoy_repelled and not
// with the escape. It shares its greeting with msg_malik_kills; using both would greet the
// listener twice.
inline constexpr const char* msg_malik_apology =
    "\"Greetings, Mr. Monroe. I would have preferred a conversation, but I suppose a message will do. I must "
    "apologise: my men failed to free Mr. Hubbard from the convoy. Its guard was tight after the police station "
    "massacre.\"";
inline constexpr const char* msg_malik_kills =
    "\"Greetings, Mr. Monroe. I would have preferred a conversation, but I suppose a message will do. You have left "
    "a great many bodies behind you, and the police will come for you.\"";
// "Still" needs a reproach or an apology before it, so this line cannot open a message. Either of
// the two greetings above supplies one.
inline constexpr const char* msg_malik_offer =
    "\"Still, I'd say our relationship has proven to be a fruitful one, so allow me to help you vanish into the "
    "underworld until the police look elsewhere.\"";
inline constexpr const char* msg_dodor_slept = "\"Well... I slept about 14 hours.\"";
// The character's own words, and the form for when the police are searching. msg_dodor_leave has
// him go as well, but mentions no pursuit.
inline constexpr const char* msg_dodor_lay_low =
    "\"I'd better grab some stuff and find somewhere to lay low for a while. The police will be looking for "
    "whoever caused this mess. Best to skip town.\"";
inline constexpr const char* msg_dodor_leave =
    "\"I guess I'll grab some stuff and head out. I doubt I'll ever come back to this place.\"";

// ---- Ziv -----------------------------------------------------------------------------------
inline constexpr const char* msg_ziv_grave_opening =
    "\"Hey, Darav... I know I should have come here earlier, but I just couldn't. I never said goodbye. I'm sorry I "
    "wasn't there when you needed me.\"";
inline constexpr const char* msg_ziv_justice_peaceful =
    "\"I tried my best to carry on and make things right by you. It's what you would have wanted. The people who "
    "did this have been stopped. Your work wasn't for nothing.\"";
inline constexpr const char* msg_ziv_justice_violent =
    "\"I tried my best to carry on and make things right by you. I'm sorry I had to hurt people along the way. The "
    "people who did this have been stopped.\"";
inline constexpr const char* msg_ziv_failed_peaceful =
    "\"I tried my best to carry on and make things right by you, but I came up short. The people who did this got "
    "away with it.\"";
inline constexpr const char* msg_ziv_failed_violent =
    "\"I tried my best to carry on and make things right by you. I'm sorry I hurt people, and I came up short "
    "anyway. They got away with it.\"";
// Here letting her continue is a choice the speaker defends, while the bribed pair admits to
// coming up short by taking an offer. Both leave her unpunished, so the difference lies in the
// regret.
inline constexpr const char* msg_ziv_spared_peaceful =
    "\"I tried my best to carry on and make things right by you. I hope you understand why I let Zede Zirozu "
    "continue her work. It's for a better tomorrow.\"";
inline constexpr const char* msg_ziv_spared_violent =
    "\"I tried my best to carry on and make things right by you. I'm sorry I hurt people. I hope you understand why "
    "I let Zede Zirozu continue her work.\"";
inline constexpr const char* msg_ziv_bribed_peaceful =
    "\"I tried my best to carry on and make things right by you, but I came up short. I shouldn't have taken Zede "
    "Zirozu's offer, but I saw no other way. It's a chance at a better life.\"";
inline constexpr const char* msg_ziv_bribed_violent =
    "\"I tried my best to carry on and make things right by you. I'm sorry I hurt people, and I came up short. I "
    "took Zede Zirozu's offer. It's a chance at a better life.\"";
inline constexpr const char* msg_ziv_road_trip =
    "\"I think I'm going to leave New York for a while to get away from the memories. Maybe I'll take that road "
    "trip you always talked about.\"";
inline constexpr const char* msg_ziv_leave_new_york =
    "\"I think I'm going to leave New York for a while to try something new. I love you.\"";
inline constexpr const char* msg_ziv_better_person =
    "\"Even though you're gone, you're still making me a better person. I love you, kiddo.\"";
inline constexpr const char* msg_ziv_who_i_am =
    "\"I hope you understand why I do the things that I do, kiddo. I can't change who I am. I'll see you when I "
    "die.\"";
// The speaker stays, so this line contradicts both lines about leaving New York. It is an
// alternative to them, not an addition.
inline constexpr const char* msg_ziv_no_second_chance =
    "\"I thought about leaving New York to get away from all of the memories, but I don't deserve a second chance "
    "when you never got one.\"";
// Speaks of failing "in the end", which agrees with the failed and bribed lines and contradicts
// the justice pair. It ends on the same words as msg_ziv_who_i_am, so both together would repeat
// the farewell.
inline constexpr const char* msg_ziv_failed_twice =
    "\"I'm sorry that I failed you in the end, just like I failed you in the beginning. I'll see you when I "
    "die.\"";

// ---- Vudodu --------------------------------------------------------------------------------
inline constexpr const char* msg_vaz_opening_praise =
    "\"Hi, Vudodu. I know I'm not supposed to call you on this line any more, but I'll make an exception one last "
    "time. You've done a hell of a job.\"";
// The opening without its last sentence of praise. The reproaches further down, such as
// msg_vaz_company_disgrace, would clash with that praise.
inline constexpr const char* msg_vaz_opening =
    "\"Hi, Vudodu. I know I'm not supposed to call you on this line any more, but I'll make an exception one last "
    "time.\"";
// The signed form ends with "Take care... Jun." and can close the message. msg_vaz_leader is the
// same text without the farewell, which leaves room for a warning; the warnings bring their own,
// so a signed line before one would say goodbye twice.
inline constexpr const char* msg_vaz_leader_signed =
    "\"I know that you'll lead the Harmonious Path well. You've always known what is right. I remain your father "
    "and your counsellor. Take care... Jun.\"";
inline constexpr const char* msg_vaz_leader =
    "\"I know that you'll lead the Harmonious Path well. You've always known what is right. I remain your father "
    "and your counsellor.\"";
inline constexpr const char* msg_vaz_warn_police_signed =
    "\"I do want to offer one last word of guidance, though. You made a lot of noise, and the police may be after "
    "you. Take care... Jun.\"";
inline constexpr const char* msg_vaz_warn_company_sword =
    "\"I do want to offer one last word of guidance, though. Your actions may have been noticed, and Zirozu-Krauss "
    "may be after you. Use the Harmonious Path as your sword and your shield. Take care... Jun.\"";
// Without its sentence on the sword and shield this is exactly msg_vaz_warn_both_signed. The
// company pair is not built that way: msg_vaz_warn_company_signed also says "this week". The sword
// forms presume a listener who commands the Harmonious Path.
inline constexpr const char* msg_vaz_warn_both_sword =
    "\"I do want to offer one last word of guidance, though. You made a lot of noise, and Zirozu-Krauss and the "
    "police may be after you. Use the Harmonious Path as your sword and your shield. Take care... Jun.\"";
// The speaker takes command himself, so this goes with the out-of-path lines and not with
// msg_vaz_leader, where the listener leads.
inline constexpr const char* msg_vaz_takes_lead_unity =
    "\"I'll lead the Harmonious Path well. You've entrusted me with its command, and I will restore its strength and "
    "its unity.\"";
inline constexpr const char* msg_vaz_out_of_path_signed =
    "\"I know you don't plan on being involved with the Harmonious Path any longer, but I remain your father and "
    "your counsellor. Take care... Jun.\"";
inline constexpr const char* msg_vaz_out_of_path =
    "\"I know you don't plan on being involved with the Harmonious Path any longer, but I remain your father and "
    "your counsellor.\"";
inline constexpr const char* msg_vaz_takes_lead_shield =
    "\"I'll lead the Harmonious Path well. You've entrusted me with its command, and I will use it as a sword and a "
    "shield against Zirozu-Krauss in the underworld.\"";
inline constexpr const char* msg_vaz_warn_company_steer =
    "\"I do want to offer one last word of guidance, though. Your actions may have been noticed by Zirozu-Krauss, "
    "but I will steer them away from you. Take care... Jun.\"";
inline constexpr const char* msg_vaz_warn_both_steer =
    "\"I do want to offer one last word of guidance, though. You made a lot of noise, and Zirozu-Krauss and the "
    "police may be after you, but I will steer them away from you. Take care... Jun.\"";
// Nobody leads in this outcome, so the lines about taking the lead are excluded. The farewells
// that match it, msg_vaz_out and its signed form, say "involved with me" instead of naming the
// Harmonious Path.
inline constexpr const char* msg_vaz_dissolved =
    "\"I would've preferred it if you'd kept the Harmonious Path intact; with no leader its gangs will splinter and "
    "Chinatown will weaken. Still, I don't fault you.\"";
inline constexpr const char* msg_vaz_out_signed =
    "\"I know you don't plan on being involved with me any longer, but I remain your father and your counsellor. "
    "Take care... Jun.\"";
inline constexpr const char* msg_vaz_out =
    "\"I know you don't plan on being involved with me any longer, but I remain your father and your "
    "counsellor.\"";
inline constexpr const char* msg_vaz_dissolved_company =
    "\"I would've preferred it if you'd kept the Harmonious Path intact; with no leader its gangs will splinter and "
    "Chinatown will weaken, and Zirozu-Krauss's new authority may sweep them aside. Still, I don't fault you.\"";
inline constexpr const char* msg_vaz_warn_company_signed =
    "\"I do want to offer one last word of guidance, though. Your actions this week may have been noticed, and "
    "Zirozu-Krauss may be after you. Take care... Jun.\"";
inline constexpr const char* msg_vaz_warn_both_signed =
    "\"I do want to offer one last word of guidance, though. You made a lot of noise, and Zirozu-Krauss and the "
    "police may be after you. Take care... Jun.\"";
inline constexpr const char* msg_vaz_deza_mistake =
    "\"I can't begin to understand why you allowed a madman like Deza to keep the Harmonious Path after he killed "
    "your cousin. It was the wrong choice.\"";
inline constexpr const char* msg_vaz_out_care =
    "\"I know you don't plan on being involved with me any longer, but I remain your father. Take care.\"";
// The three warnings from here repeat the signed ones word for word except for the end, "Take
// care." without the name. A change to a warning has to be made in both forms.
inline constexpr const char* msg_vaz_warn_police =
    "\"I do want to offer one last word of guidance, though. You made a lot of noise, and the police may be after "
    "you. Take care.\"";
inline constexpr const char* msg_vaz_warn_company =
    "\"I do want to offer one last word of guidance, though. Your actions this week may have been noticed, and "
    "Zirozu-Krauss may be after you. Take care.\"";
inline constexpr const char* msg_vaz_warn_both =
    "\"I do want to offer one last word of guidance, though. You made a lot of noise, and Zirozu-Krauss and the "
    "police may be after you. Take care.\"";
inline constexpr const char* msg_vaz_company_disgrace =
    "\"I can't begin to understand why you've allowed Zirozu-Krauss to continue their operations. They bring chaos "
    "against the unity of the Harmonious Path. You have disgraced my blood.\"";
// msg_vaz_company_disgrace plus a last sentence about what the listener was offered, so it fits
// only an outcome in which an offer was accepted.
inline constexpr const char* msg_vaz_company_betrayal =
    "\"I can't begin to understand why you've allowed Zirozu-Krauss to continue their operations. They bring chaos "
    "against the unity of the Harmonious Path. You have disgraced my blood. I hope what you were offered was worth "
    "betraying my values.\"";
inline constexpr const char* msg_vaz_farewell =
    "\"You've turned your back on your city, your people, and your family. We will never speak again.\"";

// Every line above, witness phrases and frame pieces included: the rows the localisation table
// needs for the epilogue.
std::span<const char* const> all();

}  // namespace xyl::epilogue_text
