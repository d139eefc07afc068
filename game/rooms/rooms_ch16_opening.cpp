// Room creation code of chapter 16's opening: the workshop, the hub with the companions'
// kill-count conversations and the player spawners, and the train to the research facility.
#include "game/rooms/Families.h"
#include "game/rooms/FamiliesRooms45.h"
#include "game/rooms/FamiliesRooms47.h"
#include "game/framework/GameCode.h"

namespace xyl {

// In GameMaker room_speed is the number of steps per second, so multiplying it by seconds gives a
// time in steps. The hub's fade timer below relies on this.
KW_BUILTIN_VARS(room_speed);
KW_FUNCTIONS(make_colour_rgb);

namespace {
// Both the colour and the alpha are fixed here, so one edit changes the nine blue lights of the
// workshop and the nine of the hub together. The clinic has a helper of the same name that takes
// the alpha as an argument; the unnamed namespaces keep the two apart.
void BlueLight() { light_tint_setup(make_colour_rgb(88, 169, 244), 0.4); }

// Each companion's conversation counts the kills of the chapters that companion played.
const HubKillCount kDodorKills{69, 54, {1, 2, 6, 7, 13}, "level16_start_dodor_low_kill",
                               "level16_start_dodor_med_kill", "level16_start_dodor_high_kill", 885, "Dodor"};
// The fields are filled by position, so their order matters: the chapter list, then the low,
// medium and high conversation keys, then the portrait and the displayed name. The keys say
// "spider" while the name shown is "Vudodu"; the two are separate strings and need not match.
const HubKillCount kSpiderKills{155, 56, {8, 9, 10, 11, 14}, "level16_start_spider_low_kill",
                                "level16_start_spider_med_kill", "level16_start_spider_high_kill", 886, "Vudodu"};
// The three chapter lists do not overlap and together cover chapters 1 to 15, five for each
// companion. A chapter moved to another companion has to be taken out of the old list, or its
// kills would count in two conversations.
const HubKillCount kZivKills{197, 55, {3, 4, 5, 12, 15}, "level16_start_ziv_low_kill",
                             "level16_start_ziv_med_kill", "level16_start_ziv_high_kill", 887, "Ziv"};
}  // namespace

// ---- rm_16_0_0: Chapter 16's workshop ----------------------------------------------------------

KW_ROOM_CREATE(rm_16_0_0, 0) {
  // TwoBranch takes an ambience for each branch. Both are 224, so the ambience is the same
  // whichever branch is taken; changing it for the whole room means changing both fields.
  room_audio_setup(AudioForm{.kind = AudioForm::Kind::TwoBranch, .music = 179, .ambience = 224, .elseAmbience = 224});
}
KW_ROOM_CREATE(rm_16_0_0, 1) { door_sprite_setup(915, 916, 923); }
KW_ROOM_CREATE(rm_16_0_0, 2) { door_sprite_setup(915, 916, 923); }
KW_ROOM_CREATE(rm_16_0_0, 3) { BlueLight(); }
KW_ROOM_CREATE(rm_16_0_0, 4) { BlueLight(); }
KW_ROOM_CREATE(rm_16_0_0, 5) { BlueLight(); }
KW_ROOM_CREATE(rm_16_0_0, 6) { BlueLight(); }
KW_ROOM_CREATE(rm_16_0_0, 7) { BlueLight(); }
KW_ROOM_CREATE(rm_16_0_0, 8) { BlueLight(); }
KW_ROOM_CREATE(rm_16_0_0, 9) { BlueLight(); }
KW_ROOM_CREATE(rm_16_0_0, 10) { BlueLight(); }
KW_ROOM_CREATE(rm_16_0_0, 11) { BlueLight(); }
KW_ROOM_CREATE(rm_16_0_0, 12) {
  // The workshop leaves four of the five abilities on and turns off allow_dermal. The hub's gate
  // names the same five but keeps only allow_stealth at 1.
  ability_gate_setup({{"allow_stealth", 1},
                      {"allow_healthbar", 1},
                      {"allow_info", 1},
                      {"allow_objective", 1},
                      {"allow_dermal", 0}});
}
KW_ROOM_CREATE(rm_16_0_0, 13) { posted_guard_setup(90, 1); }
// The sprites 69 and 155 of these two entries are also the first numbers in kDodorKills and
// kSpiderKills.
KW_ROOM_CREATE(rm_16_0_0, 14) { trap_activation_setup(TrapDoodad{.sprite = 69}); }
KW_ROOM_CREATE(rm_16_0_0, 15) { trap_activation_setup(TrapDoodad{.sprite = 155}); }
// The third value, true, marks activate_time as a number of seconds, so the 1 is turned into steps
// and is not taken as a single step. The other fields are stored as plain values. Portrait 887 and
// the name "Ziv" match kZivKills.
KW_ROOM_CREATE(rm_16_0_0, 16) {
  // One second of steps before the conversation opens.
  dialogue_fields_setup({{"object_follow", 277},
                         {"section", "level16_start"},
                         {"portrait_sprite_npc", 887},
                         {"portrait_sprite_player", 999},
                         {"npc_name", "Ziv"},
                         {"player_name", ""},
                         {"dim_music_flag", 0},
                         {"dim_sound_flag", 0},
                         {"dim_ambience_flag", 0},
                         {"spawn_dim", 1},
                         {"restart_game", 0},
                         {"activate_time", 1, true}});
}
KW_ROOM_CREATE(rm_16_0_0, 17) { trap_activation_setup(TrapDoodad{}); }
KW_ROOM_CREATE(rm_16_0_0, 18) { light_tint_setup(65280, 0.2); }
KW_ROOM_CREATE(rm_16_0_0, 19) { light_tint_setup(65280, 0.2); }
KW_ROOM_CREATE(rm_16_0_0, 20) { light_tint_setup(65280, 0.2); }

// ---- rm_16_0_1: Chapter 16's hub ---------------------------------------------------------------

KW_ROOM_CREATE(rm_16_0_1, 0) {
  room_audio_setup(AudioForm{.kind = AudioForm::Kind::TwoBranch, .music = 179, .ambience = 224, .elseAmbience = 224});
}
KW_ROOM_CREATE(rm_16_0_1, 1) { door_sprite_setup(915, 916, 923); }
KW_ROOM_CREATE(rm_16_0_1, 2) { door_sprite_setup(915, 916, 923); }
KW_ROOM_CREATE(rm_16_0_1, 3) { BlueLight(); }
KW_ROOM_CREATE(rm_16_0_1, 4) { BlueLight(); }
KW_ROOM_CREATE(rm_16_0_1, 5) { BlueLight(); }
KW_ROOM_CREATE(rm_16_0_1, 6) { BlueLight(); }
KW_ROOM_CREATE(rm_16_0_1, 7) { BlueLight(); }
KW_ROOM_CREATE(rm_16_0_1, 8) { BlueLight(); }
KW_ROOM_CREATE(rm_16_0_1, 9) { BlueLight(); }
KW_ROOM_CREATE(rm_16_0_1, 10) { BlueLight(); }
KW_ROOM_CREATE(rm_16_0_1, 11) { BlueLight(); }
KW_ROOM_CREATE(rm_16_0_1, 12) {
  ability_gate_setup({{"allow_stealth", 1},
                      {"allow_healthbar", 0},
                      {"allow_info", 0},
                      {"allow_objective", 0},
                      {"allow_dermal", 0}});
}
KW_ROOM_CREATE(rm_16_0_1, 13) { trap_activation_setup(TrapDoodad{}); }
// The three companions share one setup function and differ only in the record they hand over, so
// their texts and chapters are changed in the constants at the top.
KW_ROOM_CREATE(rm_16_0_1, 14) { kill_count_dialogue_setup(kDodorKills); }
KW_ROOM_CREATE(rm_16_0_1, 15) { kill_count_dialogue_setup(kSpiderKills); }
KW_ROOM_CREATE(rm_16_0_1, 16) { kill_count_dialogue_setup(kZivKills); }
// The spawners take the angle alone, without the quarter-turn index that posted guards need beside
// it.
KW_ROOM_CREATE(rm_16_0_1, 17) { player_spawner_setup(180); }
KW_ROOM_CREATE(rm_16_0_1, 18) { player_spawner_setup(90); }
KW_ROOM_CREATE(rm_16_0_1, 19) { player_spawner_setup(0); }
KW_ROOM_CREATE(rm_16_0_1, 20) {
  // Two seconds in steps: at a room_speed of 60 the alarm is set to 120. Using room_speed keeps
  // the delay at two seconds if the step rate is different. The ambience flag is set to 1 and the
  // music flag to 0.
  fade_timer_setup(
      FadeTimer{.alarmTime = room_speed * 2, .flags = {{"dim_ambience_flag", 1}, {"dim_music_flag", 0}}});
}
KW_ROOM_CREATE(rm_16_0_1, 21) { light_tint_setup(65280, 0.2); }
KW_ROOM_CREATE(rm_16_0_1, 22) { light_tint_setup(65280, 0.2); }
KW_ROOM_CREATE(rm_16_0_1, 23) { light_tint_setup(65280, 0.2); }

// ---- rm_16_train: The train to the research facility -------------------------------------------

KW_ROOM_CREATE(rm_16_train, 0) { room_audio_setup(AudioForm{.kind = AudioForm::Kind::Ride, .music = 190}); }
KW_ROOM_CREATE(rm_16_train, 1) {
  travel_text_setup(TravelText{.musicFlag = 0,
                               .soundFlag = 0,
                               .wait = true,
                               .origin = "Vaz's Workshop",
                               .destination = "Zirozu-Krauss Research Facility"});
}

}  // namespace xyl
