// The grenade's detonation prompt: the ring, line and key box for keyboard and mouse, the button
// icon for a pad, its blink, and its absence while a menu is open.
#include <cmath>
#include <string>
#include <vector>

#include "game/GameColours.h"
#include "game/combat/GrenadeGame.h"

namespace xyl::test {
namespace {

constexpr int kFont20 = 4;
constexpr int kPadIcons = 9;
constexpr int kKeyF = 70;
constexpr int kKeyShift = 16;

class GrenadePromptTest : public GrenadeGameTest {
 protected:
  void SetUp() override {
    LoadGrenadeGame();
    game.SetGlobal("fnt_20", kFont20);
    game.SetGlobal("spr_controller_24", kPadIcons);
    // Both keys are in the map from the start, so a test changes the key shown by setting
    // f_ability_keyboard alone.
    const Value names = game.Call("ds_map_create");
    game.Call("ds_map_add", {names, kKeyF, "F"});
    game.Call("ds_map_add", {names, kKeyShift, "LSHIFT"});
    game.SetGlobal("keyboard_key_to_name", names);
    game.SetGlobal("f_ability_keyboard", kKeyF);
    game.SetGlobal("f_ability_controller", 32772);
    grenade = game.Create("obj_stun_grenade", 100, 50);  // at GUI (200, 100)
  }
  // Event 64 of the Draw group is Draw GUI, whose coordinates are here twice the room's. The log's
  // length is taken before the event, so a second Draw in a test leaves the first one's calls out
  // of Drawn.
  void Draw() {
    calls = game.Calls().size();
    game.RunEvent(grenade, EVENT_DRAW, 64);
  }
  // The calls of the last drawing, of one built-in.
  std::vector<StandInCall> Drawn(const std::string& name) {
    std::vector<StandInCall> out;
    for (size_t i = calls; i < game.Calls().size(); ++i) {
      if (game.Calls()[i].name == name) out.push_back(game.Calls()[i]);
    }
    return out;
  }
  // A wrong argument count ends only this helper, not the test, and keeps the loop from indexing
  // past the recorded arguments.
  static void ExpectArgs(const StandInCall& call, const std::vector<double>& expected) {
    ASSERT_EQ(call.arguments.size(), expected.size()) << call.name;
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_NEAR(call.arguments[i].real(), expected[i], 1e-4) << call.name << " " << i;
    }
  }

  CInstance* grenade = nullptr;
  size_t calls = 0;
};

TEST_F(GrenadePromptTest, KeyboardShowsTheKeyNameInABoxBesideTheRing) {
  Draw();
  const std::vector<StandInCall> boxes = Drawn("draw_rectangle_color");
  ASSERT_EQ(boxes.size(), 2u);
  // One character: o is half the box height, 12.
  ExpectArgs(boxes[0], {231, 90, 255, 114, 0, 0, 0, 0, 0});
  // The last argument selects the outline: 0 filled the box above, 1 draws its border.
  ExpectArgs(boxes[1], {231, 90, 255, 114, kAmber, kAmber, kAmber, kAmber, 1});
  const std::vector<StandInCall> alphas = Drawn("draw_set_alpha");
  ASSERT_GE(alphas.size(), 3u);
  EXPECT_EQ(alphas[1].arguments[0].real(), 0.4) << "the fill";
  EXPECT_EQ(alphas[2].arguments[0].real(), 1) << "the outline at the blink's alpha";
  const std::vector<StandInCall> texts = Drawn("draw_text_color");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(std::string(texts[0].arguments[2].text()), "F");
  // The text is centred on the box: (231 + 255) / 2 = 243.
  EXPECT_NEAR(texts[0].arguments[0].real(), 243, 1e-4);
  EXPECT_NEAR(texts[0].arguments[1].real(), 104, 1e-4);
  EXPECT_EQ(texts[0].arguments[3].real(), kAmber);
  EXPECT_EQ(texts[0].arguments[7].real(), 1);
  EXPECT_TRUE(Drawn("draw_sprite_ext").empty());
  for (const StandInCall& font : Drawn("draw_set_font")) EXPECT_EQ(font.arguments[0].real(), kFont20);
  const std::vector<StandInCall> lines = Drawn("draw_line_width_color");
  ASSERT_EQ(lines.size(), 1u);
  // The ring's radius is 20, so the line starts at 200 + 20 and stops one pixel short of the box
  // at 231.
  ExpectArgs(lines[0], {220, 100, 230, 100, 2, kAmber, kAmber});
  EXPECT_EQ(Drawn("draw_line_width").size(), 32u) << "the ring's segments";
  ASSERT_EQ(Drawn("draw_set_colour").size(), 1u);
  EXPECT_EQ(Drawn("draw_set_colour")[0].arguments[0].real(), kAmber);
  EXPECT_EQ(Drawn("draw_set_alpha").back().arguments[0].real(), 1) << "alpha put back";
}

TEST_F(GrenadePromptTest, ALongKeyNameIsCutToFiveCharactersAndWidensTheBox) {
  game.SetGlobal("f_ability_keyboard", kKeyShift);
  Draw();
  const std::vector<StandInCall> texts = Drawn("draw_text_color");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(std::string(texts[0].arguments[2].text()), "LSHIF");
  // o = 12 + 4 x the width of "-" (10).
  ExpectArgs(Drawn("draw_rectangle_color").at(0), {231, 90, 231 + 2 * 52, 114, 0, 0, 0, 0, 0});
  // The box is 2 x 52 = 104 wide, so its middle, where the text goes, moves from 243 to 283.
  EXPECT_NEAR(texts[0].arguments[0].real(), 231 + 52, 1e-4);
}

TEST_F(GrenadePromptTest, APadShowsTheButtonIconExceptForTheFirstButton) {
  game.SetGlobal("controller", 1);
  Draw();
  EXPECT_TRUE(Drawn("draw_rectangle_color").empty());
  EXPECT_TRUE(Drawn("draw_text_color").empty());
  const std::vector<StandInCall> icons = Drawn("draw_sprite_ext");
  ASSERT_EQ(icons.size(), 1u);
  // Frame 3 is the distance of button 32772 from the first button, 32769.
  ExpectArgs(icons[0], {kPadIcons, 3, 243, 100, 1, 1, 0, kAmber, 1});
  ExpectArgs(Drawn("draw_line_width_color").at(0), {220, 100, 235, 100, 2, kAmber, kAmber});

  game.SetGlobal("f_ability_controller", 32769);
  Draw();
  EXPECT_TRUE(Drawn("draw_sprite_ext").empty());
  // Only the icon is left out for the first button; the ring and its line are still drawn.
  EXPECT_EQ(Drawn("draw_line_width").size(), 32u);
  EXPECT_EQ(Drawn("draw_line_width_color").size(), 1u);
}

TEST_F(GrenadePromptTest, ThePromptBlinksInATwentyOneFrameCycle) {
  std::vector<double> drawn;
  // Each drawing lowers the alpha by 0.05 for the next one. Frame 20 is drawn at about 0, frame 21
  // is back at 1, and frame 22 shows the cycle starting again.
  for (int frame = 0; frame < 23; ++frame) {
    Draw();
    drawn.push_back(Drawn("draw_text_color").at(0).arguments[7].real());
  }
  for (int frame = 0; frame < 21; ++frame) EXPECT_NEAR(drawn[frame], 1 - 0.05 * frame, 1e-6) << frame;
  EXPECT_NEAR(drawn[21], 1, 1e-9);
  EXPECT_NEAR(drawn[22], 0.95, 1e-9);
}

TEST_F(GrenadePromptTest, AnActiveMenuHidesThePromptAndStopsTheBlink) {
  CInstance* menu = game.Create("obj_menu_parent");
  game.Set(menu, "active", 1);
  Draw();
  EXPECT_EQ(game.Calls().size(), calls) << "nothing drawn";
  EXPECT_EQ(Var(grenade, "flash_alpha"), 1);
  game.Set(menu, "active", 0);
  Draw();
  EXPECT_FALSE(Drawn("draw_line_width_color").empty());
  // This drawing used alpha 1 and then stored 0.95; had the hidden one advanced the blink, the
  // value would be lower.
  EXPECT_NEAR(Var(grenade, "flash_alpha"), 0.95, 1e-9);
}

TEST_F(GrenadePromptTest, AGrenadeOffScreenDrawsOutsideTheGuiUnclipped) {
  SetBuiltin(grenade, "x", -300);
  Draw();
  // Room x -300 becomes GUI x -600, and the line still starts 20 to the right of it.
  EXPECT_NEAR(Drawn("draw_line_width_color").at(0).arguments[0].real(), -600 + 20, 1e-3);
}

}  // namespace
}  // namespace xyl::test
