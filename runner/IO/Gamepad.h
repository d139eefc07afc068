#pragma once
// Gamepads.
// Not built yet: GamepadStub.cpp answers as if it were absent.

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
