// Room creation code of the ending: the date card, the news room, the three cinematics and
// epilogue rooms, the thanks room and the level select room.
#include "game/rooms/Families.h"
#include "game/rooms/FamiliesRooms47.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Runs the ending from the date card through the news room to three cinematics, each paired with
// an epilogue room, and on to the thanks and level select rooms. Every cinematic names its next
// room by number and uses the same music and ambience as its epilogue, so the sound settings of a
// pair should be changed together. room_speed is read for the fades that open the cinematics, and
// make_colour_rgb mixes the light colours.
KW_BUILTIN_VARS(room_speed);
KW_FUNCTIONS(make_colour_rgb);

// ---- rm_epilogue_date: The ending's date card --------------------------------------------------

KW_ROOM_CREATE(rm_epilogue_date, 0) { title_card_timed_setup(" November 24, 2048", "New York City", 197); }

// ---- rm_epilogue_news: The news room of the ending ---------------------------------------------

KW_ROOM_CREATE(rm_epilogue_news, 0) { room_audio_setup(RoomAudio{.untestedAmbience = 220}); }
// Only the speed is given, with no delay. The fades of the three cinematics use the same 0.005 but
// add a dimDelay of room_speed, which ties their wait to the room's step rate instead of a fixed
// number.
KW_ROOM_CREATE(rm_epilogue_news, 1) { fade_timer_setup(FadeTimer{.dimSpeed = 0.005}); }
KW_ROOM_CREATE(rm_epilogue_news, 2) {
  fade_timer_setup(FadeTimer{.flags = {{"dim_music_flag", 1}, {"dim_ambience_flag", 1}}});
}

// ---- rm_dodor_cinematic: Dodor's cinematic -----------------------------------------------------

KW_ROOM_CREATE(rm_dodor_cinematic, 0) { fade_timer_setup(FadeTimer{.dimSpeed = 0.005, .dimDelay = room_speed}); }
KW_ROOM_CREATE(rm_dodor_cinematic, 1) {
  // nextRoom is a bare number, so it has to be kept in step with the room numbering by hand. The
  // three cinematics use 135, 137 and 139. clearDim3 is set only here and in Dodor's epilogue.
  cinematic_room_setup(CinematicRoom{.sprite = 973, .nextRoom = 135, .music = 198, .ambience = 220, .clearDim3 = true});
}

// ---- rm_epilogue_dodor: Dodor's epilogue -------------------------------------------------------

KW_ROOM_CREATE(rm_epilogue_dodor, 0) {
  // Repeats music 198, ambience 220 and clearDim3 from the cinematic. Shape selects which kind of
  // ending audio the other fields describe.
  room_audio_setup(EndingAudio{.shape = EndingAudio::Shape::Epilogue, .music = 198, .ambience = 220, .clearDim3 = true});
}
KW_ROOM_CREATE(rm_epilogue_dodor, 1) { phone_removal_setup(); }
KW_ROOM_CREATE(rm_epilogue_dodor, 2) { epilogue_exit_setup(0, false); }
// Four lights share this amber and pass no second value. Vudodu's epilogue uses the same colour
// with 0.6, so the two rooms are not interchangeable.
KW_ROOM_CREATE(rm_epilogue_dodor, 3) { light_tint_setup(make_colour_rgb(250, 189, 47), std::nullopt); }
KW_ROOM_CREATE(rm_epilogue_dodor, 4) { light_tint_setup(make_colour_rgb(250, 189, 47), std::nullopt); }
KW_ROOM_CREATE(rm_epilogue_dodor, 5) { light_tint_setup(make_colour_rgb(250, 189, 47), std::nullopt); }
KW_ROOM_CREATE(rm_epilogue_dodor, 6) { light_tint_setup(make_colour_rgb(250, 189, 47), std::nullopt); }
KW_ROOM_CREATE(rm_epilogue_dodor, 7) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_epilogue_dodor, 8) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_epilogue_dodor, 9) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_epilogue_dodor, 10) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_epilogue_dodor, 11) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_epilogue_dodor, 12) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_epilogue_dodor, 13) { player_start_setup(270, true); }

// ---- rm_ziv_cinematic: Ziv's cinematic ---------------------------------------------------------

KW_ROOM_CREATE(rm_ziv_cinematic, 0) { fade_timer_setup(FadeTimer{.dimSpeed = 0.005, .dimDelay = room_speed}); }
KW_ROOM_CREATE(rm_ziv_cinematic, 1) {
  // Sprite 975 is right beside next room 137: the sprites do not rise with the room numbers, since
  // Vudodu's cinematic has 974 and 139. Ambience is 223 here and 220 in the other two.
  cinematic_room_setup(CinematicRoom{.sprite = 975, .nextRoom = 137, .music = 198, .ambience = 223});
}

// ---- rm_epilogue_ziv: Ziv's epilogue -----------------------------------------------------------

KW_ROOM_CREATE(rm_epilogue_ziv, 0) {
  room_audio_setup(EndingAudio{.shape = EndingAudio::Shape::Epilogue, .music = 198, .ambience = 223});
}
KW_ROOM_CREATE(rm_epilogue_ziv, 1) { door_sprite_setup(915, 916, 923); }
KW_ROOM_CREATE(rm_epilogue_ziv, 2) {
  // Lists its permissions with 0, where the tutorial gates list theirs with 1. Naming a permission
  // with 0 differs from leaving it out, so these five lines should not be removed as if they were
  // empty.
  ability_gate_setup({{"allow_stealth", 0},
                      {"allow_healthbar", 0},
                      {"allow_info", 0},
                      {"allow_objective", 0},
                      {"allow_dermal", 0}});
}
KW_ROOM_CREATE(rm_epilogue_ziv, 3) { posted_guard_setup(90, 1); }

// ---- rm_spider_cinematic: Vudodu's cinematic ---------------------------------------------------

KW_ROOM_CREATE(rm_spider_cinematic, 0) { fade_timer_setup(FadeTimer{.dimSpeed = 0.005, .dimDelay = room_speed}); }
KW_ROOM_CREATE(rm_spider_cinematic, 1) {
  // Same music and ambience as Dodor's cinematic, but clearDim3 is left at its default, as it is
  // in the epilogue that goes with this one.
  cinematic_room_setup(CinematicRoom{.sprite = 974, .nextRoom = 139, .music = 198, .ambience = 220});
}

// ---- rm_epilogue_spider: Vudodu's epilogue -----------------------------------------------------

KW_ROOM_CREATE(rm_epilogue_spider, 0) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_epilogue_spider, 1) {
  room_audio_setup(EndingAudio{.shape = EndingAudio::Shape::Epilogue, .music = 198, .ambience = 220});
}
KW_ROOM_CREATE(rm_epilogue_spider, 2) { instance_override_setup("dialogue_teleport", 1); }
// The amber lights of this room, entries 3 and 5, give 0.6, while its four dark grey ones give no
// second value.
KW_ROOM_CREATE(rm_epilogue_spider, 3) { light_tint_setup(make_colour_rgb(250, 189, 47), 0.6); }
KW_ROOM_CREATE(rm_epilogue_spider, 4) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_epilogue_spider, 5) { light_tint_setup(make_colour_rgb(250, 189, 47), 0.6); }
KW_ROOM_CREATE(rm_epilogue_spider, 6) { epilogue_exit_setup(2, true); }
KW_ROOM_CREATE(rm_epilogue_spider, 7) { light_tint_setup(make_colour_rgb(74, 70, 84), std::nullopt); }
KW_ROOM_CREATE(rm_epilogue_spider, 8) { light_tint_setup(make_colour_rgb(74, 70, 84), std::nullopt); }
KW_ROOM_CREATE(rm_epilogue_spider, 9) { light_tint_setup(make_colour_rgb(74, 70, 84), std::nullopt); }
KW_ROOM_CREATE(rm_epilogue_spider, 10) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_epilogue_spider, 11) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_epilogue_spider, 12) { light_tint_setup(make_colour_rgb(74, 70, 84), std::nullopt); }

// ---- rm_thanks: The thanks room ----------------------------------------------------------------

KW_ROOM_CREATE(rm_thanks, 0) {
  // The Layer shape is the only one here that fills in the layer field. Music changes to 199,
  // after 198 in the cinematics and epilogues.
  room_audio_setup(EndingAudio{.shape = EndingAudio::Shape::Layer, .layer = 3, .music = 199});
}

// ---- rm_level_select: The level select room ----------------------------------------------------

KW_ROOM_CREATE(rm_level_select, 0) { room_audio_setup(EndingAudio{.shape = EndingAudio::Shape::LevelSelect}); }

}  // namespace xyl
