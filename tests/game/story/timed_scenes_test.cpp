// The scenes that end themselves: the cinematic controller's ten seconds of frames and its one
// fade to the next room, and the city demo's fade that ends the level; and the surface frame the
// scenes that compose off-screen share.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/story/StoryGame.h"
#include "testkit/LevelFlowGlobals.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;

class TimedScenesTest : public StoryGameTest {
 protected:
  void SetUp() override { LoadStory(); }
  // One frame: the step, then the GUI pass of the controllers and the fade.
  void Frame() {
    game.Step();
    for (const char* object : {"obj_cinematic_controller", "obj_dim"}) {
      for (CInstance* i : game.Instances(object)) game.RunEvent(i, EVENT_DRAW, 64);
    }
  }
};

TEST_F(TimedScenesTest, ACinematicWithoutCreationCodePlaysSprite973ForTenSecondsAndFadesOnceToRoom135) {
  CInstance* cinema = game.Create("obj_cinematic_controller");
  EXPECT_EQ(V(cinema, "cinema_sprite"), 973);
  EXPECT_EQ(V(cinema, "next_location"), 135);
  EXPECT_EQ(V(cinema, "menu_surface"), -1);
  EXPECT_NEAR(B(cinema, "image_speed").real(), 0.18, 1e-6);
  EXPECT_EQ(Alarm(cinema, 0), 600);
  for (int i = 0; i < 599; ++i) Frame();
  EXPECT_EQ(Count("obj_dim"), 0u);
  Frame();
  ASSERT_EQ(Count("obj_dim"), 1u);
  EXPECT_NEAR(B(cinema, "image_index").real(), 108, 0.01) << "0.18 a step for 600 steps";
  CInstance* fade = game.Instances("obj_dim").at(0);
  const std::pair<const char*, double> settings[] = {
      {"dim_speed", -0.01},       {"dim_alpha", 0},         {"alarm_time", 1},    {"dim_music_flag", 0},
      {"dim_music_flag_2", 0},    {"dim_music_flag_3", 0},  {"dim_ambience_flag", 0}, {"dim_sound_flag", 0},
      {"next_location", 135},
  };
  for (const auto& [name, value] : settings) EXPECT_NEAR(V(fade, name), value, 1e-12) << name;
  // Frames go on under the fade until it goes to the room; one fade only.
  for (int i = 0; i < 120 && game.Calls("room_goto").empty(); ++i) Frame();
  EXPECT_THAT(Numbers("room_goto"), ElementsAre(ElementsAre(135)));
  EXPECT_EQ(Count("obj_cinematic_controller"), 1u);
  EXPECT_EQ(game.LastError(), "");
}

// The scenes that compose on a surface of their own present it only while a drawing target is set
// at the end of their Draw GUI event, and their Clean Up pops a target still set before freeing it.
TEST_F(TimedScenesTest, TheSceneSurfacesAreShownOnlyFromATargetAndPoppedBeforeTheyAreFreed) {
  game.SetGlobal("Blackbar_Offset", 0);  // the city's screen stands clear of the letterbox bar
  for (const char* object : {"obj_cinematic_controller", "obj_tv", "obj_tv2", "obj_city"}) {
    SCOPED_TRACE(object);
    CInstance* scene = game.Create(object);
    game.RunEvent(scene, EVENT_DRAW, 64);
    const size_t shown = game.Calls("draw_surface_stretched_ext").size();
    const size_t resets = game.Calls("surface_reset_target").size();
    game.StandIn("surface_get_target", [](const std::vector<Value>&) { return Value(-1); });
    game.RunEvent(scene, EVENT_DRAW, 64);
    EXPECT_EQ(game.Calls("draw_surface_stretched_ext").size(), shown);
    EXPECT_EQ(game.Calls("surface_reset_target").size(), resets);
    StandInSurfaces(game, surfaces);
    surfaces->targets.clear();
    surfaces->targets.push_back(static_cast<int>(V(scene, "menu_surface")));
    const int freed = surfaces->freed;
    game.RunEvent(scene, EVENT_CLEANUP, 0);
    EXPECT_EQ(game.Calls("surface_reset_target").size(), resets + 1);
    EXPECT_EQ(surfaces->Target(), -1);
    EXPECT_EQ(surfaces->freed, freed + 1);
    game.Call("instance_destroy", {B(scene, "id")});
    game.Step();
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(TimedScenesTest, TheRoomsCreationCodeChoosesTheSpriteAndTheRoom) {
  CInstance* cinema = game.Create("obj_cinematic_controller");
  game.Set(cinema, "cinema_sprite", 975);
  game.Set(cinema, "next_location", 137);
  game.RunEvent(cinema, EVENT_DRAW, 64);
  SetB(cinema, "image_index", 3.9);
  game.RunEvent(cinema, EVENT_DRAW, 64);
  const auto sprites = Numbers("draw_sprite");
  ASSERT_EQ(sprites.size(), 2u);
  EXPECT_THAT(sprites[0], ElementsAre(975, 0, 0, 0));
  EXPECT_NEAR(sprites[1][1], 3.9, 1e-6);
  const auto stretched = Numbers("draw_surface_stretched_ext");
  ASSERT_EQ(stretched.size(), 2u);
  EXPECT_THAT(stretched[0], ElementsAre(1, 0, 0, 1921, 1080, 16777215, 1)) << "one surface, 480 x 270, kept";
  EXPECT_EQ(surfaces->live.at(1), std::make_pair(480.0, 270.0));
  game.Step(600);
  EXPECT_EQ(V(game.Instances("obj_dim").at(0), "next_location"), 137);
  game.RunEvent(cinema, EVENT_CLEANUP, 0);
  game.RunEvent(cinema, EVENT_CLEANUP, 0);
  EXPECT_EQ(surfaces->freed, 1);
}

// Ten seconds, the fade's one-step start delay, 101 steps of fading and two seconds at black
// (the Step that sees the full black arms the wait, counted in it).
TEST_F(TimedScenesTest, TheCityDemoEndsTheLevelTwelveSecondsAndAHundredStepsAfterCreation) {
  SetLevelFlowGlobals(game);  // the fade ends the level through the level flow
  CInstance* demo = game.Create("obj_city_demo");
  EXPECT_EQ(Alarm(demo, 0), 600);
  int steps = 0;
  while (game.Calls("room_goto_next").empty() && steps < 2000) {
    Frame();
    ++steps;
  }
  EXPECT_EQ(steps, 600 + 1 + 101 + 120);
  game.RunEvent(demo, EVENT_DRAW, 0);
  EXPECT_TRUE(game.Calls("draw_sprite").empty());
  EXPECT_TRUE(game.Calls("draw_self").empty());
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(TimedScenesTest, ACityDemoRemovedBeforeTenSecondsMakesNoFade) {
  CInstance* demo = game.Create("obj_city_demo");
  game.Step(300);
  game.Call("instance_destroy", {B(demo, "id")});
  game.Step(400);
  EXPECT_EQ(Count("obj_dim"), 0u);
}

}  // namespace
}  // namespace xyl::test
