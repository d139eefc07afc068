#pragma once
// The runner's start-up and shut-down: early initialisation, the announced start-up steps,
// PrepareGame, the built-in family registration, the shut-down order and the restart.

#include <cstddef>

enum class RunnerPhase;

// The open-file dialog of a start without a data file; tests answer it. The default shows the
// dialog layer's file chooser.
struct StartUpSeams {
  // False when the user picked no file; the chosen path otherwise, in buffer.
  bool (*askForGameFile)(char* buffer, size_t size);
};
StartUpSeams& StartUp_Seams();
void StartUp_ResetSeams();

// Runs the steps of a phase in order (runner/Runner/Subsystems.h): writes each step's
// announcement, passes over the steps not wanted, and ends at the first step that fails, after
// its message box. False when a step failed.
bool Runner_RunPhase(RunnerPhase phase);

// Connects the subsystems, then the early phase. Always true.
bool Runner_EarlyInit();
// The announced steps; false when a step failed (the frame loop then does not run).
bool Runner_StartUp();
// The run's start values of the run state and the globals (an early step).
void Runner_SetRunDefaults();
// The banner with the runner's version on the silent console.
void Runner_ShowBanner();
// Notes the wall clock when the data file was read.
void Runner_RecordStartTime();
// Finds the data file (in the bundle, as given, or in the save area) and hands its path to the
// loader; dataFilePath keeps the name as given. On failure shows "Unable to find game!!: %s",
// sets exit code 1 and, unless the pass came from a game change, ends the process.
bool Runner_LoadGameFile();
// The display mode the options ask for, then the graphics phase.
bool Startup_InitGraphics();
// Loads the game data, runs the prepare steps and starts the game.
bool PrepareGame();
// Registers the built-in families, announcing each.
void InitXYLFunctions();

void Runner_ShutDownServices();
void Runner_FreeAll();
// Builds the next pass's command line for a pending game change or "-exit".
void Runner_PrepareRestart();
void Runner_FreeGlobals();

// Runner_ErrorCallback: the memory manager's failure hook.
void Runner_ErrorCallback(const char* text, int kind);

// "temp", then "tmp" from the environment (values of 256 characters or more are passed over),
// else "/tmp".
void Runner_SetTempDirectory();
const char* Runner_GetTempDirectory();

struct DisplayModeRequest {
  int width;    // -1 keeps the current size
  int height;
  int refresh;  // -1 keeps the current rate
  int depth;    // -1 keeps the current depth
};
DisplayModeRequest Startup_DisplayModeFromCodes(int sizeCode, int refreshCode, int depthCode);

constexpr int kRunnerVersionMajor = 1;
constexpr int kRunnerVersionMinor = 0;
constexpr int kRunnerVersionBuild = 999;
constexpr int kRunnerVersionRevision = 32908;
