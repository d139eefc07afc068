// No cameras yet: none is made or cloned, and room changes have none to look after.
#include "runner/Graphics/Camera.h"

int32_t Camera_CreateFromView(const RoomView*) { return -1; }
int32_t Camera_Clone(int32_t) { return -1; }
void Camera_MakeAllPermanent() {}
void Camera_PrepareRoom(CRoomClass*) {}
void Camera_RoomEnd(CRoomClass*) {}
