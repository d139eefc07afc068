// The frame loop's clock and timer as the built-in variables read them. Second-generation games
// pace by the game clock's speed (game-speed mode); older ones by their room's speed.
#include "runner/Runner/GameClock.h"

#include "runner/Graphics_API/DebugOverlay.h"
#include "runner/Runner/FrameLoop.h"
#include "runner/Runner/Step.h"
#include "runner/Support/GameFile.h"

bool GameClock_InGameSpeedMode() { return g_GameFile.secondGeneration; }
double GameClock_GetGameSpeed() { return g_GameClock.GetSpeed(); }
void GameClock_SetGameSpeed(double framesPerSecond) { g_GameClock.SetSpeed(framesPerSecond); }
int32_t GameClock_GetFps() { return g_FrameTimer.fps; }
// The real rate comes from the duration of the debug overlay's "Total" bar of the last frame.
float GameClock_GetFpsReal() { return DebugOverlay_FpsReal(); }
int64_t GameClock_GetDeltaTime() { return Step_DeltaTime(); }
