#pragma once
// 4x4 float matrices: row vectors multiplied on the left, translation in elements 12..14,
// left-handed builders with clip depth 0..1. Matrix_Multiply lives with the state manager.

void Matrix_SetIdentity(float m[16]);
void Matrix_BuildLookAt(float m[16], const float eye[3], const float target[3], const float up[3]);
// Identity when w, h is 0 or near equals far.
void Matrix_BuildOrtho(float m[16], float w, float h, float zn, float zf);
void Matrix_BuildPerspective(float m[16], float w, float h, float zn, float zf);
// fov in radians.
void Matrix_BuildPerspectiveFov(float m[16], float fov, float aspect, float zn, float zf);
// Angles in degrees.
void Matrix_BuildRotationX(float m[16], float degrees);
void Matrix_BuildRotationY(float m[16], float degrees);
void Matrix_BuildRotationZ(float m[16], float degrees);
// Normalises axis in place; turns the opposite way from the X/Y/Z builders.
void Matrix_BuildRotationAxis(float m[16], float axis[3], float degrees);
// Translation, angles in radians (negated inside), scales along the world axes.
void Matrix_Build(float m[16], float x, float y, float z, float xr, float yr, float zr, float xs, float ys, float zs);
// In place; a singular matrix is left unchanged and false returned.
bool Matrix_Invert(float m[16]);
// Point (x, y, z, 1) by the row-vector rule, without division by w.
void Matrix_TransformPoint(const float m[16], const float in[3], float out[3]);
