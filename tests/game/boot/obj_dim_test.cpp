// The screen fade: frame counts of a fade-in and a fade-out, the audio flags, the end actions,
// the epilogue rooms' music, the world held still and the tab menus cutting fades short.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/boot/BootGame.h"
#include "testkit/LevelFlowGlobals.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;

class ScreenFadeTest : public BootGameTest {
 protected:
  void LoadGame() {
    StandInDisplay();
    for (const char* name : {"draw_set_alpha", "draw_rectangle_color", "game_restart", "game_end", "room_goto",
                             "room_goto_next"}) {
      game.StandIn(name);
    }
    game.AddObject({"obj_dim"});
    game.AddObject({"obj_enemy_parent", "", false, false});  // a stand-in: its own Create does not run
    game.AddObject({"obj_enemy_thug", "obj_enemy_parent"});
    game.AddObject({"obj_damage"});
    game.AddObject({"obj_bullet"});
    game.AddObject({"obj_player_parent"});
    game.AddObject({"obj_test_player_stand_in", "obj_player_parent"});  // the player parent's events do not run
    game.AddObject({"obj_dodor", "obj_test_player_stand_in", false, false});
    game.AddScript("scr_next_level");
    game.AddScript("scr_next_room");
    ASSERT_TRUE(game.Load());
    game.Start();
    // Zeroed so that a 1 seen later shows that a fade wrote it.
    for (const char* flag : {"dim_music", "dim_music_2", "dim_music_3", "dim_sound", "dim_ambience"}) {
      game.SetGlobal(flag, 0);
    }
    game.SetGlobal("cycle_menu", 0);
    game.SetGlobal("epilogue_order", 0);
    SetLevelFlowGlobals(game);
  }
  bool Alive() const { return !game.Instances("obj_dim").empty(); }
  // One frame: the step, then the GUI drawing of the fade while it exists.
  void Frame() {
    // The Step may remove the fade, so Alive is asked after it, and the frame that ends a fade
    // logs no drawing. With several fades only the first is drawn.
    game.Step();
    if (Alive()) game.RunEvent(game.Instances("obj_dim").at(0), EVENT_DRAW, 64);
  }
  // The alpha of every overlay drawn so far (draw_set_alpha is called with it, then with 1).
  std::vector<double> DrawnAlphas() const {
    // Even entries are overlay alphas and odd ones the resets: a log of 1, 1, 0.99, 1 gives 1,
    // 0.99. One more draw_set_alpha call per drawing would break the pairing.
    std::vector<double> out;
    const auto calls = Numbers("draw_set_alpha");
    for (size_t i = 0; i < calls.size(); i += 2) out.push_back(calls[i][0]);
    return out;
  }
  // The speed is taken off alpha, so a negative one darkens: 0 - (-0.01) = 0.01. Alpha has to be
  // zeroed here because Create leaves it at 1, full black.
  CInstance* FadeOut(double speed) {
    CInstance* dim = game.Create("obj_dim");
    game.Set(dim, "dim_alpha", 0);
    game.Set(dim, "dim_speed", speed);
    return dim;
  }
};

TEST_F(ScreenFadeTest, CreateSetsTheDefaults) {
  LoadGame();
  CInstance* dim = game.Create("obj_dim");
  const std::pair<const char*, Value> expected[] = {
      {"health_energy_flag", 0}, {"dim_alpha", 1},       {"dim_speed", 0.01},     {"alarm_time", 1},
      {"alarm_flag", 0},         {"dim_delay", 1},       {"pause_enemies", 0},    {"restart_game", 0},
      {"dim_music_flag", 1},     {"dim_music_flag_2", 1}, {"dim_music_flag_3", 1}, {"dim_sound_flag", 0},
      {"dim_ambience_flag", 1},  {"start_dim", 0},       {"first_step", 1},
  };
  for (const auto& [name, value] : expected) EXPECT_EQ(game.Get(dim, name).real(), value.real()) << name;
  EXPECT_STREQ(game.Get(dim, "next_location").text(), "level");
  EXPECT_EQ(Depth(dim), -15998);
}

TEST_F(ScreenFadeTest, APlacedFadeShowsOneBlackFrameAndClearsOver101Frames) {
  LoadGame();
  game.Create("obj_dim");
  Frame();
  EXPECT_THAT(DrawnAlphas(), ElementsAre(1)) << "one fully black frame";
  int frames = 1;
  while (Alive() && frames < 500) {
    Frame();
    ++frames;
  }
  // 1 - 100 x 0.01 is about 0, which is not below the -0.00001 limit, so a 101st lowering to -0.01
  // is needed. Frame 1 draws 1, frames 2 to 102 draw the lowered values, and the Step of frame 103
  // removes the fade before it can draw.
  const std::vector<double> alphas = DrawnAlphas();
  ASSERT_EQ(alphas.size(), 102u) << "the black frame and 101 lowered ones";
  EXPECT_NEAR(alphas[1], 0.99, 1e-9);
  EXPECT_NEAR(alphas.back(), -0.01, 1e-9);
  EXPECT_EQ(frames, 103) << "removed by the Step after the 101st lowering";
  EXPECT_EQ(game.Calls("draw_rectangle_color").size(), 102u);
  EXPECT_THAT(Numbers("draw_rectangle_color")[0], ElementsAre(0, 0, 1920, 1080, 0, 0, 0, 0, 0));
  EXPECT_EQ(CursorSprite(), 999) << "set in the first fading Step";
}

// Raises happen in drawn frames from the second on; the Step after the last one arms Alarm 0.
TEST_F(ScreenFadeTest, AFadeOutAtMinus001ArmsAlarm0AfterIts101stRaise) {
  LoadGame();
  game.Set(FadeOut(-0.01), "alarm_time", 30);
  Frame();  // arms Alarm 1; nothing raised yet
  // A hundred raises reach about 1, still within the limit; the 101st, to 1.01, is the first to
  // pass it. The flag stays 0 even then, because alpha is checked in the following Step.
  for (int raise = 1; raise <= 101; ++raise) {
    Frame();
    ASSERT_EQ(V(game.Instances("obj_dim").at(0), "alarm_flag"), 0) << "raise " << raise;
  }
  EXPECT_NEAR(V(game.Instances("obj_dim").at(0), "dim_alpha"), 1.01, 1e-9);
  game.Step();
  EXPECT_EQ(V(game.Instances("obj_dim").at(0), "alarm_flag"), 1);
  // The alarm still holds its full 30 after the Step that arms it, so 29 more Steps leave 1 and
  // the 30th fires it.
  EXPECT_EQ(Alarm(game.Instances("obj_dim").at(0), 0), 30);
  game.Step(29);
  EXPECT_TRUE(game.Calls("room_goto_next").empty());
  game.Step();
  EXPECT_EQ(game.Calls("room_goto_next").size(), 1u) << "\"level\": the next room 30 steps after full black";
  EXPECT_FALSE(Alive());
}

// 200 raises of 0.005 give about 1, and the 201st gives 1.005, the first value past the limit.
TEST_F(ScreenFadeTest, AFadeOutAtMinus0005Takes201Raises) {
  LoadGame();
  FadeOut(-0.005);
  Frame();
  for (int raise = 1; raise <= 201; ++raise) {
    Frame();
    ASSERT_EQ(V(game.Instances("obj_dim").at(0), "alarm_flag"), 0) << "raise " << raise;
  }
  game.Step();
  EXPECT_EQ(V(game.Instances("obj_dim").at(0), "alarm_flag"), 1);
}

TEST_F(ScreenFadeTest, ExactlyFullBlackDoesNotArmTheAlarm) {
  LoadGame();
  CInstance* dim = game.Create("obj_dim");
  // Puts the fade straight into its running state, without the first-step delay. dim_speed stays
  // at its default 0.01, so alpha alone arms the alarm here, whatever the fade's direction.
  game.Set(dim, "start_dim", 1);
  game.Set(dim, "first_step", 0);
  // The limit lies between the two values tried, 1.000009 and 1.00002. This small margin keeps the
  // rounding left by repeated additions from ending a fade one raise early.
  game.Set(dim, "dim_alpha", 1.000009);
  game.RunEvent(dim, EVENT_STEP, 0);
  EXPECT_EQ(game.Get(dim, "alarm_flag").real(), 0);
  game.Set(dim, "dim_alpha", 1.00002);
  game.RunEvent(dim, EVENT_STEP, 0);
  EXPECT_EQ(game.Get(dim, "alarm_flag").real(), 1);
  // A fade-in ends only below -0.00001.
  game.Set(dim, "dim_alpha", -0.000009);
  game.RunEvent(dim, EVENT_STEP, 0);
  EXPECT_TRUE(Alive());
}

TEST_F(ScreenFadeTest, AFadeOutRaisesTheAudioFlagsOnEveryStep) {
  LoadGame();
  CInstance* dim = FadeOut(-0.01);
  // Two flags are turned round from their defaults, which shows that each global follows its own
  // flag.
  game.Set(dim, "dim_music_flag_3", 0);
  game.Set(dim, "dim_sound_flag", 1);
  Frame();
  EXPECT_EQ(G("dim_music"), 0) << "not before the fade starts";
  for (int i = 0; i < 5; ++i) {
    Frame();
    EXPECT_EQ(G("dim_music"), 1);
    EXPECT_EQ(G("dim_music_2"), 1);
    EXPECT_EQ(G("dim_music_3"), 0) << "its flag is 0";
    EXPECT_EQ(G("dim_sound"), 1);
    EXPECT_EQ(G("dim_ambience"), 1);
    // Cleared after each frame, so the next 1 proves a fresh write. dim_music_3 is left out
    // because it must stay 0 throughout.
    for (const char* flag : {"dim_music", "dim_music_2", "dim_sound", "dim_ambience"}) game.SetGlobal(flag, 0);
  }
}

TEST_F(ScreenFadeTest, AFadeInLeavesTheAudioFlagsAlone) {
  LoadGame();
  game.Create("obj_dim");
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(G("dim_music"), 0);
  EXPECT_EQ(G("dim_ambience"), 0);
}

TEST_F(ScreenFadeTest, Alarm0TakesTheRoadItsSettingsName) {
  struct Case {
    double restart;
    Value location;
    const char* call;   // the one stand-in called
    bool destroyed;
  };
  // restart_game outranks next_location: the first row pairs it with "room", which by itself leads
  // to room_goto_next. A number is taken as a room index. In the last three rows the fade outlives
  // its own alarm.
  const Case cases[] = {
      {1, "room", "game_restart", true},
      {0, "level", "room_goto_next", true},
      {0, "room", "room_goto_next", true},
      {0, "end game", "game_end", false},
      {0, "restart game", "room_goto", false},
      {0, 5, "room_goto", false},
  };
  LoadGame();
  const char* const ends[] = {"game_restart", "game_end", "room_goto", "room_goto_next"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location.is_string() ? c.location.text() : "a room index");
    std::vector<size_t> before;
    for (const char* name : ends) before.push_back(game.Calls(name).size());
    CInstance* dim = game.Create("obj_dim");
    game.Set(dim, "restart_game", c.restart);
    game.Set(dim, "next_location", c.location);
    game.RunEvent(dim, EVENT_ALARM, 0);
    for (size_t i = 0; i < std::size(ends); ++i) {
      const size_t made = game.Calls(ends[i]).size() - before[i];
      EXPECT_EQ(made, std::string(ends[i]) == c.call ? 1u : 0u) << ends[i];
    }
    EXPECT_EQ(game.Instances("obj_dim").empty(), c.destroyed);
    // A leftover fade would be counted in the next case's check of the instances.
    if (!c.destroyed) game.Call("instance_destroy", {dim->id});
    game.Step();
  }
}

TEST_F(ScreenFadeTest, RoomGotoTakesRoom1ForRestartGameAndTheIndexOtherwise) {
  LoadGame();
  CInstance* dim = game.Create("obj_dim");
  game.Set(dim, "next_location", "restart game");
  game.RunEvent(dim, EVENT_ALARM, 0);
  game.Set(dim, "next_location", 5);
  game.RunEvent(dim, EVENT_ALARM, 0);
  EXPECT_THAT(Numbers("room_goto"), ElementsAre(ElementsAre(1), ElementsAre(5)));
}

TEST_F(ScreenFadeTest, TheEpilogueRoomsKeepTheirMusic) {
  struct Case {
    const char* room;
    double order;
    double m1, m2, m3;
  };
  // m1 to m3 are the music flags expected after Create; a 0 keeps the fade from raising that
  // global. In rm_epilogue_ziv, order 1 leaves only the second flag at 1 and order 2 leaves none,
  // while rm_1_1 keeps the three defaults.
  const Case cases[] = {
      {"rm_thanks", 0, 0, 0, 0},       {"rm_thanks", 1, 0, 1, 0}, {"rm_epilogue_ziv", 1, 0, 1, 0},
      {"rm_epilogue_ziv", 2, 0, 0, 0}, {"rm_1_1", 1, 1, 1, 1},
  };
  LoadGame();
  for (const Case& c : cases) {
    // Room and order must be set before Create, since the flags are read with no Step in between.
    roomName = c.room;
    game.SetGlobal("epilogue_order", c.order);
    CInstance* dim = game.Create("obj_dim");
    EXPECT_EQ(V(dim, "dim_music_flag"), c.m1) << c.room << " " << c.order;
    EXPECT_EQ(V(dim, "dim_music_flag_2"), c.m2) << c.room << " " << c.order;
    EXPECT_EQ(V(dim, "dim_music_flag_3"), c.m3) << c.room << " " << c.order;
    EXPECT_EQ(V(dim, "dim_ambience_flag"), 1);
  }
}

TEST_F(ScreenFadeTest, WhileEnemiesArePausedTheWorldHoldsStill) {
  game.StandIn("path_end");
  LoadGame();
  CInstance* dim = FadeOut(-0.01);
  game.Set(dim, "pause_enemies", 1);
  CInstance* thug = game.Create("obj_enemy_thug");
  game.Set(thug, "state", 0);
  CInstance* player = game.Create("obj_dodor");
  game.Set(player, "objective_invincible", 0);
  game.Create("obj_damage");
  game.Create("obj_bullet");
  game.Step();
  EXPECT_EQ(V(thug, "state"), 39);
  EXPECT_EQ(game.Calls("path_end").size(), 1u);
  EXPECT_TRUE(game.Instances("obj_damage").empty());
  EXPECT_TRUE(game.Instances("obj_bullet").empty());
  EXPECT_EQ(V(player, "objective_invincible"), 1) << "Begin Step";
  // Made during the fade: gone or frozen at the next Step.
  CInstance* late = game.Create("obj_enemy_thug");
  game.Set(late, "state", 2);
  game.Create("obj_bullet");
  game.Create("obj_damage");
  game.Step();
  EXPECT_EQ(V(late, "state"), 39);
  EXPECT_TRUE(game.Instances("obj_bullet").empty());
  EXPECT_TRUE(game.Instances("obj_damage").empty());
}

TEST_F(ScreenFadeTest, WithoutPausedEnemiesNothingIsTouched) {
  LoadGame();
  FadeOut(-0.01);
  CInstance* thug = game.Create("obj_enemy_thug");
  game.Set(thug, "state", 2);
  CInstance* player = game.Create("obj_dodor");
  game.Set(player, "objective_invincible", 0);
  game.Create("obj_bullet");
  game.SetGlobal("pause", 0);  // the bullet's step reads it, as the game always has it
  game.Step();
  EXPECT_EQ(game.LastError(), "");
  EXPECT_EQ(V(thug, "state"), 2);
  EXPECT_EQ(V(player, "objective_invincible"), 0);
  EXPECT_EQ(game.Instances("obj_bullet").size(), 1u);
}

TEST_F(ScreenFadeTest, CyclingTheTabMenusRemovesEveryFadeWithoutItsEndAction) {
  LoadGame();
  // This fade is past full black with a one-step alarm, so its end action is close; the second
  // fade is fresh. Both go in the same Step, and three more Steps outlast the alarm without a room
  // change.
  CInstance* a = FadeOut(-0.01);
  game.Set(a, "alarm_time", 1);
  game.Set(a, "dim_alpha", 2);
  game.Set(a, "start_dim", 1);
  game.Create("obj_dim");
  game.SetGlobal("cycle_menu", 1);
  game.Step();
  EXPECT_FALSE(Alive());
  game.Step(3);
  for (const char* name : {"game_restart", "game_end", "room_goto", "room_goto_next"}) {
    EXPECT_TRUE(game.Calls(name).empty()) << name;
  }
}

TEST_F(ScreenFadeTest, TheOverlayCoversTheWindowSizeInGuiUnits) {
  LoadGame();
  windowW = 1366;
  windowH = 768;
  CInstance* dim = game.Create("obj_dim");
  // The raw 1.7 reaches draw_set_alpha, so the event does no clamping of its own. The second call
  // puts alpha back to 1 for whatever is drawn next.
  game.Set(dim, "dim_alpha", 1.7);
  game.RunEvent(dim, EVENT_DRAW, 64);
  EXPECT_THAT(Numbers("draw_rectangle_color").back(), ElementsAre(0, 0, 1366, 768, 0, 0, 0, 0, 0));
  EXPECT_THAT(Numbers("draw_set_alpha"), ElementsAre(ElementsAre(1.7), ElementsAre(1)));
}

}  // namespace
}  // namespace xyl::test
