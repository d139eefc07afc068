#pragma once
// Stand-in for the shell's per-user application-data folders.
#include <cstddef>

namespace host {

enum class ShellFolder {
  kLocalAppData,  // $XDG_DATA_HOME, else ~/.local/share
  kAppData,       // roaming: $XDG_CONFIG_HOME, else ~/.config
};

// Writes the folder's path without a trailing separator. Returns false (empty text) when no
// home directory is known or the path does not fit.
bool GetShellFolderPath(ShellFolder folder, char* buffer, size_t size);

}  // namespace host
