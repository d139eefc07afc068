#pragma once
// Process-wide run state and the restart loop: each pass parses the command line, starts the
// runner, runs frames until the game ends, shuts down and, for a game change or "-exit",
// runs again in the same process.
#include <cstdint>
#include <string>
#include <vector>

#include "runner/Support/RunState.h"

// Set by tbg_player_run; taken by Runner_PrepareRestart.
struct PendingGameChange {
  bool pending = false;
  char* dataFile = nullptr;             // owned
  char* returnFile = nullptr;           // owned; may be null
  char* savePrefix = nullptr;           // owned; may be null
};
extern PendingGameChange g_PendingGameChange;
// False (and nothing pending) without a data file or when the rebuilt command line would not fit
// in kCommandLineMax bytes.
bool Runner_SetPendingGameChange(const char* dataFile, const char* returnFile, const char* savePrefix);
// The command line of a game change: -game "file", and -exit "file" when there is one to return
// to; each name reads back exactly, whatever it holds.
std::string Runner_GameChangeLine(const char* dataFile, const char* returnFile);
// The longest rebuilt command line.
constexpr size_t kCommandLineMax = 4095;
void Runner_ClearPendingGameChange();

// Process entry: records the main thread, keeps argv as the arguments of the first pass and runs
// the restart loop. The first pass moves the files named with at signs in the game's folder.
// Returns the process exit code.
int Runner_Main(int argc, char** argv);
// The arguments a pass parses when no rebuilt command line is set (commandLine null).
void Runner_SetArguments(const std::vector<std::string>& arguments);
// Runs passes until one ends without a restart request; returns the exit code.
int Runner_RunPasses();
// One pass; true when another pass was requested.
bool Runner_RunPass();
// True while the running game came by a game change and has a game to return to: a failed start
// then ends only this game, and the exit code of the process is left to the game after it.
bool Runner_ReturnsAfterThisGame();
