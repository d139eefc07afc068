// The controller's settings accessors: the shared answers without a controller or a setting, the
// clamped alpha, softness by whether the soft shader compiled, the anti-aliasing level held to the
// display's, and a view change that needs a main surface.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/lighting/AuraAA.h"
#include "runner/Object/CInstance.h"
#include "tests/game/lighting/AuraGame.h"

namespace xyl::test {
namespace {

const char* const kGetters[] = {"Aura_Get_Colour", "Aura_Get_Alpha", "Aura_Get_Soft", "Aura_Get_AA", "Aura_Get_View"};
const char* const kSetters[] = {"Aura_Set_Colour", "Aura_Set_Alpha", "Aura_Set_Soft", "Aura_Set_AA", "Aura_Set_View"};

class AuraSettingsTest : public AuraTest {
 protected:
  void SetUp() override {
    game.StandIn("shader_is_compiled", [this](const std::vector<Value>&) { return Value(shaderCompiled ? 1 : 0); });
    game.StandIn("shader_get_uniform", [](const std::vector<Value>&) { return Value(7); });
    game.StandIn("display_reset");
    game.StandIn("show_message");
    LoadAuraGame();
    caller = game.Create("obj_other");
  }
  CInstance* MakeController() {
    controller = Controller();
    return controller;
  }
  double Run(const std::string& script, std::vector<Value> arguments = {}) {
    return game.RunScript(script, arguments, caller).real();
  }

  bool shaderCompiled = true;
  CInstance* caller = nullptr;
  CInstance* controller = nullptr;
};

TEST_F(AuraSettingsTest, WithoutAControllerEveryAccessorAnswersNoone) {
  for (const char* getter : kGetters) EXPECT_EQ(Run(getter), -4) << getter;
  for (const char* setter : kSetters) EXPECT_EQ(Run(setter, {1}), -4) << setter;
  EXPECT_TRUE(game.Calls("display_reset").empty());
  EXPECT_TRUE(game.Instances("obj_Aura_Control").empty());
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(AuraSettingsTest, TheGettersReadTheController) {
  MakeController();
  game.Set(controller, "aura_colour", 255);
  game.Set(controller, "aura_alpha", 0.4);
  game.Set(controller, "aura_soft", 2);
  game.Set(controller, "aura_view", 3);
  EXPECT_EQ(Run("Aura_Get_Colour"), 255);
  EXPECT_EQ(Run("Aura_Get_Alpha"), 0.4);
  EXPECT_EQ(Run("Aura_Get_Soft"), 2);
  EXPECT_EQ(Run("Aura_Get_View"), 3);
}

TEST_F(AuraSettingsTest, AControllerWithoutTheSettingAnswersMinusOne) {
  // Aura_Init never makes the anti-aliasing level.
  MakeController();
  EXPECT_EQ(Run("Aura_Get_AA"), -1);
  EXPECT_EQ(Run("Aura_Set_AA", {4}), -1);
  EXPECT_TRUE(game.Calls("display_reset").empty());
  EXPECT_TRUE(game.Get(controller, "aura_aa").is_undefined());
}

TEST_F(AuraSettingsTest, ColourIsStoredAndAlphaClampedToZeroToOne) {
  MakeController();
  EXPECT_EQ(Run("Aura_Set_Colour", {65280}), 1);
  EXPECT_EQ(Num(controller, "aura_colour"), 65280);
  for (const auto& [asked, stored] : std::vector<std::pair<double, double>>{{1.5, 1}, {-0.2, 0}, {0.3, 0.3}}) {
    EXPECT_EQ(Run("Aura_Set_Alpha", {asked}), 1);
    EXPECT_EQ(Num(controller, "aura_alpha"), stored) << asked;
  }
}

TEST_F(AuraSettingsTest, SoftnessNeedsTheCompiledShader) {
  MakeController();
  game.Set(controller, "aura_soft_usize", -1);
  EXPECT_EQ(Run("Aura_Set_Soft", {2}), 1);
  EXPECT_EQ(Num(controller, "aura_soft"), 2);
  EXPECT_EQ(Num(controller, "aura_soft_usize"), 7);

  // Zero turns softening off and keeps the uniform.
  EXPECT_EQ(Run("Aura_Set_Soft", {0}), 0);
  EXPECT_EQ(Num(controller, "aura_soft"), 0);
  EXPECT_EQ(Num(controller, "aura_soft_usize"), 7);

  // Without the shader softening stays off, so the composite never sets it.
  shaderCompiled = false;
  game.Set(controller, "aura_soft_usize", -1);
  EXPECT_EQ(Run("Aura_Set_Soft", {2}), 0);
  EXPECT_EQ(Num(controller, "aura_soft"), 0);
  EXPECT_EQ(Num(controller, "aura_soft_usize"), -1);
}

TEST(AuraAALevelTest, TheLevelIsHeldToTheLargestTheDisplayOffers) {
  struct Row {
    double asked, display, stored;
  };
  const Row rows[] = {{16, 14, 8}, {4, 2, 2}, {8, 0, 0}, {2, 14, 2}, {8, 12, 8}, {8, 11.9, 4},
                      {8, 6, 4},   {8, 5, 2}, {1, 1, 0}, {0, 14, 0}};
  for (const Row& row : rows) {
    EXPECT_EQ(AuraAALevel(row.asked, row.display).real(), row.stored) << row.asked << " on " << row.display;
  }
}

TEST_F(AuraSettingsTest, SetAAStoresTheLevelAndResetsTheDisplay) {
  MakeController();
  game.Set(controller, "aura_aa", 0);
  // This runner's display offers no anti-aliasing.
  ASSERT_EQ(game.Call("variable_instance_exists", {controller->id, "aura_aa"}).real(), 1);
  EXPECT_EQ(Run("Aura_Set_AA", {8}), 1);
  EXPECT_EQ(Num(controller, "aura_aa"), 0);
  ASSERT_EQ(game.Calls("display_reset").size(), 1u);
  EXPECT_EQ(game.Calls("display_reset")[0].arguments[0].real(), 0);
  EXPECT_EQ(game.Calls("display_reset")[0].arguments[1].real(), 0);
  EXPECT_EQ(Run("Aura_Get_AA"), 0);
}

TEST_F(AuraSettingsTest, SetViewKeepsTheOldViewWhenNoMainSurfaceCanBeHad) {
  MakeController();
  // Lighting off: nothing to make, the old view stays.
  game.SetGlobal("aura_active", 0);
  EXPECT_EQ(Run("Aura_Set_View", {0}), 0);
  EXPECT_EQ(Num(controller, "aura_view"), -1);

  // On, with the surface there: the view changes, the surface keeps its size.
  game.SetGlobal("aura_active", 1);
  const double main = Num(controller, "aura_surface");
  EXPECT_EQ(Run("Aura_Set_View", {0}), 1);
  EXPECT_EQ(Num(controller, "aura_view"), 0);
  EXPECT_EQ(Num(controller, "aura_surface"), main);

  // On, with a surface that can no longer be made.
  surfaces->live.clear();
  surfaces->failing = true;
  EXPECT_EQ(Run("Aura_Set_View", {2}), 0);
  EXPECT_EQ(Num(controller, "aura_view"), 0);
  EXPECT_EQ(game.Calls("show_message").size(), 1u);
}

}  // namespace
}  // namespace xyl::test
