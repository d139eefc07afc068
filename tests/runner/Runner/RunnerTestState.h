#pragma once
// Puts the runner's process-wide start-up state back before and after each test, and records
// the calls that hooks receive.
#include <string>
#include <vector>

#include "runner/Code/Console.h"
#include "runner/Code/ErrorState.h"
#include "runner/Runner/CommandLine.h"
#include "runner/Runner/ErrorReporting.h"
#include "runner/Runner/RunnerHooks.h"
#include "runner/Runner/Runner_Main.h"

inline std::vector<std::string>& HookCalls() {
  static std::vector<std::string> calls;
  return calls;
}
inline void RecordCall(const std::string& name) { HookCalls().push_back(name); }

inline void ResetRunnerState() {
  RunnerHooks_Reset();
  CommandLine_ResetAll();
  Error_ResetAll();
  Error_ResetDialogSeams();
  Console_ResetRouting();
  Runner_SetText(&g_RunnerState.commandLine, nullptr);
  Runner_SetText(&g_RunnerState.dataFilePath, nullptr);
  Runner_SetText(&g_RunnerGlobals.captionHealth, nullptr);
  Runner_SetText(&g_RunnerGlobals.captionScore, nullptr);
  Runner_SetText(&g_RunnerGlobals.captionLives, nullptr);
  Runner_ClearPendingGameChange();
  g_RunnerState = RunnerState{};
  g_RunnerGlobals = RunnerGlobals{};
  Runner_RecordMainThread();
  Win32_ClearPostedQuit();
  g_Error_BreakOnError = false;
  HookCalls().clear();
}

class RunnerStateGuard {
 public:
  RunnerStateGuard() { ResetRunnerState(); }
  ~RunnerStateGuard() { ResetRunnerState(); }
  RunnerStateGuard(const RunnerStateGuard&) = delete;
  RunnerStateGuard& operator=(const RunnerStateGuard&) = delete;
};
