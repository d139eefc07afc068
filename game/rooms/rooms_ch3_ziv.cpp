// Room creation code of chapter 3's rooms played as Ziv: the boxing gym, with the announcer's
// introduction and Ziv in the ring, and the bar with Curtis's conversation.
#include "game/rooms/Families.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_BUILTIN_VARS(room_speed);
KW_CONSTANTS(c_teal, c_aqua);

namespace {
// Ziv's music and ambience, faded in; Ziv is the character whatever the music does.
RoomAudio ziv_audio(bool level) {
  return {.character = 55,
          .music = RoomAudio::Music::FadeIn,
          .musicTrack = 186,
          .ambience = 222,
          .centre = true,
          .levelLast = level};
}
}  // namespace

// ---- rm_3_0_2: the boxing gym ------------------------------------------------------------------

KW_ROOM_CREATE(rm_3_0_2, 0) { room_audio_setup(ziv_audio(true)); }

KW_ROOM_CREATE(rm_3_0_2, 1) { fade_timer_setup({.dimDelay = room_speed}); }

// Ziv in the ring: his charge ends without the attack flag while boxing.
KW_ROOM_CREATE(rm_3_0_2, 2) { posted_guard_setup(0, 0, PostedExtra::Boxing); }

// The announcer's box counts its own list on its first step.
KW_ROOM_CREATE(rm_3_0_2, 3) {
  message_list_setup({
      .createList = false,
      .items = {"\"Ladies and gentlemen, welcome to another great night of fights at the Bronx Iron Pit!!\"",
                "\"In the left corner, a kickboxer with two mechanical legs, weighing in at 212 pounds of ste"
                "el and bad temper!\"",
                "\"Give it up for Iron Shins Kovacs!\"",
                "\"And in the right corner, the brawler from the Bronx himself, Ziv, weighing in at 198 pound"
                "s of solid muscle!!\"",
                "\"Let's hear it for the Wall!\"",
                "\"Remember, folks, place your bets at the bar before the bell rings! Fighters, let's fight!!"
                "\""},
      .count = false,
      .hud = {{"q_draw", 0}, {"e_draw", 0}, {"f_draw", 0}, {"p_draw", 0}, {"gun_draw", 0}, {"menu_draw", 0}},
      .portraitName = "Announcer",
      .portraitSprite = 890,
      .clearDims = true,
  });
}

KW_ROOM_CREATE(rm_3_0_2, 4) { ability_gate_setup({{"allow_stealth", 1}, {"allow_dermal", 0}}); }

// ---- rm_3_0_3: the bar -------------------------------------------------------------------------

KW_ROOM_CREATE(rm_3_0_3, 0) { room_audio_setup(ziv_audio(false)); }

KW_ROOM_CREATE(rm_3_0_3, 1) { fade_timer_setup({.dimDelay = room_speed}); }

KW_ROOM_CREATE(rm_3_0_3, 2) { player_start_setup(90); }

KW_ROOM_CREATE(rm_3_0_3, 3) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_3_0_3, 4) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_3_0_3, 5) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_3_0_3, 6) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_3_0_3, 7) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_3_0_3, 8) { light_tint_setup(c_teal, 0.4); }
KW_ROOM_CREATE(rm_3_0_3, 9) { light_tint_setup(c_aqua, std::nullopt); }

// Curtis's conversation opens two seconds after Ziv first walks into the area.
KW_ROOM_CREATE(rm_3_0_3, 10) {
  dialogue_trigger_setup({.objectFollow = 126,
                          .spawnDim = 0,
                          .centre = true,
                          .activateSeconds = 2,
                          .section = "level3_1",
                          .portraitNpc = 891,
                          .portraitPlayer = 887,
                          .npcName = "Curtis",
                          .playerName = "Ziv"});
}

KW_ROOM_CREATE(rm_3_0_3, 11) { ability_gate_setup({{"allow_stealth", 1}, {"allow_dermal", 0}}); }

KW_ROOM_CREATE(rm_3_0_3, 12) { light_tint_setup(c_teal, 0.4); }

}  // namespace xyl
