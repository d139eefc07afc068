#pragma once
// The motion model of an instance: the polar (speed, direction) and Cartesian (hspeed, vspeed)
// speeds kept consistent whenever one of them is written.
struct CInstance;

void Motion_SetHspeed(CInstance* self, float hspeed);
void Motion_SetVspeed(CInstance* self, float vspeed);
void Motion_SetSpeed(CInstance* self, float speed);
// Degrees; kept below 360 in magnitude.
void Motion_SetDirection(CInstance* self, float direction);
