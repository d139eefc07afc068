// The prologue: the broadcast chain from the reporter to Dodor standing, the news panel's typing,
// presses and hand-over, and the prologue text's paragraph and caption.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/story/StoryGame.h"
#include "runner/IO/IO_Input.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;

class PrologueTest : public StoryGameTest {
 protected:
  void SetUp() override {
    LoadStory();
    game.StandIn("keyboard_check_pressed", [held = spaceHeld](const std::vector<Value>& a) {
      return Value(*held && a.at(0).real() == 32 ? 1 : 0);
    });
  }
  std::string Text(CInstance* i, const char* name) {
    const Value v = game.Get(i, name);
    return v.is_string() ? v.text() : "<not text>";
  }
  // One step of the panel with Space (and the accept button) held or not.
  void PanelStep(CInstance* panel, bool space, bool accept = false) {
    *spaceHeld = space;
    pads[0].down[32769] = accept;
    Update();
    game.RunEvent(panel, EVENT_STEP, 0);
    *spaceHeld = false;
  }
  std::shared_ptr<bool> spaceHeld = std::make_shared<bool>(false);
};

// ---- the broadcast chain ---------------------------------------------------------------------------

TEST_F(PrologueTest, TheReporterFadesInTo08AndOutToHandOverToTheScreen) {
  CInstance* reporter = game.Create("obj_reporter");
  CInstance* screen = game.Create("obj_screen");
  EXPECT_EQ(B(reporter, "image_alpha").real(), 0);
  EXPECT_EQ(B(screen, "image_xscale").real(), 0);
  EXPECT_NEAR(B(screen, "image_alpha").real(), 0.2, 1e-6);
  game.Set(reporter, "flag_appear", 1);
  game.Step(79);
  EXPECT_LT(B(reporter, "image_alpha").real(), 0.8 - 1e-3);
  game.Step(10);
  EXPECT_NEAR(B(reporter, "image_alpha").real(), 0.8, 1e-5);
  game.Set(reporter, "flag_exit", 1);
  game.Step(80);
  EXPECT_EQ(Count("obj_reporter"), 1u);
  game.Step();
  EXPECT_EQ(Count("obj_reporter"), 0u) << "below 0 after 81 steps from 0.8";
  // The screen, still at zero width, took the exit in the same step and brought in Dodor.
  EXPECT_EQ(Count("obj_screen"), 0u);
  EXPECT_EQ(Count("obj_dodor_standing"), 1u);
}

TEST_F(PrologueTest, AnExitOnATransparentReporterHandsOverOnTheFirstStep) {
  CInstance* reporter = game.Create("obj_reporter");
  CInstance* screen = game.Create("obj_screen");
  game.Set(screen, "flag_swipe", 1);
  game.Set(game.Create("obj_screen"), "flag_swipe", 1);
  game.Step(20);
  game.Set(reporter, "flag_exit", 1);
  game.Step();
  EXPECT_EQ(Count("obj_reporter"), 0u);
  EXPECT_EQ(V(screen, "flag_exit"), 1) << "every screen";
  EXPECT_EQ(Count("obj_screen"), 2u) << "a widened screen narrows first";
}

// The screen widens in 200 steps; an exit wins over the swipe, narrows it and brings in Dodor,
// who starts two seconds later at half speed and holds his last frame.
TEST_F(PrologueTest, TheScreenNarrowsAndBringsInDodorWhoGetsUpTwoSecondsLater) {
  CInstance* screen = game.Create("obj_screen");
  game.Set(screen, "flag_swipe", 1);
  game.Step(200);
  EXPECT_NEAR(B(screen, "image_xscale").real(), 1, 1e-4);
  game.Set(screen, "flag_exit", 1);
  game.Step(200);
  EXPECT_EQ(Count("obj_screen"), 1u);
  EXPECT_EQ(Count("obj_dodor_standing"), 0u);
  game.Step();
  EXPECT_EQ(Count("obj_screen"), 0u);
  ASSERT_EQ(Count("obj_dodor_standing"), 1u);
  CInstance* dodor = game.Instances("obj_dodor_standing").at(0);
  EXPECT_EQ(B(dodor, "x").real(), 380);
  EXPECT_EQ(B(dodor, "y").real(), 300);
  EXPECT_EQ(game.LayerOf(dodor), "Instances");
  EXPECT_EQ(Alarm(dodor, 0), 120);
  EXPECT_EQ(B(dodor, "image_speed").real(), 0);
  game.Step(120);
  EXPECT_EQ(B(dodor, "image_speed").real(), 0.5);
  game.RunEvent(dodor, EVENT_OTHER, 7);
  EXPECT_EQ(B(dodor, "image_index").real(), -1);
}

// The screen's hand-over arms every Dodor in the room, one already there too; an ended call makes
// a Dodor who holds his last frame play his animation again from its first frame at half speed.
TEST_F(PrologueTest, TheHandOverArmsEveryDodorAndAnEndedCallReplaysHisAnimation) {
  CInstance* earlier = game.Create("obj_dodor_standing");
  game.RunEvent(earlier, EVENT_ALARM, 0);
  game.RunEvent(earlier, EVENT_OTHER, 7);
  EXPECT_EQ(B(earlier, "image_index").real(), -1);
  EXPECT_EQ(Alarm(earlier, 0), -1);
  game.Set(game.Create("obj_screen"), "flag_exit", 1);
  game.Step();
  ASSERT_EQ(Count("obj_dodor_standing"), 2u);
  for (CInstance* dodor : game.Instances("obj_dodor_standing")) EXPECT_EQ(Alarm(dodor, 0), 120);
  game.Set(earlier, "call_end", 1);
  game.Step();
  EXPECT_EQ(B(earlier, "image_index").real(), 0);
  EXPECT_EQ(B(earlier, "image_speed").real(), 0.5);
  EXPECT_EQ(V(earlier, "call_end"), 0);
}

TEST_F(PrologueTest, AnEndedCallSetsDimAfterThreeSecondsAndClearsItAfterSix) {
  CInstance* dodor = game.Create("obj_dodor_standing");
  game.Set(dodor, "call_end", 1);
  game.Step();
  EXPECT_EQ(V(dodor, "call_end"), 0);
  EXPECT_EQ(B(dodor, "image_speed").real(), 0.5);
  game.Step(179);
  EXPECT_EQ(game.Global("dim").real(), 0);
  game.Step();
  EXPECT_EQ(game.Global("dim").real(), 1) << "three seconds after the call ended";
  game.Step(179);
  EXPECT_EQ(game.Global("dim").real(), 1);
  game.Step();
  EXPECT_EQ(game.Global("dim").real(), 0) << "six seconds after";
}

TEST_F(PrologueTest, TheDialogueWindowStaysInvisible) {
  CInstance* window = game.Create("obj_dialogue_window");
  EXPECT_EQ(B(window, "image_alpha").real(), 0);
}

// ---- the news panel ---------------------------------------------------------------------------------

TEST_F(PrologueTest, TheNewsPanelHoldsTwoBulletinsAndWaitsForItsFlag) {
  CInstance* panel = game.Create("obj_dodor_prologue_text");
  const auto bulletins = game.ListItems(game.Get(panel, "message_list"));
  ASSERT_EQ(bulletins.size(), 2u);
  const std::string first = bulletins[0].text();
  const std::string second = bulletins[1].text();
  EXPECT_EQ(first.size(), 682u);
  EXPECT_EQ(second.size(), 418u);
  EXPECT_EQ(first.rfind("\"Clashes between police and Central City residents continued this week", 0), 0u);
  EXPECT_EQ(second.rfind("\"Mayor Montgomery is expected to make a decision soon", 0), 0u);
  EXPECT_EQ(first.back(), '"');
  EXPECT_EQ(V(panel, "message_length"), 682);
  PanelStep(panel, true);
  game.RunEvent(panel, EVENT_DRAW, 64);
  EXPECT_EQ(V(panel, "characters"), 0) << "inactive: no typing, no input";
  EXPECT_TRUE(game.Calls("draw_rectangle").empty());
}

// A press while typing shows the whole bulletin (characters + 1000.5), the next moves on, and the
// press after the last bulletin raises every reporter's exit and removes the panel at once.
TEST_F(PrologueTest, PressesCompleteABulletinMoveOnAndFinallyHandOverToTheReporters) {
  CInstance* r1 = game.Create("obj_reporter");
  CInstance* r2 = game.Create("obj_reporter");
  CInstance* panel = game.Create("obj_dodor_prologue_text");
  game.Set(panel, "flag_active", 1);
  for (int i = 0; i < 5; ++i) PanelStep(panel, false);
  EXPECT_EQ(Text(panel, "message_draw"), std::string("\"Clas"));
  PanelStep(panel, true, true);  // Space and accept together: one press
  EXPECT_DOUBLE_EQ(V(panel, "characters"), 6 + 1000.5);
  EXPECT_EQ(V(panel, "hold"), 1);
  EXPECT_EQ(Text(panel, "message_draw").size(), 682u);
  EXPECT_EQ(V(panel, "message_current"), 0);
  PanelStep(panel, false);
  EXPECT_DOUBLE_EQ(V(panel, "characters"), 1006.5) << "no more typing";
  PanelStep(panel, true);
  EXPECT_EQ(V(panel, "message_current"), 1);
  EXPECT_EQ(V(panel, "characters"), 0);
  EXPECT_EQ(V(panel, "message_length"), 418);
  EXPECT_EQ(Text(panel, "message_draw"), "");
  // The press in the step that types the last character counts on a complete bulletin.
  for (int i = 0; i < 417; ++i) PanelStep(panel, false);
  const Value list = game.Get(panel, "message_list");
  PanelStep(panel, true);
  EXPECT_EQ(V(r1, "flag_exit"), 1);
  EXPECT_EQ(V(r2, "flag_exit"), 1);
  game.Step();
  EXPECT_EQ(Count("obj_dodor_prologue_text"), 0u);
  EXPECT_EQ(game.Call("ds_exists", {list, 2}).real(), 0) << "the panel's list goes with it";
  EXPECT_EQ(game.LastError(), "");
}

// The box follows the one-line width of the whole bulletin; the prompt sits 40 pixels above its
// bottom edge and names Space, the pad button or nothing, and its triangle bobs on a timer that
// runs only while a prompt shows.
TEST_F(PrologueTest, TheNewsPanelBoxAndItsPrompt) {
  CInstance* panel = game.Create("obj_dodor_prologue_text");
  game.Set(panel, "flag_active", 1);
  PanelStep(panel, false);
  game.RunEvent(panel, EVENT_DRAW, 64);
  const double lines = 6820.0 / 775;
  const double height = lines * 40 + 60 + 100;
  EXPECT_NEAR(V(panel, "box_y2"), height, 1e-9);
  EXPECT_THAT(Numbers("draw_rectangle"),
              ElementsAre(ElementsAre(850, 170, 1685, ::testing::DoubleNear(170 + height, 1e-9), 0),
                          ElementsAre(852, 172, 1683, ::testing::DoubleNear(168 + height, 1e-9), 0)));
  EXPECT_THAT(Numbers("draw_text_ext_colour").at(0), ElementsAre(880, 200, ::testing::IsNan(), 40, 775, 16777215,
                                                                  16777215, 16777215, 16777215, 1));
  EXPECT_TRUE(game.Calls("draw_triangle_colour").empty()) << "no prompt while typing";
  EXPECT_EQ(V(panel, "timer"), 0);
  PanelStep(panel, true);
  const double base = 170 + height - 30 - 10;
  for (const double controller : {0.0, 1.0, 2.0}) {
    game.SetGlobal("controller", controller);
    const size_t texts = game.Calls("draw_text_colour").size();
    const size_t icons = game.Calls("draw_sprite_ext").size();
    game.RunEvent(panel, EVENT_DRAW, 64);
    EXPECT_EQ(game.Calls("draw_text_colour").size() - texts, controller == 0 ? 1u : 0u);
    EXPECT_EQ(game.Calls("draw_sprite_ext").size() - icons, controller == 1 ? 1u : 0u);
  }
  EXPECT_THAT(Numbers("draw_text_colour").at(0),
              ElementsAre(1267.5, ::testing::DoubleNear(base, 1e-9), ::testing::IsNan(), 16777215, 16777215, 16777215,
                          16777215, 1));
  EXPECT_EQ(std::string(game.Calls("draw_text_colour").at(0).arguments.at(2).text()), "Space");
  EXPECT_THAT(Numbers("draw_sprite_ext").at(0),
              ElementsAre(77, 0, 1267.5 - 18, ::testing::DoubleNear(base + 8, 1e-9), 1, 1, 0, 16777215, 1));
  EXPECT_EQ(V(panel, "timer"), 3);
  const auto triangles = Numbers("draw_triangle_colour");
  const double bounce = -12 + std::sin(2 * 0.12) * 8;
  EXPECT_NEAR(triangles.at(2).at(0), 1267.5 + 50, 1e-9);
  EXPECT_NEAR(triangles.at(2).at(1), base - bounce, 1e-6);
  EXPECT_NEAR(triangles.at(2).at(5), base - bounce + 20 / 1.2, 1e-6);
}

// The prompt's bob runs on one timer for the whole panel: it stands still while a bulletin types
// and carries on where it left off once the next bulletin is complete.
TEST_F(PrologueTest, ThePromptsTimerRunsOnlyUnderAPromptAndCarriesOverToTheNextBulletin) {
  CInstance* panel = game.Create("obj_dodor_prologue_text");
  game.Set(panel, "flag_active", 1);
  PanelStep(panel, true);  // the first bulletin shown whole
  for (int i = 0; i < 5; ++i) game.RunEvent(panel, EVENT_DRAW, 64);
  EXPECT_EQ(V(panel, "timer"), 5);
  PanelStep(panel, true);  // on to the second bulletin
  PanelStep(panel, false);
  game.RunEvent(panel, EVENT_DRAW, 64);
  EXPECT_EQ(V(panel, "timer"), 5) << "no prompt while typing";
  PanelStep(panel, true);
  game.RunEvent(panel, EVENT_DRAW, 64);
  EXPECT_EQ(V(panel, "timer"), 6);
  const auto triangles = Numbers("draw_triangle_colour");
  ASSERT_EQ(triangles.size(), 6u);
  EXPECT_NEAR(V(panel, "bounce_y"), -12 + std::sin(5 * 0.12) * 8, 1e-6);
}

// ---- the prologue text ------------------------------------------------------------------------------

TEST_F(PrologueTest, TheParagraphTypesHoldsFadesAndTheCaptionStartsAtThe101stFadingStep) {
  CInstance* text = game.Create("obj_prologue_text");
  EXPECT_EQ(V(text, "message_length"), 518);
  EXPECT_EQ(V(text, "text_width"), 750);
  game.Step(518);
  EXPECT_EQ(Text(text, "message_draw").size(), 518u);
  EXPECT_EQ(Text(text, "message_draw").rfind("By the middle of the 21st century, the world plunged into a period of "
                                             "economic downturn", 0), 0u);
  EXPECT_EQ(Alarm(text, 0), -1);
  game.Step();
  EXPECT_EQ(Alarm(text, 0), 300);
  game.Step(300);
  EXPECT_EQ(V(text, "dim"), 1);
  EXPECT_NEAR(V(text, "text_alpha"), 0.99, 1e-9) << "the alarm's step is the first fading step";
  game.Step(99);
  EXPECT_EQ(V(text, "room_switch"), 0);
  EXPECT_NEAR(V(text, "text_alpha"), 0, 1e-9);
  game.Step();
  EXPECT_EQ(V(text, "room_switch"), 1) << "the 101st fading step";
  EXPECT_EQ(V(text, "text_alpha"), 1);
  EXPECT_EQ(V(text, "dim"), 0);
  EXPECT_EQ(V(text, "text_width"), 175);
  EXPECT_EQ(V(text, "message_length"), 33);
  game.Step(33);
  EXPECT_EQ(Text(text, "message_draw"), "New York City November 17th, 2048");
  game.Step(1 + 300 + 101);
  EXPECT_GT(Alarm(text, 1), 100) << "faded out: alarm 1 armed for two seconds";
  game.Step(122);
  EXPECT_GT(Alarm(text, 1), 100) << "and again once it has run out";
  EXPECT_EQ(V(text, "room_switch"), 1);
  game.RunEvent(text, EVENT_DRAW, 0);
  EXPECT_THAT(Numbers("draw_text_ext_colour").back(),
              ElementsAre(::testing::_, ::testing::_, ::testing::IsNan(), 30, 175, 16777215, 16777215, 16777215, 16777215,
                          ::testing::Lt(0)));
}

}  // namespace
}  // namespace xyl::test
