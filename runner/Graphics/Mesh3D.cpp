// The solids of the d3d family, built from the 3-D primitive operations so that they draw and
// record alike. Each runs with texture repeat on and flushes the batch before and after.
#include <cmath>

#include "runner/Graphics/Prim3D.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/VertexBatch.h"

namespace {

constexpr float kPi = 3.1415927f;

// Fewer than three sides enclose no area, and 128 is the largest count whose closing point still
// fits the arrays of Ring.
int32_t ClampSteps(int32_t steps) { return steps < 3 ? 3 : steps > 128 ? 128 : steps; }

// Points of the unit circle for n sides, n at most 128. Entry n is a full turn and repeats entry 0
// in place, which closes the shape: n = 4 gives 0, 90, 180, 270 and 360 degrees.
struct Ring {
  float c[129], s[129];
  explicit Ring(int32_t n) {
    for (int32_t k = 0; k <= n; ++k) {
      const float a = static_cast<float>(k) * 2.0f * kPi / static_cast<float>(n);
      c[k] = std::cos(a);
      s[k] = std::sin(a);
    }
  }
};

// The bottom disc of cylinders and cones, wound the other way from the top.
void BottomFan(const Ring& r, int32_t n, float cx, float cy, float rx, float ry, float z1, int64_t texture) {
  Prim3D_Begin(kPrimTriangleFan, texture);
  Prim3D_VertexNormalTexture(cx, cy, z1, 0, 0, -1, 0, 0);
  // One centre and n + 1 rim vertices make n triangles. They share texture coordinate (0, 0), so
  // the disc shows a single spot of the texture.
  for (int32_t k = n; k >= 0; --k) Prim3D_VertexNormalTexture(cx + r.c[k] * rx, cy + r.s[k] * ry, z1, 0, 0, -1, 0, 0);
  Prim3D_End();
}

}  // namespace

void Mesh_DrawBlock(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h, float v) {
  const TextureRepeatScope repeat;
  struct Corner {
    float x, y, z;
  };
  struct Face {
    float n[3];
    Corner p[4];
    float uv[8];
  };
  // With x1 < x2, y1 < y2 and z1 < z2, the corners of a face turn by the right-hand rule about its
  // outward normal. Keep that order when changing a face, or its winding flips against the others.
  const Face faces[6] = {
      {{0, 0, -1}, {{x1, y1, z1}, {x1, y2, z1}, {x2, y2, z1}, {x2, y1, z1}}, {0, 0, 0, v, h, v, h, 0}},
      {{0, 0, 1}, {{x1, y1, z2}, {x2, y1, z2}, {x2, y2, z2}, {x1, y2, z2}}, {0, 0, h, 0, h, v, 0, v}},
      {{0, 1, 0}, {{x1, y2, z1}, {x1, y2, z2}, {x2, y2, z2}, {x2, y2, z1}}, {0, 0, 0, v, h, v, h, 0}},
      {{1, 0, 0}, {{x2, y2, z1}, {x2, y2, z2}, {x2, y1, z2}, {x2, y1, z1}}, {0, 0, 0, v, h, v, h, 0}},
      {{0, -1, 0}, {{x2, y1, z1}, {x2, y1, z2}, {x1, y1, z2}, {x1, y1, z1}}, {0, 0, 0, v, h, v, h, 0}},
      {{-1, 0, 0}, {{x1, y1, z1}, {x1, y1, z2}, {x1, y2, z2}, {x1, y2, z1}}, {0, 0, 0, v, h, v, h, 0}},
  };
  Prim3D_Begin(kPrimTriangleList, texture);
  // Splits the quad along the diagonal from corner 0 to corner 2; six faces give 36 vertices.
  static const int kOrder[6] = {0, 1, 2, 2, 3, 0};
  for (const Face& f : faces)
    for (int k : kOrder)
      Prim3D_VertexNormalTexture(f.p[k].x, f.p[k].y, f.p[k].z, f.n[0], f.n[1], f.n[2], f.uv[2 * k], f.uv[2 * k + 1]);
  Prim3D_End();
}

void Mesh_DrawCylinder(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h, float v,
                       bool closed, int32_t steps) {
  const TextureRepeatScope repeat;
  const int32_t n = ClampSteps(steps);
  const Ring r(n);
  // The solid fills the given box, so its cross-section is an ellipse when the two sides differ.
  // Swapped x coordinates make rx negative and mirror the shape.
  const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
  if (closed) {
    Prim3D_Begin(kPrimTriangleFan, texture);
    Prim3D_VertexNormalTexture(cx, cy, z2, 0, 0, 1, 0, v);
    for (int32_t k = 0; k <= n; ++k) Prim3D_VertexNormalTexture(cx + r.c[k] * rx, cy + r.s[k] * ry, z2, 0, 0, 1, 0, v);
    Prim3D_End();
  }
  Prim3D_Begin(kPrimTriangleStrip, texture);
  for (int32_t k = 0; k <= n; ++k) {
    // u grows from 0 to h around the side. The last column stands where the first does but needs u
    // = h, not 0, or the texture would run backwards over the last side. For h = 2 and n = 4 it
    // takes 0, 0.5, 1, 1.5 and 2.
    const float px = cx + r.c[k] * rx, py = cy + r.s[k] * ry, u = static_cast<float>(k) * h / static_cast<float>(n);
    Prim3D_VertexNormalTexture(px, py, z2, r.c[k], r.s[k], 0, u, v);
    Prim3D_VertexNormalTexture(px, py, z1, r.c[k], r.s[k], 0, u, 0);
  }
  Prim3D_End();
  if (closed) BottomFan(r, n, cx, cy, rx, ry, z1, texture);
}

void Mesh_DrawCone(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h, float v,
                   bool closed, int32_t steps) {
  const TextureRepeatScope repeat;
  const int32_t n = ClampSteps(steps);
  const Ring r(n);
  const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
  Prim3D_Begin(kPrimTriangleStrip, texture);
  for (int32_t k = 0; k <= n; ++k) {
    const float u = static_cast<float>(k) * h / static_cast<float>(n);
    // The tip at z2 is sent again for each column so that it carries that column's u. Half of the
    // strip's triangles then have two corners at the tip and no area; the other n form the side.
    Prim3D_VertexNormalTexture(cx, cy, z2, 0, 0, 1, u, v);
    Prim3D_VertexNormalTexture(cx + r.c[k] * rx, cy + r.s[k] * ry, z1, r.c[k], r.s[k], 0, u, 0);
  }
  Prim3D_End();
  if (closed) BottomFan(r, n, cx, cy, rx, ry, z1, texture);
}

void Mesh_DrawEllipsoid(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h, float v,
                        int32_t steps) {
  const TextureRepeatScope repeat;
  const int32_t n = ClampSteps(steps);
  const Ring r(n);
  const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, cz = (z1 + z2) / 2;
  const float rx = (x2 - x1) / 2, ry = (y2 - y1) / 2, rz = (z2 - z1) / 2;
  // Going from pole to pole is half a turn, so half the steps are enough, rounded up: 24 steps
  // give 12 bands and 3 give 2.
  const int32_t m = (n + 1) / 2;
  for (int32_t j = 0; j < m; ++j) {
    // Angle 0 is the pole at z2 and kPi the one at z1. The lower angle of one band and the upper
    // angle of the next come from the same expression, so their shared edges meet without a gap.
    const float a1 = static_cast<float>(j) * kPi / static_cast<float>(m);
    const float a2 = static_cast<float>(j + 1) * kPi / static_cast<float>(m);
    const float s1 = std::sin(a1), c1 = std::cos(a1), s2 = std::sin(a2), c2 = std::cos(a2);
    // v is 0 at z2 and grows towards z1, the opposite of the cylinder and the cone.
    const float v1 = static_cast<float>(j) * v / static_cast<float>(m);
    const float v2 = static_cast<float>(j + 1) * v / static_cast<float>(m);
    Prim3D_Begin(kPrimTriangleStrip, texture);
    for (int32_t k = 0; k <= n; ++k) {
      const float u = static_cast<float>(k) * h / static_cast<float>(n);
      Prim3D_VertexNormalTexture(cx + rx * s1 * r.c[k], cy + ry * s1 * r.s[k], cz + rz * c1, s1 * r.c[k], s1 * r.s[k],
                                 c1, u, v1);
      Prim3D_VertexNormalTexture(cx + rx * s2 * r.c[k], cy + ry * s2 * r.s[k], cz + rz * c2, s2 * r.c[k], s2 * r.s[k],
                                 c2, u, v2);
    }
    Prim3D_End();
  }
}

void Mesh_DrawWall(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h, float v) {
  const TextureRepeatScope repeat;
  const float length = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
  // A wall without length in the xy plane has no direction to take a normal from, and the division
  // below would be by zero.
  if (length == 0.0f) return;
  // The wall's direction turned a quarter clockwise in x and y: from (0, 0) to (10, 0) the normal
  // is (0, -1), and swapping the end points turns it round.
  const float nx = (y2 - y1) / length, ny = -(x2 - x1) / length;
  Prim3D_Begin(kPrimTriangleFan, texture);
  Prim3D_VertexNormalTexture(x1, y1, z1, nx, ny, 0, 0, 0);
  Prim3D_VertexNormalTexture(x2, y2, z1, nx, ny, 0, h, 0);
  Prim3D_VertexNormalTexture(x2, y2, z2, nx, ny, 0, h, v);
  Prim3D_VertexNormalTexture(x1, y1, z2, nx, ny, 0, 0, v);
  Prim3D_End();
}

void Mesh_DrawFloor(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h, float v) {
  const TextureRepeatScope repeat;
  const float length = std::sqrt((x2 - x1) * (x2 - x1) + (z2 - z1) * (z2 - z1));
  if (length == 0.0f) return;
  // The floor slopes along x and is level along y. Going from x 0, z 0 to x 3, z 4 the length is 5
  // and the normal (-0.8, 0, 0.6); a level floor with x1 < x2 gets (0, 0, 1).
  const float nx = -(z2 - z1) / length, nz = (x2 - x1) / length;
  Prim3D_Begin(kPrimTriangleFan, texture);
  Prim3D_VertexNormalTexture(x1, y1, z1, nx, 0, nz, 0, 0);
  Prim3D_VertexNormalTexture(x1, y2, z1, nx, 0, nz, 0, v);
  Prim3D_VertexNormalTexture(x2, y2, z2, nx, 0, nz, h, v);
  Prim3D_VertexNormalTexture(x2, y1, z2, nx, 0, nz, h, 0);
  Prim3D_End();
}
