// The demo thanks screen: its wait, sound, two lines, pointer and the fade that restarts the game.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/boot/CreditsGame.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// ---- obj_demo_thanks -----------------------------------------------------------------------------

TEST_F(CreditsTest, TheDemoThanksScreenWaitsTwoSecondsWithTheEffectsVolumeRestored) {
  LoadGame();
  // The pointer starts at 993 so that the later change to 995 can be told from a cursor left
  // alone.
  g_RunnerGlobals.cursorSprite = 993;
  CInstance* screen = game.Create("obj_demo_thanks");
  EXPECT_EQ(Alarm(screen, 0), 120);
  EXPECT_EQ(Alarm(screen, 1), 720);
  EXPECT_EQ(V(screen, "draw_flag"), 0);
  EXPECT_EQ(V(screen, "menu_surface"), -1);
  EXPECT_STREQ(game.Get(screen, "next_location").text(), "restart game");
  EXPECT_DOUBLE_EQ(G("sound_volume"), 0.4);
  // The restored volume must reach the emitter too, not just the global: one gain call, on emitter
  // 3, with the same 0.4.
  EXPECT_THAT(Numbers("audio_emitter_gain"), ElementsAre(ElementsAre(3, 0.4)));
  EXPECT_EQ(G("sound_fade_in"), 0);
  EXPECT_EQ(G("dim_sound"), 0);
  // 119 steps with the draw events after each, one step short of alarm 0. In all that time there
  // may be no surface, text, sound or pointer change.
  for (int i = 0; i < 119; ++i) {
    game.Step();
    for (int e : {74, 64, 75}) Draw(screen, e);
  }
  EXPECT_THAT(game.Calls("surface_create"), IsEmpty());
  EXPECT_THAT(game.Calls("draw_text_color"), IsEmpty());
  EXPECT_THAT(game.Calls("audio_play_sound_on"), IsEmpty());
  EXPECT_EQ(CursorSprite(), 993);
  EXPECT_EQ(G("cursor_show"), 0);
  game.Step();
  // Step 120 sets off alarm 0, which plays the sound, even before anything is drawn.
  EXPECT_THAT(Numbers("audio_play_sound_on"), ElementsAre(ElementsAre(3, 189, 0, 300)));
  // Event 74 alone must set the pointer; waiting for one of the other two draw events would show
  // the old cursor longer.
  Draw(screen, 74);
  EXPECT_EQ(CursorSprite(), 995) << "the pointer from the GUI pass of that same frame";
  EXPECT_EQ(G("cursor_show"), 1);
  // 120 steps are done and 599 more make 719, one short of alarm 1 at 720.
  game.Step(599);
  EXPECT_EQ(game.Calls("audio_play_sound_on").size(), 1u);
  EXPECT_THAT(Fades(), IsEmpty());
  game.Step();
  ASSERT_EQ(Fades().size(), 1u);
  CInstance* fade = Fades()[0];
  EXPECT_EQ(V(fade, "dim_speed"), -0.01);
  EXPECT_EQ(V(fade, "dim_alpha"), 0);
  EXPECT_EQ(V(fade, "alarm_time"), 1);
  EXPECT_EQ(V(fade, "dim_music_flag"), 0);
  EXPECT_STREQ(game.Get(fade, "next_location").text(), "restart game");
  // The screen stays while its fade runs, so the two lines do not vanish at once.
  EXPECT_EQ(game.Instances("obj_demo_thanks").size(), 1u);
}

TEST_F(CreditsTest, TheDemoThanksLinesSitALineAboveAndBelowTheMiddle) {
  LoadGame();
  CInstance* screen = game.Create("obj_demo_thanks");
  // Running the alarm's event directly opens the screen for drawing without 120 steps.
  game.RunEvent(screen, EVENT_ALARM, 0);
  // An odd size shows the rounding: 1365 / 2 = 682.5 becomes 682 and 767 / 2 = 383.5 becomes 383.
  // The credits roll, by contrast, keeps its half pixel in x.
  game.SetGlobal("gui_width", 1365);
  game.SetGlobal("gui_height", 767);
  g_RunnerGlobals.cursorSprite = 993;
  Draw(screen);
  EXPECT_THAT(Numbers("draw_set_halign"), ElementsAre(ElementsAre(1)));
  EXPECT_THAT(Numbers("draw_set_valign"), ElementsAre(ElementsAre(1)));
  EXPECT_EQ(font, 60);
  const auto wish = game.Calls("draw_text_transformed_color");
  ASSERT_EQ(wish.size(), 1u);
  EXPECT_STREQ(wish[0].arguments[2].text(), "Make sure to wishlist the game!");
  // The 1, 1, 0 are the two scales and the angle, so this line is drawn at plain size, one line
  // height of 24 below the middle.
  EXPECT_THAT(Numbers("draw_text_transformed_color")[0],
              ElementsAre(682, 383 + 24, ::testing::IsNan(), 1, 1, 0, kOrange, kOrange, kOrange, kOrange, 1));
  const auto thanks = game.Calls("draw_text_color");
  ASSERT_EQ(thanks.size(), 1u);
  EXPECT_STREQ(thanks[0].arguments[2].text(), "Thanks for playing the KESTRUNE demo");
  EXPECT_THAT(Numbers("draw_text_color")[0],
              ElementsAre(682, 383 - 24, ::testing::IsNan(), kOrange, kOrange, kOrange, kOrange, 1));
  EXPECT_EQ(surfaces->live.at(40), std::make_pair(1365.0, 767.0));
  EXPECT_THAT(Numbers("draw_surface_stretched_ext"), ElementsAre(ElementsAre(40, 0, 0, 1367, 768, 16777215, 1)));
  EXPECT_EQ(CursorSprite(), 995);
  // A new GUI size: a new surface of that size; the picture keeps the application's size.
  game.SetGlobal("gui_width", 1920);
  game.SetGlobal("gui_height", 1080);
  Draw(screen);
  // The old surface must be freed when the size changes, or each change would leave one behind.
  EXPECT_EQ(surfaces->live.count(40), 0u);
  EXPECT_EQ(surfaces->live.at(static_cast<int>(V(screen, "menu_surface"))), std::make_pair(1920.0, 1080.0));
  EXPECT_THAT(Numbers("draw_surface_stretched_ext")[1], ElementsAre(::testing::_, 0, 0, 1367, 768, 16777215, 1));
}

TEST_F(CreditsTest, TheDemoThanksScreenTakesNoInputAndFreesItsSurface) {
  LoadGame();
  CInstance* screen = game.Create("obj_demo_thanks");
  // The event is run by hand and leaves the instance alive, so the test can go on and clean up
  // again once a surface exists.
  game.RunEvent(screen, EVENT_CLEANUP, 0);
  EXPECT_EQ(surfaces->freed, 0);
  pressed.insert(27);
  game.SetGlobal("credits_test_start", 1);
  // 121 steps put the screen past its wait, so a skip would be possible here if the screen looked
  // at the keys.
  game.Step(121);
  Draw(screen);
  EXPECT_THAT(game.Calls("keyboard_check_pressed"), IsEmpty());
  EXPECT_THAT(Fades(), IsEmpty());
  game.RunEvent(screen, EVENT_CLEANUP, 0);
  EXPECT_EQ(surfaces->freed, 1);
}

// A cursor left as another object set it: only "restart game" forces the pointer.
TEST_F(CreditsTest, TheDemoThanksPointerFollowsItsDestination) {
  LoadGame();
  CInstance* screen = game.Create("obj_demo_thanks");
  game.RunEvent(screen, EVENT_ALARM, 0);
  // Changed after the alarm, so the destination is looked at while drawing.
  game.Set(screen, "next_location", "room");
  g_RunnerGlobals.cursorSprite = 993;
  for (int e : {74, 64, 75}) Draw(screen, e);
  EXPECT_EQ(CursorSprite(), 993);
  EXPECT_EQ(G("cursor_show"), 0);
  // Three draw events ran but the line was drawn once: one of them draws the text, and it does so
  // whatever the destination is.
  EXPECT_EQ(game.Calls("draw_text_color").size(), 1u);
}

}  // namespace
}  // namespace xyl::test
