// The logo, title and thanks cards: their timers, the skipped logo, the fade objects they hand
// over to, what each draws into its surface and how the surface is presented and freed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/boot/BootGame.h"
#include "testkit/SurfaceStandIns.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class CardsTest : public BootGameTest {
 protected:
  std::shared_ptr<SurfaceTable> surfaces = std::make_shared<SurfaceTable>();

  void StandInDrawing() {
    surfaces->next = 40;  // a surface id that no flag or count shares
    StandInSurfaces(game, surfaces);
    // Ten pixels a character makes text positions easy to work out by hand: a line of 37
    // characters is 370 wide.
    game.StandIn("string_width", [](const std::vector<Value>& a) { return Value(10.0 * std::string(a[0].text()).size()); });
    game.StandIn("string_height", [](const std::vector<Value>&) { return Value(30); });
    // These need no answer, only a record of their calls. With room_goto_next among them, a card
    // that leaves its room is seen as a recorded call while the room itself stays.
    for (const char* name : {"draw_clear_alpha", "draw_surface_stretched_ext", "draw_rectangle_color", "draw_sprite",
                             "draw_set_halign", "draw_set_valign", "draw_set_font", "draw_text_color", "window_set_cursor",
                             "room_goto_next", "audio_emitter_gain", "audio_play_sound_on", "draw_set_alpha"}) {
      game.StandIn(name);
    }
  }
  void LoadGame(std::vector<TestRoom> rooms = {}) {
    StandInDisplay();
    StandInDrawing();
    for (const char* o : {"obj_logo", "obj_kestrune", "obj_thanks", "obj_dim"}) game.AddObject({o});
    for (const char* s : {"surface_safe_ini", "surface_create_safe", "surface_free_safe", "surface_rebuild",
                          "draw_surface_stretched_ext_safe", "scr_next_level", "scr_next_room"}) {
      game.AddScript(s);
    }
    if (rooms.empty()) rooms.push_back(TestRoom("rm_test", {}, {"Instances", "controllers"}));
    for (const TestRoom& r : rooms) game.AddRoom(r);
    ASSERT_TRUE(game.Load());
    // Set ahead of Start, so that a logo placed in the first room already finds the value in its
    // Create.
    game.SetGlobal("show_logo", 1);
    game.Start();
    game.RunScript("surface_safe_ini");
    game.SetGlobal("gui_width", 1920);
    game.SetGlobal("gui_height", 1080);
    game.SetGlobal("AppWidth", 1366);
    game.SetGlobal("AppHeight", 768);
    game.SetGlobal("fnt_34", 8);
    game.SetGlobal("fnt_80", 10);
    game.SetGlobal("sound_em", 3);
    game.SetGlobal("sound_volume_def", 0.8);
    game.SetGlobal("sound_volume_scalar", 0.5);
    game.SetGlobal("sound_fade_in", 1);
    game.SetGlobal("dim_sound", 1);
    game.SetGlobal("cycle_menu", 0);
  }
  void Draw(CInstance* card) { game.RunEvent(card, EVENT_DRAW, 64); }
  // The cards' Clean Up reaches the stand-ins above: end the game while they still exist.
  void TearDown() override { game.EndGame(); }
  // Null while there is no fade, so a test can check the step before the hand-over as well as the
  // step of it.
  CInstance* Fade() const { return game.Instances("obj_dim").empty() ? nullptr : game.Instances("obj_dim").at(0); }
};

TEST_F(CardsTest, TheLogoCardSetsItsTimersCursorAndSettings) {
  LoadGame();
  // Starts from a value other than 993, so that the check below can only pass if the Create sets
  // the cursor sprite.
  g_RunnerGlobals.cursorSprite = -1;
  CInstance* logo = game.Create("obj_logo");
  // The game runs 60 steps a second, so 180 steps are three seconds.
  EXPECT_EQ(Alarm(logo, 0), 180);
  EXPECT_EQ(CursorSprite(), 993);
  EXPECT_THAT(Numbers("window_set_cursor"), ElementsAre(ElementsAre(-1)));
  EXPECT_EQ(V(logo, "menu_surface"), -1);
  EXPECT_EQ(V(logo, "logo_sprite"), 960);
  EXPECT_EQ(V(logo, "alarm_time"), 90);
  EXPECT_THAT(game.Calls("room_goto_next"), IsEmpty());
}

TEST_F(CardsTest, ASkippedLogoStillRunsItsCreateAndLeavesAtOnceWithoutAFade) {
  TestRoom logoRoom("rm_logo", {PlacedInstance("obj_logo")}, {"Instances", "controllers"});
  TestRoom next("rm_next", {}, {"Instances", "controllers"});
  game.AddObject({"obj_placeholder"});
  LoadGame({logoRoom, next});
  game.SetGlobal("show_logo", 0);
  // show_logo was still 1 while LoadGame started the room with its placed logo, and is 0 only now.
  // The single room_goto_next expected below therefore belongs to this second logo.
  CInstance* logo = game.Create("obj_logo");
  EXPECT_EQ(game.Calls("room_goto_next").size(), 1u) << "at once";
  EXPECT_EQ(Alarm(logo, 0), 180) << "the Create runs to its end";
  EXPECT_EQ(V(logo, "logo_sprite"), 960);
  EXPECT_EQ(V(logo, "alarm_time"), 90);
  EXPECT_EQ(V(logo, "menu_surface"), -1);
}

TEST_F(CardsTest, TheLogoHandsOverToAFadeThatEndsTheLevel) {
  LoadGame();
  CInstance* logo = game.Create("obj_logo");
  // Differs from the 90 that the Create sets, so the 30 found on the fade shows that the value is
  // taken from the card when the alarm fires.
  game.Set(logo, "alarm_time", 30);
  // An alarm of 180 has one step left after 179, so the fade must be missing here and present
  // after the next step.
  game.Step(179);
  EXPECT_EQ(Fade(), nullptr);
  game.Step();
  CInstance* fade = Fade();
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(V(fade, "dim_speed"), -0.01);
  EXPECT_EQ(V(fade, "dim_alpha"), 0);
  EXPECT_EQ(V(fade, "alarm_time"), 30);
  EXPECT_EQ(V(fade, "dim_music_flag"), 0);
  EXPECT_STREQ(game.Get(fade, "next_location").text(), "level");
  EXPECT_EQ(game.Instances("obj_logo").size(), 1u) << "the card stays";
}

TEST_F(CardsTest, TheLogoDrawsItsPictureCentredOnBlackAndPresentsTheSurface) {
  LoadGame();
  CInstance* logo = game.Create("obj_logo");
  game.Set(logo, "logo_sprite", 961);
  // An odd width tells an exact half from a floored one: 1365 / 2 is 682.5, where flooring would
  // give 682.
  game.SetGlobal("gui_width", 1365);
  Draw(logo);
  EXPECT_EQ(V(logo, "menu_surface"), 40);
  EXPECT_THAT(Numbers("surface_set_target"), ElementsAre(ElementsAre(40)));
  EXPECT_THAT(Numbers("draw_clear_alpha"), ElementsAre(ElementsAre(0, 0)));
  // The clear leaves the surface transparent (alpha 0), so the black behind the picture comes from
  // this rectangle: the whole GUI size, four black corners and no outline.
  EXPECT_THAT(Numbers("draw_rectangle_color"), ElementsAre(ElementsAre(0, 0, 1365, 1080, 0, 0, 0, 0, 0)));
  EXPECT_THAT(Numbers("draw_sprite"), ElementsAre(ElementsAre(961, 0, 682.5, 540))) << "halves not floored";
  EXPECT_EQ(game.Calls("surface_reset_target").size(), 1u);
  // The surface is presented at the application size, not the GUI size: 1367 is one more than the
  // AppWidth of 1366, while 768 is AppHeight as it stands.
  EXPECT_THAT(Numbers("draw_surface_stretched_ext"), ElementsAre(ElementsAre(40, 0, 0, 1367, 768, 16777215, 1)));
  // A frame whose target was lost meanwhile neither resets nor presents.
  game.StandIn("surface_get_target", [](const std::vector<Value>&) { return Value(-1); });
}

TEST_F(CardsTest, TheTitleCardWaitsFiveSecondsThenPlaysItsSoundAndShowsTheTitle) {
  LoadGame();
  CInstance* card = game.Create("obj_kestrune");
  EXPECT_EQ(CursorSprite(), 993);
  EXPECT_EQ(Alarm(card, 0), 300);
  EXPECT_EQ(Alarm(card, 1), 720);
  EXPECT_EQ(V(card, "draw_flag"), 0);
  // sound_volume_def times sound_volume_scalar: 0.8 x 0.5 = 0.4. The emitter sound_em (3) gets the
  // same gain.
  EXPECT_DOUBLE_EQ(G("sound_volume"), 0.4);
  EXPECT_THAT(Numbers("audio_emitter_gain"), ElementsAre(ElementsAre(3, 0.4)));
  EXPECT_EQ(G("sound_fade_in"), 0);
  EXPECT_EQ(G("dim_sound"), 0);
  // Drawing after every step shows that the card itself holds back until its alarm; stepping alone
  // would leave no draw calls whatever the flag was.
  for (int i = 0; i < 299; ++i) {
    game.Step();
    Draw(card);
  }
  EXPECT_THAT(game.Calls("surface_create"), IsEmpty()) << "no surface for five seconds";
  EXPECT_THAT(game.Calls("draw_text_color"), IsEmpty());
  EXPECT_THAT(game.Calls("audio_play_sound_on"), IsEmpty());
  game.Step();
  // In order: the emitter from sound_em, the sound, 0 for not looped, and the priority.
  EXPECT_THAT(Numbers("audio_play_sound_on"), ElementsAre(ElementsAre(3, 189, 0, 300)));
  Draw(card);
  EXPECT_THAT(Numbers("draw_set_halign"), ElementsAre(ElementsAre(1)));
  EXPECT_THAT(Numbers("draw_set_valign"), ElementsAre(ElementsAre(1)));
  EXPECT_THAT(Numbers("draw_set_font"), ElementsAre(ElementsAre(10)));
  const double orange = 254 + 143 * 256 + 25 * 65536;
  ASSERT_EQ(game.Calls("draw_text_color").size(), 1u);
  EXPECT_STREQ(game.Calls("draw_text_color")[0].arguments[2].text(), "KESTRUNE");
  const std::vector<double> text = Numbers("draw_text_color")[0];
  // Column 2 holds the text and reads back as NaN, so the position before it and the four corner
  // colours and alpha after it are compared separately.
  EXPECT_THAT(std::vector<double>(text.begin(), text.begin() + 2), ElementsAre(960, 540));
  EXPECT_THAT(std::vector<double>(text.begin() + 3, text.end()), ElementsAre(orange, orange, orange, orange, 1));
  EXPECT_THAT(Numbers("draw_surface_stretched_ext"), ElementsAre(ElementsAre(40, 0, 0, 1367, 768, 16777215, 1)));
  // 300 + 419 = 719 steps, one short of the 720 in alarm 1.
  game.Step(419);
  EXPECT_EQ(Fade(), nullptr);
  game.Step();
  ASSERT_NE(Fade(), nullptr) << "at twelve seconds";
  EXPECT_STREQ(game.Get(Fade(), "next_location").text(), "room");
  EXPECT_EQ(V(Fade(), "alarm_time"), 1);
  EXPECT_EQ(V(Fade(), "dim_music_flag"), 0);
  EXPECT_EQ(V(Fade(), "dim_speed"), -0.01);
}

TEST_F(CardsTest, OnlyADrawFlagOf1Draws) {
  LoadGame();
  CInstance* card = game.Create("obj_kestrune");
  // The value 2 would pass a plain truth test and 0.99 would pass if rounded, so neither counts as
  // 1. The 1.000001 further down does, as the runtime compares numbers with a small tolerance.
  for (double flag : {0.0, 2.0, 0.99}) {
    game.Set(card, "draw_flag", flag);
    Draw(card);
  }
  EXPECT_THAT(game.Calls("surface_create"), IsEmpty());
  game.Set(card, "draw_flag", 1.000001);
  Draw(card);
  EXPECT_EQ(game.Calls("surface_create").size(), 1u);
}

TEST_F(CardsTest, TheThanksCardLaysItsLinesOutByTheFirstLinesWidth) {
  LoadGame();
  CInstance* card = game.Create("obj_thanks");
  EXPECT_EQ(Alarm(card, 0), 300);
  EXPECT_THAT(game.Calls("room_goto_next"), IsEmpty());
  game.SetGlobal("gui_width", 1365);
  Draw(card);
  EXPECT_THAT(Numbers("draw_set_halign"), ElementsAre(ElementsAre(0)));
  EXPECT_THAT(Numbers("draw_set_valign"), ElementsAre(ElementsAre(1)));
  EXPECT_THAT(Numbers("draw_set_font"), ElementsAre(ElementsAre(8)));
  // The first line is 37 characters (370 wide): x1 = floor(1365 / 2) - 185 = 497.
  const auto texts = game.Calls("draw_text_color");
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_STREQ(texts[0].arguments[2].text(), "Thanks for playing the KESTRUNE demo!");
  EXPECT_STREQ(texts[1].arguments[2].text(), "KESTRUNE");
  EXPECT_STREQ(texts[2].arguments[2].text(), "Please wishlist us!");
  const auto n = Numbers("draw_text_color");
  // Half the GUI height is 540, and the lines sit one text height of 30 above and below it, at 510
  // and 570.
  EXPECT_THAT(std::vector<double>(n[0].begin(), n[0].begin() + 2), ElementsAre(497, 510));
  // "Thanks for playing the " is 23 characters, or 230 pixels, so the coloured word starts at 497
  // + 230 = 727 and covers the same word in the white line.
  EXPECT_THAT(std::vector<double>(n[1].begin(), n[1].begin() + 2), ElementsAre(727, 510)) << "over the title word";
  EXPECT_THAT(std::vector<double>(n[2].begin(), n[2].begin() + 2), ElementsAre(497, 570));
  EXPECT_EQ(n[0][3], 16777215);
  EXPECT_EQ(n[1][3], 254 + 143 * 256 + 25 * 65536);
  game.Step(300);
  ASSERT_NE(Fade(), nullptr);
  EXPECT_STREQ(game.Get(Fade(), "next_location").text(), "room");
  EXPECT_EQ(V(Fade(), "alarm_time"), 1);
}

TEST_F(CardsTest, CleanUpPopsATargetStillSetBeforeFreeingTheSurface) {
  LoadGame();
  for (const char* object : {"obj_logo", "obj_kestrune", "obj_thanks"}) {
    SCOPED_TRACE(object);
    CInstance* card = game.Create(object);
    // obj_kestrune starts with a draw_flag of 0 and would make no surface; the other two cards
    // draw without it.
    game.Set(card, "draw_flag", 1);
    Draw(card);
    const double surface = V(card, "menu_surface");
    ASSERT_EQ(surfaces->live.count(static_cast<int>(surface)), 1u);
    surfaces->targets.push_back(static_cast<int>(surface));  // the room ends while the surface is the target
    // Counted after the Draw, which resets the target once itself, so that only the Clean Up's own
    // reset is measured.
    const size_t resets = game.Calls("surface_reset_target").size();
    game.RunEvent(card, EVENT_CLEANUP, 0);
    EXPECT_EQ(game.Calls("surface_reset_target").size(), resets + 1);
    EXPECT_EQ(surfaces->Target(), -1);
    EXPECT_EQ(surfaces->live.count(static_cast<int>(surface)), 0u) << "freed";
    // The old id stays in the variable, so the second Clean Up has to find out from the surface
    // table that the surface is gone.
    EXPECT_EQ(V(card, "menu_surface"), surface) << "not reset to -1";
    game.RunEvent(card, EVENT_CLEANUP, 0);
    EXPECT_EQ(game.Calls("surface_reset_target").size(), resets + 1) << "nothing to free the second time";
  }
}

TEST_F(CardsTest, ATitleCardEndedEarlyHasNoSurfaceToFree) {
  LoadGame();
  // Neither stepped nor drawn, so draw_flag is still 0 and no surface was ever created. Clean Up
  // has to cope with that and leave the target alone.
  CInstance* card = game.Create("obj_kestrune");
  game.RunEvent(card, EVENT_CLEANUP, 0);
  EXPECT_THAT(game.Calls("surface_free"), IsEmpty());
  EXPECT_THAT(game.Calls("surface_reset_target"), IsEmpty());
}

TEST_F(CardsTest, ALostOrResizedSurfaceIsMadeAgainAtTheGuiSize) {
  LoadGame();
  CInstance* card = game.Create("obj_thanks");
  Draw(card);
  surfaces->live.clear();  // lost
  Draw(card);
  // The table started at 40, so 41 is the second surface made.
  EXPECT_EQ(V(card, "menu_surface"), 41);
  EXPECT_THAT(Numbers("surface_create").back(), ElementsAre(1920, 1080));
  game.SetGlobal("gui_width", 1280);
  game.SetGlobal("gui_height", 720);
  // This time the surface is still live but measures 1920 x 1080, so the changed GUI size alone
  // has to cause the new one.
  Draw(card);
  EXPECT_THAT(Numbers("surface_create").back(), ElementsAre(1280, 720));
}

// A reported target of -1 means that none is set. The card must then leave out both the reset,
// which would have nothing to pop, and the presenting.
TEST_F(CardsTest, TheLogoSkipsPresentingWhenNoTargetIsSet) {
  game.StandIn("surface_get_target", [](const std::vector<Value>&) { return Value(-1); });
  LoadGame();
  game.StandIn("surface_get_target", [](const std::vector<Value>&) { return Value(-1); });
  CInstance* logo = game.Create("obj_logo");
  Draw(logo);
  EXPECT_THAT(game.Calls("draw_surface_stretched_ext"), IsEmpty());
  EXPECT_THAT(game.Calls("surface_reset_target"), IsEmpty());
}

}  // namespace
}  // namespace xyl::test
