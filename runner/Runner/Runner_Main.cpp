#include "runner/Runner/Runner_Main.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/fs/Files.h"
#include "runner/Graphics/MessagePump.h"
#include "runner/Runner/AtFileMoves.h"
#include "runner/Runner/CommandLine.h"
#include "runner/Runner/CrashHandler.h"
#include "runner/Runner/LoadGame.h"
#include "runner/Runner/Subsystems.h"
#include "runner/Runner/StartUp.h"
#include "runner/Support/Paths.h"

PendingGameChange g_PendingGameChange;

namespace {

// "data.win" beside the executable, when it opens for reading.
void UseDefaultDataFile() {
  std::string path = GetExecutablePath();
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return;
  path.resize(slash + 1);
  path += "data.win";
  if (host::fs::CanOpenForReading(path.c_str())) Runner_SetText(&g_RunnerState.dataFilePath, path.c_str());
}

void MakeDataFilePathAbsolute() {
  if (g_RunnerState.dataFilePath == nullptr || g_RunnerState.dataFilePath[0] == '\0') return;
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(g_RunnerState.dataFilePath, error);
  if (error) return;
  Runner_SetText(&g_RunnerState.dataFilePath, absolute.lexically_normal().string().c_str());
}

// The process's own arguments; the first pass parses them, a restart its rebuilt line.
std::vector<std::string>& Arguments() {
  static std::vector<std::string> arguments;
  return arguments;
}

// Files named with at signs are the game's own: they are moved in the folder of its data file
// only, never in whatever folder the user started the runner from. The data file and its debug
// data stay under the names the runner is about to read them by.
void MoveAtNamedFilesOfTheGame() {
  const char* path = g_RunnerState.dataFilePath;
  if (path == nullptr || !host::fs::IsRegularFile(path)) return;
  const std::string file = path;
  const size_t slash = file.find_last_of('/');
  const std::string debug = LoadGame_DebugDataPath(file);
  const std::vector<std::string> keep = {file.substr(slash + 1), debug.substr(debug.find_last_of('/') + 1)};
  AtFiles_MoveAll(slash == std::string::npos ? "." : (slash == 0 ? "/" : file.substr(0, slash).c_str()), keep);
}

}  // namespace

bool Runner_SetPendingGameChange(const char* dataFile, const char* returnFile, const char* savePrefix) {
  if (dataFile == nullptr || *dataFile == '\0') return false;
  // The names travel on the rebuilt command line, which holds at most kCommandLineMax bytes; a
  // line cut short would name another file.
  if (Runner_GameChangeLine(dataFile, returnFile).size() > kCommandLineMax) return false;
  Runner_SetText(&g_PendingGameChange.dataFile, dataFile);
  Runner_SetText(&g_PendingGameChange.returnFile, returnFile != nullptr && *returnFile != '\0' ? returnFile : nullptr);
  Runner_SetText(&g_PendingGameChange.savePrefix, savePrefix);
  g_PendingGameChange.pending = true;
  return true;
}

std::string Runner_GameChangeLine(const char* dataFile, const char* returnFile) {
  std::string line = "-game " + CommandLine_Quote(dataFile != nullptr ? dataFile : "");
  if (returnFile != nullptr && *returnFile != '\0') line += " -exit " + CommandLine_Quote(returnFile);
  return line;
}

void Runner_ClearPendingGameChange() {
  Runner_SetText(&g_PendingGameChange.dataFile, nullptr);
  Runner_SetText(&g_PendingGameChange.returnFile, nullptr);
  Runner_SetText(&g_PendingGameChange.savePrefix, nullptr);
  g_PendingGameChange.pending = false;
}

void Runner_SetArguments(const std::vector<std::string>& arguments) { Arguments() = arguments; }

bool Runner_RunPass() {
  RunnerState& s = g_RunnerState;
  s.restartRequested = false;
  s.endProcess = false;
  Win32_ClearPostedQuit();

  UseDefaultDataFile();
  if (s.commandLine != nullptr) {
    Runner_ParseCommandLine(s.commandLine);
  } else {
    Runner_ParseArguments(Arguments());
  }
  if (g_CommandLine.headless) Headless_InstallCrashHandlers();
  MakeDataFilePathAbsolute();
  if (s.firstPass) MoveAtNamedFilesOfTheGame();

  if (!Runner_EarlyInit()) {
    // A start that did not happen is a failure, whatever the exit code said so far.
    if (s.exitCode == 0) s.exitCode = 1;
    return false;
  }
  if (!Runner_StartUp() && s.exitCode == 0 && !Runner_ReturnsAfterThisGame()) s.exitCode = 1;
  Runner_RunPhase(RunnerPhase::kFramesBegin);
  while (s.running) Runner_RunPhase(RunnerPhase::kFrame);
  Runner_RunPhase(RunnerPhase::kFramesEnd);

  Runner_ShutDownServices();
  Win32_PostQuit();
  Runner_FreeAll();
  Runner_PrepareRestart();
  Runner_FreeGlobals();

  s.firstPass = false;
  if (s.endProcess) s.restartRequested = false;
  return s.restartRequested;
}

bool Runner_ReturnsAfterThisGame() {
  return g_RunnerState.launchedByGameChange && !g_CommandLine.exitGameFile.empty();
}

int Runner_RunPasses() {
  while (Runner_RunPass()) {
  }
  return g_RunnerState.exitCode;
}

int Runner_Main(int argc, char** argv) {
  g_RunnerState.exitCode = 0;
  Runner_RecordMainThread();
  Runner_SetText(&g_RunnerState.commandLine, nullptr);
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) {
    if (argv[i] != nullptr) arguments.emplace_back(argv[i]);
  }
  Runner_SetArguments(arguments);
  const int code = Runner_RunPasses();
  Runner_SetText(&g_RunnerState.commandLine, nullptr);
  return code;
}
