// The Aura controller against recording stand-ins: what Aura_Init leaves (tile layer, softness,
// main surface by room or camera view), the re-creation of a lost main surface, the frame's light
// pass and composite in order, the lighting option switched during play, and the clean-up.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "tests/game/lighting/AuraGame.h"

namespace xyl::test {
namespace {

constexpr double kUsize = 42;

class AuraControlTest : public AuraTest {
 protected:
  void SetUp() override {
    // The lambda reads the member at call time, so a test can still clear shaderCompiled after
    // SetUp, provided it does so before the controller is created.
    game.StandIn("shader_is_compiled", [this](const std::vector<Value>&) { return Value(shaderCompiled ? 1 : 0); });
    game.StandIn("shader_get_uniform", [](const std::vector<Value>&) { return Value(kUsize); });
    for (const char* name : {"draw_sprite_ext", "gpu_set_blendmode", "gpu_set_blendmode_ext", "draw_clear_alpha",
                             "draw_surface", "draw_surface_ext", "shader_set", "shader_set_uniform_f", "shader_reset",
                             "show_message", "game_end"}) {
      game.StandIn(name);
    }
  }
  // Surface creation fails this many times before it succeeds again.
  void FailCreations(int count) {
    game.StandIn("surface_create", [this, count](const std::vector<Value>& a) mutable {
      ++creations;
      if (count > 0) {
        --count;
        return Value(-1);
      }
      // The size goes in under the same number that the return then hands out and advances.
      // Without this entry Live() would not know the new surface.
      surfaces->live[surfaces->next] = {a[0].real(), a[1].real()};
      return Value(surfaces->next++);
    });
  }
  // A view 0 camera of 320 x 200 with its corner at (100, 50).
  void ViewZero() {
    // The camera is kept in the member so that a test can move it later. It has to exist before a
    // script sizes or places anything by view 0.
    camera = game.Call("camera_create_view", {100, 50, 320, 200});
    game.Call("view_set_camera", {0, camera});
  }
  // Either condition must be enough to turn the lighting off, so the two callers pass one case
  // each. The globals are set before the controller is created because its creation is already the
  // first place where a surface could be made.
  void ExpectNothingWhileOff(double console, double active) {
    LoadAuraGame();
    game.SetGlobal("Is_Console", console);
    game.SetGlobal("aura_active", active);
    Mark();
    CInstance* c = Controller();
    EXPECT_EQ(Num(c, "aura_surface"), -1);
    // Five attempts are allowed here, yet the empty Made() below shows that not one was spent: the
    // off state is tested before any creation.
    EXPECT_EQ(game.RunScript("Aura_ReInit", {5}, c).real(), 0);
    game.RunEvent(c, EVENT_DRAW, 0);
    EXPECT_TRUE(Made().empty());
    EXPECT_TRUE(After("draw_sprite_ext").empty());
    EXPECT_TRUE(After("draw_surface").empty());
    EXPECT_TRUE(After("gpu_set_blendmode_ext").empty());
    EXPECT_EQ(game.LastError(), "");
  }
  // Gives the {width, height} of each surface_create call since the last Mark, so its size is the
  // number of attempts and not of surfaces that exist.
  std::vector<std::vector<double>> Made() const {
    std::vector<std::vector<double>> out;
    for (const StandInCall& c : After("surface_create")) out.push_back(Args(c));
    return out;
  }

  bool shaderCompiled = true;
  int creations = 0;
  Value camera;
};

TEST_F(AuraControlTest, CreateSetsTheGameSettingsAndARoomSizedMainSurface) {
  LoadAuraGame();
  Mark();
  // Cleared after the load, so that the console comparison below sees only what creating the
  // controller prints.
  game.console().Clear();
  CInstance* c = Controller();
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(game.console().Main(), "Main surface initialised\n");
  EXPECT_DOUBLE_EQ(Num(c, "aura_alpha"), 0.1);
  EXPECT_EQ(Num(c, "aura_colour"), 0);
  EXPECT_EQ(Num(c, "aura_view"), -1);
  EXPECT_EQ(Num(c, "aura_tile_length"), 100000);
  EXPECT_EQ(Num(c, "aura_tiles"), game.Call("layer_get_id", {"Shadow_Tiles"}).real());
  EXPECT_EQ(game.ListItems(game.Get(c, "aura_tile_list")).size(), 0u);
  EXPECT_EQ(Num(c, "aura_soft"), 1);
  EXPECT_EQ(Num(c, "aura_soft_usize"), kUsize);
  ASSERT_EQ(Made().size(), 1u);
  // With aura_view at -1 the surface takes the room's size; the view mode test below covers the
  // other case.
  EXPECT_EQ(Made()[0], (std::vector<double>{kRoomWidth, kRoomHeight}));
  EXPECT_TRUE(surfaces->Live(game.Get(c, "aura_surface").int32()));
  EXPECT_FALSE(game.Get(c, "aura_v_format").is_undefined());
  EXPECT_FALSE(game.Get(c, "aura_s_buffer").is_undefined());
  EXPECT_EQ(game.Get(c, "aura_aa").is_undefined(), true) << "not the controller's own";
}

TEST_F(AuraControlTest, StepKeepsTheControllerAtItsDepth) {
  LoadAuraGame();
  CInstance* c = Controller();
  game.RunEvent(c, EVENT_STEP, 0);
  EXPECT_EQ(c->depth, -15998);
}

TEST_F(AuraControlTest, TheTileLayerArgumentBecomesALayerIdOrNone) {
  LoadAuraGame();
  // Aura_Init writes its variables to whichever instance runs it. Another object is used so that
  // the test picks the arguments, instead of those the controller's Create passes.
  CInstance* c = game.Create("obj_other");
  const double tiles = game.Call("layer_get_id", {"Shadow_Tiles"}).real();
  struct Row {
    Value argument;
    double tiles;
    bool list;
  };
  // The argument may be a layer's name or its number. An unknown one of either kind ends as -1,
  // and then no tile list is made.
  const Row rows[] = {{Value("Shadow_Tiles"), tiles, true},
                      {Value(tiles), tiles, true},
                      {Value("No_Such_Layer"), -1, false},
                      {Value(987654), -1, false}};
  for (const Row& row : rows) {
    game.RunScript("Aura_Init", {0.2, 255, 0, -1, row.argument}, c);
    EXPECT_EQ(Num(c, "aura_tiles"), row.tiles) << row.tiles;
    EXPECT_EQ(Num(c, "aura_tile_list") > -1, row.list);
    EXPECT_EQ(Num(c, "aura_soft"), 0) << "five arguments: no softness";
    EXPECT_EQ(Num(c, "aura_soft_usize"), -1);
    // Releases what this round's Init made before the next Init writes over the same variables,
    // which hold the only handles to it.
    game.RunScript("Aura_CleanUp", {}, c);
  }
  // Four arguments: no tile layer at all.
  game.RunScript("Aura_Init", {0.2, 255, 0, -1}, c);
  EXPECT_EQ(Num(c, "aura_tiles"), -1);
  EXPECT_EQ(Num(c, "aura_tile_list"), -1);
  game.RunScript("Aura_CleanUp", {}, c);
  ASSERT_EQ(game.LastError(), "");
}

TEST_F(AuraControlTest, ARoomWithoutTheShadowTileLayerHasNoTileList) {
  // The list leaves out Shadow_Tiles, so the layer the controller asks for is not found and both
  // tile variables end at -1.
  LoadAuraGame({"Instances", "controllers", "lights_small"});
  CInstance* c = Controller();
  EXPECT_EQ(Num(c, "aura_tiles"), -1);
  EXPECT_EQ(Num(c, "aura_tile_list"), -1);
  // Destroyed, so the room's end runs no second Clean Up over the freed buffer.
  game.Call("instance_destroy", {c->id});
  EXPECT_EQ(game.LastError(), "") << "no list to release";
}

TEST_F(AuraControlTest, AnUncompiledSoftShaderLeavesSofteningOff) {
  // Must come before Controller(), since the shader is asked about during creation.
  shaderCompiled = false;
  LoadAuraGame();
  CInstance* c = Controller();
  EXPECT_EQ(Num(c, "aura_soft"), 0);
  EXPECT_EQ(Num(c, "aura_soft_usize"), -1);
  EXPECT_EQ(game.Calls("shader_get_uniform").size(), 0u);
}

TEST_F(AuraControlTest, ViewModeSizesTheMainSurfaceByTheCameraView) {
  LoadAuraGame();
  // The camera has to be assigned before Aura_Init, which reads the view's size to make the
  // surface.
  ViewZero();
  CInstance* c = game.Create("obj_other");
  Mark();
  // The fourth argument is the view: 0 sizes the surface by view 0's camera, 320 x 200, where -1
  // would have used the room.
  game.RunScript("Aura_Init", {0.1, 0, 0, 0}, c);
  ASSERT_EQ(Made().size(), 1u);
  EXPECT_EQ(Made()[0], (std::vector<double>{320, 200}));
  game.RunScript("Aura_CleanUp", {}, c);
}

TEST_F(AuraControlTest, UnderSimpleLightingNothingIsMadeUpdatedOrComposited) { ExpectNothingWhileOff(0, 0); }

// The lighting option is on here, so the console flag alone has to keep the lighting off.
TEST_F(AuraControlTest, OnAConsoleNothingIsMadeUpdatedOrComposited) { ExpectNothingWhileOff(1, 1); }

TEST_F(AuraControlTest, ReInitKeepsALiveSurfaceAndRetriesALostOne) {
  LoadAuraGame();
  CInstance* c = Controller();
  const double first = Num(c, "aura_surface");
  Mark();
  // A live surface counts as success without a new creation, so the controller keeps the same
  // number.
  EXPECT_EQ(game.RunScript("Aura_ReInit", {5}, c).real(), 1);
  EXPECT_TRUE(Made().empty());
  EXPECT_EQ(Num(c, "aura_surface"), first);

  // Lost: made again on the last allowed attempt.
  surfaces->live.clear();
  // Four refusals against a limit of five: the fifth and last attempt succeeds, so the script
  // returns 1 and shows no message.
  FailCreations(4);
  EXPECT_EQ(game.RunScript("Aura_ReInit", {5}, c).real(), 1);
  EXPECT_EQ(creations, 5);
  EXPECT_TRUE(surfaces->Live(game.Get(c, "aura_surface").int32()));
  EXPECT_TRUE(After("show_message").empty());

  // Never made: every attempt, then the message.
  surfaces->live.clear();
  creations = 0;
  // Far more refusals than the limit, so the loop can only end by ReInit's own count of five.
  FailCreations(1000);
  EXPECT_EQ(game.RunScript("Aura_ReInit", {5}, c).real(), 0);
  EXPECT_EQ(creations, 5);
  ASSERT_EQ(After("show_message").size(), 1u);
  EXPECT_STREQ(After("show_message")[0].arguments[0].text(),
               "Surface error - There may not be enough memory to run this game!");
}

TEST_F(AuraControlTest, AFrameFillsAddsTheLightsAndMultipliesTheScene) {
  LoadAuraGame();
  CInstance* c = Controller();
  // Colour and alpha are changed from what Create set, so that the fill's arguments show they are
  // read in the frame.
  game.Set(c, "aura_colour", 255);
  game.Set(c, "aura_alpha", 0.3);
  CInstance* light = Light(200, 150, 64, 65280, 0.5);
  game.Set(light, "aura_light_update", 0);  // nothing for the light update to redraw
  CInstance* fast = game.Create("obj_test_fast", 40, 30);
  game.RunScript("Aura_Light_Init_Fast", {2, 3, 45, 255, 0.7}, fast);
  // Both surface numbers are read before the frame, to prove which surface is the target and which
  // one is drawn into it.
  const double main = Num(c, "aura_surface");
  const double lightSurface = Num(light, "aura_light_surface");
  Mark();
  game.RunEvent(c, EVENT_DRAW, 0);
  ASSERT_EQ(game.LastError(), "");

  // Sequence keeps only the named calls, in the order they were made. The order matters: lights
  // drawn before the fill would be covered by it, and the composite can read the main surface only
  // once it is no longer the target.
  EXPECT_EQ(Sequence({"surface_set_target", "draw_clear_alpha", "draw_sprite_ext", "gpu_set_blendmode",
                      "draw_surface_ext", "surface_reset_target", "gpu_set_blendmode_ext", "draw_surface",
                      "shader_set", "shader_reset"}),
            (std::vector<std::string>{"surface_set_target", "draw_clear_alpha", "draw_sprite_ext", "gpu_set_blendmode",
                                      "draw_sprite_ext", "draw_surface_ext", "gpu_set_blendmode",
                                      "surface_reset_target", "gpu_set_blendmode_ext", "shader_set", "draw_surface",
                                      "gpu_set_blendmode", "shader_reset"}))
      << "the fill, additive fast then surface lights, normal again; then the multiply";
  EXPECT_EQ(Args(After("surface_set_target")[0]), (std::vector<double>{main}));
  EXPECT_EQ(Args(After("draw_clear_alpha")[0]), (std::vector<double>{0, 0}));
  // The ambient fill: the one-pixel sprite over the room and a margin of 10.
  EXPECT_EQ(Args(After("draw_sprite_ext")[0]),
            (std::vector<double>{957, 0, -10, -10, kRoomWidth + 20, kRoomHeight + 20, 0, 255, 0.3}));
  // The light's alpha is compared as 0.7f because it passes through a single-precision value on
  // its way to the draw, unlike the ambient 0.3 above.
  EXPECT_EQ(Args(After("draw_sprite_ext")[1]),
            (std::vector<double>{static_cast<double>(fast->sprite_index), 0, 40, 30, 2, 3, 45, 255, 0.7f}));
  EXPECT_EQ(Args(After("gpu_set_blendmode")[0]), (std::vector<double>{1}));
  // A surface light is placed by its top-left corner, its position less its radius: 200 - 64 = 136
  // and 150 - 64 = 86.
  EXPECT_EQ(Args(After("draw_surface_ext")[0]),
            (std::vector<double>{lightSurface, 136, 86, 1, 1, 0, 65280, 0.5}));
  EXPECT_EQ(Args(After("gpu_set_blendmode")[1]), (std::vector<double>{0}));
  // The composite: dest colour by zero, softened through shader 7 with the view 0 camera's size.
  EXPECT_EQ(Args(After("gpu_set_blendmode_ext")[0]), (std::vector<double>{9, 1}));
  EXPECT_EQ(Args(After("shader_set")[0]), (std::vector<double>{7}));
  ASSERT_EQ(After("shader_set_uniform_f").size(), 1u);
  EXPECT_EQ(Args(After("shader_set_uniform_f")[0])[0], kUsize);
  EXPECT_EQ(Args(After("shader_set_uniform_f")[0])[3], 1);
  EXPECT_EQ(Args(After("draw_surface")[0]), (std::vector<double>{main, 0, 0}));
  EXPECT_EQ(Args(After("gpu_set_blendmode")[2]), (std::vector<double>{0}));
  // Setting and resetting the target must balance; a target left over would send later drawing
  // into the light surface.
  EXPECT_TRUE(surfaces->targets.empty());
}

TEST_F(AuraControlTest, WithoutSofteningTheCompositeSetsNoShaderAndFollowsTheView) {
  LoadAuraGame();
  ViewZero();
  CInstance* c = Controller();
  game.Set(c, "aura_soft", 0);
  // Set after creation, so the surface keeps its room size; only the place of the composite and
  // the size of the fill follow the view from here on.
  game.Set(c, "aura_view", 0);
  Mark();
  game.RunScript("Aura_Draw", {}, c);
  EXPECT_TRUE(After("shader_set").empty());
  EXPECT_TRUE(After("shader_set_uniform_f").empty());
  ASSERT_EQ(After("draw_surface").size(), 1u);
  EXPECT_EQ(Args(After("draw_surface")[0]), (std::vector<double>{Num(c, "aura_surface"), 100, 50}));
  // The reset runs even though no shader was set.
  EXPECT_EQ(After("shader_reset").size(), 1u);
  // Moving the camera moves the composite.
  game.Call("camera_set_view_pos", {camera, 130, 70});
  Mark();
  game.RunScript("Aura_Draw", {}, c);
  EXPECT_EQ(Args(After("draw_surface")[0]), (std::vector<double>{Num(c, "aura_surface"), 130, 70}));
  // The fill of a view-sized surface covers the view.
  Mark();
  game.RunScript("Aura_Update", {}, c);
  // The view's size plus the margin of 10 on both sides: 320 + 20 = 340, and 200 + 20 = 220 for
  // the height.
  EXPECT_EQ(Args(After("draw_sprite_ext")[0])[4], 340);
  EXPECT_EQ(Args(After("draw_sprite_ext")[0])[5], 220);
}

TEST_F(AuraControlTest, SwitchingTheOptionFreesAndRemakesTheMainSurface) {
  LoadAuraGame();
  CInstance* c = Controller();
  // The number is kept here because the controller's variable cannot be relied on to hold it after
  // the surface is freed.
  const int first = game.Get(c, "aura_surface").int32();
  game.SetGlobal("aura_active", 0);
  Mark();
  game.RunEvent(c, EVENT_DRAW, 0);
  EXPECT_FALSE(surfaces->Live(first));
  EXPECT_EQ(surfaces->freed, 1);
  EXPECT_TRUE(After("gpu_set_blendmode_ext").empty()) << "nothing darkens the scene";
  // A second frame while off must find nothing left to free, which the unchanged count shows.
  game.RunEvent(c, EVENT_DRAW, 0);
  EXPECT_EQ(surfaces->freed, 1) << "freed once";

  // Back on: made again in that frame, drawn into from the next.
  game.SetGlobal("aura_active", 1);
  Mark();
  game.RunEvent(c, EVENT_DRAW, 0);
  ASSERT_EQ(Made().size(), 1u);
  EXPECT_TRUE(surfaces->Live(game.Get(c, "aura_surface").int32()));
  EXPECT_TRUE(After("draw_sprite_ext").empty());
  // A surface missing because the option was off is not a failure, so the frame that makes it
  // again must not end the game.
  EXPECT_TRUE(After("game_end").empty());
  Mark();
  game.RunEvent(c, EVENT_DRAW, 0);
  EXPECT_EQ(After("draw_sprite_ext").size(), 1u);
  EXPECT_EQ(After("draw_surface").size(), 1u);
  ASSERT_EQ(game.LastError(), "");
}

// Lighting switched off for longer than the safe-surface keep-alive: every surface goes, the
// lights' as well since nothing draws them. Back on, each light gets a surface again, also one made
// under simple lighting, and is redrawn; the registry holds exactly the surfaces that are alive.
TEST_F(AuraControlTest, LightingOffLongerThanTheKeepAliveGivesEveryLightItsSurfaceBackWhenOn) {
  LoadAuraGame();
  CInstance* c = Controller();
  std::vector<CInstance*> lights = {Light(100, 100, 32, 16777215, 1, 1), Light(200, 100, 16, 16777215, 1, 0)};
  game.SetGlobal("aura_active", 0);
  // Made while the option is off, so it starts without a surface; the later frames must give it
  // one.
  lights.push_back(Light(300, 200, 20));
  game.SetGlobal("aura_active", 1);
  EXPECT_EQ(Num(lights[2], "aura_light_surface"), -1);
  // A frame as the game runs it: the controller's Draw, then the registry's End Step count.
  const auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      game.RunEvent(c, EVENT_DRAW, 0);
      // Runs after the Draw, as in a real frame, so surfaces used in this frame are noted before
      // their idle time is counted.
      game.RunScript("surface_step_safe");
    }
  };
  const auto registered = [&] { return game.Call("ds_list_size", {game.Global("SurfaceList")}).real(); };
  const auto expectLit = [&](const char* when) {
    EXPECT_TRUE(surfaces->Live(game.Get(c, "aura_surface").int32())) << when;
    for (CInstance* l : lights) {
      const int s = game.Get(l, "aura_light_surface").int32();
      // The assert leaves the lambda at once, which keeps live.at() below from throwing for a
      // surface that does not exist.
      ASSERT_TRUE(surfaces->Live(s)) << when;
      const double diameter = 2 * Num(l, "aura_light_radius");
      EXPECT_EQ(surfaces->live.at(s), std::make_pair(diameter, diameter)) << when;
      EXPECT_EQ(Num(l, "aura_light_enabled"), 1) << when;
      // A static light clears its flag once redrawn; the other keeps asking.
      EXPECT_EQ(Num(l, "aura_light_update"), Num(l, "aura_light_static") > 0.5 ? 0 : 1) << when;
    }
    EXPECT_EQ(registered(), static_cast<double>(surfaces->live.size())) << when;
  };
  frames(3);
  expectLit("first on");

  game.SetGlobal("aura_active", 0);
  // Twice the registry's own limit, read from its global, so the wait stays long enough if that
  // limit changes.
  frames(2 * game.Global("SurfaceTimeCheck").int32());
  EXPECT_TRUE(surfaces->live.empty());
  EXPECT_EQ(registered(), 0);

  game.SetGlobal("aura_active", 1);
  // One frame would not do: the frame that makes the main surface again does not draw into it yet,
  // so the lights follow in a later one.
  frames(3);
  expectLit("on again");
  game.Call("instance_destroy", {c->id});
  EXPECT_TRUE(surfaces->live.empty());
  EXPECT_EQ(registered(), 0);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(AuraControlTest, AMainSurfaceThatCannotBeMadeEndsTheGame) {
  LoadAuraGame();
  CInstance* c = Controller();
  surfaces->live.clear();
  FailCreations(1000);
  Mark();
  game.RunScript("Aura_Update", {}, c);
  // The number of attempts is the caller's choice: Aura_Update allows 50, where the tests of
  // ReInit pass 5.
  EXPECT_EQ(creations, 50);
  EXPECT_EQ(After("show_message").size(), 1u);
  EXPECT_EQ(After("game_end").size(), 1u);
  EXPECT_TRUE(After("draw_sprite_ext").empty());
}

// The frame that gives up on the main surface, with the runtime's own surface draw: the failed
// creations leave -1 in the safe-surface registry, and drawing that is the runtime's error.
class AuraLostMainSurfaceTest : public AuraTest {
 protected:
  void SetUp() override {
    // draw_surface and draw_surface_ext are left out of this list on purpose of the test: the
    // runtime's own versions report an error for a missing surface, which LastError then shows.
    for (const char* name : {"draw_sprite_ext", "draw_clear_alpha", "gpu_set_blendmode", "gpu_set_blendmode_ext",
                             "shader_set", "shader_set_uniform_f", "shader_reset", "show_message", "game_end"}) {
      game.StandIn(name);
    }
    // The fixture's game has no shaders: the soft shader reads as compiled, as on a device.
    game.StandIn("shader_is_compiled", [](const std::vector<Value>&) { return Value(1); });
    game.StandIn("shader_get_uniform", [](const std::vector<Value>&) { return Value(kUsize); });
  }
};

TEST_F(AuraLostMainSurfaceTest, TheFrameThatEndsTheGameCompositesNothing) {
  LoadAuraGame();
  CInstance* c = Controller();
  surfaces->live.clear();
  surfaces->failing = true;
  Mark();
  // The whole Draw event runs, not Aura_Update alone, because the composite that follows the
  // failed update is what must be skipped.
  game.RunEvent(c, EVENT_DRAW, 0);
  EXPECT_EQ(game.LastError(), "") << "only the message tells of the missing surface";
  EXPECT_EQ(After("show_message").size(), 1u);
  EXPECT_EQ(After("game_end").size(), 1u);
  EXPECT_TRUE(After("gpu_set_blendmode_ext").empty()) << "the scene is not multiplied by nothing";
  EXPECT_TRUE(After("shader_set").empty());
}

TEST_F(AuraControlTest, CleanUpFreesTheLightsTheSurfaceTheBufferAndTheTileRecords) {
  LoadAuraGame();
  CInstance* c = Controller();
  CInstance* a = Light(10, 10, 8);
  CInstance* b = Light(20, 20, 8);
  // A fast light owns no surface, so it must not add to the freed count: the main surface and two
  // lights make 3.
  game.Create("obj_test_fast");
  // The handles are copied out first, since the instance's variables are not there to read once it
  // is destroyed.
  const Value list = game.Get(c, "aura_tile_list");
  const Value map1 = game.Call("ds_map_create");
  const Value map2 = game.Call("ds_map_create");
  // The list holds only the numbers of the maps, so destroying the list alone would leave both
  // maps behind; the clean-up has to destroy them one by one.
  game.Call("ds_list_add", {list, map1, map2});
  const int main = game.Get(c, "aura_surface").int32();
  const int sa = game.Get(a, "aura_light_surface").int32();
  const int sb = game.Get(b, "aura_light_surface").int32();
  const Value buffer = game.Get(c, "aura_s_buffer");
  // Destroyed, so the room's end runs no second Clean Up over what this one freed.
  game.Call("instance_destroy", {c->id});
  ASSERT_EQ(game.LastError(), "");
  EXPECT_FALSE(surfaces->Live(main));
  EXPECT_FALSE(surfaces->Live(sa));
  EXPECT_FALSE(surfaces->Live(sb));
  EXPECT_EQ(surfaces->freed, 3);
  // The second argument tells the kind of structure, 1 for a map and 2 for a list. It is needed
  // because numbers are given out per kind and may coincide.
  EXPECT_EQ(game.Call("ds_exists", {map1, 1}).real(), 0);
  EXPECT_EQ(game.Call("ds_exists", {map2, 1}).real(), 0);
  EXPECT_EQ(game.Call("ds_exists", {list, 2}).real(), 0);
  // The buffer is gone: deleting it again is refused.
  game.Call("vertex_delete_buffer", {buffer});
  EXPECT_NE(game.LastError().find("vertex_delete_buffer: Invalid vertex buffer specified"), std::string::npos);
}

}  // namespace
}  // namespace xyl::test
