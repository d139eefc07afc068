// The menu parent: the count of steps in control, the pause, the title room's fade-in value, the
// hand-over and its timing, the pointer sprite, the hover flag and the release of the surface.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "game/menus/MenuGame.h"
#include "runner/Object/CInstance.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;

class MenuParentTest : public MenuGameTest {
 protected:
  void SetUp() override { LoadMenus(); }
  CInstance* Child() { return game.Create("obj_menu_test_child", 0, 0, "controllers"); }
};

TEST_F(MenuParentTest, StepsInControlCountTo1000ThenGoOnFrom5AndIdleReadsZero) {
  CInstance* menu = Child();
  game.Set(menu, "active", 1);
  std::vector<double> seen;
  for (int step = 1; step <= 1003; ++step) {
    game.SetGlobal("pause", 0);
    game.Step();
    seen.push_back(Var(menu, "active_index"));
    // The game stays halted while a menu has control.
    ASSERT_EQ(game.Global("pause").real(), 1) << step;
  }
  for (int step = 1; step <= 1000; ++step) ASSERT_EQ(seen[step - 1], step);
  EXPECT_THAT(std::vector<double>(seen.begin() + 1000, seen.end()), ElementsAre(5, 6, 7));
  game.Set(menu, "active", 0);
  game.SetGlobal("pause", 0);
  game.Step();
  EXPECT_EQ(Var(menu, "active_index"), 0);
  EXPECT_EQ(game.Global("pause").real(), 0);
}

TEST_F(MenuParentTest, TheTitleRoomFadesInOver100StepsAndOtherRoomsStartShown) {
  CInstance* menu = Child();
  EXPECT_EQ(Var(menu, "shader_dim_current"), 0);
  EXPECT_EQ(Var(menu, "fading"), 0);
  EXPECT_EQ(Var(menu, "menu_surface"), -1);
  EXPECT_EQ(Var(menu, "shader_dim_increase"), 0.01);
  game.Step(99);
  EXPECT_LT(Var(menu, "shader_dim_current"), 1 - 1e-5);
  game.Step();
  EXPECT_NEAR(Var(menu, "shader_dim_current"), 1, 1e-5);
  game.Step(5);  // no further rise once there
  EXPECT_NEAR(Var(menu, "shader_dim_current"), 1, 1e-5);

  game.Call("room_goto_next");
  game.Step();
  CInstance* elsewhere = Child();
  EXPECT_EQ(Var(elsewhere, "shader_dim_current"), 1);
}

TEST_F(MenuParentTest, AHandOverFromFullAlphaCompletesInTheTenthEndStep) {
  // The target (an object earlier in the order) runs its End Step before the menu in control, so
  // it is seen as the hand-over leaves it.
  CInstance* to = game.Create("obj_confirm_menu", 0, 0, "controllers");
  CInstance* from = game.Create("obj_settings_menu", 0, 0, "controllers");
  game.Set(from, "active", 1);
  game.Step(3);
  game.Set(from, "dim_out", 1);
  game.Set(from, "dim_object", game.ObjectIndex("obj_confirm_menu"));
  for (int endStep = 1; endStep <= 9; ++endStep) {
    game.Step();
    ASSERT_EQ(Var(from, "active"), 1) << endStep;
    ASSERT_EQ(Var(to, "active"), 0) << endStep;
  }
  game.Step();
  EXPECT_EQ(Var(from, "active"), 0);
  EXPECT_EQ(Var(from, "dim_out"), 0);
  EXPECT_EQ(Var(to, "active"), 1);
  EXPECT_EQ(Var(to, "dim_alpha"), 0);
  // The target counts its first step in control in the next Step, and fades in at 0.1 a step.
  game.Step();
  EXPECT_EQ(Var(to, "active_index"), 1);
  EXPECT_NEAR(Var(to, "dim_alpha"), 0.1, 1e-9);
  EXPECT_EQ(Var(from, "active_index"), 0);
  // The menu that handed over rises back to full while idle.
  EXPECT_NEAR(Var(from, "dim_alpha"), 0.1, 1e-9);
}

// A target later in the instance order runs its own End Step after the hand-over in that same
// step, so it has begun its fade-in by the step's end.
TEST_F(MenuParentTest, ATargetLaterInTheOrderStartsItsFadeInTheSameStep) {
  CInstance* from = game.Create("obj_confirm_menu", 0, 0, "controllers");
  CInstance* to = game.Create("obj_settings_menu", 0, 0, "controllers");
  game.Set(from, "active", 1);
  game.Set(from, "dim_out", 1);
  game.Set(from, "dim_object", game.ObjectIndex("obj_settings_menu"));
  game.Step(10);
  EXPECT_EQ(Var(to, "active"), 1);
  EXPECT_NEAR(Var(to, "dim_alpha"), 0.1, 1e-9);
  game.Step(9);
  EXPECT_NEAR(Var(to, "dim_alpha"), 1, 1e-5);
}

TEST_F(MenuParentTest, AHandOverToAnObjectWithoutInstancesLeavesNoMenuInControl) {
  CInstance* from = Child();
  game.Set(from, "active", 1);
  game.Set(from, "dim_out", 1);
  game.Set(from, "dim_object", game.ObjectIndex("obj_settings_menu"));
  game.Step(10);
  EXPECT_EQ(Var(from, "active"), 0);
  for (CInstance* menu : game.Instances("obj_menu_parent")) EXPECT_EQ(Var(menu, "active"), 0);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(MenuParentTest, ThePointerIsTheMenuPointerOnlyWithoutAlarm0AndWithTheMouseDriving) {
  CInstance* menu = Child();
  struct Case {
    int alarm0;
    int mouseActive;
    double sprite;
  };
  for (const Case& c : {Case{-1, 1, 995}, Case{-1, 0, 999}, Case{100, 1, 999}, Case{100, 0, 999}}) {
    game.Set(menu, "mouse_active", c.mouseActive);
    game.RunScript("menu_test_set_alarm0", {c.alarm0}, menu);
    game.RunEvent(menu, EVENT_STEP, 2);
    EXPECT_EQ(game.RunScript("menu_test_cursor_sprite", {}, menu).real(), c.sprite) << c.alarm0 << " " << c.mouseActive;
  }
}

TEST_F(MenuParentTest, TheHoverFlagIsClearedByEveryEndStep) {
  CInstance* menu = Child();
  for (int active : {0, 1}) {
    game.Set(menu, "active", active);
    game.Set(menu, "mouse_hover_flag", 1);
    game.Step();
    EXPECT_EQ(Var(menu, "mouse_hover_flag"), 0);
  }
}

TEST_F(MenuParentTest, CleanUpFreesTheMenusSurfaceAndResetsADanglingTarget) {
  CInstance* menu = Child();
  const Value surface = game.RunScript("surface_create_safe", {64, 64});
  game.Set(menu, "menu_surface", surface);
  game.Call("surface_set_target", {surface});
  game.RunEvent(menu, EVENT_CLEANUP, 0);
  EXPECT_FALSE(Live(surface.int32()));
  EXPECT_TRUE(surfaces->targets.empty());
  // Nothing to free: nothing happens.
  CInstance* other = Child();
  game.RunEvent(other, EVENT_CLEANUP, 0);
  EXPECT_EQ(game.Calls("surface_free").size(), 1u);
}

}  // namespace
}  // namespace xyl::test
