// The light drawing against recording draws: where each light surface and fast light lands on the
// main surface by room or view, which lights are drawn, and the release of a light surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "runner/Object/CInstance.h"
#include "tests/game/lighting/AuraGame.h"

namespace xyl::test {
namespace {

// Runs the two draw scripts from a controller instance and checks the arguments of the recorded
// surface and sprite draws. The controller's aura_view chooses the coordinates: -1 draws at room
// positions, while 0 takes off the corner of view 0's camera. DrawLights and DrawFast set a mark
// before they run, so After returns just the calls of the latest draw. The release test works on
// the surface registry that the draw script consults and renews.
class AuraLightDrawTest : public AuraTest {
 protected:
  void SetUp() override {
    for (const char* name : {"draw_clear_alpha", "draw_surface_ext", "draw_sprite_ext"}) game.StandIn(name);
    LoadAuraGame();
    controller = game.Create("obj_other");
    game.Set(controller, "aura_view", -1);
  }
  void DrawLights() {
    Mark();
    // The script runs as the controller, since aura_view is read from there.
    game.RunScript("Aura_Light_Draw", {}, controller);
    ASSERT_EQ(game.LastError(), "");
  }
  void DrawFast() {
    Mark();
    game.RunScript("Aura_Light_Draw_Fast", {}, controller);
    ASSERT_EQ(game.LastError(), "");
  }
  void ViewZeroAt(double vx, double vy) {
    game.Call("view_set_camera", {0, game.Call("camera_create_view", {vx, vy, 320, 200})});
    game.Set(controller, "aura_view", 0);
  }

  // The sprite draws since the mark, in the order of their x.
  std::vector<std::vector<double>> Drawn() const {
    std::vector<std::vector<double>> out;
    for (const StandInCall& c : After("draw_sprite_ext")) out.push_back(Args(c));
    // Sorted by x (argument 2), so the tests do not depend on the order in which the instances are
    // visited. Lights compared this way need different x values.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a[2] < b[2]; });
    return out;
  }

  CInstance* controller = nullptr;
};

TEST_F(AuraLightDrawTest, ALightSurfaceIsCentredOnItsLightInTheRoomOrTheView) {
  CInstance* l = Light(200, 150, 64, 65280, 0.5);
  const double s = Num(l, "aura_light_surface");
  DrawLights();
  ASSERT_EQ(After("draw_surface_ext").size(), 1u);
  // The surface is placed by its corner, one radius up and left of the light: 200 - 64 = 136 and
  // 150 - 64 = 86.
  EXPECT_EQ(Args(After("draw_surface_ext")[0]), (std::vector<double>{s, 136, 86, 1, 1, 0, 65280, 0.5}));

  ViewZeroAt(100, 50);
  DrawLights();
  // The view's corner is taken off as well: 136 - 100 = 36 and 86 - 50 = 36.
  EXPECT_EQ(Args(After("draw_surface_ext")[0]), (std::vector<double>{s, 36, 36, 1, 1, 0, 65280, 0.5}));
}

TEST_F(AuraLightDrawTest, OnlyEnabledLightsWithARegisteredSurfaceAreDrawn) {
  CInstance* on = Light(10, 10, 8);
  CInstance* off = Light(20, 20, 8);
  CInstance* lost = Light(30, 30, 8);
  CInstance* stale = Light(40, 40, 8);
  game.Set(off, "aura_light_enabled", 0);  // its surface is there and up to date
  // The light keeps its surface index, but the surface is no longer registered, and that alone
  // keeps it from being drawn.
  game.RunScript("surface_free_safe", {game.Get(lost, "aura_light_surface")});
  game.Set(stale, "aura_light_update", 1);  // neither the update flag nor the view matters
  DrawLights();
  std::vector<double> drawn;
  for (const StandInCall& c : After("draw_surface_ext")) drawn.push_back(c.arguments[0].real());
  std::sort(drawn.begin(), drawn.end());
  // The expected list has to be ascending like the sorted one, so it relies on the earlier light
  // having the lower surface index.
  EXPECT_EQ(drawn, (std::vector<double>{Num(on, "aura_light_surface"), Num(stale, "aura_light_surface")}));
}

TEST_F(AuraLightDrawTest, EveryDrawRenewsTheSurfacesKeepAlive) {
  CInstance* l = Light(10, 10, 8);
  const Value entry = game.MapGet(game.Global("SurfaceMap"), game.Get(l, "aura_light_surface"));
  // Lowered to 3 first, so the 60 read after the draw must have been written by it.
  game.Call("array_set", {entry, 1, 3});
  DrawLights();
  EXPECT_EQ(game.MapGet(game.Global("SurfaceMap"), game.Get(l, "aura_light_surface")).at(1).real(), 60);
}

TEST_F(AuraLightDrawTest, FastLightsAreTheirOwnSpritesWhateverTheirAlpha) {
  CInstance* a = game.Create("obj_test_fast", 70, 80);
  // The arguments are the x and y scale, the angle, the colour and the alpha. With alpha 0 this
  // light would be invisible, yet its draw is still expected.
  game.RunScript("Aura_Light_Init_Fast", {2, 0.5, 30, 255, 0}, a);
  a->image_index = 0;
  CInstance* b = game.Create("obj_test_fast", 10, 20);
  game.RunScript("Aura_Light_Init_Fast", {1, 1, 0, 16777215, 1}, b);
  Light(5, 5, 8);  // an Aura light is not a fast light
  DrawFast();
  const double sprite = a->sprite_index;
  // The second light comes first because its x is 10 and the other's is 70.
  EXPECT_EQ(Drawn(), (std::vector<std::vector<double>>{{sprite, 0, 10, 20, 1, 1, 0, 16777215, 1},
                                                       {sprite, 0, 70, 80, 2, 0.5, 30, 255, 0}}));
  EXPECT_TRUE(After("draw_surface_ext").empty());

  ViewZeroAt(5, 15);
  DrawFast();
  // With the view's corner at (5, 15), the light at (10, 20) lands on (5, 5) and the one at (70,
  // 80) on (65, 65).
  EXPECT_EQ(Drawn()[0][2], 5);
  EXPECT_EQ(Drawn()[0][3], 5);
  EXPECT_EQ(Drawn()[1][2], 65);
  EXPECT_EQ(Drawn()[1][3], 65);
}

TEST_F(AuraLightDrawTest, WithoutLightsNothingIsDrawn) {
  DrawLights();
  DrawFast();
  // Looks at the whole record instead of the calls since the mark, as the second draw moved the
  // mark past the first.
  EXPECT_TRUE(game.Calls("draw_surface_ext").empty());
  EXPECT_TRUE(game.Calls("draw_sprite_ext").empty());
}

TEST_F(AuraLightDrawTest, FreeReleasesTheLightSurfaceAndKeepsItsIndex) {
  CInstance* l = Light(10, 10, 8);
  const Value s = game.Get(l, "aura_light_surface");
  game.RunScript("Aura_Light_Free", {}, l);
  EXPECT_FALSE(surfaces->Live(s.int32()));
  EXPECT_TRUE(game.MapGet(game.Global("SurfaceMap"), s).is_undefined()) << "out of the registry";
  // The index stays on the light although it no longer names a live surface, so whether the
  // surface exists has to be asked of the registry, not of this variable.
  EXPECT_EQ(game.Get(l, "aura_light_surface").real(), s.real());
  EXPECT_EQ(surfaces->freed, 1);
  // A second release finds nothing to free.
  game.RunScript("Aura_Light_Free", {}, l);
  EXPECT_EQ(surfaces->freed, 1);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
