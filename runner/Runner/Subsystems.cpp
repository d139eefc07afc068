#include "runner/Runner/Subsystems.h"

#include <cstdint>

#include "runner/Code/CodeSeams.h"
#include "runner/Code/ErrorState.h"
#include "runner/Extension/Extension.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Object/PerformEvent.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/RoomLayers.h"
#include "runner/Room/RoomSeams.h"
#include "runner/Run/RunSeams.h"
#include "runner/Run/Run_Requests.h"
#include "runner/Run/Run_Room.h"
#include "runner/Run/Run_Targets.h"
#include "runner/Runner/ErrorReporting.h"
#include "runner/Runner/FrameLoop.h"
#include "runner/Runner/GameHeader.h"
#include "runner/Runner/LoadGame.h"
#include "runner/Runner/PrepareGame.h"
#include "runner/Runner/Runner_Main.h"
#include "runner/Script/Script.h"
#include "runner/Support/DataView.h"

namespace {

bool ReadObjects(const uint8_t* payload, size_t size, const uint8_t* image, const uint8_t* imageEnd) {
  DataView view(image, imageEnd);
  uint64_t offset = 0;
  if (!view.OffsetOf(payload, &offset) || !view.Contains(offset, size)) {
    GameFile_MarkCorrupt("OBJT chunk lies outside the game data");
    return false;
  }
  if (Object_LoadChunk(view, static_cast<uint32_t>(offset), static_cast<uint32_t>(size),
                       g_GameFile.formatVersion)) {
    return true;
  }
  const char* why = Object_LoadError();
  GameFile_MarkCorrupt(why != nullptr && *why != 0 ? why : "OBJT chunk is damaged");
  return false;
}

const char* RoomName(int room) { return Room_Exists(room) ? Room_GetName(room) : nullptr; }
void SetRoomRequest(int request) { NewRoomRequest = request; }

// The game clock of the frame loop, as the world and the header reader set and read it.
void SetClockSpeed(double framesPerSecond) { g_GameClock.SetSpeed(framesPerSecond); }
void SetClockSpeedFromHeader(float framesPerSecond) { g_GameClock.SetSpeed(framesPerSecond); }
double ClockSpeed() {
  const double speed = g_GameClock.GetSpeed();
  return speed > 0 ? speed : 30.0;
}

// The header's counters, room order and game speed go to the rooms and the clock.
void InstallHeaderSeams() {
  GameHeaderSeams& header = GameHeader_Seams();
  header.setLastInstanceId = Room_SetLastInstanceId;
  header.setLastTileId = Room_SetLastTileId;
  header.loadRoomOrder = Room_LoadOrder;
  header.setGameSpeed = SetClockSpeedFromHeader;
}

}  // namespace

void Runner_InstallWorldIntoCode() {
  CodeSeams& code = Code_Seams();
  code.getContext = PerformEvent_GetErrorContext;
  code.objectName = Object_GetName;
  code.roomName = RoomName;
  code.setRoomRequest = SetRoomRequest;
  code.getFromTarget = VariableTargets_GetFromTarget;
  code.setOnTarget = VariableTargets_SetOnTarget;
  code.getSlotFromTarget = VariableTargets_GetSlotFromTarget;
  code.setSlotOnTarget = VariableTargets_SetSlotOnTarget;
  code.targetObjectName = VariableTargets_ObjectName;
  code.instanceFlags = VariableTargets_InstanceFlags;
  code.instanceObjectIndex = VariableTargets_ObjectIndex;
  code.findInstanceById = InstanceIdMap_Find;
  code.visitRoomActive = VariableTargets_VisitRoomActive;
  code.visitObjectInstances = VariableTargets_VisitObjectInstances;
  code.visitReRegistrations = VariableTargets_VisitReRegistrations;
  code.visitActivationChanges = VariableTargets_VisitActivationChanges;
}

void Runner_InstallSubsystems() {
  ErrorSink_Seams().runDialog = Error_RunDialog;
  CodeSeams& code = Code_Seams();
  code.eventName = Error_EventName;
  code.postQuit = Win32_PostQuit;
  code.extensionFind = Extension_FindFunction;
  code.extensionKind = Extension_FunctionKind;
  code.extensionDefinition = Extension_FunctionDefinition;
  code.dllCall = DLL_Call;
  code.extensionCallFunction = Extension_CallFunctionByIndex;
  Runner_InstallWorldIntoCode();
  LoadGame_SetChunkReader("OBJT", ReadObjects);
  LoadGame_SetChunkReader("ROOM", Room_LoadChunk);
  PrepareGame_Steps().objectPrepare = Object_Prepare;
  InstallHeaderSeams();
  Room_Seams().gameSpeed = ClockSpeed;
  RunSeams& run = Run_Seams();
  run.mainLoopEnter = MainLoop_Enter;
  run.setGameSpeed = SetClockSpeed;
}
