#pragma once
// Touch gestures: pointer devices 0-9 (a finger is down while its button 1 is held) become
// tap, double tap, drag, flick, pinch and rotate events (event type 13) with their event maps.
// Only second-generation games run this layer.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

constexpr int32_t kGestureEventType = 13;
enum GestureSubType : int32_t {
  ev_gesture_tap = 0, ev_gesture_double_tap = 1, ev_gesture_drag_start = 2, ev_gesture_dragging = 3,
  ev_gesture_drag_end = 4, ev_gesture_flick = 5, ev_gesture_pinch_start = 6, ev_gesture_pinch_in = 7,
  ev_gesture_pinch_out = 8, ev_gesture_pinch_end = 9, ev_gesture_rotate_start = 10, ev_gesture_rotating = 11,
  ev_gesture_rotate_end = 12,
};
constexpr int32_t kGestureGlobalOffset = 64;

// One queued event: its sub-type, its map (keys and values in order, and the ds map scripts read
// through event_data, -1 until made), and the ids of its targets as the gesture held them when
// the event was queued.
struct GestureEvent {
  int32_t subType = -1;
  std::vector<std::pair<std::string, double>> pairs;
  int32_t map = -1;
  uint64_t mapSerial = 0;  // the map's serial: a script may destroy it and its slot (and address) be reused
  std::vector<int32_t> targets;
  int32_t gestureId = 0;
  double Value(const char* key) const;
};

// The settings (fixed during a run).
struct GestureSettings {
  uint64_t dragTime = 160000;
  float dragDistance = 0.1f;
  float flickSpeed = 2.0f;
  uint64_t doubleTapTime = 100000;
  float doubleTapDistance = 0.1f;
  float pinchDistance = 0.1f;
  float pinchAngleTowards = 45.0f;
  float pinchAngleAway = 45.0f;
  float pinchSpreadAngle = 45.0f;
  float rotateAngle = 5.0f;
  uint64_t rotateTime = 160000;
  bool tapCount = true;
};
GestureSettings& Gesture_Settings();

// The world sits above input, so the gesture layer reaches instances through these (filled by the
// runner's wiring; alone, input finds no targets and delivers nothing).
struct GestureSeams {
  // The instances under a window point whose object has the gesture event of the sub-type, put
  // into `targets`: without merge they replace its contents, with merge ids already there stay once.
  void (*findTargets)(int32_t subType, int32_t windowX, int32_t windowY, bool merge, std::vector<int32_t>* targets);
  // Runs one queued event for its targets, then its global form, with event_data set to its map.
  void (*perform)(const GestureEvent& event);
  // The screen's dots per inch across and down (96 each when it cannot be asked); read once a pass.
  bool (*screenDpi)(float* x, float* y);
};
GestureSeams& Gesture_Seams();
void Gesture_ResetSeams();

// The step's gesture pass, before the mouse events.
void Gesture_Step();
void Touch_Update(uint64_t now);
void Gesture_DispatchEvents();
// Destroys the queued events' maps (under the ds lock) and the events.
void Gesture_FreeEvents();
// Shut-down: every active gesture, touch record and queued event.
void Gesture_Free();

// The events queued by the last step (kept until the next step frees them).
const std::vector<GestureEvent>& Gesture_Events();
int Gesture_ActiveCount();
int Gesture_TouchCount();
