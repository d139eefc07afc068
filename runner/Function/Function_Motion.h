#pragma once
// The motion built-ins (motion_set, motion_add, move_*) with the moves they run, and path_start
// and path_end. Moves change position and speeds only through the motion setters.
#include <cstdint>

struct CInstance;

// Registers motion_*, move_*, path_start and path_end (the game family).
void Motion_RegisterBuiltins();

// Against solids, or against every instance with againstAll.
void Instance_Bounce(CInstance* instance, bool advanced, bool againstAll);
// A maximum of 0 or less means 1000 one-pixel steps.
void Instance_MoveContact(CInstance* instance, float direction, float maximum, bool againstAll);
void Instance_MoveOutside(CInstance* instance, float direction, float maximum, bool againstAll);
void Instance_MoveTowardsPoint(CInstance* instance, float x, float y, float speed);
void Instance_Snap(CInstance* instance, float hsnap, float vsnap);
// A free place for the instance's box inside the room, tried at most `tries` times.
void Instance_MoveRandom(CInstance* instance, int32_t hsnap, int32_t vsnap, int32_t tries = 100);
void Instance_WrapMargin(CInstance* instance, bool horizontal, bool vertical, float margin);
// The wrap of the drag-and-drop wrap action: by the sprite's size, in the direction of motion.
void Instance_Wrap(CInstance* instance, bool horizontal, bool vertical);
