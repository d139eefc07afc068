// The room side of the cameras: reads a room's view records for the camera manager, follows the
// cameras' targets among the room's instances and runs the camera scripts.
#include <cmath>

#include "runner/Code/RValue.h"
#include "runner/Code/Variable_Global.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Graphics/Camera.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Object/PerformEvent.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/CollisionBBox.h"
#include "runner/Script/Script.h"
#include "runner/Support/GameFile.h"

namespace {

constexpr int32_t kFirstInstanceId = 100000;

// An instance id, or the first live instance of an object (its own or a descendant's).
CInstance* FollowedInstance(int32_t target) {
  if (target < 0) return nullptr;
  if (target >= kFirstInstanceId) {
    CInstance* i = InstanceIdMap_Find(target);
    return i != nullptr && i->Alive() ? i : nullptr;
  }
  CObjectClass* object = Object_FindByIndex(target);
  if (object == nullptr) return nullptr;
  for (ObjectInstanceNode* n = object->allInstances.first; n != nullptr; n = n->next)
    if (n->instance != nullptr && n->instance->Alive()) return n->instance;
  return nullptr;
}

// The new corner on one axis: the target kept `border` inside the view (centred when the view is
// too narrow for both borders), the view kept inside the room, the step limited by the speed.
float FollowAxis(float view, float size, float border, float target, float roomSize, bool inRoom, float speed) {
  float n;
  if (size <= 2 * border) {
    n = target - size / 2;
  } else {
    n = target - border;
    if (view <= n) n = target + border > view + size ? target + border - size : view;
  }
  if (inRoom) {
    if (n < 0) n = 0;
    if (n + size > roomSize) n = roomSize - size;
  }
  if (speed >= 0) {
    if (view > n && view - n > speed) n = view - speed;
    if (view < n && n - view > speed) n = view + speed;
  }
  return n;
}

void Follow(CCamera* c) {
  CInstance* target = FollowedInstance(c->target);
  if (target == nullptr) return;
  if (target->HasFlag(INSTANCE_BBOX_STALE)) Compute_BoundingBox(target, true);
  const float px = std::floor(target->x), py = std::floor(target->y);
  const CRoomClass* room = CurrentRoom;
  const bool inRoom = room != nullptr;
  const float roomW = inRoom ? static_cast<float>(room->width) : 0, roomH = inRoom ? static_cast<float>(room->height) : 0;
  c->viewX = FollowAxis(c->viewX, c->viewWidth, c->borderX, px, roomW, inRoom, c->speedX);
  c->viewY = FollowAxis(c->viewY, c->viewHeight, c->borderY, py, roomH, inRoom, c->speedY);
  Camera_Rebuild(c);
}
void ViewCameras(const CRoomClass* room, int32_t out[8]) {
  for (int k = 0; k < 8; ++k) out[k] = room != nullptr ? room->views[k].camera : -1;
}
}  // namespace

int32_t Camera_CreateFromView(const RoomView* view) {
  if (view == nullptr) return -1;
  const float rect[4] = {view->x, view->y, view->width, view->height};
  return CameraManager_CreateFromView(rect, static_cast<float>(view->hspeed), static_cast<float>(view->vspeed),
                                      static_cast<float>(view->hborder), static_cast<float>(view->vborder),
                                      view->object);
}

void Camera_PrepareRoom(CRoomClass* room) {
  if (Camera_ScriptInstance() == nullptr) CameraManager_SetScriptInstance(new CInstance(0, 0, 0, -1, false));
  int32_t cameras[8];
  ViewCameras(room, cameras);
  CameraManager_PrepareRoom(cameras);
}

bool Camera_RoomSize(int32_t* width, int32_t* height) {
  const CRoomClass* room = CurrentRoom;
  if (room == nullptr) return false;
  *width = room->width, *height = room->height;
  return true;
}

void Camera_RoomEnd(CRoomClass* room) {
  int32_t cameras[8];
  ViewCameras(room, cameras);
  CameraManager_ClearRoom(cameras, room != nullptr && room->persistent);
  Instance_Delete(Camera_ScriptInstance());
  CameraManager_SetScriptInstance(nullptr);
}

void Camera_RunScript(CCamera* c, int32_t script) {
  if (c == nullptr || script == -1) return;
  CInstance* self = g_GameFile.objectModel ? Variable_ObjectInstance(Variable_Global_Instance()) : Camera_ScriptInstance();
  if (self == nullptr) return;
  const int32_t savedObject = g_EventState.object;
  g_EventState.object = c->id;
  RValue result;
  RValue_InitUnset(&result);
  Script_Execute(script, self, self, 0, &result, nullptr);
  RValue_Free(&result);
  g_EventState.object = savedObject;
}

void Camera_RunBeginScript(CCamera* c) {
  if (c != nullptr) Camera_RunScript(c, c->beginScript);
}

void Camera_RunEndScript(CCamera* c) {
  if (c != nullptr) Camera_RunScript(c, c->endScript);
}

void Camera_Update(CCamera* c) {
  if (c == nullptr) return;
  if (c->updateScript != -1) {
    const int32_t id = c->id;
    Camera_RunScript(c, c->updateScript);
    // The script may have destroyed its camera (and put another under its id).
    c = CameraManager_Find(id);
    if (c == nullptr) return;
  } else {
    Follow(c);
  }
  if (c->dirty) Camera_Rebuild(c);
}

bool Camera_ViewArea(int32_t view, float corners[8], int32_t rect[4]) {
  if (CurrentRoom == nullptr || view < 0 || view > 7) return false;
  return Camera_CameraViewArea(CurrentRoom->views[view].camera, corners, rect);
}
