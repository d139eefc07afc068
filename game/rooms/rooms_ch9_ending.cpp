// Room creation code of chapter 9's end: Zez in the Tombs, the ride home and the night in
// Vudodu's apartment, where Zez stands only if she took him along.
#include "game/rooms/Families.h"
#include "game/rooms/FamiliesRooms45.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Strings together the meeting with Zez, the train home and the night in the apartment, each room
// as numbered entries that pass settings to shared setup functions. The dialogue sections
// level9_end and level9_end_2 link the first and last room, and both use the same portraits. In
// the apartment, two entries depend on the same choice, number 9, and have to stay in agreement.
KW_FUNCTIONS(make_colour_rgb);

// ---- rm_9_3: The Tombs, where Vudodu finds Zez -----------------------------------------------

KW_ROOM_CREATE(rm_9_3, 0) { objective_checkpoint_setup(17); }
KW_ROOM_CREATE(rm_9_3, 1) { door_sprite_setup(907, 908, 922); }
KW_ROOM_CREATE(rm_9_3, 2) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_9_3, 3) { instance_override_setup("cinematic_flag", 1); }
KW_ROOM_CREATE(rm_9_3, 4) { boss_sprite_list_setup(799, 795, 794, 799); }
KW_ROOM_CREATE(rm_9_3, 5) {
  // Fields are set by name, with numbers and strings mixed in one list, so the compiler does not
  // notice a wrong name. Only alarm_time has a third element, true; keep it when editing the
  // entry.
  dialogue_fields_setup({{"object_follow", 130},
                         {"spawn_dim", 1},
                         {"restart_game", 0},
                         {"section", "level9_end"},
                         {"portrait_sprite_npc", 902},
                         {"portrait_sprite_player", 886},
                         {"npc_name", "Zez"},
                         {"player_name", "Vudodu"},
                         {"dim_music_flag", 1},
                         {"dim_sound_flag", 1},
                         {"dim_ambience_flag", 1},
                         {"alarm_time", 3, true}});
}
KW_ROOM_CREATE(rm_9_3, 6) { hud_hidden_player_setup({.walk = true, .fullClip = true}); }

// ---- rm_9_train_2: The ride from the Tombs home ----------------------------------------------

KW_ROOM_CREATE(rm_9_train_2, 0) {
  room_audio_setup(AudioForm{.kind = AudioForm::Kind::Ride, .music = 190});
}
KW_ROOM_CREATE(rm_9_train_2, 1) {
  // The ride out with its ends changed: it starts from the Tombs. soundFlag is 1 here, while
  // musicFlag stays 0.
  travel_text_setup({.musicFlag = 0, .soundFlag = 1, .wait = true, .origin = "The Tombs", .destination = "Vudodu's Apartment"});
}

// ---- rm_9_4: Vudodu's apartment at night -----------------------------------------------------

KW_ROOM_CREATE(rm_9_4, 0) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_9_4, 1) {
  // Music 190 is also the number used for the ride, so both rooms name the same track. This form
  // carries the character, 56, as a field of its own.
  room_audio_setup(AudioForm{.kind = AudioForm::Kind::Apartment, .music = 190, .ambience = 220, .character = 56});
}
KW_ROOM_CREATE(rm_9_4, 2) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_9_4, 3) { player_start_controller_setup(270); }
KW_ROOM_CREATE(rm_9_4, 4) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_9_4, 5) {
  fade_timer_setup({.flags = {{"dim_music_flag", 1}, {"dim_ambience_flag", 1}}});
}
KW_ROOM_CREATE(rm_9_4, 6) { light_tint_setup(make_colour_rgb(74, 70, 84), std::nullopt); }
KW_ROOM_CREATE(rm_9_4, 7) { light_tint_setup(make_colour_rgb(63, 216, 131), std::nullopt); }
KW_ROOM_CREATE(rm_9_4, 8) { light_tint_setup(make_colour_rgb(63, 216, 131), std::nullopt); }
KW_ROOM_CREATE(rm_9_4, 9) { light_tint_setup(make_colour_rgb(74, 70, 84), std::nullopt); }
KW_ROOM_CREATE(rm_9_4, 10) {
  // Vudodu's line appears with her name and portrait 886, the same portrait the two dialogues give
  // her.
  message_list_setup(MessageList{.items = {"\"I'd better get some sleep.\""},
                                  .hud = {{"q_draw", 0}, {"e_draw", 0}, {"f_draw", 0}, {"p_draw", 0}, {"gun_draw", 0}, {"menu_draw", 0}},
                                  .portraitName = "Vudodu",
                                  .portraitSprite = 886});
}
KW_ROOM_CREATE(rm_9_4, 11) {
  // Gives the figure sprite 799, which also opens and closes the boss sprite list in rm_9_3, and
  // then ties it to choice 9.
  sprite_override_setup(799);
  choice_check_setup(9);
}
KW_ROOM_CREATE(rm_9_4, 12) {
  dialogue_trigger_setup({.section = "level9_end_2",
                          .portraitNpc = 902,
                          .portraitPlayer = 886,
                          .npcName = "Zez",
                          .playerName = "Vudodu"});
  // Must test the same choice as the entry above. With different numbers, Zez could stand there
  // without his dialogue, or the dialogue could be there without him.
  choice_check_setup(9);
}

}  // namespace xyl
