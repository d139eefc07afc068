/*
 * Implements the script built-ins that test points, shapes and instances against each other, and
 * the plain geometry helpers behind them. Each handler turns its script arguments into numbers,
 * calls a collision query, an instance routine or a Geometry_ function, and writes a number or
 * truth value to result; kRows ties the handlers to their script names. The collision_* handlers
 * share one path: ReadShape fills a Shape, RunQuery picks the query, and the _list forms pass the
 * hits on to DsList_AppendInstanceIds. Converting an argument can run script code, so arguments
 * are converted before the query that uses them starts.
 */
#include "runner/Function/Function_Geometry.h"

#include <algorithm>
#include <cmath>

#include "runner/Code/Arguments.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Object/PerformEvent.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Room/CollisionBBox.h"
#include "runner/Room/CollisionQuery.h"
#include "runner/Room/CollisionTree.h"
#include "runner/Run/Run_Instance.h"
#include "runner/Support/CDS_List.h"
#include "runner/Support/DS_Registry.h"

// Appends the ids of the found instances, nearest the order point first when ordered.
void DsList_AppendInstanceIds(const CollisionList& found, CDS_List* target, float ox, float oy, bool ordered) {
  // Pairs each id with its sort key, so that sorting does not have to go back to the instances.
  struct Keyed {
    float distance;
    int32_t id;
  };
  const int32_t n = found.count;
  // With no hits nothing is allocated: keyed stays null, the sort gets an empty range and the list
  // is left unchanged.
  Keyed* keyed = n > 0 ? static_cast<Keyed*>(MemAlloc(static_cast<size_t>(n) * sizeof(Keyed))) : nullptr;
  for (int32_t i = 0; i < n; ++i) {
    const CInstance* c = found.items[i];
    const float dx = c->x - ox;
    const float dy = c->y - oy;
    // The distance stays squared, because only the order matters and a square root would not
    // change it. From order point (0, 0), an instance at (3, 4) gets 25 and one at (6, 0) gets 36,
    // so the first comes earlier.
    keyed[i] = {dx * dx + dy * dy, c->id};
  }
  // A stable sort keeps instances at equal distance in the order in which the query found them.
  // Unordered calls skip it and keep the query's order throughout.
  if (ordered) std::stable_sort(keyed, keyed + n, [](const Keyed& a, const Keyed& b) { return a.distance < b.distance; });
  for (int32_t i = 0; i < n; ++i) {
    RValue value;
    RValue_InitUnset(&value);
    RValue_SetReal(&value, static_cast<double>(keyed[i].id));
    target->Add(&value);
  }
  if (keyed != nullptr) MemFree(keyed);
}

namespace {

// Returned by the collision_* built-ins when nothing was hit. As the obj argument of place_meeting
// it gives false without a query.
constexpr int32_t kNoone = -4;

void ReturnInstance(RValue* result, const CInstance* found) {
  RValue_SetReal(result, found != nullptr ? static_cast<double>(found->id) : static_cast<double>(kNoone));
}

// self and other become their ids where a built-in allows it.
int32_t ResolveSelfOther(int32_t obj, CInstance* self, CInstance* other) {
  self = Variable_AsInstance(self);
  other = Variable_AsInstance(other);
  if (obj == -1 && self != nullptr) return self->id;
  if (obj == -2 && other != nullptr) return other->id;
  return obj;
}

// The box in x1 to y2 serves all query kinds: a point has both corners equal, a line keeps its two
// ends, and a circle stores its bounding box. A circle at (10, 20) with radius 5 becomes the box
// 5, 15, 15, 25 with cx = 10 and cy = 20.
struct Shape {
  float x1, y1, x2, y2;
  float cx = 0, cy = 0;  // a circle's centre as given
};

enum QueryKind { kPoint, kRectangle, kCircle, kEllipse, kLine };

// Reads the shape arguments of a collision_* built-in; returns the index of the obj argument.
int ReadShape(QueryKind kind, RValue* args, Shape* shape) {
  switch (kind) {
    case kPoint:
      // One conversion fills both corners, so an object argument's script code runs once here.
      shape->x1 = shape->x2 = Arg_GetFloat(args, 0);
      shape->y1 = shape->y2 = Arg_GetFloat(args, 1);
      return 2;
    case kCircle: {
      const float x = Arg_GetFloat(args, 0);
      const float y = Arg_GetFloat(args, 1);
      const float r = Arg_GetFloat(args, 2);
      *shape = {x - r, y - r, x + r, y + r, x, y};
      return 3;
    }
    // Rectangle, ellipse and line all take four coordinates. Braced initialisers are evaluated
    // from left to right, so the arguments are converted in the order the script passed them.
    default:
      *shape = {Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3)};
      return 4;
  }
}

// Counts the shape arguments plus obj, prec and notme, so it must stay in step with ReadShape: a
// point has 2 + 3 = 5, a circle 3 + 3 = 6, the others 4 + 3 = 7. The _list forms also use it as
// the index of their list argument.
int ShapeArgCount(QueryKind kind) {
  switch (kind) {
    case kPoint:
      return 5;
    case kCircle:
      return 6;
    default:
      return 7;
  }
}

// With a null list the caller uses the returned instance; with a list the hits are gathered there
// and the return value is ignored. A circle goes through the ellipse query, since ReadShape has
// already turned it into a square box.
CInstance* RunQuery(QueryKind kind, CInstance* self, const Shape& s, int32_t obj, bool prec, bool notme,
                    CollisionList* list) {
  switch (kind) {
    case kPoint:
      return Collision_QueryPoint(self, s.x1, s.y1, obj, prec, notme, list);
    case kRectangle:
      return Collision_QueryRectangle(self, s.x1, s.y1, s.x2, s.y2, obj, prec, notme, list);
    case kCircle:
    case kEllipse:
      return Collision_QueryEllipse(self, s.x1, s.y1, s.x2, s.y2, obj, prec, notme, list);
    case kLine:
      return Collision_QueryLine(self, s.x1, s.y1, s.x2, s.y2, obj, prec, notme, list);
  }
  return nullptr;
}

void CollisionQuery(QueryKind kind, RValue* result, CInstance* self, int argc, RValue* args) {
  // With too few arguments, result is left as the caller prepared it, not set to kNoone.
  if (argc < ShapeArgCount(kind)) return;
  Shape s{};
  const int objIndex = ReadShape(kind, args, &s);
  const int32_t obj = Arg_GetInt32(args, objIndex);
  const bool prec = Arg_GetBool(args, objIndex + 1);
  const bool notme = Arg_GetBool(args, objIndex + 2);
  ReturnInstance(result, RunQuery(kind, self, s, obj, prec, notme, nullptr));
}

void CollisionListQuery(QueryKind kind, RValue* result, CInstance* self, int argc, RValue* args) {
  // The list index sits at base and the ordered flag at base + 1. For a circle, arguments 0 to 5
  // are x, y, radius, obj, prec and notme, so the list is argument 6 and the flag argument 7.
  const int base = ShapeArgCount(kind);
  if (argc < base + 2) return;
  Shape s{};
  const int objIndex = ReadShape(kind, args, &s);
  const int32_t obj = Arg_GetInt32(args, objIndex);
  const bool prec = Arg_GetBool(args, objIndex + 1);
  const bool notme = Arg_GetBool(args, objIndex + 2);
  const int32_t listIndex = Arg_GetInt32(args, base);
  const bool ordered = Arg_GetBool(args, base + 1);
  // Without a list there is nothing to count into: the result stays as the caller prepared it.
  CDS_List* target = DsList_Lookup(listIndex);
  if (target == nullptr) return;
  CollisionList found;
  RunQuery(kind, self, s, obj, prec, notme, &found);
  // The order point for a point query is the point itself, and for a line its first end. The other
  // shapes replace it with their centre below.
  float ox = s.x1;
  float oy = s.y1;
  if (kind == kRectangle || kind == kEllipse) {
    ox = (s.x1 + s.x2) * 0.5f;
    oy = (s.y1 + s.y2) * 0.5f;
  } else if (kind == kCircle) {
    // As read with the shape: converting again would run an object's script code a second time,
    // after the list was taken.
    ox = s.cx;
    oy = s.cy;
  }
  DsList_AppendInstanceIds(found, target, ox, oy, ordered);
  // Reports the hits of this call alone; ids that were in the list before are not counted.
  RValue_SetReal(result, static_cast<double>(found.count));
}

KW_BUILTIN(F_collision_point) { CollisionQuery(kPoint, result, self, argc, args); }
KW_BUILTIN(F_collision_rectangle) { CollisionQuery(kRectangle, result, self, argc, args); }
KW_BUILTIN(F_collision_circle) { CollisionQuery(kCircle, result, self, argc, args); }
KW_BUILTIN(F_collision_ellipse) { CollisionQuery(kEllipse, result, self, argc, args); }
KW_BUILTIN(F_collision_line) { CollisionQuery(kLine, result, self, argc, args); }
KW_BUILTIN(F_collision_point_list) { CollisionListQuery(kPoint, result, self, argc, args); }
KW_BUILTIN(F_collision_rectangle_list) { CollisionListQuery(kRectangle, result, self, argc, args); }
KW_BUILTIN(F_collision_circle_list) { CollisionListQuery(kCircle, result, self, argc, args); }
KW_BUILTIN(F_collision_ellipse_list) { CollisionListQuery(kEllipse, result, self, argc, args); }
KW_BUILTIN(F_collision_line_list) { CollisionListQuery(kLine, result, self, argc, args); }

KW_BUILTIN(F_place_free) {
  KW_NEED_ARGS(2);
  self = Variable_AsInstance(self);  // the global object as self is no instance
  const float x = Arg_GetFloat(args, 0);
  const float y = Arg_GetFloat(args, 1);
  RValue_SetReal(result, self != nullptr && Instance_PlaceFree(self, x, y) ? 1.0 : 0.0);
}

KW_BUILTIN(F_place_empty) {
  KW_NEED_ARGS(2);
  self = Variable_AsInstance(self);  // the global object as self is no instance
  const float x = Arg_GetFloat(args, 0);
  const float y = Arg_GetFloat(args, 1);
  // Without a third argument the test covers every object: -3 is the value that makes
  // F_position_meeting skip its object filter.
  const int32_t obj = argc >= 3 ? Arg_GetInt32(args, 2) : -3;
  RValue_SetReal(result, self != nullptr && Instance_PlaceEmpty(self, x, y, obj) ? 1.0 : 0.0);
}

KW_BUILTIN(F_place_meeting) {
  KW_NEED_ARGS(3);
  self = Variable_AsInstance(self);  // the global object as self is no instance
  const float x = Arg_GetFloat(args, 0);
  const float y = Arg_GetFloat(args, 1);
  const int32_t obj = ResolveSelfOther(Arg_GetInt32(args, 2), self, other);
  if (obj == kNoone || self == nullptr) {
    RValue_SetReal(result, 0.0);
    return;
  }
  RValue_SetReal(result, Instance_PlaceMeeting(self, obj, x, y) ? 1.0 : 0.0);
}

// Tells whether value lies within 0.001 of a multiple of snap. With snap 16, 31.9995 is nearest to
// 2 * 16 = 32 and passes with a difference of 0.0005, while 40 is 8 away from its nearest multiple
// and fails.
bool OnGrid(double value, double snap) {
  // A zero or negative step means that this axis has no grid, so any position fits; it also keeps
  // zero out of the division.
  if (snap <= 0.0) return true;
  const double k = std::nearbyint(value / snap);
  return std::fabs(value - k * snap) < 0.001;
}

KW_BUILTIN(F_place_snapped) {
  KW_NEED_ARGS(2);
  self = Variable_AsInstance(self);  // the global object as self is no instance
  const double hsnap = Arg_GetReal(args, 0);
  const double vsnap = Arg_GetReal(args, 1);
  if (self == nullptr) {
    RValue_SetReal(result, 0.0);
    return;
  }
  RValue_SetReal(result, OnGrid(self->x, hsnap) && OnGrid(self->y, vsnap) ? 1.0 : 0.0);
}

KW_BUILTIN(F_position_empty) {
  KW_NEED_ARGS(2);
  const float x = Arg_GetFloat(args, 0);
  const float y = Arg_GetFloat(args, 1);
  RValue_SetReal(result, Collision_QueryPosition(x, y, -3, nullptr) == nullptr ? 1.0 : 0.0);
}

struct PositionSearch {
  int32_t target;
  float x;
  float y;
  bool found;
};

KW_BUILTIN(F_position_meeting) {
  KW_NEED_ARGS(3);
  // Set first, so that every early return below answers false.
  RValue_SetBool(result, false);
  // The tree search reads the point again as whole numbers: an object's valueOf, script code, runs
  // once and both readings take its number. Other kinds are only read (the copies are not freed).
  RValue point[2] = {args[0], args[1]};
  for (int i = 0; i < 2; ++i) {
    if (RValue_Kind(&args[i]) != VALUE_OBJECT) continue;
    RValue_InitUnset(&point[i]);
    RValue_SetReal(&point[i], Arg_GetReal(args, i));
  }
  const float x = Arg_GetFloat(point, 0);
  const float y = Arg_GetFloat(point, 1);
  const int32_t obj = ResolveSelfOther(Arg_GetInt32(args, 2), self, other);
  // A point that is no number is nowhere; read as integers it would be taken for 0.
  if (std::isnan(x) || std::isnan(y)) return;
  const int32_t prepared = CollisionTree_PrepareQuery(obj, nullptr);
  if (prepared == -1) return;
  // Here the position query answers with the unrounded float coordinates; the tree search further
  // down uses the whole-number point for both the search box and the final test.
  if (prepared == 2) {
    RValue_SetBool(result, Collision_QueryPosition(x, y, obj, nullptr) != nullptr);
    return;
  }
  const int32_t ix = Arg_GetInt32(point, 0);
  const int32_t iy = Arg_GetInt32(point, 1);
  CollisionTree_FlushDirty();
  // Gather first, test after: a test may refresh a box and move tree entries.
  CollisionList candidates;
  CollisionTree_Get()->Search(
      {ix, iy, ix, iy},
      [](CInstance* c, void* user) {
        static_cast<CollisionList*>(user)->Append(c);
        return true;
      },
      &candidates);
  for (int32_t i = 0; i < candidates.count; ++i) {
    CInstance* c = candidates.items[i];
    // Checked at the moment of the test and not while gathering, because the earlier tests in this
    // loop come in between.
    if (c == nullptr || !c->Alive()) continue;
    if (obj != -3) {
      // Values from 100000 up are instance ids and must match exactly. Lower ones are object
      // indexes and also match descendants: obj 5 accepts an instance of object 5 and one whose
      // object has 5 among its ancestors.
      const bool matches = obj >= 100000 ? c->id == obj
                                         : (c->object_index == obj || (c->object != nullptr && c->object->HasAncestor(obj)));
      if (!matches) continue;
    }
    if (Instance_ContainsPoint(c, static_cast<float>(ix), static_cast<float>(iy), true)) {
      RValue_SetBool(result, true);
      return;
    }
  }
}

// The room's hits are taken before any event runs; a hit that an earlier one's events destroyed
// or deactivated is left alone.
KW_BUILTIN(F_position_destroy) {
  KW_NEED_ARGS(2);
  Instance_DestroyAtPosition(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1));
}

KW_BUILTIN(F_position_change) {
  KW_NEED_ARGS(4);
  const float x = Arg_GetFloat(args, 0);
  const float y = Arg_GetFloat(args, 1);
  const int32_t obj = Arg_GetInt32(args, 2);
  const bool perf = Arg_GetBool(args, 3);
  Instance_ChangeAtPosition(x, y, obj, perf);
}

KW_BUILTIN(F_distance_to_point) {
  KW_NEED_ARGS(2);
  self = Variable_AsInstance(self);  // the global object as self is no instance
  const double x = Arg_GetReal(args, 0);
  const double y = Arg_GetReal(args, 1);
  if (self == nullptr) {
    RValue_SetReal(result, 0.0);
    return;
  }
  // The edges are read straight from the instance below, so the box must be brought up to date
  // first.
  Instance_RefreshBoundingBox(self);
  double dx = 0.0;
  double dy = 0.0;
  // Each axis measures how far the point lies beyond the nearer edge and stays 0 between the
  // edges, so a point inside the box gives 0. For a box from 10 to 20 on both axes, the point (23,
  // 6) gives dx = 3, dy = -4 and a distance of 5.
  if (x < self->bbox_left) dx = x - self->bbox_left;
  if (x > self->bbox_right) dx = x - self->bbox_right;
  if (y < self->bbox_top) dy = y - self->bbox_top;
  if (y > self->bbox_bottom) dy = y - self->bbox_bottom;
  RValue_SetReal(result, std::sqrt(dx * dx + dy * dy));
}

KW_BUILTIN(F_distance_to_object) {
  KW_NEED_ARGS(1);
  self = Variable_AsInstance(self);  // the global object as self is no instance
  const int32_t obj = Arg_GetInt32(args, 0);
  // This is both the starting value and the upper limit of the result: a script gets 1000000 when
  // self is no instance, when no other live instance matches, or when the nearest one is farther
  // away.
  float best = 1000000.0f;
  if (self != nullptr) {
    InstanceIterator it;
    it.Init(obj, self, other, false);
    for (CInstance* c = it.Current(); c != nullptr; it.Next(), c = it.Current()) {
      // Self is skipped because its distance to itself would be 0 and would win every time, for
      // example when obj is self's own object.
      if (!c->Alive() || c == self) continue;
      best = std::min(best, Instance_BoxDistance(c, self));
    }
  }
  RValue_SetReal(result, static_cast<double>(best));
}

KW_BUILTIN(F_point_in_rectangle) {
  KW_NEED_ARGS(6);
  const float px = Arg_GetFloat(args, 0);
  const float py = Arg_GetFloat(args, 1);
  const float x1 = Arg_GetFloat(args, 2);
  const float y1 = Arg_GetFloat(args, 3);
  const float x2 = Arg_GetFloat(args, 4);
  const float y2 = Arg_GetFloat(args, 5);
  // All four edges count as inside. The corners are not sorted, so x1 must not exceed x2, nor y1
  // exceed y2; with x1 = 10 and x2 = 0 no point passes.
  RValue_SetReal(result, x1 <= px && px <= x2 && y1 <= py && py <= y2 ? 1.0 : 0.0);
}

KW_BUILTIN(F_point_in_triangle) {
  KW_NEED_ARGS(8);
  float v[8];
  for (int i = 0; i < 8; ++i) v[i] = Arg_GetFloat(args, i);
  RValue_SetReal(result, Geometry_PointInTriangle(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]) ? 1.0 : 0.0);
}

KW_BUILTIN(F_point_in_circle) {
  KW_NEED_ARGS(5);
  const float px = Arg_GetFloat(args, 0);
  const float py = Arg_GetFloat(args, 1);
  const float cx = Arg_GetFloat(args, 2);
  const float cy = Arg_GetFloat(args, 3);
  const float r = Arg_GetFloat(args, 4);
  const float dx = px - cx;
  const float dy = py - cy;
  // The rim counts as inside. A radius of 0 accepts only the centre, and a negative radius accepts
  // nothing.
  RValue_SetReal(result, std::sqrt(dx * dx + dy * dy) <= r ? 1.0 : 0.0);
}

KW_BUILTIN(F_rectangle_in_rectangle) {
  KW_NEED_ARGS(8);
  float v[8];
  for (int i = 0; i < 8; ++i) v[i] = Arg_GetFloat(args, i);
  RValue_SetReal(result, Geometry_RectangleInRectangle(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]));
}

KW_BUILTIN(F_rectangle_in_triangle) {
  KW_NEED_ARGS(10);
  float v[10];
  for (int i = 0; i < 10; ++i) v[i] = Arg_GetFloat(args, i);
  RValue_SetReal(result, Geometry_RectangleInTriangle(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]));
}

KW_BUILTIN(F_rectangle_in_circle) {
  KW_NEED_ARGS(7);
  float v[7];
  for (int i = 0; i < 7; ++i) v[i] = Arg_GetFloat(args, i);
  RValue_SetReal(result, Geometry_RectangleInCircle(v[0], v[1], v[2], v[3], v[4], v[5], v[6]));
}

// The number beside each handler equals the least argument count that handler accepts, so change
// both together. F_place_empty also reads an optional third argument.
const BuiltinRow kRows[] = {
    {"collision_point", F_collision_point, 5},
    {"collision_rectangle", F_collision_rectangle, 7},
    {"collision_circle", F_collision_circle, 6},
    {"collision_ellipse", F_collision_ellipse, 7},
    {"collision_line", F_collision_line, 7},
    {"collision_point_list", F_collision_point_list, 7},
    {"collision_rectangle_list", F_collision_rectangle_list, 9},
    {"collision_circle_list", F_collision_circle_list, 8},
    {"collision_ellipse_list", F_collision_ellipse_list, 9},
    {"collision_line_list", F_collision_line_list, 9},
    {"place_free", F_place_free, 2},
    {"place_empty", F_place_empty, 2},
    {"place_meeting", F_place_meeting, 3},
    {"place_snapped", F_place_snapped, 2},
    {"position_empty", F_position_empty, 2},
    {"position_meeting", F_position_meeting, 3},
    {"position_destroy", F_position_destroy, 2},
    {"position_change", F_position_change, 4},
    {"distance_to_point", F_distance_to_point, 2},
    {"distance_to_object", F_distance_to_object, 1},
    {"point_in_rectangle", F_point_in_rectangle, 6},
    {"point_in_triangle", F_point_in_triangle, 8},
    {"point_in_circle", F_point_in_circle, 5},
    {"rectangle_in_rectangle", F_rectangle_in_rectangle, 8},
    {"rectangle_in_triangle", F_rectangle_in_triangle, 10},
    {"rectangle_in_circle", F_rectangle_in_circle, 7},
};

struct Vec {
  float x;
  float y;
};

float Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }

// Projections of points on an axis; touching ranges count as separated.
bool SeparatedOn(Vec axis, const Vec* a, int na, const Vec* b, int nb) {
  // Both ranges start from the first point, so na and nb must be at least 1.
  float aLo = Dot(axis, a[0]), aHi = aLo;
  for (int i = 1; i < na; ++i) {
    const float p = Dot(axis, a[i]);
    aLo = std::min(aLo, p);
    aHi = std::max(aHi, p);
  }
  float bLo = Dot(axis, b[0]), bHi = bLo;
  for (int i = 1; i < nb; ++i) {
    const float p = Dot(axis, b[i]);
    bLo = std::min(bLo, p);
    bHi = std::max(bHi, p);
  }
  // With a covering 0 to 10 and b covering 10 to 20, aHi <= bLo holds and the shapes count as
  // separated.
  return aHi <= bLo || bHi <= aLo;
}

}  // namespace

void Geometry_RegisterBuiltins() { RegisterBuiltinRows(kRows); }

// Writes the point as corner 1 plus u times the edge to corner 2 plus v times the edge to corner
// 3, and checks that u and v stay within the triangle. For corners (0, 0), (10, 0), (0, 10) and
// the point (2, 3), u is 0.2 and v is 0.3, so it lies inside.
bool Geometry_PointInTriangle(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3) {
  const Vec a = {x2 - x1, y2 - y1};
  const Vec b = {x3 - x1, y3 - y1};
  const Vec w = {px - x1, py - y1};
  const float aa = Dot(a, a);
  const float bb = Dot(b, b);
  const float ab = Dot(a, b);
  const float wa = Dot(w, a);
  const float wb = Dot(w, b);
  const float d = aa * bb - ab * ab;
  // A degenerate triangle (d = 0) contains nothing: NaN and infinities fail the comparisons below.
  const float u = (wa * bb - wb * ab) / d;
  const float v = (aa * wb - wa * ab) / d;
  // The two edges that meet at corner 1 count as inside, but the edge opposite it does not,
  // because u + v is 1 there. In the triangle with corners (0, 0), (10, 0) and (0, 10), the point
  // (5, 5) is therefore outside.
  return u >= 0.0f && v >= 0.0f && u + v < 1.0f;
}

// Returns 1 when the s rectangle lies wholly within the d rectangle, 0 when they are apart and 2
// when they overlap in part. An s rectangle that encloses the d rectangle also gives 2.
int Geometry_RectangleInRectangle(float sx1, float sy1, float sx2, float sy2, float dx1, float dy1, float dx2,
                                  float dy2) {
  // The corners may come in any order; sorting them here lets the comparisons below assume left <=
  // right and top <= bottom.
  const float sl = std::min(sx1, sx2), sr = std::max(sx1, sx2), st = std::min(sy1, sy2), sb = std::max(sy1, sy2);
  const float dl = std::min(dx1, dx2), dr = std::max(dx1, dx2), dt = std::min(dy1, dy2), db = std::max(dy1, dy2);
  if (sl >= dl && sr <= dr && st >= dt && sb <= db) return 1;
  // The comparisons are strict, so rectangles that merely share an edge are not apart: 0 to 10
  // beside 10 to 20 gives 2.
  if (sr < dl || sl > dr || sb < dt || st > db) return 0;
  return 2;
}

// Returns 1 when all four corners of the rectangle are in the triangle, 0 when the shapes are
// apart and 2 for any other overlap. The corner count settles most of this cheaply, and the axis
// test decides the rest.
int Geometry_RectangleInTriangle(float sx1, float sy1, float sx2, float sy2, float x1, float y1, float x2, float y2,
                                 float x3, float y3) {
  const Vec corners[4] = {{sx1, sy1}, {sx2, sy1}, {sx2, sy2}, {sx1, sy2}};
  int inside = 0;
  for (const Vec& c : corners) {
    if (Geometry_PointInTriangle(c.x, c.y, x1, y1, x2, y2, x3, y3)) ++inside;
  }
  if (inside == 4) return 1;
  if (inside > 0) return 2;
  // No corner inside does not yet mean no overlap: the triangle may lie within the rectangle, or
  // their edges may cross. Two convex shapes are apart exactly when some edge normal separates
  // them, so the two rectangle axes and the three triangle edge normals are enough.
  const Vec tri[3] = {{x1, y1}, {x2, y2}, {x3, y3}};
  // The normals are not scaled to length 1, because SeparatedOn only compares projections on the
  // same axis.
  const Vec axes[5] = {{0, 1}, {1, 0}, {-(y2 - y1), x2 - x1}, {-(y3 - y2), x3 - x2}, {-(y1 - y3), x1 - x3}};
  for (const Vec& axis : axes) {
    if (SeparatedOn(axis, corners, 4, tri, 3)) return 0;
  }
  return 2;
}

// Returns 0 when the rectangle does not reach the circle, 1 when all four corners lie in it and 2
// otherwise. Four corners suffice for 1 because a circle is convex.
int Geometry_RectangleInCircle(float sx1, float sy1, float sx2, float sy2, float cx, float cy, float r) {
  // Clamping the centre to the rectangle gives the rectangle's nearest point, provided that sx1 <=
  // sx2 and sy1 <= sy2. For the rectangle 0, 0, 10, 10 and a centre at (13, 4) the nearest point
  // is (10, 4); with radius 3 its squared distance 9 just reaches r2, so the shapes touch and the
  // result is 2.
  const float nx = std::min(sx2, std::max(sx1, cx));
  const float ny = std::min(sy2, std::max(sy1, cy));
  const float r2 = r * r;
  const auto within = [&](float x, float y) {
    const float dx = x - cx;
    const float dy = y - cy;
    return dx * dx + dy * dy <= r2;
  };
  if (!within(nx, ny)) return 0;
  return within(sx1, sy1) && within(sx2, sy1) && within(sx2, sy2) && within(sx1, sy2) ? 1 : 2;
}

// Gives the straight-line gap between two bounding boxes, 0 when they touch or overlap. Both boxes
// are refreshed first, because their edges are read directly.
float Instance_BoxDistance(CInstance* a, CInstance* b) {
  Instance_RefreshBoundingBox(a);
  Instance_RefreshBoundingBox(b);
  // The gaps are taken in 64 bits, so that edges far apart cannot overflow the subtraction. Their
  // sign depends on which box comes first and vanishes when squared: an a that ends at 10 before a
  // b that starts at 13 gives dx = -3, and with dy = -4 the distance is 5.
  int64_t dx = 0;
  int64_t dy = 0;
  if (a->bbox_right < b->bbox_left) dx = static_cast<int64_t>(a->bbox_right) - b->bbox_left;
  else if (b->bbox_right < a->bbox_left) dx = static_cast<int64_t>(a->bbox_left) - b->bbox_right;
  if (a->bbox_bottom < b->bbox_top) dy = static_cast<int64_t>(a->bbox_bottom) - b->bbox_top;
  else if (b->bbox_bottom < a->bbox_top) dy = static_cast<int64_t>(a->bbox_top) - b->bbox_bottom;
  // The factors become double before the multiplication, since squaring a large gap could overflow
  // even a 64-bit integer.
  const double sum = static_cast<double>(dx) * static_cast<double>(dx) + static_cast<double>(dy) * static_cast<double>(dy);
  return static_cast<float>(std::sqrt(sum));
}
