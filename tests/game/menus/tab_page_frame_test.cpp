// The tab pages' shared frame on the journal page and the map page: the tab row and its titles,
// the hover outline and its hit box moved by the letterbox offset, the hand-over on a click or the
// accept input, cycling with its locks, the page presented one pixel wider than the application,
// and the surface released. Tabs are 150 x 30 from x 745, 10 apart (TabMenuGame.h).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/menus/TabMenuGame.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TabFrameTest : public TabMenuGameTest {
 protected:
  // A journal page as its Create leaves it, with no story text for the level.
  CInstance* Journal() {
    CInstance* page = game.Create("obj_objective_menu", 100, 200, "controllers");
    for (const auto& [name, value] : std::vector<std::pair<const char*, Value>>{
             {"can_exit", 0}, {"menu_surface", -1}, {"w_width", 1920}, {"w_height", 1080}, {"border_size", 360},
             {"text_scale", 1}, {"cycle_right", 1}, {"cycle_left", 1}, {"first_step", 1},
             {"title_text", "MISSION OBJECTIVES"}, {"new_string", ""}}) {
      game.Set(page, name, value);
    }
    game.Set(page, "objective_map", game.Call("ds_map_create"));
    return page;
  }
  CInstance* Map() {
    game.Create("obj_map_controller");
    return game.Create("obj_map_menu", 100, 200, "controllers");
  }
  double TabLeft(int i) const { return 745 + 160 * i; }
  // A cycle press by its key (D or A) or by its pad action.
  static void PressCycle(bool key, bool right) {
    if (key) {
      TabInput().keys = {right ? 68 : 65};
    } else {
      (right ? TabInput().right : TabInput().left) = true;
    }
  }
  void Unlock(CInstance* page) {
    game.Set(page, "cycle_left", 0);
    game.Set(page, "cycle_right", 0);
  }
};

TEST_F(TabFrameTest, TheOwnTabIsOpaqueWithABlackTitleAndTheOthersFaintWithOrangeTitles) {
  for (const auto& [make, own] : std::vector<std::pair<bool, int>>{{true, 1}, {false, 2}}) {
    SCOPED_TRACE(own);
    Clear();
    if (make) Journal(); else Map();
    DrawTabs();
    const auto boxes = Drawn("draw_rectangle_color");
    ASSERT_GE(boxes.size(), 3u);
    const auto titles = Drawn("draw_text");
    ASSERT_GE(titles.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      EXPECT_THAT(Args("draw_rectangle_color")[i],
                  ElementsAre(TabLeft(i), 10, TabLeft(i) + 150, 40, kOrange, kOrange, kOrange, kOrange, 0));
      EXPECT_EQ(boxes[i].alpha, i == own ? 1 : 0.15);
      EXPECT_EQ(titles[i].colour, i == own ? 0 : kOrange);
      EXPECT_EQ(titles[i].alpha, 1);
      EXPECT_EQ(titles[i].font, 24);
      EXPECT_EQ(Args("draw_text")[i][0], TabLeft(i) + 75);
      EXPECT_EQ(Args("draw_text")[i][1], 25);
    }
    EXPECT_EQ(std::string(titles[0].arguments[2].text()), "Character");
    EXPECT_EQ(std::string(titles[2].arguments[2].text()), "Map");
  }
}

TEST_F(TabFrameTest, TheTitlesFollowTheLanguage) {
  game.SetGlobal("language_index", 1);
  Journal();
  DrawTabs();
  const auto titles = Drawn("draw_text");
  ASSERT_GE(titles.size(), 3u);
  EXPECT_EQ(std::string(titles[0].arguments[2].text()), "Personnage");
  // "Personnage" is the widest: 100 x 1.5.
  EXPECT_EQ(Args("draw_rectangle_color")[1][2] - Args("draw_rectangle_color")[1][0], 150);
}

TEST_F(TabFrameTest, TheTitleAndThePresentation) {
  CInstance* page = Journal();
  DrawTabs();
  const double surface = Var(page, "menu_surface");
  EXPECT_THAT(Numbers("surface_create"), ElementsAre(ElementsAre(1920, 1080)));
  const auto title = Drawn("draw_text_transformed_color");
  ASSERT_EQ(title.size(), 1u);
  EXPECT_THAT(Args("draw_text_transformed_color")[0],
              ElementsAre(960, 180, testing::IsNan(), 1, 1, 0, kOrange, kOrange, kOrange, kOrange, 1));
  EXPECT_EQ(std::string(title[0].arguments[2].text()), "MISSION OBJECTIVES");
  EXPECT_EQ(title[0].font, 34);
  EXPECT_EQ(title[0].target, surface);
  const auto shown = Drawn("draw_surface_stretched_ext");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_THAT(Args("draw_surface_stretched_ext")[0], ElementsAre(surface, 0, 0, 1921, 1080, kWhite, 1));
  EXPECT_EQ(shown[0].target, -1);
  // The GUI layer and the page cleared opaque black, then the GUI layer again before the page.
  EXPECT_THAT(Numbers("draw_clear_alpha"), ElementsAre(ElementsAre(0, 1), ElementsAre(0, 1), ElementsAre(0, 1)));
  // The map page's title stands at a sixth of its height.
  CInstance* map = Map();
  DrawTabs();
  EXPECT_EQ(Args("draw_text_transformed_color").back()[1], 180);
  EXPECT_EQ(std::string(Drawn("draw_text_transformed_color").back().arguments[2].text()), "AREA MAP");
  (void)map;
}

TEST_F(TabFrameTest, TheHitBoxIsTheTabMovedRightByTheLetterboxOffset) {
  struct Case {
    double offset, px, py;
    bool hit;
  };
  for (const Case c : {Case{0, 895, 25, true}, Case{0, 745, 10, true}, Case{0, 895, 40, true},
                       Case{0, 896, 25, false}, Case{0, 800, 41, false}, Case{40, 925, 25, true},
                       Case{40, 935, 25, true}, Case{40, 770, 25, false}}) {
    SCOPED_TRACE(c.px + c.offset / 1000);
    Clear();
    game.SetGlobal("Blackbar_Offset", c.offset);
    Journal();
    PointAt(c.px, c.py);
    DrawTabs();
    // The outline goes round the drawn tab 0, not the hit box.
    const auto lines = Args("draw_line_width");
    if (c.hit) {
      ASSERT_EQ(lines.size(), 4u);
      EXPECT_THAT(lines[0], ElementsAre(746, 10, 894, 10, 2));
      EXPECT_EQ(Drawn("draw_line_width")[0].colour, kOrange);
    } else {
      EXPECT_THAT(lines, IsEmpty());
    }
    EXPECT_THAT(Pages(), ElementsAre("obj_objective_menu"));  // hovering hands nothing over
  }
}

TEST_F(TabFrameTest, TheOwnTabNeverGetsTheOutlineNorTakesAClick) {
  Journal();
  PointAt(TabLeft(1) + 20, 20);
  TabInput().mouse = true;
  DrawTabs();
  EXPECT_THAT(Args("draw_line_width"), IsEmpty());
  EXPECT_THAT(Pages(), ElementsAre("obj_objective_menu"));
}

TEST_F(TabFrameTest, AClickOrTheAcceptInputOnAnotherTabHandsOver) {
  struct Case {
    bool map;
    int tab;
    bool mouse;
    const char* made;
  };
  for (const Case c : {Case{false, 0, true, "obj_info_menu"}, Case{false, 2, false, "obj_map_menu"},
                       Case{true, 0, false, "obj_info_menu"}, Case{true, 1, true, "obj_objective_menu"}}) {
    SCOPED_TRACE(c.made);
    Clear();
    CInstance* page = c.map ? Map() : Journal();
    const double own = page->id;
    PointAt(TabLeft(c.tab) + 5, 30);
    TabInput().mouse = c.mouse;
    TabInput().face1 = !c.mouse;
    game.RunEvent(page, EVENT_DRAW, 75);
    TabInput() = FakeTabInput();
    // The old page presented its frame, then went; the new one stands where it stood.
    EXPECT_EQ(Drawn("draw_surface_stretched_ext").size(), 1u);
    ASSERT_THAT(Pages(), ElementsAre(c.made));
    CInstance* made = game.Instances(c.made)[0];
    EXPECT_NE(made->id, own);
    EXPECT_EQ(made->x, 100);
    EXPECT_EQ(made->y, 200);
    draw->drawn.clear();
  }
}

TEST_F(TabFrameTest, CyclingGoesToTheNeighbourOnEachSide) {
  struct Case {
    bool map;
    bool right;
    bool key;
    const char* made;
  };
  for (const Case c : {Case{false, true, false, "obj_map_menu"}, Case{false, false, false, "obj_info_menu"},
                       Case{true, true, false, "obj_info_menu"}, Case{true, false, false, "obj_objective_menu"},
                       Case{false, true, true, "obj_map_menu"}, Case{true, false, true, "obj_objective_menu"}}) {
    SCOPED_TRACE(std::string(c.made) + (c.key ? " key" : " action"));
    Clear();
    CInstance* page = c.map ? Map() : Journal();
    Unlock(page);
    PressCycle(c.key, c.right);
    game.RunEvent(page, EVENT_DRAW, 75);
    TabInput() = FakeTabInput();
    EXPECT_THAT(Pages(), ElementsAre(c.made));
  }
}

TEST_F(TabFrameTest, AFreshPageIgnoresThePressThatOpenedItAndUnlocksOnAQuietFrame) {
  CInstance* page = Journal();
  TabInput().right = true;
  DrawTabs();
  EXPECT_THAT(Pages(), ElementsAre("obj_objective_menu"));
  EXPECT_EQ(Var(page, "cycle_left"), 1);  // a press keeps both locks
  EXPECT_EQ(Var(page, "cycle_right"), 1);
  TabInput().right = false;
  DrawTabs();
  EXPECT_EQ(Var(page, "cycle_left"), 0);
  EXPECT_EQ(Var(page, "cycle_right"), 0);
  TabInput().right = true;
  DrawTabs();
  EXPECT_THAT(Pages(), ElementsAre("obj_map_menu"));
}

TEST_F(TabFrameTest, BothActionsTogetherCycleNothingButTheKeysStillDoAndRightWins) {
  CInstance* page = Journal();
  TabInput().right = true;
  TabInput().left = true;
  DrawTabs();
  EXPECT_THAT(Pages(), ElementsAre("obj_objective_menu"));
  EXPECT_EQ(Var(page, "cycle_left"), 0);  // cycle_dir 0: the locks clear
  // The right key with the left action: the rightward rule holds through the key.
  TabInput().left = true;
  TabInput().right = false;
  TabInput().keys = {68};
  DrawTabs();
  EXPECT_THAT(Pages(), ElementsAre("obj_map_menu"));
}

// A tab clicked (or accepted) in the frame of a left or right press hands over to the clicked tab
// alone: a second page made by the cycling stayed open beside it, and an Escape right after one of
// the two handed over closed only the other, which left a page on the screen over a running game.
TEST_F(TabFrameTest, AClickInTheFrameOfACycleOpensTheClickedPageAlone) {
  struct Case {
    const char* what;
    bool face1;
    bool right;
    bool key;
  };
  const Case cases[] = {
      {"click, right action", false, true, false}, {"click, left action", false, false, false},
      {"click, right key", false, true, true},     {"accept, left key", true, false, true},
      {"accept, right action", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clear();
    CInstance* page = Journal();
    Unlock(page);
    PointAt(TabLeft(2) + 5, 30);
    (c.face1 ? TabInput().face1 : TabInput().mouse) = true;
    PressCycle(c.key, c.right);
    game.RunEvent(page, EVENT_DRAW, 75);
    TabInput() = FakeTabInput();
    EXPECT_THAT(Pages(), ElementsAre("obj_map_menu"));
  }
}

class TabFrameKeysAndMouseTest : public TabFrameTest {
 protected:
  TabFrameKeysAndMouseTest() { standInKeysAndMouse = false; }
};

// The controls menu binds Left and Right to a key or a mouse button alike: each is read from the
// device its code belongs to, and a binding of 0 (the key name "None") is no press, though the
// keyboard's tables take 0 for "no key" and 1 for "any key".
TEST_F(TabFrameKeysAndMouseTest, CyclingReadsEachBindingFromItsOwnDevice) {
  struct Case {
    const char* what;
    double right;
    double left;
    int key;     // key pressed, 0: none
    int button;  // mouse button pressed, 0: none
    const char* made;  // the page the journal hands over to, null: none
  };
  const Case cases[] = {
      {"right on a key", 68, 65, 68, 0, "obj_map_menu"},
      {"right on the right button", 2, 65, 0, 2, "obj_map_menu"},
      {"left on the middle button", 68, 3, 0, 3, "obj_info_menu"},
      {"right on the left button, a key pressed", 1, 65, 87, 0, nullptr},
      {"right on a key, a click", 68, 65, 0, 2, nullptr},
      {"right on None, nothing pressed", 0, 65, 0, 0, nullptr},
      {"left on None, nothing pressed", 68, 0, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clear();
    game.SetGlobal("right_keyboard", c.right);
    game.SetGlobal("left_keyboard", c.left);
    CInstance* page = Journal();
    Unlock(page);
    if (c.key != 0) IO_PostKeyDown(c.key, false);
    if (c.button != 0) IO_PostMouseDown(c.button, 0, 0);
    IO_UpdateStep();
    game.RunEvent(page, EVENT_DRAW, 75);
    ResetKeyboardAndMouse();
    if (c.made != nullptr) {
      EXPECT_THAT(Pages(), ElementsAre(c.made));
    } else {
      EXPECT_THAT(Pages(), ElementsAre("obj_objective_menu"));
    }
  }
}

// Left and Right bound to the mouse's left button: a click on a tab is that tab's hand-over alone.
TEST_F(TabFrameKeysAndMouseTest, AClickOnATabWithACycleOnTheLeftButtonOpensTheClickedPageAlone) {
  for (const auto& [right, left] : std::vector<std::pair<double, double>>{{1, 65}, {68, 1}}) {
    SCOPED_TRACE(right);
    Clear();
    game.SetGlobal("right_keyboard", right);
    game.SetGlobal("left_keyboard", left);
    CInstance* page = Journal();
    Unlock(page);
    PointAt(TabLeft(0) + 5, 30);
    IO_PostMouseDown(1, 0, 0);
    IO_UpdateStep();
    game.RunEvent(page, EVENT_DRAW, 75);
    ResetKeyboardAndMouse();
    EXPECT_THAT(Pages(), ElementsAre("obj_info_menu"));
  }
}

TEST_F(TabFrameTest, TheMapPageWithoutAControllerDrawsNothingAtAll) {
  CInstance* page = game.Create("obj_map_menu", 0, 0, "controllers");
  TabInput().mouse = true;
  PointAt(TabLeft(0) + 5, 20);
  DrawTabs();
  EXPECT_THAT(draw->drawn, IsEmpty());
  EXPECT_THAT(Since("surface_create"), IsEmpty());
  EXPECT_THAT(Pages(), ElementsAre("obj_map_menu"));
  EXPECT_EQ(Var(page, "menu_surface"), -1);
}

TEST_F(TabFrameTest, CleanUpReleasesTheSurfaceOnce) {
  for (bool map : {false, true}) {
    SCOPED_TRACE(map);
    CInstance* page = map ? Map() : Journal();
    DrawTabs();
    const int surface = static_cast<int>(Var(page, "menu_surface"));
    EXPECT_TRUE(Live(surface));
    Destroy(page);
    EXPECT_FALSE(Live(surface));
  }
  // A page that never drew has no surface to release: its Clean Up frees nothing.
  CInstance* fresh = Journal();
  const int before = surfaces->freed;
  Destroy(fresh);
  EXPECT_EQ(surfaces->freed, before);
}

TEST_F(TabFrameTest, TheCursorIsDrawnLast) {
  Journal();
  DrawTabs();
  ASSERT_FALSE(draw->drawn.empty());
  EXPECT_EQ(draw->drawn.back().name, "draw_sprite_ext");
}

}  // namespace
}  // namespace xyl::test
