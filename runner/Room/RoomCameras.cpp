// The room side of the cameras: reads a room's view records for the camera manager.
#include "runner/Graphics/Camera.h"
#include "runner/Room/CRoom.h"

namespace {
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
  int32_t cameras[8];
  ViewCameras(room, cameras);
  CameraManager_PrepareRoom(cameras, room != nullptr ? room->width : 0, room != nullptr ? room->height : 0);
}

void Camera_RoomEnd(CRoomClass* room) {
  int32_t cameras[8];
  ViewCameras(room, cameras);
  CameraManager_ClearRoom(cameras, room != nullptr && room->persistent);
}

bool Camera_ViewArea(int32_t view, float corners[8], int32_t rect[4]) {
  if (CurrentRoom == nullptr || view < 0 || view > 7) return false;
  return Camera_CameraViewArea(CurrentRoom->views[view].camera, corners, rect);
}
