#pragma once
// Saved games: game_save and game_load.
// Not built yet: SaveGameStub.cpp answers as if it were absent.

// Loads a saved game that game_load asked for; true when one was loaded.
bool SaveGame_LoadPending();
