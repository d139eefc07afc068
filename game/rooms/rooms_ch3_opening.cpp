// Room creation code of chapter 3's opening: Dodor's flat with Malik's kill-count conversation and
// the phone, the title card and the news broadcast.
#include "game/flow/ChapterKills.h"
#include "game/rooms/Families.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Sets up the scenes that open chapter 3: a flat where past kills decide a phone call, a title
// card and a news broadcast. Each numbered block passes its values to a setup helper, and no block
// calls another. The one with real logic is block 10 of rm_3_0, which reads the kill counts of the
// two chapters before and picks a conversation section from them. Its high outcome also writes to
// obj_phone and shares a section key with the message list of block 9, so the two blocks have to
// be changed together.
KW_INSTANCE_VARS(section, malik_flag, dialogue, portrait_sprite_npc, npc_name);
KW_BUILTIN_VARS(room, room_speed);
KW_FUNCTIONS(make_colour_rgb, room_get_name, string_char_at, real);
KW_OBJECTS(obj_phone);

// ---- rm_3_0: Dodor's flat ----------------------------------------------------------------------

KW_ROOM_CREATE(rm_3_0, 0) {
  room_audio_setup({.levelFirst = true,
                    .act = 8,
                    .music = RoomAudio::Music::Immediate,
                    .musicTrack = 179,
                    .soundBlock = true,
                    .ambience = 220,
                    .centre = true});
}

KW_ROOM_CREATE(rm_3_0, 1) { fade_timer_setup({.dimDelay = room_speed}); }

// The same amber is written out in blocks 2 to 5, so a new colour has to be entered in all four.
// The nullopt gives no second value and leaves that choice to light_tint_setup.
KW_ROOM_CREATE(rm_3_0, 2) { light_tint_setup(make_colour_rgb(250, 189, 47), std::nullopt); }
KW_ROOM_CREATE(rm_3_0, 3) { light_tint_setup(make_colour_rgb(250, 189, 47), std::nullopt); }
KW_ROOM_CREATE(rm_3_0, 4) { light_tint_setup(make_colour_rgb(250, 189, 47), std::nullopt); }
KW_ROOM_CREATE(rm_3_0, 5) { light_tint_setup(make_colour_rgb(250, 189, 47), std::nullopt); }

KW_ROOM_CREATE(rm_3_0, 6) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_3_0, 7) { dust_tint_setup(); }

KW_ROOM_CREATE(rm_3_0, 8) { player_start_setup(270); }

// The phone does not ring by itself; picked up in the high case it shows Dodor's two lines first
// and then hands the conversation key to the conversation.
KW_ROOM_CREATE(rm_3_0, 9) {
  // The trigger key has to stay equal to the section block 10 picks in its high outcome, or the
  // phone and the conversation would name different texts.
  message_list_setup({
      .items = {"\"Zudez is not answering her terminal. That is not like her at all. Something must be wrong."
                "..\"",
                "\"Wait, someone's calling me. An unmarked number. Could be a trap, could be help. Let me ans"
                "wer.\""},
      .portraitName = "Dodor",
      .portraitSprite = 885,
      .dialogueTrigger = "level2_kill_high",
  });
}

// Malik calls when the kills of chapters 1 (A) and 2 (B) say so: none in chapter 2 is low, a few
// is medium unless chapter 1 was bloody, many is high unless chapter 1 was clean.
KW_ROOM_CREATE(rm_3_0, 10) {
  // GameMaker counts string positions from 1, so character 4 of "rm_3_0" is "3" and chapter
  // becomes 3; a and b then hold the kills of chapters 1 and 2. A room name with another prefix or
  // a two-digit chapter would break this.
  const Value chapter = real(string_char_at(room_get_name(room), 4));
  const Value a = chapter_kills(chapter - 2);
  const Value b = chapter_kills(chapter - 1);
  enum { Low, Medium, High } outcome;
  // Chapter 1 does not count here: a = 20 with b = 0 is still Low.
  if (b <= 0) {
    outcome = Low;
  } else if (b <= 6) {
    // For b from 1 to 6, up to four kills in chapter 1 still pass: a = 4, b = 6 gives Medium, a =
    // 5, b = 1 gives High.
    outcome = a <= 4 ? Medium : High;
  } else {
    // From b = 7 on, one kill in chapter 1 is enough: a = 1 gives High, a = 0 Medium.
    outcome = a <= 0 ? Medium : High;
  }
  if (outcome == Low) {
    section = "level2_kill_low";
  } else if (outcome == Medium) {
    section = "level2_kill_med";
  } else {
    // The low and medium branches set nothing but section, so the flag, portrait and name keep
    // whatever they held before.
    malik_flag = 1;
    // Set on the phone object, not on this instance, whose own variables are written around it.
    dialogue.of(obj_phone) = 1;
    portrait_sprite_npc = 901;
    npc_name = "Malik";
    section = "level2_kill_high";
    message_list_setup(MessageList{
        .items = {"\"So it seems I am on my own from now on, then.\"",
                  "\"My only lead is the district where that lab dumps its waste. The Russians run that part of"
                  " town.\"",
                  "\"Their top lieutenant down there is Dozudov. I had hoped I would never have to meet that ma"
                  "n again. Not after last time.\"",
                  "\"I still cannot see what ties these threads together: the lab, the samples, the arrests and"
                  " Ziduv. But Brighton Hollow is my next stop, whatever it is that waits for me there.\"",
                  "\"First, though, I need to rest. I can barely keep my eyes open.\""},
        .portraitName = "Dodor",
        .portraitSprite = 885,
    });
  }
}

KW_ROOM_CREATE(rm_3_0, 11) {
  message_list_setup({
      .items = {"\"I should call Zudez...\""},
      .hud = {{"q_draw", 0}, {"e_draw", 0}, {"f_draw", 0}, {"p_draw", 0}, {"gun_draw", 0}, {"menu_draw", 0}},
      .portraitName = "Dodor",
      .portraitSprite = 885,
  });
}

// ---- rm_3_0_0: the title card ------------------------------------------------------------------

KW_ROOM_CREATE(rm_3_0_0, 0) { title_card_setup(" November 20, 2048", "The Bronx", 186); }

// ---- rm_3_0_1: the news broadcast --------------------------------------------------------------

KW_ROOM_CREATE(rm_3_0_1, 0) { room_audio_setup({.music = RoomAudio::Music::FadeIn, .musicTrack = 190}); }

KW_ROOM_CREATE(rm_3_0_1, 1) { fade_timer_setup({.dimSpeed = 0.01}); }

KW_ROOM_CREATE(rm_3_0_1, 2) {
  // Commas part the messages, while neighbouring literals without one join into a single message.
  // A comma dropped between two items would silently merge them.
  message_list_setup({
      .items = {"\"Good evening, and welcome to tonight's news bulletin.\"",
                "\"Police are still investigating last night's bomb attack on the Halvard Dynamics artificial-inte"
                "lligence laboratory in Midtown. Investigators believe the attack was carried out by a splinter g"
                "roup of the Human First movement, a humanist organisation that has publicly distanced itself fro"
                "m the bombing. Several researchers were injured, and the damage to the building is considerable."
                "\"",
                "\"A city-wide manhunt is now under way for the group's leader, whose name has not yet been releas"
                "ed. Residents are asked to report anything suspicious to the police and never to approach the su"
                "spect.\"",
                "\"Meanwhile, the mayor is under growing pressure to sign a bill that would allow Halvard Dynamics"
                " to deploy its cybernetically enhanced security personnel across the whole city. Supporters of t"
                "he bill say the attack proves the police cannot keep the city safe on their own; its opponents c"
                "all it a dangerous step towards a private army on the streets.\""},
      .slideInTooltip = 0,
  });
}

}  // namespace xyl
