/*
 * Advances the current room by one frame: DoAStep times the frame, reads input, runs the update
 * phase, draws, scrolls backgrounds and counts the step. UpdatePhase fixes the order of events,
 * and after each group it updates the active lists and gives up if a room change was requested. A
 * room change therefore cuts the frame short before particles, drawing and counters. The event
 * handlers share the pass counter, whose stamps keep instances created during a pass out of that
 * pass, and the mouse room position that HandleMouse must store before any mouse test.
 */
#include "runner/Runner/Step.h"

#include <cmath>

#include "runner/Room/CollisionBBox.h"
#include "runner/Room/CollisionPhase.h"
#include "runner/Graphics/Camera.h"
#include "runner/Graphics/Draw.h"
#include "runner/Runner/RoomDraw.h"
#include "runner/Graphics/Window.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/Graphics_API/DebugOverlay.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/IO/Gamepad.h"
#include "runner/IO/Gesture.h"
#include "runner/IO/IO_Input.h"
#include "runner/Motion/MotionStep.h"
#include "runner/Networking/Networking.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Object/PerformEvent.h"
#include "runner/Particle/Particle.h"
#include "runner/Path/Path.h"
#include "runner/Physics/PhysicsWorld.h"
#include "runner/Code/GC.h"
#include "runner/Code/ProfilerScope.h"
#include "runner/Code/RealTruncate.h"
#include "runner/Platform/PlatformStep.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/LayerUpdate.h"
#include "runner/Room/RoomInstances.h"
#include "runner/Run/Run_Requests.h"
#include "runner/Run/Run_Room.h"
#include "runner/Run/SaveGame.h"
#include "runner/Runner/AsyncResults.h"
#include "runner/Runner/FrameLoop.h"
#include "runner/Sprite/Sprite.h"
#include "runner/Steam/Steam.h"
#include "runner/Support/OptionsRecord.h"
#include "runner/Support/RunState.h"
#include "runner/Support/Timing.h"
#include "runner/Timeline/Timeline.h"

bool MouseEventsEnabled = true;

namespace {

// In microseconds. Step_Reset leaves it at 0, so unless Step_SetStartTime runs before the next
// step, that step's delta is the whole clock reading.
int64_t g_StepStart = 0;
int64_t g_DeltaTime = 0;
// Written by HandleMouse and read by ContainsMouse; a mouse event performed from elsewhere is
// tested against the position of the last HandleMouse.
float g_MouseX = 0, g_MouseY = 0;

// Subtypes of the "other" event. The two view constants are bases to which the view index is
// added: view 2 uses 42 for outside and 52 for boundary.
constexpr int32_t kOtherOutsideRoom = 0;
constexpr int32_t kOtherBoundary = 1;
constexpr int32_t kOtherAnimationEnd = 7;
constexpr int32_t kOtherEndOfPath = 8;
constexpr int32_t kOtherOutsideView = 40;
constexpr int32_t kOtherViewBoundary = 50;

int64_t Now() { return static_cast<int64_t>(Timing_GetMicroseconds()); }

// The "freeze while inactive" option: past the input update the step does nothing while another
// window is the active one.
bool FrozenWhileInactive() { return Options_Has(kOption_FreezeWhileInactive) && !Window_IsActive(); }

// "check": the list update, then whether a phase asked for a room change.
bool Check() {
  // The lists are brought up to date before the answer is given, so this happens on the way out
  // for a room change as well as between two event groups.
  UpdateActiveLists();
  return NewRoomRequest != ROOM_REQUEST_NONE;
}

// Without an existing sprite or mask the bounding box is not used: the room and outside-view tests
// fall back to the point x, y, and the view boundary test answers no.
bool HasShape(const CInstance* instance) {
  auto exists = [](int32_t sprite) { return sprite >= 0 && Sprite_Exists(sprite); };
  return exists(instance->sprite_index) || exists(instance->mask_index);
}

// The box is recomputed only when marked stale, so call this before reading any bbox_ field;
// otherwise a moved instance may be tested at its old place.
void FreshBox(CInstance* instance) {
  if (instance->HasFlag(INSTANCE_BBOX_STALE)) Compute_BoundingBox(instance, false);
}

// Runs an event for every eligible instance of the objects that have it; `want` picks instances.
template <typename Want>
void PerformFiltered(int32_t type, int32_t subtype, Want want) {
  // A lambda without captures can serve as a plain function pointer, so the predicate travels by
  // address through the void pointer and is cast back to its exact type.
  PerformEventForEventList(
      type, subtype, InstancePassCounter++,
      [](CInstance* instance, void* filter) { return (*static_cast<Want*>(filter))(instance); }, &want);
}

// The mouse room position in the instance's shape (precise test).
bool ContainsMouse(CInstance* instance) { return Instance_ContainsPoint(instance, g_MouseX, g_MouseY, true); }

// The per-object walk of one phase: each alive instance created before `stamp`.
template <typename Visit>
void ForEachInstanceOf(int32_t type, int32_t subtype, uint64_t stamp, Visit visit) {
  const ObjectEventList* list = ObjectEventLists_Get(type, subtype);
  if (list == nullptr) return;
  for (int32_t i = 0; i < list->count; ++i) {
    const CObjectClass* object = Object_FindByIndex(list->objects[i]);
    if (object == nullptr) continue;
    // The next node is read after the visit, so a visitor must not unlink the node. The visitors
    // used here only test the mouse and write mouseOverState; none runs an event.
    for (ObjectInstanceNode* node = object->ownInstances.first; node != nullptr; node = node->next) {
      CInstance* instance = node->instance;
      if (instance->Alive() && instance->creationStamp <= stamp) visit(object, instance);
    }
  }
}

// A view's area for the outside-view tests.
struct ViewArea {
  // The rectangle encloses the view and serves as the quick first test. The corners are filled and
  // used only when rotated is set, and follow each other round the outline.
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  float corner[4][2] = {};
  bool rotated = false;
};

// The sign of the cross product tells the side. For an edge from (0,100) to (200,100), the point
// (50,120) gives 200 * 20 = 4000, outside; (50,80) gives -4000, inside. This relies on the winding
// of the corners: reversed, inside and outside would swap. A point exactly on the line gives 0 and
// counts as outer only when strict is false.
bool OuterSide(const ViewArea& a, int edge, float qx, float qy, bool strict) {
  const float* v = a.corner[edge];
  const float* w = a.corner[(edge + 1) % 4];
  const float dx = w[0] - v[0];
  const float dy = w[1] - v[1];
  const float cross = dx * (qy - v[1]) - dy * (qx - v[0]);
  return strict ? cross > 0 : cross >= 0;
}

bool WorkOutView(const CRoomClass* room, int32_t k, ViewArea* area) {
  const RoomView& view = room->views[k];
  if (Room_SecondGeneration()) {
    float corners[8];
    int32_t rect[4];
    if (!Camera_ViewArea(k, corners, rect)) {
      *area = ViewArea{};
      // Still a usable result: the view shrinks to the unrotated point 0,0, so its events run and
      // an instance whose box does not touch the origin counts as outside.
      return true;
    }
    for (int i = 0; i < 4; ++i) {
      area->corner[i][0] = corners[2 * i];
      area->corner[i][1] = corners[2 * i + 1];
    }
    area->left = rect[0];
    area->top = rect[1];
    area->right = rect[2];
    area->bottom = rect[3];
    // Set even for a camera that is not turned, so camera views go through the edge tests, which
    // treat a box that merely touches an edge differently from the plain rectangle tests.
    area->rotated = true;
    return true;
  }
  if (std::fabs(view.angle) <= 0.0001f) {
    // Rounded, and held at the int range rather than wrapped round it.
    area->left = Real_TruncateSaturating<int32_t>(std::round(view.x));
    area->top = Real_TruncateSaturating<int32_t>(std::round(view.y));
    // The sum is rounded, not each part: x 0.4 and width 100.4 give 100.8, so right is 101, where
    // rounding both first would give 100.
    area->right = Real_TruncateSaturating<int32_t>(std::round(view.x + view.width));
    area->bottom = Real_TruncateSaturating<int32_t>(std::round(view.y + view.height));
    area->rotated = false;
    return true;
  }
  // The view turns about its centre. A 200 by 100 view at 0,0 turned by 90 degrees has centre
  // 100,50 and corners near (50,-50), (50,150), (150,150) and (150,-50). The order of the points
  // keeps the winding OuterSide needs at any angle.
  const float hw = view.width / 2, hh = view.height / 2;
  const float cx = view.x + hw, cy = view.y + hh;
  const float a = -view.angle * 3.14159265358979f / 180.0f;
  const float s = std::sin(a), c = std::cos(a);
  const float pts[4][2] = {{cx - hw * c + hh * s, cy + hw * s + hh * c},
                           {cx + hw * c + hh * s, cy - hw * s + hh * c},
                           {cx + hw * c - hh * s, cy - hw * s - hh * c},
                           {cx - hw * c - hh * s, cy + hw * s - hh * c}};
  float minX = pts[0][0], maxX = pts[0][0], minY = pts[0][1], maxY = pts[0][1];
  for (int i = 0; i < 4; ++i) {
    area->corner[i][0] = pts[i][0];
    area->corner[i][1] = pts[i][1];
    minX = std::fmin(minX, pts[i][0]);
    maxX = std::fmax(maxX, pts[i][0]);
    minY = std::fmin(minY, pts[i][1]);
    maxY = std::fmax(maxY, pts[i][1]);
  }
  // Cut toward zero and held at the int range, as a camera's area is.
  area->left = Real_TruncateSaturating<int32_t>(minX);
  area->right = Real_TruncateSaturating<int32_t>(maxX);
  area->top = Real_TruncateSaturating<int32_t>(minY);
  area->bottom = Real_TruncateSaturating<int32_t>(maxY);
  area->rotated = true;
  return true;
}

void BoxCorners(const CInstance* i, float out[4][2]) {
  const float l = static_cast<float>(i->bbox_left), t = static_cast<float>(i->bbox_top);
  const float r = static_cast<float>(i->bbox_right), b = static_cast<float>(i->bbox_bottom);
  const float c[4][2] = {{l, t}, {r, t}, {r, b}, {l, b}};
  for (int k = 0; k < 4; ++k) {
    out[k][0] = c[k][0];
    out[k][1] = c[k][1];
  }
}

// One edge with the whole box on or beyond it is enough to separate box and view. Testing corners
// singly would not do, as a box half in view also has corners outside. Because strict is false, a
// box that only touches the edge counts as outside.
bool AllCornersOutsideOneEdge(const ViewArea& a, const float box[4][2]) {
  for (int e = 0; e < 4; ++e) {
    bool all = true;
    for (int k = 0; k < 4 && all; ++k) all = OuterSide(a, e, box[k][0], box[k][1], false);
    if (all) return true;
  }
  return false;
}

bool OutsideView(CInstance* i, const ViewArea& a) {
  if (HasShape(i)) {
    FreshBox(i);
    // Settles most distant instances without the corner work, and for an unrotated area it is the
    // complete answer: a box whose right equals the area's left is still in view.
    if (i->bbox_right < a.left || i->bbox_left > a.right || i->bbox_bottom < a.top || i->bbox_top > a.bottom) return true;
    if (!a.rotated) return false;
    float box[4][2];
    BoxCorners(i, box);
    return AllCornersOutsideOneEdge(a, box);
  }
  // No shape, so the position alone decides; for a rotated area it must also lie strictly within
  // all four edges.
  if (i->x < static_cast<float>(a.left) || i->x > static_cast<float>(a.right) || i->y < static_cast<float>(a.top) ||
      i->y > static_cast<float>(a.bottom)) {
    return true;
  }
  if (!a.rotated) return false;
  for (int e = 0; e < 4; ++e) {
    if (OuterSide(a, e, i->x, i->y, false)) return true;
  }
  return false;
}

bool OnViewBoundary(CInstance* i, const ViewArea& a) {
  if (!HasShape(i)) return false;
  FreshBox(i);
  // Wholly outside is not on the boundary; that case belongs to OutsideView.
  if (i->bbox_right < a.left || i->bbox_left > a.right || i->bbox_bottom < a.top || i->bbox_top > a.bottom) return false;
  if (!a.rotated) {
    // Touching is enough here: in an area from 0 to 640, a box from 600 to 640 is on the boundary.
    return i->bbox_right >= a.right || i->bbox_left <= a.left || i->bbox_bottom >= a.bottom || i->bbox_top <= a.top;
  }
  float box[4][2];
  BoxCorners(i, box);
  if (AllCornersOutsideOneEdge(a, box)) return false;
  for (int e = 0; e < 4; ++e) {
    for (int k = 0; k < 4; ++k) {
      // For a rotated area a corner has to lie beyond an edge; one resting exactly on the line
      // does not count, unlike in the unrotated case.
      if (OuterSide(a, e, box[k][0], box[k][1], true)) return true;
    }
  }
  return false;
}

// Any overlap counts, touching included: in a room 640 wide, a box with its left at 640 is inside
// and one at 641 is not.
bool InsideRoom(CInstance* i, const CRoomClass* room) {
  const float w = static_cast<float>(room->width), h = static_cast<float>(room->height);
  if (HasShape(i)) {
    FreshBox(i);
    return i->bbox_right >= 0 && static_cast<float>(i->bbox_left) <= w && i->bbox_bottom >= 0 &&
           static_cast<float>(i->bbox_top) <= h;
  }
  return i->x >= 0 && i->x <= w && i->y >= 0 && i->y <= h;
}

// Not the opposite of InsideRoom: a box reaching over an edge satisfies both. One wholly outside
// also passes, and no state is kept, so the boundary event repeats for as long as the instance
// stays there.
bool CrossesRoomEdge(CInstance* i, const CRoomClass* room) {
  const float w = static_cast<float>(room->width), h = static_cast<float>(room->height);
  if (HasShape(i)) {
    FreshBox(i);
    return i->bbox_left < 0 || static_cast<float>(i->bbox_right) > w || i->bbox_top < 0 ||
           static_cast<float>(i->bbox_bottom) > h;
  }
  return i->x < 0 || i->x > w || i->y < 0 || i->y > h;
}


}  // namespace

void Step_Reset() {
  g_StepStart = 0;
  g_DeltaTime = 0;
  g_MouseX = g_MouseY = 0;
  MouseEventsEnabled = true;
}

int64_t Step_DeltaTime() { return g_DeltaTime; }
void Step_SetStartTime(int64_t microseconds) { g_StepStart = microseconds; }

void Instance_UpdateAnimation(CInstance* instance) {
  // Destroyed during the last drawing and not yet removed (its Clean Up has run), or deactivated
  // by a room's start events with the list move still pending: no animation, no event.
  if (!instance->Alive()) return;
  float speed = 0;
  int32_t speedType = 1;
  const bool hasSprite = instance->sprite_index >= 0 && Sprite_GetSpeed(instance->sprite_index, &speed, &speedType);
  if (!Room_SecondGeneration() || !hasSprite) {
    // In the older room format, or without a usable sprite speed, image_speed is itself the number
    // of frames to advance per step.
    instance->image_index += instance->image_speed;
  } else if (speedType == 1) {
    instance->image_index += speed * instance->image_speed;
  } else {
    // This speed type is per second, so it is divided by the game speed: 15 at game speed 60 with
    // image_speed 1 adds 0.25 a step. At game speed 0 the image stands still instead of dividing
    // by zero.
    const double game = g_GameClock.GetSpeed();
    if (game != 0) instance->image_index += static_cast<float>(speed / game) * instance->image_speed;
  }
  const float number = instance->GetImageNumber();
  if (instance->image_index >= number) {
    // Subtracting keeps the fraction: with 8 frames, 8.5 becomes 0.5. The index is wrapped before
    // the event, so its code sees the new value and may overwrite it.
    instance->image_index -= number;
    PerformEventForInstance(instance, instance, EVENT_OTHER, kOtherAnimationEnd);
  } else if (instance->image_index < 0) {
    instance->image_index += number;
    PerformEventForInstance(instance, instance, EVENT_OTHER, kOtherAnimationEnd);
  }
}

// UpdatePhase calls this with 1 before the other events, with 0 after input and before movement,
// and with 2 after collisions.
void HandleStep(int32_t kind) {
  const ProfilerScope profiled(kPhase_HandleStep);
  PerformEventForEventList(EVENT_STEP, kind);
}

// Every alarm of the step counts down the instances that were there when the alarms began; one
// reaching 0 runs.
void HandleAlarm() {
  const ProfilerScope profiled(kPhase_HandleAlarm);
  // One stamp serves all alarms, so an instance created by the event of alarm 0 is not already
  // counted down by alarm 1 in the same step.
  const uint64_t stamp = InstancePassCounter++;
  for (int32_t a = 0; a < kInstanceAlarmCount; ++a) {
    PerformEventForEventList(
        EVENT_ALARM, a, stamp,
        [](CInstance* instance, void* alarm) {
          int32_t& count = instance->alarm[*static_cast<int32_t*>(alarm)];
          // Negative means idle. A count of 1 drops to 0 and runs the event; a count of 0 drops to
          // -1 without one. The counting happens inside this filter, so it must be called exactly
          // once per instance and alarm in a step.
          if (count < 0) return false;
          --count;
          return count == 0;
        },
        &a);
  }
}

void Keyboard_PerformKeyEvent(int32_t key) { PerformEventForEventList(EVENT_KEYBOARD, key); }
void Keyboard_PerformKeyPress(int32_t key) { PerformEventForEventList(EVENT_KEYPRESS, key); }
void Keyboard_PerformKeyRelease(int32_t key) { PerformEventForEventList(EVENT_KEYRELEASE, key); }
void Mouse_PerformGlobalEvent(int32_t subtype) { PerformEventForEventList(EVENT_MOUSE, subtype); }

void Mouse_PerformInstanceEvent(int32_t subtype) { PerformFiltered(EVENT_MOUSE, subtype, ContainsMouse); }

// mouseOverState: low bits 1 inside, 2 outside (2 at creation); bit 4 set when it became inside
// at the last update, bit 8 when it became outside.
void Mouse_UpdateEnterLeave() {
  constexpr int32_t kEnter = 10, kLeave = 11;
  const uint64_t stamp = InstancePassCounter++;
  auto update = [](CInstance* instance) {
    const int16_t now = ContainsMouse(instance) ? 1 : 2;
    // A change sets bits 4 and 8 together, and the low bits give its direction. From outside (2)
    // to inside: 2 ^ 1 = 3, shifted to 12, plus 1 is 13, which passes the enter mask 5 but not the
    // leave mask 10. The next update, still inside, gives 1 and neither event. Going out gives 14,
    // which passes only the leave mask.
    instance->mouseOverState = static_cast<int16_t>((((instance->mouseOverState & 3) ^ now) << 2) | now);
  };
  ForEachInstanceOf(EVENT_MOUSE, kEnter, stamp, [&](const CObjectClass*, CInstance* i) { update(i); });
  // An instance of an object with both events was updated by the first walk.
  ForEachInstanceOf(EVENT_MOUSE, kLeave, stamp, [&](const CObjectClass* object, CInstance* i) {
    // A second update would compare the new state with itself and wipe the change bits: 13 would
    // become 1 and the enter event would be lost.
    if (!object->HasEvent(EVENT_MOUSE, kEnter)) update(i);
  });
  // Events start only after both walks, so code that moves an instance here cannot alter which
  // others entered or left in this step.
  PerformFiltered(EVENT_MOUSE, kEnter, [](CInstance* i) { return (i->mouseOverState & 5) == 5; });
  PerformFiltered(EVENT_MOUSE, kLeave, [](CInstance* i) { return (i->mouseOverState & 10) == 10; });
}

void Async_PerformOtherEvent(int32_t subtype) {
  // Other subtypes, among them 65 and 68, are dropped silently.
  const bool allowed = (subtype >= 60 && subtype <= 64) || subtype == 66 || subtype == 67 || (subtype >= 69 && subtype <= 75);
  if (!allowed) return;
  PerformEventForEventList(EVENT_OTHER, subtype);
}

void HandleKeyboard() {
  // The marks live in the input module: io_clear from one of these events drops them too.
  AnyKeyFlags& marks = IO_AnyKeyFlags;
  marks = AnyKeyFlags{};
  // Starts at 8, which leaves 0 and 1 free for the "no key" and "any key" events performed after
  // the loop.
  for (int32_t k = 8; k < kIO_Keys; ++k) {
    const bool down = IO_KeyDown(k);
    const bool press = IO_KeyPressed(k);
    // A press counts as held, so a key pressed and let go between two steps still gets its
    // Keyboard event, followed by press and release.
    if (down || press) {
      Keyboard_PerformKeyEvent(k);
      marks.held = true;
    }
    if (press) {
      Keyboard_PerformKeyPress(k);
      marks.pressed = true;
    }
    if (IO_KeyReleased(k)) {
      Keyboard_PerformKeyRelease(k);
      marks.released = true;
    }
  }
  // Read one by one: io_clear in the any-key Keyboard event also drops the later marks.
  Keyboard_PerformKeyEvent(marks.held ? 1 : 0);
  Keyboard_PerformKeyPress(marks.pressed ? 1 : 0);
  Keyboard_PerformKeyRelease(marks.released ? 1 : 0);
}

void HandleMouse() {
  const ProfilerScope profiled(kPhase_HandleMouse);
  if (!MouseEventsEnabled) return;
  Gesture_Step();
  int rx = 0, ry = 0;
  // Converted once, before any mouse event, so all instance tests of this step use the same point
  // even if an event moves the view.
  Window_ToRoomCoords(IO_GetMouseWindowX(0), IO_GetMouseWindowY(0), &rx, &ry);
  g_MouseX = static_cast<float>(rx);
  g_MouseY = static_cast<float>(ry);
  auto heldPhase = [] {
    bool any = false;
    for (int32_t b = 1; b <= 3; ++b) {
      if (!IO_MouseButtonDown(b, 0) && !IO_MouseButtonPressed(b, 0)) continue;
      any = true;
      Mouse_PerformInstanceEvent(b - 1);
      // Button 1 gives instance event 0 and global event 50; its press gives 4 and 53, its release
      // 7 and 56.
      Mouse_PerformGlobalEvent(49 + b);
    }
    // Instance event 3 stands for no button and runs only when none of the three is held or newly
    // pressed.
    if (!any) Mouse_PerformInstanceEvent(3);
  };
  // The room format decides the order: the older one runs the held events before the press events,
  // the newer one after them.
  const bool second = Room_SecondGeneration();
  if (!second) heldPhase();
  for (int32_t b = 1; b <= 3; ++b) {
    if (!IO_MouseButtonPressed(b, 0)) continue;
    Mouse_PerformInstanceEvent(b + 3);
    // Runs once per pressed button, so two buttons pressed in one step run it twice; 13 does the
    // same for releases.
    Mouse_PerformGlobalEvent(12);
    Mouse_PerformGlobalEvent(52 + b);
  }
  if (second) heldPhase();
  for (int32_t b = 1; b <= 3; ++b) {
    if (!IO_MouseButtonReleased(b, 0)) continue;
    Mouse_PerformInstanceEvent(b + 6);
    Mouse_PerformGlobalEvent(13);
    Mouse_PerformGlobalEvent(55 + b);
  }
  Mouse_UpdateEnterLeave();
  if (IO_WheelUp(0)) Mouse_PerformGlobalEvent(60);
  if (IO_WheelDown(0)) Mouse_PerformGlobalEvent(61);
}

void HandleTimeLines() {
  CRoomClass* room = CurrentRoom;
  if (room == nullptr) return;
  const uint64_t stamp = InstancePassCounter++;
  for (CInstance* i = room->active.first; i != nullptr;) {
    // Taken before the timeline runs, since its code may change the list around this instance.
    CInstance* following = i->next;
    if (i->Alive() && i->creationStamp <= stamp && i->HasFlag(INSTANCE_TIMELINE_RUNNING)) TimeLine_Run(i);
    i = following;
  }
}

bool HandleInstanceMovement(bool anyPath) {
  const ProfilerScope profiled(kPhase_HandleInstanceMovement);
  CRoomClass* room = CurrentRoom;
  if (room == nullptr) return false;
  if (room->physicsWorld != nullptr) {
    // The world divides its update speed by the step rate: the clock's in the newer format,
    // saturated, as the clock takes any positive speed.
    const int32_t rate =
        Room_SecondGeneration() ? Real_TruncateSaturating<int32_t>(g_GameClock.GetSpeed()) : room->speed;
    // True means the physics world has taken over movement: the loop below is skipped, and
    // UpdatePhase leaves out HandleCollision.
    if (Physics_UpdateRoom(room, rate, anyPath)) return true;
  }
  const uint64_t stamp = InstancePassCounter++;
  for (CInstance* i = room->active.first; i != nullptr;) {
    CInstance* following = i->next;
    if (i->Alive()) {
      Motion_ApplyFrictionGravity(i);
      // Every instance: one that started a path earlier in this step follows it from this step on.
      if (Path_Advance(i) && i->creationStamp <= stamp) {
        // Path_Advance comes first in the condition, so the stamp holds back only the event, not
        // the movement along the path.
        PerformEventForInstance(i, i, EVENT_OTHER, kOtherEndOfPath);
      }
      // Read after the end-of-path event, so a speed set there already moves the instance in this
      // step.
      if (i->hspeed != 0 || i->vspeed != 0) i->SetPosition(i->x + i->hspeed, i->y + i->vspeed);
    }
    i = following;
  }
  return false;
}

void HandleOther() {
  const ProfilerScope profiled(kPhase_HandleOther);
  CRoomClass* room = CurrentRoom;
  if (room == nullptr) return;
  PerformFiltered(EVENT_OTHER, kOtherOutsideRoom, [room](CInstance* i) {
    if (InsideRoom(i, room)) {
      i->instanceFlags &= ~INSTANCE_OUTSIDE_ROOM;
      return false;
    }
    // Read before the flag is set: only the step in which the instance leaves runs the event.
    // Coming back inside clears the flag and arms it again.
    const bool wasInside = !i->HasFlag(INSTANCE_OUTSIDE_ROOM);
    i->instanceFlags |= INSTANCE_OUTSIDE_ROOM;
    return wasInside;
  });
  PerformFiltered(EVENT_OTHER, kOtherBoundary, [room](CInstance* i) { return CrossesRoomEdge(i, room); });
  if (!room->viewsEnabled) return;
  for (int32_t k = 0; k < kRoomViewCount; ++k) {
    if (!room->views[k].visible) continue;
    ViewArea area;
    if (!WorkOutView(room, k, &area)) continue;
    // Unlike the outside-room event, this keeps no flag and repeats in each step the instance is
    // out of the view.
    PerformFiltered(EVENT_OTHER, kOtherOutsideView + k, [&area](CInstance* i) { return OutsideView(i, area); });
    PerformFiltered(EVENT_OTHER, kOtherViewBoundary + k, [&area](CInstance* i) { return OnViewBoundary(i, area); });
  }
}

namespace {

// The instances' update and events, under the "Update" bar. False when an event asked for another
// room, which ends the step at once.
bool UpdatePhase() {
  const DebugOverlayBarScope bar(0xff0000ffu, "Update");
  CRoomClass* room = CurrentRoom;
  bool anyTimeLine = false, anyPath = false;
  if (room != nullptr) {
    for (CInstance* i = room->active.first; i != nullptr;) {
      CInstance* following = i->next;
      // Saved before any event or movement of this step, so xprevious and yprevious hold the
      // position at its start.
      i->xprevious = i->x;
      i->yprevious = i->y;
      Path_SavePosition(i);
      Instance_UpdateAnimation(i);
      // Tested after the animation, so a timeline this instance starts in its Animation End event
      // is noticed. If this pass finds no running timeline, one started later, as in the first
      // step event, waits for the next step.
      if (i->HasFlag(INSTANCE_TIMELINE_RUNNING)) anyTimeLine = true;
      if (Path_IsFollowing(i)) anyPath = true;
      i = following;
    }
    if (Room_SecondGeneration()) RoomLayers_UpdateLayers(room);
  }

  HandleStep(1);
  if (Check()) return false;
  Network_Poll();
  Steam_RunCallbacks();
  if (Check()) return false;
  if (anyTimeLine) {
    HandleTimeLines();
    if (Check()) return false;
  }
  HandleAlarm();
  if (Check()) return false;
  HandleKeyboard();
  if (Check()) return false;
  Gamepad_DispatchEvents();
  if (Check()) return false;
  HandleMouse();
  if (Check()) return false;
  HandleStep(0);
  if (Check()) return false;
  const bool moved = HandleInstanceMovement(anyPath);
  if (Check()) return false;
  HandleOther();
  if (Check()) return false;
  AsyncEvent_Dispatch();
  if (Check()) return false;
  // Skipped when the physics world handled the movement.
  if (!moved) {
    HandleCollision();
    if (Check()) return false;
  }
  HandleStep(2);
  if (Check()) return false;
  ParticleSystem_UpdateAll();
  return true;
}

}  // namespace

void DoAStep() {
  const int64_t now = Now();
  // Spans from the start of the last step to the start of this one. It is taken ahead of the
  // inactive-window return, so time spent frozen does not pile up into one large delta.
  g_DeltaTime = now - g_StepStart;
  g_StepStart = now;
  {
    const DebugOverlayBarScope bar(0xff808080u, "Garbage Collector");
    GC_FrameCollect();
  }
  RenderState_Reapply();
  SaveGame_LoadPending();
  {
    const DebugOverlayBarScope bar(0xff00ff00u, "IO&Tamble");
    IO_UpdateStep();
    Platform_Step();
  }
  // Placed after the input and platform updates, which therefore go on while the window is
  // inactive; events, drawing and counters stop.
  if (FrozenWhileInactive()) return;
  if (!UpdatePhase()) return;
  {
    const DebugOverlayBarScope bar(0xff00ffffu, "Draw");
    // Instances destroyed by the events are taken out before drawing.
    if (CRoomClass* room = CurrentRoom) room->RemoveDeadInstances();
    if (g_RunnerGlobals.automaticDraw) {
      DrawRoom();
      // Draw events can create, destroy or deactivate instances too, so the lists are settled
      // again.
      UpdateActiveLists();
    }
  }
  const DebugOverlayBarScope bar(0xff008080u, "Scroll");
  if (CRoomClass* room = CurrentRoom) Room_ScrollBackgrounds(room);
  UpdateActiveLists();
  // Reached only by completed steps: a frozen step or one ended by a room change does not count.
  ++RoomStepCount;
  ++g_RunnerGlobals.stepCounter;
}
