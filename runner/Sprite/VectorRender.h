#pragma once
// Internal to the vector sprite code: placing a shape and sending its fills and fringes to the
// batch, shared by frame drawing and the draw_shape display list.
#include <cstdint>

class CSprite;
struct VectorRecord;
struct VectorShape;

// An affine map (x, y) -> (a x + b y + c, d x + e y + f).
struct VectorAffine {
  float a = 1, b = 0, c = 0, d = 0, e = 1, f = 0;
  void Apply(float x, float y, float* ox, float* oy) const {
    *ox = a * x + b * y + c;
    *oy = d * x + e * y + f;
  }
  // This map followed by `t`.
  VectorAffine Then(const VectorAffine& t) const {
    return VectorAffine{t.a * a + t.b * d, t.a * b + t.b * e, t.a * c + t.b * f + t.c,
                        t.d * a + t.e * d, t.d * b + t.e * e, t.d * c + t.e * f + t.f};
  }
};

// Scale, then rotate by degrees (anticlockwise on a y-down screen), then translate.
VectorAffine Vector_Place(float sx, float sy, float angle, float x, float y);

// What one shape draws with: its sprite (page items, bitmaps), colour transform, placement and
// colour vectors (red, green, blue, alpha bytes).
struct VectorDrawContext {
  const CSprite* sprite = nullptr;
  const VectorRecord* record = nullptr;
  VectorAffine transform;
  uint8_t fill[4] = {};
  uint8_t fringe[4] = {};
  bool fringes = false;
  float fringeWidth = 0;
};

// The anti-aliasing level over half the larger viewport length of the map's unit steps.
float Vector_FringeWidth(const VectorAffine& t);
// Every style group and subshape of the shape, through the batch.
void Vector_DrawShape(const VectorDrawContext& dc, const VectorShape& shape);

// Stencil comparisons and operations of the render states.
constexpr uint32_t kVectorCmpAlways = 8, kVectorCmpEqual = 3, kVectorOpKeep = 1, kVectorOpIncr = 7,
                   kVectorOpDecr = 8;
