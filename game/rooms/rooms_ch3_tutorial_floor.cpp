// Room creation code of chapter 3's first warehouse floor: Ziv's tutorial, opening his abilities
// one gate area at a time, with a box and a prompt for each.
#include "game/rooms/Families.h"
#include "game/rooms/FamiliesRooms43.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Builds the first warehouse floor as a chain of lessons. Each lesson is spread over separate
// blocks: a message box with the explanation, a gate area with the abilities allowed there, and a
// prompt chosen by its id. The block numbers do not follow the lessons; the gates open in the
// order 8, 9, 16, 11, 12, 10, and the boxes in the order 62, 7, 3, 4, 2. A new or changed ability
// therefore has to be carried through box, gate and prompt alike. Guards, patrols and lights fill
// the remaining blocks.
KW_CONSTANTS(c_lime);
KW_BUILTIN_VARS(room_speed);
KW_FUNCTIONS(make_colour_rgb);

namespace {
// The second floor has a cyan() with the same numbers, private to its own source, so a change here
// does not reach that floor.
Value cyan() { return make_colour_rgb(104, 249, 239); }
}  // namespace

// ---- rm_3_1: the warehouse's first floor, Ziv's tutorial ----------------------------------------

KW_ROOM_CREATE(rm_3_1, 0) { room_audio_setup(mission_audio(185, 224, true)); }
// room_speed is the number of steps in a second, so the delay is one second's worth of steps at
// whatever speed the room runs.
KW_ROOM_CREATE(rm_3_1, 1) { fade_timer_setup({.dimDelay = room_speed}); }
KW_ROOM_CREATE(rm_3_1, 2) {
  // Last of the ability boxes: its hud list is the longest, adding q_draw to what the grenade box
  // shows. The gamepad list repeats the first three lines and changes just the button in the
  // fourth, so a new cost or cooldown has to be typed into both lists. These figures are plain
  // text and do not follow the ability's real values.
  message_list_setup(
      {.items = {"Your third active ability is Combat Stim.",
                 "The Combat Stim ability allows you to bolster your strength, increasing the damage of your cyber"
                 "netic arm by 10 for 5 seconds.",
                 "This ability costs 2 energy points and has a cooldown of 12 seconds.",
                 "Use your Combat Stim by pressing Q, then eliminate the guards in this room."},
       .hideUi = 0,
       .hud = {{"f_draw", 1}, {"e_draw", 1}, {"p_draw", 1}, {"q_draw", 1}, {"gun_draw", 1}},
       .gamepadItems = {
           "Your third active ability is Combat Stim.",
           "The Combat Stim ability allows you to bolster your strength, increasing the damage of your cyber"
           "netic arm by 10 for 5 seconds.",
           "This ability costs 2 energy points and has a cooldown of 12 seconds.",
           "Use your Combat Stim by pressing B, then eliminate the guards in this room."}});
}
KW_ROOM_CREATE(rm_3_1, 3) {
  // First of the active abilities, so the hud list adds e_draw to the p_draw and gun_draw of the
  // Dermal Plating box. Flags for later abilities are left out, not set to 0, so this box does not
  // touch them.
  message_list_setup(
      {.items = {"Your first active ability is Charge.",
                 "The Charge ability allows you to rush towards your crosshair, dealing 15 points of non-lethal da"
                 "mage to all enemies in your path and stunning them for 1 second.",
                 "This ability costs 1 energy point and has a cooldown of 5 seconds.",
                 "Use Charge on the guard in this room by pressing E while aiming your crosshair at him, then elim"
                 "inate the guard while he's stunned."},
       .hideUi = 0,
       .hud = {{"e_draw", 1}, {"p_draw", 1}, {"gun_draw", 1}},
       .gamepadItems = {
           "Your first active ability is Charge.",
           "The Charge ability allows you to rush towards your crosshair, dealing 15 points of non-lethal da"
           "mage to all enemies in your path and stunning them for 1 second.",
           "This ability costs 1 energy point and has a cooldown of 5 seconds.",
           "Use Charge on the guard in this room by pressing RIGHT BUMPER while aiming your crosshair at him"
           ", then eliminate the guard while he's stunned."}});
}
KW_ROOM_CREATE(rm_3_1, 4) {
  // Adds f_draw to the flags of the Charge box. As there, the first three lines are the same text
  // in both lists and just the last one names buttons, so the lists should keep the same number of
  // lines in the same order.
  message_list_setup(
      {.items = {"Your second active ability is Force Grenade.",
                 "The Force Grenade ability allows you to throw a grenade towards your crosshair, dealing 40 point"
                 "s of non-lethal damage to all enemies caught within the blast.",
                 "This ability costs 3 energy points and has a cooldown of 10 seconds.",
                 "Use Force Grenade on the guard in this room by pressing F while aiming your crosshair at him. Th"
                 "e grenade will detonate upon striking an enemy, or can be detonated by pressing F again."},
       .hideUi = 0,
       .hud = {{"f_draw", 1}, {"e_draw", 1}, {"p_draw", 1}, {"gun_draw", 1}},
       .gamepadItems = {
           "Your second active ability is Force Grenade.",
           "The Force Grenade ability allows you to throw a grenade towards your crosshair, dealing 40 point"
           "s of non-lethal damage to all enemies caught within the blast.",
           "This ability costs 3 energy points and has a cooldown of 10 seconds.",
           "Use Force Grenade on the guard in this room by pressing LEFT BUMPER while aiming your crosshair "
           "at him. The grenade will detonate upon striking an enemy, or can be detonated by pressing RIGHT "
           "BUMPER again."}});
}
// Facing and second number belong together, the second being the angle divided by 90: 270 with 3,
// 180 with 2, 90 with 1, 0 with 0.
KW_ROOM_CREATE(rm_3_1, 5) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_3_1, 6) { posted_guard_setup(0, 0); }
// The Dermal Plating box adds to the list its Create made and never swaps its lines.
KW_ROOM_CREATE(rm_3_1, 7) {
  // Has no gamepad list because none of its lines names a key or button, so the text suits both
  // kinds of input. A line that mentions a key would need a gamepad list beside it, as in the
  // attack box of block 62. The hud list adds p_draw to the gun_draw shown by that box.
  message_list_setup(
      {.createList = false,
       .items = {"Your passive ability is Dermal Plating.",
                 "The Dermal Plating ability allows you to endure additional punishment, absorbing up to 10 points"
                 " of damage every 10 seconds.",
                 "This is a passive ability that activates automatically.",
                 "Get through this room using what you've learned so far."},
       .count = false,
       .hideUi = 0,
       .hud = {{"p_draw", 1}, {"gun_draw", 1}}});
}
// The gate areas only ever open more: from sneaking and the tabs to every ability.
KW_ROOM_CREATE(rm_3_1, 8) {
  // First gate: sneaking, health bar, info and objective, with no attack of any kind. Dermal is
  // written as 0 and not left out, so entering this area states that it is closed.
  ability_gate_setup(
      {{"allow_stealth", 1}, {"allow_healthbar", 1}, {"allow_info", 1}, {"allow_objective", 1}, {"allow_dermal", 0}});
}
KW_ROOM_CREATE(rm_3_1, 9) {
  // Second gate: adds shoot, attack and reload, matching the attack box, while dermal stays at 0.
  ability_gate_setup({{"allow_stealth", 1},
                      {"allow_healthbar", 1},
                      {"allow_shoot", 1},
                      {"allow_attack", 1},
                      {"allow_reload", 1},
                      {"allow_info", 1},
                      {"allow_objective", 1},
                      {"allow_dermal", 0}});
}
KW_ROOM_CREATE(rm_3_1, 10) {
  // Last gate, with all eleven flags at 1; allow_stim appears in no other gate of this floor. Each
  // gate lists its whole set and not just what is new, so an ability meant to stay open has to be
  // repeated in every later gate.
  ability_gate_setup({{"allow_stealth", 1},
                      {"allow_shoot", 1},
                      {"allow_attack", 1},
                      {"allow_healthbar", 1},
                      {"allow_reload", 1},
                      {"allow_charge", 1},
                      {"allow_grenade", 1},
                      {"allow_stim", 1},
                      {"allow_info", 1},
                      {"allow_objective", 1},
                      {"allow_dermal", 1}});
}
KW_ROOM_CREATE(rm_3_1, 11) {
  // Fourth gate: the set of block 16 plus allow_charge. Grenade and stim are not listed, since
  // their lessons come later.
  ability_gate_setup({{"allow_stealth", 1},
                      {"allow_shoot", 1},
                      {"allow_attack", 1},
                      {"allow_healthbar", 1},
                      {"allow_reload", 1},
                      {"allow_charge", 1},
                      {"allow_info", 1},
                      {"allow_objective", 1},
                      {"allow_dermal", 1}});
}
KW_ROOM_CREATE(rm_3_1, 12) {
  // Fifth gate: the set of block 11 plus allow_grenade, which leaves allow_stim as the one flag
  // still to come in block 10.
  ability_gate_setup({{"allow_stealth", 1},
                      {"allow_shoot", 1},
                      {"allow_attack", 1},
                      {"allow_healthbar", 1},
                      {"allow_reload", 1},
                      {"allow_charge", 1},
                      {"allow_grenade", 1},
                      {"allow_info", 1},
                      {"allow_objective", 1},
                      {"allow_dermal", 1}});
}
KW_ROOM_CREATE(rm_3_1, 13) { posted_guard_setup(270, 3); }
// Shares path 79 with block 61, which passes 0, so the two patrols are set half a path apart.
KW_ROOM_CREATE(rm_3_1, 14) { path_patrol_setup(79, 0.5); }
KW_ROOM_CREATE(rm_3_1, 15) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_3_1, 16) {
  // Third gate: the same flags as block 9, but dermal goes from 0 to 1. It belongs with the Dermal
  // Plating box and comes before the Charge gate, although its number is higher.
  ability_gate_setup({{"allow_stealth", 1},
                      {"allow_healthbar", 1},
                      {"allow_shoot", 1},
                      {"allow_attack", 1},
                      {"allow_reload", 1},
                      {"allow_info", 1},
                      {"allow_objective", 1},
                      {"allow_dermal", 1}});
}
KW_ROOM_CREATE(rm_3_1, 17) { uplink_node_setup(); }
KW_ROOM_CREATE(rm_3_1, 18) { path_patrol_setup(80, 0.5); }
KW_ROOM_CREATE(rm_3_1, 19) { posted_guard_setup(0, 0); }
// Sets neither a delay nor flags, unlike the timer of block 1; those fields keep the defaults of
// the settings struct.
KW_ROOM_CREATE(rm_3_1, 20) { fade_timer_setup({.healthEnergy = true}); }
// The warm lights are separate blocks with the same two arguments, so a new strength for the whole
// floor has to be entered in each, while a new colour needs just warm_tint().
KW_ROOM_CREATE(rm_3_1, 21) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_1, 22) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_1, 23) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_1, 24) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_1, 25) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_1, 26) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_1, 27) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_1, 28) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_1, 29) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_1, 30) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_1, 31) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_1, 32) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_1, 33) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_1, 34) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_1, 35) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_1, 36) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_1, 37) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_1, 38) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_1, 39) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_1, 40) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_1, 41) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_1, 42) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_1, 43) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_1, 44) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_1, 45) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_1, 46) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_1, 47) { light_tint_setup(warm_tint(), 0.6); }
// This light and the next take 0.4, the two exceptions among the warm lights of this floor.
KW_ROOM_CREATE(rm_3_1, 48) { light_tint_setup(warm_tint(), 0.4); }
KW_ROOM_CREATE(rm_3_1, 49) { light_tint_setup(warm_tint(), 0.4); }
KW_ROOM_CREATE(rm_3_1, 50) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_1, 51) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_1, 52) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_3_1, 53) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_3_1, 54) { path_patrol_setup(83, 0); }
// No number goes with the cyan and lime lights; the nullopt leaves it to light_tint_setup.
KW_ROOM_CREATE(rm_3_1, 55) { light_tint_setup(cyan(), std::nullopt); }
KW_ROOM_CREATE(rm_3_1, 56) { light_tint_setup(cyan(), std::nullopt); }
KW_ROOM_CREATE(rm_3_1, 57) { light_tint_setup(c_lime, std::nullopt); }
KW_ROOM_CREATE(rm_3_1, 58) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_3_1, 59) { path_patrol_setup(82, 0); }
KW_ROOM_CREATE(rm_3_1, 60) { path_patrol_setup(81, 0); }
KW_ROOM_CREATE(rm_3_1, 61) { path_patrol_setup(79, 0); }
// The two attacks, in the box's own list.
KW_ROOM_CREATE(rm_3_1, 62) {
  // Opens the chain of boxes, so its hud list holds gun_draw alone. Here the first two lines name
  // buttons and differ between the lists, while the third is the same in both. The damage figures,
  // 15 for the arm and 30 for the shotgun, are typed into both lists and have to be edited twice.
  message_list_setup(
      {.createList = false,
       .items = {"Click LEFT MOUSE BUTTON to perform a melee attack with your Cybernetic Arm, dealing 15 points of"
                 " non-lethal damage to the enemy and briefly stunning them.",
                 "Click RIGHT MOUSE BUTTON to perform a ranged attack with your Shotgun, dealing 30 points of leth"
                 "al damage to the enemy. You can reload your Shotgun by pressing R.",
                 "Eliminate the guards in this room."},
       .count = false,
       .hideUi = 0,
       .hud = {{"gun_draw", 1}},
       .gamepadItems = {
           "Click LEFT TRIGGER to perform a melee attack with your Cybernetic Arm, dealing 15 points of non-"
           "lethal damage to the enemy and briefly stunning them.",
           "Click RIGHT TRIGGER to perform a ranged attack with your Shotgun, dealing 30 points of lethal da"
           "mage to the enemy. You can reload your Shotgun by pressing Y.",
           "Eliminate the guards in this room."}});
}
// The prompts are built as the panel rebuilds them when Ziv enters their areas.
KW_ROOM_CREATE(rm_3_1, 63) { tutorial_tooltip_setup({.id = "ziv_shoot"}); }
// The prompts follow the order of the lessons: shooting, dermal, charge, grenade, stim. The id is
// a plain string, so the compiler will not notice a misspelt one.
KW_ROOM_CREATE(rm_3_1, 64) { tutorial_tooltip_setup({.id = "dermal"}); }
KW_ROOM_CREATE(rm_3_1, 65) { tutorial_tooltip_setup({.id = "charge"}); }
KW_ROOM_CREATE(rm_3_1, 66) { tutorial_tooltip_setup({.id = "force_grenade"}); }
KW_ROOM_CREATE(rm_3_1, 67) { tutorial_tooltip_setup({.id = "combat_stim"}); }
// Facing 180 goes with 2 here, and 90 with 1 in the next block, by the same division by 90.
KW_ROOM_CREATE(rm_3_1, 68) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_3_1, 69) { posted_guard_setup(90, 1); }

}  // namespace xyl
