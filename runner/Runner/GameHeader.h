#pragma once
// The header chunk of the game data file (GEN8; GEN7 and GENL share it): its reader and the two
// passes' handling of it. The loaded file's record lives in runner/Support/GameFile.h.
#include <cstddef>
#include <cstdint>
#include <string>

#include "runner/Support/GameFile.h"

class DataView;

// Payload offset of the room order's count for a format version.
uint32_t GameHeader_RoomOrderOffset(uint32_t formatVersion);
// Reads the header payload at `payload` (size bytes) into out; false, with a reason, when a
// field or string lies outside the payload or the image. inAWindow clears full-screen bit 0.
bool GameHeader_Read(DataView& view, uint32_t payload, uint32_t size, bool inAWindow, GameHeader* out,
                     std::string* error);

// The header pass's handling: reads the header, publishes it (consoles, paths, Steam) and
// registers the built-in functions.
void GameHeader_Scan(uint32_t payload, uint32_t size);
// Gen8_Load, the second pass: id counters, window size, room order and game speed. True.
bool Gen8_Load(uint32_t payload, uint32_t size);
