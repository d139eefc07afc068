/*
 * Holds the process-wide state objects and the helpers that change an owned text or compare the
 * calling thread with the recorded one.
 */
#include "runner/Support/RunState.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

RunnerState g_RunnerState;
RunnerGlobals g_RunnerGlobals;
CommandLineOptions g_CommandLine;
RuntimeDebugSwitches g_RuntimeDebugSwitches;

namespace {

uint64_t CurrentThreadId() { return static_cast<uint64_t>(std::hash<std::thread::id>{}(std::this_thread::get_id())); }

}  // namespace

void Runner_SetText(char** slot, const char* text) {
  // The old text goes before the copy is made, so text must not point into it.
  std::free(*slot);
  *slot = text != nullptr ? strdup(text) : nullptr;
}

void Runner_RecordMainThread() { g_RunnerState.mainThreadId = CurrentThreadId(); }

bool Runner_IsMainThread() { return g_RunnerState.mainThreadId == CurrentThreadId(); }
