// No cameras yet: none is made or cloned, and room changes have none to look after.
#include "runner/Graphics/Camera.h"

int32_t Camera_CreateFromView(const RoomView*) { return -1; }
int32_t Camera_Clone(int32_t) { return -1; }
void Camera_MakeAllPermanent() {}
void Camera_PrepareRoom(CRoomClass*) {}
void Camera_RoomEnd(CRoomClass*) {}

void Camera_Init() {}
bool Camera_GetMatrices(int cameraId, float viewProjection[16], float inverse[16]) {
  (void)cameraId;
  (void)viewProjection;
  (void)inverse;
  return false;
}
bool Camera_ViewArea(int32_t view, float corners[8], int32_t rect[4]) {
  (void)view;
  (void)corners;
  (void)rect;
  return false;
}
