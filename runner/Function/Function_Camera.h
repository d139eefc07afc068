#pragma once
// The camera_* built-ins that create, apply and read cameras.
void Camera_RegisterBuiltins();
