#pragma once
// The runner's phases as ordered tables of steps, and the wiring of the few tables through which
// lower modules reach higher ones. Every step calls its subsystem directly, or that subsystem's
// stub while it is not built; Subsystems.cpp defines the rows and is the one file that may
// include every module.
#include <cstddef>

// Always true: the default of RunnerStep::wanted.
bool RunnerStep_Always();

struct RunnerStep {
  const char* name;                       // the step as diagnostics and tests name it
  bool (*run)();                          // false: the step failed and its phase ends
  const char* announce = "";              // written on the silent console first, even when passed over
  const char* failure = "";               // shown in a message box when the step fails ("": none)
  bool (*wanted)() = &RunnerStep_Always;  // false: the step is passed over
};

enum class RunnerPhase {
  kEarlyInit,        // Runner_EarlyInit
  kStartUp,          // Runner_StartUp, once the data file was read
  kGraphics,         // the start-up's "Init Graphics" step
  kBuiltinFamilies,  // InitXYLFunctions: one row per family, in registration order
  kLoadGame,         // PrepareGame: reading the game data
  kPrepareGame,      // PrepareGame: what follows the data
  kPrepareSteps,     // Game_PrepareSteps
  kFramesBegin,      // before the first frame of a pass, whether the start-up worked or not
  kFrame,            // once per frame of a pass
  kFramesEnd,        // after the last frame of a pass
  kShutDown,         // Runner_ShutDownServices
  kFreeAll,          // Runner_FreeAll
  kFreeGlobals,      // Runner_FreeGlobals, after the runner's own globals
  kCount
};

struct RunnerSteps {
  RunnerStep* rows;
  size_t count;
  RunnerStep* begin() const { return rows; }
  RunnerStep* end() const { return rows + count; }
};

// The rows of a phase, in order. Tests may replace a row's routine; Runner_ResetPhases puts the
// rows defined here back.
RunnerSteps Runner_Phase(RunnerPhase phase);
void Runner_ResetPhases();

// Points the remaining cross-module tables (error path, dialog, window, splash of the lower
// layers) at the modules above them. Run once per start pass, before anything else starts.
void Runner_InstallSubsystems();
// The part that points the Code module's questions about the world (asset names, the running
// event, room requests, target walks, the instances of with-blocks) at the world modules; tests
// of the world run it alone.
void Runner_InstallWorldIntoCode();
// The asset finders that asset names (as constants and asset_get_index) resolve through, in the
// order they are searched.
void Runner_InstallAssetLookups();
