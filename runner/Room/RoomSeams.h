#pragma once
// What the room module needs from modules above it: the frame loop's game clock. Every entry
// has a working default, so callers never test for null; runner/Runner/Subsystems.cpp points
// entries at their providers.

struct RoomSeams {
  // Steps per second of the game clock (never 0).
  double (*gameSpeed)() = [] { return 30.0; };
};
RoomSeams& Room_Seams();
void Room_ResetSeams();
