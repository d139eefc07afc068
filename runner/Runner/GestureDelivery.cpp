/*
 * Collects the instances under a gesture's point and later runs the queued event for them. Targets
 * are held as ids rather than pointers, so an instance that goes away in between is noticed when
 * its id is looked up again. The event's data map is set only while the handlers run.
 */
#include "runner/Runner/GestureDelivery.h"

#include <algorithm>

#include "runner/Graphics/WindowGeometry.h"
#include "runner/IO/Gesture.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Object/PerformEvent.h"
#include "runner/Room/CollisionBBox.h"
#include "runner/Run/AsyncEventMaps.h"

void Gesture_FindTargets(int32_t subType, int32_t windowX, int32_t windowY, bool merge,
                         std::vector<int32_t>* targets) {
  if (!merge) targets->clear();
  int32_t roomX = 0, roomY = 0;
  Window_ToRoomCoords(windowX, windowY, &roomX, &roomY);
  const ObjectEventList* list = ObjectEventLists_Get(EVENT_GESTURE, subType);
  if (list == nullptr) return;
  // Targets are found while the gestures update, before any event of the pass has run, so no
  // instance here was created during it.
  for (int32_t i = 0; i < list->count; ++i) {
    const CObjectClass* object = Object_FindByIndex(list->objects[i]);
    if (object == nullptr) continue;
    for (ObjectInstanceNode* node = object->ownInstances.first; node != nullptr; node = node->next) {
      CInstance* instance = node->instance;
      if (!instance->Alive()) continue;
      if (!Instance_ContainsPoint(instance, static_cast<float>(roomX), static_cast<float>(roomY), true)) continue;
      if (merge && std::find(targets->begin(), targets->end(), instance->id) != targets->end()) continue;
      targets->push_back(instance->id);
    }
  }
}

void Gesture_PerformEvent(const GestureEvent& event) {
  // The counter's old value is the cut-off: if it was 7, instances stamped 8 or later are skipped.
  const uint64_t stamp = InstancePassCounter++;
  Async_SetEventDataMap(event.map);
  for (int32_t id : event.targets) {
    CInstance* instance = InstanceIdMap_Find(id);
    if (instance == nullptr || !instance->Alive() || instance->creationStamp > stamp) continue;
    const CObjectClass* object = Object_FindByIndex(instance->object_index);
    // The object is looked up at delivery, so an instance whose current object lacks the event is
    // passed over.
    if (object == nullptr || !object->HasEvent(EVENT_GESTURE, event.subType)) continue;
    PerformEventForInstance(instance, instance, EVENT_GESTURE, event.subType);
  }
  // The filter accepts every instance, so the global form is not limited to the targets; it shares
  // their cut-off stamp.
  PerformEventForEventList(
      EVENT_GESTURE, kGestureGlobalOffset + event.subType, stamp, [](CInstance*, void*) { return true; }, nullptr);
  Async_SetEventDataMap(-1);
}
