// Views of older rooms following their target before the room is drawn: the border that keeps the
// target inside the view, the room that bounds it, and the speed that limits each step.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "runner/Runner/RoomDraw.h"
#include "tests/runner/Room/FollowCases.h"
#include "tests/runner/Room/RoomWorld.h"

namespace view_follow_test {

using follow_cases::FollowCase;
using follow_cases::kFollowCases;

class ViewFollowTest : public RoomWorldTest, public ::testing::WithParamInterface<FollowCase> {
 protected:
  void SetUp() override {
    RoomWorldTest::SetUp();
    LoadAndBuild({Obj("o_player"), Obj("o_other")});
  }
};

TEST_P(ViewFollowTest, EachUpdateStepsTheView) {
  const FollowCase& k = GetParam();
  room->width = k.room[0];
  room->height = k.room[1];
  room->viewsEnabled = true;
  Make(1, 0, 900, 900);  // another object: never followed
  Make(0, 0, k.target[0], k.target[1]);
  RoomView& v = room->views[0];
  v.visible = true;
  v.x = k.view[0], v.y = k.view[1], v.width = k.view[2], v.height = k.view[3];
  v.hborder = static_cast<int32_t>(k.border[0]), v.vborder = static_cast<int32_t>(k.border[1]);
  v.hspeed = static_cast<int32_t>(k.speed[0]), v.vspeed = static_cast<int32_t>(k.speed[1]);
  v.object = 0;
  for (int i = 0; i < k.updates; ++i) Views_UpdateFollow();
  EXPECT_FLOAT_EQ(v.x, k.expect[0]);
  EXPECT_FLOAT_EQ(v.y, k.expect[1]);
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewFollowTest, ::testing::ValuesIn(kFollowCases),
                         [](const ::testing::TestParamInfo<FollowCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace view_follow_test
