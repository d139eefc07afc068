#pragma once
// The runner's side of rooms: starting the game, entering and leaving rooms (persistent rooms and
// persistent instances included), ending or restarting the game, and the instance-list changes
// events ask for, applied between step phases.
#include <cstdint>

struct CInstance;
struct CRoomClass;

void Run_Start();
void Game_Start();
void Game_Finish();
void Room_Switch(int32_t index);
void Room_End(bool gameEnd);
void Room_Start(int32_t index, bool gameStart);
// The pending activation, re-registration, depth and particle-system changes.
void UpdateActiveLists();
// An instance being destroyed leaves every pending list.
void PendingLists_RemoveInstance(CInstance* instance);
// Empties the pending activation and depth-change lists (start of a pass).
void PendingLists_Clear();
// The carried-over copies of persistent instances (shut-down).
void PersistentCopies_Free();
int32_t PersistentCopies_Count();
// Room-change code -300.
void Game_LoadPending();
// Takes the code game_end gave into the process exit code.
void Game_PublishExitCode();
// True once the current room ran its Room Start events.
bool Room_Started();

// Shut-down: the carried copies, every running room and the room table.
void RunRoom_FreeAll();
// Start state: carry-over lists, started mark.
void RunRoom_Reset();
