/*
 * Hands the room's accessors to the instance, dispatch and error code as function pointers, so
 * that code can reach the running room and the pending room request through its seam tables.
 * Room_Install fills the tables, then installs the variable targets.
 */
#include "runner/Code/ErrorState.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/PerformEvent.h"
#include "runner/Room/CRoom.h"
#include "runner/Run/Run_Requests.h"
#include "runner/Variable/Variable_Targets.h"

namespace {

CRoomClass* Current() { return CurrentRoom; }
InstanceList* ActiveOf(CRoomClass* room) { return room != nullptr ? &room->active : nullptr; }
void UnlinkFrom(CRoomClass* room, CInstance* instance) {
  if (room != nullptr) room->UnlinkInstance(instance);
}
int32_t Request() { return NewRoomRequest; }
bool Persistent(CRoomClass* room) { return room != nullptr && room->persistent; }
void SetRequest(int request) { NewRoomRequest = request; }
const char* RoomName(int room) { return Room_Exists(room) ? Room_GetName(room) : nullptr; }

}  // namespace

void Room_Install() {
  InstanceSeams& instances = Instance_Seams();
  instances.currentRoom = Current;
  instances.activeList = ActiveOf;
  instances.roomUnlinkInstance = UnlinkFrom;
  DispatchSeams& dispatch = Dispatch_Seams();
  dispatch.roomRequest = Request;
  dispatch.roomPersistent = Persistent;
  ErrorSeams& errors = Error_Seams();
  // These two slots are filled while still null, so a handler set earlier keeps its place; the
  // slots above are overwritten.
  if (errors.setRoomRequest == nullptr) errors.setRoomRequest = SetRequest;
  if (errors.roomName == nullptr) errors.roomName = RoomName;
  VariableTargets_Install();
}
