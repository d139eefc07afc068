/*
 * Turns a quit message, from the window or from another thread, into the run-state flags; an
 * atomic flag holds a posted one until the main thread's next pump.
 */
#include "runner/Graphics/MessagePump.h"

#include <atomic>

#include "runner/Graphics/Window.h"
#include "runner/Support/RunState.h"

namespace {

std::atomic<bool> g_QuitPosted{false};

}  // namespace

void Win32_PumpMessages() {
  if (!Runner_IsMainThread()) return;
  bool quit = Window_DispatchMessages();
  if (g_QuitPosted.exchange(false)) quit = true;
  if (quit) {
    g_RunnerState.running = false;
    g_RunnerState.quitRequested = true;
  }
}

void Win32_PostQuit() { g_QuitPosted.store(true); }

void Win32_ClearPostedQuit() { g_QuitPosted.store(false); }
