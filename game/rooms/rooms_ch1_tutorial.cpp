// Room creation code of the tutorial floor rm_1_1: its audio and fades, the ability gates that
// open Dodor's abilities area by area, the hint boxes, the guards, the refill pickups, the door,
// the lights and the control prompts.
#include "game/rooms/Families.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Each entry of rm_1_1 makes one setup call, directly or through BlueLight, and passes only the
// data that sets it apart. An entry is identified by its room and number. The bodies share no
// mutable state and never call one another, so their order in the file carries no meaning, and the
// numbers do not follow the order of the lessons. Gates, hint boxes and tooltips refer to the same
// abilities through separate strings, so changing how one ability is taught usually means editing
// several entries.
KW_BUILTIN_VARS(room_speed);
KW_FUNCTIONS(make_colour_rgb);

namespace {

// The abilities each gate grants, in its entry's order.
using Flags = std::initializer_list<std::pair<const char*, int>>;
// Every pair carries the value 1, so a gate chooses what it grants purely by which constants it
// lists. The names are plain strings that the compiler cannot check. Going through the constants
// turns a slip in an entry into a compile error instead of a wrong name at run time. The string
// literals have static storage, so the pointers stay valid in any copy of a pair.
constexpr std::pair<const char*, int> kStealth{"allow_stealth", 1}, kHealth{"allow_healthbar", 1},
    kAttack{"allow_attack", 1}, kReload{"allow_reload", 1}, kShoot{"allow_shoot", 1}, kDeadeye{"allow_deadeye", 1},
    kElectro{"allow_electro", 1}, kGrenade{"allow_grenade", 1}, kMedkit{"allow_medkit", 1}, kInfo{"allow_info", 1},
    kObjective{"allow_objective", 1};

// Fixes the tint and leaves only the alpha to the entry. The colour is built when an entry runs,
// not during static initialisation. GameMaker keeps red in the low byte, so the value passed on is
// 88 + 169 * 256 + 244 * 65536 = 16034136.
void BlueLight(const Value& alpha) { light_tint_setup(make_colour_rgb(88, 169, 244), alpha); }

}  // namespace

KW_ROOM_CREATE(rm_1_1, 0) {
  // Designated initialisers must follow the order in which the struct declares its fields, so
  // moving a line here stops the code from compiling. A field that is left out, such as the act
  // that rm_2_0 sets, keeps its default.
  room_audio_setup({.music = RoomAudio::Music::Immediate,
                    .musicTrack = 180,
                    .soundBlock = true,
                    .ambience = 225,
                    .centre = true,
                    .levelLast = true});
}

// One second before the opening fade starts.
KW_ROOM_CREATE(rm_1_1, 1) { fade_timer_setup({.dimDelay = room_speed}); }

// The smallest gate. The gates' sets are nested: ordered by size they run 2, then 3 and 11, 4 and
// 8, 5, 6, 9 and 10, 7 and 32, and last 31, and each set contains the ones before it. Health is
// therefore in all of them. An ability added to one gate belongs in every larger one too if that
// nesting is to hold.
KW_ROOM_CREATE(rm_1_1, 2) { ability_gate_setup({kHealth}); }
// The first melee and shooting lesson: opened by the ability trigger.
KW_ROOM_CREATE(rm_1_1, 3) { ability_gate_setup({kStealth, kHealth}, true); }
// Adds attack, reload and shoot to the stealth and health of entry 3, but leaves out the second
// argument, so that parameter takes its default.
KW_ROOM_CREATE(rm_1_1, 4) { ability_gate_setup({kStealth, kAttack, kReload, kShoot, kHealth}); }
// The set of entry 4 plus Deadeye, the passive ability that the hint box in entry 12 explains.
KW_ROOM_CREATE(rm_1_1, 5) { ability_gate_setup({kStealth, kAttack, kReload, kShoot, kHealth, kDeadeye}); }
// The set of entry 5 plus allow_electro, seven flags in all. They are listed in another order than
// in entry 5, so compare gates by content and not by position.
KW_ROOM_CREATE(rm_1_1, 6) { ability_gate_setup({kElectro, kStealth, kDeadeye, kAttack, kShoot, kReload, kHealth}); }
KW_ROOM_CREATE(rm_1_1, 7) {
  // Nine flags: the eight of entries 9 and 10 plus allow_medkit. Only the codex and objective
  // flags of entry 31 are absent.
  ability_gate_setup({kGrenade, kStealth, kShoot, kAttack, kDeadeye, kMedkit, kReload, kHealth, kElectro});
}
// Lists the same five flags as entry 4. The two are separate entries, so a change to this set has
// to be made in both.
KW_ROOM_CREATE(rm_1_1, 8) { ability_gate_setup({kStealth, kAttack, kReload, kShoot, kHealth}); }
KW_ROOM_CREATE(rm_1_1, 9) {
  // The seven flags of entry 6 plus allow_grenade. Medkit is still left out, which is the one
  // difference from entry 7.
  ability_gate_setup({kElectro, kStealth, kDeadeye, kShoot, kAttack, kReload, kHealth, kGrenade});
}
KW_ROOM_CREATE(rm_1_1, 10) {
  ability_gate_setup({kElectro, kStealth, kDeadeye, kShoot, kAttack, kReload, kHealth, kGrenade});
}
// Same flags and same true as entry 3; these two are the only gates that pass the second argument.
KW_ROOM_CREATE(rm_1_1, 11) { ability_gate_setup({kStealth, kHealth}, true); }

KW_ROOM_CREATE(rm_1_1, 12) {
  // No gamepadItems here, because none of these lines names a key or button. Once a line does, the
  // box needs a second list, as in entry 13. The p_draw flag comes in with this box, the one about
  // the passive ability.
  message_list_setup({
      .items = {"Each character has a passive ability.",
                "Your passive ability is Deadeye.",
                "Deadeye doubles the damage of your first attack every 10 seconds.",
                "This is a passive ability that activates automatically.",
                "Get through this room using what you've learned so far."},
      .hideUi = 0,
      .hud = {{"p_draw", 1}, {"gun_draw", 1}},
  });
}

// The First Aid box hurts the player once, at the line that asks for First Aid.
KW_ROOM_CREATE(rm_1_1, 13) {
  // The index in spawnDamageAt counts from zero: 3 is the fourth line, "It looks like you've taken
  // some damage." Inserting a line before it means raising the index to 4. Both lists hold four
  // lines with that sentence in the same place, so one index fits either of them; keep them the
  // same length. Only the button name differs, Q against B.
  message_list_setup({
      .items = {"Your third active ability is First Aid.",
                "First Aid heals 20 health points and holds you in place for 2 seconds.",
                "This ability costs 4 energy points and has a cooldown of 6 seconds.",
                "It looks like you've taken some damage. Use First Aid on yourself by pressing Q."},
      .hideUi = 0,
      .hud = {{"q_draw", 1}, {"e_draw", 1}, {"p_draw", 1}, {"f_draw", 1}, {"gun_draw", 1}},
      .gamepadItems = {"Your third active ability is First Aid.",
                "First Aid heals 20 health points and holds you in place for 2 seconds.",
                "This ability costs 4 energy points and has a cooldown of 6 seconds.",
                "It looks like you've taken some damage. Use First Aid on yourself by pressing B."},
      .spawnDamageAt = 3,
  });
}

KW_ROOM_CREATE(rm_1_1, 14) {
  // The costs, durations and cooldowns are typed into the text, once for the keyboard and once for
  // the gamepad. Nothing here links them to the ability's real values, so a balance change needs
  // both copies edited by hand. The last line names its button twice, so a rebinding affects two
  // places in each list.
  message_list_setup({
      .items = {"Your second active ability is Smoke Grenade.",
                "Smoke Grenade is thrown towards your crosshair and blinds every enemy caught in the blast for 4 seconds.",
                "This ability costs 3 energy points and has a cooldown of 10 seconds.",
                "Throw it at the guards in this room by pressing F while aiming at one of them. It detonates when it strikes an enemy or when you press F again. Eliminate the guards while they are blinded."},
      .hideUi = 0,
      .hud = {{"f_draw", 1}, {"e_draw", 1}, {"p_draw", 1}, {"gun_draw", 1}},
      .gamepadItems = {"Your second active ability is Smoke Grenade.",
                "Smoke Grenade is thrown towards your crosshair and blinds every enemy caught in the blast for 4 seconds.",
                "This ability costs 3 energy points and has a cooldown of 10 seconds.",
                "Throw it at the guards in this room by pressing the LEFT BUMPER while aiming at one of them. It detonates when it strikes an enemy or when you press the LEFT BUMPER again. Eliminate the guards while they are blinded."},
  });
}

KW_ROOM_CREATE(rm_1_1, 15) {
  // Shows q_draw, e_draw and f_draw together, as entry 13 does, since the text asks for everything
  // learned so far. It names no button, so one list serves both kinds of input.
  message_list_setup({
      .items = {"Some enemies are tougher and more dangerous than others. Deal with them first.",
                "Get through this room using everything you've learned."},
      .hideUi = 0,
      .hud = {{"f_draw", 1}, {"e_draw", 1}, {"q_draw", 1}, {"p_draw", 1}, {"gun_draw", 1}},
  });
}

KW_ROOM_CREATE(rm_1_1, 16) {
  // By its own text this is the first active ability, yet its entry number is higher than those of
  // the second (14) and the third (13). Its HUD set adds e_draw to the passive and gun flags of
  // entry 12; entry 14 then adds f_draw, and entry 13 q_draw.
  message_list_setup({
      .items = {"Each character has three active abilities.",
                "Your first active ability is Shock Bolter.",
                "Shock Bolter fires a silent projectile towards your crosshair, stunning one enemy for 4 seconds.",
                "This ability costs 1 energy point and has a cooldown of 8 seconds.",
                "Use it on the guard in this room by pressing E while aiming at him, and eliminate him while he is stunned."},
      .hideUi = 0,
      .hud = {{"e_draw", 1}, {"p_draw", 1}, {"gun_draw", 1}},
      .gamepadItems = {"Each character has three active abilities.",
                "Your first active ability is Shock Bolter.",
                "Shock Bolter fires a silent projectile towards your crosshair, stunning one enemy for 4 seconds.",
                "This ability costs 1 energy point and has a cooldown of 8 seconds.",
                "Use it on the guard in this room by pressing the RIGHT BUMPER while aiming at him, and eliminate him while he is stunned."},
  });
}

// The Uplink Node box alone keeps the HUD hidden.
KW_ROOM_CREATE(rm_1_1, 17) {
  // With hideUi left out, the field keeps its default, unlike the other boxes of this room, which
  // set it to 0. A hideUi = 0 copied in from one of them would undo the difference.
  message_list_setup({
      .items = {"Every floor will have an Uplink Node that you can activate by standing on it.",
                "Activating an Uplink Node saves your progress through the floor, and you will respawn at the node if you die.",
                "Without an activated Uplink Node you respawn at the beginning of the floor, except during this tutorial.",
                "An Uplink Node can only be activated once.",
                "Stand on the Uplink Node in this room to activate it."},
      .hud = {{"gun_draw", 1}},
  });
}

// The room change carries health and energy over.
KW_ROOM_CREATE(rm_1_1, 18) { fade_timer_setup({.healthEnergy = true}); }

KW_ROOM_CREATE(rm_1_1, 19) {
  // Here the first two lines differ between the lists and the third is repeated word for word, so
  // an edit to the third must be made twice. This is the only box of the room that passes
  // menu_draw, alongside the text on pausing and the Codex.
  message_list_setup({
      .items = {"Well done. You can pause the game by pressing ESCAPE.",
                "You can open your Codex by pressing TAB. Your Codex stores important information, such as ability descriptions, mission objectives, and the area map.",
                "Find the information on the next floor to complete the mission."},
      .hideUi = 0,
      .hud = {{"f_draw", 1}, {"e_draw", 1}, {"q_draw", 1}, {"p_draw", 1}, {"gun_draw", 1}, {"menu_draw", 1}},
      .gamepadItems = {"Well done. You can pause the game by pressing START.",
                "You can open your Codex by pressing BACK or SELECT. Your Codex stores important information, such as ability descriptions, mission objectives, and the area map.",
                "Find the information on the next floor to complete the mission."},
  });
}

// Guards 20 to 24 drop no energy.
KW_ROOM_CREATE(rm_1_1, 20) { posted_guard_setup(270, 3, PostedExtra::NoEnergy); }
// The second argument is the first divided by 90: 90 gives 1, 180 gives 2, 270 gives 3. Every
// posted guard in this room keeps to that, so change the two together. In GameMaker's directions 0
// is right, 90 up, 180 left and 270 down.
KW_ROOM_CREATE(rm_1_1, 21) { posted_guard_setup(90, 1, PostedExtra::NoEnergy); }
KW_ROOM_CREATE(rm_1_1, 22) { posted_guard_setup(0, 0, PostedExtra::NoEnergy); }
KW_ROOM_CREATE(rm_1_1, 23) { posted_guard_setup(270, 3, PostedExtra::NoEnergy); }
// Patrol guards take a struct, so the energy rule is a field here and not the PostedExtra
// argument. Position is a fraction of the path, so 0.5 is its midpoint.
KW_ROOM_CREATE(rm_1_1, 24) { patrol_guard_setup({.path = 41, .position = 0.5, .noEnergy = true}); }
KW_ROOM_CREATE(rm_1_1, 25) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_1_1, 26) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_1_1, 27) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_1_1, 28) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_1_1, 29) { posted_guard_setup(270, 3); }
// Gives neither position nor noEnergy, so both keep the struct's defaults.
KW_ROOM_CREATE(rm_1_1, 30) { patrol_guard_setup({.path = 42}); }

// Only this gate opens the codex and the objectives.
KW_ROOM_CREATE(rm_1_1, 31) {
  ability_gate_setup(
      {kGrenade, kStealth, kShoot, kAttack, kDeadeye, kMedkit, kReload, kHealth, kElectro, kInfo, kObjective});
}
KW_ROOM_CREATE(rm_1_1, 32) {
  // The same nine flags as entry 7, which is entry 31 without the codex and the objectives.
  ability_gate_setup({kGrenade, kStealth, kShoot, kAttack, kDeadeye, kMedkit, kReload, kHealth, kElectro});
}

// The lights: light blue, faint or bright, and six that keep their own colour.
KW_ROOM_CREATE(rm_1_1, 33) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 34) { BlueLight(0.12); }
// An empty optional in place of a colour means no tint is given, so only the alpha of 0.2 is
// supplied.
KW_ROOM_CREATE(rm_1_1, 35) { light_tint_setup(std::nullopt, 0.2); }
KW_ROOM_CREATE(rm_1_1, 36) { light_tint_setup(std::nullopt, 0.2); }
// From here the alphas repeat in threes, one bright 0.4 and then two faint 0.12: 37 is bright, 38
// and 39 faint, 40 bright again.
KW_ROOM_CREATE(rm_1_1, 37) { BlueLight(0.4); }
KW_ROOM_CREATE(rm_1_1, 38) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 39) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 40) { BlueLight(0.4); }
KW_ROOM_CREATE(rm_1_1, 41) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 42) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 43) { BlueLight(0.4); }
KW_ROOM_CREATE(rm_1_1, 44) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 45) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 46) { BlueLight(0.4); }
KW_ROOM_CREATE(rm_1_1, 47) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 48) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 49) { BlueLight(0.4); }
KW_ROOM_CREATE(rm_1_1, 50) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 51) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 52) { BlueLight(0.4); }
KW_ROOM_CREATE(rm_1_1, 53) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 54) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 55) { BlueLight(0.4); }
KW_ROOM_CREATE(rm_1_1, 56) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 57) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 58) { BlueLight(0.4); }
KW_ROOM_CREATE(rm_1_1, 59) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 60) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 61) { BlueLight(0.4); }
KW_ROOM_CREATE(rm_1_1, 62) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 63) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 64) { BlueLight(0.4); }
KW_ROOM_CREATE(rm_1_1, 65) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 66) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 67) { BlueLight(0.4); }
KW_ROOM_CREATE(rm_1_1, 68) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 69) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 70) { BlueLight(0.4); }
KW_ROOM_CREATE(rm_1_1, 71) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 72) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 73) { BlueLight(0.4); }
KW_ROOM_CREATE(rm_1_1, 74) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 75) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 76) { BlueLight(0.4); }
KW_ROOM_CREATE(rm_1_1, 77) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 78) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 79) { BlueLight(0.4); }
KW_ROOM_CREATE(rm_1_1, 80) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 81) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 82) { BlueLight(0.4); }
KW_ROOM_CREATE(rm_1_1, 83) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 84) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 85) { BlueLight(0.4); }
KW_ROOM_CREATE(rm_1_1, 86) { BlueLight(0.12); }
// The rhythm shifts here: entry 86 is the only faint light between the bright 85 and 87.
KW_ROOM_CREATE(rm_1_1, 87) { BlueLight(0.4); }
KW_ROOM_CREATE(rm_1_1, 88) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 89) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 90) { BlueLight(0.4); }
KW_ROOM_CREATE(rm_1_1, 91) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 92) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 93) { BlueLight(0.4); }
KW_ROOM_CREATE(rm_1_1, 94) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 95) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 96) { BlueLight(0.4); }
KW_ROOM_CREATE(rm_1_1, 97) { BlueLight(0.12); }
// A second shift, with 97 as the single faint light between two bright ones.
KW_ROOM_CREATE(rm_1_1, 98) { BlueLight(0.4); }
KW_ROOM_CREATE(rm_1_1, 99) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 100) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 101) { BlueLight(0.4); }
KW_ROOM_CREATE(rm_1_1, 102) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 103) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 104) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 105) { light_tint_setup(std::nullopt, 0.2); }
KW_ROOM_CREATE(rm_1_1, 106) { light_tint_setup(std::nullopt, 0.2); }
KW_ROOM_CREATE(rm_1_1, 107) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_1, 108) { light_tint_setup(std::nullopt, 0.2); }
KW_ROOM_CREATE(rm_1_1, 109) { light_tint_setup(std::nullopt, 0.2); }

// Refill pickups that restock without healing.
KW_ROOM_CREATE(rm_1_1, 110) { instance_override_setup("heal_health", 0); }
// The variable is named by a string, so a misspelling still compiles.
KW_ROOM_CREATE(rm_1_1, 111) { instance_override_setup("heal_health", 0); }

KW_ROOM_CREATE(rm_1_1, 112) { tutorial_tooltip_setup({.id = "sneak"}); }
KW_ROOM_CREATE(rm_1_1, 113) { tutorial_tooltip_setup({.id = "dodor_shoot"}); }
KW_ROOM_CREATE(rm_1_1, 114) { posted_guard_setup(270, 3); }
// Plain sprite numbers told apart only by position; swapping two of them still compiles.
KW_ROOM_CREATE(rm_1_1, 115) { door_sprite_setup(903, 904, 920); }
KW_ROOM_CREATE(rm_1_1, 116) { instance_override_setup("damage", 20); }
KW_ROOM_CREATE(rm_1_1, 117) { tutorial_tooltip_setup({.id = "info"}); }
// Entry 123 passes this same id, so an id does not identify a single tooltip entry.
KW_ROOM_CREATE(rm_1_1, 118) { tutorial_tooltip_setup({.id = "shock_bolter"}); }
KW_ROOM_CREATE(rm_1_1, 119) { tutorial_tooltip_setup({.id = "smoke_grenade"}); }
KW_ROOM_CREATE(rm_1_1, 120) { tutorial_tooltip_setup({.id = "first_aid"}); }
KW_ROOM_CREATE(rm_1_1, 121) { tutorial_tooltip_setup({.id = "uplink_node"}); }
KW_ROOM_CREATE(rm_1_1, 122) { tutorial_tooltip_setup({.id = "deadeye"}); }
KW_ROOM_CREATE(rm_1_1, 123) { tutorial_tooltip_setup({.id = "shock_bolter"}); }
KW_ROOM_CREATE(rm_1_1, 124) { tutorial_tooltip_setup({.id = "interact"}); }

}  // namespace xyl
