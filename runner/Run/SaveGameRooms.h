#pragma once
// The rooms block of a saved game: every running room with its backgrounds, views, legacy tiles,
// layers and instances. Reading runs twice over the same bytes: a checking pass that changes
// nothing, then (when the check passed) the pass that applies.
#include <cstdint>

struct SaveWriter;
struct SaveReader;
struct CInstance;

void Game_WriteRooms(SaveWriter& w);
// In the applying pass the current room's instances and every running room are replaced; `room`
// is the current room index the header gave.
bool Game_ReadRooms(SaveReader& r, int32_t room);

// `running`: the instance belongs to the running room, whose collision tree takes its fresh box.
void Instance_WriteToSave(CInstance* instance, SaveWriter& w, bool running);
