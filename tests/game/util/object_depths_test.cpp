// The object depth table and instance creation at an object's default depth. asset_get_index is
// a stand-in that answers object names of the test game (and any other asset the test names).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/util/UtilGame.h"
#include "runner/Object/CInstance.h"

namespace xyl::test {
namespace {

class ObjectDepthsTest : public UtilGameTest {
 protected:
  void SetUp() override {
    game.StandIn("asset_get_index", [this](const std::vector<Value>& a) {
      const std::string name = a[0].text();
      auto it = other_assets_.find(name);
      if (it != other_assets_.end()) return Value(it->second);
      return Value(game.ObjectIndex(name));
    });
  }
  std::map<std::string, int> other_assets_;
};

TEST_F(ObjectDepthsTest, EveryObjectsDefaultDepthIsZero) {
  LoadGame({{"obj_enemy"}, {"obj_dodor_standing"}, {"obj_last"}});
  Run("__global_object_depths");
  const Value lookup = game.Global("__objectID2Depth");
  EXPECT_EQ(game.Call("array_length_1d", {lookup}).real(), 3);  // up to obj_dodor_standing
  struct Case {
    Value object;
    double depth;
  };
  const Case cases[] = {{-4, 0}, {0, 0}, {1, 0}, {2, 0}, {3, 0}, {2.7, 0}, {100000, 0}, {"x", 0}};
  for (const Case& c : cases) EXPECT_EQ(Run("object_get_depth", {c.object}).real(), c.depth);
  EXPECT_EQ(game.Global("__objectNames").at(1).text(), std::string("o_speech"));
  EXPECT_EQ(game.Global("__objectDepths").at(1).real(), -1000);
}

// Names are looked up across every asset kind: an entry that names another kind of asset still
// writes its index into the lookup.
TEST_F(ObjectDepthsTest, AnEntryResolvingToAnotherAssetKindStillLands) {
  other_assets_["o_speech"] = 5;
  LoadGame({{"obj_dodor_standing"}});
  Run("__global_object_depths");
  EXPECT_EQ(game.Call("array_length_1d", {game.Global("__objectID2Depth")}).real(), 6);
  EXPECT_EQ(Run("object_get_depth", {5}).real(), -1000);
  EXPECT_EQ(Run("object_get_depth", {4}).real(), 0);
}

TEST_F(ObjectDepthsTest, InstancesAreCreatedAtTheirDefaultDepth) {
  LoadGame({{"obj_enemy"}, {"obj_dodor_standing"}});
  Run("__global_object_depths");
  for (const char* object : {"obj_enemy", "obj_dodor_standing", "obj_util"}) {
    const Value id = Run("instance_create", {12, 34, game.ObjectIndex(object)});
    ASSERT_GE(id.real(), 100000) << object;
    const std::vector<CInstance*> made = game.Instances(object);
    CInstance* last = made.back();
    EXPECT_EQ(last->id, id.int32());
    EXPECT_EQ(last->depth, 0) << object;
    EXPECT_EQ(last->x, 12);
    EXPECT_EQ(last->y, 34);
  }
  EXPECT_EQ(Run("instance_create", {0, 0, 77}).real(), -1);
  EXPECT_THAT(game.LastError(), ::testing::HasSubstr("\nCreating instance for non-existing object: 77\n"));
  EXPECT_EQ(Run("scr_macro").real(), 0);
  EXPECT_EQ(Run("Documentation").real(), 0);
}

}  // namespace
}  // namespace xyl::test
