// The Aura light record against recording surfaces: the record and its surface under each lighting
// mode, the sprite fitted to the diameter, the two creators, and the repair of a lost light
// surface.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Object/CInstance.h"
#include "tests/game/lighting/AuraGame.h"

namespace xyl::test {
namespace {

// Runs the Aura light scripts on a real game with recording surface calls, then checks the
// instance variables they leave and the calls they made. Tests share `self`, a light the fixture
// places at (100, 80), and the surface table, whose `live` and `failing` members let a test lose
// surfaces or refuse new ones. Mark() sets the point from which After() reads, so it has to come
// after any preparation and before the script under test.
class AuraLightRecordTest : public AuraTest {
 protected:
  void SetUp() override {
    // The clear is recorded instead of drawn, so tests can check its arguments and also that it
    // did not happen.
    game.StandIn("draw_clear_alpha");
    LoadAuraGame();
    self = game.Create("obj_test_light", 100, 80, "lights_small");
  }
  // Counts from the last Mark(), so a surface made by an earlier Init in the same test is left
  // out.
  size_t Created() const { return After("surface_create").size(); }

  CInstance* self = nullptr;
};

// The arguments are radius, colour, alpha and static. Radius 64 gives a 128 x 128 surface, so a
// sprite drawn at (64, 64) sits in its middle. The update flag starts at 1, which makes the next
// update draw the light even when it is static.
TEST_F(AuraLightRecordTest, InitFillsTheRecordAndMakesAClearedSurfaceTwiceTheRadius) {
  Mark();
  game.RunScript("Aura_Light_Init", {64, 255, 0.75, 1}, self);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Num(self, "aura_light_radius"), 64);
  EXPECT_EQ(Num(self, "aura_light_colour"), 255);
  EXPECT_EQ(Num(self, "aura_light_alpha"), 0.75);
  EXPECT_EQ(Num(self, "aura_light_static"), 1);
  EXPECT_EQ(Num(self, "aura_light_update"), 1);
  EXPECT_EQ(Num(self, "aura_light_enabled"), 1);
  // An assertion rather than an expectation, because the next check indexes the first call.
  ASSERT_EQ(Created(), 1u);
  EXPECT_EQ(Args(After("surface_create")[0]), (std::vector<double>{128, 128}));
  const double surface = Num(self, "aura_light_surface");
  EXPECT_TRUE(surfaces->Live(static_cast<int>(surface)));
  // Cleared to opaque black, the target given back.
  EXPECT_EQ(Args(After("surface_set_target")[0]), (std::vector<double>{surface}));
  // Exactly one clear, with colour 0 and alpha 1.
  ASSERT_EQ(After("draw_clear_alpha").size(), 1u);
  EXPECT_EQ(Args(After("draw_clear_alpha")[0]), (std::vector<double>{0, 1}));
  // An empty target stack shows that the set above was matched by a reset; a target left behind
  // would send later drawing into the light surface.
  EXPECT_TRUE(surfaces->targets.empty());
  // Registered as a safe surface, so the light drawing draws it.
  EXPECT_FALSE(game.MapGet(game.Global("SurfaceMap"), surface).is_undefined());
}

// A surface needs both Is_Console at 0 and aura_active at 1. The rows break this in turn: mode 0,
// mode 1 on a console, and mode 2. The rest of the record is still written, with -1 standing for
// the surface.
TEST_F(AuraLightRecordTest, WithoutDynamicLightingTheRecordHasNoSurface) {
  struct Row {
    double console, active;
  };
  for (const Row row : {Row{0, 0}, Row{1, 1}, Row{0, 2}}) {
    // The mode alone identifies the row, since the three rows use 0, 1 and 2.
    SCOPED_TRACE(row.active);
    game.SetGlobal("Is_Console", row.console);
    game.SetGlobal("aura_active", row.active);
    Mark();
    game.RunScript("Aura_Light_Init", {32, 65280, 0.5, 0}, self);
    EXPECT_EQ(Num(self, "aura_light_radius"), 32);
    EXPECT_EQ(Num(self, "aura_light_colour"), 65280);
    EXPECT_EQ(Num(self, "aura_light_alpha"), 0.5);
    EXPECT_EQ(Num(self, "aura_light_static"), 0);
    EXPECT_EQ(Num(self, "aura_light_update"), 1);
    EXPECT_EQ(Num(self, "aura_light_enabled"), 1);
    EXPECT_EQ(Num(self, "aura_light_surface"), -1);
    EXPECT_EQ(Created(), 0u);
  }
}

// Radius 64 means a diameter of 128, so a 32 x 16 sprite needs scales 128 / 32 = 4 and 128 / 16 =
// 8. The axes are fitted separately, which does not keep the sprite's proportions. Leaving the
// fifth argument out acts like passing 0: the scales stay as they were.
TEST_F(AuraLightRecordTest, TheFifthArgumentFitsTheWholeSpriteToTheDiameter) {
  struct Row {
    std::vector<Value> arguments;
    float xscale, yscale;
  };
  // spr_light is 32 x 16.
  const Row rows[] = {{{64, 0, 1, 1}, 1.5f, 0.5f}, {{64, 0, 1, 1, 0}, 1.5f, 0.5f}, {{64, 0, 1, 1, 1}, 4, 8}};
  for (const Row& row : rows) {
    // Both scales are set again for each row, to values that fitting would not produce, so an
    // untouched scale can be told from a fitted one.
    self->SetImageXScale(1.5f);
    self->SetImageYScale(0.5f);
    game.RunScript("Aura_Light_Init", row.arguments, self);
    EXPECT_FLOAT_EQ(self->image_xscale, row.xscale) << row.arguments.size();
    EXPECT_FLOAT_EQ(self->image_yscale, row.yscale) << row.arguments.size();
  }
}

// Arguments are counted from 0, so index 3 is the fourth one, static. Only the part of the message
// naming the index is matched.
TEST_F(AuraLightRecordTest, AMissingRequiredArgumentIsTheRuntimesArgumentError) {
  game.RunScript("Aura_Light_Init", {64, 0, 1}, self);
  EXPECT_NE(game.LastError().find("referencing argument index out of range 3"), std::string::npos) << game.LastError();
}

// A failed creation raises no error and leaves the light enabled with surface -1. Staying enabled
// matters: the update repairs enabled lights and passes over disabled ones that have no surface.
TEST_F(AuraLightRecordTest, ASurfaceThatCannotBeMadeIsKeptForTheUpdateToRepair) {
  surfaces->failing = true;
  game.RunScript("Aura_Light_Init", {16, 0, 1, 1}, self);
  EXPECT_EQ(Num(self, "aura_light_surface"), -1);
  EXPECT_EQ(Num(self, "aura_light_enabled"), 1);
  // Nothing is cleared without a surface, since the clear would otherwise land on whatever target
  // is current.
  EXPECT_TRUE(game.Calls("draw_clear_alpha").empty());
  EXPECT_EQ(game.LastError(), "");
}

// The arguments run layer, object, sprite, frame, x, y, radius, colour, alpha, static, enabled. An
// unknown layer name gives -4 and makes no instance, without raising an error. The scripts run
// from another instance, so the record must be written to the new light and not to the caller.
TEST_F(AuraLightRecordTest, CreateMakesALightOnALayerAndSetsItsRecord) {
  CInstance* other = game.Create("obj_other");
  Mark();
  EXPECT_EQ(game.RunScript("Aura_Light_Create",
                           {"no_such_layer", game.ObjectIndex("obj_test_light"), -1, -1, 5, 6, 10, 0, 1, 1, 1}, other)
                .real(),
            -4);
  EXPECT_EQ(game.Instances("obj_test_light").size(), 1u) << "only the fixture's own";
  EXPECT_EQ(game.LastError(), "");

  // Sprite and frame -1 keep the object's own; the sprite is never fitted.
  const double ownSprite = self->sprite_index;
  // Radius 40 should give an 80 x 80 surface. Fitting would have set the horizontal scale to 80 /
  // 32 = 2.5, so the scale of 1 checked below shows that it was not asked for.
  Value id = game.RunScript(
      "Aura_Light_Create", {"lights_small", game.ObjectIndex("obj_test_light"), -1, -1, 50, 60, 40, 255, 0.5, 1, 0},
      other);
  ASSERT_EQ(game.Instances("obj_test_light").size(), 2u);
  // The new light is taken from the end of the list, and the returned id confirms that it is the
  // right one.
  CInstance* made = game.Instances("obj_test_light").back();
  EXPECT_EQ(id.real(), made->id);
  EXPECT_EQ(game.LayerOf(made), "lights_small");
  EXPECT_EQ(made->x, 50);
  EXPECT_EQ(made->y, 60);
  EXPECT_EQ(made->sprite_index, ownSprite);
  EXPECT_EQ(made->image_index, 0);
  EXPECT_FLOAT_EQ(made->image_xscale, 1);
  EXPECT_EQ(Num(made, "aura_light_radius"), 40);
  EXPECT_EQ(Num(made, "aura_light_colour"), 255);
  EXPECT_EQ(Num(made, "aura_light_alpha"), 0.5);
  EXPECT_EQ(Num(made, "aura_light_static"), 1);
  EXPECT_EQ(Num(made, "aura_light_enabled"), 0) << "the enabled argument";
  // The last creation is read because the mark was set before the earlier call with the unknown
  // layer.
  EXPECT_EQ(Args(After("surface_create").back()), (std::vector<double>{80, 80}));

  // A given sprite and frame replace the object's; by layer id as well.
  const Value layer = game.Call("layer_get_id", {"Instances"});
  const double sprFast = 1;
  game.RunScript("Aura_Light_Create", {layer, game.ObjectIndex("obj_test_light"), sprFast, 0, 1, 2, 8, 0, 1, 0, 1},
                 other);
  made = game.Instances("obj_test_light").back();
  EXPECT_EQ(game.LayerOf(made), "Instances");
  EXPECT_EQ(made->sprite_index, sprFast);
  EXPECT_EQ(Num(made, "aura_light_enabled"), 1);
  ASSERT_EQ(game.LastError(), "");
}

// The arguments after the position are xscale, yscale, angle, blend and alpha. They go straight
// into the instance's image variables, and no light record is made.
TEST_F(AuraLightRecordTest, CreateFastMakesAFastLightWithItsImageSettings) {
  CInstance* other = game.Create("obj_other");
  EXPECT_EQ(game.RunScript("Aura_Light_Create_Fast",
                           {"no_such_layer", game.ObjectIndex("obj_test_fast"), -1, -1, 5, 6, 1, 1, 0, 0, 1}, other)
                .real(),
            -4);
  // The fixture makes no fast light, so an empty list proves that the failed call left nothing
  // behind.
  EXPECT_TRUE(game.Instances("obj_test_fast").empty());
  Mark();
  const Value id = game.RunScript("Aura_Light_Create_Fast",
                                  {"lights_small", game.ObjectIndex("obj_test_fast"), 0, 0, 30, 40, 2, 3, 90, 65280, 0.25},
                                  other);
  ASSERT_EQ(game.Instances("obj_test_fast").size(), 1u);
  CInstance* made = game.Instances("obj_test_fast")[0];
  EXPECT_EQ(id.real(), made->id);
  EXPECT_EQ(made->sprite_index, 0);
  EXPECT_FLOAT_EQ(made->image_xscale, 2);
  EXPECT_FLOAT_EQ(made->image_yscale, 3);
  EXPECT_FLOAT_EQ(made->image_angle, 90);
  EXPECT_EQ(made->image_blend, 65280u);
  EXPECT_FLOAT_EQ(made->image_alpha, 0.25f);
  EXPECT_TRUE(After("surface_create").empty()) << "a fast light has no surface";
  // An undefined value, rather than 0, shows that the record was never started on this instance.
  EXPECT_TRUE(game.Get(made, "aura_light_enabled").is_undefined());
  ASSERT_EQ(game.LastError(), "");
}

// The argument is the number of attempts allowed. With a live surface none is used: the id stays,
// the result is 1 and the light is flagged for redrawing.
TEST_F(AuraLightRecordTest, ReInitLeavesALiveSurfaceAndFlagsTheLight) {
  game.RunScript("Aura_Light_Init", {16, 0, 1, 1}, self);
  // The flag is lowered first because Init leaves it at 1, which would hide whether ReInit raises
  // it.
  game.Set(self, "aura_light_update", 0);
  const double surface = Num(self, "aura_light_surface");
  game.console().Clear();
  Mark();
  EXPECT_EQ(game.RunScript("Aura_Light_ReInit", {25}, self).real(), 1);
  EXPECT_EQ(Created(), 0u);
  EXPECT_EQ(Num(self, "aura_light_surface"), surface);
  EXPECT_EQ(Num(self, "aura_light_update"), 1);
  // The message is printed even though no surface had to be made.
  EXPECT_EQ(game.console().Main(), "Light surface re-initialised\n");
}

// Radius 16 gives a 32 x 32 replacement. It is left uncleared here; the update clears a light
// surface before painting it.
TEST_F(AuraLightRecordTest, ReInitRemakesALostSurfaceUncleared) {
  game.RunScript("Aura_Light_Init", {16, 0, 1, 1}, self);
  // Emptying the table loses the surface while the record still holds its id.
  surfaces->live.clear();
  Mark();
  EXPECT_EQ(game.RunScript("Aura_Light_ReInit", {25}, self).real(), 1);
  ASSERT_EQ(Created(), 1u);
  EXPECT_EQ(Args(After("surface_create")[0]), (std::vector<double>{32, 32}));
  EXPECT_TRUE(surfaces->Live(game.Get(self, "aura_light_surface").int32()));
  EXPECT_TRUE(After("draw_clear_alpha").empty());
  EXPECT_EQ(Num(self, "aura_light_enabled"), 1);
}

// Every allowed attempt is used before giving up: 25 failures make 25 calls, and 0 attempts make
// none but still disable the light. The result is then 0, with both the update and enabled flags
// lowered.
TEST_F(AuraLightRecordTest, ReInitThatCannotMakeASurfaceDisablesTheLight) {
  for (const int attempts : {25, 3, 0}) {
    SCOPED_TRACE(attempts);
    // Creation has to work again for Init, so that each round starts from an enabled light with a
    // surface, which is then lost.
    surfaces->failing = false;
    game.RunScript("Aura_Light_Init", {16, 0, 1, 1}, self);
    surfaces->live.clear();
    surfaces->failing = true;
    game.console().Clear();
    Mark();
    EXPECT_EQ(game.RunScript("Aura_Light_ReInit", {attempts}, self).real(), 0);
    EXPECT_EQ(Created(), static_cast<size_t>(attempts));
    EXPECT_EQ(Num(self, "aura_light_update"), 0);
    EXPECT_EQ(Num(self, "aura_light_enabled"), 0);
    EXPECT_EQ(game.console().Main(), "Light surface re-initialised\nLight Surface Error - Light has been disabled\n");
  }
}

}  // namespace
}  // namespace xyl::test
