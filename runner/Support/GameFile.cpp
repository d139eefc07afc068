/*
 * Keeps the one global record of the loaded file and answers queries on it. Each GameFile_View
 * call builds a new view with its own failure flag, so a failure must be tested on the view that
 * met it.
 */
#include "runner/Support/GameFile.h"

#include <cstring>

#include "runner/Support/DataView.h"

GameFileState g_GameFile;

DataView GameFile_View() { return DataView(g_GameFile.image, g_GameFile.image + g_GameFile.length); }

bool GameData_Contains(const void* pointer) {
  const uint8_t* p = static_cast<const uint8_t*>(pointer);
  return g_GameFile.image != nullptr && p >= g_GameFile.image && p < g_GameFile.image + g_GameFile.length;
}

bool GameFile_TellsDebugger() { return g_GameFile.secondGeneration && g_GameFile.header.debuggerDisabled == 0; }

void GameFile_MarkCorrupt(const std::string& what) {
  if (g_GameFile.corruption.empty()) g_GameFile.corruption = what;
}

uint64_t GameFile_NameBudget(size_t imageBytes) { return 4 * uint64_t{imageBytes}; }

bool GameFile_SpendOnName(const char* tag, const char* name, uint64_t* budget) {
  const uint64_t bytes = name != nullptr ? std::strlen(name) : 0;
  // Compared before subtracting, so the unsigned budget cannot wrap; a null name costs nothing.
  if (bytes > *budget) {
    GameFile_MarkCorrupt(std::string(tag) + ": names add up to more text than the file holds");
    return false;
  }
  *budget -= bytes;
  return true;
}
