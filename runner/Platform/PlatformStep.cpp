#include "runner/Platform/PlatformStep.h"

#include "runner/Code/Console.h"

namespace {

bool g_PauseRegistered = false;
bool g_Paused = false;

}  // namespace

void Pause_Request() { g_PauseRegistered = true; }
bool Pause_IsPaused() { return g_Paused; }

void Pause_Reset() {
  g_PauseRegistered = false;
  g_Paused = false;
}

// The platform's per-step service has nothing to do on this platform (the achievement cache
// steps as a subsystem of its own); the pause event is all there is.
void Platform_Step() {
  if (g_PauseRegistered) {
    DebugConsole->Output("Pause event has been registered for this frame\n");
    g_Paused = true;
    g_PauseRegistered = false;
  } else if (g_Paused) {
    DebugConsole->Output("Pause event has been unregistered\n");
    g_Paused = false;
  }
}
