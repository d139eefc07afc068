// Both controls screens opened over a level (a player character in the room): the larger layout,
// the opaque backdrop, and the positions that follow from them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/menus/ControlsGame.h"
#include "runner/Object/CInstance.h"

namespace xyl::test {
namespace controls_in_level_test {

using ::testing::IsEmpty;

class ControlsInLevelTest : public ControlsGameTest {
 protected:
  void SetUp() override {
    LoadControls();
    EmptyKeyNameTable();
  }
};

// Over a level the row unit is a tenth of the GUI height and the base line a sixth of it; in the
// front end a fifteenth and the height over 1.9. The backdrop is drawn only over a level, first,
// and an inactive screen draws nothing but still sizes its layout.
TEST_F(ControlsInLevelTest, TheLayoutFollowsTheContextOnBothScreens) {
  struct Case {
    const char* object;
    bool level;
    double label_x;  // the first label's left edge
  };
  const double con_x = 1920 * 0.25 - 45;
  const double kbm_x = 1920 * 0.142857142857143 - 45;
  for (const Case& c : {Case{"obj_controls_menu_con", true, con_x}, Case{"obj_controls_menu_con", false, con_x},
                        Case{"obj_controls_menu_kbm", true, kbm_x}, Case{"obj_controls_menu_kbm", false, kbm_x}}) {
    SCOPED_TRACE(std::string(c.object) + (c.level ? " over a level" : " in the front end"));
    for (CInstance* p : game.Instances("obj_player_parent")) game.Call("instance_destroy", {p->id});
    Fresh();
    if (c.level) game.Create("obj_test_player_stand_in");
    CInstance* menu = game.Create(c.object, 0, 0, "controllers");
    const double space = c.level ? 108 : 72;
    const double base = c.level ? 1080.0 / 6 : 1080 / 1.9;
    draw->drawn.clear();
    game.RunEvent(menu, EVENT_DRAW, 64);
    EXPECT_THAT(draw->drawn, IsEmpty());
    EXPECT_NEAR(Var(menu, "space"), space, 1e-9);
    EXPECT_EQ(Var(menu, "menu_shift"), c.level ? 2 : -2.1);
    EXPECT_EQ(Var(menu, "interactable"), 0);

    Focus(menu);
    Frame(10);
    draw->drawn.clear();
    game.RunEvent(menu, EVENT_DRAW, 64);
    EXPECT_EQ(Var(menu, "title_font"), game.Global(c.level ? "fnt_80" : "fnt_60").real());
    EXPECT_EQ(Var(menu, "content_font"), game.Global(c.level ? "fnt_34" : "fnt_24").real());
    const auto fills = Drawn("draw_rectangle_color");
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills[0].arguments[2].real() == 9999 && fills[0].arguments[3].real() == 9999, c.level);
    const auto title = Drawn("draw_text_transformed");
    ASSERT_EQ(title.size(), 1u);
    EXPECT_NEAR(title[0].arguments[1].real(), base + space, 1e-9);
    const auto texts = Drawn("draw_text");
    ASSERT_FALSE(texts.empty());
    EXPECT_NEAR(texts[0].arguments[0].real(), c.label_x, 1e-9);
    EXPECT_NEAR(texts[0].arguments[1].real(), base + 1.6 * space, 1e-9);
    EXPECT_EQ(Var(menu, "interactable"), 1);
  }
}

}  // namespace controls_in_level_test
}  // namespace xyl::test
