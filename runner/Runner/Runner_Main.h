#pragma once
// Process-wide run state and the restart loop: each pass parses the command line, starts the
// runner, runs frames until the game ends, shuts down and, for a game change or "-exit",
// runs again in the same process.
#include <cstdint>

struct RunnerState {
  uint64_t mainThreadId = 0;
  char* commandLine = nullptr;          // owned; replaced by the rebuilt one before a restart
  char* dataFilePath = nullptr;         // owned; absolute after normalisation
  bool running = false;
  bool quitRequested = false;
  bool restartRequested = false;
  bool firstPass = true;
  int32_t exitCode = 0;
  bool launchedByGameChange = false;
  // The pass failed in a way that ends the process even when "-exit" named a return game.
  bool endProcess = false;
};
extern RunnerState g_RunnerState;

// Values the start-up sets and the built-in variables read.
struct RunnerGlobals {
  char* captionHealth = nullptr;        // owned
  char* captionScore = nullptr;
  char* captionLives = nullptr;
  double score = 0.0;
  double lives = -1.0;
  double health = 100.0;
  bool showScore = true;
  int32_t transitionKind = 0;
  int32_t cursorSprite = -1;
  bool automaticDraw = true;
  int64_t stepCounter = 0;
  bool debuggerPaused = false;
  int64_t startTimeSeconds = 0;         // wall clock when the data file was read
};
extern RunnerGlobals g_RunnerGlobals;

// Set by tbg_player_run; taken by Runner_PrepareRestart.
struct PendingGameChange {
  bool pending = false;
  char* dataFile = nullptr;             // owned
  char* returnFile = nullptr;           // owned; may be null
  char* savePrefix = nullptr;           // owned; may be null
};
extern PendingGameChange g_PendingGameChange;
// False (and nothing pending) for a name that the rebuilt command line could not carry.
bool Runner_SetPendingGameChange(const char* dataFile, const char* returnFile, const char* savePrefix);
void Runner_ClearPendingGameChange();

// Replaces an owned text with a copy of text (null clears it).
void Runner_SetText(char** slot, const char* text);

// Process entry: records the main thread, builds the command line from argv, moves the files
// named with at signs and runs the restart loop. Returns the process exit code.
int Runner_Main(int argc, char** argv);
// The command line as one text: each argument, quoted when it holds blanks or is empty.
char* Runner_JoinArguments(int argc, char** argv);
// Runs passes until one ends without a restart request; returns the exit code.
int Runner_RunPasses();
// One pass; true when another pass was requested.
bool Runner_RunPass();

void Runner_RecordMainThread();
bool Runner_IsMainThread();

// Win32_PumpMessages: main thread only; a quit message ends the loop after this frame.
void Win32_PumpMessages();
// Win32_PostQuit: queues the quit message for the next pump (any thread).
void Win32_PostQuit();
// Drops a quit message that was posted but not yet pumped.
void Win32_ClearPostedQuit();
