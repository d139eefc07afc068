// The backdrop behind the menu in control: opaque black over a game room, the scrolling band and
// the picture on the title screen with its wrap at 960, and the fade cover inside the backdrop on
// wide displays and stacked on the GUI layer by every menu on narrower ones.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/menus/MenuGame.h"
#include "runner/Object/CInstance.h"

namespace xyl::test {
namespace {

using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class BackdropTest : public MenuGameTest {
 protected:
  void SetUp() override {
    LoadMenus();
    menu = game.Create("obj_menu_test_child", 0, 0, "controllers");
    game.Set(menu, "active", 1);
  }
  void Backdrop(CInstance* who = nullptr) {
    draw->drawn.clear();
    game.RunEvent(who == nullptr ? menu : who, EVENT_DRAW, 74);
  }
  std::vector<std::vector<double>> Calls(const std::string& name) {
    std::vector<std::vector<double>> out;
    for (const auto& d : Drawn(name)) {
      std::vector<double> row;
      for (const Value& v : d.arguments) row.push_back(v.real());
      out.push_back(row);
    }
    return out;
  }
  double Scroll() { return game.Global("scroll_index").real(); }

  CInstance* menu = nullptr;
};

TEST_F(BackdropTest, InAGameRoomTheMenuInControlHidesTheGameBehindOpaqueBlack) {
  game.Create("obj_dodor", 0, 0, "Instances");
  game.SetGlobal("scroll_index", 100);
  game.Set(menu, "shader_dim_current", 1);
  Backdrop();
  EXPECT_THAT(Calls("draw_clear_alpha"), ElementsAre(ElementsAre(0, 0), ElementsAre(0, 1)));
  EXPECT_EQ(Drawn("draw_clear_alpha")[1].alpha, 1);
  const auto rects = Drawn("draw_rectangle_color");
  ASSERT_EQ(rects.size(), 2u);  // the black fill and the cover at alpha 0
  EXPECT_THAT(Calls("draw_rectangle_color")[0], ElementsAre(0, 0, 1920, 1080, 0, 0, 0, 0, 0));
  EXPECT_EQ(rects[0].alpha, 1);
  EXPECT_EQ(rects[1].alpha, 0);
  EXPECT_THAT(Drawn("draw_sprite_ext"), IsEmpty());
  EXPECT_THAT(Drawn("draw_sprite"), IsEmpty());
  EXPECT_EQ(Scroll(), 100);
  // Made at 1920 x 1080, put over the GUI at AppWidth + 1 by AppHeight, untinted, and freed.
  const auto shown = Drawn("draw_surface_stretched_ext");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_THAT(Calls("draw_surface_stretched_ext")[0], ElementsAre(rects[0].target, 0, 0, 1921, 1080, 16777215, 1));
  EXPECT_EQ(shown[0].target, -1);
  EXPECT_TRUE(surfaces->live.empty());
  EXPECT_EQ(draw->alpha, 1);
}

TEST_F(BackdropTest, OnTheTitleScreenTheBandScrollsByScrollSpeedAndThePictureLiesOverIt) {
  game.SetGlobal("scroll_index", 10);
  Backdrop();
  EXPECT_THAT(Calls("draw_sprite_ext"), ElementsAre(ElementsAre(977, 0, -10, 168, 2, 2, 0, 16777215, 1),
                                                    ElementsAre(977, 0, 950, 168, 2, 2, 0, 16777215, 1),
                                                    ElementsAre(977, 0, 1910, 168, 2, 2, 0, 16777215, 1)));
  EXPECT_THAT(Calls("draw_sprite"), ElementsAre(ElementsAre(1063, 0, 0, 0)));
  EXPECT_NEAR(Scroll(), 10.2, 1e-9);
  // Idle menus draw no band and move nothing.
  game.Set(menu, "active", 0);
  Backdrop();
  EXPECT_THAT(Drawn("draw_sprite_ext"), IsEmpty());
  EXPECT_NEAR(Scroll(), 10.2, 1e-9);
}

TEST_F(BackdropTest, TheBandReturnsToItsStartEvery4800Frames) {
  int wraps = 0;
  for (int frame = 1; frame <= 9601; ++frame) {
    Backdrop();
    const double x = Calls("draw_sprite_ext")[0][2];
    if (frame > 1 && std::fabs(x) < 1e-6) {
      ++wraps;
      EXPECT_TRUE(frame == 4801 || frame == 9601) << frame;
    }
  }
  EXPECT_EQ(wraps, 2);
  // The offset is a global: a menu of the next room goes on from it.
  const double left = Scroll();
  game.Call("room_goto_next");
  game.Step();
  CInstance* next = game.Create("obj_menu_test_child", 0, 0, "controllers");
  game.Set(next, "active", 1);
  Backdrop(next);
  EXPECT_NEAR(Calls("draw_sprite_ext")[0][2], -left, 1e-6);
}

TEST_F(BackdropTest, OnWideDisplaysTheFadeCoverLiesInsideTheBackdrop) {
  for (double width : {1920.0, 2560.0}) {
    draw->displayWidth = width;
    game.Set(menu, "shader_dim_current", 0.25);
    Backdrop();
    const auto rects = Drawn("draw_rectangle_color");
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[1].alpha, 0.75);
    EXPECT_NE(rects[1].target, -1);
    EXPECT_EQ(draw->alpha, 1);
  }
}

TEST_F(BackdropTest, OnNarrowDisplaysEveryMenuDrawsItsOwnCoverOnTheGuiLayer) {
  draw->displayWidth = 1600;
  std::vector<CInstance*> idle;
  for (int i = 0; i < 3; ++i) idle.push_back(game.Create("obj_menu_test_child", 0, 0, "controllers"));
  draw->drawn.clear();
  for (CInstance* m : game.Instances("obj_menu_parent")) game.RunEvent(m, EVENT_DRAW, 74);
  std::vector<MenuDrawState::Drawn> covers;
  for (const auto& d : Drawn("draw_rectangle_color")) {
    if (d.target == -1) covers.push_back(d);
  }
  ASSERT_EQ(covers.size(), 4u);  // stacked: one per menu, in control or idle
  for (const auto& c : covers) {
    EXPECT_EQ(c.alpha, 1);
    EXPECT_EQ(c.arguments[2].real(), 1600);
  }
  EXPECT_EQ(draw->alpha, 1);
  // Once the fade-in is over the covers change nothing.
  for (CInstance* m : game.Instances("obj_menu_parent")) game.Set(m, "shader_dim_current", 1);
  draw->drawn.clear();
  for (CInstance* m : game.Instances("obj_menu_parent")) game.RunEvent(m, EVENT_DRAW, 74);
  for (const auto& d : Drawn("draw_rectangle_color")) {
    if (d.target == -1) {
      EXPECT_EQ(d.alpha, 0);
    }
  }
}

TEST_F(BackdropTest, WithoutASurfaceTargetNothingIsStretchedOverTheGuiLayer) {
  surfaces->failing = true;
  Backdrop();
  EXPECT_THAT(Drawn("draw_surface_stretched_ext"), IsEmpty());
  EXPECT_EQ(draw->alpha, 1);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
