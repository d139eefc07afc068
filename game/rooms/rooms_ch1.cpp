// Room creation code of chapter 1's prologue: the news broadcast, Dodor's flat and the travel
// map to the clinic.
#include "game/rooms/Families.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(language_index, controller);
KW_INSTANCE_VARS(message_con, message);
KW_BUILTIN_VARS(room_speed);
KW_FUNCTIONS(make_colour_rgb);

// ---- rm_1_0_1: the news broadcast ----------------------------------------------------------------

KW_ROOM_CREATE(rm_1_0_1, 0) { room_audio_setup({.untestedAmbience = 220}); }

// A 200-step fade-in from black.
KW_ROOM_CREATE(rm_1_0_1, 1) { fade_timer_setup({.dimSpeed = 0.005}); }

// The news box slides in slowly once a screen switches it on, and shows its tip once.
KW_ROOM_CREATE(rm_1_0_1, 2) {
  message_list_setup({
      .items = {"\"Good evening, and welcome to tonight's news bulletin.\"",
                "\"Clashes broke out across the lower districts tonight after decorated officer Daniel Harrow was murdered, allegedly by community leader Marcus Ziduv. Police say the killing is tied to Glasswire, a new synthetic drug that has flooded the streets in recent weeks, and they have asked all residents to stay indoors while the officers restore order in the blocks.\"",
                "\"Ziduv was arrested at his home early this morning. Investigators report that a large quantity of Glasswire was found in a storage unit registered in his name. Speaking through his lawyer, Ziduv insists he is innocent, that he has never seen the drug, and that somebody went to great lengths to frame him.\"",
                "\"In a related story, the mayor is expected to decide this week whether to award Halvard Dynamics the city contract for cybernetically enhanced security officers. Supporters say the units would end the violence within months; critics warn that the contract gives a private firm control over public safety.\"",
                "\"With unrest spreading, political pressure now appears to be shifting in favour of the Halvard Dynamics contract. More on this as the story unfolds.\""},
      .slideInTooltip = 1,
  });
}

// ---- rm_1_0_2: Dodor's flat --------------------------------------------------------------------

KW_ROOM_CREATE(rm_1_0_2, 0) {
  room_audio_setup({.levelFirst = true,
                    .act = 8,
                    .music = RoomAudio::Music::Immediate,
                    .musicTrack = 179,
                    .soundBlock = true,
                    .ambience = 220,
                    .centre = true});
}

// The phone: the prologue conversation is opened from outside.
KW_ROOM_CREATE(rm_1_0_2, 1) {}

KW_ROOM_CREATE(rm_1_0_2, 2) { dialogue_trigger_setup({.section = "zudez_dodor_prologue", .spawnTooltip = 0}); }

// Two seconds at black before the next location, the ambience fading with the screen.
KW_ROOM_CREATE(rm_1_0_2, 3) { fade_timer_setup({.alarmTime = room_speed * 2, .flags = {{"dim_ambience_flag", 1}}}); }

KW_ROOM_CREATE(rm_1_0_2, 4) { light_tint_setup(make_colour_rgb(250, 189, 47), std::nullopt); }
KW_ROOM_CREATE(rm_1_0_2, 5) { light_tint_setup(make_colour_rgb(250, 189, 47), std::nullopt); }
KW_ROOM_CREATE(rm_1_0_2, 6) { light_tint_setup(make_colour_rgb(250, 189, 47), std::nullopt); }
KW_ROOM_CREATE(rm_1_0_2, 7) { light_tint_setup(make_colour_rgb(250, 189, 47), std::nullopt); }

KW_ROOM_CREATE(rm_1_0_2, 8) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_1_0_2, 9) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_1_0_2, 10) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_1_0_2, 11) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_1_0_2, 12) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_1_0_2, 13) { dust_tint_setup(); }

// Dodor starts hidden and still, facing down, until he gets up.
KW_ROOM_CREATE(rm_1_0_2, 14) { player_start_setup(270, true); }

KW_ROOM_CREATE(rm_1_0_2, 15) { tutorial_tooltip_setup({.killWithPhone = true}); }
// The flat's own gamepad wording in both Chinese scripts leaves three blanks after the button
// where the floor's prompt (and the rebuild on entering the area) leaves two.
KW_ROOM_CREATE(rm_1_0_2, 16) {
  tutorial_tooltip_setup({.id = "interact", .killWithPhone = true});
  if (global::language_index == 6) {
    message_con = "按  ---   与附近的物品互动。";
  } else if (global::language_index == 7) {
    message_con = "按  ---   與附近的物品互動。";
  } else {
    return;
  }
  if (global::controller == 1) message = message_con.get();
}

// ---- rm_1_train: Dodor's Apartment to the Clinic -----------------------------------------------

// The place names stay the controller's own.
KW_ROOM_CREATE(rm_1_train, 0) { travel_text_setup({.musicFlag = 1, .soundFlag = 1, .wait = true}); }

}  // namespace xyl
