#pragma once
// The motion model of an instance: the polar (speed, direction) and Cartesian (hspeed, vspeed)
// speeds kept consistent whenever one of them is written, adding a motion vector, and friction
// and gravity once a step.
struct CInstance;

// Nothing happens when the value equals the current one.
void Motion_SetHspeed(CInstance* self, float hspeed);
void Motion_SetVspeed(CInstance* self, float vspeed);
void Motion_SetSpeed(CInstance* self, float speed);
// Degrees; the floating remainder of the value / 360 (the sign is kept, so -90 stays -90).
void Motion_SetDirection(CInstance* self, float direction);

// Polar from Cartesian and Cartesian from polar; results within 0.0001 of a whole number snap to
// it. Both mark the bounding box and the collision-tree entry stale.
void Motion_ComputeSpeedDirection(CInstance* self);
void Motion_ComputeHVSpeed(CInstance* self);
// Adds a vector of this direction (degrees) and length to the speed.
void Motion_AddMotion(CInstance* self, float direction, float length);

// Degrees to radians as the runner does it: in single precision with pi rounded to a float.
float Motion_Radians(float degrees);
