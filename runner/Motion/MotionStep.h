#pragma once
// What the step asks of motion: friction and gravity, and the motion-planning grids.
struct CInstance;

// Applies the instance's friction and gravity to its speed, once per step. A negative friction
// accelerates; a friction larger than the speed stops the instance rather than reversing it.
void Motion_ApplyFrictionGravity(CInstance* instance);
// Shut-down: the motion-planning grids.
void MotionGrid_FreeAll();
