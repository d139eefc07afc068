/*
 * Builds view, projection, rotation and world matrices into a caller's array of 16 floats, inverts
 * such an array in place and moves points through it. No state is kept between calls, so the
 * functions can be used in any order. The builders first fill the array with the identity, or with
 * zeros in Matrix_Build, and then write the elements that differ, so its old contents do not
 * matter. The vector helpers at the top serve the look-at and axis builders, which depend on
 * unit-length axes.
 */
#include "runner/Graphics_API/Matrix.h"

#include <cmath>
#include <cstring>

namespace {
constexpr float kDegToRad = 0.017453292f;

// A zero vector stays zero instead of turning into NaNs through a division by zero.
void Normalise(float v[3]) {
  const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (len == 0.0f) return;
  v[0] /= len;
  v[1] /= len;
  v[2] /= len;
}
// out must not overlap a or b: out[0] is written before a[0] and b[0] are read for the other two
// elements. (1,0,0) and (0,1,0) give (0,0,1).
void Cross(const float a[3], const float b[3], float out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}
float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
}  // namespace

void Matrix_SetIdentity(float m[16]) {
  std::memset(m, 0, 16 * sizeof(float));
  m[0] = m[5] = m[10] = m[15] = 1.0f;
}

// The view axes go into the columns, so a row vector times m yields its dot product with each
// axis. The translation is minus the eye's own dot products, which moves the eye to the origin. up
// need not be perpendicular to the view direction, because y is rebuilt from z and x. If eye
// equals target, z stays zero and the x and y columns become zero with it.
void Matrix_BuildLookAt(float m[16], const float eye[3], const float target[3], const float up[3]) {
  float z[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
  Normalise(z);
  float u[3] = {up[0], up[1], up[2]};
  Normalise(u);
  float x[3];
  Cross(u, z, x);
  Normalise(x);
  float y[3];
  Cross(z, x, y);
  Normalise(y);
  Matrix_SetIdentity(m);
  m[0] = x[0], m[4] = x[1], m[8] = x[2];
  m[1] = y[0], m[5] = y[1], m[9] = y[2];
  m[2] = z[0], m[6] = z[1], m[10] = z[2];
  m[12] = -Dot(x, eye);
  m[13] = -Dot(y, eye);
  m[14] = -Dot(z, eye);
}

void Matrix_BuildOrtho(float m[16], float w, float h, float zn, float zf) {
  // The identity has to come before the check, since the early return hands it to the caller as
  // the result.
  Matrix_SetIdentity(m);
  if (w == 0.0f || h == 0.0f || zn == zf) return;
  m[0] = 2.0f / w;
  m[5] = 2.0f / h;
  // Depth becomes (z - zn) / (zf - zn): with zn 1 and zf 101, z = 1 gives 0 and z = 101 gives 1.
  m[10] = 1.0f / (zf - zn);
  m[14] = zn / (zn - zf);
}

void Matrix_BuildPerspective(float m[16], float w, float h, float zn, float zf) {
  Matrix_SetIdentity(m);
  if (w == 0.0f || h == 0.0f || zn == zf) return;
  // w and h are the size of the view volume at the near plane, hence the factor zn.
  m[0] = 2.0f * zn / w;
  m[5] = 2.0f * zn / h;
  m[10] = zf / (zf - zn);
  // Copies view z into the output w, so the later division by w makes distant things smaller. At z
  // = zn depth is 0; at z = zf it is zf / zf = 1.
  m[11] = 1.0f;
  m[14] = -zn * zf / (zf - zn);
  m[15] = 0.0f;
}

void Matrix_BuildPerspectiveFov(float m[16], float fov, float aspect, float zn, float zf) {
  Matrix_SetIdentity(m);
  if (fov == 0.0f || aspect == 0.0f || zn == zf) return;
  // fov is the full vertical angle. A right angle gives s = 1, and an aspect of 2 then halves the
  // x scale to 0.5.
  const float s = 1.0f / std::tan(fov / 2.0f);
  m[0] = s / aspect;
  m[5] = s;
  m[10] = zf / (zf - zn);
  m[11] = 1.0f;
  m[14] = -zn * zf / (zf - zn);
  m[15] = 0.0f;
}

void Matrix_BuildRotationX(float m[16], float degrees) {
  const float a = degrees * kDegToRad, c = std::cos(a), s = std::sin(a);
  Matrix_SetIdentity(m);
  m[5] = c, m[6] = -s, m[9] = s, m[10] = c;
}
void Matrix_BuildRotationY(float m[16], float degrees) {
  const float a = degrees * kDegToRad, c = std::cos(a), s = std::sin(a);
  Matrix_SetIdentity(m);
  m[0] = c, m[2] = s, m[8] = -s, m[10] = c;
}
// With row vectors, 90 degrees takes (1,0,0) to (0,-1,0); Matrix_BuildRotationAxis about (0,0,1)
// takes it to (0,1,0).
void Matrix_BuildRotationZ(float m[16], float degrees) {
  const float a = degrees * kDegToRad, c = std::cos(a), s = std::sin(a);
  Matrix_SetIdentity(m);
  m[0] = c, m[1] = -s, m[4] = s, m[5] = c;
}

void Matrix_BuildRotationAxis(float m[16], float axis[3], float degrees) {
  // The formula below holds for a unit axis only. The caller's array is changed by this, so it
  // must be writable.
  Normalise(axis);
  const float a = degrees * kDegToRad, c = std::cos(a), s = std::sin(a), t = 1.0f - c;
  const float x = axis[0], y = axis[1], z = axis[2];
  Matrix_SetIdentity(m);
  m[0] = t * x * x + c, m[1] = t * x * y + s * z, m[2] = t * x * z - s * y;
  m[4] = t * x * y - s * z, m[5] = t * y * y + c, m[6] = t * y * z + s * x;
  m[8] = t * x * z + s * y, m[9] = t * y * z - s * x, m[10] = t * z * z + c;
}

// A point is turned about Y, then X, then Z, then scaled, then moved. Each scale multiplies a
// whole column, which is why it acts after the rotation. Negating the angles gives the same
// turning sense as the single-axis builders.
void Matrix_Build(float m[16], float x, float y, float z, float xr, float yr, float zr, float xs, float ys, float zs) {
  const float a = -xr, b = -yr, c = -zr;
  const float sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b), sc = std::sin(c),
              cc = std::cos(c);
  std::memset(m, 0, 16 * sizeof(float));
  m[0] = (cc * cb - sc * sa * sb) * xs;
  m[1] = (sc * cb + cc * sa * sb) * ys;
  m[2] = -sb * ca * zs;
  m[4] = -sc * ca * xs;
  m[5] = cc * ca * ys;
  m[6] = sa * zs;
  m[8] = (sc * sa * cb + cc * sb) * xs;
  m[9] = (sc * sb - cc * sa * cb) * ys;
  m[10] = cb * ca * zs;
  m[12] = x, m[13] = y, m[14] = z;
  m[15] = 1.0f;
}

// Divides the adjugate by the determinant. The cofactors go to a separate array because each of
// them reads elements of m that an in-place write would already have replaced.
bool Matrix_Invert(float m[16]) {
  float inv[16];
  inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
           m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
  inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
           m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
  inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
           m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
  inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
            m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
  inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
           m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
  inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
           m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
  inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
           m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
  inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
            m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
  inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
           m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
  inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
           m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
  inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
            m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
  inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
            m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
  inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
           m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
  inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
           m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
  inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
            m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
  inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
            m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
  // Expands along the first row of m, reusing the cofactors in the first column of inv. For an
  // identity with m[0] = 2 this is 2 * 1, and m[0] becomes 0.5.
  const float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
  if (det == 0.0f) return false;
  for (int i = 0; i < 16; ++i) m[i] = inv[i] / det;
  return true;
}

void Matrix_TransformPoint(const float m[16], const float in[3], float out[3]) {
  // Copied first so that in and out may be the same array.
  const float x = in[0], y = in[1], z = in[2];
  out[0] = x * m[0] + y * m[4] + z * m[8] + m[12];
  out[1] = x * m[1] + y * m[5] + z * m[9] + m[13];
  out[2] = x * m[2] + y * m[6] + z * m[10] + m[14];
}
