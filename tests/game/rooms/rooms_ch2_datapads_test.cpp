// The second floor's two datapads on the real datapad: each completes its own clue of chapter 2
// when read, hands the HUD back to its box, and goes unread once its clue is done.
#include <gtest/gtest.h>

#include "game/items/ItemsGame.h"

namespace xyl::test {
namespace {

class SecondFloorDatapadTest : public ItemsGameTest {
 protected:
  void SetUp() override {
    ItemsGameTest::SetUp();
    grid = game.Call("ds_grid_create", {4, 4});
    for (int row = 0; row < 4; ++row) game.Call("ds_grid_set", {grid, 2, row, 0});
    game.SetGlobal("objective_grid_checkpoint_temp", grid);
  }
  // A datapad placed in the room with the entry's creation code run after its Create.
  CInstance* Pad(int entry) {
    CInstance* pad = game.Create("obj_datapad", 300, 400);
    const std::string name = "xyl_RoomCC_rm_2_2_" + std::to_string(entry) + "_Create";
    const CompiledFunctionEntry* code = CompiledCode_Find(name.c_str());
    EXPECT_NE(code, nullptr);
    if (code != nullptr) code->event(pad, pad);
    return pad;
  }
  double Done(int row) { return game.Call("ds_grid_get", {grid, 2, row}).real(); }
  Value grid;
};

TEST_F(SecondFloorDatapadTest, EachPadCompletesItsOwnClueAndGivesTheHudBack) {
  for (const auto& [entry, row] : std::vector<std::pair<int, int>>{{1, 3}, {6, 2}}) {
    SCOPED_TRACE(entry);
    Player();
    CInstance* pad = Pad(entry);
    ASSERT_EQ(game.LastError(), "");
    game.Set(pad, "picked_up", 1);
    StepOf(pad);
    EXPECT_EQ(Done(row), 1);
    EXPECT_EQ(Done(5 - row), entry == 1 ? 0 : 1) << "the other clue is the other pad's";
    CInstance* box = Only("obj_dialogue");
    EXPECT_EQ(Num(box, "unhide_ui"), 1);
    EXPECT_EQ(Num(box, "messages_to_write"), 3);
    EXPECT_EQ(Text(box, "portrait_name"), "Dodor");
    game.Call("instance_destroy", {B(box, "id")});
  }
}

TEST_F(SecondFloorDatapadTest, APadWhoseClueIsDoneGoesUnread) {
  game.Call("ds_grid_set", {grid, 2, 2, 1});
  Player();
  Pad(6);
  game.Step();
  EXPECT_EQ(Count("obj_datapad"), 0u);
  EXPECT_EQ(Count("obj_dialogue"), 0u);
}

}  // namespace
}  // namespace xyl::test
