#pragma once
// Puts the runner's process-wide start-up state back before and after each test, and records
// the steps of the runner's phases that a test replaces.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "runner/Code/Console.h"
#include "runner/Code/ErrorReporting.h"
#include "runner/Code/ErrorState.h"
#include "runner/Graphics/MessagePump.h"
#include "runner/Graphics/Window.h"
#include "runner/Physics/PhysicsWorld.h"
#include "runner/Runner/CommandLine.h"
#include "runner/Runner/Runner_Main.h"
#include "runner/Runner/StartUp.h"
#include "runner/Runner/Subsystems.h"
#include "runner/Sound/Audio.h"
#include "runner/Sound/Sound.h"
#include "runner/Steam/Steam.h"
#include "runner/Support/Paths.h"

inline std::vector<std::string>& HookCalls() {
  static std::vector<std::string> calls;
  return calls;
}
inline void RecordCall(const std::string& name) { HookCalls().push_back(name); }

// The step of a phase with that name; null when the phase has none.
inline RunnerStep* FindStep(RunnerPhase phase, const char* name) {
  for (RunnerStep& step : Runner_Phase(phase)) {
    if (std::strcmp(step.name, name) == 0) return &step;
  }
  return nullptr;
}

// Replaces the routine of a phase's step (ResetRunnerState puts every phase back).
inline void ReplaceStep(RunnerPhase phase, const char* name, bool (*run)()) {
  RunnerStep* step = FindStep(phase, name);
  ASSERT_NE(step, nullptr) << name;
  step->run = run;
}

namespace runner_test {

inline std::vector<std::string>& StepLabels() {
  static std::vector<std::string> labels;
  return labels;
}

template <size_t I>
bool RecordLabel() {
  RecordCall(StepLabels()[I]);
  return true;
}

template <size_t... I>
constexpr auto Recorders(std::index_sequence<I...>) {
  return std::array<bool (*)(), sizeof...(I)>{&RecordLabel<I>...};
}

}  // namespace runner_test

// Replaces a phase's step by one that records `label` (the step's name by default) and succeeds.
inline void RecordStep(RunnerPhase phase, const char* name, const char* label = nullptr) {
  static constexpr auto kRecorders = runner_test::Recorders(std::make_index_sequence<64>());
  std::vector<std::string>& labels = runner_test::StepLabels();
  ASSERT_LT(labels.size(), kRecorders.size());
  labels.emplace_back(label != nullptr ? label : name);
  ReplaceStep(phase, name, kRecorders[labels.size() - 1]);
}

inline void ResetRunnerState() {
  Runner_ResetPhases();
  runner_test::StepLabels().clear();
  StartUp_ResetSeams();
  Window_ResetSeams();  // the start-up wires the window to the running room
  CommandLine_ResetAll();
  Error_ResetAll();
  ErrorDialog_ResetSeams();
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
  // A test that ran the prepare steps opened the mixer and started the audio engine.
  Sound_Shutdown();
  Audio_ResetForTests();
  Steam_ResetForTests();
  // "-debug" and the options' Debug key install the physics assertion hook.
  Physics_FreeAll();
  // A loaded header names the game, and the save-area prefix follows from that name.
  Paths_SetHeaderGameName(nullptr);
  Paths_SetSavePrePend(nullptr);
}

class RunnerStateGuard {
 public:
  RunnerStateGuard() { ResetRunnerState(); }
  ~RunnerStateGuard() { ResetRunnerState(); }
  RunnerStateGuard(const RunnerStateGuard&) = delete;
  RunnerStateGuard& operator=(const RunnerStateGuard&) = delete;
};
