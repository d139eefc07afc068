/*
 * Keeps one shared table; a reset brings back the default clock of 30.
 */
#include "runner/Room/RoomSeams.h"

namespace {
RoomSeams g_Seams;
}  // namespace

RoomSeams& Room_Seams() { return g_Seams; }
void Room_ResetSeams() { g_Seams = RoomSeams{}; }
