#pragma once
// Saved games: the stream of the whole running state (header, globals, cameras, running rooms,
// virtual keys), written to a file of the save area and read back through the load queue at the
// start of the next step.
#include <cstdint>

class IValueStream;
class ValueMemoryStream;

// game_save: the stream into the file, through a temporary file renamed over it.
void Game_SaveToFile(const char* name);
// game_save_buffer: false when there is no such buffer.
bool Game_SaveToBuffer(int32_t bufferIndex);
// The stream into any value stream (the file and buffer saves use it).
void Game_SaveToStream(IValueStream* stream);
// game_load: reads the file and queues it; false (with its warning) when nothing was queued.
bool Game_LoadFromFile(const char* name);
// game_load_buffer.
bool Game_QueueLoad(int32_t bufferIndex);
// Applies a queued stream at the start of a step; true when one was read completely.
bool Game_ApplyPendingLoad();
// The same as Game_ApplyPendingLoad (the frame loop's name for it).
bool SaveGame_LoadPending();
// Reads a stream now. A stream that is damaged or cut short changes nothing: the state is
// checked in full before anything is replaced. False with the reason in *error.
bool Game_LoadFromStream(ValueMemoryStream* stream, const char** error);

// Start state: nothing queued.
void SaveGame_Reset();
