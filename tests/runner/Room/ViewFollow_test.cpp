// Views of older rooms following their target before the room is drawn: the border that keeps the
// target inside the view, the room that bounds it, and the speed that limits each step.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "runner/Runner/RoomDraw.h"
#include "tests/runner/Room/RoomWorld.h"

namespace view_follow_test {

struct ViewFollowCase {
  const char* name;
  float view[4];  // x, y, width, height
  int32_t border[2];
  int32_t speed[2];
  float target[2];
  int32_t room[2];
  int updates;
  float expect[2];
};
std::ostream& operator<<(std::ostream& os, const ViewFollowCase& c) { return os << c.name; }

// Hand-worked from the rule: the target may come within `border` of an edge before the view moves.
const ViewFollowCase kCases[] = {
    {"InsideTheBorderNoMove", {0, 0, 100, 100}, {10, 10}, {-1, -1}, {50, 50}, {1000, 1000}, 1, {0, 0}},
    {"OnTheBorderNoMove", {0, 0, 100, 100}, {10, 10}, {-1, -1}, {90, 10}, {1000, 1000}, 1, {0, 0}},
    {"PastTheRightBorderJumpsUnlimited", {0, 0, 100, 100}, {10, 10}, {-1, -1}, {150, 50}, {1000, 1000}, 1, {60, 0}},
    {"TenPastTheBorderSpeedThreeTwice", {0, 0, 100, 100}, {10, 10}, {3, 3}, {100, 50}, {1000, 1000}, 2, {6, 0}},
    {"SpeedZeroNeverMoves", {0, 0, 100, 100}, {10, 10}, {0, 0}, {500, 500}, {1000, 1000}, 3, {0, 0}},
    {"PastTheLeftAndTopBorders", {500, 400, 100, 100}, {10, 20}, {-1, -1}, {505, 410}, {1000, 1000}, 1, {495, 390}},
    {"SpeedLimitsALeftwardStep", {500, 400, 100, 100}, {10, 10}, {7, 2}, {100, 100}, {1000, 1000}, 1, {493, 398}},
    {"NarrowViewCentresTheTarget", {0, 0, 100, 80}, {50, 40}, {-1, -1}, {300, 250}, {1000, 1000}, 1, {250, 210}},
    {"TargetPositionIsFloored", {0, 0, 100, 100}, {10, 10}, {-1, -1}, {150.9f, 50.5f}, {1000, 1000}, 1, {60, 0}},
    {"NegativeTargetFloorsDown", {0, 0, 100, 100}, {60, 60}, {-1, -1}, {-0.5f, 600.5f}, {1000, 1000}, 1, {0, 550}},
    {"ClampedToTheRoomsFarEdge", {0, 0, 100, 100}, {10, 10}, {-1, -1}, {195, 195}, {200, 200}, 1, {100, 100}},
    {"ClampedToTheRoomsNearEdge", {50, 50, 100, 100}, {10, 10}, {-1, -1}, {5, 5}, {1000, 1000}, 1, {0, 0}},
    {"ViewWiderThanTheRoomEndsNegative", {0, 0, 100, 100}, {10, 10}, {-1, -1}, {40, 50}, {80, 1000}, 1, {-20, 0}},
};

class ViewFollowTest : public RoomWorldTest, public ::testing::WithParamInterface<ViewFollowCase> {
 protected:
  void SetUp() override {
    RoomWorldTest::SetUp();
    LoadAndBuild({Obj("o_player"), Obj("o_other")});
  }
};

TEST_P(ViewFollowTest, EachUpdateStepsTheView) {
  const ViewFollowCase& k = GetParam();
  room->width = k.room[0];
  room->height = k.room[1];
  room->viewsEnabled = true;
  Make(1, 0, 900, 900);  // another object: never followed
  Make(0, 0, k.target[0], k.target[1]);
  RoomView& v = room->views[0];
  v.visible = true;
  v.x = k.view[0], v.y = k.view[1], v.width = k.view[2], v.height = k.view[3];
  v.hborder = k.border[0], v.vborder = k.border[1];
  v.hspeed = k.speed[0], v.vspeed = k.speed[1];
  v.object = 0;
  for (int i = 0; i < k.updates; ++i) Views_UpdateFollow();
  EXPECT_FLOAT_EQ(v.x, k.expect[0]);
  EXPECT_FLOAT_EQ(v.y, k.expect[1]);
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewFollowTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ViewFollowCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace view_follow_test
