// The cone variants: the big robot's rear cone and its never-drawn sibling, the spider bots' and
// turret's self-pointed cones, and the security camera's cone cast from its ground point.
#include <cmath>
#include <numbers>

#include "game/vision/VisionGame.h"

namespace xyl::test {
namespace vision_cone_variants_test {


// Checks how the cone variants differ from the standard cone, using the same cycle of End Step,
// Mark, Draw and reading the recorded calls. ShownCone builds a creator and a cone of the named
// object in a state where a cone would normally be drawn, and RimAngles turns the recorded fan
// into directions. Tests then change the creator's variables, since the cones read their angles
// and hiding conditions from it when they draw. CameraConeTest builds on this fixture with a
// camera set up as its creator.
class VisionConeVariantsTest : public VisionTest {
 protected:
  void SetUp() override { LoadVisionGame(); }
  // A cone of `object` whose creator stands at (200, 200), drawn with the player sneaking 100 px
  // right of it and the fade already full.
  CInstance* ShownCone(const char* object) {
    // Stored in the fixture because the tests steer the cone through its creator after this
    // returns.
    watcher = Creator();
    CInstance* c = Cone(watcher, object);
    // Must come before any draw, since End Step gives the cone its position and its length of 175.
    EndStep(c);
    PlayerAt(300, 198);
    game.Set(c, "stealth_alpha", 1);
    return c;
  }
  // The directions of the fan's rim, in degrees, seen from the fan's centre.
  std::vector<double> RimAngles() const {
    const auto fan = Fan();
    std::vector<double> out;
    // Starts at 1 to skip the centre. With no fan recorded the loop does not run and the result is
    // empty, so check the size before using front() or back().
    for (size_t i = 1; i < fan.size(); ++i) {
      // Negating the y difference gives counter-clockwise degrees. atan2 answers between -180 and
      // 180, so an expected -205 shows up as 155 and 215 as -145.
      out.push_back(std::atan2(-(fan[i].arguments[1].real() - fan[0].arguments[1].real()),
                               fan[i].arguments[0].real() - fan[0].arguments[0].real()) *
                    180 / std::numbers::pi);
    }
    return out;
  }

  CInstance* watcher = nullptr;
};

TEST_F(VisionConeVariantsTest, TheBigBotsRearConeFollowsItsSwivelAndRearHalfAngle) {
  CInstance* rear = ShownCone("obj_vision_cone_bigbot");
  EXPECT_EQ(Var(rear, "layer_tile_floor3_depth"), kFloor3Depth);
  EXPECT_EQ(Var(rear, "fan_divisions"), 20);
  game.Set(watcher, "move_angle", 0);
  game.Set(watcher, "sight_angle", 100);  // the front half-angle: the rear cone ignores it
  // The rim is cone_angle plus and minus sight_angle_2: -150 - 55 = -205 and -150 + 55 = -95. The
  // other two angles are set to values that would give a different fan if they were used.
  game.Set(watcher, "cone_angle", -150);
  game.Set(watcher, "sight_angle_2", 55);
  Mark();
  Draw(rear);
  const auto angles = RimAngles();
  ASSERT_EQ(angles.size(), 21u);
  EXPECT_NEAR(angles.front(), 155, 1e-3);   // -205
  EXPECT_NEAR(angles.back(), -95, 1e-3);
  EXPECT_EQ(Var(rear, "move_angle_prev"), -150);
  EXPECT_NEAR(DrawnAlpha(), 0.6, 1e-6);
}

TEST_F(VisionConeVariantsTest, TheUnusedBigBotConeKeepsItsBookkeepingButNeverDraws) {
  watcher = Creator();
  CInstance* c = Cone(watcher, "obj_vision_cone_bigbot_1");
  for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
           {"stealth_alpha", 0}, {"set_flag", 0}, {"vision_rate", 0.2}, {"layer_tile_floor3_depth", kFloor3Depth},
           {"light_surf", -4}, {"fan_divisions", 16}, {"redraw_index", 0}, {"redraw_threshold", 0}}) {
    EXPECT_DOUBLE_EQ(Var(c, name), value) << name;
  }
  // A depth unlike the floor's and unlike the standard cone's -10000 in smoke, so the check below
  // can tell which one was taken.
  SetBuiltin(watcher, "depth", -321);
  game.Create("obj_smoke_new", 190, 190);
  EndStep(c);
  EXPECT_EQ(Var(c, "vision_length"), 175);
  EXPECT_EQ(Builtin(c, "depth"), -321) << "its creator's depth while in smoke";
  PlayerAt(300, 198);
  // Full fade and a sneaking player 100 px away would make the other cones draw, so the empty
  // record is this object's own doing.
  game.Set(c, "stealth_alpha", 1);
  Mark();
  Draw(c, 3);
  EXPECT_TRUE(After().empty());

  game.Call("instance_destroy", {Id(watcher)});
  game.Step();
  EXPECT_TRUE(game.Instances("obj_vision_cone_bigbot_1").empty());
  EXPECT_TRUE(game.LastError().empty()) << game.LastError();
}

TEST_F(VisionConeVariantsTest, AQuadConePointsWhereItsCreatorSetsItCappedAndRedrawnEveryFrame) {
  CInstance* quad = ShownCone("obj_vision_cone_spiderbot_quad");
  // The cone points up while its creator faces right, which shows whose angle is used. The
  // half-angle does come from the creator: 90 - 25 = 65 and 90 + 25 = 115.
  game.Set(quad, "move_angle", 90);
  game.Set(watcher, "move_angle", 0);
  game.Set(watcher, "sight_angle", 25);
  // Any one of these flags at 1 hides the cone, as the next test shows.
  for (const char* flag : {"mine_aggro", "activate_aggro", "aggro"}) game.Set(watcher, flag, 0);
  Mark();
  Draw(quad, 3);
  EXPECT_EQ(After("surface_set_target").size(), 3u);
  // The cap is 0.4 here, against 0.6 for the standard cone at the same distance.
  EXPECT_NEAR(DrawnAlpha(), 0.4, 1e-6);
  // A new mark, so that RimAngles reads the fan of a single frame and not of the three before it.
  Mark();
  Draw(quad);
  const auto angles = RimAngles();
  ASSERT_EQ(angles.size(), 21u);
  EXPECT_NEAR(angles.front(), 65, 1e-3);
  EXPECT_NEAR(angles.back(), 115, 1e-3);
  EXPECT_EQ(Var(quad, "move_angle_prev"), -4) << "never recorded";
  EXPECT_EQ(Var(quad, "has_drawn"), 1);
  EXPECT_EQ(Var(quad, "vision_length_prev"), 175);
}

TEST_F(VisionConeVariantsTest, AHostileOrLockedOnQuadConeOwnerHidesItsConeWhileItFadesToNothing) {
  CInstance* quad = ShownCone("obj_vision_cone_spiderbot_quad");
  game.Set(quad, "move_angle", 0);
  struct Case {
    const char* name;
    double state;
    const char* flag;  // set to 1, or nullptr
  };
  for (const Case& c : {Case{"aggressive", 35, nullptr}, Case{"attacking", 36, nullptr}, Case{"stunned", 177, nullptr},
                        Case{"mine lock", 33, "mine_aggro"}, Case{"activated", 33, "activate_aggro"},
                        Case{"hostile", 33, "aggro"}}) {
    SCOPED_TRACE(c.name);
    game.Set(watcher, "state", c.state);
    // Clears the flag set by the case before, so each case hides the cone for its own reason
    // alone.
    for (const char* flag : {"mine_aggro", "activate_aggro", "aggro"}) game.Set(watcher, flag, 0);
    if (c.flag != nullptr) game.Set(watcher, c.flag, 1);
    game.Set(quad, "stealth_alpha", 1);
    Mark();
    Draw(quad);
    EXPECT_TRUE(After().empty());
    // The player is still sneaking, yet the fade falls. The standard cone differs here: it keeps
    // its fade unchanged while its watcher is in one of these states.
    EXPECT_NEAR(Var(quad, "stealth_alpha"), 0.95, 1e-9);
    Draw(quad, 19);
    // Compared exactly, as the fade must stop at 0; the extra draw below would otherwise take it
    // to -0.05.
    EXPECT_EQ(Var(quad, "stealth_alpha"), 0);
    Draw(quad);
    EXPECT_EQ(Var(quad, "stealth_alpha"), 0);
  }
  // Calm again: the fade goes on from where it got to.
  game.Set(watcher, "state", 33);
  // Only aggro needs clearing, since the last case set that flag and the loop had already cleared
  // the other two.
  game.Set(watcher, "aggro", 0);
  Draw(quad);
  EXPECT_NEAR(Var(quad, "stealth_alpha"), 0.05, 1e-9);
}

class CameraConeTest : public VisionConeVariantsTest {
 protected:
  void SetUp() override {
    // The base must run first, because it loads the game that ShownCone creates its instances in.
    VisionConeVariantsTest::SetUp();
    cone = ShownCone("obj_vision_cone_camera");
    // The camera at (200, 200) looking down at its ground point 58 px below.
    game.Set(watcher, "move_angle", 270);
    game.Set(watcher, "sight_angle", 55);
    game.Set(watcher, "gx", 200);
    game.Set(watcher, "gy", 258);
    // on = 1 with active = 0 is the one combination of the two in which the camera's cone is
    // drawn.
    game.Set(watcher, "on", 1);
    game.Set(watcher, "active", 0);
  }
  CInstance* cone = nullptr;
};

TEST_F(CameraConeTest, CreateSetsOnlyTheCamerasCone) {
  // A fresh cone, because ShownCone has already changed the fixture's creator, fade and set_flag.
  CInstance* fresh = game.Create("obj_vision_cone_camera", 0, 0);
  for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
           {"creator", -4}, {"stealth_alpha", 0}, {"set_flag", 0}, {"vision_rate", 0.2},
           {"layer_tile_floor3_depth", kFloor3Depth}, {"light_surf", -4}, {"fan_divisions", 20},
           {"redraw_index", 0}, {"redraw_threshold", 0}}) {
    EXPECT_DOUBLE_EQ(Var(fresh, name), value) << name;
  }
}

TEST_F(CameraConeTest, TheFanAndShadowsStartAtTheGroundPointWhileTheOpacityMeasuresFromTheEye) {
  // The block covers x 192 to 207 and y 300 to 315, straight below the ground point and so inside
  // the downward view.
  game.Create("obj_collision_sight_parent", 192, 300);
  Mark();
  Draw(cone);
  const auto fan = Fan();
  ASSERT_EQ(fan.size(), 22u);
  EXPECT_EQ(fan[0].arguments[0].real(), 200 - kCamX);
  EXPECT_EQ(fan[0].arguments[1].real(), 258 - kCamY);
  const auto angles = RimAngles();
  // The rim is 270 plus and minus 55, so 215 and 325, which atan2 reports as -145 and -35.
  EXPECT_NEAR(angles.front(), -145, 1e-3);  // 215
  EXPECT_NEAR(angles.back(), -35, 1e-3);
  EXPECT_NEAR(DrawnAlpha(), 0.4, 1e-6);
  // The far corner of the block's bottom edge, from the ground point: (FR, FB).
  std::vector<StandInCall> black;
  for (const StandInCall& v : After("draw_vertex_colour")) {
    if (v.arguments[3].real() == 1) black.push_back(v);
  }
  ASSERT_FALSE(black.empty());
  // The far corner is projected from (200, 258): 7 px across becomes 70,000 and 57 px down becomes
  // 570,000. Measured from the eye, the second would be 115 * 10000.
  EXPECT_EQ(black[2].arguments[0].real(), (207 - 200) * 10000.0);
  EXPECT_EQ(black[2].arguments[1].real(), (315 - 258) * 10000.0);
  EXPECT_EQ(Var(cone, "move_angle_prev"), 270);
}

TEST_F(CameraConeTest, AnOffOrTriggeredCameraShowsNothingAndItsConeComesBackAsItWas) {
  for (const auto& [on, active] : std::vector<std::pair<double, double>>{{0, 0}, {1, 1}, {0, 1}}) {
    game.Set(watcher, "on", on);
    game.Set(watcher, "active", active);
    // Two draws must leave 0.5 alone. The first draw after the camera is calm again goes on from
    // there to 0.55, not from 0 or 1.
    game.Set(cone, "stealth_alpha", 0.5);
    Mark();
    Draw(cone, 2);
    EXPECT_TRUE(After().empty());
    EXPECT_EQ(Var(cone, "stealth_alpha"), 0.5);
  }
  game.Set(watcher, "on", 1);
  game.Set(watcher, "active", 0);
  Mark();
  Draw(cone);
  EXPECT_NEAR(Var(cone, "stealth_alpha"), 0.55, 1e-9);
  EXPECT_EQ(After("draw_surface_ext").size(), 1u);
}

TEST_F(CameraConeTest, SmokeAtTheEyeTakesTheCamerasDepthAndSmokeOnTheCameraHalvesTheCone) {
  SetBuiltin(watcher, "depth", -260);
  // Overlaps the cone at the eye while the camera's own in_smoke stays unset, which separates the
  // two effects: this one changes the depth, the camera's flag halves the opacity from 0.4 to 0.2.
  CInstance* smoke = game.Create("obj_smoke_new", 190, 190);
  EndStep(cone);
  EXPECT_EQ(Builtin(cone, "depth"), -260);
  Mark();
  Draw(cone);
  EXPECT_NEAR(DrawnAlpha(), 0.4, 1e-6) << "the cone's own position does not halve it";
  game.Call("instance_destroy", {Id(smoke)});
  EndStep(cone);
  EXPECT_EQ(Builtin(cone, "depth"), kFloor3Depth - 2);
  game.Set(watcher, "in_smoke", 1);
  Mark();
  Draw(cone);
  EXPECT_NEAR(DrawnAlpha(), 0.2, 1e-6);
  EXPECT_LT(Var(cone, "vision_length"), 175) << "and pulls the length toward the smoke range";
}

}  // namespace vision_cone_variants_test
}  // namespace xyl::test
