#pragma once
// The Steam platform.
// Not built yet: SteamStub.cpp answers as if it were absent.
#include <cstdint>

// The game's application id from the header.
void Steam_SetAppId(uint32_t id);
// Once per step.
void Steam_RunCallbacks();
void Steam_Shutdown();
