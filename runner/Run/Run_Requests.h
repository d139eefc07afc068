#pragma once
// Requests the game makes of the frame loop: ending or restarting the game and going to another
// room. They only record what should happen; the frame loop carries them out after the step.
#include <cstddef>
#include <cstdint>

constexpr int32_t ROOM_REQUEST_NONE = -1;
constexpr int32_t ROOM_REQUEST_END_GAME = -100;
constexpr int32_t ROOM_REQUEST_RESTART_GAME = -200;
constexpr int32_t ROOM_REQUEST_LOAD_GAME = -300;
constexpr int32_t ROOM_REQUEST_QUIT = -400;

// The pending request, -1 when none; the frame loop resets it after carrying one out.
extern int32_t NewRoomRequest;
// transition_kind: every room request sets it to 0.
extern int32_t TransitionKind;
// The process exit code set by game_end with an argument.
extern int32_t GameExitCode;
// Set while the game-end code runs.
extern bool GameEndRunning;

// The game-end code indices of the data file (GMEN); copied.
void Game_SetEndScripts(const int32_t* codes, size_t count);
// -1 once the game-end code has run.
int32_t Game_EndScriptCount();
void Game_End();
// game_end core: stores the exit code when given, and ends the game unless the game-end code
// is already running.
void Game_EndWithCode(bool hasCode, int32_t exitCode);
void Game_RequestRestart();
void Room_RequestGoto(int32_t room);
void Room_RequestRestart();
void Room_GotoNext();
void Room_GotoPrevious();

// Start-up state.
void RunRequests_Reset();
