// The generated game started a second time in one test: loaded afresh over the first run, its rooms
// run and draw as on the first start.
#include <gtest/gtest.h>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace {

TEST_F(EveryGeneratedRoom, TheGameStartsAgainInTheSameTest) {
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(StartGame());
    const int index = game.Call("asset_get_index", {"rm_epilogue_news"}).int32();
    ASSERT_GE(index, 0);
    ASSERT_NO_FATAL_FAILURE(Enter(index));
    game.Step(kStepsPerRoom - 1);
    EXPECT_EQ(CurrentRoomIndex, index);
    EXPECT_EQ(game.Instances("obj_epilogue_1").size(), 1u);
    Collect("rm_epilogue_news");
  }
  EXPECT_EQ(failures_, "");
}

}  // namespace
}  // namespace xyl::test
