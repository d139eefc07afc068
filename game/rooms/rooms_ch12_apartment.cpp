// Room creation code of chapter 12's opening in Dodor's apartment and the ride to Vaz's workshop.
#include "game/rooms/Families.h"
#include "game/rooms/FamiliesRooms45.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Sets up three scenes in one apartment and the train ride after them by handing fixed settings to
// shared setup functions. Each KW_ROOM_CREATE block belongs to a room and a number, and in each
// room the numbers start at 0 with the audio. The scenes repeat the same fade, ability gate and
// warm lights, and differ mainly in who speaks: Vudodu is the player in the first, Ziv in the next
// two. A setting meant for the whole apartment therefore has to be changed in all three rooms.
KW_FUNCTIONS(make_colour_rgb);
KW_BUILTIN_VARS(room_speed);

// ---- rm_12_0_0: Dodor's apartment, Vudodu back from Deza -------------------------------------

KW_ROOM_CREATE(rm_12_0_0, 0) {
  // elseAmbience repeats track 220, so both ambience settings agree; a new ambience has to be
  // written in both. The two later apartment rooms leave elseAmbience out and get AudioForm's
  // default for it.
  room_audio_setup(AudioForm{.kind = AudioForm::Kind::Hub, .music = 179, .ambience = 220, .act = 8, .elseAmbience = 220});
}
// room_speed is the number of game steps in a second, so this delay is one second's worth of
// steps: 60 at a speed of 60, 30 at a speed of 30. A fixed number would last longer or shorter if
// the speed changed.
KW_ROOM_CREATE(rm_12_0_0, 1) { fade_timer_setup({.dimDelay = room_speed}); }
KW_ROOM_CREATE(rm_12_0_0, 2) { ability_gate_setup({{"allow_dermal", 0}}); }
// std::nullopt leaves out the optional second value, which the workshop's lights give as 0.4 or
// 0.2. Passing 0 instead would be giving a value, not omitting one.
KW_ROOM_CREATE(rm_12_0_0, 3) { light_tint_setup(warm_tint(), std::nullopt); }
KW_ROOM_CREATE(rm_12_0_0, 4) { light_tint_setup(warm_tint(), std::nullopt); }
KW_ROOM_CREATE(rm_12_0_0, 5) { light_tint_setup(warm_tint(), std::nullopt); }
KW_ROOM_CREATE(rm_12_0_0, 6) { light_tint_setup(warm_tint(), std::nullopt); }
KW_ROOM_CREATE(rm_12_0_0, 7) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_12_0_0, 8) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_12_0_0, 9) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_12_0_0, 10) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_12_0_0, 11) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_12_0_0, 12) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_12_0_0, 13) { sprite_override_setup(196); }
KW_ROOM_CREATE(rm_12_0_0, 14) { trap_activation_setup(TrapDoodad{.sprite = 71}); }
KW_ROOM_CREATE(rm_12_0_0, 15) { hud_hidden_player_setup({}); }
KW_ROOM_CREATE(rm_12_0_0, 16) {
  // Name, portrait and object_follow have to agree: Ziv goes with portrait 887 and, as the NPC,
  // with object_follow 274; Vudodu goes with portrait 886.
  dialogue_fields_setup({{"section", "level12_start_1"},
                         {"portrait_sprite_npc", 887},
                         {"portrait_sprite_player", 886},
                         {"object_follow", 274},
                         {"npc_name", "Ziv"},
                         {"player_name", "Vudodu"},
                         {"spawn_dim", 1},
                         {"restart_game", 0},
                         {"dim_music_flag", 0},
                         {"dim_sound_flag", 0},
                         {"dim_ambience_flag", 0}});
}

// ---- rm_12_0_1: Dodor's apartment, Ziv finds Vudodu at the terminal --------------------------

KW_ROOM_CREATE(rm_12_0_1, 0) {
  room_audio_setup(AudioForm{.kind = AudioForm::Kind::Hub, .music = 179, .ambience = 220, .act = 8});
}
KW_ROOM_CREATE(rm_12_0_1, 1) { fade_timer_setup({.dimDelay = room_speed}); }
KW_ROOM_CREATE(rm_12_0_1, 2) { ability_gate_setup({{"allow_dermal", 0}}); }
KW_ROOM_CREATE(rm_12_0_1, 3) { light_tint_setup(warm_tint(), std::nullopt); }
KW_ROOM_CREATE(rm_12_0_1, 4) { light_tint_setup(warm_tint(), std::nullopt); }
KW_ROOM_CREATE(rm_12_0_1, 5) { light_tint_setup(warm_tint(), std::nullopt); }
KW_ROOM_CREATE(rm_12_0_1, 6) { light_tint_setup(warm_tint(), std::nullopt); }
KW_ROOM_CREATE(rm_12_0_1, 7) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_12_0_1, 8) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_12_0_1, 9) { trap_activation_setup(TrapDoodad{.sprite = 69}); }
KW_ROOM_CREATE(rm_12_0_1, 10) {
  // The speakers of rm_12_0_0 trade places: Vudodu with 886 is now the NPC and Ziv with 887 the
  // player, so object_follow changes from 274 to 277 along with the names and portraits.
  dialogue_fields_setup({{"section", "level12_start_2"},
                         {"portrait_sprite_npc", 886},
                         {"portrait_sprite_player", 887},
                         {"object_follow", 277},
                         {"npc_name", "Vudodu"},
                         {"player_name", "Ziv"},
                         {"spawn_dim", 1},
                         {"restart_game", 0},
                         {"dim_music_flag", 0},
                         {"dim_sound_flag", 0},
                         {"dim_ambience_flag", 0}});
}
KW_ROOM_CREATE(rm_12_0_1, 11) { sprite_override_setup(158); }
KW_ROOM_CREATE(rm_12_0_1, 12) { posted_guard_setup(90, 1); }

// ---- rm_12_0_2: Dodor's apartment, Vaz calls -------------------------------------------------

KW_ROOM_CREATE(rm_12_0_2, 0) {
  room_audio_setup(AudioForm{.kind = AudioForm::Kind::Hub, .music = 179, .ambience = 220, .act = 8});
}
KW_ROOM_CREATE(rm_12_0_2, 1) { fade_timer_setup({.dimDelay = room_speed}); }
KW_ROOM_CREATE(rm_12_0_2, 2) { ability_gate_setup({{"allow_dermal", 0}}); }
KW_ROOM_CREATE(rm_12_0_2, 3) { light_tint_setup(warm_tint(), std::nullopt); }
KW_ROOM_CREATE(rm_12_0_2, 4) { light_tint_setup(warm_tint(), std::nullopt); }
KW_ROOM_CREATE(rm_12_0_2, 5) { light_tint_setup(warm_tint(), std::nullopt); }
KW_ROOM_CREATE(rm_12_0_2, 6) { light_tint_setup(warm_tint(), std::nullopt); }
KW_ROOM_CREATE(rm_12_0_2, 7) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_12_0_2, 8) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_12_0_2, 9) { trap_activation_setup(TrapDoodad{.sprite = 69}); }
KW_ROOM_CREATE(rm_12_0_2, 10) { trap_activation_setup(TrapDoodad{.sprite = 155}); }
KW_ROOM_CREATE(rm_12_0_2, 11) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_12_0_2, 12) {
  // The three dim flags are 1 here, where the two scenes before pass 0. Only the activate_time
  // entry has a third member, so it must be kept when the 3 is changed.
  dialogue_fields_setup({{"object_follow", 276},
                         {"section", "level12_start_3"},
                         {"portrait_sprite_npc", 885},
                         {"portrait_sprite_player", 887},
                         {"npc_name", "Dodor"},
                         {"player_name", "Ziv"},
                         {"dim_music_flag", 1},
                         {"dim_sound_flag", 1},
                         {"dim_ambience_flag", 1},
                         {"activate_time", 3, true}});
}

// ---- rm_12_train_1: The ride to Vaz's workshop -----------------------------------------------

KW_ROOM_CREATE(rm_12_train_1, 0) {
  room_audio_setup(AudioForm{.kind = AudioForm::Kind::Ride, .music = 179});
}
KW_ROOM_CREATE(rm_12_train_1, 1) {
  // C++ requires designated initializers to follow the order in which the struct declares its
  // members, so a new field goes in its declared place, not simply at the end.
  travel_text_setup({.musicFlag = 0, .soundFlag = 0, .ambienceFlag = true, .wait = true, .origin = "Dodor's Apartment", .destination = "Vaz's Workshop"});
}

}  // namespace xyl
