#pragma once
// The two legacy joysticks' built-ins (every joystick answers as absent on this platform).

void Joystick_RegisterBuiltins();
