// The targeting overlay of obj_targetting_controller on the GUI layer: the fade, the four rings
// chasing the pointer with their lags and sizes, the pointer mapped through view 0, the overlay
// surface and its composite, and the Clean Up, over stand-in surfaces.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/GameColours.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"
#include "testkit/SurfaceStandIns.h"

namespace xyl::test {
namespace targetting_overlay_test {

constexpr double kThresholds[4] = {60, 160, 175, 375};

// Camera answers come from the fixture's own fields, so a test can move or narrow the view between
// frames without setting up the game again. The mark is moved by the tests themselves, so one
// check can cover the calls of several frames.
class TargettingOverlayTest : public GameTest {
 protected:
  void SetUp() override {
    StandInSurfaces(game, surfaces);
    for (const char* name : {"draw_clear_alpha", "draw_set_colour", "draw_set_alpha", "draw_circle",
                             "draw_surface", "draw_surface_ext", "draw_surface_stretched", "draw_surface_stretched_ext"}) {
      game.StandIn(name);
    }
    // View 0 is 480 x 270, placed so that the pointer maps to the middle of overlay space.
    game.StandIn("camera_get_view_x", [this](const std::vector<Value>&) { return Value(mouseX - 240 + viewShift); });
    game.StandIn("camera_get_view_y", [this](const std::vector<Value>&) { return Value(mouseY - 135); });
    game.StandIn("camera_get_view_width", [this](const std::vector<Value>&) { return Value(viewWidth); });
    game.StandIn("camera_get_view_height", [](const std::vector<Value>&) { return Value(270); });
    game.AddObject(TestObject("obj_dodor", "", false, false));
    game.AddObject({"obj_targetting_controller"});
    game.AddRoom(TestRoom("rm_overlay_test", {}, {"Instances", "controllers"}));
    ASSERT_TRUE(game.Load());
    game.Start();
    game.RunScript("surface_safe_ini");
    game.Call("view_set_xport", {0, 0});
    game.Call("view_set_yport", {0, 0});
    // The application area is 1280 x 720, smaller than overlay space, so the final composite has
    // to scale the surface.
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"targetting", 1}, {"expert_flag_temp", 0}, {"AppWidth", 1280}, {"AppHeight", 720},
             {"Blackbar_Offset", 0}}) {
      game.SetGlobal(name, value);
    }
    // The controller's Create copies Dodor's aim and clears any running one.
    CInstance* dodor = game.Create("obj_dodor", 0, 0);
    game.Set(dodor, "target_duration", 300);
    game.Set(dodor, "target_damage", 4);
    controller = game.Create("obj_targetting_controller", 0, 0, "controllers");
    game.SetGlobal("targetting", 1);
    mouseX = B("mouse_x");
    mouseY = B("mouse_y");
    Open();
    ASSERT_EQ(game.LastError(), "");
  }

  double B(const char* name) { return game.Get(controller, name).real(); }
  double Var(const std::string& name) { return game.Get(controller, name).real(); }
  void Set(const std::string& name, double v) { game.Set(controller, name, v); }
  double Global(const char* name) { return game.Global(name).real(); }

  // What the controller's Create and each opening give the overlay: every ring on the pointer
  // (960, 540 here, without the side-bar correction) with radius 0, and no fade yet.
  void Open(double x = 960, double y = 540) {
    Value appPos;
    // appPos holds the application area's left, top, right and bottom edges. Left and top are 0
    // here, so they add nothing to the mapped pointer.
    for (int i = 0; i < 4; ++i) appPos.set_at(i, i < 2 ? 0 : 1000);
    game.Set(controller, "appPos", appPos);
    // A surface handle from an earlier window is kept, so opening again can meet a handle whose
    // surface has been freed in the meantime.
    if (!game.Get(controller, "menu_surface").is_number()) Set("menu_surface", -1);
    Set("_alpha", 0);
    Set("guix", x);
    Set("guiy", y);
    for (int k = 0; k < 4; ++k) {
      Place(k, x, y);
      Set("circle" + std::to_string(k) + "_index", 0);
      Set("circle" + std::to_string(k) + "_threshold", kThresholds[k]);
    }
  }
  void Place(int k, double x, double y) {
    Set("circle_x" + std::to_string(k), x);
    Set("circle_y" + std::to_string(k), y);
  }
  std::pair<double, double> Centre(int k) {
    return {Var("circle_x" + std::to_string(k)), Var("circle_y" + std::to_string(k))};
  }
  // Number 64 of the Draw event is Draw GUI, which is separate from the plain Draw event, number
  // 0.
  void Frame() { game.RunEvent(controller, EVENT_DRAW, 64); }
  void MarkCalls() { mark = game.Calls().size(); }
  std::vector<StandInCall> CallsSince(const std::string& name) const {
    std::vector<StandInCall> out;
    for (size_t i = mark; i < game.Calls().size(); ++i) {
      if (game.Calls()[i].name == name) out.push_back(game.Calls()[i]);
    }
    return out;
  }
  std::vector<double> Alphas() const {
    std::vector<double> out;
    for (const StandInCall& c : CallsSince("draw_set_alpha")) out.push_back(c.arguments[0].real());
    return out;
  }

  std::shared_ptr<SurfaceTable> surfaces = std::make_shared<SurfaceTable>();
  CInstance* controller = nullptr;
  double mouseX = 0;
  double mouseY = 0;
  double viewShift = 0;
  double viewWidth = 480;
  size_t mark = 0;
};

TEST_F(TargettingOverlayTest, NoWindowOpenDrawsNothing) {
  // The window counts as open at exactly 1, so 0.5 and 2 behave like 0. Just the fade is reset;
  // ring positions and radii stay as they were.
  for (double targetting : {0.0, 2.0, 0.5}) {
    SCOPED_TRACE(targetting);
    game.SetGlobal("targetting", targetting);
    Set("_alpha", 0.6);
    Place(2, 10, 20);
    Set("circle2_index", 70);
    MarkCalls();
    Frame();
    ASSERT_EQ(game.LastError(), "");
    EXPECT_EQ(Var("_alpha"), 0);
    EXPECT_EQ(Centre(2), std::make_pair(10.0, 20.0));
    EXPECT_EQ(Var("circle2_index"), 70);
    EXPECT_EQ(Global("expert_flag_temp"), 0);
    EXPECT_EQ(Var("menu_surface"), -1) << "no surface is touched";
    EXPECT_TRUE(CallsSince("draw_circle").empty());
    EXPECT_TRUE(CallsSince("surface_create").empty());
  }
}

TEST_F(TargettingOverlayTest, TheFirstFrameOfAWindow) {
  MarkCalls();
  Frame();
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Global("expert_flag_temp"), 1) << "even though the rings are drawn at alpha 0";
  EXPECT_EQ(Var("guix"), 960);
  EXPECT_EQ(Var("guiy"), 540);
  const std::vector<StandInCall> circles = CallsSince("draw_circle");
  ASSERT_EQ(circles.size(), 4u);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(Centre(k), std::make_pair(960.0, 540.0)) << "on the pointer: no move";
    EXPECT_EQ(circles[k].arguments[0].real(), 960);
    EXPECT_EQ(circles[k].arguments[1].real(), 540);
    // The radius grows before the ring is drawn, so the first frame already shows 10. The fade
    // works the other way round: it is drawn at 0 and raised to 0.05 afterwards.
    EXPECT_EQ(circles[k].arguments[2].real(), 10);
    EXPECT_EQ(circles[k].arguments[3].real(), 1) << "outlines";
  }
  // Three opacity settings serve four rings, so two of the rings share one.
  EXPECT_EQ(Alphas(), (std::vector<double>{0, 0, 0}));
  EXPECT_DOUBLE_EQ(Var("_alpha"), 0.05);
  // The surface: made, targeted, cleared, left, and stretched over the application area.
  EXPECT_NE(Var("menu_surface"), -1);
  ASSERT_EQ(CallsSince("draw_clear_alpha").size(), 1u);
  // Clearing with alpha 0 leaves the surface transparent wherever no ring is drawn.
  EXPECT_EQ(CallsSince("draw_clear_alpha")[0].arguments[1].real(), 0);
  EXPECT_EQ(CallsSince("draw_set_colour").at(0).arguments[0].real(), kTargetingTeal);
  EXPECT_EQ(surfaces->Target(), -1) << "the previous target is back";
  const std::vector<StandInCall> composite = CallsSince("draw_surface_stretched_ext");
  ASSERT_EQ(composite.size(), 1u);
  std::vector<double> args;
  for (const Value& v : composite[0].arguments) args.push_back(v.real());
  // The composite is one pixel wider than the application area, 1281 against 1280, while its
  // height matches exactly.
  EXPECT_EQ(args, (std::vector<double>{Var("menu_surface"), 0, 0, 1281, 720, 16777215, 1}));
}

TEST_F(TargettingOverlayTest, ThePointerMapsThroughViewZero) {
  // A view 480 wide whose left edge is 240 left of the pointer: the middle of overlay space,
  // moved by the application area's left edge and the port.
  struct Case {
    const char* what;
    double appLeft;
    double port;
    double blackbar;
    double shift;  // the view's left edge moved right by this
    double guix;
  };
  // One view pixel is 1920 / 480 = 4 overlay pixels, so a view 100 further right moves the pointer
  // 400 to the left. The area's left edge and the port are added unscaled, and the side bars are
  // subtracted.
  const std::vector<Case> cases = {
      {"the middle", 0, 0, 0, 0, 960},
      {"the view 100 further right", 0, 0, 0, 100, 960 - 400},
      {"an application area 40 in", 40, 0, 0, 0, 1000},
      {"a port at 8", 0, 8, 0, 0, 968},
      {"side bars of 30", 0, 0, 30, 0, 930},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Value appPos;
    appPos.set_at(0, c.appLeft);
    // The top edge of 6 is the same in all the cases and gives the expected guiy of 540 + 6 = 546.
    appPos.set_at(1, 6);
    appPos.set_at(2, 1000);
    appPos.set_at(3, 1000);
    game.Set(controller, "appPos", appPos);
    game.Call("view_set_xport", {0, c.port});
    game.SetGlobal("Blackbar_Offset", c.blackbar);
    viewShift = c.shift;
    Frame();
    ASSERT_EQ(game.LastError(), "");
    EXPECT_NEAR(Var("guix"), c.guix, 1e-9);
    EXPECT_NEAR(Var("guiy"), 546, 1e-9) << "no side-bar correction across";
  }
}

TEST_F(TargettingOverlayTest, WithSideBarsTheRingsGlideOntoThePointer) {
  game.SetGlobal("Blackbar_Offset", 30);
  Open(960, 540);  // placed without the correction: 30 right of the corrected pointer
  Frame();
  // The corrected pointer is at 930, so each ring starts 30 away and covers a third, a fifth, a
  // tenth or a twelfth of that: 10, 6, 3 and 2.5 pixels.
  EXPECT_NEAR(Centre(0).first, 950, 1e-9);
  EXPECT_NEAR(Centre(1).first, 954, 1e-9);
  EXPECT_NEAR(Centre(2).first, 957, 1e-9);
  EXPECT_NEAR(Centre(3).first, 957.5, 1e-9);
}

TEST_F(TargettingOverlayTest, EachRingLagsByItsOwnDivisor) {
  struct Case {
    double away;
    double moves[4];
  };
  // A ring heads for a point at most 100 pixels away and covers a fixed share of that distance.
  // From 300 away the first ring moves 100 / 3 and the last 100 / 12; from 30 away the cap does
  // not apply and they move 10 and 2.5.
  for (const Case& c : std::vector<Case>{{300, {100.0 / 3, 20, 10, 100.0 / 12}}, {30, {10, 6, 3, 2.5}}}) {
    SCOPED_TRACE(c.away);
    Open();
    // Every ring straight above the pointer.
    for (int k = 0; k < 4; ++k) Place(k, 960, 540 - c.away);
    Frame();
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(Centre(k).first, 960, 1e-9);
      EXPECT_NEAR(Centre(k).second, 540 - c.away + c.moves[k], 1e-9) << "ring " << k;
      // yTo is the point headed for, before the division: from 300 above the pointer it is 240 +
      // 100 = 340, and from 30 above it is the pointer itself, 540.
      EXPECT_NEAR(Var("yTo" + std::to_string(k)), 540 - c.away + std::min(100.0, c.away), 1e-9);
    }
  }
}

TEST_F(TargettingOverlayTest, AtRestTheRingsCloseInAndStop) {
  for (int k = 0; k < 4; ++k) Place(k, 700, 300);
  // The slowest ring starts about 354 pixels away. It needs some 31 frames at 100 / 12 each to get
  // within 100, then about 53 more, closing a twelfth of the gap each time, to get within one
  // pixel, so 200 frames leave plenty to spare.
  for (int frame = 0; frame < 200; ++frame) Frame();
  std::pair<double, double> settled[4];
  for (int k = 0; k < 4; ++k) {
    settled[k] = Centre(k);
    EXPECT_LE(std::hypot(settled[k].first - 960, settled[k].second - 540), 1 + 1e-5) << "ring " << k;
  }
  Frame();
  // The comparison is exact on purpose: a ring that went on closing a share of the remaining gap
  // would still change a little in every frame, so it has to stop moving altogether once it is
  // about a pixel away.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Centre(k), settled[k]) << "ring " << k;
}

TEST_F(TargettingOverlayTest, RadiiGrowTenAFrameToTheirOwnLimit) {
  struct Reach {
    int frame;
    double radius[4];
  };
  // Limits that are not multiples of 10 cut the last step short: the third ring goes from 170 at
  // frame 17 to 175 at frame 18, and the fourth from 370 at frame 37 to 375 at frame 38.
  const std::vector<Reach> checks = {{5, {50, 50, 50, 50}},     {6, {60, 60, 60, 60}},      {7, {60, 70, 70, 70}},
                                     {16, {60, 160, 160, 160}}, {17, {60, 160, 170, 170}}, {18, {60, 160, 175, 180}},
                                     {37, {60, 160, 175, 370}}, {38, {60, 160, 175, 375}}, {60, {60, 160, 175, 375}}};
  int frame = 0;
  for (const Reach& r : checks) {
    // The frame count runs on from one check to the next, so the checks must be listed in rising
    // order of frames.
    while (frame < r.frame) {
      Frame();
      ++frame;
    }
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Var("circle" + std::to_string(k) + "_index"), r.radius[k]) << frame;
  }
}

TEST_F(TargettingOverlayTest, TheFadeInTakesTwentyFramesAndTheRingsShareIt) {
  std::vector<double> drawn;
  for (int frame = 1; frame <= 22; ++frame) {
    MarkCalls();
    Frame();
    drawn.push_back(Alphas().at(0));
  }
  // Each frame draws with the opacity reached before it: the 20th draws at 19 x 0.05 = 0.95, and
  // the 21st is the first at full strength.
  EXPECT_EQ(drawn[0], 0);
  EXPECT_NEAR(drawn[1], 0.05, 1e-9);
  EXPECT_NEAR(drawn[19], 0.95, 1e-9);
  EXPECT_NEAR(drawn[20], 1, 1e-9);
  EXPECT_NEAR(drawn[21], 1, 1e-9);
  // The mark still stands before the 22nd frame, so these are that frame's three settings, at full
  // fade: 1, 0.8 and 1 / 1.5.
  const std::vector<double> full = Alphas();
  ASSERT_EQ(full.size(), 3u);
  EXPECT_NEAR(full[1], 0.8, 1e-9);
  EXPECT_NEAR(full[2], 1 / 1.5, 1e-9);
  // Repeated steps of 0.05 do not add up to exactly 1 in floating point, so the exact comparison
  // relies on the fade being capped at 1.
  EXPECT_EQ(Var("_alpha"), 1);
  // Closing the window: gone at once, no fade-out.
  game.SetGlobal("targetting", 0);
  MarkCalls();
  Frame();
  EXPECT_EQ(Var("_alpha"), 0);
  EXPECT_TRUE(CallsSince("draw_circle").empty());
}

TEST_F(TargettingOverlayTest, ASurfaceLeftUnusedSixtyStepsIsMadeAnew) {
  Frame();
  const double first = Var("menu_surface");
  Frame();
  EXPECT_EQ(Var("menu_surface"), first) << "re-used while targeting";
  game.SetGlobal("targetting", 0);
  // No frame is drawn between these steps, so the surface counts as unused for 61 steps, one more
  // than the sixty it is kept for.
  for (int step = 0; step < 61; ++step) game.RunScript("surface_step_safe");
  EXPECT_FALSE(surfaces->Live(static_cast<int>(first)));
  game.SetGlobal("targetting", 1);
  // Open leaves the freed handle in menu_surface, so the next frame has to notice that its surface
  // is gone and make another.
  Open();
  MarkCalls();
  Frame();
  ASSERT_EQ(game.LastError(), "");
  EXPECT_NE(Var("menu_surface"), first);
  EXPECT_TRUE(surfaces->Live(static_cast<int>(Var("menu_surface"))));
  EXPECT_EQ(CallsSince("draw_circle").size(), 4u);
}

TEST_F(TargettingOverlayTest, NoSurfaceNoDrawing) {
  // Creation fails before any surface exists. The frame must then set no target, since a target
  // set without a surface would leave the target stack out of step.
  surfaces->failing = true;
  MarkCalls();
  Frame();
  ASSERT_EQ(game.LastError(), "");
  EXPECT_TRUE(CallsSince("draw_circle").empty());
  EXPECT_TRUE(CallsSince("surface_set_target").empty());
  EXPECT_EQ(surfaces->Target(), -1);
}

TEST_F(TargettingOverlayTest, AViewWithoutAWidthKeepsTheLastPointer) {
  // The view would map the pointer to 960, so finding 700 afterwards shows that the mapping was
  // skipped; with a width of 0 it would divide by zero.
  Set("guix", 700);
  viewWidth = 0;
  Frame();
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Var("guix"), 700);
  EXPECT_EQ(Var("guiy"), 540);
}

TEST_F(TargettingOverlayTest, CleanUp) {
  // Never targeted: nothing happens.
  MarkCalls();
  game.RunEvent(controller, EVENT_CLEANUP, 0);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_TRUE(CallsSince("surface_reset_target").empty());
  EXPECT_TRUE(CallsSince("surface_free").empty());
  // With the overlay surface there and another surface as the target: one pop, then the free.
  Frame();
  const double overlay = Var("menu_surface");
  const Value other = game.Call("surface_create", {8, 8});
  // Another surface is made the target so that Clean Up has a target to reset before it frees the
  // overlay surface.
  game.Call("surface_set_target", {other});
  MarkCalls();
  game.RunEvent(controller, EVENT_CLEANUP, 0);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(CallsSince("surface_reset_target").size(), 1u);
  EXPECT_EQ(surfaces->Target(), -1);
  EXPECT_FALSE(surfaces->Live(static_cast<int>(overlay)));
  // The variable keeps the number of the freed surface, so a value other than -1 does not prove
  // that the surface is still there.
  EXPECT_EQ(Var("menu_surface"), overlay) << "keeps its value";
}

// A controller as its Create leaves it: no surface yet, so its Clean Up frees nothing, and its
// first frame of a window makes the surface and draws the rings on the pointer.
TEST_F(TargettingOverlayTest, AFreshControllerDrawsFromItsCreate) {
  CInstance* fresh = game.Create("obj_targetting_controller", 0, 0, "controllers");
  ASSERT_EQ(game.Get(fresh, "menu_surface").real(), -1);
  MarkCalls();
  // Running the event does not destroy the instance, so the same controller can go on to draw its
  // first frame below.
  game.RunEvent(fresh, EVENT_CLEANUP, 0);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_TRUE(CallsSince("surface_free").empty());
  // Creating the second controller cleared the running aim, so it has to be switched on again
  // before the frame is drawn.
  game.SetGlobal("targetting", 1);
  game.RunEvent(fresh, EVENT_DRAW, 64);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(CallsSince("draw_circle").size(), 4u);
  EXPECT_NE(game.Get(fresh, "menu_surface").real(), -1);
  EXPECT_EQ(Global("expert_flag_temp"), 1);
}

}  // namespace targetting_overlay_test
}  // namespace xyl::test
