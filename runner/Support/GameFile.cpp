#include "runner/Support/GameFile.h"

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
