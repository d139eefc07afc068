#include "runner/Function/Function_Motion.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "runner/Base/Random.h"
#include "runner/Code/Arguments.h"
#include "runner/Code/Function.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Motion/Motion.h"
#include "runner/Object/CInstance.h"
#include "runner/Path/Path.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/CollisionBBox.h"
#include "runner/Room/CollisionQuery.h"
#include "runner/Room/CollisionTree.h"
#include "runner/Sprite/Sprite.h"
#include "runner/Sprite/SpriteMask.h"

namespace {

constexpr int32_t kAll = -3;
constexpr int kRandomTries = 100;
constexpr int kBounceProbes = 35;

bool Free(CInstance* instance, float x, float y, bool againstAll) {
  return againstAll ? Instance_PlaceEmpty(instance, x, y, kAll) : Instance_PlaceFree(instance, x, y);
}

// Nearest, halves to even (the default rounding mode).
float RoundEven(float v) { return std::nearbyint(v); }

int32_t RoundEvenInt(float v) {
  const float r = std::nearbyint(v);
  if (!(r > -2147483648.0f)) return r != r ? 0 : INT32_MIN;
  if (r >= 2147483648.0f) return INT32_MAX;
  return static_cast<int32_t>(r);
}

// The nearest multiple of a positive cell size, the quotient rounded as a float. Only when that
// quotient overflows (a tiny cell) is it taken in double instead. A quotient that rounds to 0 gives
// 0 even for an infinite cell, where 0 times the cell would be NaN; a multiple past the largest
// float falls back one cell toward zero, so the position stays finite.
float SnapTo(float v, float cell) {
  if (!(cell > 0)) return v;
  double q = std::nearbyint(v / cell);
  if (!std::isfinite(q) && std::isfinite(v)) q = std::nearbyint(static_cast<double>(v) / static_cast<double>(cell));
  if (q == 0) return static_cast<float>(q);
  double snapped = q * static_cast<double>(cell);
  if (std::isfinite(v) && std::fabs(snapped) > std::numeric_limits<float>::max()) snapped -= std::copysign(cell, q);
  return static_cast<float>(snapped);
}

// The unit step of a direction on a screen whose y grows downward.
void UnitStep(float direction, float* cx, float* cy) {
  const double r = static_cast<double>(Motion_Radians(direction));
  *cx = static_cast<float>(std::cos(r));
  *cy = -static_cast<float>(std::sin(r));
}

int32_t Clamped(int64_t v) { return v > INT32_MAX ? INT32_MAX : (v < -INT32_MAX ? -INT32_MAX : static_cast<int32_t>(v)); }

int32_t StepCount(float maximum) {
  if (!(maximum > 0)) return 1000;
  return RoundEvenInt(maximum);
}

bool Same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Far from the origin (or once not finite) a one-pixel step rounds back to the same place: every
// further step of a contact or outside move would test that place again, so the move ends.
bool Unmoved(const CInstance* instance, float x, float y) { return Same(instance->x, x) && Same(instance->y, y); }

// Steps of a contact move between looks at whether anything is left ahead of it.
constexpr int32_t kAheadCheckSteps = 1024;

// The box of the instance where it stands, leaving its stored box and flags as they were.
CollisionRect BoxWhereItStands(CInstance* instance) {
  if (!instance->HasFlag(INSTANCE_BBOX_STALE)) return Instance_NormalisedBox(instance);
  const uint32_t flags = instance->instanceFlags;
  const CollisionRect saved = {instance->bbox_left, instance->bbox_top, instance->bbox_right, instance->bbox_bottom};
  Compute_BoundingBox(instance, false);
  const CollisionRect box = Instance_NormalisedBox(instance);
  instance->bbox_left = saved.left;
  instance->bbox_top = saved.top;
  instance->bbox_right = saved.right;
  instance->bbox_bottom = saved.bottom;
  instance->instanceFlags = flags;
  return box;
}

// Whether the instance's box has passed the boxes of every instance it could meet on an axis it
// moves away along (or not at all): its box only moves further that way and a collision needs the
// boxes to overlap, so every later step is free. A skeleton poses its box during the test, so it
// could be anywhere: the move keeps testing.
bool NothingAhead(CInstance* instance, float cx, float cy, bool againstAll) {
  InstanceList* active = CollisionRoom_ActiveList();
  if (active == nullptr || instance->skeleton != nullptr) return false;
  const CollisionRect me = BoxWhereItStands(instance);
  CollisionRect others = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (CInstance* c = active->first; c != nullptr; c = c->next) {
    if (c == instance || !c->Alive() || (!againstAll && !c->HasFlag(INSTANCE_SOLID))) continue;
    if (c->skeleton != nullptr) return false;
    const CollisionRect box = BoxWhereItStands(c);
    others = {std::min(others.left, box.left), std::min(others.top, box.top), std::max(others.right, box.right),
              std::max(others.bottom, box.bottom)};
  }
  const bool pastX = (cx >= 0 && me.left > others.right) || (cx <= 0 && me.right < others.left);
  const bool pastY = (cy >= 0 && me.top > others.bottom) || (cy <= 0 && me.bottom < others.top);
  return pastX || pastY;
}

// The rest of a contact move with nothing left to meet: the same steps, without their tests.
void Glide(CInstance* instance, float cx, float cy, int32_t steps) {
  float x = instance->x, y = instance->y;
  for (int32_t k = 0; k < steps; ++k) {
    const float nx = x + cx, ny = y + cy;
    if (Same(x, nx) && Same(y, ny)) break;
    x = nx;
    y = ny;
  }
  instance->SetPosition(x, y);
}

bool FreeAtAngle(CInstance* instance, float x0, float y0, float angle, bool againstAll) {
  float cx = 0, cy = 0;
  UnitStep(angle, &cx, &cy);
  return Free(instance, x0 + cx * instance->speed, y0 + cy * instance->speed, againstAll);
}

// ---- built-ins ------------------------------------------------------------------------------------

// The global object (room creation code, the game-end scripts) or a plain object (with) as self is
// no instance: it moves as no self does, not at all.

KW_BUILTIN(F_motion_set) {
  KW_NEED_ARGS(2);
  self = Variable_AsInstance(self);
  if (self == nullptr) return;
  Motion_SetDirection(self, Arg_GetFloat(args, 0));
  Motion_SetSpeed(self, Arg_GetFloat(args, 1));
}

KW_BUILTIN(F_motion_add) {
  KW_NEED_ARGS(2);
  self = Variable_AsInstance(self);
  if (self == nullptr) return;
  Motion_AddMotion(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1));
}

KW_BUILTIN(F_move_bounce_solid) {
  KW_NEED_ARGS(1);
  self = Variable_AsInstance(self);
  if (self != nullptr) Instance_Bounce(self, Arg_GetBool(args, 0), false);
}

KW_BUILTIN(F_move_bounce_all) {
  KW_NEED_ARGS(1);
  self = Variable_AsInstance(self);
  if (self != nullptr) Instance_Bounce(self, Arg_GetBool(args, 0), true);
}

KW_BUILTIN(F_move_contact) {
  KW_NEED_ARGS(1);
  self = Variable_AsInstance(self);
  if (self == nullptr) return;
  const float direction = Arg_GetFloat(args, 0);
  if (Free(self, self->x, self->y, false)) {
    Instance_MoveContact(self, direction, -1, false);
  } else {
    Instance_MoveOutside(self, direction, -1, false);
  }
}

KW_BUILTIN(F_move_contact_solid) {
  KW_NEED_ARGS(2);
  self = Variable_AsInstance(self);
  if (self != nullptr) Instance_MoveContact(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), false);
}

KW_BUILTIN(F_move_contact_all) {
  KW_NEED_ARGS(2);
  self = Variable_AsInstance(self);
  if (self != nullptr) Instance_MoveContact(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), true);
}

KW_BUILTIN(F_move_outside_solid) {
  KW_NEED_ARGS(2);
  self = Variable_AsInstance(self);
  if (self != nullptr) Instance_MoveOutside(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), false);
}

KW_BUILTIN(F_move_outside_all) {
  KW_NEED_ARGS(2);
  self = Variable_AsInstance(self);
  if (self != nullptr) Instance_MoveOutside(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), true);
}

KW_BUILTIN(F_move_random) {
  KW_NEED_ARGS(2);
  self = Variable_AsInstance(self);
  if (self != nullptr) Instance_MoveRandom(self, Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), kRandomTries);
}

KW_BUILTIN(F_move_snap) {
  KW_NEED_ARGS(2);
  self = Variable_AsInstance(self);
  if (self != nullptr) Instance_Snap(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1));
}

KW_BUILTIN(F_move_towards_point) {
  KW_NEED_ARGS(3);
  self = Variable_AsInstance(self);
  if (self != nullptr) Instance_MoveTowardsPoint(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2));
}

KW_BUILTIN(F_move_wrap) {
  KW_NEED_ARGS(3);
  self = Variable_AsInstance(self);
  if (self != nullptr) Instance_WrapMargin(self, Arg_GetBool(args, 0), Arg_GetBool(args, 1), Arg_GetFloat(args, 2));
}

KW_BUILTIN(F_path_start) {
  KW_NEED_ARGS(4);
  self = Variable_AsInstance(self);
  if (self == nullptr) return;
  const int32_t path = Arg_GetInt32(args, 0);
  const float speed = Arg_GetFloat(args, 1);
  const int32_t endAction = Arg_GetInt32(args, 2);
  const bool absolute = Arg_GetBool(args, 3);
  Path_Start(self, path, speed, 1.0f, 0, !absolute, endAction);
}

KW_BUILTIN(F_path_end) {
  self = Variable_AsInstance(self);
  if (self != nullptr) Path_Start(self, -1, 0, 1.0f, 0, false, 0);
}

const BuiltinRow kRows[] = {
    {"motion_set", F_motion_set, 2},
    {"motion_add", F_motion_add, 2},
    {"move_bounce", F_move_bounce_solid, 1},
    {"move_bounce_solid", F_move_bounce_solid, 1},
    {"move_bounce_all", F_move_bounce_all, 1},
    {"move_contact", F_move_contact, 1},
    {"move_contact_solid", F_move_contact_solid, 2},
    {"move_contact_all", F_move_contact_all, 2},
    {"move_outside_solid", F_move_outside_solid, 2},
    {"move_outside_all", F_move_outside_all, 2},
    {"move_random", F_move_random, 2},
    {"move_snap", F_move_snap, 2},
    {"move_towards_point", F_move_towards_point, 3},
    {"move_wrap", F_move_wrap, 3},
    {"path_start", F_path_start, 4},
    {"path_end", F_path_end, 0},
};

}  // namespace

void Motion_RegisterBuiltins() { RegisterBuiltinRows(kRows); }

void Instance_Bounce(CInstance* instance, bool advanced, bool againstAll) {
  bool stuck = false;
  if (!Free(instance, instance->x, instance->y, againstAll)) {
    instance->SetPosition(instance->xprevious, instance->yprevious);
    stuck = true;
  }
  const float x0 = instance->x, y0 = instance->y;
  if (advanced) {
    const float d0 = RoundEven(instance->direction / 10) * 10;
    float e = d0;
    for (int k = 0; k < kBounceProbes; ++k) {
      e -= 10;
      if (FreeAtAngle(instance, x0, y0, e, againstAll)) break;
      stuck = true;
    }
    float l = d0;
    for (int k = 0; k < kBounceProbes; ++k) {
      l += 10;
      if (FreeAtAngle(instance, x0, y0, l, againstAll)) {
        if (!stuck) return;
        break;
      }
      stuck = true;
    }
    Motion_SetDirection(instance, l + e + 180 - d0);
    return;
  }
  const float hs = instance->hspeed, vs = instance->vspeed;
  const bool h = Free(instance, x0 + hs, y0, againstAll);
  const bool v = Free(instance, x0, y0 + vs, againstAll);
  if (!h && v) {
    Motion_SetHspeed(instance, -hs);
  } else if (!h) {
    Motion_SetHspeed(instance, -hs);
    Motion_SetVspeed(instance, -vs);
  } else if (!v) {
    Motion_SetVspeed(instance, -vs);
  } else if (!Free(instance, x0 + hs, y0 + vs, againstAll)) {
    Motion_SetHspeed(instance, -hs);
    Motion_SetVspeed(instance, -vs);
  }
}

void Instance_MoveContact(CInstance* instance, float direction, float maximum, bool againstAll) {
  const int32_t n = StepCount(maximum);
  if (!Free(instance, instance->x, instance->y, againstAll)) return;
  float cx = 0, cy = 0;
  UnitStep(direction, &cx, &cy);
  for (int32_t k = 0; k < n; ++k) {
    const float nx = instance->x + cx, ny = instance->y + cy;
    if (Unmoved(instance, nx, ny)) return;
    if (!Free(instance, nx, ny, againstAll)) return;
    instance->SetPosition(nx, ny);
    if ((k + 1) % kAheadCheckSteps == 0 && NothingAhead(instance, cx, cy, againstAll)) {
      Glide(instance, cx, cy, n - k - 1);
      return;
    }
  }
}

void Instance_MoveOutside(CInstance* instance, float direction, float maximum, bool againstAll) {
  const int32_t n = StepCount(maximum);
  float cx = 0, cy = 0;
  UnitStep(direction, &cx, &cy);
  for (int32_t k = 0; k < n && !Free(instance, instance->x, instance->y, againstAll); ++k) {
    const float nx = instance->x + cx, ny = instance->y + cy;
    if (Unmoved(instance, nx, ny)) return;
    instance->SetPosition(nx, ny);
  }
}

void Instance_MoveTowardsPoint(CInstance* instance, float x, float y, float speed) {
  Motion_SetHspeed(instance, x - instance->x);
  Motion_SetVspeed(instance, y - instance->y);
  // Toward its own position an instance has no direction to keep: it stays at rest rather than
  // setting off toward 0 degrees.
  if (x == instance->x && y == instance->y) return;
  Motion_SetSpeed(instance, speed);
}

void Instance_Snap(CInstance* instance, float hsnap, float vsnap) {
  instance->SetPosition(SnapTo(instance->x, hsnap), SnapTo(instance->y, vsnap));
}

void Instance_MoveRandom(CInstance* instance, int32_t hsnap, int32_t vsnap, int32_t tries) {
  if (CurrentRoom == nullptr) return;
  int32_t left = 0, top = 0, right = CurrentRoom->width, bottom = CurrentRoom->height;
  if (Instance_CollisionSprite(instance) != nullptr) {
    Instance_RefreshBoundingBox(instance);
    left = RoundEvenInt(instance->x - static_cast<float>(instance->bbox_left));
    right = RoundEvenInt(static_cast<float>(CurrentRoom->width) + instance->x - static_cast<float>(instance->bbox_right));
    top = RoundEvenInt(instance->y - static_cast<float>(instance->bbox_top));
    bottom = RoundEvenInt(static_cast<float>(CurrentRoom->height) + instance->y - static_cast<float>(instance->bbox_bottom));
  }
  // An axis with no range keeps its edge, but still takes its word (a bound of 0 gives 0), so
  // the words drawn after it stay where they are for every mover.
  const int64_t width = int64_t{right} - left, height = int64_t{bottom} - top;
  for (int k = 0; k < tries; ++k) {
    const int64_t nx = left + Random_IntBelow(Clamped(width));
    const int64_t ny = top + Random_IntBelow(Clamped(height));
    double fx = static_cast<double>(nx), fy = static_cast<double>(ny);
    if (hsnap > 0) fx = std::floor(fx / hsnap) * hsnap;
    if (vsnap > 0) fy = std::floor(fy / vsnap) * vsnap;
    if (Free(instance, static_cast<float>(fx), static_cast<float>(fy), false)) {
      instance->SetPosition(static_cast<float>(fx), static_cast<float>(fy));
      return;
    }
  }
}

void Instance_WrapMargin(CInstance* instance, bool horizontal, bool vertical, float margin) {
  if (CurrentRoom == nullptr) return;
  const float w = static_cast<float>(CurrentRoom->width), h = static_cast<float>(CurrentRoom->height);
  float x = instance->x, y = instance->y;
  if (horizontal) {
    if (x < -margin) x = w + x + 2 * margin;
    if (x > w + margin) x = x - w - 2 * margin;
  }
  if (vertical) {
    if (y < -margin) y = h + y + 2 * margin;
    if (y > h + margin) y = y - h - 2 * margin;
  }
  instance->SetPosition(x, y);
}

void Instance_Wrap(CInstance* instance, bool horizontal, bool vertical) {
  if (CurrentRoom == nullptr) return;
  float w = 0, h = 0;
  int32_t width = 0, height = 0, xo = 0, yo = 0;
  if (Sprite_GetGeometry(instance->sprite_index, &width, &height, &xo, &yo)) {
    w = static_cast<float>(width) * instance->image_xscale;
    h = static_cast<float>(height) * instance->image_yscale;
  }
  const float rw = static_cast<float>(CurrentRoom->width), rh = static_cast<float>(CurrentRoom->height);
  float x = instance->x, y = instance->y;
  if (horizontal) {
    if (instance->hspeed < 0 && x < 0) x = rw + x + w;
    else if (instance->hspeed > 0 && x >= rw) x = x - rw - w;
  }
  if (vertical) {
    if (instance->vspeed < 0 && y < 0) y = rh + y + h;
    else if (instance->vspeed > 0 && y >= rh) y = y - rh - h;
  }
  instance->SetPosition(x, y);
}
