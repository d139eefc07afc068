#pragma once
// Vector sprites: shapes converted from a vector animation tool, stored triangulated with
// anti-aliasing fringes, gradient and bitmap fills, and frames of display records (a shape, a
// depth, a clip depth, a colour transform and a matrix). Coordinates are twentieths of a pixel.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr float kVectorScale = 0.05f;
// Points a subshape may transform at once; more are skipped with a message.
constexpr size_t kVectorMaxPoints = 65536;

struct VectorFillStyle {
  int32_t kind = 0;  // 1 solid, 2 gradient, 3 bitmap, 0 empty
  uint32_t colour = 0;
  int32_t gradientKind = 0;  // 0 linear, 1 radial
  int32_t pageItem = -1;     // the sprite's page item of a pre-rendered gradient, -1 none
  float matrix[6] = {1, 0, 0, 0, 1, 0};  // x from x, x from y, x offset, y from x, y from y, y offset
  std::vector<uint8_t> ratios;
  std::vector<uint32_t> stopColours;
  int32_t texture = -1;
  int32_t bitmapKind = 0;
  int32_t bitmapId = 0;
  int32_t bitmapShape = -1;  // list index of the bitmap shape, -1 when none came before
};

struct VectorSubshape {
  int32_t fill = -1, line = -1;
  std::vector<float> points, linePoints, fringeOffsets, lineFringeOffsets;
  std::vector<uint16_t> triangles, lineTriangles, fringeEdges, lineFringeEdges;
};

struct VectorStyleGroup {
  std::vector<VectorFillStyle> fills;
  std::vector<uint32_t> lineColours;
  std::vector<VectorSubshape> subshapes;
};

struct VectorShape {
  int32_t type = 0;  // 1 vector shape, 2 bitmap, other: empty
  int32_t id = 0;
  std::vector<VectorStyleGroup> groups;
  int32_t texture = -1, width = 0, height = 0, pageItem = -1;
};

struct VectorRecord {
  int32_t shape = 0, depth = 0, clipDepth = 0;
  float multiply[4] = {256, 256, 256, 256};  // red, green, blue, alpha in 1/256 units
  float offset[4] = {};
  float fringeOffset[4] = {};
  float bounds[4] = {};
  float matrix[6] = {1, 0, 0, 0, 1, 0};
};

struct VectorFrame {
  float bounds[4] = {};  // left, right, top, bottom
  std::vector<VectorRecord> records;
};

struct VectorData {
  int32_t version = 4;
  std::vector<VectorShape> shapes;
  std::vector<VectorFrame> frames;
  float bounds[4] = {};  // left, right, top, bottom in pixels
  int32_t maskWidth = 0, maskHeight = 0;
  std::vector<std::vector<uint8_t>> masks;  // run-length streams
  ~VectorData();
};

struct DecodedImage;
// A bitmap shape of data before version 8: its format (0 JPEG after the data's JPEG tables, 1 JPEG,
// 2 JPEG with a zlib alpha plane in the second block, 3 PNG, 4 GIF, 5 and 8 one palette index per
// pixel in rows padded to 4 bytes with the palette in the third block, 6, 7 and 9 32-bit pixels),
// its size and its blocks. Palette entries and pixels are stored blue, green, red, alpha.
struct VectorBitmapSource {
  int32_t format = 0;
  int32_t width = 0, height = 0;
  const uint8_t* tables = nullptr;
  size_t tablesSize = 0;
  const uint8_t* image = nullptr;
  size_t imageSize = 0;
  const uint8_t* second = nullptr;
  size_t secondSize = 0;
  const uint8_t* third = nullptr;
  size_t thirdSize = 0;
};
// False with the reason for an unknown format or damaged data.
bool Vector_DecodeBitmap(const VectorBitmapSource& in, DecodedImage* out, std::string* error);

// Parses vector data; false with the reason when a count or size runs past the bytes given (what
// was read so far is dropped). Page items are the sprite's, for gradients and bitmaps of V >= 8.
bool Vector_Parse(const uint8_t* data, size_t size, VectorData* out, std::string* error);
struct CollisionRect;
// The sprite box of the data's bounds, whole pixels held inside the int32 range.
CollisionRect Vector_Box(const VectorData& data);
// The gradient colour at t (0..255) of a fill's stops, packed red low.
uint32_t Vector_GradientColour(const VectorFillStyle& style, float t);

class CSprite;
// Queued draw_shape masks of a sprite whose shapes are freed are dropped (never drawn again).
void Vector_ForgetShapeMasks(const CSprite* sprite);
// Masks queued by draw_shape and not yet removed.
size_t Vector_QueuedShapeMasks();
