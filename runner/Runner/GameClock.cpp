// The frame loop's clock and timer as the built-in variables read them. Second-generation games
// pace by the game clock's speed (game-speed mode); older ones by their room's speed.
#include "runner/Runner/GameClock.h"

#include "runner/Runner/FrameLoop.h"
#include "runner/Runner/Step.h"
#include "runner/Support/GameFile.h"

bool GameClock_InGameSpeedMode() { return g_GameFile.secondGeneration; }
double GameClock_GetGameSpeed() { return g_GameClock.GetSpeed(); }
void GameClock_SetGameSpeed(double framesPerSecond) { g_GameClock.SetSpeed(framesPerSecond); }
int32_t GameClock_GetFps() { return g_FrameTimer.fps; }
// The real rate comes from the debug overlay's frame bars, which are not built yet.
float GameClock_GetFpsReal() { return 0.0f; }
int64_t GameClock_GetDeltaTime() { return Step_DeltaTime(); }
