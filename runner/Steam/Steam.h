#pragma once
// The store platform: its library is loaded at run time by its Linux name; the game runs on
// without it, and every steam_* built-in then gives its not-initialised answer.
#include <cstdint>

// The game's application id from the header (0: the game does not use the store).
void Steam_SetAppId(uint32_t id);
// Start-up (first thing of Steam_RegisterBuiltins), then the steam_* built-ins.
void Steam_RegisterBuiltins();
void Steam_Init();
bool Steam_IsInitialised();
// Once per step: the library's callbacks and the deferred stats store.
void Steam_RunCallbacks();
// Game end.
void Steam_Shutdown();

// The file the library is loaded from: "libsteam_api.so" beside the executable, else found the
// system's way, unless a path was set (tests point it at their double). Null restores the default.
void Steam_SetLibraryPath(const char* path);
// Tests: back to the process-start state (library unloaded, flags clear, app id 0).
void Steam_ResetForTests();
