// Gestures recognised from injected pointer states, one step at a time on a fake clock.
#include "runner/IO/Gesture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "host/os/FakeClock.h"
#include "runner/Graphics/Window.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/IO/IO_Input.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/Timing.h"

namespace gesture_test {

class GestureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::FakeClock_Install(&clock_);
    Timing_Init();
    savedGeneration_ = g_GameFile.secondGeneration;
    g_GameFile.secondGeneration = true;
    Gesture_Free();
    Gesture_ResetSeams();
    Gesture_Seams().perform = [](const GestureEvent& e) { Delivered().push_back(e); };
    Delivered().clear();
    IO_StepSide = InputTables{};
  }
  void TearDown() override {
    Window_ResetSeams();
    WindowGeometry_Reset();
    Window_ResetState();
    Gesture_Free();
    Gesture_ResetSeams();
    IO_StepSide = InputTables{};
    g_GameFile.secondGeneration = savedGeneration_;
    host::FakeClock_Install(nullptr);
    Timing_Init();
  }
  static std::vector<GestureEvent>& Delivered() {
    static std::vector<GestureEvent> events;
    return events;
  }
  void Finger(int device, bool down, int x = 0, int y = 0) {
    IO_StepSide.mouseDown[device][0] = down ? 1 : 0;
    if (down) {
      IO_StepSide.mouseWindowX[device] = x;
      IO_StepSide.mouseWindowY[device] = y;
    }
  }
  // One step at `ms` milliseconds.
  void StepAt(double ms) {
    clock_.counter = static_cast<int64_t>(ms * 1000);
    Gesture_Step();
  }
  std::vector<int> SubTypes() const {
    std::vector<int> out;
    for (const GestureEvent& e : Delivered()) out.push_back(e.subType);
    return out;
  }
  const GestureEvent* First(int subType) const {
    for (const GestureEvent& e : Delivered())
      if (e.subType == subType) return &e;
    return nullptr;
  }

  host::FakeClock clock_;
  bool savedGeneration_ = false;
};

TEST_F(GestureTest, AQuickClickIsOneTapMeasuredFromTheWindowOrigin) {
  Finger(0, true, 100, 80);
  StepAt(0);
  StepAt(16);
  Finger(0, false);
  StepAt(32);
  for (double t = 48; t <= 400; t += 16) StepAt(t);
  ASSERT_EQ(SubTypes(), std::vector<int>{ev_gesture_tap});
  const GestureEvent& tap = Delivered()[0];
  EXPECT_EQ(tap.Value("tapcount"), 1);
  EXPECT_EQ(tap.Value("rawposX"), 100);
  EXPECT_EQ(tap.Value("rawdiffX"), 100);  // the previous point of a new tap is (0, 0)
  EXPECT_EQ(tap.Value("rawdiffY"), 80);
  EXPECT_EQ(tap.pairs[0].first, "gesture");
  EXPECT_EQ(tap.pairs[1].first, "touch");
  EXPECT_EQ(Gesture_ActiveCount(), 0);
}

TEST_F(GestureTest, ASecondClickCloseByGivesADoubleTapAndTapCountTwo) {
  Finger(0, true, 100, 100);
  StepAt(0);
  Finger(0, false);
  StepAt(32);
  Finger(0, true, 105, 100);  // 5 pixels: under 0.1 inch
  StepAt(64);
  Finger(0, false);
  StepAt(96);
  for (double t = 112; t <= 400; t += 16) StepAt(t);
  ASSERT_EQ(SubTypes(), (std::vector<int>{ev_gesture_tap, ev_gesture_tap, ev_gesture_double_tap}));
  EXPECT_EQ(Delivered()[1].Value("tapcount"), 2);
}

TEST_F(GestureTest, ASecondClickTooLateOrTooFarIsANewTap) {
  struct Case {
    double secondAt;
    int x;
  };
  for (const Case c : {Case{200, 100}, Case{64, 130}}) {
    Gesture_Free();
    Delivered().clear();
    Finger(0, true, 100, 100);
    StepAt(1000);
    Finger(0, false);
    StepAt(1032);
    for (double t = 1048; t < 1000 + c.secondAt; t += 16) StepAt(t);
    Finger(0, true, c.x, 100);
    StepAt(1000 + c.secondAt);
    Finger(0, false);
    StepAt(1000 + c.secondAt + 32);
    for (double t = 1000 + c.secondAt + 48; t <= 2000; t += 16) StepAt(t);
    EXPECT_EQ(SubTypes(), (std::vector<int>{ev_gesture_tap, ev_gesture_tap})) << c.secondAt << " " << c.x;
    for (const GestureEvent& e : Delivered()) EXPECT_EQ(e.Value("tapcount"), 1);
  }
}

TEST_F(GestureTest, HoldingStillStartsADragThatEndsWithoutAFlick) {
  Finger(0, true, 50, 50);
  for (double t = 0; t <= 160; t += 16) StepAt(t);
  EXPECT_EQ(SubTypes(), std::vector<int>{});
  StepAt(176);
  ASSERT_EQ(SubTypes(), std::vector<int>{ev_gesture_drag_start});
  Finger(0, false);
  StepAt(192);
  ASSERT_EQ(SubTypes(), (std::vector<int>{ev_gesture_drag_start, ev_gesture_drag_end}));
  EXPECT_EQ(Delivered()[1].Value("isflick"), 0);
}

TEST_F(GestureTest, AFastReleaseIsAFlick) {
  Finger(0, true, 100, 100);
  StepAt(0);
  Finger(0, true, 150, 100);  // half an inch in one step starts the drag at once
  StepAt(16);
  Finger(0, true, 200, 100);
  StepAt(32);
  Finger(0, false);
  StepAt(48);
  ASSERT_EQ(SubTypes(),
            (std::vector<int>{ev_gesture_drag_start, ev_gesture_dragging, ev_gesture_drag_end, ev_gesture_flick}));
  EXPECT_EQ(Delivered()[0].Value("rawposX"), 100);  // drag start: the start point
  EXPECT_EQ(Delivered()[1].Value("rawdiffX"), 50);
  EXPECT_EQ(Delivered()[2].Value("isflick"), 1);
}

TEST_F(GestureTest, TwoFingersMovingApartPinchOutAroundTheStartMidpoint) {
  Finger(0, true, 100, 100);
  Finger(1, true, 200, 100);
  StepAt(0);
  for (int i = 1; i <= 6; ++i) {
    Finger(0, true, 100 - 4 * i, 100);
    Finger(1, true, 200 + 4 * i, 100);
    StepAt(16.0 * i);
  }
  Finger(1, false);
  StepAt(112);
  StepAt(128);
  const GestureEvent* start = First(ev_gesture_pinch_start);
  ASSERT_NE(start, nullptr);
  const GestureEvent* out = First(ev_gesture_pinch_out);
  ASSERT_NE(out, nullptr);
  EXPECT_GT(out->Value("relativescale"), 1);
  EXPECT_GT(out->Value("absolutescale"), out->Value("relativescale") - 1e-6);
  EXPECT_EQ(out->Value("rawmidpointX"), start->Value("rawmidpointX"));
  EXPECT_EQ(First(ev_gesture_pinch_in), nullptr);
  EXPECT_NE(First(ev_gesture_pinch_end), nullptr);
}

TEST_F(GestureTest, FingersStartingAtOnePointNeverPinchInOrOut) {
  Finger(0, true, 100, 100);
  Finger(1, true, 100, 100);
  StepAt(0);
  // Moving together, the fingers keep one point: there is no direction between them to pinch along.
  for (int i = 1; i <= 8; ++i) {
    Finger(0, true, 100 + 5 * i, 100);
    Finger(1, true, 100 + 5 * i, 100);
    StepAt(16.0 * i);
  }
  EXPECT_EQ(First(ev_gesture_pinch_in), nullptr);
  EXPECT_EQ(First(ev_gesture_pinch_out), nullptr);
}

TEST_F(GestureTest, RotationAcrossTheZeroDirectionGivesSmallSteps) {
  const double r = 100;
  auto place = [&](double degrees) {
    const double a = degrees / 57.29577951308232;
    Finger(0, true, 300, 300);
    Finger(1, true, static_cast<int>(std::lround(300 + r * std::sin(a))),
           static_cast<int>(std::lround(300 + r * std::cos(a))));
  };
  double degrees = -30;
  place(degrees);
  StepAt(0);
  for (int i = 1; i <= 30; ++i) {
    degrees += 2;
    place(degrees);
    StepAt(16.0 * i);
  }
  ASSERT_NE(First(ev_gesture_rotate_start), nullptr);
  int rotating = 0;
  for (const GestureEvent& e : Delivered()) {
    if (e.subType != ev_gesture_rotating) continue;
    ++rotating;
    EXPECT_LT(std::fabs(e.Value("relativeangle")), 5) << e.Value("relativeangle");
  }
  EXPECT_GT(rotating, 5);
}

// The screen density the seam reports: distances and speeds are inches of this screen.
float g_screenDpi[2] = {96, 96};
bool ScreenDpi(float* x, float* y) {
  *x = g_screenDpi[0];
  *y = g_screenDpi[1];
  return true;
}

TEST_F(GestureTest, DistancesAndSpeedsAreInchesOfTheScreensDensity) {
  Gesture_Seams().screenDpi = &ScreenDpi;
  double t = 0;
  struct Case {
    float dpiX, dpiY;
    int dx, dy;        // one step's move right after the press
    bool dragAtOnce;   // more than 0.1 inch
  };
  for (const Case c : {Case{96, 96, 15, 0, true}, Case{192, 192, 15, 0, false}, Case{192, 96, 15, 0, false},
                       Case{192, 96, 0, 15, true}, Case{96, 192, 0, 15, false}}) {
    Gesture_Free();
    Delivered().clear();
    g_screenDpi[0] = c.dpiX;
    g_screenDpi[1] = c.dpiY;
    t += 1000;
    Finger(0, true, 100, 100);
    StepAt(t);
    Finger(0, true, 100 + c.dx, 100 + c.dy);
    StepAt(t + 16);
    EXPECT_EQ(First(ev_gesture_drag_start) != nullptr, c.dragAtOnce) << c.dpiX << " " << c.dpiY << " " << c.dy;
  }
  // A drag let go at 5 pixels a step (about 312 pixels a second) flicks on a 96 dpi screen only.
  for (const float dpi : {96.0f, 192.0f}) {
    Gesture_Free();
    Delivered().clear();
    g_screenDpi[0] = g_screenDpi[1] = dpi;
    t += 1000;
    Finger(0, true, 100, 100);
    for (int i = 0; i <= 11; ++i) StepAt(t + 16 * i);  // held still: the drag starts
    Finger(0, true, 105, 100);
    StepAt(t + 192);
    Finger(0, false);
    StepAt(t + 208);
    const GestureEvent* end = First(ev_gesture_drag_end);
    ASSERT_NE(end, nullptr) << dpi;
    EXPECT_EQ(end->Value("isflick"), dpi == 96.0f ? 1 : 0) << dpi;
  }
  g_screenDpi[0] = g_screenDpi[1] = 96;
}

TEST_F(GestureTest, FirstGenerationGamesHaveNoGestures) {
  g_GameFile.secondGeneration = false;
  Finger(0, true, 10, 10);
  StepAt(0);
  Finger(0, false);
  StepAt(16);
  StepAt(32);
  EXPECT_EQ(Gesture_TouchCount(), 0);
  EXPECT_TRUE(Delivered().empty());
}

// A room with view 0 visible, so a two-finger gesture starts in that view.
const WindowRoomInfo* RoomWithOneView() {
  static WindowRoomInfo room;
  room.width = 800;
  room.height = 600;
  for (WindowRoomView& v : room.views) v = WindowRoomView{false, -1};
  room.views[0] = WindowRoomView{true, -1};
  return &room;
}

TEST_F(GestureTest, TwoFingerEventsAfterTheirViewIsGoneGiveRoomPositionsZero) {
  struct Case {
    const char* name;
    int first, last;  // the gesture's sub-types
    const char* centre;
    void (*place)(int step, int* xy);  // x1, y1, x2, y2 at a step; (300, 300) and (400, 300) at 0
  };
  const Case cases[] = {
      {"pinch", ev_gesture_pinch_start, ev_gesture_pinch_end, "midpoint",
       [](int i, int* xy) {
         xy[0] = 300 - 5 * i, xy[1] = 300;
         xy[2] = 400 + 5 * i, xy[3] = 300;
       }},
      {"rotate", ev_gesture_rotate_start, ev_gesture_rotate_end, "pivot",
       [](int i, int* xy) {
         const double a = (90.0 - 3.0 * i) / 57.29577951308232;
         xy[0] = 300, xy[1] = 300;
         xy[2] = static_cast<int>(std::lround(300 + 100 * std::sin(a)));
         xy[3] = static_cast<int>(std::lround(300 + 100 * std::cos(a)));
       }},
  };
  auto place = [this](const Case& c, int i) {
    int xy[4];
    c.place(i, xy);
    Finger(0, true, xy[0], xy[1]);
    Finger(1, true, xy[2], xy[3]);
  };
  for (const Case& c : cases) {
    Window_ResetState();
    WindowGeometry_Reset();
    g_WindowGameConfig = WindowGameConfig{};
    g_WindowDisplay.appW = g_WindowDisplay.dispW = g_WindowState.width = 800;
    g_WindowDisplay.appH = g_WindowDisplay.dispH = g_WindowState.height = 600;
    Window_Seams().currentRoom = &RoomWithOneView;
    Window_SetPortRecord(0, 0, 0, 800, 600, 0, 0, 800, 600, 0.0f, -1, -1);
    Gesture_Free();
    Delivered().clear();
    IO_StepSide = InputTables{};
    int i = 0;
    for (; i <= 12; ++i) {
      place(c, i);
      StepAt(16.0 * i);
    }
    auto ofTheGesture = [&](const GestureEvent& e) { return e.subType >= c.first && e.subType <= c.last; };
    ASSERT_NE(First(c.first), nullptr) << c.name;
    // The view maps the window one to one while it is there.
    for (const GestureEvent& e : Delivered()) {
      if (!ofTheGesture(e)) continue;
      EXPECT_EQ(e.Value("posX1"), e.Value("rawposX1")) << c.name;
      EXPECT_EQ(e.Value("posX2"), e.Value("rawposX2")) << c.name;
    }
    // The view goes away (disabled, or the room changed) while the fingers keep moving.
    Window_ClearPortRecord(0);
    const size_t before = Delivered().size();
    for (; i <= 18; ++i) {
      place(c, i);
      StepAt(16.0 * i);
    }
    Finger(1, false);
    StepAt(16.0 * i);
    StepAt(16.0 * (i + 1));
    const std::string centre = c.centre;
    int checked = 0;
    for (size_t n = before; n < Delivered().size(); ++n) {
      const GestureEvent& e = Delivered()[n];
      if (!ofTheGesture(e)) continue;
      ++checked;
      for (const std::string& key : {std::string("posX1"), std::string("posY1"), std::string("posX2"),
                                     std::string("posY2"), centre + "X", centre + "Y"}) {
        EXPECT_EQ(e.Value(key.c_str()), 0) << c.name << " event " << e.subType << " " << key;
      }
    }
    EXPECT_GE(checked, 2) << c.name << ": moves and the end after the view went";
  }
}

// A replayed input file may put the pointer anywhere in the int range: moves between its two ends
// are measured in full, in both the recogniser's tests and the maps' differences.
TEST_F(GestureTest, APointerAtTheEndsOfTheIntRangeMeasuresItsMovesInFull) {
  constexpr int kLow = INT32_MIN, kHigh = INT32_MAX;
  constexpr double kSpan = 4294967295.0;  // kHigh - kLow
  // A drag from one end to the other and back, released while moving: a flick.
  Finger(0, true, kLow, 0);
  StepAt(0);
  Finger(0, true, kHigh, 0);
  StepAt(16);
  Finger(0, true, kLow, kHigh);
  StepAt(32);
  Finger(0, false);
  StepAt(48);
  ASSERT_EQ(SubTypes(),
            (std::vector<int>{ev_gesture_drag_start, ev_gesture_dragging, ev_gesture_drag_end, ev_gesture_flick}));
  EXPECT_EQ(Delivered()[1].Value("rawdiffX"), -kSpan);
  EXPECT_EQ(Delivered()[1].Value("rawdiffY"), kHigh);
  EXPECT_EQ(Delivered()[2].Value("isflick"), 1);

  // A tap at one end and a second press at the other: too far for a double tap.
  Gesture_Free();
  Delivered().clear();
  Finger(0, true, kHigh, kHigh);
  StepAt(1000);
  Finger(0, false);
  StepAt(1016);
  Finger(0, true, kLow, kLow);
  StepAt(1032);
  Finger(0, false);
  StepAt(1048);
  for (double t = 1064; t <= 1400; t += 16) StepAt(t);
  ASSERT_EQ(SubTypes(), (std::vector<int>{ev_gesture_tap, ev_gesture_tap}));
  EXPECT_EQ(Delivered()[1].Value("rawposX"), kLow);
}

// Two fingers far out on the same side: their midpoint lies between them, not wrapped round.
TEST_F(GestureTest, TwoFingersFarOutPinchAroundTheirMidpoint) {
  constexpr int kFar = 1500000000;  // two of these add up past the int range
  Finger(0, true, kFar, 0);
  Finger(1, true, kFar + 400, 0);
  StepAt(0);
  for (int i = 1; i <= 12; ++i) {
    Finger(0, true, kFar - 30 * i, 0);  // away from the other finger
    StepAt(16.0 * i);
  }
  const GestureEvent* start = First(ev_gesture_pinch_start);
  ASSERT_NE(start, nullptr);
  EXPECT_GT(start->Value("rawmidpointX"), kFar - 400);
  EXPECT_LT(start->Value("rawmidpointX"), kFar + 400);
}

}  // namespace gesture_test
