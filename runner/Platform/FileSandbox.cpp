// The two resolvers and the allow lists. Paths are compared folder by folder: a path is inside a
// folder when it is the folder itself or continues it with a separator, so "/save2/x" is not
// inside "/save". A path that a link inside an area carries out of that area is refused too,
// unless the sandbox is off.
#include "runner/Platform/FileSandbox.h"

#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "runner/Base/Utf8.h"
#include "runner/Code/Console.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Support/OptionsRecord.h"
#include "runner/Support/Paths.h"
#include "runner/Support/Utf16.h"

Whitelist FileReadWhitelist;
Whitelist FileWriteWhitelist;

namespace {

std::string g_parentSaveDirectory;

void ToForwardSlashes(std::string& text) {
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
}

// A folder text without its trailing separators ("/" stays "/").
std::string Folder(std::string text) {
  ToForwardSlashes(text);
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

std::string CurrentDirectory() {
  std::error_code error;
  const std::filesystem::path cwd = std::filesystem::current_path(error);
  return error ? std::string("/") : Folder(cwd.string());
}

// The absolute path of a name as the system's full-path routine makes it: relative names are
// taken from the current directory, "." and ".." are folded, repeated separators merged.
std::string FullPath(const char* name) {
  std::string raw(name);
  ToForwardSlashes(raw);
  if (raw.empty() || raw[0] != '/') raw = CurrentDirectory() + "/" + raw;
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= raw.size()) {
    size_t end = raw.find('/', start);
    if (end == std::string::npos) end = raw.size();
    const std::string part = raw.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string full;
  for (const std::string& part : parts) full += "/" + part;
  if (full.empty()) full.push_back('/');
  // A name ending in a separator keeps it, as a folder name does.
  if (raw.size() > 1 && raw.back() == '/' && full != "/") full += '/';
  return full;
}

// The folder-boundary prefix test. On success *rest is what follows the folder, without the
// separator between them.
bool Inside(const std::string& path, const std::string& folder, std::string* rest = nullptr) {
  if (folder.empty()) return false;
  if (folder == "/") {
    if (path.empty() || path[0] != '/') return false;
    if (rest != nullptr) *rest = path.substr(1);
    return true;
  }
  if (path.compare(0, folder.size(), folder) != 0) return false;
  if (path.size() == folder.size()) {
    if (rest != nullptr) rest->clear();
    return true;
  }
  if (path[folder.size()] != '/') return false;
  if (rest != nullptr) *rest = path.substr(folder.size() + 1);
  return true;
}

std::string Join(const std::string& folder, const std::string& rest) {
  if (rest.empty()) return folder + "/";
  return folder == "/" ? "/" + rest : folder + "/" + rest;
}

// Where the path really lands once links are followed (the missing tail taken as written).
std::string Physical(const std::string& path) {
  std::error_code error;
  std::filesystem::path real = std::filesystem::weakly_canonical(path, error);
  return error ? path : Folder(real.string());
}

// A destination mapped into an area must stay in it after its links are followed.
bool StaysInside(const std::string& destination, const std::string& area) {
  return Inside(Physical(destination), Physical(area));
}

std::string GameFolder() { return Folder(FullPath(GetGameDirectory())); }

std::string SaveFolder() {
  const char* prefix = GetSavePrePend();
  if (prefix == nullptr || prefix[0] == '\0') return {};
  return Folder(FullPath(prefix));
}

bool SandboxDisabled() { return Options_Has(kOption_FileSandbox); }

// Whether the text survives the UTF-8 to UTF-16 round trip unchanged: no stray, cut-off,
// overlong or surrogate sequence.
bool WellFormed(const char* text) { return Utf8ThroughUtf16(text) == text; }

bool EntryMatches(const WhitelistEntry* entry, const char* path) {
  if (entry->path == nullptr) return false;
  if (!entry->prefix) {
    // Letter case aside, the picked file only. Read loosely, a malformed sequence is a character
    // it does not hold (C0 AF a '/', naming a file in a folder above): such names match their
    // own bytes alone.
    if (!WellFormed(path) || !WellFormed(entry->path)) return std::strcmp(entry->path, path) == 0;
    return Utf8_CompareNoCase(entry->path, path) == 0;
  }
  const std::string folder = Folder(entry->path);
  return Inside(path, folder);
}

}  // namespace

void Whitelist_Add(Whitelist* list, const char* text, bool prefix) {
  if (list == nullptr || text == nullptr) return;
  std::string copy(text);
  ToForwardSlashes(copy);
  auto* entry = static_cast<WhitelistEntry*>(MemAllocClear(sizeof(WhitelistEntry)));
  entry->path = static_cast<char*>(MemAlloc(copy.size() + 1));
  std::memcpy(entry->path, copy.c_str(), copy.size() + 1);
  entry->prefix = prefix;
  entry->next = list->head;
  list->head = entry;
}

bool Whitelist_Matches(const Whitelist* list, const char* path) {
  if (list == nullptr || path == nullptr) return false;
  for (const WhitelistEntry* e = list->head; e != nullptr; e = e->next) {
    if (EntryMatches(e, path)) return true;
  }
  return false;
}

bool Whitelist_MatchesPrefix(const Whitelist* list, const char* path) {
  if (list == nullptr || path == nullptr) return false;
  for (const WhitelistEntry* e = list->head; e != nullptr; e = e->next) {
    if (e->prefix && EntryMatches(e, path)) return true;
  }
  return false;
}

void Whitelist_Clear(Whitelist* list) {
  if (list == nullptr) return;
  while (list->head != nullptr) {
    WhitelistEntry* next = list->head->next;
    MemFree(list->head->path);
    MemFree(list->head);
    list->head = next;
  }
}

void File_SetParentSaveDirectory(const char* directory) {
  g_parentSaveDirectory = directory != nullptr && directory[0] != '\0' ? Folder(FullPath(directory)) : std::string();
}

int File_ResolveBundlePath(std::string& out, const char* name) {
  out.clear();
  if (name == nullptr) return -1;
  const std::string full = FullPath(name);
  const std::string cwd = CurrentDirectory();
  const std::string game = GameFolder();
  std::string rest;
  std::string mapped;
  if (Inside(full, cwd, &rest)) {
    mapped = Inside(full, game) ? full : Join(game, rest);
  } else if (Inside(full, game, &rest)) {
    // The working directory is the game data file's folder, as the game directory is.
    mapped = Join(game, rest);
  }
  if (!mapped.empty()) {
    if (SandboxDisabled() || StaysInside(mapped, game)) out = mapped;
    return 0;
  }
  if (SandboxDisabled() || Whitelist_Matches(&FileReadWhitelist, full.c_str())) out = full;
  return 0;
}

int File_ResolveSavePath(std::string& out, const char* name) {
  out.clear();
  if (name == nullptr) return -1;
  const std::string full = FullPath(name);
  const std::string cwd = CurrentDirectory();
  const std::string game = GameFolder();
  const std::string save = SaveFolder();
  const bool whitelisted = Whitelist_Matches(&FileWriteWhitelist, full.c_str());
  // No save area is known before the data file names the game: nothing is written, quietly.
  if (save.empty() && !whitelisted && !SandboxDisabled() && g_parentSaveDirectory.empty()) return 0;
  std::string rest;
  std::string mapped;
  if (!save.empty()) {
    // A path already in the save area stays where it is, even when the current directory holds
    // the save area (the home folder, say): mapping it again would nest the area in itself.
    std::string inGame;
    const bool underCwd = Inside(full, cwd, &rest);
    const bool underGame = Inside(full, game, &inGame);
    if (Inside(full, save)) {
      mapped = full;
    } else if (underGame && (!underCwd || game.size() > cwd.size())) {
      // From a folder above the game's, a path in the game's folder keeps its place there: a
      // shipped file changed and saved must land where its name is read back.
      mapped = Join(save, inGame);
    } else if (underCwd) {
      mapped = Join(save, rest);
    }
  }
  // With the sandbox off a link out of the area is followed, from the place the name maps to.
  if (!mapped.empty() && (SandboxDisabled() || StaysInside(mapped, save))) {
    out = mapped;
    if (whitelisted && DebugConsole != nullptr) DebugConsole->Output("Warning! Save location - redirected to: '%s'\n", out.c_str());
    return 0;
  }
  if (mapped.empty() && !g_parentSaveDirectory.empty() && Inside(full, g_parentSaveDirectory) &&
      StaysInside(full, g_parentSaveDirectory)) {
    out = full;
    if (whitelisted && DebugConsole != nullptr) {
      DebugConsole->Output("Warning! Save location - redirected to  parent app working dir: '%s'\n", out.c_str());
    }
    return 0;
  }
  if (SandboxDisabled() || whitelisted) {
    out = full;
    return 0;
  }
  if (DebugConsole != nullptr) DebugConsole->Output("Error! not allowing file operation with filename '%s'.\n", full.c_str());
  return 0;
}

std::string File_BundlePath(const char* name) {
  std::string path;
  File_ResolveBundlePath(path, name);
  return path;
}

std::string File_SavePath(const char* name) {
  std::string path;
  File_ResolveSavePath(path, name);
  return path;
}
