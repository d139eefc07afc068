#pragma once
// Cameras of second-generation rooms: one per view, made from the view's record, cloned when a room
// is copied, and the room change's bookkeeping. Not built yet; CameraStub.cpp answers as a runner
// without cameras.
#include <cstdint>

struct CRoomClass;
struct RoomView;

// The id of a camera made from the view; -1 when none.
int32_t Camera_CreateFromView(const RoomView* view);
// -1 when the camera does not exist.
int32_t Camera_Clone(int32_t camera);
// The cameras made while rooms are read outlive the room changes.
void Camera_MakeAllPermanent();
// Room start: the cameras the room's views use.
void Camera_PrepareRoom(CRoomClass* room);
// Room end: marks the views' cameras as kept and, for second-generation data, frees temporary ones.
void Camera_RoomEnd(CRoomClass* room);
