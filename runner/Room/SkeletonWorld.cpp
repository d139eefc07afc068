// What skeleton sprites ask of the world model: the room and game speeds that turn animation time
// into frames, the instance's skeleton, and its animation update and animation event.
#include "runner/Animation/Skeleton.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Object/PerformEvent.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/RoomSeams.h"
#include "runner/Run/AsyncEventMaps.h"

double Skeleton_RoomSpeed() { return CurrentRoom != nullptr ? CurrentRoom->speed : 30.0; }

double Skeleton_GameSpeed() { return Room_Seams().gameSpeed(); }

CSkeletonInstance* Skeleton_InstanceSkeleton(CInstance* instance) {
  return instance != nullptr ? instance->GetSkeletonInstance() : nullptr;
}

void Skeleton_RunInstanceEvent(CInstance* instance, int32_t subtype, int32_t eventDataMap) {
  if (instance == nullptr) return;
  if (eventDataMap >= 0) Async_SetEventDataMap(eventDataMap);
  PerformEventForInstance(instance, instance, EVENT_OTHER, subtype);
  if (eventDataMap >= 0) Async_SetEventDataMap(-1);
}
