#pragma once
// The two legacy joysticks' built-ins (joystick_exists ... joystick_pov) over host/input.

void Joystick_RegisterBuiltins();
