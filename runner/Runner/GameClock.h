#pragma once
// The game clock as the rest of the runner reads it: whether the game runs at the clock's game
// speed instead of its room's speed, that speed, the measured frame rates and the step time.
#include <cstdint>

bool GameClock_InGameSpeedMode();
// Frames per second.
double GameClock_GetGameSpeed();
void GameClock_SetGameSpeed(double framesPerSecond);
// Frames counted over the last whole second.
int32_t GameClock_GetFps();
// The rate the last frame's own time would give.
float GameClock_GetFpsReal();
// Microseconds between the starts of the last two steps.
int64_t GameClock_GetDeltaTime();
