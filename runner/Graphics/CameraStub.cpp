// Stand-in while the module is not built: what the runner sees when it is absent.
#include "runner/Graphics/Camera.h"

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
