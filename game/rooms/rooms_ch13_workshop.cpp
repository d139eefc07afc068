// Room creation code of chapter 13's opening in Vaz's workshop (rm_13_0_0 to rm_13_0_2): one plan
// of audio, doors, blue and green lights, an ability gate, the standing figure, the props that no
// longer react and the conversation of each room.
#include "game/rooms/Families.h"
#include "game/rooms/FamiliesRooms46.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_BUILTIN_VARS(room_speed);
KW_FUNCTIONS(make_colour_rgb);

namespace {
void Audio() { room_audio_ambience_branch_setup(179, 224); }
void Door() { door_sprite_setup(915, 916, 923); }
void BlueLight() { light_tint_setup(make_colour_rgb(88, 169, 244), 0.4); }
void GreenLight() { light_tint_setup(65280, 0.2); }
void Prop(const Value& sprite) { trap_activation_setup(TrapDoodad{.sprite = sprite}); }
// Ziv's rooms let him use his panels; Dodor's keep only sneaking.
void Gate(int panels) {
  ability_gate_setup({{"allow_stealth", 1},
                      {"allow_healthbar", panels},
                      {"allow_info", panels},
                      {"allow_objective", panels},
                      {"allow_dermal", 0}});
}
// Talks that keep the audio and fade out one second after the touch.
void Talk(const Value& follow, const char* section, const Value& npc, const char* npcName) {
  dialogue_trigger_setup({.objectFollow = follow,
                          .spawnDim = 1,
                          .restartGame = 0,
                          .activateSeconds = 1,
                          .section = section,
                          .portraitNpc = npc,
                          .portraitPlayer = 887,
                          .npcName = npcName,
                          .playerName = "Ziv",
                          .clearDims = true});
}
}  // namespace

// ---- rm_13_0_0: Ziv and Vaz ----------------------------------------------------------------------

KW_ROOM_CREATE(rm_13_0_0, 0) { Audio(); }
KW_ROOM_CREATE(rm_13_0_0, 1) { Door(); }
KW_ROOM_CREATE(rm_13_0_0, 2) { Door(); }
KW_ROOM_CREATE(rm_13_0_0, 3) { BlueLight(); }
KW_ROOM_CREATE(rm_13_0_0, 4) { BlueLight(); }
KW_ROOM_CREATE(rm_13_0_0, 5) { BlueLight(); }
KW_ROOM_CREATE(rm_13_0_0, 6) { BlueLight(); }
KW_ROOM_CREATE(rm_13_0_0, 7) { BlueLight(); }
KW_ROOM_CREATE(rm_13_0_0, 8) { BlueLight(); }
KW_ROOM_CREATE(rm_13_0_0, 9) { BlueLight(); }
KW_ROOM_CREATE(rm_13_0_0, 10) { BlueLight(); }
KW_ROOM_CREATE(rm_13_0_0, 11) { BlueLight(); }
KW_ROOM_CREATE(rm_13_0_0, 12) { Gate(1); }
KW_ROOM_CREATE(rm_13_0_0, 13) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_13_0_0, 14) { Prop(69); }
KW_ROOM_CREATE(rm_13_0_0, 15) { Prop(155); }
KW_ROOM_CREATE(rm_13_0_0, 16) { trap_activation_setup(TrapDoodad{}); }
KW_ROOM_CREATE(rm_13_0_0, 17) { Talk(275, "level13_start_1", 892, "Vaz"); }
KW_ROOM_CREATE(rm_13_0_0, 18) { GreenLight(); }
KW_ROOM_CREATE(rm_13_0_0, 19) { GreenLight(); }
KW_ROOM_CREATE(rm_13_0_0, 20) { GreenLight(); }

// ---- rm_13_0_1: Ziv and Vudodu -------------------------------------------------------------------

KW_ROOM_CREATE(rm_13_0_1, 0) { Audio(); }
KW_ROOM_CREATE(rm_13_0_1, 1) { Door(); }
KW_ROOM_CREATE(rm_13_0_1, 2) { Door(); }
KW_ROOM_CREATE(rm_13_0_1, 3) { BlueLight(); }
KW_ROOM_CREATE(rm_13_0_1, 4) { BlueLight(); }
KW_ROOM_CREATE(rm_13_0_1, 5) { BlueLight(); }
KW_ROOM_CREATE(rm_13_0_1, 6) { BlueLight(); }
KW_ROOM_CREATE(rm_13_0_1, 7) { BlueLight(); }
KW_ROOM_CREATE(rm_13_0_1, 8) { BlueLight(); }
KW_ROOM_CREATE(rm_13_0_1, 9) { BlueLight(); }
KW_ROOM_CREATE(rm_13_0_1, 10) { BlueLight(); }
KW_ROOM_CREATE(rm_13_0_1, 11) { BlueLight(); }
KW_ROOM_CREATE(rm_13_0_1, 12) { Gate(1); }
KW_ROOM_CREATE(rm_13_0_1, 13) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_13_0_1, 14) { Prop(69); }
KW_ROOM_CREATE(rm_13_0_1, 15) { Prop(155); }
KW_ROOM_CREATE(rm_13_0_1, 16) { trap_activation_setup(TrapDoodad{}); }
KW_ROOM_CREATE(rm_13_0_1, 17) { Talk(277, "level13_start_2", 886, "Vudodu"); }
KW_ROOM_CREATE(rm_13_0_1, 18) { GreenLight(); }
KW_ROOM_CREATE(rm_13_0_1, 19) { GreenLight(); }
KW_ROOM_CREATE(rm_13_0_1, 20) { GreenLight(); }

// ---- rm_13_0_2: Dodor and Vaz --------------------------------------------------------------------

KW_ROOM_CREATE(rm_13_0_2, 0) { Audio(); }
KW_ROOM_CREATE(rm_13_0_2, 1) { Door(); }
KW_ROOM_CREATE(rm_13_0_2, 2) { Door(); }
KW_ROOM_CREATE(rm_13_0_2, 3) { BlueLight(); }
KW_ROOM_CREATE(rm_13_0_2, 4) { BlueLight(); }
KW_ROOM_CREATE(rm_13_0_2, 5) { BlueLight(); }
KW_ROOM_CREATE(rm_13_0_2, 6) { BlueLight(); }
KW_ROOM_CREATE(rm_13_0_2, 7) { BlueLight(); }
KW_ROOM_CREATE(rm_13_0_2, 8) { BlueLight(); }
KW_ROOM_CREATE(rm_13_0_2, 9) { BlueLight(); }
KW_ROOM_CREATE(rm_13_0_2, 10) { BlueLight(); }
KW_ROOM_CREATE(rm_13_0_2, 11) { BlueLight(); }
KW_ROOM_CREATE(rm_13_0_2, 12) { Gate(0); }
KW_ROOM_CREATE(rm_13_0_2, 13) { Prop(155); }
KW_ROOM_CREATE(rm_13_0_2, 14) { Prop(197); }
KW_ROOM_CREATE(rm_13_0_2, 15) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_13_0_2, 16) { GreenLight(); }
KW_ROOM_CREATE(rm_13_0_2, 17) { GreenLight(); }
KW_ROOM_CREATE(rm_13_0_2, 18) { GreenLight(); }
// Fades the ambience but keeps the music, two seconds on.
KW_ROOM_CREATE(rm_13_0_2, 19) {
  fade_timer_setup({.alarmTime = room_speed * 2, .flags = {{"dim_ambience_flag", 1}, {"dim_music_flag", 0}}});
}
KW_ROOM_CREATE(rm_13_0_2, 20) { sprite_override_setup(761); }
// The short form: the trigger's own defaults stand for the rest.
KW_ROOM_CREATE(rm_13_0_2, 21) {
  dialogue_trigger_setup({.section = "level13_start_3",
                          .portraitNpc = 892,
                          .portraitPlayer = 885,
                          .npcName = "Vaz",
                          .playerName = "Dodor"});
}

}  // namespace xyl
