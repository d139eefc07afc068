// The city scene: the drifting backdrop, the screen and the reporter around the room's message
// box, and the fade that ends it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/story/StoryGame.h"
#include "testkit/LevelFlowGlobals.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;

class CitySceneTest : public StoryGameTest {
 protected:
  void SetUp() override {
    LoadStory();
    game.SetGlobal("Blackbar_Offset", 0);
  }
  void Frame(CInstance* city) {
    game.Step();
    game.RunEvent(city, EVENT_DRAW, 64);
  }
  // Draw calls of one sprite.
  std::vector<std::vector<double>> SpriteCalls(double sprite) {
    std::vector<std::vector<double>> out;
    for (const auto& call : Numbers("draw_sprite_ext")) {
      if (call.at(0) == sprite) out.push_back(call);
    }
    return out;
  }
};

TEST_F(CitySceneTest, WithoutAMessageBoxTheScreenNeverOpensAndTheFadeComesTwoSecondsAfterTheStart) {
  SetLevelFlowGlobals(game);
  CInstance* city = game.Create("obj_city");
  EXPECT_NEAR(B(city, "image_speed").real(), 0.1, 1e-6);
  EXPECT_EQ(Alarm(city, 0), 360);
  game.RunEvent(city, EVENT_DRAW, 64);
  EXPECT_EQ(V(city, "stop_display"), 1);
  EXPECT_EQ(Alarm(city, 3), 120);
  for (int i = 0; i < 119; ++i) Frame(city);
  EXPECT_EQ(Count("obj_dim"), 0u);
  Frame(city);
  ASSERT_EQ(Count("obj_dim"), 1u);
  CInstance* fade = game.Instances("obj_dim").at(0);
  const std::pair<const char*, double> settings[] = {
      {"dim_speed", -0.005}, {"dim_alpha", 0}, {"alarm_time", 60}, {"dim_music_flag", 0}, {"dim_ambience_flag", 0},
  };
  for (const auto& [name, value] : settings) EXPECT_NEAR(V(fade, name), value, 1e-12) << name;
  for (int i = 0; i < 400; ++i) Frame(city);
  EXPECT_TRUE(game.Calls("draw_roundrect_color").empty()) << "the screen never opened";
  // The reporter is drawn, unseen, only in the first pass, before the scene stopped its display.
  const auto reporter = SpriteCalls(959);
  ASSERT_EQ(reporter.size(), 1u);
  EXPECT_EQ(reporter[0].at(8), 0);
  EXPECT_EQ(Count("obj_dim"), 1u);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(CitySceneTest, BandsDriftRightAndStartAgainPast1920) {
  CInstance* city = game.Create("obj_city");
  MakeBox();
  game.RunEvent(city, EVENT_DRAW, 64);
  // Cloud band 3 starts already drifted by 100: drawn at 200 + 100 and 1920 to its left.
  EXPECT_THAT(SpriteCalls(969), ElementsAre(ElementsAre(969, 0, -1620, -110, 4, 4, 0, 16777215, 1),
                                            ElementsAre(969, 0, 300, -110, 4, 4, 0, 16777215, 1)));
  EXPECT_NEAR(V(city, "clouds_3_x"), 100.075, 1e-9);
  EXPECT_NEAR(V(city, "sky_x"), 0.025, 1e-9);
  game.Set(city, "clouds_0_x", 1919.9);
  game.Set(city, "sky_x", 1919.975);
  game.RunEvent(city, EVENT_DRAW, 64);
  EXPECT_EQ(V(city, "clouds_0_x"), 0) << "1920.05 is past the band";
  EXPECT_NEAR(V(city, "sky_x"), 1920, 1e-9) << "1920 itself is not past the band";
  // The ten pictures in their order, each band twice.
  std::vector<double> order;
  for (const auto& call : Numbers("draw_sprite_ext")) {
    if (order.size() < 16) order.push_back(call.at(0));
  }
  EXPECT_THAT(order, ElementsAre(971, 971, 970, 970, 965, 969, 969, 964, 968, 968, 963, 967, 967, 966, 966, 962));
}

TEST_F(CitySceneTest, TheBoxIsSwitchedOnInTheFirstStepWithReporterOpacityAbove07) {
  CInstance* city = game.Create("obj_city");
  CInstance* box = MakeBox(0, 0, 0, 10);
  game.Set(city, "show_reporter", 1);
  int draws = 0;
  double before = 0;
  while (V(box, "flag_active") == 0 && draws < 200) {
    before = V(city, "reporter_alpha");
    game.RunEvent(city, EVENT_DRAW, 64);
    ++draws;
  }
  EXPECT_EQ(draws, 77);
  EXPECT_LE(before, 0.7);
  EXPECT_GT(V(city, "reporter_alpha"), 0.7);
  // A box already on is left as it is.
  game.Set(box, "flag_active", 2);
  game.RunEvent(city, EVENT_DRAW, 64);
  EXPECT_EQ(V(box, "flag_active"), 2);
}

TEST_F(CitySceneTest, TheReporterTalksWhileTheLineTypesAndShowsFrame0OnceItIsTyped) {
  CInstance* city = game.Create("obj_city");
  CInstance* box = MakeBox(1, 1, 3, 10);
  for (int i = 0; i < 7; ++i) game.RunEvent(city, EVENT_DRAW, 64);
  EXPECT_NEAR(V(city, "reporter_sprite_index"), 1.05, 1e-9);
  game.Set(box, "characters", 10);
  game.RunEvent(city, EVENT_DRAW, 64);
  EXPECT_EQ(V(city, "reporter_sprite_index"), 0);
  EXPECT_EQ(SpriteCalls(959).back().at(1), 0);
}

TEST_F(CitySceneTest, TheScreenCannotCloseBeforeItHasBegunToOpen) {
  CInstance* city = game.Create("obj_city");
  MakeBox();
  for (int i = 0; i < 5; ++i) game.RunEvent(city, EVENT_DRAW, 64);
  EXPECT_TRUE(game.Calls("draw_roundrect_color").empty());
  EXPECT_EQ(V(city, "stop_display"), 0);
}

// The whole scene: six seconds of backdrop, the screen opening over 100 steps, the reporter, the
// box's end, the reporter fading out, the screen closing, two seconds and the fade.
TEST_F(CitySceneTest, TheSceneRunsFromBackdropToFade) {
  SetLevelFlowGlobals(game);
  CInstance* city = game.Create("obj_city");
  CInstance* box = MakeBox(0, 1, 0, 10);
  for (int i = 0; i < 359; ++i) Frame(city);
  EXPECT_EQ(V(city, "show_screen"), 0);
  EXPECT_TRUE(game.Calls("draw_roundrect_color").empty());
  for (int i = 0; i < 100; ++i) Frame(city);  // the Alarm 0 step opens it at once
  EXPECT_EQ(V(city, "show_screen"), 1);
  EXPECT_NEAR(V(city, "screen_height_current"), 260, 1e-6);
  const auto rect = Numbers("draw_roundrect_color").back();
  EXPECT_THAT(rect, ElementsAre(1480, 40, 1880, 560, 0, 0, 0));
  EXPECT_EQ(V(city, "show_reporter"), 1);  // 90 steps after the screen began
  for (int i = 0; i < 100 && V(box, "flag_active") == 0; ++i) Frame(city);
  EXPECT_EQ(V(box, "flag_active"), 1);
  for (int i = 0; i < 30; ++i) Frame(city);
  EXPECT_NEAR(V(city, "reporter_alpha"), 0.75, 1e-9);
  // The box goes: its Destroy sets show_reporter 0 (the stand-in box leaves that to the test).
  game.Call("instance_destroy", {B(box, "id")});
  game.Set(city, "show_reporter", 0);
  int steps = 0;
  while (V(city, "show_screen") == 1 && steps < 500) {
    Frame(city);
    ++steps;
  }
  EXPECT_EQ(steps, 92) << "the reporter fades below 0.1";
  steps = 0;
  while (V(city, "stop_display") == 0 && steps < 500) {
    Frame(city);
    ++steps;
  }
  EXPECT_NEAR(steps, 100, 2);
  EXPECT_EQ(Alarm(city, 3), 120);
  game.Step(120);
  EXPECT_EQ(Count("obj_dim"), 1u);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(CitySceneTest, CleanUpFreesTheBackdropSurfaceOnce) {
  CInstance* city = game.Create("obj_city");
  game.RunEvent(city, EVENT_DRAW, 64);
  EXPECT_EQ(surfaces->live.at(1), std::make_pair(1920.0, 1080.0));
  game.RunEvent(city, EVENT_CLEANUP, 0);
  game.RunEvent(city, EVENT_CLEANUP, 0);
  EXPECT_EQ(surfaces->freed, 1);
}

}  // namespace
}  // namespace xyl::test
