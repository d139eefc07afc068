/*
 * Turns the pressed state and position of ten pointer devices into tap, double tap, drag, flick,
 * pinch and rotate events. Gesture_Step does one pass: it frees the last step's events, samples
 * the touches, advances the running gestures, delivers what they queued, removes the finished ones
 * and then looks for new ones. A single-finger gesture starts undecided and hands over by creating
 * a gesture of another kind and ending itself, while pinch and rotate are detected from pairs of
 * touch records. Each queued event has a map that is kept until the next pass or Gesture_Free.
 */
#include "runner/IO/Gesture.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <initializer_list>
#include <memory>

#include "host/window/SdlWindow.h"
#include "runner/Graphics/GuiDisplay.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/IO/IO_Input.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/DS_Registry.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/Timing.h"

namespace {

constexpr int kDevices = 10;
constexpr size_t kSampleRing = 64;
constexpr double kPi = 3.14159265358979323846;
constexpr float kDegreesPerRadian = 57.295776f;

struct Sample {
  uint64_t time = 0;
  int32_t x = 0, y = 0;
  float ix = 0, iy = 0;  // inches
  float vx = 0, vy = 0;  // inches per second
};

// One finger's stay on a device. A released record survives until the next Touch_Update, so
// two-finger gestures can still see the release and the last position. The start is kept apart
// because the oldest samples fall out of the ring. Touch ids count upwards, while a device number
// comes back with the next press.
struct TouchRecord {
  int32_t device = 0;
  int32_t touchId = 0;
  Sample start;
  std::deque<Sample> samples;  // oldest first, at most 64
  bool released = false;
  uint64_t releaseTime = 0;
};

// Single-finger kinds must stay at or below kDrag: Update tracks a pointer for those alone.
enum GestureKind { kUnknown = 0, kTap = 1, kDoubleTap = 2, kDrag = 3, kPinch = 4, kRotate = 5 };

struct Point {
  int32_t x = 0, y = 0;
};

// A replayed pointer may lie anywhere in the int range: the difference of two positions is taken
// wide, where it cannot overflow.
double Diff(int32_t a, int32_t b) { return static_cast<double>(a) - b; }
// Their midpoint likewise, truncated toward zero as the int division of their sum.
int32_t Mean(int32_t a, int32_t b) { return static_cast<int32_t>((int64_t{a} + b) / 2); }

struct CGesture {
  int32_t id = 0;
  GestureKind kind = kUnknown;
  // -2 until NewGesture sets 0, the first pass of any kind; -1 marks the gesture finished, and
  // Gesture_Step removes it after the dispatch. Higher values belong to the kind.
  int32_t state = -2;
  uint64_t stateStart = 0;
  // Written by Gesture_Step after Update, so during an update it still holds the time of the
  // previous pass, or of creation.
  uint64_t lastUpdate = 0;
  // Single finger.
  int32_t device = -1;
  int32_t view = -1;
  Point current, previous, start;
  double moveX = 0, moveY = 0;
  float speed = 0;
  int32_t tapCount = 0;
  // Two fingers.
  int32_t touch1 = -1, touch2 = -1;
  Point centre;
  float startDistance = 0, previousDistance = 0;
  // In radians; accumulated sums the wrapped steps and can pass a full turn.
  float startAngle = 0, previousAngle = 0, accumulated = 0;
  // The instances its events go to, found when it first needs them.
  std::vector<int32_t> targets;
};

GestureSettings g_settings;
std::vector<std::unique_ptr<TouchRecord>> g_touches;
// Held by pointer, so references to a gesture stay valid while others are appended during its own
// update.
std::vector<std::unique_ptr<CGesture>> g_gestures;
std::vector<GestureEvent> g_events;
int32_t g_nextTouchId = 0;
int32_t g_nextGestureId = 0;

void NoTargets(int32_t, int32_t, int32_t, bool merge, std::vector<int32_t>* targets) {
  if (!merge) targets->clear();
}
void NoDelivery(const GestureEvent&) {}
GestureSeams g_seams{&NoTargets, &NoDelivery, &host::window::DisplayDpi};

// The screen's dots per inch across and down, as the step's pass read them.
float g_dpiX = 96.0f, g_dpiY = 96.0f;

void ReadScreenDpi() {
  float x = 96.0f, y = 96.0f;
  g_seams.screenDpi(&x, &y);
  // Zero would break the divisions by density, so 96 stands in for anything not positive.
  g_dpiX = x > 0.0f ? x : 96.0f;
  g_dpiY = y > 0.0f ? y : 96.0f;
}

// Pixels across and down in inches of the screen, each direction by its own density.
float LengthInches(double dx, double dy) {
  // At 96 by 192 dots per inch, 96 across and 192 down are one inch each, 1.41 in all.
  const double ix = dx / g_dpiX, iy = dy / g_dpiY;
  return static_cast<float>(std::sqrt(ix * ix + iy * iy));
}
bool Down(int device) { return IO_MouseButtonDown(1, device); }
Point DevicePos(int device) { return Point{IO_GetMouseWindowX(device), IO_GetMouseWindowY(device)}; }

TouchRecord* FindTouch(int32_t touchId) {
  for (auto& t : g_touches)
    if (t->touchId == touchId) return t.get();
  return nullptr;
}

// Keeps Gesture_Step from starting a new gesture on a finger that is in use. Two-finger gestures
// reach their devices through the touch records, so an erased touch no longer holds its device.
bool UsesDevice(const CGesture& g, int device) {
  if (g.kind == kPinch || g.kind == kRotate) {
    const TouchRecord* a = FindTouch(g.touch1);
    const TouchRecord* b = FindTouch(g.touch2);
    return (a != nullptr && a->device == device) || (b != nullptr && b->device == device);
  }
  return g.device == device;
}
bool UsesTouch(const CGesture& g, int32_t touchId) {
  return (g.kind == kPinch || g.kind == kRotate) && (g.touch1 == touchId || g.touch2 == touchId);
}

CGesture* NewGesture(GestureKind kind, uint64_t now) {
  auto g = std::make_unique<CGesture>();
  g->id = g_nextGestureId++;
  g->kind = kind;
  g->state = 0;
  g->stateStart = g->lastUpdate = now;
  g_gestures.push_back(std::move(g));
  return g_gestures.back().get();
}

CGesture* NewSingle(GestureKind kind, uint64_t now, int device, Point current, Point start) {
  CGesture* g = NewGesture(kind, now);
  g->device = device;
  g->current = current;
  g->start = start;
  return g;
}

// Room position through the gesture's view, or through the room when it has none.
void RoomPos(int view, Point p, int32_t* x, int32_t* y) {
  if (view >= 0) {
    Window_ToViewCoords(view, p.x, p.y, x, y);
  } else {
    Window_ToRoomCoords(p.x, p.y, x, y);
  }
}
void GuiPos(Point p, double* x, double* y) {
  // A 4x4 matrix with the translation in elements 12 and 13; without one, GUI positions equal
  // window positions.
  const float* m = Display_WindowToGuiMatrix();
  if (m == nullptr) {
    *x = p.x;
    *y = p.y;
    return;
  }
  *x = p.x * m[0] + p.y * m[4] + m[12];
  *y = p.x * m[1] + p.y * m[5] + m[13];
}

// The gesture's targets at a window point: the first sub-type's replace them, the others merge.
void FindTargets(CGesture& g, Point p, std::initializer_list<int32_t> subTypes) {
  bool merge = false;
  for (int32_t subType : subTypes) {
    g_seams.findTargets(subType, p.x, p.y, merge, &g.targets);
    merge = true;
  }
}

using Pairs = std::vector<std::pair<std::string, double>>;

// The event takes a copy of the gesture's targets as they stand: targets merged in later (a
// flick's) do not reach the events already queued.
void Queue(int32_t subType, const CGesture& g, Pairs pairs) {
  GestureEvent e;
  e.subType = subType;
  e.gestureId = g.id;
  e.targets = g.targets;
  std::vector<DsMapPair> entries;
  entries.reserve(pairs.size());
  // The entries only point at the key strings in pairs, which must stay alive until the map has
  // been made.
  for (const auto& [key, value] : pairs) entries.push_back(DsMapPair{key.c_str(), value, nullptr});
  e.map = DsMap_CreateFromPairs(static_cast<int32_t>(entries.size()), entries.data());
  // The serial tells this map from a later one at the same index, should this one have been
  // destroyed before Gesture_FreeEvents runs.
  e.mapSerial = DsMap_SerialAt(e.map);
  e.pairs = std::move(pairs);
  g_events.push_back(std::move(e));
}

// Each of the three points is given in window, room and GUI coordinates. Room and GUI differences
// are taken after conversion, so they follow the view's scale: 10 window pixels through a view
// shown at double size are 5 room units.
Pairs SingleMap(const CGesture& g, Point cur, Point prev) {
  int32_t rx = 0, ry = 0, px = 0, py = 0, sx = 0, sy = 0;
  RoomPos(g.view, cur, &rx, &ry);
  RoomPos(g.view, prev, &px, &py);
  RoomPos(g.view, g.start, &sx, &sy);
  double gx, gy, gpx, gpy, gsx, gsy;
  GuiPos(cur, &gx, &gy);
  GuiPos(prev, &gpx, &gpy);
  GuiPos(g.start, &gsx, &gsy);
  return {{"gesture", g.id},         {"touch", g.device},         {"posX", rx},
          {"posY", ry},              {"rawposX", cur.x},          {"rawposY", cur.y},
          {"guiposX", gx},           {"guiposY", gy},             {"diffX", Diff(rx, px)},
          {"diffY", Diff(ry, py)},   {"rawdiffX", Diff(cur.x, prev.x)}, {"rawdiffY", Diff(cur.y, prev.y)},
          {"guidiffX", gx - gpx},    {"guidiffY", gy - gpy},      {"rawstartposX", g.start.x},
          {"rawstartposY", g.start.y}, {"guistartposX", gsx},     {"guistartposY", gsy},
          {"viewstartposX", sx},     {"viewstartposY", sy}};
}

// Every tap event finds its targets anew at its point.
void QueueTap(CGesture& g, Point cur, Point prev, int32_t tapCount) {
  FindTargets(g, cur, {ev_gesture_tap});
  Pairs pairs = SingleMap(g, cur, prev);
  pairs.emplace_back("tapcount", tapCount);
  Queue(ev_gesture_tap, g, std::move(pairs));
}

// Returns early once the finger is up, so the release pass of a tap or drag still sees the last
// held position, the one before it and their difference.
void Track(CGesture& g, uint64_t now) {
  if (!Down(g.device)) return;
  g.previous = g.current;
  g.current = DevicePos(g.device);
  g.moveX = Diff(g.current.x, g.previous.x);
  g.moveY = Diff(g.current.y, g.previous.y);
  if (now > g.lastUpdate) {
    g.speed = LengthInches(g.moveX, g.moveY) / (static_cast<float>(now - g.lastUpdate) / 1e6f);
  }
  // Once found, the view stays with the gesture even when the finger leaves it.
  if (g.view == -1) g.view = Window_ViewAtPoint(g.current.x, g.current.y);
}

float Moved(const CGesture& g) { return LengthInches(g.moveX, g.moveY); }

// Decides between tap and drag. Moved is the travel since the previous pass, not the distance from
// the start, so slow movement becomes a drag through dragTime instead.
void UpdateUnknown(CGesture& g, uint64_t now) {
  const uint64_t elapsed = now - g.stateStart;
  if (Down(g.device)) {
    if (elapsed <= g_settings.dragTime && Moved(g) <= g_settings.dragDistance) return;
    // The drag begins at the first press point, and being appended it gets its start event in this
    // same pass.
    NewSingle(kDrag, now, g.device, g.start, g.start);
  } else {
    NewSingle(kTap, now, g.device, g.current, g.start);
  }
  g.state = -1;
}

void UpdateTap(CGesture& g, uint64_t now) {
  const uint64_t elapsed = now - g.stateStart;
  const bool down = Down(g.device);
  const float fromStart = LengthInches(Diff(g.current.x, g.start.x), Diff(g.current.y, g.start.y));
  // With counting off a tap is held back until doubleTapTime has passed, because a second press
  // nearby turns it into a double tap and no tap is reported here. A press farther away reports it
  // at once.
  if (!g_settings.tapCount) {
    if (elapsed <= g_settings.doubleTapTime) {
      if (!down) return;
      if (fromStart < g_settings.doubleTapDistance) {
        NewSingle(kDoubleTap, now, g.device, g.current, g.current);
      } else {
        QueueTap(g, g.current, g.previous, 1);
      }
    } else {
      QueueTap(g, g.current, g.previous, 1);
    }
    g.state = -1;
    return;
  }
  // With counting on each tap is reported at once: state 1 waits for a press, state 2 for its
  // release. Three quick taps queue tapcount 1, 2 and 3, and the double tap gesture is created
  // once, at the second press.
  switch (g.state) {
    case 0:
      g.tapCount = 1;
      QueueTap(g, g.current, g.previous, 1);
      g.stateStart = now;
      g.state = 1;
      break;
    case 1:
      if (elapsed > g_settings.doubleTapTime) {
        g.state = -1;
      } else if (down) {
        if (fromStart < g_settings.doubleTapDistance) {
          g.stateStart = now;
          g.state = 2;
          if (g.tapCount == 1) NewSingle(kDoubleTap, now, g.device, g.current, g.current);
        } else {
          g.state = -1;
        }
      }
      break;
    case 2:
      if (down) {
        if (elapsed > g_settings.dragTime || Moved(g) > g_settings.dragDistance) {
          NewSingle(kDrag, now, g.device, g.start, g.start);
          g.state = -1;
        }
      } else {
        ++g.tapCount;
        QueueTap(g, g.current, g.previous, g.tapCount);
        g.stateStart = now;
        g.state = 1;
      }
      break;
    default:
      break;
  }
}

void UpdateDoubleTap(CGesture& g, uint64_t now) {
  const uint64_t elapsed = now - g.stateStart;
  if (Down(g.device)) {
    if (elapsed <= g_settings.dragTime && Moved(g) <= g_settings.dragDistance) return;
    // With counting off the first tap was held back, so it is reported here beside the new drag.
    // With counting on UpdateTap has already reported it and makes the drag itself.
    if (!g_settings.tapCount) {
      NewSingle(kDrag, now, g.device, g.start, g.start);
      QueueTap(g, g.start, g.start, 1);
    }
  } else {
    FindTargets(g, g.current, {ev_gesture_double_tap});
    Queue(ev_gesture_double_tap, g, SingleMap(g, g.current, g.previous));
  }
  g.state = -1;
}

void UpdateDrag(CGesture& g, uint64_t now) {
  if (g.state == 0) {
    // Every event of the drag goes to the instances found at its start.
    FindTargets(g, g.start, {ev_gesture_drag_start, ev_gesture_dragging, ev_gesture_drag_end, ev_gesture_flick});
    Queue(ev_gesture_drag_start, g, SingleMap(g, g.start, g.start));
    g.state = 1;
    return;
  }
  if (Down(g.device)) {
    if (g.current.x == g.previous.x && g.current.y == g.previous.y) return;
    Queue(ev_gesture_dragging, g, SingleMap(g, g.current, g.previous));
    return;
  }
  // Track changed nothing in this pass, so the speed is the last movement seen over the time since
  // the previous pass: 24 pixels over 250 ms are 96 a second, 1 inch a second at 96 dots per inch.
  // A zero time gives speed 0 and no flick.
  const float seconds = static_cast<float>(now - g.lastUpdate) / 1e6f;
  float speed = 0;
  if (seconds > 0) {
    const float vx = std::trunc(static_cast<float>(Diff(g.current.x, g.previous.x)) / seconds);
    const float vy = std::trunc(static_cast<float>(Diff(g.current.y, g.previous.y)) / seconds);
    speed = LengthInches(vx, vy);
  }
  const bool flick = speed > g_settings.flickSpeed;
  Pairs end = SingleMap(g, g.current, g.previous);
  end.emplace_back("isflick", flick ? 1 : 0);
  Queue(ev_gesture_drag_end, g, std::move(end));
  if (flick) {
    // Merged only now, after the end event took its copy, so instances found only at the release
    // point get the flick but no drag end.
    g_seams.findTargets(ev_gesture_flick, g.current.x, g.current.y, true, &g.targets);
    Queue(ev_gesture_flick, g, SingleMap(g, g.current, g.previous));
  }
  g.state = -1;
}

const Sample* Latest(const TouchRecord* t) { return t != nullptr && !t->samples.empty() ? &t->samples.back() : nullptr; }

// Angle of the line from a to b: arccos(dy / len), mirrored when dx < 0; false when they coincide.
bool LineAngle(const Sample& a, const Sample& b, float* angle) {
  const float dx = b.ix - a.ix, dy = b.iy - a.iy;
  const float len = std::sqrt(dx * dx + dy * dy);
  if (len == 0) return false;
  float v = dy / len;
  // Rounding can push the ratio past 1, where acos gives NaN.
  v = v > 1 ? 1 : (v < -1 ? -1 : v);
  *angle = std::acos(v);
  // The arccosine covers half a turn; mirroring extends it to 2 pi. Down the screen is 0, right 90
  // and left 270 degrees.
  if (dx < 0) *angle = static_cast<float>(2 * kPi) - *angle;
  return true;
}

// Brings a difference of two angles into -pi (excluded) to pi, the shorter way round: from 350 to
// 10 degrees is -340, which becomes 20.
float Wrap(float step) {
  while (step > kPi) step -= static_cast<float>(2 * kPi);
  while (step <= -kPi) step += static_cast<float>(2 * kPi);
  return step;
}

Pairs TwoFingerMap(const CGesture& g, const char* centreName) {
  const TouchRecord* a = FindTouch(g.touch1);
  const TouchRecord* b = FindTouch(g.touch2);
  const Sample* sa = Latest(a);
  const Sample* sb = Latest(b);
  // A missing touch is given as device -1 at point 0,0. A released one still has its record and
  // last sample when the end event is built.
  const Point p1 = sa != nullptr ? Point{sa->x, sa->y} : Point{};
  const Point p2 = sb != nullptr ? Point{sb->x, sb->y} : Point{};
  // 0 when the gesture's view has gone and no port holds the point.
  int32_t r1x = 0, r1y = 0, r2x = 0, r2y = 0, rcx = 0, rcy = 0;
  RoomPos(g.view, p1, &r1x, &r1y);
  RoomPos(g.view, p2, &r2x, &r2y);
  RoomPos(g.view, g.centre, &rcx, &rcy);
  double g1x, g1y, g2x, g2y, gcx, gcy;
  GuiPos(p1, &g1x, &g1y);
  GuiPos(p2, &g2x, &g2y);
  GuiPos(g.centre, &gcx, &gcy);
  const std::string c = centreName;
  return {{"gesture", g.id},  {"touch1", a != nullptr ? a->device : -1}, {"touch2", b != nullptr ? b->device : -1},
          {"posX1", r1x},     {"posY1", r1y},     {"rawposX1", p1.x},     {"rawposY1", p1.y},
          {"guiposX1", g1x},  {"guiposY1", g1y},  {"posX2", r2x},         {"posY2", r2y},
          {"rawposX2", p2.x}, {"rawposY2", p2.y}, {"guiposX2", g2x},      {"guiposY2", g2y},
          {c + "X", rcx},     {c + "Y", rcy},     {"raw" + c + "X", g.centre.x}, {"raw" + c + "Y", g.centre.y},
          {"gui" + c + "X", gcx}, {"gui" + c + "Y", gcy}};
}

bool TouchGoneOrReleased(int32_t id) {
  const TouchRecord* t = FindTouch(id);
  return t == nullptr || t->released;
}

bool TouchMoved(int32_t id) {
  const TouchRecord* t = FindTouch(id);
  if (t == nullptr || t->samples.size() < 2) return false;
  const Sample& a = t->samples[t->samples.size() - 2];
  const Sample& b = t->samples.back();
  return a.x != b.x || a.y != b.y;
}

float TouchDistance(const CGesture& g) {
  const Sample* a = Latest(FindTouch(g.touch1));
  const Sample* b = Latest(FindTouch(g.touch2));
  // UpdatePinch takes 0 as no usable distance and does not divide by it.
  if (a == nullptr || b == nullptr) return 0;
  return std::sqrt((b->ix - a->ix) * (b->ix - a->ix) + (b->iy - a->iy) * (b->iy - a->iy));
}

// Called at the start of a gesture only, so midpoint and pivot stay where they began while the
// fingers move on.
void SetCentre(CGesture& g) {
  const Sample* a = Latest(FindTouch(g.touch1));
  const Sample* b = Latest(FindTouch(g.touch2));
  if (a == nullptr || b == nullptr) return;
  g.centre = Point{Mean(a->x, b->x), Mean(a->y, b->y)};
  g.view = Window_ViewAtPoint(g.centre.x, g.centre.y);
}

void QueueScale(CGesture& g, int32_t subType, double relative, double absolute) {
  Pairs pairs = TwoFingerMap(g, "midpoint");
  pairs.emplace_back("relativescale", relative);
  pairs.emplace_back("absolutescale", absolute);
  Queue(subType, g, std::move(pairs));
}

void UpdatePinch(CGesture& g) {
  if (g.state == 0) {
    SetCentre(g);
    FindTargets(g, g.centre, {ev_gesture_pinch_in, ev_gesture_pinch_out, ev_gesture_pinch_start, ev_gesture_pinch_end});
    g.startDistance = g.previousDistance = TouchDistance(g);
    QueueScale(g, ev_gesture_pinch_start, 1, 1);
    g.state = 1;
    return;
  }
  // Tested before anything is measured, because one of the touches may be gone.
  if (TouchGoneOrReleased(g.touch1) || TouchGoneOrReleased(g.touch2)) {
    QueueScale(g, ev_gesture_pinch_end, 1, 1);
    g.state = -1;
    return;
  }
  if (!TouchMoved(g.touch1) && !TouchMoved(g.touch2)) return;
  const float d = TouchDistance(g);
  const float absolute = g.startDistance != 0 ? d / g.startDistance : 1.0f;
  if (g.previousDistance == 0) return;
  // The absolute scale compares with the start, the relative one with the last measured distance:
  // 2 inches at the start, then 3, now 4 gives 2.0 and 1.33.
  const float relative = d / g.previousDistance;
  g.previousDistance = d;
  if (relative > 1) QueueScale(g, ev_gesture_pinch_out, relative, absolute);
  if (relative < 1) QueueScale(g, ev_gesture_pinch_in, relative, absolute);
}

void QueueAngle(CGesture& g, int32_t subType, double relative, double absolute) {
  Pairs pairs = TwoFingerMap(g, "pivot");
  pairs.emplace_back("relativeangle", relative);
  pairs.emplace_back("absoluteangle", absolute);
  Queue(subType, g, std::move(pairs));
}

void UpdateRotate(CGesture& g) {
  const Sample* a = Latest(FindTouch(g.touch1));
  const Sample* b = Latest(FindTouch(g.touch2));
  if (g.state == 0) {
    SetCentre(g);
    FindTargets(g, g.centre, {ev_gesture_rotating, ev_gesture_rotate_start, ev_gesture_rotate_end});
    float angle = 0;
    if (a != nullptr && b != nullptr) LineAngle(*a, *b, &angle);
    g.startAngle = g.previousAngle = angle;
    QueueAngle(g, ev_gesture_rotate_start, 0, 0);
    g.state = 1;
    return;
  }
  if (TouchGoneOrReleased(g.touch1) || TouchGoneOrReleased(g.touch2)) {
    QueueAngle(g, ev_gesture_rotate_end, 0, g.accumulated * kDegreesPerRadian);
    g.state = -1;
    return;
  }
  float angle = 0;
  // Neither pointer can be null here: both touches exist, and a record gets its first sample when
  // made.
  if (!LineAngle(*a, *b, &angle) || angle == g.previousAngle) return;
  // Wrapping each step lets the sum run on past 360 degrees instead of jumping back.
  const float step = Wrap(angle - g.previousAngle);
  g.accumulated += step;
  g.previousAngle = angle;
  QueueAngle(g, ev_gesture_rotating, step * kDegreesPerRadian, g.accumulated * kDegreesPerRadian);
}

void Update(CGesture& g, uint64_t now) {
  if (g.kind <= kDrag) Track(g, now);
  switch (g.kind) {
    case kUnknown: UpdateUnknown(g, now); break;
    case kTap: UpdateTap(g, now); break;
    case kDoubleTap: UpdateDoubleTap(g, now); break;
    case kDrag: UpdateDrag(g, now); break;
    case kPinch: UpdatePinch(g); break;
    case kRotate: UpdateRotate(g); break;
  }
}

// Skip a pair that an active gesture of this kind holds, or that a two-finger gesture holds one of.
bool PairTaken(GestureKind kind, int32_t a, int32_t b) {
  for (const auto& g : g_gestures) {
    if (g->kind != kPinch && g->kind != kRotate) continue;
    const bool ua = UsesTouch(*g, a), ub = UsesTouch(*g, b);
    if (g->kind == kind && ua && ub) return true;
    // With a pinch on touches 1 and 2, a rotation of 1 and 2 may start, but nothing on 2 and 3.
    if (ua != ub) return true;
  }
  return false;
}

void DetectPinch(TouchRecord& a, TouchRecord& b, uint64_t now) {
  if (PairTaken(kPinch, a.touchId, b.touchId)) return;
  const Sample& la = a.samples.back();
  const Sample& lb = b.samples.back();
  const float d1x = la.ix - a.start.ix, d1y = la.iy - a.start.iy;
  const float d2x = lb.ix - b.start.ix, d2y = lb.iy - b.start.iy;
  const float l1 = std::sqrt(d1x * d1x + d1y * d1y), l2 = std::sqrt(d2x * d2x + d2y * d2y);
  if (l1 <= g_settings.pinchDistance && l2 <= g_settings.pinchDistance) return;
  float ux = lb.ix - la.ix, uy = lb.iy - la.iy;
  const float ul = std::sqrt(ux * ux + uy * uy);
  if (ul > 0) {
    ux /= ul;
    uy /= ul;
  } else {
    ux = uy = 0;
  }
  // Cosine between each finger's movement and the line to the other finger. p2 is negated because
  // that line runs the opposite way, so positive means towards the other finger for both.
  const float p1 = l1 > 0 ? (d1x / l1) * ux + (d1y / l1) * uy : 0;
  const float p2 = l2 > 0 ? -((d2x / l2) * ux + (d2y / l2) * uy) : 0;
  const float towards = std::cos(g_settings.pinchAngleTowards / kDegreesPerRadian);
  const float away = std::cos(g_settings.pinchAngleAway / kDegreesPerRadian);
  auto pinching = [&](float p) { return p > towards || p < -away; };
  bool start = false;
  if (l1 < 0.001f || l2 < 0.001f) {
    // A finger that hardly moved has no direction, so the other decides alone.
    start = l1 >= 0.001f ? pinching(p1) : pinching(p2);
  } else {
    const float spread = (d1x / l1) * (d2x / l2) + (d1y / l1) * (d2y / l2);
    // The movements must be opposed: with a spread angle of 45 the cosine has to be under -0.707,
    // which is more than 135 degrees apart.
    if (spread >= -std::cos(g_settings.pinchSpreadAngle / kDegreesPerRadian)) return;
    start = pinching(p1) || pinching(p2);
  }
  if (!start) return;
  CGesture* g = NewGesture(kPinch, now);
  g->touch1 = a.touchId;
  g->touch2 = b.touchId;
}

// Walks both sample rings back from the newest pair, adding up the turn of the line between the
// fingers. The sum runs backwards in time, so its sign is opposite to the real turn; only its size
// is used.
void DetectRotate(TouchRecord& a, TouchRecord& b, uint64_t now) {
  if (PairTaken(kRotate, a.touchId, b.touchId)) return;
  // The times are unsigned, so an early clock is held at 0 instead of wrapping.
  const uint64_t limit = now > g_settings.rotateTime ? now - g_settings.rotateTime : 0;
  size_t ia = a.samples.size() - 1, ib = b.samples.size() - 1;
  bool haveBase = false;
  float previous = 0, sum = 0;
  uint64_t olderTime = 0;
  for (;;) {
    const Sample& sa = a.samples[ia];
    const Sample& sb = b.samples[ib];
    olderTime = std::min(sa.time, sb.time);
    float angle = 0;
    if (LineAngle(sa, sb, &angle)) {
      if (!haveBase) {
        haveBase = true;
      } else {
        const float next = sum + Wrap(angle - previous);
        // A sum about to change sign means the turning reversed, and the older part is left out.
        if ((next > 0 && sum < 0) || (next < 0 && sum > 0)) break;
        sum = next;
      }
      previous = angle;
    }
    if (sa.time < limit && sb.time < limit) break;
    if (ia == 0 || ib == 0) break;
    // Steps back the newer sample, or both when equal, to keep the pair close in time.
    if (sa.time > sb.time) {
      --ia;
    } else if (sb.time > sa.time) {
      --ib;
    } else {
      --ia;
      --ib;
    }
  }
  // The walk must have covered all of rotateTime, so touches shorter than that start no rotation.
  if (olderTime > limit || std::fabs(sum) <= g_settings.rotateAngle / kDegreesPerRadian) return;
  CGesture* g = NewGesture(kRotate, now);
  g->touch1 = a.touchId;
  g->touch2 = b.touchId;
}

void AppendSample(TouchRecord& t, uint64_t now) {
  Sample s;
  s.time = now;
  const Point p = DevicePos(t.device);
  s.x = p.x;
  s.y = p.y;
  s.ix = static_cast<float>(p.x) / g_dpiX;
  s.iy = static_cast<float>(p.y) / g_dpiY;
  if (!t.samples.empty() && now > t.samples.back().time) {
    const float dt = static_cast<float>(now - t.samples.back().time) / 1e6f;
    s.vx = (s.ix - t.samples.back().ix) / dt;
    s.vy = (s.iy - t.samples.back().iy) / dt;
  }
  if (t.samples.size() == kSampleRing) t.samples.pop_front();
  t.samples.push_back(s);
}

}  // namespace

double GestureEvent::Value(const char* key) const {
  // A missing key gives -1, which a present key may also hold.
  for (const auto& [k, v] : pairs)
    if (k == key) return v;
  return -1;
}

GestureSettings& Gesture_Settings() { return g_settings; }
GestureSeams& Gesture_Seams() { return g_seams; }
void Gesture_ResetSeams() { g_seams = GestureSeams{&NoTargets, &NoDelivery, &host::window::DisplayDpi}; }

// The order matters: records released in the previous pass go first, so a finger pressed again
// gets a new touch and id, while one released now stays for this pass's gestures.
void Touch_Update(uint64_t now) {
  std::erase_if(g_touches, [](const std::unique_ptr<TouchRecord>& t) { return t->released; });
  for (auto& t : g_touches) {
    if (Down(t->device)) {
      AppendSample(*t, now);
    } else {
      t->releaseTime = now;
      t->released = true;
    }
  }
  for (int d = 0; d < kDevices; ++d) {
    if (!Down(d)) continue;
    bool has = false;
    for (const auto& t : g_touches) has = has || t->device == d;
    if (has) continue;
    auto t = std::make_unique<TouchRecord>();
    t->device = d;
    t->touchId = g_nextTouchId++;
    AppendSample(*t, now);
    t->start = t->samples.back();
    g_touches.push_back(std::move(t));
  }
}

void Gesture_DispatchEvents() {
  // The loop holds references into g_events, so a handler must not queue or free events.
  for (const GestureEvent& e : g_events) g_seams.perform(e);
}

void Gesture_FreeEvents() {
  {
    DsLockGuard lock;
    for (const GestureEvent& e : g_events) {
      if (e.map >= 0) DsMap_DestroyIfSerial(e.map, e.mapSerial);
    }
  }
  g_events.clear();
}

void Gesture_Step() {
  if (!g_GameFile.secondGeneration) return;
  Gesture_FreeEvents();
  const uint64_t now = Timing_GetMicroseconds();
  ReadScreenDpi();
  Touch_Update(now);
  // Gestures made during the pass are appended and updated in the same pass.
  for (size_t i = 0; i < g_gestures.size(); ++i) {
    // Indexed because updates append to the vector, which could invalidate an iterator.
    Update(*g_gestures[i], now);
    g_gestures[i]->lastUpdate = now;
  }
  Gesture_DispatchEvents();
  std::erase_if(g_gestures, [](const std::unique_ptr<CGesture>& g) { return g->state == -1; });
  for (int d = 0; d < kDevices; ++d) {
    if (!Down(d)) continue;
    bool used = false;
    for (const auto& g : g_gestures) used = used || UsesDevice(*g, d);
    if (used) continue;
    const Point p = DevicePos(d);
    // Made after the update loop, so its first update comes in the next step.
    NewSingle(kUnknown, now, d, p, p);
  }
  for (size_t i = 0; i < g_touches.size(); ++i) {
    for (size_t j = i + 1; j < g_touches.size(); ++j) {
      if (g_touches[i]->released || g_touches[j]->released) continue;
      DetectPinch(*g_touches[i], *g_touches[j], now);
    }
  }
  for (size_t i = 0; i < g_touches.size(); ++i) {
    for (size_t j = i + 1; j < g_touches.size(); ++j) {
      if (g_touches[i]->released || g_touches[j]->released) continue;
      DetectRotate(*g_touches[i], *g_touches[j], now);
    }
  }
}

void Gesture_Free() {
  g_gestures.clear();
  g_touches.clear();
  Gesture_FreeEvents();
}

const std::vector<GestureEvent>& Gesture_Events() { return g_events; }
int Gesture_ActiveCount() { return static_cast<int>(g_gestures.size()); }
int Gesture_TouchCount() { return static_cast<int>(g_touches.size()); }
