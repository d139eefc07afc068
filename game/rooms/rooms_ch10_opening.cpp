// Room creation code of chapter 10 before its mission: the title card, Ziv's lead and his two
// talks with Dodor, Vudodu's apartment, the ride to the club and Vudodu's menus.
#include "game/rooms/Families.h"
#include "game/rooms/FamiliesRooms45.h"
#include "game/framework/GameCode.h"

namespace xyl {

// The bodies below mix light colours from components and count time in steps, which is what these
// two engine names are for. The chapter's floor rooms do neither and go without them.
KW_FUNCTIONS(make_colour_rgb);
KW_BUILTIN_VARS(room_speed);

// ---- rm_10_0_0: Chapter 10's title card ------------------------------------------------------

KW_ROOM_CREATE(rm_10_0_0, 0) { title_card_ambience_setup(" November 23, 2048", "Manhattan", 179); }

// ---- rm_10_0_1: The apartment complex of Ziv's lead ------------------------------------------

KW_ROOM_CREATE(rm_10_0_1, 0) {
  // Both ambience fields hold 224, so the room sounds the same whichever of the two is chosen. A
  // new ambience has to be written into both.
  room_audio_setup(AudioForm{.kind = AudioForm::Kind::Hub, .music = 179, .ambience = 224, .act = 6, .elseAmbience = 224});
}
// room_speed is the number of steps in a second, so this delay lasts one second at whatever speed
// the room runs: 60 steps at 60, 30 steps at 30. A plain number would change length with the
// speed.
KW_ROOM_CREATE(rm_10_0_1, 1) { fade_timer_setup({.dimDelay = room_speed}); }
// The eight lamps of this run share warm_tint(), so a change to that function recolours them
// together, along with the lamps of the apartments below. The 0.6 is this room's own choice; the
// lamps of 68F pass no second value with the same tint.
KW_ROOM_CREATE(rm_10_0_1, 2) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_10_0_1, 3) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_10_0_1, 4) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_10_0_1, 5) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_10_0_1, 6) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_10_0_1, 7) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_10_0_1, 8) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_10_0_1, 9) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_10_0_1, 10) { light_tint_setup(make_colour_rgb(104, 249, 239), std::nullopt); }
// The colour is given as a packed integer where the line above calls make_colour_rgb. Red is the
// low byte, green the next and blue the third, so 65280 = 255 * 256 is full green with no red or
// blue.
KW_ROOM_CREATE(rm_10_0_1, 11) { light_tint_setup(65280, std::nullopt); }
KW_ROOM_CREATE(rm_10_0_1, 12) {
  // The hud entries set six draw flags to 0 for Ziv's lines. The names are strings, so the
  // compiler will not catch a misspelt one.
  message_list_setup(MessageList{
      .items = {"\"Vudodu found out that Zovivod contacted someone living in this apartment complex.\"",
                "\"Apartment 68F. It should be the third elevator on the left.\"",
                "\"I'd better be ready for anything. It might even be Zovivod himself.\""},
      .hud = {{"q_draw", 0}, {"e_draw", 0}, {"f_draw", 0}, {"p_draw", 0}, {"gun_draw", 0}, {"menu_draw", 0}},
      .portraitName = "Ziv",
      .portraitSprite = 887});
}
KW_ROOM_CREATE(rm_10_0_1, 13) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_10_0_1, 14) { ability_gate_setup({{"allow_dermal", 0}}); }
// A second fade timer, apart from the delayed one in instance 1. It dims the ambience but not the
// music: the next room changes ambience from 224 to 220 while track 179 carries on.
KW_ROOM_CREATE(rm_10_0_1, 15) { fade_timer_setup({.flags = {{"dim_ambience_flag", 1}}}); }

// ---- rm_10_0_2: Apartment 68F, where Ziv meets Dodor -----------------------------------------

KW_ROOM_CREATE(rm_10_0_2, 0) {
  // Act 8, track 179 and ambience 220 are the values Dodor's flat has in the prologue, rm_1_0_2.
  // As in the previous room, both ambience fields agree.
  room_audio_setup(AudioForm{.kind = AudioForm::Kind::Hub, .music = 179, .ambience = 220, .act = 8, .elseAmbience = 220});
}
KW_ROOM_CREATE(rm_10_0_2, 1) { fade_timer_setup({.dimDelay = room_speed}); }
KW_ROOM_CREATE(rm_10_0_2, 2) { ability_gate_setup({{"allow_dermal", 0}}); }
KW_ROOM_CREATE(rm_10_0_2, 3) { light_tint_setup(warm_tint(), std::nullopt); }
KW_ROOM_CREATE(rm_10_0_2, 4) { light_tint_setup(warm_tint(), std::nullopt); }
KW_ROOM_CREATE(rm_10_0_2, 5) { light_tint_setup(warm_tint(), std::nullopt); }
KW_ROOM_CREATE(rm_10_0_2, 6) { light_tint_setup(warm_tint(), std::nullopt); }
KW_ROOM_CREATE(rm_10_0_2, 7) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_10_0_2, 8) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_10_0_2, 9) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_10_0_2, 10) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_10_0_2, 11) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_10_0_2, 12) { dust_tint_setup(); }
// Unlike posted_guard_setup, the second argument here is not the quarter turn of the angle: 270 /
// 90 would be 3, not 1. Don't bring it into line with the plain posted guards.
KW_ROOM_CREATE(rm_10_0_2, 13) { posted_guard_shot_setup(270, 1); }
KW_ROOM_CREATE(rm_10_0_2, 14) {
  // Fields are set by name, and numbers and strings share the list, so neither a misspelt name nor
  // a swapped value is a compile error. The three dim flags are 0, and the next room goes on with
  // the same track 179 and ambience 220, so there is no change of sound to cover.
  dialogue_fields_setup({{"object_follow", 276},
                         {"spawn_dim", 1},
                         {"restart_game", 0},
                         {"section", "level10_start_1"},
                         {"portrait_sprite_npc", 885},
                         {"portrait_sprite_player", 887},
                         {"npc_name", "Dodor"},
                         {"player_name", "Ziv"},
                         {"dim_music_flag", 0},
                         {"dim_sound_flag", 0},
                         {"dim_ambience_flag", 0}});
}
// The empty optional leaves the middle value unset, which is different from passing 0 as the last
// argument does.
KW_ROOM_CREATE(rm_10_0_2, 15) { path_follower_setup(11, std::nullopt, 0); }

// ---- rm_10_0_3: Apartment 68F, Dodor joins in ------------------------------------------------

KW_ROOM_CREATE(rm_10_0_3, 0) {
  // The same track, ambience and act as rm_10_0_2, so the sound carries over between the two
  // halves of the scene. No elseAmbience is given this time.
  room_audio_setup(AudioForm{.kind = AudioForm::Kind::Hub, .music = 179, .ambience = 220, .act = 8});
}
KW_ROOM_CREATE(rm_10_0_3, 1) { fade_timer_setup({.dimDelay = room_speed}); }
KW_ROOM_CREATE(rm_10_0_3, 2) { ability_gate_setup({{"allow_dermal", 0}}); }
KW_ROOM_CREATE(rm_10_0_3, 3) { light_tint_setup(warm_tint(), std::nullopt); }
KW_ROOM_CREATE(rm_10_0_3, 4) { light_tint_setup(warm_tint(), std::nullopt); }
KW_ROOM_CREATE(rm_10_0_3, 5) { light_tint_setup(warm_tint(), std::nullopt); }
KW_ROOM_CREATE(rm_10_0_3, 6) { light_tint_setup(warm_tint(), std::nullopt); }
KW_ROOM_CREATE(rm_10_0_3, 7) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_10_0_3, 8) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_10_0_3, 9) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_10_0_3, 10) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_10_0_3, 11) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_10_0_3, 12) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_10_0_3, 13) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_10_0_3, 14) {
  // The same list as in rm_10_0_2 with two differences: the section is level10_start_2, and
  // activate_time is added at the end. That entry is the one with a third member, so it can't be
  // shortened to a plain name and value without losing the flag. A change to the portraits or
  // names belongs in both rooms.
  dialogue_fields_setup({{"object_follow", 276},
                         {"spawn_dim", 1},
                         {"restart_game", 0},
                         {"section", "level10_start_2"},
                         {"portrait_sprite_npc", 885},
                         {"portrait_sprite_player", 887},
                         {"npc_name", "Dodor"},
                         {"player_name", "Ziv"},
                         {"dim_music_flag", 0},
                         {"dim_sound_flag", 0},
                         {"dim_ambience_flag", 0},
                         {"activate_time", 3, true}});
}
KW_ROOM_CREATE(rm_10_0_3, 15) { snap_doodad_setup(68); }

// ---- rm_10_0_4: Vudodu's apartment, Ziv's call -----------------------------------------------

KW_ROOM_CREATE(rm_10_0_4, 0) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_10_0_4, 1) {
  // Track 190 is also the one the ride in rm_10_train plays, and 56 is the character number that
  // the chapter's two menus select.
  room_audio_setup(AudioForm{.kind = AudioForm::Kind::Apartment, .music = 190, .ambience = 220, .character = 56});
}
KW_ROOM_CREATE(rm_10_0_4, 2) {
  // The sides change here: Ziv, the player's side in the two talks with Dodor, is now the npc, and
  // Vudodu is the player. His portrait 887 moves with him, so a name and its portrait must be
  // swapped together.
  dialogue_trigger_setup({.section = "level10_start_3",
                          .portraitNpc = 887,
                          .portraitPlayer = 886,
                          .npcName = "Ziv",
                          .playerName = "Vudodu"});
}
KW_ROOM_CREATE(rm_10_0_4, 3) { player_start_setup(270, true); }
KW_ROOM_CREATE(rm_10_0_4, 4) {
  // Two seconds of steps, 120 at a room speed of 60. The ambience flag is 1 and the music flag 0,
  // so the music is left alone and track 190 can run on into the ride.
  fade_timer_setup({.alarmTime = room_speed * 2, .flags = {{"dim_ambience_flag", 1}, {"dim_music_flag", 0}}});
}
KW_ROOM_CREATE(rm_10_0_4, 5) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_10_0_4, 6) { light_tint_setup(warm_tint(), 0.6); }
// Instances 7 and 10 share this dull grey and the two between them share a green, so the pairs are
// nested rather than adjacent. Recolouring one pair means editing the first and last line of the
// four.
KW_ROOM_CREATE(rm_10_0_4, 7) { light_tint_setup(make_colour_rgb(74, 70, 84), std::nullopt); }
KW_ROOM_CREATE(rm_10_0_4, 8) { light_tint_setup(make_colour_rgb(63, 216, 131), std::nullopt); }
KW_ROOM_CREATE(rm_10_0_4, 9) { light_tint_setup(make_colour_rgb(63, 216, 131), std::nullopt); }
KW_ROOM_CREATE(rm_10_0_4, 10) { light_tint_setup(make_colour_rgb(74, 70, 84), std::nullopt); }

// ---- rm_10_train: The ride to the Red Lady Club ----------------------------------------------

KW_ROOM_CREATE(rm_10_train, 0) {
  room_audio_setup(AudioForm{.kind = AudioForm::Kind::Ride, .music = 190});
}
KW_ROOM_CREATE(rm_10_train, 1) {
  // Both ends of the journey are named here, whereas rm_1_train leaves them to the controller's
  // own. The music flag is 0 as well, where that room sets it to 1.
  travel_text_setup({.musicFlag = 0, .soundFlag = 0, .wait = true, .origin = "Vudodu's Apartment", .destination = "Red Lady Club"});
}

// ---- rm_upgrade_menu_10: Vudodu's upgrades ---------------------------------------------------

KW_ROOM_CREATE(rm_upgrade_menu_10, 0) { character_select_setup(56); }

// ---- rm_talent_menu_10: Vudodu's talents; the character is chosen before the menu's Create ---

KW_ROOM_CREATE(rm_talent_menu_10, 0) { character_select_setup(56); }

}  // namespace xyl
