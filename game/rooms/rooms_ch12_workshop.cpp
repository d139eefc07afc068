// Room creation code of chapter 12's four visits to Vaz's workshop, the ride to the data center
// and Ziv's menus.
#include "game/rooms/Families.h"
#include "game/rooms/FamiliesRooms45.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Sets up four scenes in one workshop, the train ride after them and two menus, by passing fixed
// settings to shared setup functions. The workshop rooms share their look: two doors, nine lights
// coloured by blue() and three green ones. They differ in audio, allowed abilities and dialogue,
// and the last uses a dialogue trigger and a timer where the others fill in dialogue fields.
// Character 55 is Ziv, named in rm_12_0_5 and again in both menus. The same number can mean
// different things in different rooms, so blocks cannot be matched by number alone.
KW_FUNCTIONS(make_colour_rgb);
KW_BUILTIN_VARS(room_speed);

namespace {
// The workshop's cold light.
Value blue() { return make_colour_rgb(88, 169, 244); }
}  // namespace

// ---- rm_12_0_3: Vaz's workshop, Vaz receives Ziv ---------------------------------------------

KW_ROOM_CREATE(rm_12_0_3, 0) {
  // ambience and elseAmbience are both 224, so the two branches do not differ in ambience; a new
  // track has to be written in both. The first and last visits use this form, the two between them
  // use Floor.
  room_audio_setup(AudioForm{.kind = AudioForm::Kind::TwoBranch, .music = 179, .ambience = 224, .elseAmbience = 224});
}
// The three sprites belong together as the workshop's door set; the data center's doors use 913,
// 914 and 926. A new look for the workshop has to be entered for both doors in all four rooms.
KW_ROOM_CREATE(rm_12_0_3, 1) { door_sprite_setup(915, 916, 923); }
KW_ROOM_CREATE(rm_12_0_3, 2) { door_sprite_setup(915, 916, 923); }
// blue() runs each time a block does, so the colour is worked out at room creation and not during
// static initialization. In GameMaker's packing it gives 244 * 65536 + 169 * 256 + 88 = 16034136.
// Changing blue() recolours nine lights in each of the four rooms.
KW_ROOM_CREATE(rm_12_0_3, 3) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_12_0_3, 4) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_12_0_3, 5) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_12_0_3, 6) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_12_0_3, 7) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_12_0_3, 8) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_12_0_3, 9) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_12_0_3, 10) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_12_0_3, 11) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_12_0_3, 12) {
  // Five abilities are listed, where the apartment rooms name only allow_dermal. Four are 1 here,
  // and allow_dermal stays 0 as it was there.
  ability_gate_setup({{"allow_stealth", 1}, {"allow_healthbar", 1}, {"allow_info", 1}, {"allow_objective", 1}, {"allow_dermal", 0}});
}
// The 1 is the angle in quarter turns, 90 / 90, so the two arguments have to change together.
KW_ROOM_CREATE(rm_12_0_3, 13) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_12_0_3, 14) { trap_activation_setup(TrapDoodad{.sprite = 69}); }
KW_ROOM_CREATE(rm_12_0_3, 15) { trap_activation_setup(TrapDoodad{.sprite = 155}); }
// No sprite is named, so this trap takes TrapDoodad's default for it, unlike the two before it
// with 69 and 155.
KW_ROOM_CREATE(rm_12_0_3, 16) { trap_activation_setup(TrapDoodad{}); }
KW_ROOM_CREATE(rm_12_0_3, 17) {
  // The section number cannot be worked out from the room name: rm_12_0_2 uses level12_start_3,
  // but rm_12_0_3 uses level12_start_5. object_follow goes with the NPC, 275 for Vaz here and 277
  // for Vudodu in the next two rooms.
  dialogue_fields_setup({{"object_follow", 275},
                         {"section", "level12_start_5"},
                         {"portrait_sprite_npc", 892},
                         {"portrait_sprite_player", 887},
                         {"npc_name", "Vaz"},
                         {"player_name", "Ziv"},
                         {"dim_music_flag", 0},
                         {"dim_sound_flag", 0},
                         {"dim_ambience_flag", 0},
                         {"spawn_dim", 1},
                         {"restart_game", 0},
                         {"activate_time", 1, true}});
}
// 65280 is 255 * 256, which in GameMaker's packing is full green with no red or blue. The second
// value is 0.2, half of what the blue lights get.
KW_ROOM_CREATE(rm_12_0_3, 18) { light_tint_setup(65280, 0.2); }
KW_ROOM_CREATE(rm_12_0_3, 19) { light_tint_setup(65280, 0.2); }
KW_ROOM_CREATE(rm_12_0_3, 20) { light_tint_setup(65280, 0.2); }

// ---- rm_12_0_4: Vaz's workshop, the traced signal --------------------------------------------

KW_ROOM_CREATE(rm_12_0_4, 0) {
  // Unlike the first visit, this one asks for the level to be recorded through its tail. It names
  // no character; that is left to rm_12_0_5.
  room_audio_setup(AudioForm{.kind = AudioForm::Kind::Floor, .music = 179, .ambience = 224, .tail = AudioForm::Tail::Level});
}
KW_ROOM_CREATE(rm_12_0_4, 1) { door_sprite_setup(915, 916, 923); }
KW_ROOM_CREATE(rm_12_0_4, 2) { door_sprite_setup(915, 916, 923); }
KW_ROOM_CREATE(rm_12_0_4, 3) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_12_0_4, 4) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_12_0_4, 5) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_12_0_4, 6) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_12_0_4, 7) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_12_0_4, 8) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_12_0_4, 9) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_12_0_4, 10) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_12_0_4, 11) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_12_0_4, 12) {
  // The same five values as in rm_12_0_3, stated again, so this room sets them whether or not that
  // visit came first.
  ability_gate_setup({{"allow_stealth", 1}, {"allow_healthbar", 1}, {"allow_info", 1}, {"allow_objective", 1}, {"allow_dermal", 0}});
}
KW_ROOM_CREATE(rm_12_0_4, 13) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_12_0_4, 14) { trap_activation_setup(TrapDoodad{.sprite = 69}); }
KW_ROOM_CREATE(rm_12_0_4, 15) { trap_activation_setup(TrapDoodad{.sprite = 155}); }
KW_ROOM_CREATE(rm_12_0_4, 16) { trap_activation_setup(TrapDoodad{}); }
KW_ROOM_CREATE(rm_12_0_4, 17) {
  // The NPC changes from Vaz to Vudodu, so object_follow, the NPC portrait and the NPC name all
  // change with it, while the player stays Ziv with 887.
  dialogue_fields_setup({{"object_follow", 277},
                         {"section", "level12_start_6"},
                         {"portrait_sprite_npc", 886},
                         {"portrait_sprite_player", 887},
                         {"npc_name", "Vudodu"},
                         {"player_name", "Ziv"},
                         {"dim_music_flag", 0},
                         {"dim_sound_flag", 0},
                         {"dim_ambience_flag", 0},
                         {"spawn_dim", 1},
                         {"restart_game", 0},
                         {"activate_time", 1, true}});
}
KW_ROOM_CREATE(rm_12_0_4, 18) { light_tint_setup(65280, 0.2); }
KW_ROOM_CREATE(rm_12_0_4, 19) { light_tint_setup(65280, 0.2); }
KW_ROOM_CREATE(rm_12_0_4, 20) { light_tint_setup(65280, 0.2); }

// ---- rm_12_0_5: Vaz's workshop, before the data center ---------------------------------------

KW_ROOM_CREATE(rm_12_0_5, 0) {
  // This tail takes the character as well as the level, which is why .character is filled in only
  // here. 55 is the number that Ziv's upgrade and talent menus also pass, so the three have to
  // stay in step.
  room_audio_setup(AudioForm{.kind = AudioForm::Kind::Floor, .music = 179, .ambience = 224, .tail = AudioForm::Tail::LevelThenCharacter, .character = 55});
}
KW_ROOM_CREATE(rm_12_0_5, 1) { door_sprite_setup(915, 916, 923); }
KW_ROOM_CREATE(rm_12_0_5, 2) { door_sprite_setup(915, 916, 923); }
KW_ROOM_CREATE(rm_12_0_5, 3) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_12_0_5, 4) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_12_0_5, 5) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_12_0_5, 6) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_12_0_5, 7) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_12_0_5, 8) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_12_0_5, 9) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_12_0_5, 10) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_12_0_5, 11) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_12_0_5, 12) {
  ability_gate_setup({{"allow_stealth", 1}, {"allow_healthbar", 1}, {"allow_info", 1}, {"allow_objective", 1}, {"allow_dermal", 0}});
}
KW_ROOM_CREATE(rm_12_0_5, 13) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_12_0_5, 14) { trap_activation_setup(TrapDoodad{.sprite = 69}); }
KW_ROOM_CREATE(rm_12_0_5, 15) { trap_activation_setup(TrapDoodad{.sprite = 155}); }
KW_ROOM_CREATE(rm_12_0_5, 16) {
  // dim_ambience_flag is 1 here but 0 in the two visits before, while the music and sound flags
  // stay 0 in all three.
  dialogue_fields_setup({{"object_follow", 277},
                         {"section", "level12_start_7"},
                         {"portrait_sprite_npc", 886},
                         {"portrait_sprite_player", 887},
                         {"npc_name", "Vudodu"},
                         {"player_name", "Ziv"},
                         {"dim_music_flag", 0},
                         {"dim_sound_flag", 0},
                         {"dim_ambience_flag", 1},
                         {"spawn_dim", 1},
                         {"restart_game", 0},
                         {"activate_time", 1, true}});
}
// This room has no trap with a default sprite, so what follows the traps sits one number lower
// than in rm_12_0_4: the dialogue is 16 instead of 17, and the green lights are 17 to 19 instead
// of 18 to 20.
KW_ROOM_CREATE(rm_12_0_5, 17) { light_tint_setup(65280, 0.2); }
KW_ROOM_CREATE(rm_12_0_5, 18) { light_tint_setup(65280, 0.2); }
KW_ROOM_CREATE(rm_12_0_5, 19) { light_tint_setup(65280, 0.2); }

// ---- rm_12_0_6: Vaz's workshop, the last visit -----------------------------------------------

KW_ROOM_CREATE(rm_12_0_6, 0) {
  // Back to the form of the first visit, with no tail and no character given, so this call does
  // not ask for either the level or the character to be recorded.
  room_audio_setup(AudioForm{.kind = AudioForm::Kind::TwoBranch, .music = 179, .ambience = 224, .elseAmbience = 224});
}
KW_ROOM_CREATE(rm_12_0_6, 1) { door_sprite_setup(915, 916, 923); }
KW_ROOM_CREATE(rm_12_0_6, 2) { door_sprite_setup(915, 916, 923); }
KW_ROOM_CREATE(rm_12_0_6, 3) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_12_0_6, 4) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_12_0_6, 5) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_12_0_6, 6) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_12_0_6, 7) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_12_0_6, 8) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_12_0_6, 9) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_12_0_6, 10) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_12_0_6, 11) { light_tint_setup(blue(), 0.4); }
KW_ROOM_CREATE(rm_12_0_6, 12) {
  // Three abilities that were 1 in the earlier visits are 0 here, leaving only allow_stealth on.
  // The zeros are written out because dropping an entry would only leave it unstated, not switch
  // it off.
  ability_gate_setup({{"allow_stealth", 1}, {"allow_healthbar", 0}, {"allow_info", 0}, {"allow_objective", 0}, {"allow_dermal", 0}});
}
// The order differs from the other visits: here 13 is sprite 155, 14 is sprite 69 and 15 is the
// guard, while there 13 is the guard, 14 is 69 and 15 is 155. Copying a block across by number
// would mix them up.
KW_ROOM_CREATE(rm_12_0_6, 13) { trap_activation_setup(TrapDoodad{.sprite = 155}); }
KW_ROOM_CREATE(rm_12_0_6, 14) { trap_activation_setup(TrapDoodad{.sprite = 69}); }
KW_ROOM_CREATE(rm_12_0_6, 15) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_12_0_6, 16) { light_tint_setup(65280, 0.2); }
KW_ROOM_CREATE(rm_12_0_6, 17) { light_tint_setup(65280, 0.2); }
KW_ROOM_CREATE(rm_12_0_6, 18) { light_tint_setup(65280, 0.2); }
KW_ROOM_CREATE(rm_12_0_6, 19) {
  // Twice room_speed is two seconds' worth of steps, for example 120 at a speed of 60. The flags
  // set ambience to 1 and music to 0 and do not mention sound.
  fade_timer_setup({.alarmTime = room_speed * 2, .flags = {{"dim_ambience_flag", 1}, {"dim_music_flag", 0}}});
}
KW_ROOM_CREATE(rm_12_0_6, 20) { sprite_override_setup(761); }
KW_ROOM_CREATE(rm_12_0_6, 21) {
  // The trigger takes named struct fields instead of a list of string keys, so a misspelt field
  // fails to compile. It is given no object_follow, dim flags or activate_time. Portrait 892 still
  // goes with Vaz and 887 with Ziv.
  dialogue_trigger_setup({.section = "level12_start_8",
                          .portraitNpc = 892,
                          .portraitPlayer = 887,
                          .npcName = "Vaz",
                          .playerName = "Ziv"});
}

// ---- rm_12_train_2: The ride to the Zirozu-Krauss data center --------------------------------

KW_ROOM_CREATE(rm_12_train_2, 0) {
  room_audio_setup(AudioForm{.kind = AudioForm::Kind::Ride, .music = 179});
}
KW_ROOM_CREATE(rm_12_train_2, 1) {
  // musicFlag and soundFlag are 0 while ambienceFlag is true, the same choice as on the ride to
  // the workshop. The origin here is that ride's destination, so renaming the workshop means
  // editing both rides.
  travel_text_setup({.musicFlag = 0, .soundFlag = 0, .ambienceFlag = true, .wait = true, .origin = "Vaz's Workshop", .destination = "Zirozu-Krauss Data Center"});
}

// ---- rm_upgrade_menu_12: Ziv's upgrades ------------------------------------------------------

KW_ROOM_CREATE(rm_upgrade_menu_12, 0) { character_select_setup(55); }

// ---- rm_talent_menu_12: Ziv's talents; the character is chosen before the menu's Create ------

KW_ROOM_CREATE(rm_talent_menu_12, 0) { character_select_setup(55); }

}  // namespace xyl
