// The path and time-line block of an instance and the step along a path. Single precision
// throughout; trigonometry in double precision rounded back.
#include <cmath>

#include "runner/Code/RealTruncate.h"
#include "runner/Motion/Motion.h"
#include "runner/Object/CInstance.h"
#include "runner/Path/Path.h"
#include "runner/Path/PathClass.h"
#include "runner/Path/PathTable.h"
#include "runner/Platform/MemoryManager.h"

// Per-instance block shared by path following and the time line. Block() makes it on first need,
// and index -1 means no path is being followed. The position is a fraction of the path's length;
// the two setters hold both positions within 0..1, so other code should store through them rather
// than write the fields directly.
struct InstancePathState {
  int32_t index = -1;
  float position = 0;
  float positionPrevious = 0;
  float speed = 0;
  float scale = 0;
  float orientation = 0;
  int32_t endAction = 0;
  float originX = 0;
  float originY = 0;
  int32_t timelineIndex = -1;
  float timelinePositionPrevious = 0;
  float timelinePosition = 0;
  float timelineSpeed = 1.0f;

  // NaN reads as 0, so a broken speed or scale cannot leave the position undefined.
  void SetPosition(float v) { position = v > 0 ? (v < 1 ? v : 1) : 0; }
  void SetPositionPrevious(float v) { positionPrevious = v > 0 ? (v < 1 ? v : 1) : 0; }
};

namespace {

constexpr float kPi = 3.1415927f;

// Read in place of a missing block, so reading a field never allocates one.
const InstancePathState kDefaults;

// The block belongs to the instance's pathState pointer and is released through Path_FreeState.
InstancePathState* Block(CInstance* instance) {
  if (instance->pathState == nullptr) instance->pathState = new InstancePathState();
  return instance->pathState;
}

// (px, py) turned by the path's orientation and scaled.
void Orient(const InstancePathState& s, float px, float py, float* ox, float* oy) {
  // Orientation is in degrees. With y growing downwards a positive angle turns anticlockwise on
  // screen: at orientation 90 and scale 1, (10, 0) becomes about (0, -10).
  const float o = s.orientation * kPi / 180.0f;
  const float c = static_cast<float>(std::cos(static_cast<double>(o)));
  const float sn = static_cast<float>(std::sin(static_cast<double>(o)));
  *ox = (sn * py + c * px) * s.scale;
  *oy = (c * py - sn * px) * s.scale;
}

}  // namespace

double Path_GetInstanceField(const InstancePathState* state, PathField field) {
  const InstancePathState& s = state != nullptr ? *state : kDefaults;
  switch (field) {
    case kPathField_Index: return s.index;
    case kPathField_Position: return s.position;
    case kPathField_PositionPrevious: return s.positionPrevious;
    case kPathField_Speed: return s.speed;
    case kPathField_Scale: return s.scale;
    case kPathField_Orientation: return s.orientation;
    case kPathField_EndAction: return s.endAction;
    case kPathField_OriginX: return s.originX;
    case kPathField_OriginY: return s.originY;
    case kPathField_TimelineIndex: return s.timelineIndex;
    case kPathField_TimelinePosition: return s.timelinePosition;
    case kPathField_TimelineSpeed: return s.timelineSpeed;
    case kPathField_TimelinePositionPrevious: return s.timelinePositionPrevious;
  }
  return 0;
}

// Creates the block if there is none. The index is stored without checking that such a path
// exists; Path_Advance looks it up on each step and does nothing when the lookup gives null. Only
// the two path positions are clamped, while the time-line positions are stored as given.
void Path_SetInstanceField(CInstance* self, PathField field, double value) {
  if (self == nullptr) return;
  InstancePathState& s = *Block(self);
  const float f = static_cast<float>(value);
  switch (field) {
    case kPathField_Index: s.index = Real_TruncateSaturating<int32_t>(value); break;
    case kPathField_Position: s.SetPosition(f); break;
    case kPathField_PositionPrevious: s.SetPositionPrevious(f); break;
    case kPathField_Speed: s.speed = f; break;
    case kPathField_Scale: s.scale = f; break;
    case kPathField_Orientation: s.orientation = f; break;
    case kPathField_EndAction: s.endAction = Real_TruncateSaturating<int32_t>(value); break;
    case kPathField_OriginX: s.originX = f; break;
    case kPathField_OriginY: s.originY = f; break;
    case kPathField_TimelineIndex: s.timelineIndex = Real_TruncateSaturating<int32_t>(value); break;
    case kPathField_TimelinePosition: s.timelinePosition = f; break;
    case kPathField_TimelineSpeed: s.timelineSpeed = f; break;
    case kPathField_TimelinePositionPrevious: s.timelinePositionPrevious = f; break;
  }
}

void Path_FreeState(InstancePathState* state) { delete state; }

// Copies by value into the target's own block, allocating it if needed, so two instances never
// share one. A null source leaves the target as it was instead of clearing it.
void Path_CopyState(InstancePathState** target, const InstancePathState* source) {
  if (target == nullptr || source == nullptr) return;
  if (*target == nullptr) *target = new InstancePathState();
  **target = *source;
  (*target)->SetPosition(source->position);
}

// Undoes a step's progress by going back to what Path_SavePosition stored. An instance that
// follows no path keeps its position.
void Path_RestorePosition(CInstance* instance) {
  InstancePathState* s = instance->pathState;
  if (s == nullptr || s->index < 0) return;
  s->SetPosition(s->positionPrevious);
}

bool Path_IsFollowing(CInstance* instance) { return instance->pathState != nullptr && instance->pathState->index >= 0; }

// Every instance with path state, following or not: once a path ends the two positions agree
// again, as they do for one whose position a script sets.
void Path_SavePosition(CInstance* instance) {
  InstancePathState* s = instance->pathState;
  if (s == nullptr) return;
  s->SetPositionPrevious(s->position);
}

// The index is stored first, so a negative path simply ends any following and leaves the other
// fields alone. A missing path or one without length also ends at -1.
void Path_Start(CInstance* instance, int32_t path, float speed, float scale, float orientation, bool relative,
                int32_t endAction) {
  InstancePathState& s = *Block(instance);
  s.index = path;
  if (path < 0) return;
  const CPathClass* p = Path_Get(path);
  if (p == nullptr || !(p->GetLength() > 0)) {
    s.index = -1;
    return;
  }
  s.speed = speed;
  // A negative speed travels backwards and so begins at the far end, position 1.
  s.SetPosition(speed >= 0 ? 0.0f : 1.0f);
  s.SetPositionPrevious(s.position);
  s.scale = scale;
  // By now speed, position and scale have been replaced; a negative scale only keeps the following
  // from starting.
  if (scale < 0) {
    s.index = -1;
    return;
  }
  s.orientation = orientation;
  s.endAction = endAction;
  // A relative path hangs from the instance's present place, and the instance is not moved here.
  if (relative) {
    s.originX = instance->x;
    s.originY = instance->y;
    return;
  }
  // The instance goes to the end it sets out from, but the origin is the path's start either way,
  // because Path_Advance adds offsets measured from position 0. On an open path from (100, 50) to
  // (300, 50) run backwards, the instance is put at (300, 50) and the origin at (100, 50).
  const PathControlPoint at = p->GetPointAt(speed < 0 ? 1.0f : 0.0f);
  instance->SetPosition(at.x, at.y);
  const PathControlPoint start = p->GetPointAt(0);
  s.originX = start.x;
  s.originY = start.y;
}

// Takes one step: works out the new position, applies the end action, turns the position into a
// point, then sets heading and place. The result is true only when a moving instance reached or
// passed an end in this step.
bool Path_Advance(CInstance* instance) {
  InstancePathState* state = instance->pathState;
  if (state == nullptr || state->index < 0) return false;
  const CPathClass* p = Path_Get(state->index);
  if (p == nullptr || !(p->GetLength() > 0)) return false;
  InstancePathState& s = *state;
  const float length = p->GetLength();

  // Dividing by the scale keeps the speed in pixels on an enlarged path. Speed 4 at point speed
  // 100, scale 2 and length 200 gives a factor of 0.5 and a step of 0.01, which is 4 pixels of the
  // 400 drawn out by the scale.
  const float factor = p->GetPointAt(s.position).speed / (s.scale * 100.0f);
  // The end actions work on the unclamped position, so an overshoot carries over (a reverse from
  // 1.2 lands on 0.8); what is stored is always clamped.
  float next = s.speed * factor / length + s.position;
  // Catches NaN, the one value unequal to itself, such as speed 0 times the infinite factor of a
  // zero scale.
  if (next != next) next = 0;
  s.SetPosition(next);
  bool reached = false;
  if (next >= 1 || next <= 0) {
    reached = s.speed != 0;
    // Landing exactly on an end counts only when moving towards it, so an instance resting there
    // with speed 0 sets off none of the four named actions.
    const bool pastStart = next < 0 || (next == 0 && s.speed < 0);
    const bool pastEnd = next > 1 || (next == 1 && s.speed > 0);
    switch (s.endAction) {
      // Clearing the index ends the following from the next step on; the code below still puts the
      // instance on the end point in this one.
      case kPathEnd_Stop:
        if (pastStart) {
          s.SetPosition(0);
          s.index = -1;
        } else if (pastEnd) {
          s.SetPosition(1);
          s.index = -1;
        }
        break;
      // The overshoot is kept, so 1.03 becomes 0.03. The origin stays, and on an open path the
      // instance jumps back to the other end.
      case kPathEnd_Restart:
        if (pastStart) s.SetPosition(next + 1);
        if (pastEnd) s.SetPosition(next - 1);
        break;
      // The origin moves by the turned and scaled distance from first to last point, so the next
      // lap begins where this one ended. With a path from (0, 0) to (100, 0), scale 1 and no turn,
      // origin (20, 20) becomes (120, 20).
      case kPathEnd_Continue: {
        const PathControlPoint first = p->GetPointAt(0), last = p->GetPointAt(1);
        float ex = 0, ey = 0;
        Orient(s, last.x - first.x, last.y - first.y, &ex, &ey);
        if (pastStart) {
          s.SetPosition(next + 1);
          s.originX -= ex;
          s.originY -= ey;
        } else if (pastEnd) {
          s.SetPosition(next - 1);
          s.originX += ex;
          s.originY += ey;
        }
        break;
      }
      // The sign of the speed is set from the end that was passed, not flipped, so it always
      // points back into the path.
      case kPathEnd_Reverse:
        if (pastStart) {
          s.SetPosition(-next);
          s.speed = std::fabs(s.speed);
        } else if (pastEnd) {
          s.SetPosition(2 - next);
          s.speed = -std::fabs(s.speed);
        }
        break;
      // An unknown end action finishes at position 1, whichever end was reached.
      default:
        s.SetPosition(1);
        s.index = -1;
        break;
    }
  }

  const PathControlPoint at = p->GetPointAt(s.position), start = p->GetPointAt(0);
  float ox = 0, oy = 0;
  Orient(s, at.x - start.x, at.y - start.y, &ox, &oy);
  const float tx = ox + s.originX, ty = oy + s.originY;
  // The step's displacement is written as hspeed and vspeed so that the direction can be worked
  // out from it. This has to come before SetPosition, since it is measured from the old x and y.
  if (tx - instance->x != instance->hspeed) {
    instance->hspeed = tx - instance->x;
    Motion_ComputeSpeedDirection(instance);
  }
  if (ty - instance->y != instance->vspeed) {
    instance->vspeed = ty - instance->y;
    Motion_ComputeSpeedDirection(instance);
  }
  // The path moves the instance itself: it keeps the heading, never a speed. A move too short for
  // the speed to register (the last fraction of a pixel onto the path's end) would otherwise leave
  // its hspeed behind, and the instance would creep on after the path had ended.
  if (instance->speed != 0 || instance->hspeed != 0 || instance->vspeed != 0) {
    instance->speed = 0;
    Motion_ComputeHVSpeed(instance);
  }
  instance->SetPosition(tx, ty);
  return reached;
}
