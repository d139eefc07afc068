#pragma once
// The runner's start-up and shut-down: early initialisation, the announced start-up steps,
// PrepareGame, the built-in family registration, the shut-down order and the restart.

// Always true.
bool Runner_EarlyInit();
// The announced steps; false when a step failed (the frame loop then does not run).
bool Runner_StartUp();
// Finds the data file and hands it to the loader. On failure shows "Unable to find game!!: %s",
// sets exit code 1 and, unless the pass came from a game change, ends the process.
bool Runner_LoadGameFile();
bool Startup_InitGraphics();
// Loads the game data, runs the prepare steps and starts the game.
bool PrepareGame();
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
