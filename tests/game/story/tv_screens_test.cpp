// The TV screens: when each switches the box on, the reporter's talking frames, the one fade that
// ends the level, the picture's switching on and off with its sounds, the surfaces, and the right
// stick steering the cursor.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "game/story/StoryGame.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;

class TvScreensTest : public StoryGameTest {
 protected:
  void SetUp() override { LoadStory(); }
  void Draw(CInstance* tv) { game.RunEvent(tv, EVENT_DRAW, 0); }
  void DrawGui(CInstance* tv) { game.RunEvent(tv, EVENT_DRAW, 64); }
  // The frame the last reporter drawing shows: the counter truncated, as the sprite drawer does.
  double LastFrame(const char* builtin, size_t frameArg) {
    const auto calls = Numbers(builtin);
    return calls.empty() ? -1 : std::trunc(calls.back().at(frameArg));
  }
  std::vector<std::vector<double>> Reporter(const char* builtin, double sprite) {
    std::vector<std::vector<double>> out;
    for (const auto& c : Numbers(builtin)) {
      if (c.at(0) == sprite) out.push_back(c);
    }
    return out;
  }
  size_t Sounds(double sound) {
    size_t n = 0;
    for (const auto& c : Numbers("audio_play_sound_on")) n += c.at(1) == sound;
    return n;
  }
};

// ---- obj_tv1 -------------------------------------------------------------------------------------

TEST_F(TvScreensTest, Tv1SwitchesEveryBoxOn120StepsAfterCreateAtRoomSpeed60) {
  CInstance* box1 = MakeBox();
  CInstance* box2 = MakeBox();
  CInstance* tv = game.Create("obj_tv1", 50, 60);
  EXPECT_EQ(B(tv, "image_speed").real(), 0);
  EXPECT_EQ(B(tv, "x").real(), 0);
  EXPECT_EQ(Alarm(tv, 0), 120);
  EXPECT_EQ(V(tv, "reporter_sprite_index"), 0);
  EXPECT_EQ(V(tv, "dim_out"), 0);
  game.Step(119);
  EXPECT_EQ(V(box1, "flag_active"), 0);
  game.Step();
  EXPECT_EQ(V(box1, "flag_active"), 1);
  EXPECT_EQ(V(box2, "flag_active"), 1);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(TvScreensTest, Tv1WithoutABoxSwitchesNothingOnAndNeverHandsOver) {
  CInstance* tv = game.Create("obj_tv1");
  game.Step(121);
  for (int i = 0; i < 30; ++i) {
    Draw(tv);
    game.Step();
  }
  EXPECT_EQ(Count("obj_dim"), 0u);
  EXPECT_EQ(LastFrame("draw_sprite", 1), 0);
  EXPECT_EQ(game.LastError(), "");
}

// The counter grows by 0.15 a Draw while the box types: frame 1 at the 7th, 2 at the 14th, still
// 2 at the 20th (2.999999999999999) and 3 only at the 21st.
TEST_F(TvScreensTest, Tv1TalksFrame1AtThe7thDraw2AtThe14th3OnlyAtThe21st) {
  MakeBox(1, 1, 0, 100);
  CInstance* tv = game.Create("obj_tv1");
  std::vector<double> frames;
  for (int draw = 1; draw <= 21; ++draw) {
    Draw(tv);
    frames.push_back(LastFrame("draw_sprite", 1));
  }
  const std::pair<int, double> expected[] = {{6, 0}, {7, 1}, {13, 1}, {14, 2}, {20, 2}, {21, 3}};
  for (const auto& [draw, frame] : expected) EXPECT_EQ(frames[static_cast<size_t>(draw - 1)], frame) << draw;
  EXPECT_LT(std::fabs(V(tv, "reporter_sprite_index") - 3.15), 1e-9);
}

TEST_F(TvScreensTest, Tv1DrawsTheReporterAtHalfTheViewInRoomCoordinates) {
  CInstance* tv = game.Create("obj_tv1");
  Draw(tv);
  viewW = 960;
  viewH = 540;
  Draw(tv);
  EXPECT_THAT(Numbers("draw_sprite"), ElementsAre(ElementsAre(959, 0, 960, 540), ElementsAre(959, 0, 480, 270)));
}

// Between lines, before the switch-on and once sliding out, the reporter rests on frame 0.
TEST_F(TvScreensTest, Tv1ShowsFrame0WheneverTheBoxIsNotTyping) {
  struct Case {
    const char* what;
    double flagActive, slideIn, characters, length;
  } cases[] = {
      {"line fully typed", 1, 1, 10, 10},
      {"past the end", 1, 1, 1010.5, 10},
      {"box not switched on", 0, 1, 0, 10},
      {"box sliding out", 1, 0, 3, 10},
  };
  for (const Case& c : cases) {
    CInstance* box = MakeBox(1, 1, 0, 10);
    CInstance* tv = game.Create("obj_tv1");
    for (int i = 0; i < 9; ++i) Draw(tv);
    EXPECT_EQ(LastFrame("draw_sprite", 1), 1) << c.what;
    game.Set(box, "flag_active", c.flagActive);
    game.Set(box, "slide_in", c.slideIn);
    game.Set(box, "characters", c.characters);
    game.Set(box, "message_length", c.length);
    Draw(tv);
    EXPECT_EQ(V(tv, "reporter_sprite_index"), 0) << c.what;
    game.Call("instance_destroy", {B(tv, "id")});
    game.Call("instance_destroy", {B(box, "id")});
    game.Step();
  }
}

TEST_F(TvScreensTest, Tv1TalkingPast1000StartsAgainFromFrame0) {
  MakeBox(1, 1, 0, 100000);
  CInstance* tv = game.Create("obj_tv1");
  game.Set(tv, "reporter_sprite_index", 999.95);
  Draw(tv);
  EXPECT_EQ(V(tv, "reporter_sprite_index"), 0);
}

// Every Draw that sees the box sliding out sees the same thing, yet one fade object comes, in the
// step after the first, with the hand-over's settings; the screen stays and keeps drawing.
TEST_F(TvScreensTest, Tv1CreatesExactlyOneFadeOnceTheBoxHasSlidOut) {
  CInstance* box = MakeBox(1, 1, 10, 10);
  CInstance* tv = game.Create("obj_tv1");
  Draw(tv);
  game.Step();
  EXPECT_EQ(V(tv, "dim_out"), 0);
  game.Set(box, "slide_in", 0);
  Draw(tv);
  EXPECT_EQ(V(tv, "dim_out"), 1);
  EXPECT_EQ(Alarm(tv, 1), 1);
  EXPECT_EQ(Count("obj_dim"), 0u);
  for (int i = 0; i < 50; ++i) {
    game.Step();
    Draw(tv);
  }
  ASSERT_EQ(Count("obj_dim"), 1u);
  CInstance* fade = game.Instances("obj_dim").at(0);
  EXPECT_NEAR(V(fade, "dim_speed"), -0.01, 1e-12);
  EXPECT_EQ(V(fade, "dim_alpha"), 0);
  EXPECT_EQ(V(fade, "alarm_time"), 1);
  EXPECT_EQ(V(fade, "dim_music_flag"), 0);
  EXPECT_EQ(V(fade, "dim_ambience_flag"), 0);
  EXPECT_EQ(V(fade, "dim_music_flag_2"), 1) << "the other fields keep the fade's defaults";
  EXPECT_STREQ(game.Get(fade, "next_location").text(), "level");
  EXPECT_EQ(Count("obj_tv1"), 1u);
}

// With several boxes the reporter and the hand-over follow the first live one: the second box
// sliding out hands nothing over while the first still types, and counts once the first has gone.
TEST_F(TvScreensTest, Tv1FollowsTheFirstLiveBoxOfSeveral) {
  CInstance* first = MakeBox(1, 1, 0, 100);
  MakeBox(1, 0, 100, 100);
  CInstance* tv = game.Create("obj_tv1");
  Draw(tv);
  Draw(tv);
  EXPECT_NEAR(V(tv, "reporter_sprite_index"), 0.3, 1e-9);
  EXPECT_EQ(V(tv, "dim_out"), 0);
  game.Call("instance_destroy", {B(first, "id")});
  game.Step();
  Draw(tv);
  EXPECT_EQ(V(tv, "reporter_sprite_index"), 0);
  EXPECT_EQ(V(tv, "dim_out"), 1);
  EXPECT_EQ(Alarm(tv, 1), 1);
}

TEST_F(TvScreensTest, ABoxThatVanishesBeforeADrawSawItSlideOutHandsNothingOver) {
  CInstance* box = MakeBox(1, 1, 3, 10);
  CInstance* tv = game.Create("obj_tv1");
  Draw(tv);
  game.Call("instance_destroy", {B(box, "id")});
  game.Step(5);
  Draw(tv);
  EXPECT_EQ(V(tv, "dim_out"), 0);
  EXPECT_EQ(Count("obj_dim"), 0u);
}

// ---- the right stick ----------------------------------------------------------------------------

TEST_F(TvScreensTest, TheRightStickMovesTheCursorOnlyInGamepadModeAndBeyond02) {
  struct Case {
    const char* what;
    double controller, sens, h, v, x, y;  // x, y: the stored cursor, -1 when untouched
  } cases[] = {
      {"keyboard mode", 0, 10, 0.5, 0.5, -1, -1},
      {"inside the dead zone", 1, 10, 0.2, -0.2, -1, -1},
      {"0.5 right with sensitivity 10", 1, 10, 0.5, 0, 105, 200},
      {"0.5 up with sensitivity 10", 1, 10, 0, -0.5, 100, 195},
      {"full deflection at 20", 1, 20, -1, 1, 80, 220},
  };
  ConnectPad(0).deadzone = 0;
  SetPlayerDevices({0});
  for (const char* object : {"obj_tv", "obj_tv1", "obj_tv2"}) {
    for (const Case& c : cases) {
      CInstance* tv = game.Create(object);
      game.SetGlobal("controller", c.controller);
      game.SetGlobal("controller_sens", c.sens);
      game.SetGlobal("Mouse_X", -1);
      game.SetGlobal("Mouse_Y", -1);
      pads[0].raw = {{32787, c.h}, {32788, c.v}};
      Update();
      game.RunEvent(tv, EVENT_STEP, 0);
      EXPECT_NEAR(game.Global("Mouse_X").real(), c.x, 1e-9) << object << ": " << c.what;
      EXPECT_NEAR(game.Global("Mouse_Y").real(), c.y, 1e-9) << object << ": " << c.what;
      game.Call("instance_destroy", {B(tv, "id")});
    }
  }
  EXPECT_EQ(game.LastError(), "");
}

// ---- obj_tv2 -------------------------------------------------------------------------------------

TEST_F(TvScreensTest, Tv2FiresAlarms3Then0Then2At120And240And330Steps) {
  CInstance* box = MakeBox();
  CInstance* tv = game.Create("obj_tv2");
  EXPECT_EQ(B(tv, "image_xscale").real(), 4);
  EXPECT_EQ(B(tv, "image_yscale").real(), 4);
  EXPECT_EQ(V(tv, "animate_in"), 1);
  EXPECT_EQ(V(tv, "menu_surface"), -1);
  game.Step(119);
  EXPECT_EQ(B(tv, "image_speed").real(), 0);
  game.Step();
  EXPECT_EQ(B(tv, "image_speed").real(), 1.25);
  EXPECT_THAT(Numbers("audio_play_sound_on"), ElementsAre(ElementsAre(7, 254, 0, 100)));
  game.Step(119);
  EXPECT_EQ(V(tv, "show_reporter"), 0);
  game.Step();
  EXPECT_EQ(V(tv, "show_reporter"), 1);
  game.Step(89);
  EXPECT_EQ(V(box, "flag_active"), 0);
  game.Step();
  EXPECT_EQ(V(box, "flag_active"), 1);
}

TEST_F(TvScreensTest, Tv2ReporterIsFullyOpaqueAtThe80thAdditionOf00125) {
  MakeBox();
  CInstance* tv = game.Create("obj_tv2");
  game.Set(tv, "show_reporter", 1);
  for (int i = 1; i <= 79; ++i) DrawGui(tv);
  EXPECT_LT(V(tv, "reporter_alpha"), 1 - 1e-5);
  DrawGui(tv);
  EXPECT_TRUE(game.Call("abs", {V(tv, "reporter_alpha") - 1}).real() < 1e-5);
  DrawGui(tv);
  EXPECT_EQ(V(tv, "reporter_alpha"), 1) << "clamped from the 81st";
}

// The picture advances by the runner's animation: at 1.25 frames a step the integer part skips
// every fifth frame, 29 among them, so the late switching-on sound never plays; at 1 it does.
TEST_F(TvScreensTest, Tv2NeverPlaysSound255AtSpeed125BecauseFrame29IsSkipped) {
  for (double speed : {1.25, 1.0}) {
    MakeBox();
    CInstance* tv = game.Create("obj_tv2");
    SetB(tv, "image_speed", speed);
    for (int i = 0; i < 40; ++i) {
      game.Step();
      DrawGui(tv);
    }
    EXPECT_EQ(Sounds(255), speed == 1.0 ? 1u : 0u) << speed;
    game.Call("instance_destroy", {B(tv, "id")});
    for (CInstance* box : game.Instances("obj_dialogue")) game.Call("instance_destroy", {B(box, "id")});
    game.Step();
  }
}

// Without its box the screen switches off: the reporter fades, the picture plays backwards with
// the switching-off sounds, and its end arms one hand-over however often it recurs.
TEST_F(TvScreensTest, Tv2SwitchesOffOnceTheBoxHasGoneAndHandsOverOnce) {
  CInstance* tv = game.Create("obj_tv2");
  game.Set(tv, "reporter_alpha", 0.01);
  SetB(tv, "image_index", 36);
  DrawGui(tv);
  EXPECT_EQ(V(tv, "stop_display"), 1);
  EXPECT_EQ(V(tv, "animate_in"), 0);
  EXPECT_EQ(B(tv, "image_speed").real(), -1.25);
  EXPECT_EQ(Sounds(253), 1u);
  SetB(tv, "image_index", 15);
  DrawGui(tv);
  DrawGui(tv);
  EXPECT_EQ(Sounds(252), 1u);
  EXPECT_EQ(Sounds(253), 1u);
  game.RunEvent(tv, EVENT_OTHER, 7);
  EXPECT_EQ(B(tv, "image_speed").real(), 0);
  EXPECT_EQ(B(tv, "image_index").real(), 0);
  EXPECT_EQ(Alarm(tv, 1), 60);
  game.Step(30);
  game.RunEvent(tv, EVENT_OTHER, 7);
  EXPECT_EQ(Alarm(tv, 1), 30) << "the latch holds";
  game.Step(30);
  EXPECT_EQ(Count("obj_dim"), 1u);
  game.Step(100);
  EXPECT_EQ(Count("obj_dim"), 1u);
}

// In a room without a box the screen starts switching off in its first Draw GUI event, and the
// switching-on at two seconds is undone by the next one.
TEST_F(TvScreensTest, Tv2WithoutABoxSwitchesOffAtOnceAndStaysOff) {
  CInstance* tv = game.Create("obj_tv2");
  DrawGui(tv);
  EXPECT_EQ(V(tv, "stop_display"), 1);
  EXPECT_NEAR(V(tv, "reporter_alpha"), -0.025, 1e-12);
  EXPECT_EQ(B(tv, "image_speed").real(), -1.25);
  game.RunEvent(tv, EVENT_ALARM, 3);
  EXPECT_EQ(B(tv, "image_speed").real(), 1.25);
  EXPECT_EQ(Sounds(254), 1u);
  DrawGui(tv);
  EXPECT_EQ(B(tv, "image_speed").real(), -1.25);
  game.RunEvent(tv, EVENT_OTHER, 7);
  EXPECT_EQ(Alarm(tv, 1), 60);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(TvScreensTest, Tv2ForwardEndStopsThePictureOnItsLastFrame) {
  CInstance* tv = game.Create("obj_tv2");
  SetB(tv, "image_speed", 1.25);
  game.RunEvent(tv, EVENT_OTHER, 7);
  EXPECT_EQ(B(tv, "image_speed").real(), 0);
  EXPECT_EQ(Alarm(tv, 1), -1);
}

// ---- obj_tv --------------------------------------------------------------------------------------

TEST_F(TvScreensTest, TvAlarm2FiresAt180AndStartsThePictureOnce) {
  CInstance* tv = game.Create("obj_tv");
  EXPECT_EQ(Alarm(tv, 2), 180);
  EXPECT_EQ(V(tv, "tv_speed"), 1);
  game.Step(179);
  EXPECT_EQ(V(tv, "animate_tv"), 0);
  game.Step();
  EXPECT_EQ(V(tv, "animate_tv"), 1);
  DrawGui(tv);
  EXPECT_EQ(B(tv, "image_speed").real(), 1);
  // The forward end stops it on the last frame and brings the reporter five steps later.
  game.RunEvent(tv, EVENT_OTHER, 7);
  EXPECT_EQ(B(tv, "image_speed").real(), 0);
  game.Step(4);
  EXPECT_EQ(V(tv, "show_reporter"), 0);
  game.Step();
  EXPECT_EQ(V(tv, "show_reporter"), 1);
}

TEST_F(TvScreensTest, TvReporterIsOpaqueAtThe20thAdditionAndSwitchesTheBoxOnThen) {
  CInstance* box = MakeBox();
  CInstance* tv = game.Create("obj_tv");
  game.Set(tv, "show_reporter", 1);
  for (int i = 1; i <= 19; ++i) DrawGui(tv);
  EXPECT_EQ(V(box, "flag_active"), 0);
  DrawGui(tv);
  EXPECT_EQ(V(box, "flag_active"), 1);
  EXPECT_NEAR(V(tv, "reporter_alpha"), 1, 1e-9);
  // After the box has gone the reporter fades out in 20 frames.
  game.Call("instance_destroy", {B(box, "id")});
  game.Step();
  for (int i = 1; i <= 20; ++i) DrawGui(tv);
  EXPECT_LE(V(tv, "reporter_alpha"), 1e-5);
  const auto reporter = Reporter("draw_sprite_ext", 959);
  ASSERT_FALSE(reporter.empty());
  EXPECT_THAT(reporter.back(), ElementsAre(959, 0, 1400, 420, 4, 4, 0, 16777215, ::testing::DoubleNear(0, 1e-5)));
}

// The switch-off's backward end and the box's slide-out share one latch: one fade object.
TEST_F(TvScreensTest, TvCreatesOneFadeEvenWhenTheSwitchOffFollowsTheHandOver) {
  CInstance* box = MakeBox(1, 0, 10, 10);
  CInstance* tv = game.Create("obj_tv");
  DrawGui(tv);
  EXPECT_EQ(Alarm(tv, 1), 1);
  game.Step();
  EXPECT_EQ(Count("obj_dim"), 1u);
  game.Call("instance_destroy", {B(box, "id")});
  game.Create("obj_blur_effect");
  game.Step();
  DrawGui(tv);
  EXPECT_EQ(B(tv, "image_speed").real(), -1);
  game.RunEvent(tv, EVENT_OTHER, 7);
  EXPECT_EQ(Alarm(tv, 1), -1);
  game.Step(90);
  EXPECT_EQ(Count("obj_dim"), 1u);
}

TEST_F(TvScreensTest, TvSwitchOffAloneHandsOverOneSecondAfterTheBackwardEnd) {
  CInstance* tv = game.Create("obj_tv");
  game.Create("obj_blur_effect");
  DrawGui(tv);
  EXPECT_EQ(B(tv, "image_speed").real(), -1);
  game.RunEvent(tv, EVENT_OTHER, 7);
  EXPECT_EQ(Alarm(tv, 1), 60);
  game.RunEvent(tv, EVENT_OTHER, 7);
  game.Step(60);
  EXPECT_EQ(Count("obj_dim"), 1u);
  game.Step(60);
  EXPECT_EQ(Count("obj_dim"), 1u);
}

// ---- the GUI surface ------------------------------------------------------------------------------

TEST_F(TvScreensTest, TheGuiScreensStretchTheirSurfaceOneColumnWiderAndFreeItOnce) {
  for (const char* object : {"obj_tv", "obj_tv2"}) {
    const size_t before = game.Calls("draw_surface_stretched_ext").size();
    CInstance* tv = game.Create(object);
    DrawGui(tv);
    DrawGui(tv);
    const auto stretched = Numbers("draw_surface_stretched_ext");
    ASSERT_EQ(stretched.size(), before + 2) << object;
    EXPECT_THAT(stretched.back(), ElementsAre(V(tv, "menu_surface"), 0, 0, 1921, 1080, 16777215, 1)) << object;
    EXPECT_EQ(surfaces->Target(), -1);
    const int freed = surfaces->freed;
    game.RunEvent(tv, EVENT_CLEANUP, 0);
    game.RunEvent(tv, EVENT_CLEANUP, 0);
    EXPECT_EQ(surfaces->freed, freed + 1) << object;
  }
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
