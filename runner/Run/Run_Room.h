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
// The carried-over copies of persistent instances (shut-down).
void PersistentCopies_Free();
int32_t PersistentCopies_Count();
// Room-change code -300.
void Game_LoadPending();
// Takes the code game_end gave into the process exit code.
void Game_PublishExitCode();
// True once the current room ran its Room Start events.
bool Room_Started();

// Neighbours of the room change; null members do nothing (or answer "no" / "success").
struct RunRoomSeams {
  void (*clearInput)() = nullptr;                // null: IO_Clear
  void (*clearEffectParticles)() = nullptr;
  void (*particlesRoomStart)() = nullptr;
  void (*particlesRoomEnd)() = nullptr;
  void (*inputRoomEnd)() = nullptr;
  void (*drawingRoomStart)() = nullptr;
  void (*cameraPrepareRoom)(CRoomClass* room) = nullptr;
  // Marks the views' cameras as kept and, for second-generation data, frees temporary ones.
  void (*camerasRoomEnd)(CRoomClass* room) = nullptr;
  bool (*extensionsInit)() = nullptr;            // null: success
  bool (*extensionsFinal)() = nullptr;           // null: success
  void (*applyStartOptions)() = nullptr;         // draw colour, cursor and texture interpolation
  void (*restoreDefaults)() = nullptr;           // cursor, sounds, text and render-state defaults
  void (*collectAll)() = nullptr;                // full garbage collection
  bool (*debuggerWaits)() = nullptr;
  void (*debugQueueMessage)(const char* text) = nullptr;
  // The input record's note of a room switch ("SwitchRoom to %s").
  void (*inputRecordNote)(const char* text) = nullptr;
  void (*memoryTotals)() = nullptr;
  void (*loadSavedGame)() = nullptr;
  void (*moveParticleSystems)() = nullptr;
  bool (*headless)() = nullptr;                  // null: the "-headless" option
  // Ends the process with the code; null: flushes the consoles and exits.
  void (*processExit)(int32_t code) = nullptr;
  bool (*profilerOn)() = nullptr;
};
RunRoomSeams& RunRoom_Seams();

// Points the header's game speed and the rooms' collision-tree seams at this module and the
// frame loop's clock.
void RunRoom_Install();
// Shut-down: the carried copies, every running room and the room table.
void RunRoom_FreeAll();
// Start state: carry-over lists, started mark.
void RunRoom_Reset();
