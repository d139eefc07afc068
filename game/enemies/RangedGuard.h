#pragma once
// What the ranged guards' events and the attack state run with the guard as self: the events that
// the tier parents share and the tier 1 thug repeats as its own (each inside the event of its
// kind), and the guards' gunfire.

namespace xyl {

// Step: the shooting animation's counter, then the inherited Step.
void ranged_guard_step();
// Alarm 3: the end of a reload.
void ranged_guard_reloaded();
// Draw of tier 1: the shooting stance while `has_shot`, else the inherited Draw.
void pistol_guard_draw();
// One step of the attack state for `attack_desig` "ranged"; true when the guard lost its line of
// fire and went back to the chase, which ends the step early.
bool enemy_attack_ranged();

}  // namespace xyl
