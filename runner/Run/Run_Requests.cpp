/*
 * Keeps a single pending request in NewRoomRequest, either a room index or one of the negative
 * codes, so a later request overwrites an earlier one. Room changes are checked here and turn into
 * the quit code when the room does not exist. Ending the game is the exception to mere recording:
 * its scripts run at once, before the request is stored.
 */
#include "runner/Run/Run_Requests.h"

#include <string>
#include <vector>

#include "runner/Code/CCode.h"
#include "runner/Code/Error.h"
#include "runner/Code/RValue.h"
#include "runner/Code/Variable_Global.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Room/CRoom.h"
#include "runner/Run/RunSeams.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/RunState.h"

int32_t NewRoomRequest = ROOM_REQUEST_NONE;
int32_t TransitionKind = 0;
int32_t GameExitCode = 0;
bool GameEndRunning = false;

namespace {

std::vector<int32_t> g_EndScripts;
int32_t g_EndScriptCount = 0;

void Request(int32_t value) {
  NewRoomRequest = value;
  TransitionKind = 0;
}

}  // namespace

void RunRequests_Reset() {
  NewRoomRequest = ROOM_REQUEST_NONE;
  TransitionKind = 0;
  GameExitCode = 0;
  GameEndRunning = false;
  g_EndScripts.clear();
  g_EndScriptCount = 0;
}

void Game_SetEndScripts(const int32_t* codes, size_t count) {
  // Null codes give an empty range whatever count says.
  g_EndScripts.assign(codes, codes + (codes != nullptr ? count : 0));
  g_EndScriptCount = static_cast<int32_t>(g_EndScripts.size());
}

int32_t Game_EndScriptCount() { return g_EndScriptCount; }

void Game_End() {
  if (Run_Seams().debuggerRestartInProgress()) return;
  GameEndRunning = true;
  CInstance* global = Variable_ObjectInstance(Variable_Global_Instance());
  for (int32_t i = 0; i < g_EndScriptCount && static_cast<size_t>(i) < g_EndScripts.size(); ++i) {
    auto* unit = new CCode(g_EndScripts[static_cast<size_t>(i)], 0);
    RValue result{};
    Code_ExecuteWithReport(unit, global, global, &result);
    RValue_Free(&result);
    delete unit;
  }
  // With -1 the loop test fails at i = 0, so a second Game_End runs no scripts and only stores the
  // request again.
  g_EndScriptCount = -1;
  GameEndRunning = false;
  // Stored last, so it replaces a room change requested by an end script.
  Request(ROOM_REQUEST_END_GAME);
}

void Game_EndWithCode(bool hasCode, int32_t exitCode) {
  if (hasCode) {
    GameExitCode = exitCode;
    // The process's code at once, 0 included: an earlier game of the process may have set another.
    g_RunnerState.exitCode = exitCode;
  }
  // When an end script calls this, only the exit code changes; the outer Game_End goes on with its
  // remaining scripts.
  if (!GameEndRunning) Game_End();
}

void Game_RequestRestart() {
  Request(ROOM_REQUEST_RESTART_GAME);
  if (GameFile_TellsDebugger()) Run_Seams().debugQueueMessage("Game restarted", 2);
}

void Room_RequestGoto(int32_t room) {
  Request(room);
  if (!Room_Exists(room)) {
    Error_ReportRuntime(("Unexisting room number: " + std::to_string(room)).c_str(), true);
    // For a missing room 7 the request goes from 7 to -400 once the report returns.
    Request(ROOM_REQUEST_QUIT);
  }
}

void Room_RequestRestart() { Room_RequestGoto(CurrentRoomIndex); }

void Room_GotoNext() {
  if (CurrentRoomIndex == Room_Last()) {
    Error_ReportRuntime("Moving to next room after the last room.", true);
    Request(ROOM_REQUEST_QUIT);
    return;
  }
  Room_RequestGoto(Room_Next(CurrentRoomIndex));
}

void Room_GotoPrevious() {
  if (CurrentRoomIndex == Room_First()) {
    Error_ReportRuntime("Moving to previous room before the first room.", true);
    Request(ROOM_REQUEST_QUIT);
    return;
  }
  Room_RequestGoto(Room_Previous(CurrentRoomIndex));
}
