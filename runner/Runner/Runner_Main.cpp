#include "runner/Runner/Runner_Main.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "host/fs/Files.h"
#include "runner/Graphics/MessagePump.h"
#include "runner/Runner/AtFileMoves.h"
#include "runner/Runner/CommandLine.h"
#include "runner/Runner/CrashHandler.h"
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

bool NeedsQuotes(const char* text) {
  if (*text == '\0') return true;
  for (; *text != '\0'; ++text) {
    if (static_cast<unsigned char>(*text) <= 32) return true;
  }
  return false;
}

}  // namespace

bool Runner_SetPendingGameChange(const char* dataFile, const char* returnFile, const char* savePrefix) {
  // The names travel inside double quotes on the rebuilt command line; a quote in a name
  // would end the quoting early and let the rest be read as options.
  if (dataFile == nullptr || *dataFile == '\0' || std::strchr(dataFile, '"') != nullptr ||
      (returnFile != nullptr && std::strchr(returnFile, '"') != nullptr)) {
    return false;
  }
  Runner_SetText(&g_PendingGameChange.dataFile, dataFile);
  Runner_SetText(&g_PendingGameChange.returnFile, returnFile != nullptr && *returnFile != '\0' ? returnFile : nullptr);
  Runner_SetText(&g_PendingGameChange.savePrefix, savePrefix);
  g_PendingGameChange.pending = true;
  return true;
}

void Runner_ClearPendingGameChange() {
  Runner_SetText(&g_PendingGameChange.dataFile, nullptr);
  Runner_SetText(&g_PendingGameChange.returnFile, nullptr);
  Runner_SetText(&g_PendingGameChange.savePrefix, nullptr);
  g_PendingGameChange.pending = false;
}

char* Runner_JoinArguments(int argc, char** argv) {
  std::string line;
  for (int i = 0; i < argc; ++i) {
    if (argv[i] == nullptr) continue;
    if (!line.empty()) line += ' ';
    if (NeedsQuotes(argv[i])) {
      line += '"';
      line += argv[i];
      line += '"';
    } else {
      line += argv[i];
    }
  }
  return strdup(line.c_str());
}

bool Runner_RunPass() {
  RunnerState& s = g_RunnerState;
  s.restartRequested = false;
  s.endProcess = false;
  Win32_ClearPostedQuit();

  UseDefaultDataFile();
  Runner_ParseCommandLine(s.commandLine);
  if (g_CommandLine.headless) Headless_InstallCrashHandlers();
  MakeDataFilePathAbsolute();

  if (!Runner_EarlyInit()) {
    // A start that did not happen is a failure, whatever the exit code said so far.
    if (s.exitCode == 0) s.exitCode = 1;
    return false;
  }
  if (!Runner_StartUp() && s.exitCode == 0) s.exitCode = 1;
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

int Runner_RunPasses() {
  while (Runner_RunPass()) {
  }
  return g_RunnerState.exitCode;
}

int Runner_Main(int argc, char** argv) {
  g_RunnerState.exitCode = 0;
  Runner_RecordMainThread();
  Runner_SetText(&g_RunnerState.commandLine, nullptr);
  g_RunnerState.commandLine = Runner_JoinArguments(argc, argv);
  AtFiles_MoveAll(".");
  const int code = Runner_RunPasses();
  Runner_SetText(&g_RunnerState.commandLine, nullptr);
  return code;
}
