/*
 * Passes the instances that must survive a collection to the collector's visitor, walking each
 * room's active and deactivated lists through one helper. Rooms and script instances that do not
 * exist are skipped, so it can run with no current room.
 */
#include "runner/Room/RoomRoots.h"

#include "runner/Graphics/Camera.h"
#include "runner/Object/CInstance.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/RoomLayers.h"

namespace {

void VisitList(const InstanceList& list, GC_ObjectVisitor visit, void* context) {
  // The next link is read after the visit, so the visitor must leave the instance and its link
  // intact.
  for (CInstance* instance = list.first; instance != nullptr; instance = instance->next) visit(instance, context);
}

}  // namespace

void Room_VisitCollectorRoots(GC_ObjectVisitor visit, void* context) {
  CRoomClass* current = CurrentRoom;
  if (current != nullptr) {
    VisitList(current->active, visit, context);
    VisitList(current->deactivated, visit, context);
  }
  if (LayerScriptInstance != nullptr) visit(LayerScriptInstance, context);
  if (CInstance* cameraScripts = Camera_ScriptInstance()) visit(cameraScripts, context);
  // A persistent room that is not running keeps its instances for its return.
  const int32_t count = Room_Count();
  for (int32_t i = 0; i < count; ++i) {
    CRoomClass* kept = Room_GetRunning(i);
    // The current room's lists were walked above; this keeps them from being visited twice.
    if (kept == nullptr || kept == current) continue;
    VisitList(kept->active, visit, context);
    VisitList(kept->deactivated, visit, context);
  }
}
