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

// Start-up.
void Camera_Init();
// A camera's view-projection matrix and its inverse (rebuilt first when stale), 16 values
// each, row-vector form; false when there is no such camera.
bool Camera_GetMatrices(int cameraId, float viewProjection[16], float inverse[16]);
// The area a second-generation view's camera sees: its corners (V0..V3) and bounding rectangle;
// false when the view has no camera.
bool Camera_ViewArea(int32_t view, float corners[8], int32_t rect[4]);

class IValueStream;
// The cameras block of a saved game: s32 slot count, then per slot a present flag and the camera
// record (id, six 4x4 matrices, view x, y, width, height, speeds, borders, angle, target, the
// four scripts' indices, 2-D flag, matrices-dirty flag).
void CameraManager_Write(IValueStream* stream);
// Frees every camera and reads the block; false when it is damaged or ends early.
bool CameraManager_Read(IValueStream* stream);
