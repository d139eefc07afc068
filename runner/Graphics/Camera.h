#pragma once
// Cameras: their start-up and what the window mapping and the step read of them.
// Not built yet: CameraStub.cpp answers as if it were absent.
#include <cstdint>

// Start-up.
void Camera_Init();
// A camera's view-projection matrix and its inverse (rebuilt first when stale), 16 values
// each, row-vector form; false when there is no such camera.
bool Camera_GetMatrices(int cameraId, float viewProjection[16], float inverse[16]);
// The area a second-generation view's camera sees: its corners (V0..V3) and bounding rectangle;
// false when the view has no camera.
bool Camera_ViewArea(int32_t view, float corners[8], int32_t rect[4]);
