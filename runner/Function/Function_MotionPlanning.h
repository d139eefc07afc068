#pragma once
// The motion-planning built-ins: mp_grid_*, mp_linear_* and mp_potential_* (the game family).

// Registers the built-ins above.
void MotionPlanning_RegisterBuiltins();
