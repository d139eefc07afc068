#pragma once
// The runner's paths: executable, game directory and save-area prefix. Texts are UTF-8 and
// cached; a setter below may replace a cached text, so callers do not keep the pointers.
#include <cstdint>

// Full path of the running executable; empty when it cannot be read.
const char* GetExecutablePath();
// Directory of the game data file, with a trailing '/'.
const char* GetGameDirectory();
// Save-area prefix: the user's data folder, the game name and a trailing '/'. Empty while the
// header gives no game name or no folder is known.
const char* GetSavePrePend();

// Set by the data-file loader: the path of the data file in use.
void Paths_SetDataFilePath(const char* path);
// Set from the data file's header: the game name and the option flags word (bit 13 selects
// the roaming folder for the save area).
void Paths_SetHeaderGameName(const char* name);
void Paths_SetHeaderOptionFlags(uint32_t flags);
// Replaces the cached save-area prefix (game change); null or "" empties it (restart by -exit).
void Paths_SetSavePrePend(const char* prefix);
