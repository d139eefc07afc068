// Room creation code of chapter 2's hub and interludes: Dodor's flat, the travel map to the
// laboratory and the chapter's upgrade and talent menus.
#include "game/rooms/Families.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_BUILTIN_VARS(room_speed);
KW_FUNCTIONS(make_colour_rgb);

// ---- rm_2_0: Dodor's flat ----------------------------------------------------------------------

KW_ROOM_CREATE(rm_2_0, 0) {
  room_audio_setup({.act = 8,
                    .music = RoomAudio::Music::Immediate,
                    .musicTrack = 179,
                    .soundBlock = true,
                    .ambience = 220,
                    .centre = true,
                    .levelLast = true});
}

KW_ROOM_CREATE(rm_2_0, 1) { fade_timer_setup({.dimDelay = room_speed}); }

KW_ROOM_CREATE(rm_2_0, 2) { light_tint_setup(make_colour_rgb(250, 189, 47), std::nullopt); }
KW_ROOM_CREATE(rm_2_0, 3) { light_tint_setup(make_colour_rgb(250, 189, 47), std::nullopt); }
KW_ROOM_CREATE(rm_2_0, 4) { light_tint_setup(make_colour_rgb(250, 189, 47), std::nullopt); }
KW_ROOM_CREATE(rm_2_0, 5) { light_tint_setup(make_colour_rgb(250, 189, 47), std::nullopt); }

KW_ROOM_CREATE(rm_2_0, 6) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_2_0, 7) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_2_0, 8) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_2_0, 9) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_2_0, 10) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_2_0, 11) { dust_tint_setup(); }

// The music plays on through the fade that leaves the flat.
KW_ROOM_CREATE(rm_2_0, 12) {
  fade_timer_setup({.alarmTime = room_speed * 2, .flags = {{"dim_ambience_flag", 1}, {"dim_music_flag", 0}}});
}

KW_ROOM_CREATE(rm_2_0, 13) { player_start_setup(270); }

KW_ROOM_CREATE(rm_2_0, 14) { fade_timer_setup({.cancelAlarm0 = true}); }

// The conversation that follows chapter 1 depends on how many Dodor killed there.
KW_ROOM_CREATE(rm_2_0, 15) {
  kill_count_dialogue_setup({.low = "level1_kill_low", .medium = "level1_kill_med", .high = "level1_kill_high"});
}

KW_ROOM_CREATE(rm_2_0, 16) {
  message_list_setup({
      .items = {"\"I should give Zudez a call.\""},
      .hud = {{"q_draw", 0}, {"e_draw", 0}, {"f_draw", 0}, {"p_draw", 0}, {"gun_draw", 0}, {"menu_draw", 0}},
      .portraitName = "Dodor",
      .portraitSprite = 885,
  });
}

// ---- rm_2_train: to the laboratory -------------------------------------------------------------

KW_ROOM_CREATE(rm_2_train, 0) {}
KW_ROOM_CREATE(rm_2_train, 1) { travel_text_setup({.destination = "Laboratory"}); }

// ---- the chapter's menus: Dodor's upgrades and talents -------------------------------------------

KW_ROOM_CREATE(rm_upgrade_menu_2, 0) { character_select_setup(54); }
KW_ROOM_CREATE(rm_upgrade_menu_2, 1) {}
KW_ROOM_CREATE(rm_talent_menu_2, 0) { character_select_setup(54); }

}  // namespace xyl
