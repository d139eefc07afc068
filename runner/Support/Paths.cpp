/*
 * Each path is derived on the first request and later calls are answered from a static string. The
 * data file's path, the game name and the option flags come in through the setters, and the
 * getters combine them with what the host reports. The save prefix is built once from the name and
 * the flags, so a later change of either shows only after Paths_SetSavePrePend has emptied the
 * cached text.
 */
#include "runner/Support/Paths.h"

#include <climits>
#include <cstring>
#include <string>

#include "host/os/ModulePath.h"
#include "host/os/ShellFolder.h"
#include "runner/Code/Console.h"

namespace {

constexpr uint32_t kRoamingSaveAreaBit = 1u << 13;

std::string g_executablePath;
bool g_executablePathRead = false;
std::string g_dataFilePath;
std::string g_gameDirectory;
bool g_gameDirectoryMade = false;
std::string g_gameName;
uint32_t g_optionFlags = 0;
std::string g_savePrePend;

// The game name comes from the data file: it must stay one folder inside the save area.
std::string SafeFolderName(const std::string& name) {
  std::string safe = name;
  bool onlyDots = true;
  for (char& c : safe) {
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
    if (c != '.') onlyDots = false;
  }
  // A folder named ".." would lead to the parent, so it becomes "__", while "a..b" is kept.
  if (onlyDots) {
    for (char& c : safe) c = '_';
  }
  return safe;
}

}  // namespace

const char* GetExecutablePath() {
  if (!g_executablePathRead) {
    char buffer[PATH_MAX];
    host::GetModuleFileName(buffer, sizeof buffer);
    g_executablePath = buffer;
    g_executablePathRead = true;
  }
  return g_executablePath.c_str();
}

const char* GetGameDirectory() {
  if (!g_gameDirectoryMade) {
    size_t cut = g_dataFilePath.rfind('/');
    // A backslash is looked for only when the path holds no '/' at all.
    if (cut == std::string::npos) cut = g_dataFilePath.rfind('\\');
    // A bare file name lies in the working directory, not in the root.
    g_gameDirectory = cut == std::string::npos ? std::string(".") : g_dataFilePath.substr(0, cut);
    g_gameDirectory += '/';
    g_gameDirectoryMade = true;
  }
  return g_gameDirectory.c_str();
}

const char* GetSavePrePend() {
  // An empty text means not built yet, so a failed folder lookup is tried again on the next call.
  if (!g_savePrePend.empty() || g_gameName.empty()) return g_savePrePend.c_str();
  const host::ShellFolder folder =
      (g_optionFlags & kRoamingSaveAreaBit) != 0 ? host::ShellFolder::kAppData : host::ShellFolder::kLocalAppData;
  char path[PATH_MAX];
  if (!host::GetShellFolderPath(folder, path, sizeof path)) return g_savePrePend.c_str();
  g_savePrePend = path;
  if (g_savePrePend.back() != '/') g_savePrePend += '/';
  g_savePrePend += SafeFolderName(g_gameName);
  g_savePrePend += '/';
  if (SilentConsole != nullptr) SilentConsole->Output("SavePrePend = %s\n", g_savePrePend.c_str());
  return g_savePrePend.c_str();
}

void Paths_SetDataFilePath(const char* path) {
  g_dataFilePath = path != nullptr ? path : "";
  // The directory derives from this path and must be rebuilt on the next request.
  g_gameDirectoryMade = false;
}

void Paths_SetHeaderGameName(const char* name) { g_gameName = name != nullptr ? name : ""; }

void Paths_SetHeaderOptionFlags(uint32_t flags) { g_optionFlags = flags; }

void Paths_SetSavePrePend(const char* prefix) { g_savePrePend = prefix != nullptr ? prefix : ""; }
