/*
 * Draws 2-D shapes by reserving vertices in the shared batch and writing them in place, and
 * collects script-built primitives in a buffer that is copied to the batch when they end. The
 * public functions sort corners and choose colours, then pass the work to a few core routines.
 * Plain forms use the draw colour as it stands, while the shape forms that take colours combine
 * them with the current draw alpha. Each vertex gets the draw depth in force when it is made. If
 * the batch returns no memory, that piece is skipped without an error.
 */
#include "runner/Graphics/Primitives.h"

#include <cmath>
#include <cstring>

#include "runner/Graphics/Colour.h"
#include "runner/Graphics/D3D.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Graphics_API/VertexBatch.h"

namespace {

constexpr float ox = kPrimitiveOffsetX;
constexpr float oy = kPrimitiveOffsetY;
// Bytes per vertex as told to the batch: position and colour are four 4-byte fields, the textured
// form six. A change to either vertex struct has to be matched here.
constexpr int32_t kFormatColour = 16;
constexpr int32_t kFormatTextured = 24;

// The result may be null, and otherwise the caller has to fill all the vertices it asked for.
VertexPosColour* AllocColoured(int32_t kind, int32_t count) {
  return static_cast<VertexPosColour*>(AllocBatchVertices(kind, nullptr, kFormatColour, count));
}
VertexTexColourPos* AllocTextured(int32_t kind, int32_t count) {
  return static_cast<VertexTexColourPos*>(AllocBatchVertices(kind, nullptr, kFormatTextured, count));
}

VertexPosColour Coloured(float x, float y, uint32_t colour) { return VertexPosColour{x, y, GR_GetDrawDepth(), colour}; }
// Shapes in this format carry zero texture coordinates, since AllocTextured passes no texture.
VertexTexColourPos Textured(float x, float y, uint32_t colour) {
  return VertexTexColourPos{0.0f, 0.0f, colour, x, y, GR_GetDrawDepth()};
}

// Whatever alpha byte the given colour had is replaced by that of the current draw alpha.
uint32_t WithAlpha(uint32_t colour) { return GR_ColourSetAlphaByte(colour, GR_GetDrawAlphaByte()); }

void Sort(float* a, float* b) {
  if (*a > *b) {
    const float t = *a;
    *a = *b;
    *b = t;
  }
}

// A whole larger edge moves out by 0.01 so the last pixel row and column are covered.
void Nudge(float* v) {
  if (*v == std::floor(*v)) *v += 0.01f;
}

void LineCore(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2) {
  VertexPosColour* v = AllocColoured(kPrimLineList, 2);
  if (v == nullptr) return;
  v[0] = Coloured(x1 + ox, y1 + oy, c1);
  v[1] = Coloured(x2 + ox, y2 + oy, c2);
}

// Draws a thick line as a quad. The normal is the line's direction turned by 90 degrees and scaled
// to half the width, then added on one side and subtracted on the other. A line from (0,0) to
// (10,0) of width 4 has the normal (0,2), so it covers y -2 to 2 before the offset.
void LineWidthCore(float x1, float y1, float x2, float y2, float width, uint32_t c1, uint32_t c2) {
  const float dx = x2 - x1, dy = y2 - y1;
  const float length = std::sqrt(dx * dx + dy * dy);
  // A line without length has no direction and would divide by zero below; the negated test stops
  // NaN as well.
  if (!(length > 0.0f)) return;
  const float h = width / 2.0f;
  const float nx = -dy * h / length, ny = dx * h / length;
  VertexPosColour* v = AllocColoured(kPrimTriangleFan, 4);
  if (v == nullptr) return;
  v[0] = Coloured(x1 + ox + nx, y1 + oy + ny, c1);
  v[1] = Coloured(x2 + ox + nx, y2 + oy + ny, c2);
  v[2] = Coloured(x2 + ox - nx, y2 + oy - ny, c2);
  v[3] = Coloured(x1 + ox - nx, y1 + oy - ny, c1);
}

void TriangleCore(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2, uint32_t c3,
                  bool outline) {
  VertexTexColourPos* v = AllocTextured(outline ? kPrimLineStrip : kPrimTriangleList, outline ? 4 : 3);
  if (v == nullptr) return;
  v[0] = Textured(x1 + ox, y1 + oy, c1);
  v[1] = Textured(x2 + ox, y2 + oy, c2);
  v[2] = Textured(x3 + ox, y3 + oy, c3);
  // A line strip does not close itself, so the first corner is repeated.
  if (outline) v[3] = v[0];
}

// The primitive between GR_Primitive_Begin and GR_Primitive_End. There is only one, so they cannot
// be nested.
struct PrimitiveBatch {
  int32_t kind = 0;
  int32_t texture = -1;
  const TexturePageItem* item = nullptr;
  // Valid only while item is set: Begin leaves old sizes in place for other textures, and
  // PrimitiveUV tests item first.
  float pageWidth = 0.0f, pageHeight = 0.0f;
  int32_t count = 0;
  VertexTexColourPos vertices[kPrimitiveMaxVertices];
};
PrimitiveBatch g_Primitive;

void PrimitiveAdd(float x, float y, float u, float v, uint32_t colour) {
  // The batch holds 1001 vertices: the check is "above 1000", so entry 1000 is still written.
  if (g_Primitive.count > kPrimitiveMaxVertices - 1) return;
  // The depth is stored per vertex, so a change of draw depth between two vertices affects only
  // the later ones.
  g_Primitive.vertices[g_Primitive.count++] = VertexTexColourPos{u, v, colour, x, y, GR_GetDrawDepth()};
}

void PrimitiveUV(float* u, float* v) {
  const TexturePageItem* item = g_Primitive.item;
  if (item == nullptr || g_Primitive.pageWidth == 0.0f || g_Primitive.pageHeight == 0.0f) return;
  *u = (static_cast<float>(item->targetWidth) * *u + static_cast<float>(item->sourceX)) / g_Primitive.pageWidth;
  *v = (static_cast<float>(item->targetHeight) * *v + static_cast<float>(item->sourceY)) / g_Primitive.pageHeight;
}

// The alpha passed in replaces the draw alpha here. It is clamped to 0..1, NaN becomes 0, and the
// scaling truncates, so 0.5 gives 127.
uint32_t VertexColour(uint32_t colour, float alpha) {
  if (alpha > 1.0f) alpha = 1.0f;
  if (!(alpha >= 0.0f)) alpha = 0.0f;
  return GR_ColourSetAlphaByte(colour, static_cast<uint32_t>(alpha * 255.0f));
}

}  // namespace

void GR_Draw_Point(float x, float y) { GR_Draw_PointColour(x, y, GR_GetDrawColour()); }

void GR_Draw_PointColour(float x, float y, uint32_t colour) {
  VertexPosColour* v = AllocColoured(kPrimPointList, 1);
  if (v == nullptr) return;
  v[0] = Coloured(x + ox, y + oy, WithAlpha(colour));
}

void GR_Draw_Line(float x1, float y1, float x2, float y2) {
  LineCore(x1, y1, x2, y2, GR_GetDrawColour(), GR_GetDrawColour());
}

void GR_Draw_LineColour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2) {
  LineCore(x1, y1, x2, y2, WithAlpha(colour1), WithAlpha(colour2));
}

void GR_Draw_LineWidth(float x1, float y1, float x2, float y2, float width) {
  LineWidthCore(x1, y1, x2, y2, width, GR_GetDrawColour(), GR_GetDrawColour());
}

void GR_Draw_LineWidthColour(float x1, float y1, float x2, float y2, float width, uint32_t colour1, uint32_t colour2) {
  LineWidthCore(x1, y1, x2, y2, width, WithAlpha(colour1), WithAlpha(colour2));
}

void GR_Draw_Rectangle(float x1, float y1, float x2, float y2, bool outline) {
  // Sorting comes first because the filled form treats the smaller and larger edges differently.
  Sort(&x1, &x2);
  Sort(&y1, &y2);
  const uint32_t c = GR_GetDrawColour();
  if (outline) {
    const float l = x1 + ox, t = y1 + oy, r = x2 + ox, b = y2 + oy;
    VertexTexColourPos* v = AllocTextured(kPrimLineStrip, 5);
    if (v == nullptr) return;
    v[0] = Textured(l, t, c);
    v[1] = Textured(r, t, c);
    v[2] = Textured(r, b, c);
    v[3] = Textured(l, b, c);
    v[4] = Textured(l, t, c);
    // Line rules may leave a corner unset; the points make sure of them.
    VertexTexColourPos* p = AllocTextured(kPrimPointList, 4);
    if (p == nullptr) return;
    p[0] = Textured(l, t, c);
    p[1] = Textured(r, t, c);
    p[2] = Textured(r, b, c);
    p[3] = Textured(l, b, c);
    return;
  }
  // For the fill only the right and bottom edges take the offset; the left and top edges stay at
  // the given coordinates, unlike in the outline above.
  const float r = x2 + ox, b = y2 + oy;
  VertexTexColourPos* v = AllocTextured(kPrimTriangleList, 6);
  if (v == nullptr) return;
  // Two triangles share the diagonal from top left to bottom right, so two of the corners are
  // written twice.
  v[0] = Textured(x1, y1, c);
  v[1] = Textured(r, y1, c);
  v[2] = Textured(r, b, c);
  v[3] = Textured(r, b, c);
  v[4] = Textured(x1, b, c);
  v[5] = Textured(x1, y1, c);
}

// Colours belong to places and not to the arguments' corners: after sorting, colour1 is top left,
// colour2 top right, colour3 bottom right and colour4 bottom left. Swapping the coordinates
// therefore does not swap the colours.
void GR_Draw_RectangleColour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2,
                             uint32_t colour3, uint32_t colour4, bool outline) {
  x2 += ox;
  y2 += oy;
  Sort(&x1, &x2);
  Sort(&y1, &y2);
  Nudge(&x2);
  Nudge(&y2);
  const uint32_t c1 = WithAlpha(colour1);
  // Five vertices serve both kinds. The fifth repeats the first, which closes the strip and adds
  // only an empty triangle to the fan.
  VertexTexColourPos* v = AllocTextured(outline ? kPrimLineStrip : kPrimTriangleFan, 5);
  if (v == nullptr) return;
  v[0] = Textured(x1, y1, c1);
  v[1] = Textured(x2, y1, WithAlpha(colour2));
  v[2] = Textured(x2, y2, WithAlpha(colour3));
  v[3] = Textured(x1, y2, WithAlpha(colour4));
  v[4] = Textured(x1, y1, c1);
}

void GR_Draw_RoundRect(float x1, float y1, float x2, float y2, float radiusX, float radiusY, bool outline) {
  Sort(&x1, &x2);
  Sort(&y1, &y2);
  // Has to follow the sorting, so that it is the larger edges that move.
  Nudge(&x2);
  Nudge(&y2);
  GR_Draw_RoundRectCore(x1, y1, x2, y2, radiusX, radiusY, GR_GetDrawColour(), GR_GetDrawColour(), outline);
}

void GR_Draw_RoundRectColour(float x1, float y1, float x2, float y2, float radiusX, float radiusY, uint32_t colour1,
                             uint32_t colour2, bool outline) {
  Sort(&x1, &x2);
  Sort(&y1, &y2);
  Nudge(&x2);
  Nudge(&y2);
  GR_Draw_RoundRectCore(x1, y1, x2, y2, radiusX, radiusY, WithAlpha(colour1), WithAlpha(colour2), outline);
}

// Builds the outline from four quarter arcs taken out of the circle tables, each moved to its own
// corner. The straight sides need no vertices, since the end of one arc simply connects to the
// start of the next. The fill is a fan round the centre.
void GR_Draw_RoundRectCore(float x1, float y1, float x2, float y2, float radiusX, float radiusY,
                           uint32_t centreColour, uint32_t edgeColour, bool outline) {
  const int32_t n = GR_GetCirclePrecision();
  const float* cosT = GR_CircleCos();
  const float* sinT = GR_CircleSin();
  const float X1 = x1 + ox, X2 = x2 + ox, Y1 = y1 + oy, Y2 = y2 + oy;
  const float cx = (X1 + X2) / 2.0f, cy = (Y1 + Y2) / 2.0f;
  const float w = std::fabs(X2 - X1), h = std::fabs(Y2 - Y1);
  // The radii act as the full width and height of the corner ellipse and are halved where used.
  // Limiting them to the box keeps the arc centres from crossing over.
  const float rx = radiusX < w ? radiusX : w, ry = radiusY < h ? radiusY : h;
  // Distance from the middle to the arc centres: a box 100 wide with radiusX 20 gives 50 - 10 =
  // 40.
  const float dx = w / 2.0f - rx / 2.0f, dy = h / 2.0f - ry / 2.0f;
  // One centre, n + 4 arc vertices and one closing vertex. The arcs include both their ends, which
  // accounts for the extra four, and the sum holds even if n is not a multiple of four.
  VertexTexColourPos* v = AllocTextured(outline ? kPrimLineStrip : kPrimTriangleFan, n + 6);
  if (v == nullptr) return;
  int32_t k = 0;
  v[k++] = Textured(cx, cy, centreColour);
  // Corners in the order of the table's angles, beginning with the one where both cosine and sine
  // are positive.
  const float ax[4] = {cx + dx, cx - dx, cx - dx, cx + dx};
  const float ay[4] = {cy + dy, cy + dy, cy - dy, cy - dy};
  for (int32_t quarter = 0; quarter < 4; ++quarter) {
    for (int32_t i = quarter * n / 4; i <= (quarter + 1) * n / 4; ++i)
      v[k++] = Textured(cosT[i] * rx / 2.0f + ax[quarter], sinT[i] * ry / 2.0f + ay[quarter], edgeColour);
  }
  v[k] = v[1];
  // An outline must not start at the centre, so that vertex is moved onto the first edge point.
  // The line between the two then has no length.
  if (outline) v[0] = v[1];
}

// Draws the ellipse that fits the given box; the corners may come in either order because the
// radii use absolute differences. Circles come through here too, as a box of radius r round their
// centre. Both forms read table entry n, so the tables need one entry more than the precision.
void GR_Draw_EllipseCore(float x1, float y1, float x2, float y2, uint32_t centreColour, uint32_t edgeColour,
                         bool outline) {
  const int32_t n = GR_GetCirclePrecision();
  const float* cosT = GR_CircleCos();
  const float* sinT = GR_CircleSin();
  const float cx = ((x1 + ox) + (x2 + ox)) / 2.0f, cy = ((y1 + oy) + (y2 + oy)) / 2.0f;
  const float rx = std::fabs(x1 - x2) / 2.0f, ry = std::fabs(y1 - y2) / 2.0f;
  if (outline) {
    VertexPosColour* v = AllocColoured(kPrimLineStrip, n + 1);
    if (v == nullptr) return;
    for (int32_t i = 0; i <= n; ++i) v[i] = Coloured(cosT[i] * rx + cx, sinT[i] * ry + cy, edgeColour);
    return;
  }
  // The fill uses separate triangles, each with its own copy of the centre, hence three vertices
  // per step.
  VertexPosColour* v = AllocColoured(kPrimTriangleList, 3 * n);
  if (v == nullptr) return;
  for (int32_t i = 0; i < n; ++i) {
    v[3 * i] = Coloured(cx, cy, centreColour);
    v[3 * i + 1] = Coloured(cosT[i] * rx + cx, sinT[i] * ry + cy, edgeColour);
    v[3 * i + 2] = Coloured(cosT[i + 1] * rx + cx, sinT[i + 1] * ry + cy, edgeColour);
  }
}

void GR_Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline) {
  GR_Draw_EllipseCore(x1, y1, x2, y2, GR_GetDrawColour(), GR_GetDrawColour(), outline);
}

void GR_Draw_EllipseColour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2, bool outline) {
  GR_Draw_EllipseCore(x1, y1, x2, y2, WithAlpha(colour1), WithAlpha(colour2), outline);
}

void GR_Draw_Circle(float x, float y, float r, bool outline) {
  GR_Draw_EllipseCore(x - r, y - r, x + r, y + r, GR_GetDrawColour(), GR_GetDrawColour(), outline);
}

void GR_Draw_CircleColour(float x, float y, float r, uint32_t colour1, uint32_t colour2, bool outline) {
  GR_Draw_EllipseCore(x - r, y - r, x + r, y + r, WithAlpha(colour1), WithAlpha(colour2), outline);
}

void GR_Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline) {
  const uint32_t c = GR_GetDrawColour();
  TriangleCore(x1, y1, x2, y2, x3, y3, c, c, c, outline);
}

void GR_Draw_TriangleColour(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t colour1,
                            uint32_t colour2, uint32_t colour3, bool outline) {
  TriangleCore(x1, y1, x2, y2, x3, y3, WithAlpha(colour1), WithAlpha(colour2), WithAlpha(colour3), outline);
}

// Draws the line to its full length and then a filled head over its end. Start and end at the same
// point draw nothing, because the head would have no direction.
void GR_Draw_Arrow(float x1, float y1, float x2, float y2, float size) {
  const float dx = x2 - x1, dy = y2 - y1;
  const float length = std::sqrt(dx * dx + dy * dy);
  if (!(length > 0.0f)) return;
  const uint32_t c = GR_GetDrawColour();
  LineCore(x1, y1, x2, y2, c, c);
  // The head is never longer than the line itself.
  const float s = size < length ? size : length;
  // The vector (a, b) runs along the head, and a third of it turned by 90 degrees gives each half
  // of the base. From (0,0) to (10,0) with size 6 the base corners are (4,2) and (4,-2) before the
  // offset, and the tip is (10,0).
  const float a = dx * s / length, b = dy * s / length;
  VertexTexColourPos* v = AllocTextured(kPrimTriangleList, 3);
  if (v == nullptr) return;
  v[0] = Textured(x2 - a - b / 3.0f + ox, y2 - b + a / 3.0f + oy, c);
  v[1] = Textured(x2 + ox, y2 + oy, c);
  v[2] = Textured(x2 - a + b / 3.0f + ox, y2 - b - a / 3.0f + oy, c);
}

// Two triangles split the box along a diagonal into a light and a dark half, and exchanging their
// colours makes the button look pressed. The face has to be drawn last: it covers all but a rim
// about 2 units wide, in the current draw colour.
void GR_Draw_Button(float x1, float y1, float x2, float y2, bool up) {
  const uint32_t topLeft = up ? 0xFFFFFFu : 0x808080u, bottomRight = up ? 0x808080u : 0xFFFFFFu;
  GR_Draw_TriangleColour(x1, y1, x2, y1, x1, y2, topLeft, topLeft, topLeft, false);
  GR_Draw_TriangleColour(x1, y2, x2, y1, x2, y2, bottomRight, bottomRight, bottomRight, false);
  GR_Draw_Rectangle(x1 + 2, y1 + 2, x2 - 2, y2 - 2, false);
}

// Draws the optional background over the whole box, then shrinks the box to the filled share and
// draws the bar in it. Amount is a percentage, and values above 100 count as 100.
void GR_Draw_Healthbar(float x1, float y1, float x2, float y2, float amount, uint32_t backColour, uint32_t minColour,
                       uint32_t midColour, uint32_t maxColour, int32_t direction, bool showBack, bool showBorder) {
  if (showBack) {
    GR_Draw_RectangleColour(x1, y1, x2, y2, backColour, backColour, backColour, backColour, false);
    if (showBorder) GR_Draw_RectangleColour(x1, y1, x2, y2, 0, 0, 0, 0, true);
  }
  if (amount > 100.0f) amount = 100.0f;
  // An empty bar, or a NaN amount, leaves just the background and its border.
  if (!(amount > 0.0f)) return;
  const float f = amount / 100.0f;
  // One edge moves and the opposite one stays: the bar grows from the left by default, from the
  // right for 1, from the top for 2 and from the bottom for 3. With x from 10 to 110 and amount
  // 25, the default gives 10 to 35 and direction 1 gives 85 to 110.
  switch (direction) {
    case 1: x1 = x2 - (x2 - x1) * f; break;
    case 2: y2 = y1 + (y2 - y1) * f; break;
    case 3: y1 = y2 - (y2 - y1) * f; break;
    default: x2 = x1 + (x2 - x1) * f; break;
  }
  // Each half of the range has its own blend: 75 mixes midColour and maxColour with factor 0.5,
  // and 25 does the same with minColour and midColour.
  const uint32_t c = amount > 50.0f ? GR_MergeColour(midColour, maxColour, (amount - 50.0f) / 50.0f)
                                    : GR_MergeColour(minColour, midColour, amount / 50.0f);
  GR_Draw_RectangleColour(x1, y1, x2, y2, c, c, c, c, false);
  // By now the box has been cut down, so this border surrounds the filled part alone.
  if (showBorder) GR_Draw_RectangleColour(x1, y1, x2, y2, 0, 0, 0, 0, true);
}

// Starts a new primitive and drops the vertices of the previous one. The state is reset before the
// texture is examined, so after a false result the kind is set and the primitive is untextured.
bool GR_Primitive_Begin(int32_t kind, int64_t texture) {
  g_Primitive.count = 0;
  g_Primitive.kind = kind;
  g_Primitive.item = nullptr;
  g_Primitive.texture = -1;
  if (texture == -1) return true;
  // Tested against the 32-bit range first, so that a large handle is not cut down to a number that
  // happens to be a texture.
  if (texture >= 0 && texture <= INT32_MAX && Texture_Exists(static_cast<int32_t>(texture))) {
    g_Primitive.texture = static_cast<int32_t>(texture);
    return true;
  }
  if (texture <= 16384) return false;
  // A larger number names a texture page item by its handle; one that names none is refused
  // rather than taken as an address.
  const TexturePageItem* item = TexturePageItem_FromHandle(texture);
  if (item == nullptr) return false;
  g_Primitive.item = item;
  g_Primitive.texture = item->texturePage;
  const GPUTexture* t = Texture_GetTexture(item->texturePage);
  g_Primitive.pageWidth = t != nullptr ? static_cast<float>(t->width) : 0.0f;
  g_Primitive.pageHeight = t != nullptr ? static_cast<float>(t->height) : 0.0f;
  return true;
}

// The zero texture coordinates are stored as they are, without the mapping to a page item.
void GR_Primitive_Vertex(float x, float y) { PrimitiveAdd(x, y, 0.0f, 0.0f, GR_GetDrawColour()); }

void GR_Primitive_VertexColour(float x, float y, uint32_t colour, float alpha) {
  PrimitiveAdd(x, y, 0.0f, 0.0f, VertexColour(colour, alpha));
}

void GR_Primitive_VertexTexture(float x, float y, float u, float v) {
  PrimitiveUV(&u, &v);
  PrimitiveAdd(x, y, u, v, GR_GetDrawColour());
}

void GR_Primitive_VertexTextureColour(float x, float y, float u, float v, uint32_t colour, float alpha) {
  PrimitiveUV(&u, &v);
  PrimitiveAdd(x, y, u, v, VertexColour(colour, alpha));
}

// Hands the collected vertices to the batch if they form at least one complete shape of their
// kind: two vertices of a triangle list give 0 and draw nothing, while two of a line strip give
// one line. An unknown kind is ignored.
void GR_Primitive_End() {
  const int32_t count = g_Primitive.count;
  int32_t whole = 0;
  switch (g_Primitive.kind) {
    case kPrimPointList: whole = count; break;
    case kPrimLineList: whole = count / 2; break;
    case kPrimLineStrip: whole = count - 1; break;
    case kPrimTriangleList: whole = count / 3; break;
    case kPrimTriangleStrip:
    case kPrimTriangleFan: whole = count - 2; break;
    default: return;
  }
  if (whole < 1) return;
  // The texture is looked up again because it may have been removed since Begin; the primitive is
  // then drawn without one.
  GPUTexture* texture = Texture_Exists(g_Primitive.texture) ? Texture_GetTexture(g_Primitive.texture) : nullptr;
  void* out = AllocBatchVertices(g_Primitive.kind, texture, kFormatTextured, count);
  if (out == nullptr) return;
  std::memcpy(out, g_Primitive.vertices, sizeof(VertexTexColourPos) * static_cast<size_t>(count));
}

// The count survives GR_Primitive_End and goes back to 0 at the next Begin.
int32_t GR_Primitive_Count() { return g_Primitive.count; }
