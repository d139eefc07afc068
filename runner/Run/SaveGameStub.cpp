// Temporary while the saved-game stream is written.
#include "runner/Run/SaveGame.h"
void Game_SaveToFile(const char*) {}
bool Game_SaveToBuffer(int32_t) { return false; }
bool Game_LoadFromFile(const char*) { return false; }
bool Game_QueueLoad(int32_t) { return false; }
bool SaveGame_LoadPending() { return false; }
