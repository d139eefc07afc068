#include "host/os/ShellFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "host/os/Environment.h"

namespace host {

namespace {

// Joins a base folder and a suffix, with no doubled or trailing separators.
bool Put(char* buffer, size_t size, const char* base, const char* suffix) {
  size_t baseLength = std::strlen(base);
  while (baseLength > 1 && base[baseLength - 1] == '/') --baseLength;
  if (baseLength == 1 && suffix[0] == '/') baseLength = 0;  // root: the suffix brings the '/'
  const int written = std::snprintf(buffer, size, "%.*s%s", static_cast<int>(baseLength), base, suffix);
  if (written < 0 || static_cast<size_t>(written) >= size) {
    buffer[0] = '\0';
    return false;
  }
  return true;
}

const char* HomeDirectory(passwd* entry, char* scratch, size_t scratchSize) {
  const char* home = GetEnvironmentVariable("HOME");
  if (home != nullptr && home[0] == '/') return home;
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), entry, scratch, scratchSize, &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    return found->pw_dir;
  }
  return nullptr;
}

}  // namespace

bool GetShellFolderPath(ShellFolder folder, char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return false;
  buffer[0] = '\0';
  const bool local = folder == ShellFolder::kLocalAppData;
  // Relative XDG values are invalid by the base-directory rules and are ignored.
  const char* xdg = GetEnvironmentVariable(local ? "XDG_DATA_HOME" : "XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return Put(buffer, size, xdg, "");
  passwd entry{};
  char scratch[4096];
  const char* home = HomeDirectory(&entry, scratch, sizeof scratch);
  if (home == nullptr) return false;
  return Put(buffer, size, home, local ? "/.local/share" : "/.config");
}

}  // namespace host
