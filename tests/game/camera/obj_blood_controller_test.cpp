// The blood controller: exactly one "blood_splat" layer at room start, the saved rows rebuilt as
// splats in row order, droplets stamped once per End Step they live, and a destroyed layer made
// again with stamping resumed the step after.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"

namespace xyl::test {
namespace {

// One splat as the tests compare it. The defaulted comparison is exact, with no tolerance, so
// expected scales and positions should be values a float holds exactly, such as 0.5, 0.75 or 52.5.
struct Splat {
  double x, y, xscale, yscale, blend, sprite;
  bool operator==(const Splat&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Splat. Without it a failed comparison would print raw bytes.
void PrintTo(const Splat& s, std::ostream* os) {
  *os << "(" << s.x << ", " << s.y << ", " << s.xscale << ", " << s.yscale << ", " << s.blend << ", sprite "
      << s.sprite << ")";
}

class BloodControllerTest : public GameTest {
 protected:
  // Creates no controller: each test does that itself after Load, since the controller looks at
  // the layers and the saved grid as it is created. A test that wants another layout passes its
  // own layer list.
  void Load(std::vector<std::string> layers = {"tile_floor3", "Instances", "Controllers"}) {
    game.AddObject({"obj_blood_controller"});
    game.AddObject({"obj_blood", "", false, false});  // a droplet's own events are not needed here
    game.AddScript("blood_copy");
    game.AddScript("blood_copy_to_grid");
    game.AddRoom(TestRoom("rm_blood", {}, std::move(layers)));
    ASSERT_TRUE(game.Load());
    game.Start();
    // Both globals start at -1, meaning nothing saved. A test with saved rows overwrites them
    // between Load and creating the controller.
    game.SetGlobal("blood_grid", -1);
    game.SetGlobal("Blood_Copy_Array", -1);
  }
  // Walks the whole layer list because two layers may share a name; a lookup by name would give a
  // single id and hide a duplicate.
  int LayersNamed(const std::string& name) {
    const Value all = game.Call("layer_get_all");
    const int n = static_cast<int>(game.Call("array_length_1d", {all}).real());
    int count = 0;
    for (int i = 0; i < n; ++i) {
      const Value layer = game.Call("layer_get_name", {all.at(i)});
      // The null check comes first because comparing a std::string with a null pointer is
      // undefined.
      if (layer.text() != nullptr && name == layer.text()) ++count;
    }
    return count;
  }
  // The layer lists its newest element first: oldest first here.
  std::vector<Splat> Splats() {
    std::vector<Splat> out;
    // Looked up by name on each call, so after a layer is destroyed and made again this reads the
    // new one.
    const Value elements = game.Call("layer_get_all_elements", {"blood_splat"});
    const int n = static_cast<int>(game.Call("array_length_1d", {elements}).real());
    for (int i = 0; i < n; ++i) {
      const Value e = elements.at(i);
      out.insert(out.begin(), {game.Call("layer_sprite_get_x", {e}).real(), game.Call("layer_sprite_get_y", {e}).real(),
                     game.Call("layer_sprite_get_xscale", {e}).real(),
                     game.Call("layer_sprite_get_yscale", {e}).real(),
                     game.Call("layer_sprite_get_blend", {e}).real(),
                     game.Call("layer_sprite_get_sprite", {e}).real()});
    }
    return out;
  }
  // Builds a saved grid with one row per splat and the columns x, y, xscale, yscale, blend. Each
  // inner vector needs at least five values, as the index is unchecked; no rows gives a grid of
  // height 0. The sprite has no column.
  Value Grid(const std::vector<std::vector<double>>& rows) {
    const Value grid = game.Call("ds_grid_create", {5, static_cast<double>(rows.size())});
    for (size_t r = 0; r < rows.size(); ++r) {
      for (size_t c = 0; c < 5; ++c) game.Call("ds_grid_set", {grid, static_cast<double>(c), static_cast<double>(r), rows[r][c]});
    }
    return grid;
  }
};

TEST_F(BloodControllerTest, ANewGameStartsWithOneEmptySplatLayer) {
  Load();
  CInstance* c = game.Create("obj_blood_controller", 0, 0, "Controllers");
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(LayersNamed("blood_splat"), 1);
  EXPECT_TRUE(Splats().empty());
  EXPECT_EQ(game.Get(c, "blood_layer").real(), game.Call("layer_get_id", {"blood_splat"}).real());
  EXPECT_EQ(game.Global("Blood_Copy_Array").real(), -1) << "no saved grid: the copy stays as it was";
}

TEST_F(BloodControllerTest, ALayoutsOwnSplatLayerIsReplaced) {
  Load({"tile_floor3", "blood_splat", "Instances", "Controllers"});
  // The id is taken before the controller exists, so a different id afterwards proves a new layer
  // and not the old one emptied.
  const double layout = game.Call("layer_get_id", {"blood_splat"}).real();
  game.Call("layer_sprite_create", {"blood_splat", 5, 5, 0});
  CInstance* c = game.Create("obj_blood_controller", 0, 0, "Controllers");
  EXPECT_EQ(LayersNamed("blood_splat"), 1);
  EXPECT_NE(game.Get(c, "blood_layer").real(), layout);
  EXPECT_TRUE(Splats().empty()) << "the layout's elements went with its layer";
}

TEST_F(BloodControllerTest, SavedRowsComeBackInRowOrderWithTheDropletSprite) {
  Load();
  // Unequal scales in the first row would expose swapped columns. The row at -99999 shows that a
  // far-off position is rebuilt like the others.
  game.SetGlobal("blood_grid", Grid({{10, 20, 1.5, 0.5, 255}, {30, 40, 1, 1, 16777215}, {-99999, -99999, 1, 1, 16777215}}));
  game.Create("obj_blood_controller", 0, 0, "Controllers");
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Splats(), (std::vector<Splat>{{10, 20, 1.5, 0.5, 255, 989},
                                          {30, 40, 1, 1, 16777215, 989},
                                          {-99999, -99999, 1, 1, 16777215, 989}}));
  const Value copy = game.Global("Blood_Copy_Array");
  EXPECT_EQ(game.Call("array_length_1d", {copy}).real(), 3);
  // The copy is indexed by row, then column: row 1, column 4 is the second splat's blend.
  EXPECT_EQ(copy.at(1).at(4).real(), 16777215);
}

TEST_F(BloodControllerTest, AnEmptySavedGridRebuildsNothingAndKeepsTheCopy) {
  Load();
  game.SetGlobal("blood_grid", Grid({}));
  // A marker value: it would be lost if a grid without rows still replaced the copy.
  game.SetGlobal("Blood_Copy_Array", 7);
  game.Create("obj_blood_controller", 0, 0, "Controllers");
  EXPECT_TRUE(Splats().empty());
  EXPECT_EQ(game.Global("Blood_Copy_Array").real(), 7);
}

TEST_F(BloodControllerTest, TheStepKeepsControllerAndLayerJustAboveTheFloorTiles) {
  Load({"Instances", "tile_floor3", "Controllers"});  // the floor layer at depth -100
  CInstance* c = game.Create("obj_blood_controller", 0, 0, "Controllers");
  game.RunEvent(c, EVENT_STEP, 0);
  EXPECT_EQ(c->depth, -101);
  EXPECT_EQ(game.Call("layer_get_depth", {"blood_splat"}).real(), -101);
}

TEST_F(BloodControllerTest, WithoutAFloorLayerTheDepthBecomesMinusTwo) {
  Load({"Instances", "Controllers"});
  CInstance* c = game.Create("obj_blood_controller", 0, 0, "Controllers");
  game.RunEvent(c, EVENT_STEP, 0);
  EXPECT_EQ(c->depth, -2);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(BloodControllerTest, ADropletIsStampedOnceInEveryEndStepItLives) {
  Load();
  CInstance* c = game.Create("obj_blood_controller", 0, 0, "Controllers");
  CInstance* drop = game.Create("obj_blood", 50, 60);
  // Differs from 989, the sprite given to rebuilt rows, so the test shows that a live stamp takes
  // the droplet's own sprite.
  drop->sprite_index = 3;
  std::vector<Splat> expected;
  for (double scale : {1.0, 0.75, 0.5}) {
    // The scales 1, 0.75 and 0.5 put the droplet at x 50, 52.5 and 55. Earlier stamps must keep
    // their values while it moves on.
    drop->SetPosition(50 + 10 * (1 - scale), 60);
    drop->SetImageXScale(static_cast<float>(scale));
    drop->SetImageYScale(static_cast<float>(scale));
    drop->SetImageBlend(255);
    game.RunEvent(c, EVENT_STEP, 2);
    expected.push_back({50 + 10 * (1 - scale), 60, scale, scale, 255, 3});
  }
  EXPECT_EQ(Splats(), expected);
}

TEST_F(BloodControllerTest, ALostLayerIsMadeAgainAndStampingResumesTheStepAfter) {
  Load();
  CInstance* c = game.Create("obj_blood_controller", 0, 0, "Controllers");
  // The droplet is there before the layer is lost, so an empty layer after the first End Step
  // means stamping was skipped, not that there was nothing to stamp.
  game.Create("obj_blood", 50, 60);
  game.Call("layer_destroy", {"blood_splat"});
  game.RunEvent(c, EVENT_STEP, 0);  // no layer to move: nothing happens
  game.RunEvent(c, EVENT_STEP, 2);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(LayersNamed("blood_splat"), 1);
  EXPECT_TRUE(Splats().empty()) << "the step that makes the layer stamps nothing";
  // The controller has to hold the new layer's id, not the destroyed one's.
  EXPECT_EQ(game.Get(c, "blood_layer").real(), game.Call("layer_get_id", {"blood_splat"}).real());
  game.RunEvent(c, EVENT_STEP, 2);
  EXPECT_EQ(Splats().size(), 1u);
}

TEST_F(BloodControllerTest, SplatsCapturedAtACheckpointComeBackWithTheRoom) {
  Load();
  CInstance* c = game.Create("obj_blood_controller", 0, 0, "Controllers");
  CInstance* drop = game.Create("obj_blood", 50, 60);
  drop->SetImageBlend(255);
  game.RunEvent(c, EVENT_STEP, 2);
  drop->SetPosition(70, 80);
  drop->SetImageXScale(0.5f);
  game.RunEvent(c, EVENT_STEP, 2);
  const std::vector<Splat> stamped = Splats();
  ASSERT_EQ(stamped.size(), 2u);
  // The capture's copy; then the room is built again: a fresh controller on a fresh layer.
  game.RunScript("blood_copy_to_grid", {}, c);
  ASSERT_EQ(game.Call("ds_grid_height", {game.Global("blood_grid")}).real(), 2);
  game.Call("instance_destroy", {drop->id});
  game.Call("instance_destroy", {c->id});
  game.Create("obj_blood_controller", 0, 0, "Controllers");
  ASSERT_EQ(game.LastError(), "");
  // Rows follow the layer's list (newest first) and are rebuilt in row order.
  std::vector<Splat> back = Splats();
  ASSERT_EQ(back.size(), 2u);
  // One save and rebuild turns the order round: stamped at x 50 then 70, saved as rows 70, 50,
  // rebuilt as 70 then 50. Reversing lines the splats up with the stamped list again.
  std::reverse(back.begin(), back.end());
  for (size_t i = 0; i < back.size(); ++i) {
    EXPECT_EQ(back[i].x, stamped[i].x);
    EXPECT_EQ(back[i].y, stamped[i].y);
    EXPECT_EQ(back[i].xscale, stamped[i].xscale);
    EXPECT_EQ(back[i].blend, stamped[i].blend);
    EXPECT_EQ(back[i].sprite, 989) << "rebuilt with the droplet sprite";
  }
}

}  // namespace
}  // namespace xyl::test
