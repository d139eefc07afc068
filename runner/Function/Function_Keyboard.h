#pragma once
// The keyboard, mouse and joystick built-ins of the interaction family.

void Keyboard_RegisterBuiltins();
void Mouse_RegisterBuiltins();
// All three, in that order.
void InputBuiltins_Register();

// keyboard_wait and mouse_wait sleep this way between pumps (milliseconds); tests replace it.
using InputWaitSleepFn = void (*)(int milliseconds);
extern InputWaitSleepFn InputWait_Sleep;
