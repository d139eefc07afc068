#pragma once
// The per-step updates of the running room: layers scroll by their speeds and their background,
// sprite and tilemap elements animate (before Begin Step); the legacy backgrounds scroll (after
// drawing).
#include <cstdint>

struct CRoomClass;

// One step of an element's image index over `frames` frames: speedType 1 counts frames per game
// step, anything else frames per second at the game speed f. One correction only: a speed above
// the frame count can leave the index outside 0..frames.
void LayerUpdate_AnimateIndex(float* imageIndex, float imageSpeed, int32_t speedType, int32_t frames, double f);

// Once per step on the running room of a second-generation game.
void RoomLayers_UpdateLayers(CRoomClass* room);
// Once per step on the running room: every legacy background slot moves by its speeds.
void Room_ScrollBackgrounds(CRoomClass* room);
