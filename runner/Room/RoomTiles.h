#pragma once
// Legacy tiles of a running room: the growable tile array and the operations on tiles of one
// depth. The operations are CRoomClass members (runner/Room/CRoom.h).
#include <cstdint>

// The tile array grows by this many tiles when it is full.
constexpr int32_t kRoomTileGrowth = 10;
