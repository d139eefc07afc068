#pragma once
// The events that the ranged tier parents share and that the tier 1 thug repeats as its own. Each
// runs with the guard as self, inside the event of the same kind.

namespace xyl {

// Step: the shooting animation's counter, then the inherited Step.
void ranged_guard_step();
// Alarm 3: the end of a reload.
void ranged_guard_reloaded();
// Draw of tier 1: the shooting stance while `has_shot`, else the inherited Draw.
void pistol_guard_draw();

}  // namespace xyl
