// The standard vision cone: following its watcher, the fade with the player's sneaking, the eased
// length, the opacity with the player's distance, the colour of suspicion, the fan, the shadows of
// sight blockers, the redraw throttle and the composite of its light surface.
#include <cmath>
#include <numbers>

#include "game/vision/VisionGame.h"

namespace xyl::test {
namespace {


class VisionConeTest : public VisionTest {
 protected:
  void SetUp() override {
    LoadVisionGame();
    watcher = Creator();
    cone = Cone(watcher);
    EndStep(cone);
  }
  // The player `distance` pixels right of the cone's origin (its sprite's middle on the cone's y).
  CInstance* PlayerRightBy(double distance, double state = 3) {
    // PlayerRightBy(100) puts the player at (300, 198). The default state 3 is the one that makes
    // the cone fade in; the fade test switches it to 0 to make the cone fade out.
    return PlayerAt(static_cast<float>(200 + distance), 198, state);
  }
  CInstance* watcher = nullptr;
  CInstance* cone = nullptr;
};

TEST_F(VisionConeTest, CreateSetsItsDefaults) {
  // A second cone is needed here because the fixture's own already has a creator and has run an
  // End Step, which changes set_flag and the length.
  CInstance* fresh = game.Create("obj_vision_cone", 0, 0);
  for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
           {"creator", -4}, {"point_grid", -1}, {"vision_length_prev", 0}, {"move_angle_prev", -4},
           {"stealth_alpha", 0}, {"in_smoke", 0}, {"set_flag", 0}, {"vision_rate", 0.2}, {"light_surf", -4},
           {"fan_divisions", 20}, {"has_drawn", 0}, {"redraw_index", 0}, {"redraw_threshold", 0}, {"alpha", 0},
           {"layer_tile_floor3_depth", kFloor3Depth}}) {
    EXPECT_DOUBLE_EQ(Var(fresh, name), value) << name;
  }
}

TEST_F(VisionConeTest, EndStepFollowsTheEyeTakesTheCalmRangeOnceAndRisesOverEverythingInSmoke) {
  game.Set(watcher, "cx", 230);
  game.Set(watcher, "cy", 180);
  // SetUp's End Step has already taken 175 and raised set_flag, so this new calm range of 150 must
  // have no effect.
  game.Set(watcher, "detection_rad_normal_def", 150);
  EndStep(cone);
  EXPECT_EQ(Builtin(cone, "x"), 230);
  EXPECT_EQ(Builtin(cone, "y"), 180);
  EXPECT_EQ(Builtin(cone, "depth"), kFloor3Depth - 2);
  EXPECT_EQ(Var(cone, "vision_length"), 175) << "taken once, in the first End Step";
  EXPECT_EQ(Var(cone, "set_flag"), 1);
  EXPECT_EQ(Var(cone, "in_smoke"), 0);

  // The smoke covers the cone's new position (230, 180). in_smoke is worked out again in each End
  // Step, so destroying the smoke must bring the floor depth back.
  CInstance* smoke = game.Create("obj_smoke_new", 220, 170);
  EndStep(cone);
  EXPECT_EQ(Builtin(cone, "depth"), -10000);
  EXPECT_EQ(Var(cone, "in_smoke"), 1);
  game.Call("instance_destroy", {Id(smoke)});
  EndStep(cone);
  EXPECT_EQ(Builtin(cone, "depth"), kFloor3Depth - 2);
  EXPECT_EQ(Var(cone, "in_smoke"), 0);
}

TEST_F(VisionConeTest, AConeWhoseWatcherIsGoneRemovesItselfAndFreesItsSurface) {
  PlayerRightBy(100);
  game.Set(cone, "stealth_alpha", 1);
  // This draw is what creates the surface. Without it the final check for an empty surface list
  // would pass even if nothing were ever freed.
  Draw(cone);
  ASSERT_EQ(surfaces->live.size(), 1u);
  game.Call("instance_destroy", {Id(watcher)});
  game.Step();
  EXPECT_TRUE(game.Instances("obj_vision_cone").empty());
  EXPECT_TRUE(surfaces->live.empty());
}

TEST_F(VisionConeTest, AConeWhoseWatcherWentAfterItsEndStepDrawsNothingUntilItGoes) {
  PlayerRightBy(100);
  game.Set(cone, "stealth_alpha", 0.5);
  // There is no End Step between this and the draw, so the cone still exists and Draw itself has
  // to cope with a creator that is gone. The value 0.5 would move to 0.45 or 0.55 if the fade ran.
  game.Call("instance_destroy", {Id(watcher)});
  Mark();
  Draw(cone);
  EXPECT_TRUE(After().empty());
  EXPECT_EQ(Var(cone, "stealth_alpha"), 0.5);
  EXPECT_TRUE(game.LastError().empty()) << game.LastError();
}

TEST_F(VisionConeTest, AnAggressiveAttackingOrStunnedWatcherShowsNoConeAndFreezesIt) {
  PlayerRightBy(100);
  for (double state : {35, 36, 177}) {
    SCOPED_TRACE(state);
    game.Set(watcher, "state", state);
    // Reset for each state, so that a fade step taken in one pass cannot hide in the next.
    game.Set(cone, "stealth_alpha", 0.5);
    Mark();
    Draw(cone, 3);
    EXPECT_TRUE(After().empty());
    EXPECT_EQ(Var(cone, "stealth_alpha"), 0.5);
    // Still the value from Create: Draw leaves before it records the length, not merely before it
    // paints.
    EXPECT_EQ(Var(cone, "vision_length_prev"), 0);
  }
}

TEST_F(VisionConeTest, TheConeFadesInOverTwentyFramesWhileThePlayerSneaksAndOutOverTwentyOtherwise) {
  CInstance* player = PlayerRightBy(100);
  // Each draw adds 0.05, so this one and the 19 after it reach 1. The draw after those checks that
  // the fade stops there.
  Draw(cone);
  EXPECT_NEAR(Var(cone, "stealth_alpha"), 0.05, 1e-9);
  Draw(cone, 19);
  EXPECT_NEAR(Var(cone, "stealth_alpha"), 1, 1e-9);
  Draw(cone);
  EXPECT_NEAR(Var(cone, "stealth_alpha"), 1, 1e-9);
  game.Set(player, "state", 0);
  // Nineteen steps down from 1 leave 0.05 and the next draw reaches 0. Mark comes after that one,
  // so the empty record belongs to a frame that began fully faded.
  Draw(cone, 19);
  EXPECT_NEAR(Var(cone, "stealth_alpha"), 0.05, 1e-9);
  Draw(cone);
  Mark();
  Draw(cone);
  EXPECT_NEAR(Var(cone, "stealth_alpha"), 0, 1e-9);
  EXPECT_TRUE(After().empty()) << "a faded cone draws nothing";
}

TEST_F(VisionConeTest, WithoutAPlayerTheConeFadesAndDrawsNothing) {
  // Starting at 0.5 keeps the fade well above zero after one step, so the empty record is due to
  // the missing player and not to a finished fade.
  game.Set(cone, "stealth_alpha", 0.5);
  Mark();
  Draw(cone);
  EXPECT_NEAR(Var(cone, "stealth_alpha"), 0.45, 1e-9);
  EXPECT_TRUE(After().empty());
  EXPECT_TRUE(game.LastError().empty()) << game.LastError();
}

TEST_F(VisionConeTest, TheLengthEasesTowardTheSightRangeNowAndStaysWithinItsBounds) {
  CInstance* player = PlayerRightBy(100);
  game.Set(cone, "stealth_alpha", 1);
  struct Case {
    const char* name;
    double start;
    const char* who;  // whose flag is set: "watcher smoke", "player smoke", "hidden" or ""
    double normal;
    double expected;
  };
  // Each frame closes a fifth of the gap to the current target. Open: 100 + 0.2 * (175 - 100) =
  // 115. Watcher in smoke, target 25: 175 - 0.2 * 150 = 145. Hidden player, target 115: 175 - 0.2
  // * 60 = 163, 65 + 0.2 * 50 = 75 and 114 + 0.2 * 1 = 114.2. A dropped range is not eased: 175 is
  // cut straight to 120.
  const std::vector<Case> cases = {
      {"open, growing by a fifth of the gap", 100, "", 175, 115},
      {"open, cut to a range that dropped", 175, "", 120, 120},
      {"watcher in smoke, shrinking", 175, "watcher smoke", 175, 145},
      {"player in smoke, never below the smoke range", 25, "player smoke", 175, 25},
      {"hidden player, longer cone shrinks", 175, "hidden", 175, 163},
      {"hidden player, shorter cone grows", 65, "hidden", 175, 75},
      {"hidden player, grows no further than the hidden range", 114, "hidden", 175, 114.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Held as a std::string so that the comparisons below look at the text; == on two const char*
    // would compare addresses.
    const std::string who = c.who;
    // All three flags are written for each case, on or off, because the watcher and player are
    // reused and a flag left set would change the next target.
    game.Set(watcher, "in_smoke", who == "watcher smoke" ? 1 : 0);
    game.Set(player, "in_smoke", who == "player smoke" ? 1 : 0);
    game.Set(player, "hidden", who == "hidden" ? 1 : 0);
    game.Set(watcher, "detection_rad_normal", c.normal);
    game.Set(cone, "vision_length", c.start);
    Draw(cone);
    EXPECT_NEAR(Var(cone, "vision_length"), c.expected, 1e-6);
    EXPECT_NEAR(Var(cone, "vision_length_prev"), c.expected, 1e-6);
  }
}

TEST_F(VisionConeTest, TheOpacityFallsWithThePlayersDistanceAndTheSurfaceGoesWhenItIsTooFaint) {
  struct Case {
    double distance;
    double stealth;  // before this frame's fade step of 0.05
    double expected;  // -1: released, nothing drawn
  };
  // The expected values follow 175 / d - (d - 175) / 100, capped at 0.6 and multiplied by the fade
  // after its step. At 201 that is 0.871 - 0.26 = 0.611, so the cap holds; at 230 it is 0.761 -
  // 0.55 = 0.211. At 244 about 0.027 is still drawn, while at 245 about 0.014 releases the
  // surface. That case stays last so that there is a surface to release.
  const std::vector<Case> cases = {
      {0, 1, 0.6},       {100, 1, 0.6},    {201, 1, 0.6}, {230, 1, 175.0 / 230 - 0.55},
      {244, 1, 175.0 / 244 - 0.69}, {230, 0.5, (175.0 / 230 - 0.55) * 0.55}, {245, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    // Clears the player of the case before, leaving the one at this distance.
    for (CInstance* p : game.Instances("obj_player_parent")) game.Call("instance_destroy", {Id(p)});
    PlayerRightBy(c.distance);
    game.Set(cone, "stealth_alpha", c.stealth);
    // Zeroed so that the 175 expected after a release can only have been written by this frame.
    game.Set(cone, "vision_length_prev", 0);
    Mark();
    Draw(cone);
    if (c.expected < 0) {
      EXPECT_TRUE(After("draw_surface_ext").empty());
      EXPECT_TRUE(surfaces->live.empty());
      EXPECT_EQ(Var(cone, "vision_length_prev"), 175) << "the release still records";
    } else {
      EXPECT_NEAR(DrawnAlpha(), c.expected, 1e-5);
      EXPECT_EQ(surfaces->live.size(), 1u);
    }
  }
}

TEST_F(VisionConeTest, InSmokeTheConeIsHalfAsOpaque) {
  PlayerRightBy(100);
  game.Set(cone, "stealth_alpha", 1);
  game.Create("obj_smoke_new", 190, 190);
  // in_smoke is set in End Step and not in Draw, so the smoke has no effect on the opacity until
  // this has run. The result is the 0.6 cap times one half.
  EndStep(cone);
  Mark();
  Draw(cone);
  EXPECT_NEAR(DrawnAlpha(), 0.3, 1e-6);
}

TEST_F(VisionConeTest, TheColourRunsFromAmberToDarkRedAsTheMeterFills) {
  PlayerRightBy(100);
  game.Set(cone, "stealth_alpha", 1);
  const double amber = game.Call("make_colour_rgb", {250, 189, 47}).real();
  // see_time works as a percentage: 0 gives amber, 100 gives 128, and 50 gives the even mix of the
  // two. The colour is read from the fan's centre vertex.
  for (const auto& [seeTime, expected] : std::vector<std::pair<double, double>>{
           {0, amber}, {100, 128}, {50, game.Call("merge_color", {amber, 128, 0.5}).real()}}) {
    game.Set(watcher, "see_time", seeTime);
    Mark();
    Draw(cone);
    EXPECT_EQ(Fan().at(0).arguments[2].real(), expected) << seeTime;
  }
}

TEST_F(VisionConeTest, TheFanSpansTheFieldOfViewInTwentyDivisionsAndFadesOutward) {
  PlayerRightBy(100);
  game.Set(cone, "stealth_alpha", 1);
  game.Set(watcher, "move_angle", 90);
  Mark();
  Draw(cone);
  ASSERT_EQ(After("surface_set_target").size(), 1u);
  const auto clear = After("draw_clear_alpha");
  ASSERT_EQ(clear.size(), 1u);
  EXPECT_EQ(clear[0].arguments[0].real(), 0);
  EXPECT_EQ(clear[0].arguments[1].real(), 1);
  EXPECT_EQ(After("draw_primitive_begin").at(0).arguments[0].real(), 6);
  const auto fan = Fan();
  // One centre vertex plus 21 rim vertices, since 20 divisions have 21 borders.
  ASSERT_EQ(fan.size(), 22u);
  // In surface coordinates: the room minus the view's corner.
  EXPECT_EQ(fan[0].arguments[0].real(), 200 - kCamX);
  EXPECT_EQ(fan[0].arguments[1].real(), 200 - kCamY);
  EXPECT_NEAR(fan[0].arguments[3].real(), 0.6, 1e-6);
  for (int i = 0; i <= 20; ++i) {
    const StandInCall& v = fan[i + 1];
    const double dx = v.arguments[0].real() - (200 - kCamX);
    const double dy = v.arguments[1].real() - (200 - kCamY);
    EXPECT_NEAR(std::hypot(dx, dy), 175, 1e-3) << i;
    // Screen y grows downward, so dy is negated to get counter-clockwise degrees. The rim runs
    // from 90 - 45 = 45 to 90 + 45 = 135 in steps of 90 / 20 = 4.5.
    EXPECT_NEAR(std::atan2(-dy, dx) * 180 / std::numbers::pi, 45 + 4.5 * i, 1e-3) << i;
    // The rim has a quarter of the centre's 0.6.
    EXPECT_NEAR(v.arguments[3].real(), 0.15, 1e-6) << i;
  }
  EXPECT_EQ(Var(cone, "move_angle_prev"), 90);
  EXPECT_EQ(Var(cone, "has_drawn"), 1);
}

TEST_F(VisionConeTest, BlockersCastTheShadowsOfTheEdgesNearTheOrigin) {
  PlayerRightBy(100);
  game.Set(cone, "stealth_alpha", 1);
  struct Case {
    float x;
    size_t triangles;
  };
  // Left edge 150 or 170 px out; right edge 165 or 185; top and bottom a few pixels off the axis.
  for (const Case& c : {Case{350, 8}, Case{370, 3}, Case{600, 0}}) {
    SCOPED_TRACE(c.x);
    for (CInstance* b : game.Instances("obj_collision_sight_parent")) game.Call("instance_destroy", {Id(b)});
    // The block spans 16 px, so x = 350 covers 350 to 365. The three positions straddle the cone's
    // length of 175: both upright edges within it, just the left one, and neither.
    game.Create("obj_collision_sight_parent", c.x, 192);
    Mark();
    Draw(cone);
    const auto begins = After("draw_primitive_begin");
    ASSERT_EQ(begins.size(), 2u) << "one batch per blocker, even an empty one";
    EXPECT_EQ(begins[1].arguments[0].real(), 4);
    std::vector<StandInCall> black;
    for (const StandInCall& v : After("draw_vertex_colour")) {
      // Alpha 1 tells shadow vertices from the fan's, which have 0.6 at most.
      if (v.arguments[3].real() == 1) black.push_back(v);
    }
    ASSERT_EQ(black.size(), 3 * c.triangles);
    for (const StandInCall& v : black) EXPECT_EQ(v.arguments[2].real(), 0);
    if (c.triangles == 8) {
      // The first: (R, T), (R, B) and the far corner (FR, FB) of the right edge.
      const double r = 365 - kCamX + 1, t = 192 - kCamY, b = 207 - kCamY + 1;
      EXPECT_EQ(black[0].arguments[0].real(), r);
      EXPECT_EQ(black[0].arguments[1].real(), t);
      EXPECT_EQ(black[1].arguments[1].real(), b);
      EXPECT_EQ(black[2].arguments[0].real(), (365 - 200) * 10000.0);
      EXPECT_EQ(black[2].arguments[1].real(), (207 - 200) * 10000.0);
    }
    if (c.triangles == 3) {
      // Only the left edge's: (L, T), (L, B), (FL, FT) first.
      EXPECT_EQ(black[0].arguments[0].real(), 370 - kCamX);
      EXPECT_EQ(black[2].arguments[0].real(), (370 - 200) * 10000.0);
    }
  }
}

TEST_F(VisionConeTest, TheSurfaceIsCompositedAdditivelyEveryFrameAndRenderedAsTheThrottleAllows) {
  PlayerRightBy(100);
  game.Set(cone, "stealth_alpha", 1);
  Mark();
  Draw(cone, 3);
  EXPECT_EQ(After("surface_set_target").size(), 3u);
  const auto composite = After("draw_surface_ext");
  ASSERT_EQ(composite.size(), 3u);
  // The surface composited in the first frame must be the one still alive after the third, so it
  // is reused from frame to frame.
  const std::vector<double> expected = {static_cast<double>(surfaces->live.begin()->first), kCamX, kCamY, 1, 1, 0,
                                        16777215, 0.1};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(composite[0].arguments[i].real(), expected[i]) << i;
  const auto blend = After("draw_set_blend_mode_ext");
  ASSERT_EQ(blend.size(), 3u);
  EXPECT_EQ(blend[0].arguments[0].real(), 2);
  EXPECT_EQ(blend[0].arguments[1].real(), 2);
  // The blend mode and alpha are shared drawing state. Left as the cone set them, they would tint
  // whatever is drawn next.
  EXPECT_EQ(After("draw_set_blend_mode").at(0).arguments[0].real(), 0);
  EXPECT_EQ(After("draw_set_alpha").back().arguments[0].real(), 1);
  EXPECT_EQ(surfaces->targets.size(), 0u) << "every target pushed is popped";

  game.Set(cone, "redraw_index", 0);
  // With a threshold of 2, six frames render twice, while the last surface is still composited in
  // all six.
  game.Set(cone, "redraw_threshold", 2);
  Mark();
  Draw(cone, 6);
  EXPECT_EQ(After("surface_set_target").size(), 2u) << "every third frame";
  EXPECT_EQ(After("draw_surface_ext").size(), 6u);
}

TEST_F(VisionConeTest, ALostSurfaceIsMadeAgainAndCleanUpFreesIt) {
  PlayerRightBy(100);
  game.Set(cone, "stealth_alpha", 1);
  Draw(cone);
  ASSERT_EQ(surfaces->live.size(), 1u);
  EXPECT_EQ(surfaces->live.begin()->second, std::make_pair(640.0, 360.0));
  // Drops the surface behind the cone's back, as GameMaker may do with any surface. Draw has to
  // check that its handle still exists rather than trust the stored one.
  surfaces->live.clear();
  Draw(cone);
  ASSERT_EQ(surfaces->live.size(), 1u);
  game.RunEvent(cone, EVENT_CLEANUP, 0);
  EXPECT_TRUE(surfaces->live.empty());
}

}  // namespace
}  // namespace xyl::test
