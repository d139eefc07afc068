#include "runner/Runner/Subsystems.h"

#include <cstdint>

#include "runner/Code/ErrorState.h"
#include "runner/Code/WithIterator.h"
#include "runner/Object/Object.h"
#include "runner/Object/PerformEvent.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/RoomSeams.h"
#include "runner/Run/RunSeams.h"
#include "runner/Run/Run_Requests.h"
#include "runner/Run/Run_Targets.h"
#include "runner/Runner/ErrorReporting.h"
#include "runner/Runner/FrameLoop.h"
#include "runner/Runner/GameHeader.h"
#include "runner/Runner/LoadGame.h"
#include "runner/Runner/PrepareGame.h"
#include "runner/Script/Script.h"
#include "runner/Support/DataView.h"
#include "runner/Variable/Variable_Registry.h"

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

// The game clock of the frame loop, as the world and the header reader set and read it.
void SetClockSpeed(double framesPerSecond) { g_GameClock.SetSpeed(framesPerSecond); }
void SetClockSpeedFromHeader(float framesPerSecond) { g_GameClock.SetSpeed(framesPerSecond); }
double ClockSpeed() {
  const double speed = g_GameClock.GetSpeed();
  return speed > 0 ? speed : 30.0;
}

void SetRoomRequest(int request) { NewRoomRequest = request; }
const char* RoomName(int room) { return Room_Exists(room) ? Room_GetName(room) : nullptr; }

// The error report's event context, names and room change, where start-up set none.
void InstallErrorSeams() {
  ErrorSeams& seams = Error_Seams();
  if (seams.getContext == nullptr) seams.getContext = PerformEvent_GetErrorContext;
  if (seams.objectName == nullptr) seams.objectName = Object_GetName;
  if (seams.eventName == nullptr) seams.eventName = Error_EventName;
  if (seams.setRoomRequest == nullptr) seams.setRoomRequest = SetRoomRequest;
  if (seams.roomName == nullptr) seams.roomName = RoomName;
}

// The header's counters, room order and game speed go to the rooms and the clock.
void InstallHeaderSeams() {
  GameHeaderSeams& header = GameHeader_Seams();
  header.setLastInstanceId = Room_SetLastInstanceId;
  header.setLastTileId = Room_SetLastTileId;
  header.loadRoomOrder = Room_LoadOrder;
  header.setGameSpeed = SetClockSpeedFromHeader;
}

// Variable targets and with-blocks walk the running room's instances.
void InstallInstanceTargets() {
  VariableRegistrySeams& targets = Variable_Registry_Seams();
  targets.getFromTarget = VariableTargets_GetFromTarget;
  targets.setOnTarget = VariableTargets_SetOnTarget;
  targets.getSlotFromTarget = VariableTargets_GetSlotFromTarget;
  targets.setSlotOnTarget = VariableTargets_SetSlotOnTarget;
  targets.targetObjectName = VariableTargets_ObjectName;
  WithIterator_Source() = VariableTargets_WithSource();
}

}  // namespace

void Runner_InstallSubsystems() {
  Script_InstallSeams();
  InstallErrorSeams();
  LoadGame_SetChunkReader("OBJT", ReadObjects);
  LoadGame_SetChunkReader("ROOM", Room_LoadChunk);
  PrepareGame_Steps().objectPrepare = Object_Prepare;
  InstallHeaderSeams();
  InstallInstanceTargets();
  Room_Seams().gameSpeed = ClockSpeed;
  RunSeams& run = Run_Seams();
  run.mainLoopEnter = MainLoop_Enter;
  run.setGameSpeed = SetClockSpeed;
}
