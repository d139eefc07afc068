#pragma once
// The hit flash of a living thing, shared by the turret, which is not one of them but flashes alike.

namespace xyl {

// On self, when alarm 10 ends a phase: the after-flash ends; a fresh hit (or taser hit) turns
// into its after-flash, a taser hit winning over a plain one.
void life_hit_phase_next();

}  // namespace xyl
