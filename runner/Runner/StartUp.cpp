#include "runner/Runner/StartUp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "host/fs/Files.h"
#include "host/os/Environment.h"
#include "runner/Code/Console.h"
#include "runner/Code/Error.h"
#include "runner/Code/ErrorReporting.h"
#include "runner/Code/ErrorState.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Option/Options.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Run/Run_Requests.h"
#include "runner/Runner/CommandLine.h"
#include "runner/Runner/Dialogs.h"
#include "runner/Runner/LoadGame.h"
#include "runner/Runner/Runner_Main.h"
#include "runner/Runner/Subsystems.h"
#include "runner/Support/Paths.h"

namespace {

constexpr size_t kTempDirectoryMax = 256;
constexpr size_t kGameFileDialogBytes = 2048;

std::string g_TempDirectory;

// The desktop's open-file dialog. A path longer than the buffer is no choice: cut short it would
// name another file.
bool AskForGameFile(char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return false;
  buffer[0] = '\0';
  std::string path;
  if (!Dialog_GetOpenFileName("All Files (*.*)|*.*", "", "", "", &path) || path.size() >= size) return false;
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return true;
}

StartUpSeams DefaultSeams() { return StartUpSeams{&AskForGameFile}; }
StartUpSeams g_Seams = DefaultSeams();

void Announce(const char* text) { SilentConsole->Output("%s", text); }

bool IsHeadless() { return g_CommandLine.headless; }

void OutOfMemoryBox(const char* text, const char* caption) {
  std::string message = std::string(caption != nullptr ? caption : "") + "\n" + (text != nullptr ? text : "");
  ShowErrorMessageBox(message.c_str());
}

// The default place of the data file, named when none could be found.
std::string DefaultDataFilePath() {
  std::string path = GetExecutablePath();
  const size_t slash = path.find_last_of('/');
  path.resize(slash == std::string::npos ? 0 : slash + 1);
  return path + "data.win";
}

// Never waits on a pipe: what is not a plain file is refused when it is read.
bool FileReadable(const char* path) { return host::fs::CanOpenForReading(path); }

// The bundle first, then the path as given (a picked file, a folder outside both areas), then the
// save area, where a game may keep a data file it wrote. Empty when none of them holds the file.
std::string ResolveDataFile(const std::string& path) {
  std::string resolved = File_BundlePath(path.c_str());
  if (!resolved.empty() && FileReadable(resolved.c_str())) return resolved;
  if (FileReadable(path.c_str())) return path;
  resolved = File_SavePath(path.c_str());
  if (!resolved.empty() && FileReadable(resolved.c_str())) return resolved;
  return {};
}

bool GameNotFound(const std::string& path) {
  const std::string message = "Unable to find game!!: " + path;
  ShowErrorMessageBox(message.c_str());
  // After a game change only that game ends and the game it came from runs again: the code 1 is
  // the process's, given only when the process ends here.
  if (Runner_ReturnsAfterThisGame()) return false;
  g_RunnerState.exitCode = 1;
  if (!g_RunnerState.launchedByGameChange) g_RunnerState.endProcess = true;
  return false;
}

}  // namespace

StartUpSeams& StartUp_Seams() { return g_Seams; }
void StartUp_ResetSeams() { g_Seams = DefaultSeams(); }

void Runner_ErrorCallback(const char* text, int) { Error_ReportRuntime(text, true); }

void Runner_SetTempDirectory() {
  g_TempDirectory.clear();
  for (const char* name : {"temp", "tmp"}) {
    const char* value = host::GetEnvironmentVariable(name);
    if (value != nullptr && value[0] != '\0' && std::strlen(value) < kTempDirectoryMax) {
      g_TempDirectory = value;
      return;
    }
  }
  g_TempDirectory = "/tmp";
}

const char* Runner_GetTempDirectory() { return g_TempDirectory.c_str(); }

DisplayModeRequest Startup_DisplayModeFromCodes(int sizeCode, int refreshCode, int depthCode) {
  static constexpr int kWidths[] = {320, 640, 800, 1024, 1280, 1600};
  static constexpr int kHeights[] = {240, 480, 600, 768, 1024, 1200};
  static constexpr int kRates[] = {60, 70, 85, 100, 120};
  DisplayModeRequest mode{-1, -1, -1, -1};
  if (sizeCode >= 1 && sizeCode <= 6) {
    mode.width = kWidths[sizeCode - 1];
    mode.height = kHeights[sizeCode - 1];
  }
  if (refreshCode >= 1 && refreshCode <= 5) mode.refresh = kRates[refreshCode - 1];
  if (depthCode == 1) mode.depth = 16;
  if (depthCode == 2) mode.depth = 32;
  return mode;
}

bool Runner_RunPhase(RunnerPhase phase) {
  for (const RunnerStep& step : Runner_Phase(phase)) {
    if (*step.announce != '\0') Announce(step.announce);
    if (!step.wanted()) continue;
    if (step.run()) continue;
    if (*step.failure != '\0') ShowErrorMessageBox(step.failure);
    return false;
  }
  return true;
}

bool Runner_EarlyInit() {
  MemoryManager_FailureHandler = &Runner_ErrorCallback;
  OutOfMemory_IsHeadless = &IsHeadless;
  OutOfMemory_MessageBox = &OutOfMemoryBox;
  Runner_InstallSubsystems();
  Runner_RunPhase(RunnerPhase::kEarlyInit);
  return true;
}

void Runner_SetRunDefaults() {
  RunnerGlobals& g = g_RunnerGlobals;
  Runner_SetText(&g.captionHealth, "Health: ");
  Runner_SetText(&g.captionScore, nullptr);
  Runner_SetText(&g.captionLives, nullptr);
  g_RunnerState.running = false;
  g.debuggerPaused = false;
  g_RunnerState.quitRequested = false;
  g.score = 0.0;
  g.lives = -1.0;
  g.health = 100.0;
  g.showScore = true;
  g.transitionKind = 0;
  g.cursorSprite = -1;
  g.automaticDraw = true;
  g.stepCounter = 0;
}

void Runner_ShowBanner() {
  SilentConsole->Output(
      "\n***************************************\n*     Tamble Games Runner v%d.%d(%d)[r%d]    *\n"
      "***************************************\t \n",
      kRunnerVersionMajor, kRunnerVersionMinor, kRunnerVersionBuild, kRunnerVersionRevision);
}

void Runner_RecordStartTime() { g_RunnerGlobals.startTimeSeconds = static_cast<int64_t>(std::time(nullptr)); }

bool Runner_LoadGameFile() {
  std::string path = g_RunnerState.dataFilePath != nullptr ? g_RunnerState.dataFilePath : "";
  if (path.empty()) {
    char chosen[kGameFileDialogBytes] = {};
    if (IsHeadless() || !g_Seams.askForGameFile(chosen, sizeof chosen) || chosen[0] == '\0') {
      return GameNotFound(DefaultDataFilePath());
    }
    chosen[sizeof chosen - 1] = '\0';
    path = chosen;
    SilentConsole->Output("RunnerLoadGame() - %s\n", path.c_str());
    Runner_SetText(&g_RunnerState.dataFilePath, path.c_str());
  }
  const std::string resolved = ResolveDataFile(path);
  if (resolved.empty()) return GameNotFound(path);
  if (!RunnerLoadGame(resolved.c_str())) return GameNotFound(path);
  return true;
}

bool Startup_InitGraphics() {
  int size = -1;
  int refresh = -1;
  int depth = -1;
  if (Options_FullScreenModeCodes(&size, &refresh, &depth)) {
    const DisplayModeRequest mode = Startup_DisplayModeFromCodes(size, refresh, depth);
    Display_SetMode(mode.width, mode.height, mode.refresh, mode.depth);
  }
  return Runner_RunPhase(RunnerPhase::kGraphics);
}

bool PrepareGame() {
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  if (!Runner_RunPhase(RunnerPhase::kLoadGame)) {
    DebugConsole->Output("Failed to load the game\n");
    return false;
  }
  return Runner_RunPhase(RunnerPhase::kPrepareGame);
}

void InitXYLFunctions() {
  Runner_RunPhase(RunnerPhase::kBuiltinFamilies);
  Announce("Fini\n");
}

bool Runner_StartUp() { return Runner_RunPhase(RunnerPhase::kStartUp); }

void Runner_ShutDownServices() { Runner_RunPhase(RunnerPhase::kShutDown); }

void Runner_FreeAll() {
  Runner_RunPhase(RunnerPhase::kFreeAll);
  Error_DestroyForm();
}

void Runner_PrepareRestart() {
  RunnerState& s = g_RunnerState;
  std::string line;
  if (g_PendingGameChange.pending) {
    line = Runner_GameChangeLine(g_PendingGameChange.dataFile, g_PendingGameChange.returnFile);
    if (g_PendingGameChange.returnFile != nullptr) {
      std::printf("%s\n", line.c_str());
      std::fflush(stdout);
    }
    s.launchedByGameChange = true;
    // A game started by another runs with Steam support on, which locks it out of the external
    // calls into native libraries.
    g_CommandLine.steam = true;
    Paths_SetSavePrePend(g_PendingGameChange.savePrefix);
    Runner_ClearPendingGameChange();
  } else if (!g_CommandLine.exitGameFile.empty()) {
    const std::string exitFile = g_CommandLine.exitGameFile;
    g_CommandLine.exitGameFile.clear();
    line = Runner_GameChangeLine(exitFile.c_str(), nullptr);
    // A line cut short would name another file (or none).
    if (line.size() > kCommandLineMax) {
      MainConsole->Output("Cannot return to %s: the file name is too long\n", exitFile.c_str());
      if (s.exitCode == 0) s.exitCode = 1;
      return;
    }
    s.launchedByGameChange = false;
    Paths_SetSavePrePend("");
    Paths_SetHeaderGameName("");
    // The launching game's save area was open to the game it launched only.
    File_SetParentSaveDirectory(nullptr);
  } else {
    return;
  }
  Runner_SetText(&s.commandLine, line.c_str());
  s.restartRequested = true;
}

void Runner_FreeGlobals() {
  RunnerGlobals& g = g_RunnerGlobals;
  Runner_SetText(&g.captionHealth, nullptr);
  Runner_SetText(&g.captionScore, nullptr);
  Runner_SetText(&g.captionLives, nullptr);
  Runner_SetText(&g_RunnerState.dataFilePath, nullptr);
  // The game directory goes with it: the next pass finds its data file from the working directory,
  // as the first did, never in the folder of the game that ran last.
  Paths_SetDataFilePath(nullptr);
  g_TempDirectory.clear();
  g = RunnerGlobals{};
  g_RunnerState.running = false;
  g_RunnerState.quitRequested = false;
  // The game's requests and its game_end code end with it; the process's exit code stays.
  RunRequests_Reset();
  Error_ResetForNextGame();
  Runner_RunPhase(RunnerPhase::kFreeGlobals);
}
