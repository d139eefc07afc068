// The light accessors: the status codes for a missing light and for an instance without the
// tested variable, what each setter writes, and the new light surface of a new radius.
#include <memory>
#include <string>
#include <vector>

#include "testkit/SurfaceStandIns.h"
#include "tests/game/lighting/AuraShadowGame.h"

namespace xyl::test {
namespace {

class LightAccessorsTest : public AuraShadowTest {
 protected:
  void SetUp() override {
    // Naming draw_clear_alpha here puts its calls on the record, which the radius test reads back
    // through game.Calls.
    LoadAuraGame({"draw_clear_alpha"});
    StandInSurfaces(game, surfaces);
  }
  double Run(const std::string& script, const std::vector<Value>& arguments) {
    return game.RunScript(script, arguments).real();
  }
  static double Id(CInstance* i) { return i->id; }
  std::shared_ptr<SurfaceTable> surfaces = std::make_shared<SurfaceTable>();
};

TEST_F(LightAccessorsTest, GettersReadTheRecordOrAnswerWhyNot) {
  CInstance* light = Light(10, 20, 64);
  game.Set(light, "aura_light_static", 1);
  game.Set(light, "aura_light_colour", 255);
  game.Set(light, "aura_light_alpha", 0.25);
  CInstance* plain = game.Create("obj_plain");
  CInstance* gone = Light(0, 0, 8);
  game.Call("instance_destroy", {Id(gone)});
  struct Row {
    const char* script;
    double value;
  };
  // The values set above differ from one another where they can, so a getter that reads the wrong
  // variable is likely to be caught. Enabled and updating are left as Light made them.
  const Row rows[] = {{"Aura_Light_Get_Enabled", 1}, {"Aura_Light_Get_Static", 1}, {"Aura_Light_Is_Updating", 1},
                      {"Aura_Light_Get_Radius", 64},  {"Aura_Light_Get_Colour", 255}, {"Aura_Light_Get_Alpha", 0.25}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.script);
    EXPECT_EQ(Run(row.script, {Id(light)}), row.value);
    EXPECT_EQ(Run(row.script, {Id(plain)}), -1);
    EXPECT_EQ(Run(row.script, {Id(gone)}), -4);
    // The value noone itself is answered like a destroyed light.
    EXPECT_EQ(Run(row.script, {-4}), -4);
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(LightAccessorsTest, SettersWriteOnlyWhenTheTestedVariableIsThere) {
  struct Row {
    const char* script;
    const char* variable;
    double given, stored;
  };
  // The last two rows show the alpha being clamped to the range 0 to 1: 1.5 is stored as 1 and
  // -0.2 as 0. The other setters store the value as given.
  const Row rows[] = {
      {"Aura_Light_Set_Enabled", "aura_light_enabled", 0, 0}, {"Aura_Light_Set_Update", "aura_light_update", 0, 0},
      {"Aura_Light_Set_Static", "aura_light_static", 1, 1},   {"Aura_Light_Set_Colour", "aura_light_colour", 65280, 65280},
      {"Aura_Light_Set_Alpha", "aura_light_alpha", 0.5, 0.5}, {"Aura_Light_Set_Alpha", "aura_light_alpha", 1.5, 1},
      {"Aura_Light_Set_Alpha", "aura_light_alpha", -0.2, 0},
  };
  CInstance* plain = game.Create("obj_plain");
  CInstance* gone = Light(0, 0, 8);
  game.Call("instance_destroy", {Id(gone)});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.script + std::string(" ") + std::to_string(row.given));
    // A new light for each row, so a value written by an earlier row cannot make a later one pass.
    CInstance* light = Light(10, 20, 64);
    EXPECT_EQ(Run(row.script, {Id(light), row.given}), 1);
    EXPECT_EQ(Real(light, row.variable), row.stored);
    EXPECT_EQ(Run(row.script, {Id(plain), row.given}), -1);
    EXPECT_TRUE(game.Get(plain, row.variable).is_undefined()) << "nothing written";
    EXPECT_EQ(Run(row.script, {Id(gone), row.given}), -4);
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(LightAccessorsTest, ASetterAnswersForAMissingLightOrVariableBeforeReadingTheValue) {
  // The value is read only once the light passed both tests: a call without one still gets -4 or
  // -1, and only a light that is there runs into the missing argument.
  const char* const setters[] = {"Aura_Light_Set_Enabled", "Aura_Light_Set_Update", "Aura_Light_Set_Static",
                                 "Aura_Light_Set_Colour", "Aura_Light_Set_Alpha"};
  CInstance* plain = game.Create("obj_plain");
  CInstance* gone = Light(0, 0, 8);
  game.Call("instance_destroy", {Id(gone)});
  for (const char* setter : setters) {
    SCOPED_TRACE(setter);
    // Only the id is passed, so reading the value first would raise the argument error instead of
    // giving -4.
    EXPECT_EQ(Run(setter, {Id(gone)}), -4);
    EXPECT_EQ(Run(setter, {Id(plain)}), -1);
    EXPECT_EQ(game.LastError(), "");
  }
  CInstance* light = Light(10, 20, 64);
  // The return value is ignored here; what counts is the error the missing argument leaves behind.
  Run("Aura_Light_Set_Alpha", {Id(light)});
  EXPECT_NE(game.LastError().find("referencing argument index out of range 1"), std::string::npos) << game.LastError();
}

TEST_F(LightAccessorsTest, ColourAndAlphaNeedOnlyTheUpdateFlagAndMakeTheirVariable) {
  CInstance* flagged = game.Create("obj_plain");
  // This one variable is enough for both setters to accept the instance, which has neither a
  // colour nor an alpha until they write them.
  game.Set(flagged, "aura_light_update", 0);
  EXPECT_EQ(Run("Aura_Light_Set_Colour", {Id(flagged), 255}), 1);
  EXPECT_EQ(Run("Aura_Light_Set_Alpha", {Id(flagged), 0.75}), 1);
  EXPECT_EQ(Real(flagged, "aura_light_colour"), 255);
  EXPECT_EQ(Real(flagged, "aura_light_alpha"), 0.75);
}

TEST_F(LightAccessorsTest, ALightThatStopsBeingStaticIsFlaggedForRedrawing) {
  CInstance* light = Light(10, 20, 64, -1, 1);
  // Cleared first, so that a raised flag can only come from the setter. Writing static 1 leaves it
  // at 0, and writing static 0 raises it to 1.
  game.Set(light, "aura_light_update", 0);
  EXPECT_EQ(Run("Aura_Light_Set_Static", {Id(light), 1}), 1);
  EXPECT_EQ(Real(light, "aura_light_update"), 0);
  EXPECT_EQ(Run("Aura_Light_Set_Static", {Id(light), 0}), 1);
  EXPECT_EQ(Real(light, "aura_light_static"), 0);
  EXPECT_EQ(Real(light, "aura_light_update"), 1);
}

TEST_F(LightAccessorsTest, ANewRadiusGivesANewClearedSurfaceAndRefitsTheSpriteOnlyWhenAsked) {
  // Made through surface_create_safe at twice the radius, 2 * 64 = 128, so the light starts with a
  // surface that the new radius has to replace.
  const Value old = game.RunScript("surface_create_safe", {128, 128});
  CInstance* light = Light(10, 20, 64, old);
  game.Set(light, "aura_light_update", 0);
  // Remembers how many calls were recorded so far; the scan below starts there and skips the
  // clearing done during set-up.
  const size_t mark = game.Calls().size();
  EXPECT_EQ(Run("Aura_Light_Set_Radius", {Id(light), 100}), 1);
  EXPECT_EQ(Real(light, "aura_light_radius"), 100);
  EXPECT_FALSE(surfaces->Live(old.int32())) << "the old surface is freed";
  const Value made = game.Get(light, "aura_light_surface");
  ASSERT_TRUE(surfaces->Live(made.int32()));
  // Width and height are both the new diameter, 2 * 100.
  EXPECT_EQ(surfaces->live[made.int32()], std::make_pair(200.0, 200.0));
  EXPECT_EQ(Real(light, "aura_light_update"), 1);
  EXPECT_EQ(light->image_xscale, 1) << "no third argument: the sprite keeps its scale";
  // Cleared to opaque black with the new surface as the target.
  std::vector<std::string> sequence;
  for (size_t i = mark; i < game.Calls().size(); ++i) {
    const StandInCall& c = game.Calls()[i];
    if (c.name == "surface_set_target" || c.name == "surface_reset_target") sequence.push_back(c.name);
    if (c.name == "draw_clear_alpha") {
      sequence.push_back("clear " + std::to_string(c.arguments[0].int32()) + " " + std::to_string(c.arguments[1].int32()));
    }
  }
  // The order matters: a clear before the target is set or after it is reset would land on another
  // surface.
  EXPECT_EQ(sequence, (std::vector<std::string>{"surface_set_target", "clear 0 1", "surface_reset_target"}));
  // No target is left set, so later drawing does not go to the light's surface.
  EXPECT_EQ(surfaces->Target(), -1);
  // The sprite is 64 x 32: fitted to a 200-pixel diameter.
  EXPECT_EQ(Run("Aura_Light_Set_Radius", {Id(light), 100, 1}), 1);
  // The scale is the diameter over the sprite's size: 200 / 64 = 3.125 across and 200 / 32 = 6.25
  // down.
  EXPECT_DOUBLE_EQ(light->image_xscale, 3.125);
  EXPECT_DOUBLE_EQ(light->image_yscale, 6.25);
  // A third argument of 0 counts as not asked: a refit to the diameter of 100 would have given an
  // xscale of 1.5625.
  EXPECT_EQ(Run("Aura_Light_Set_Radius", {Id(light), 50, 0}), 1);
  EXPECT_DOUBLE_EQ(light->image_xscale, 3.125);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(LightAccessorsTest, ANewRadiusThatGetsNoSurfaceAnswersZeroAndKeepsWhatItWrote) {
  CInstance* light = Light(10, 20, 64, game.Call("surface_create", {128, 128}));
  game.Set(light, "aura_light_update", 0);
  // Switched on only after the light has its surface, so it is the replacement that cannot be
  // made.
  surfaces->failing = true;
  EXPECT_EQ(Run("Aura_Light_Set_Radius", {Id(light), 30}), 0);
  EXPECT_EQ(Real(light, "aura_light_radius"), 30);
  EXPECT_EQ(Real(light, "aura_light_surface"), -1);
  // The radius is already the new one and the surface is -1, but the update flag stays down: the
  // script gives up before raising it.
  EXPECT_EQ(Real(light, "aura_light_update"), 0);
}

TEST_F(LightAccessorsTest, ANewRadiusGivenToAnObjectReachesEachOfItsLights) {
  CInstance* a = Light(10, 20, 64);
  CInstance* b = Light(30, 40, 16);
  // An object index stands for its instances here, so a single call changes both lights and
  // answers 1 once.
  EXPECT_EQ(Run("Aura_Light_Set_Radius", {game.ObjectIndex("obj_test_light"), 40}), 1);
  for (CInstance* light : {a, b}) {
    EXPECT_EQ(Real(light, "aura_light_radius"), 40);
    EXPECT_TRUE(surfaces->Live(game.Get(light, "aura_light_surface").int32()));
  }
  // One live surface per light: they do not share one, and no extra one is left over.
  EXPECT_EQ(surfaces->live.size(), 2u);
  CInstance* plain = game.Create("obj_plain");
  EXPECT_EQ(Run("Aura_Light_Set_Radius", {Id(plain), 40}), -1);
  EXPECT_TRUE(game.Get(plain, "aura_light_radius").is_undefined());
}

}  // namespace
}  // namespace xyl::test
