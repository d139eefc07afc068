#pragma once
// What the run module needs from modules above it (the frame loop, its game clock, the debugger,
// the start and end options, saved games) and the process exit tests replace. Every entry has a
// working default, so callers never test for null; runner/Runner/Subsystems.cpp points entries
// at their providers.
#include <cstdint>

// Flushes the output and ends the process at once with the code.
[[noreturn]] void Run_FlushAndExit(int32_t code);

struct RunSeams {
  // The frame loop's start, before the first frame.
  void (*mainLoopEnter)() = [] {};
  // The game clock's rate (second-generation games start at the header's game speed).
  void (*setGameSpeed)(double framesPerSecond) = [](double) {};
  // The debugger: the game waits for it to connect, a restart it drives is running, and the
  // messages it is sent.
  bool (*debuggerWaits)() = [] { return false; };
  bool (*debuggerRestartInProgress)() = [] { return false; };
  void (*debugQueueMessage)(const char* text, int32_t kind) = [](const char*, int32_t) {};
  void (*debugNoteRoomSwitch)(const char* text) = [](const char*) {};
  // Game start of second-generation games, first of all: the draw colour from the options.
  void (*applyStartDrawColour)() = [] {};
  // Game start, once the extensions are initialised: the cursor and the texture interpolation
  // from the options.
  void (*applyStartOptions)() = [] {};
  // Game end, once the extensions are finalised: the cursor, text-drawing and render-state
  // defaults (the sounds are stopped before the game finishes).
  void (*restoreDefaults)() = [] {};
  // Room change -300: loads the saved game that is waiting.
  void (*loadSavedGame)() = [] {};
  // Ends the process with the code. Nothing is unwound or freed, and the output written so far is
  // all that must survive.
  void (*processExit)(int32_t code) = Run_FlushAndExit;
};
RunSeams& Run_Seams();
void Run_ResetSeams();
