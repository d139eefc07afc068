// The vision objects in the generated game: a guard's cone follows its eye point, and a sound
// source's mask covers its noise, so that collision tests of the enemies' hearing find it.
#include <gtest/gtest.h>

#include "game/data/GeneratedGame.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"
#include "testkit/StartUpGlobals.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

// As the vision cones name them: the game data has scripts of these runtime names.
KW_FUNCTIONS(draw_set_blend_mode, draw_set_blend_mode_ext);

namespace test {
namespace {

class GeneratedVision : public GameTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LoadGeneratedGame(game, scratch.File("data.win")));
    SetStartUpGlobals(game);
    game.Start();
    game.SetGlobal("sound_volume", 1);
  }
  // The id of the instance of `object` whose instance variable `name` holds `value`.
  Value IdOf(const char* object, const char* name, const Value& value) {
    const int count = game.Call("instance_number", {game.ObjectIndex(object)}).int32();
    for (int i = 0; i < count; ++i) {
      const Value id = game.Call("instance_find", {game.ObjectIndex(object), i});
      if (game.Call("variable_instance_get", {id, name}).real() == value.real()) return id;
    }
    return noone;
  }
  double Read(const Value& id, const char* name) { return game.Call("variable_instance_get", {id, name}).real(); }
  void Write(const Value& id, const char* name, const Value& v) { game.Call("variable_instance_set", {id, name, v}); }
  testkit::ScratchDir scratch{"generated_vision"};
};

TEST_F(GeneratedVision, AGuardsConeFollowsItsEyeAndTakesItsCalmRange) {
  CInstance* guardInstance = game.Create("obj_enemy_melee_t1_thug", 200, 100);
  const Value guard = IdOf("obj_enemy_melee_t1_thug", "vision_cone", game.Get(guardInstance, "vision_cone"));
  const Value cone = game.Get(guardInstance, "vision_cone");
  ASSERT_EQ(game.Instances("obj_vision_cone").size(), 1u);
  game.RunEvent(game.Instances("obj_vision_cone")[0], EVENT_STEP, 2);
  EXPECT_EQ(Read(cone, "creator"), guard.real());
  EXPECT_EQ(Read(cone, "x"), Read(guard, "cx"));
  EXPECT_EQ(Read(cone, "y"), Read(guard, "cy"));
  EXPECT_EQ(Read(cone, "vision_length"), Read(guard, "detection_rad_normal_def"));
  EXPECT_EQ(Read(cone, "depth"), game.Call("layer_get_depth", {game.Call("layer_get_id", {"tile_floor3"})}).real() - 2);
  EXPECT_EQ(game.LastError(), "");
}

// The cone's own mask must meet a smoke cloud over its eye point, or smoke would never lift it.
TEST_F(GeneratedVision, ASmokeCloudOverAGuardsEyeLiftsItsConeAndClearsAgainWhenGone) {
  CInstance* guardInstance = game.Create("obj_enemy_melee_t1_thug", 200, 100);
  const Value cone = game.Get(guardInstance, "vision_cone");
  CInstance* coneInstance = game.Instances("obj_vision_cone").at(0);
  const double floor = game.Call("layer_get_depth", {game.Call("layer_get_id", {"tile_floor3"})}).real() - 2;
  game.RunEvent(coneInstance, EVENT_STEP, 2);
  ASSERT_EQ(Read(cone, "depth"), floor);
  ASSERT_EQ(Read(cone, "in_smoke"), 0);
  game.Create("obj_smoke_new", Read(cone, "x"), Read(cone, "y"));
  game.RunEvent(coneInstance, EVENT_STEP, 2);
  EXPECT_EQ(Read(cone, "in_smoke"), 1);
  EXPECT_EQ(Read(cone, "depth"), -10000);
  game.Call("instance_destroy", {game.Call("instance_find", {game.ObjectIndex("obj_smoke_new"), 0})});
  game.RunEvent(coneInstance, EVENT_STEP, 2);
  EXPECT_EQ(Read(cone, "in_smoke"), 0);
  EXPECT_EQ(Read(cone, "depth"), floor);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(GeneratedVision, ASoundSourcesMaskSpansItsNoise) {
  CInstance* makerInstance = game.Create("obj_vision_cone", 300, 200);
  game.Set(makerInstance, "creator", 12345);  // a mark to find it by
  const Value maker = IdOf("obj_vision_cone", "creator", 12345);
  CInstance* soundInstance = game.Create("obj_sound_source", 0, 0, "controllers");
  game.Set(soundInstance, "noise_level", 50);
  const Value sound = IdOf("obj_sound_source", "noise_level", 50);
  Write(sound, "type", 0);
  Write(sound, "creator", maker);
  Write(sound, "temp", 0);
  game.RunEvent(soundInstance, EVENT_STEP, 0);
  EXPECT_NEAR(Read(sound, "bbox_left"), 250, 1);
  EXPECT_NEAR(Read(sound, "bbox_right"), 350, 1);
  EXPECT_NEAR(Read(sound, "bbox_top"), 150, 1);
  EXPECT_NEAR(Read(sound, "bbox_bottom"), 250, 1);
  const Value found =
      game.Call("collision_rectangle", {320, 220, 330, 230, game.ObjectIndex("obj_sound_source"), false, false});
  EXPECT_EQ(found.real(), sound.real());
}

// The vision cones' blend-mode calls reach the game's scripts of those names, which set
// the GPU's blend mode; they did nothing while the names bound to the scripts were called as
// runtime built-ins.
TEST_F(GeneratedVision, TheBlendModeCallsRunTheGamesScriptsOfThoseNames) {
  game.StandIn("gpu_set_blendmode");
  game.StandIn("gpu_set_blendmode_ext");
  draw_set_blend_mode_ext(2, 2);
  draw_set_blend_mode(0);
  const auto ext = game.Calls("gpu_set_blendmode_ext");
  ASSERT_EQ(ext.size(), 1u);
  EXPECT_EQ(ext[0].arguments.at(0).real(), 2);
  EXPECT_EQ(ext[0].arguments.at(1).real(), 2);
  const auto normal = game.Calls("gpu_set_blendmode");
  ASSERT_EQ(normal.size(), 1u);
  EXPECT_EQ(normal[0].arguments.at(0).real(), 0);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace test
}  // namespace xyl
