#pragma once
// A running room's two instance lists (active in depth order, deactivated), the deferred removal
// of dead instances and the moves between the lists when activation changes are applied. The
// operations themselves are CRoomClass members (runner/Room/CRoom.h).
#include <cstdint>

// Instances flagged dead since the last removal pass.
extern int32_t PendingRemovalCount;
// Above this many pending removals the collision tree is dropped and rebuilt once.
constexpr int32_t kRoomTreeRebuildThreshold = 250;
