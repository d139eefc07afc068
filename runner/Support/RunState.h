#pragma once
// Process-wide run state that every module may read: the state of the pass and the restart loop,
// the values the start-up sets for the built-in variables, and the parsed command-line options.
// The runner (runner/Runner) fills them: the command-line parser, the start-up and the restart loop.
#include <cstdint>
#include <string>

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
  bool showLives = false;
  bool showHealth = false;
  // Set by show_score and the caption action; saved with a game.
  bool captionChanged = false;
  int32_t transitionKind = 0;
  int32_t cursorSprite = -1;
  bool automaticDraw = true;
  int64_t stepCounter = 0;
  bool debuggerPaused = false;
  int64_t startTimeSeconds = 0;         // wall clock when the data file was read
};
extern RunnerGlobals g_RunnerGlobals;

struct CommandLineOptions {
  // Reset at the start of every parse.
  bool debug = false;
  int32_t debugFlags = 0;
  bool extensionCallsOff = false;
  bool recordInput = false;
  bool playbackInput = false;
  bool codeExecutionOn = true;
  bool noAudio = false;
  bool inAWindow = false;

  // Kept from one parse (and one pass) to the next.
  std::string inputFile;
  bool traceExecution = false;
  bool vmTrace = false;
  std::string exitGameFile;
  bool headless = false;
  std::string outputFile;
  std::string debugOutputFile;
  std::string profileDumpFile;
  int32_t profileDumpFrames = 0;
  bool profileDumpArmed = false;
  std::string launchArgument;
  int32_t sleepMargin = 10;
  bool sleepMarginGiven = false;
  bool multiVB = false;
  bool noVB = false;
  bool manualVSync = false;
  bool noDirectInput = false;
  bool steam = false;
  bool networkDebug = false;
  std::string dirPath;
  std::string tbDebugPath;
};
extern CommandLineOptions g_CommandLine;

// Switches debug_event turns on and off at run time (the VM trace is g_CommandLine.vmTrace).
struct RuntimeDebugSwitches {
  bool badReferencesIgnored = false;  // the interpreter passes over bad references instead of failing
};
extern RuntimeDebugSwitches g_RuntimeDebugSwitches;

// Replaces an owned text with a copy of text (null clears it).
void Runner_SetText(char** slot, const char* text);

// The thread that runs the game; the message pump works on it alone.
void Runner_RecordMainThread();
bool Runner_IsMainThread();
