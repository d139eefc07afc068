/*
 * Forwards the life cycle of the gamepads to the XInput, DirectInput and legacy joystick back
 * ends, which fill one shared slot table. Back ends are shut down before the pads in the table are
 * deleted.
 */
#include "runner/IO/Gamepad.h"

#include "runner/IO/GamepadMapping.h"
#include "runner/IO/Gamepad_Backends.h"
#include "runner/IO/Gamepad_Class.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Support/Environment.h"
#include "runner/Support/RunState.h"

void Gamepad_RegisterBuiltins() {
  Gamepad_RegisterBuiltinRows();
  // Each source pushes its records at the head of one list, so a later source wins for the same
  // GUID: environment variable, then file, then built-in text.
  GamepadMapping_ParseText(GamepadMapping_BuiltinText(), GamepadMapping_BuiltinTextLength());
  GamepadMapping_LoadFile("gamecontrollerdb.txt");
  if (char* config = Environment_GetVariableUtf8("SDL_GAMECONTROLLERCONFIG")) {
    GamepadMapping_AddToList(GamepadMapping_ParseOne(config));
    MemFree(config);
  }
  XInput_Load();
}

void Gamepad_CreatePads() { DInput_CreatePads(); }

void Gamepad_Init() { DInput_Init(); }

void Gamepad_DeviceChange() {
  if (!g_CommandLine.noDirectInput) Joystick_CheckPresence();
  XInput_RescanPads();
  if (!g_CommandLine.noDirectInput) DInput_Rescan();
}

void Gamepad_DispatchEvents() { HandleJoystick(); }

void Gamepad_AnnounceAll() { Gamepad_AnnounceConnected(); }

void Gamepad_ShutdownAll() {
  DInput_Shutdown();
  // Whether the game has joystick events is its own: a game started next in this process decides again.
  Joystick_Reset();
  // Gamepad_SetCount frees the pointer array but not the pads, so they are deleted first.
  for (int32_t i = 0; i < g_GamepadTable.count; ++i) {
    delete g_GamepadTable.pads[i];
    g_GamepadTable.pads[i] = nullptr;
  }
  Gamepad_SetCount(0);
}
