// Cameras following their target through the running room: the border that keeps the target
// inside the view, the speed that limits each step, the room that bounds the view, and which
// instance an object target names.
#include <gtest/gtest.h>

#include <ostream>

#include "runner/Graphics/Camera.h"
#include "tests/runner/Room/FollowCases.h"
#include "tests/runner/Room/RoomWorld.h"

namespace camera_follow_test {

using follow_cases::FollowCase;
using follow_cases::kFollowCases;

class CameraFollowTest : public RoomWorldTest {
 protected:
  void SetUp() override {
    RoomWorldTest::SetUp();
    Camera_Init();
    // Objects are numbered in list order, so o_player is 0, o_child is 1 with parent 0, and
    // o_other is 2. The tests use these numbers when they make instances and choose targets.
    LoadAndBuild({Obj("o_player"), Obj("o_child", 0), Obj("o_other")});
    room->width = 1000;
    room->height = 1000;
  }
  void TearDown() override {
    // The cameras are reset while the room world they were following still exists.
    Camera_Init();
    RoomWorldTest::TearDown();
  }
  // The view and target are set before the rebuild, so the matrices match the rectangle from the
  // start. The target is an instance id or an object number, and -1 means none.
  static CCamera* NewCamera(const float view[4], int32_t target) {
    CCamera* c = CameraManager_Create();
    c->viewX = view[0], c->viewY = view[1], c->viewWidth = view[2], c->viewHeight = view[3];
    c->target = target;
    Camera_Rebuild(c);
    return c;
  }
};

class CameraFollowTableTest : public CameraFollowTest, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(CameraFollowTableTest, OneUpdateStepsTheView) {
  const FollowCase& k = GetParam();
  room->width = k.room[0];
  room->height = k.room[1];
  CInstance* player = Make(0, 0, k.target[0], k.target[1]);
  // The camera follows the instance by its id here. Following by object number has its own test
  // below.
  CCamera* c = NewCamera(k.view, player->id);
  c->borderX = k.border[0], c->borderY = k.border[1];
  c->speedX = k.speed[0], c->speedY = k.speed[1];
  for (int i = 0; i < k.updates; ++i) Camera_Update(c);
  EXPECT_FLOAT_EQ(c->viewX, k.expect[0]);
  EXPECT_FLOAT_EQ(c->viewY, k.expect[1]);
  // The matrices follow at once: the view matrix is centred on the new rectangle.
  EXPECT_FALSE(c->dirty);
  // Elements 12 and 13 hold the translation, which is minus the view's centre. A view at 200 with
  // a width of 100 gives -250. The size is taken from the input because an update moves the view
  // without resizing it.
  EXPECT_NEAR(c->viewMat[12], -(k.expect[0] + k.view[2] / 2), 1e-3);
  EXPECT_NEAR(c->viewMat[13], -(k.expect[1] + k.view[3] / 2), 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraFollowTableTest, ::testing::ValuesIn(kFollowCases),
                         [](const ::testing::TestParamInfo<FollowCase>& info) { return std::string(info.param.name); });

TEST_F(CameraFollowTest, AnObjectTargetFollowsItsFirstLiveInstanceIncludingChildren) {
  const float view[4] = {0, 0, 100, 100};
  // The deactivated instance is made first, so a search that ignored the flag would pick it and
  // send the view towards 700.
  CInstance* sleeping = Make(1, 0, 700, 700);
  sleeping->instanceFlags |= INSTANCE_DEACTIVATED;
  Make(1, 0, 300, 250);  // a child of o_player
  Make(2, 0, 900, 900);  // another object: never followed
  CCamera* c = NewCamera(view, 0);
  // A speed of -1 sets no limit, so the view covers the whole distance of 250 in one update.
  c->speedX = c->speedY = -1;
  c->borderX = c->borderY = 50;  // centres the target
  Camera_Update(c);
  EXPECT_FLOAT_EQ(c->viewX, 300 - 50);
  EXPECT_FLOAT_EQ(c->viewY, 250 - 50);
}

// Covers five ways to have nothing to follow: an object whose instances are all deactivated, a
// deactivated instance's id, an id nobody has, an object number beyond the three loaded, and no
// target at all.
TEST_F(CameraFollowTest, NoLiveTargetLeavesTheViewWhereItIs) {
  const float view[4] = {40, 30, 100, 100};
  CInstance* a = Make(0, 0, 800, 800);
  CInstance* b = Make(0, 0, 900, 900);
  a->instanceFlags |= INSTANCE_DEACTIVATED;
  b->instanceFlags |= INSTANCE_DEACTIVATED;
  CCamera* byObject = NewCamera(view, 0);
  CCamera* byDeadId = NewCamera(view, a->id);
  CCamera* byUnknownId = NewCamera(view, 123456);
  CCamera* byMissingObject = NewCamera(view, 77);
  CCamera* none = NewCamera(view, -1);
  for (CCamera* c : {byObject, byDeadId, byUnknownId, byMissingObject, none}) {
    // Without a speed limit any following would show at once, because both instances lie far
    // outside the view.
    c->speedX = c->speedY = -1;
    Camera_Update(c);
    EXPECT_FLOAT_EQ(c->viewX, 40) << c->id;
    EXPECT_FLOAT_EQ(c->viewY, 30) << c->id;
  }
}

TEST_F(CameraFollowTest, AnUpdateRebuildsADirtyCameraWithoutATarget) {
  const float view[4] = {0, 0, 100, 100};
  CCamera* c = NewCamera(view, -1);
  // Writing the field directly leaves the matrices at the old position. The dirty flag is what
  // tells the update to rebuild them, even with no target to follow.
  c->viewX = 200;
  c->dirty = true;
  Camera_Update(c);
  EXPECT_FALSE(c->dirty);
  // The new centre is 200 + 100 / 2 = 250, and the matrix holds its negative.
  EXPECT_NEAR(c->viewMat[12], -250, 1e-3);
}

}  // namespace camera_follow_test
