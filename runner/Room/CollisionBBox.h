#pragma once
// Bounding boxes of instances and the collision tests of one instance against another instance,
// a point, a rectangle, a segment and an ellipse: box rejection first, then the rotated-rectangle
// or the per-pixel mask test as the collision sprite asks.
#include <cstdint>

struct CInstance;
struct CollisionRect;
struct SpriteCollisionData;

// The options chunk's collision flags (bits 26 and 27 of its word; forced on for second-generation
// data files).
bool CollisionTreeOn();
bool CollisionRoundToNearest();

// Rounding of box edges and of positions handed to the instance mask test: truncation with the
// tree on and round-to-nearest off, else nearest with halves to even. Saturates at the 32-bit range.
int32_t Collision_Round(float v);
// Nearest, halves to even, saturating; the shape tests always use it.
int32_t Collision_RoundNearest(float v);
// Toward zero, saturating; NaN gives 0.
int32_t Collision_Truncate(float v);

// mask_index's sprite when mask_index >= 0, else sprite_index's; null when that sprite is missing.
SpriteCollisionData* Instance_CollisionSprite(const CInstance* instance);

// Recomputes the box; with updateTree set moves the instance's collision-tree entry afterwards.
void Compute_BoundingBox(CInstance* instance, bool updateTree);
// Every reader of the box calls this first.
void Instance_RefreshBoundingBox(CInstance* instance);
// Poses the instance's skeleton and takes its box (stale flag cleared, precise flag set); false when
// there is no skeleton or it gave no box.
bool Instance_BoxFromSkeleton(CInstance* instance);
// The box with each pair of edges ordered (min, max).
CollisionRect Instance_NormalisedBox(const CInstance* instance);

bool Collision_Instance(CInstance* a, CInstance* b, bool precise);
// The instance's tests against shapes; a rectangle or an ellipse's enclosing rectangle may be
// given with its corners in any order.
bool Instance_ContainsPoint(CInstance* instance, float px, float py, bool precise);
bool Instance_CollideRectangle(CInstance* instance, float x1, float y1, float x2, float y2, bool precise);
bool Instance_CollideLine(CInstance* instance, float x1, float y1, float x2, float y2, bool precise);
bool Instance_CollideEllipse(CInstance* instance, float x1, float y1, float x2, float y2, bool precise);

// The point in the ellipse inscribed in the integer rectangle. A zero half-axis (a rectangle one or
// two pixels across) reduces that axis to "within the rectangle's span" instead of dividing by zero.
bool Geom_PointInEllipse(const CollisionRect& rect, int32_t px, int32_t py);

// The rotated collision rectangle of an instance; corners in ring order.
struct OrientedBox {
  double x[4];
  double y[4];
};
struct OrientedAxes {
  double nx[2];
  double ny[2];
};
void OrientedBox_FromInstance(const CInstance* instance, const SpriteCollisionData* sprite, OrientedBox* out);
// Unit normals of edges 0-1 and 1-2.
OrientedAxes OrientedBox_EdgeNormals(const OrientedBox& box);
// Touching boxes are apart.
bool OrientedBox_Overlap(const OrientedBox& p, const OrientedBox& q);
// Strictly inside: a point on an edge is outside.
bool OrientedBox_HitsPoint(const OrientedBox& box, double px, double py);
bool OrientedBox_HitsSegment(const OrientedBox& box, double x1, double y1, double x2, double y2);
bool OrientedBox_HitsEllipse(const OrientedBox& box, double x1, double y1, double x2, double y2);

