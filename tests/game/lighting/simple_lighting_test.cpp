// The simple lighting: each light's glow values after its Create, the twins some of them make on
// "lights_small", the glow pass of the controller against a recording sprite draw, and the window
// floor lights in front of the wall tiles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameColours.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"

namespace xyl::test {
namespace {

const char* const kTwins[] = {"obj_Aura_point_light", "obj_Aura_Fast_Light_Square_Small", "obj_128_circle_light"};

// What a twin saw of its light when it was made.
struct TwinMade {
  // Stays empty when the index asked for matches none of kTwins.
  std::string object;
  double x, y;
  std::string layer;
  // Read from the light at the moment of the call, so they show whether the glow was already set
  // by then.
  double lightAlpha, lightColour;
};

class SimpleLightingTest : public GameTest {
 protected:
  // The layers are a parameter so that a test can leave one out, as the last one does with
  // "tile_walls3". The twins need "lights_small", the layer their lights name.
  void LoadLightGame(std::vector<std::string> layers = {"Instances", "controllers", "lights_small", "tile_walls3"}) {
    game.StandIn("draw_sprite_ext");
    game.StandIn("gpu_set_blendmode");
    game.AddObject({"obj_light_parent"});
    for (const char* light : kLights) game.AddObject({light, "obj_light_parent"});
    game.AddObject({"obj_light_controller"});
    // Registered without a parent, so the floor lights are not among the simple lights the
    // controller draws.
    for (const char* floor : {"obj_window_light_floor", "obj_window_light_floor_part", "obj_window_light_floor_penthouse"}) {
      game.AddObject({floor});
    }
    // The lighting system's own lights are other work: plain stand-ins here.
    for (const char* twin : kTwins) game.AddObject({twin, "", false, false});
    game.AddRoom(TestRoom("rm_lights", {}, std::move(layers)));
    ASSERT_TRUE(game.Load());
    game.Start();
    // Takes the place of the built-in but still makes a real instance, so the light's Create can
    // go on to scale it and keep its id. Arguments are x, y, layer name and object index.
    game.StandIn("instance_create_layer", [this](const std::vector<Value>& a) {
      std::string object;
      for (const char* twin : kTwins) {
        if (game.ObjectIndex(twin) == a[3].real()) object = twin;
      }
      // The light being created is the newest simple light.
      CInstance* light = game.Instances("obj_light_parent").back();
      // Done in the middle of the light's Create, before it can read its own scales. Unequal
      // values other than 1 show a copied scale and keep the two axes apart.
      light->SetImageXScale(2);  // as a room placement would have scaled it
      light->SetImageYScale(3);
      // Recorded before the twin exists, so the values are the light's state at the call and not
      // after its Create.
      twins.push_back({object, a[0].real(), a[1].real(), a[2].text(), game.Get(light, "alpha").real(),
                       game.Get(light, "color").real()});
      CInstance* made = game.Create(object, a[0].real(), a[1].real(), a[2].text());
      // A value no light has here, so a twin still at 0.5 afterwards was left alone by its light.
      made->SetImageXScale(0.5f);  // the twin's own Create sets its scales
      made->SetImageYScale(0.5f);
      // The light stores this id in its own variable where it keeps one, and the twin test
      // compares the two.
      return Value(made->id);
    });
  }
  // Calls recorded from here on are the ones Draws and Sequence read.
  void Mark() { mark = game.Calls().size(); }
  // One row per draw_sprite_ext call since Mark, in argument order: sprite, frame, x, y, x scale,
  // y scale, angle, colour, alpha.
  std::vector<std::vector<double>> Draws() const {
    std::vector<std::vector<double>> out;
    for (size_t i = mark; i < game.Calls().size(); ++i) {
      const StandInCall& c = game.Calls()[i];
      if (c.name != "draw_sprite_ext") continue;
      std::vector<double> row;
      for (const Value& v : c.arguments) row.push_back(v.real());
      out.push_back(row);
    }
    return out;
  }
  // The blend modes set and the sprites drawn, in order: "b1", "s", "b0".
  std::vector<std::string> Sequence() const {
    std::vector<std::string> out;
    for (size_t i = mark; i < game.Calls().size(); ++i) {
      const StandInCall& c = game.Calls()[i];
      // Mode 1 is additive blending and 0 the normal one, so "b1" and "b0" should enclose the
      // sprites.
      if (c.name == "gpu_set_blendmode") out.push_back("b" + std::to_string(c.arguments[0].int32()));
      if (c.name == "draw_sprite_ext") out.push_back("s");
    }
    return out;
  }
  CInstance* Twin(const Value& id) {
    for (const char* twin : kTwins) {
      for (CInstance* i : game.Instances(twin)) {
        if (i->id == id.real()) return i;
      }
    }
    return nullptr;
  }

  static constexpr const char* kLights[] = {
      "obj_light_point", "obj_window_light", "obj_fridge_light_clinic", "obj_wall_light", "obj_light_doodad_bk_facility",
      "obj_light_bk_ceiling", "obj_light_bk_screen", "obj_window_light_bk", "obj_wall_light_penthouse",
      "obj_wall_light_penthouse_2", "obj_window_light_penthouse", "obj_generic_light", "obj_generic_light_police_wall",
      "obj_generic_light_police_floor", "obj_generic_light_police_screen", "obj_clinic_light", "obj_light_bk_hq_circle",
      "obj_light_bk_hq_square"};
  // Grows by one entry per instance_create_layer call; a test clears it before each light it wants
  // to look at alone.
  std::vector<TwinMade> twins;
  // Index into the harness's call log, which is not cleared between passes. At 0 the whole log is
  // read.
  size_t mark = 0;
};

// The parent's row gives the defaults; the other rows show which of them each child replaces.
// Colours hold red in the lowest byte, so 255 is pure red and 65280, which is 255 x 256, pure
// green.
TEST_F(SimpleLightingTest, EachLightTakesItsGlowAfterTheParentDefaults) {
  struct Row {
    const char* object;
    double yShift, scaleMult, alpha, colour;
  };
  const Row rows[] = {
      {"obj_light_parent", 0, 1, 1, 255},
      {"obj_light_point", 0, 1, 0.4, Rgb(63, 216, 131)},
      {"obj_window_light", -8, 1.4, 0.6, Rgb(254, 143, 25)},
      {"obj_fridge_light_clinic", 0, 1, 0.2, 65280},
      {"obj_wall_light", -8, 1.4, 0.2, 16777215},
      {"obj_light_doodad_bk_facility", 0, 1, 0.6, Rgb(63, 216, 131)},
      {"obj_light_bk_ceiling", 0, 1, 0.4, Rgb(201, 73, 85)},
      {"obj_light_bk_screen", 0, 1, 0.4, Rgb(63, 216, 131)},
      {"obj_window_light_bk", 0, 1, 0.2, Rgb(63, 216, 131)},
      {"obj_wall_light_penthouse", 0, 1, 0.4, Rgb(255, 160, 64)},
      {"obj_wall_light_penthouse_2", 0, 1, 0.4, Rgb(0, 255, 255)},
      {"obj_window_light_penthouse", 0, 1, 0.6, Rgb(216, 116, 128)},
      {"obj_generic_light", 0, 1, 0.6, 16777215},
      {"obj_generic_light_police_wall", 0, 1, 0.6, Rgb(88, 169, 244)},
      {"obj_generic_light_police_floor", 0, 1, 0.3, Rgb(88, 169, 244)},
      {"obj_generic_light_police_screen", 0, 1, 0.4, 4235519},
      {"obj_clinic_light", 0, 1, 0.3, Rgb(0, 128, 0)},
      {"obj_light_bk_hq_circle", 0, 1, 0.4, Rgb(81, 177, 182)},
      {"obj_light_bk_hq_square", 0, 1, 0.6, Rgb(81, 177, 182)},
  };
  LoadLightGame();
  // All the lights pile up in one game, so each row also runs with the earlier lights still
  // present.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.object);
    CInstance* light = game.Create(row.object, 40, 50);
    EXPECT_EQ(light->depth, -14998);
    EXPECT_EQ(game.Get(light, "x_shift").real(), 0);
    EXPECT_EQ(game.Get(light, "y_shift").real(), row.yShift);
    EXPECT_DOUBLE_EQ(game.Get(light, "scale_mult").real(), row.scaleMult);
    EXPECT_DOUBLE_EQ(game.Get(light, "alpha").real(), row.alpha);
    EXPECT_EQ(game.Get(light, "color").real(), row.colour);
  }
  // Checked once at the end, for the Creates of all the rows together.
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(SimpleLightingTest, FiveLightsMakeTheirTwinOnTheSmallLightsLayerAfterTheirGlowIsSet) {
  LoadLightGame();
  struct Row {
    const char* light;
    const char* twin;
    const char* idVariable;  // "" when the id is not kept
    // With the light at 2 by 3, a plain copy gives 2 and 3, and a twin made a tenth larger gives 2
    // x 1.1 = 2.2 and 3 x 1.1 = 3.3.
    double xscale, yscale;   // the twin's scales once the light's Create is over (its own are 0.5)
    bool spriteCopied;
  };
  const Row rows[] = {
      {"obj_light_point", "obj_Aura_point_light", "aura_light", 2, 3, false},
      {"obj_light_bk_ceiling", "obj_Aura_Fast_Light_Square_Small", "", 0.5, 0.5, false},
      {"obj_light_bk_screen", "obj_Aura_Fast_Light_Square_Small", "aura_light", 2, 3, false},
      {"obj_light_bk_hq_circle", "obj_128_circle_light", "_light", 2.2, 3.3, true},
      {"obj_light_bk_hq_square", "obj_128_circle_light", "_light", 2.2, 3.3, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.light);
    twins.clear();
    CInstance* light = game.Create(row.light, 64, 96);
    // Fatal on purpose: the lines below index twins[0], which must exist.
    ASSERT_EQ(twins.size(), 1u);
    EXPECT_EQ(twins[0].object, row.twin);
    EXPECT_EQ(twins[0].x, 64);
    EXPECT_EQ(twins[0].y, 96);
    EXPECT_EQ(twins[0].layer, "lights_small");
    // The parent's defaults are alpha 1 and colour 255, and none of the five lights ends with
    // either, so a twin made before the glow was set would have recorded different values.
    EXPECT_DOUBLE_EQ(twins[0].lightAlpha, game.Get(light, "alpha").real()) << "the glow is set before the twin";
    EXPECT_EQ(twins[0].lightColour, game.Get(light, "color").real());
    // Two kinds of twin serve two lights each and earlier twins stay alive, so the last one is
    // this row's.
    CInstance* twin = game.Instances(row.twin).back();
    if (row.idVariable[0] != '\0') {
      EXPECT_EQ(game.Get(light, row.idVariable).real(), twin->id);
    }
    // Instance scales are floats; 2.2 has to be narrowed the same way before comparing.
    EXPECT_FLOAT_EQ(twin->image_xscale, static_cast<float>(row.xscale));
    EXPECT_FLOAT_EQ(twin->image_yscale, static_cast<float>(row.yscale));
    if (row.spriteCopied) {
      EXPECT_EQ(twin->sprite_index, light->sprite_index);
    }
  }
  // A simple light without a twin makes none.
  twins.clear();
  game.Create("obj_window_light", 0, 0);
  EXPECT_TRUE(twins.empty());
  EXPECT_EQ(game.errors().Dialogs().size(), 0u) << game.LastError();
}

// Both passes run over the same three lights, with only the global aura_active changed between
// them, so their rows can be compared whole.
TEST_F(SimpleLightingTest, TheGlowPassDrawsEveryActiveLightAdditivelyInBothLightingModes) {
  std::vector<std::vector<double>> byMode[2];
  LoadLightGame();
  CInstance* controller = game.Create("obj_light_controller");
  EXPECT_EQ(controller->depth, -14998);
  CInstance* window = game.Create("obj_window_light", 100, 200);
  window->SetSpriteIndex(3);
  window->SetImageXScale(2);
  // The angle and the frame set here must not reach the drawing: the expected row has 0 for both.
  window->SetImageAngle(90);
  window->image_index = 3;
  CInstance* plain = game.Create("obj_light_parent", 10, 20);
  plain->SetSpriteIndex(4);
  // The shifts have opposite signs in effect: x_shift is added, 10 + 5 = 15, while y_shift is
  // subtracted, 20 - 6 = 14. The window light's own y_shift of -8 thus gives 200 + 8 = 208.
  game.Set(plain, "x_shift", 5);
  game.Set(plain, "y_shift", 6);
  CInstance* asleep = game.Create("obj_generic_light", 7, 8);
  // Would add a third sprite to each pass if the controller did not skip deactivated lights.
  asleep->SetDeactivated(true);
  for (double auraActive : {0.0, 1.0}) {
    game.SetGlobal("aura_active", auraActive);
    // Starts each pass with an empty view of the log, so the second does not include the first's
    // calls.
    Mark();
    game.RunEvent(controller, EVENT_DRAW, 0);
    // One pair of blend calls covers both sprites, and the normal mode is back at the end for
    // whatever is drawn next.
    EXPECT_EQ(Sequence(), (std::vector<std::string>{"b1", "s", "s", "b0"}));
    byMode[static_cast<int>(auraActive)] = Draws();
  }
  EXPECT_EQ(byMode[0], byMode[1]) << "the setting changes nothing in the glow pass";
  // The window light glows 8 pixels below its y, 1.4 times its scales, unrotated, frame 0.
  // In the runner's instance order: the parent's own instances come before its children's.
  const std::vector<std::vector<double>> expected = {
      {4, 0, 15, 14, 1, 1, 0, 255, 1},  // no room recoloured it: red at full opacity
      {3, 0, 100, 208, 2.8f, 1.4f, 0, Rgb(254, 143, 25), 0.6f},
  };
  // Guards the indexing below. The tolerance there absorbs the float rounding of scales and alpha,
  // such as 2 x 1.4 = 2.8.
  ASSERT_EQ(byMode[0].size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    for (size_t a = 0; a < 9; ++a) EXPECT_NEAR(byMode[0][i][a], expected[i][a], 1e-5) << i << "," << a;
  }
}

TEST_F(SimpleLightingTest, WindowFloorLightsDrawTheirFixedGlowInFrontOfTheWallTiles) {
  LoadLightGame();
  // Asked of the room instead of written as a number, so the check follows the depth the layer
  // really got.
  const double walls = game.Call("layer_get_depth", {"tile_walls3"}).real();
  struct Row {
    const char* object;
    double colour, alpha;
  };
  const Row rows[] = {{"obj_window_light_floor", Rgb(254, 143, 25), 0.8},
                      {"obj_window_light_floor_part", Rgb(254, 143, 25), 0.8},
                      {"obj_window_light_floor_penthouse", 16711935, 0.6}};
  CInstance* controller = game.Create("obj_light_controller");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.object);
    CInstance* floor = game.Create(row.object, 30, 40);
    floor->SetSpriteIndex(2);
    floor->SetImageXScale(3);
    game.Set(floor, "alpha", 0.1);  // no variable plays a part
    // The depth is checked after a Step, the event that is run to set it; a lower depth is drawn
    // nearer the viewer, so one less than the walls puts the light in front.
    game.RunEvent(floor, EVENT_STEP, 0);
    EXPECT_EQ(floor->depth, walls - 1);
    Mark();
    game.RunEvent(floor, EVENT_DRAW, 0);
    EXPECT_EQ(Sequence(), (std::vector<std::string>{"b1", "s", "b0"}));
    const std::vector<double> drawn = Draws().at(0);
    // Place and scales are the instance's own, 30, 40 and 3 by 1, without shift or multiplier.
    // Alpha stays at the row's value although the variable was set to 0.1.
    const std::vector<double> want = {2, 0, 30, 40, 3, 1, 0, row.colour, row.alpha};
    for (size_t a = 0; a < want.size(); ++a) EXPECT_NEAR(drawn[a], want[a], 1e-6) << a;
    // The glow controller does not draw them.
    Mark();
    game.RunEvent(controller, EVENT_DRAW, 0);
    // No simple light exists in this game, so a single sprite here would have to come from a floor
    // light.
    EXPECT_TRUE(Draws().empty());
  }
}

// The depth rule is still the layer's depth minus 1: a lookup that answers -1 gives -2.
TEST_F(SimpleLightingTest, AWindowFloorLightInARoomWithoutTheWallLayerTakesDepthMinusTwo) {
  LoadLightGame({"Instances", "controllers", "lights_small"});
  CInstance* floor = game.Create("obj_window_light_floor", 30, 40);
  game.RunEvent(floor, EVENT_STEP, 0);
  EXPECT_EQ(floor->depth, -2);
  // The failed lookup is reported in the debug output, and the Step still carries on to set the
  // depth.
  EXPECT_NE(game.console().Debug().find("layer_get_depth() - layer not found in current room"), std::string::npos);
}

}  // namespace
}  // namespace xyl::test
