// Stand-in while the module is not built: what the runner sees when it is absent.
#include "runner/IO/Gamepad.h"

void Gamepad_CreatePads() {}
void Gamepad_Init() {}
void Gamepad_DeviceChange() {}
void Gamepad_PollAll() {}
void Gamepad_DispatchEvents() {}
void Gamepad_AnnounceAll() {}
void Gamepad_ShutdownAll() {}
