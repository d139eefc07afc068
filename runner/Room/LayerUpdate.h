#pragma once
// The per-step updates of the running room: layers scroll by their speeds and their background,
// sprite and tilemap elements animate (before Begin Step); the legacy backgrounds scroll (after
// drawing).
#include <cstdint>

struct CRoomClass;

struct LayerUpdateSeams {
  // Steps per second of the game clock (never 0); null: 30.
  double (*gameSpeed)() = nullptr;
  // Frames a sprite animates through: 1 for a skeleton sprite, 0 when it does not exist. Null:
  // asked of the instance module's sprite seams.
  int32_t (*spriteFrames)(int32_t sprite) = nullptr;
};
LayerUpdateSeams& LayerUpdate_Seams();

// Once per step on the running room of a second-generation game.
void RoomLayers_UpdateLayers(CRoomClass* room);
// Once per step on the running room: every legacy background slot moves by its speeds.
void Room_ScrollBackgrounds(CRoomClass* room);
