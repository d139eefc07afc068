#pragma once
// Gamepads: the life cycle of the pad slots and their back ends, as the window, the step and the
// input shut-down drive it. The pads themselves: runner/IO/Gamepad_Class.h; mappings:
// runner/IO/GamepadMapping.h.

// Registers the gamepad built-ins, reads the mapping tables (built-in, "gamecontrollerdb.txt",
// SDL_GAMECONTROLLERCONFIG) and loads the XInput back end.
void Gamepad_RegisterBuiltins();
// Before the game window is made.
void Gamepad_CreatePads();
// Once the game window exists.
void Gamepad_Init();
// A device came or went: presence and rescans.
void Gamepad_DeviceChange();
// Once per step, after the keyboard and mouse.
void Gamepad_PollAll();
// The step's gamepad and joystick events.
void Gamepad_DispatchEvents();
// After a game restart: the connected pads are announced again.
void Gamepad_AnnounceAll();
void Gamepad_ShutdownAll();
