#pragma once
// The keyboard, mouse and joystick built-ins of the interaction family.
#include <cstdint>

struct RValue;
struct CInstance;

void Keyboard_RegisterBuiltins();
void Mouse_RegisterBuiltins();
// The input rows in their fixed order: keys, mouse checks and wheel, the on-screen keyboard
// (header major version 2 or more) or else the legacy joysticks, then the clear and wait rows.
void InputBuiltins_Register();

// The key test compiled code calls directly: 0 no key down, 1 any key down, 2-255 that key.
bool Native_keyboard_check(int32_t key);

// Mouse rows registered among the keyboard's clear and wait rows.
void F_MouseClear(RValue* result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_MouseWait(RValue* result, CInstance* self, CInstance* other, int argc, RValue* args);

// keyboard_wait and mouse_wait sleep this way between pumps (milliseconds); tests replace it.
using InputWaitSleepFn = void (*)(int milliseconds);
extern InputWaitSleepFn InputWait_Sleep;
