#pragma once
// What the step asks of motion: friction and gravity, and the motion-planning grids.
// Not built yet: MotionStepStub.cpp answers as if it were absent.
struct CInstance;

// Applies the instance's friction and gravity to its speed, once per step.
void Motion_ApplyFrictionGravity(CInstance* instance);
// Shut-down: the motion-planning grids.
void MotionGrid_FreeAll();
