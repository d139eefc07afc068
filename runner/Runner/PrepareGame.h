#pragma once
// The prepare steps that follow the chunk passes: extensions, constants, scripts, time lines,
// objects, rooms and sounds, each with its own failure message.

// Each step of a subsystem not linked in counts as done.
struct PrepareGameSteps {
  bool (*extensionPrepare)() = nullptr;   // Extension_Prepare
  bool (*constantPrepare)() = nullptr;    // null: the options' constants through Code_Constant_Prepare
  bool (*scriptPrepare)() = nullptr;      // null: Script_Prepare
  bool (*timeLinePrepare)() = nullptr;    // TimeLine_Prepare
  bool (*objectPrepare)() = nullptr;      // Object_Prepare
  bool (*roomPrepare)() = nullptr;        // Room_Prepare: its result is not checked
  void (*legacySoundStart)() = nullptr;
  bool (*soundPrepare)() = nullptr;       // Sound_Prepare
  void (*releaseSoundAssetData)() = nullptr;  // the audio system frees per-asset sound data
};
PrepareGameSteps& PrepareGame_Steps();
void PrepareGame_ResetSteps();

// Game_PrepareSteps: false at the first failing step, after its message box.
bool Game_PrepareSteps();
