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

// With no cameras the block is an empty table; a saved table's records are read past and
// checked, as there is nothing to restore them into.
#include "runner/Code/ValueBytes.h"

void CameraManager_Write(IValueStream* stream) { stream->WriteS32(0); }

bool CameraManager_Read(IValueStream* stream) {
  constexpr size_t kRecordWords = 1 + 6 * 16 + 9 + 6;
  int32_t slots = 0;
  if (!stream->ReadS32(&slots) || slots < 0 || static_cast<size_t>(slots) > stream->Remaining() / 4) return false;
  for (int32_t i = 0; i < slots; ++i) {
    int32_t present = 0;
    if (!stream->ReadS32(&present)) return false;
    if (present == 0) continue;
    for (size_t w = 0; w < kRecordWords; ++w) {
      int32_t word = 0;
      if (!stream->ReadS32(&word)) return false;
    }
  }
  return true;
}
