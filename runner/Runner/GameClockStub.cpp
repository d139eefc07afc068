// The clock is not readable here yet: games run in room-speed mode, nothing is measured and a
// game speed written is dropped.
#include "runner/Runner/GameClock.h"

bool GameClock_InGameSpeedMode() { return false; }
double GameClock_GetGameSpeed() { return 30.0; }
void GameClock_SetGameSpeed(double) {}
int32_t GameClock_GetFps() { return 0; }
float GameClock_GetFpsReal() { return 0.0f; }
int64_t GameClock_GetDeltaTime() { return 0; }
