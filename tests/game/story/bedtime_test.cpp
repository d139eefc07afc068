// The bedtime scenes and their shadows: hidden until shown, all shown objects starting together,
// no restart, the last frame kept (image_index -1), and the shadow raised on the first frames,
// hidden from frame 8 and after the animation, and staying hidden until the room ends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/story/StoryGame.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;

class BedtimeTest : public StoryGameTest {
 protected:
  void SetUp() override { LoadStory(); }
  CInstance* Character(const char* object) {
    CInstance* p = game.Create(object, 100, 100);
    game.Set(p, "shadow_x_scale", std::string(object) == "obj_spider" ? 0.8 : 1.0);
    game.Set(p, "shadow_y_shift", -1);
    game.Set(p, "shadow_ratio", 1.1);
    return p;
  }
  CInstance* ShadowOf(CInstance* bed) {
    for (CInstance* s : game.Instances("obj_bedtime_shadow")) {
      if (V(s, "creator") == B(bed, "id").real()) return s;
    }
    return nullptr;
  }
  // One step of the scene with the shadows drawn when visible (the runner draws visible ones).
  void Frame() {
    game.Step();
    for (CInstance* s : game.Instances("obj_bedtime_shadow")) {
      if (B(s, "visible").real() == 1) game.RunEvent(s, EVENT_DRAW, 0);
    }
  }
};

TEST_F(BedtimeTest, AHiddenBedtimeObjectNeverAnimatesAndFollowsItsYInDepth) {
  Character("obj_dodor");
  CInstance* bed = game.Create("obj_ziv_bedtime", 300, 340);
  EXPECT_EQ(B(bed, "visible").real(), 0);
  EXPECT_EQ(V(bed, "anim_speed"), 0.6);
  EXPECT_EQ(V(bed, "y_offset_change"), 3);
  EXPECT_EQ(V(bed, "sleep_flag"), 0);
  CInstance* shadow = ShadowOf(bed);
  ASSERT_NE(shadow, nullptr);
  EXPECT_EQ(V(shadow, "y_offset"), 0);
  EXPECT_EQ(game.LayerOf(shadow), "Instances");
  game.Step(500);
  EXPECT_EQ(B(bed, "image_index").real(), 0);
  EXPECT_EQ(B(bed, "depth").real(), -340);
  EXPECT_EQ(B(shadow, "visible").real(), 0);
}

// The walker shows every bedtime object at once: all start, and showing again does not restart.
TEST_F(BedtimeTest, AllShownBedtimeObjectsStartTogetherAndNeverRestart) {
  Character("obj_dodor");
  CInstance* beds[] = {game.Create("obj_dodor_bedtime", 100, 100), game.Create("obj_ziv_bedtime", 200, 100),
                       game.Create("obj_spider_bedtime", 300, 100)};
  for (CInstance* b : beds) SetB(b, "visible", 1);
  game.Step();
  for (CInstance* b : beds) {
    EXPECT_NEAR(B(b, "image_speed").real(), 0.6, 1e-6);
    EXPECT_EQ(V(b, "sleep_flag"), 1);
  }
  game.Step(5);
  SetB(beds[0], "visible", 0);
  game.Step();
  SetB(beds[0], "visible", 1);
  const double index = B(beds[0], "image_index").real();
  game.Step();
  EXPECT_NEAR(B(beds[0], "image_index").real(), index + 0.6, 1e-5) << "not restarted";
  // The animation ends after 10 frames at 0.6: from then on the last frame, image_index -1.
  game.Step(20);
  for (CInstance* b : beds) {
    EXPECT_EQ(B(b, "image_index").real(), -1);
    EXPECT_EQ(B(b, "image_speed").real(), 0);
  }
  SetB(beds[1], "visible", 0);
  game.Step();
  SetB(beds[1], "visible", 1);
  game.Step(3);
  EXPECT_EQ(B(beds[1], "image_speed").real(), 0) << "shown again after the animation: no restart";
  EXPECT_EQ(B(beds[1], "image_index").real(), -1);
}

// Drawn for Dodor, frames 1 to 6 raise the shadow by 3 each, frame 7 does not, frame 8 on hides
// it; for Vudodu frames 1 to 7 raise it.
TEST_F(BedtimeTest, TheShadowRisesOnFrames1To6ForDodorAnd1To7ForVudoduAndHidesFrom8) {
  struct Case {
    const char* character;
    double raised;
  } cases[] = {{"obj_dodor", 18}, {"obj_spider", 21}};
  for (const Case& c : cases) {
    Character(c.character);
    CInstance* bed = game.Create("obj_dodor_bedtime", 200, 300);
    CInstance* shadow = ShadowOf(bed);
    std::vector<double> offsets;
    SetB(bed, "visible", 1);
    for (int frame = 0; frame <= 8; ++frame) {
      SetB(bed, "image_speed", 0);
      SetB(bed, "image_index", frame);
      game.Set(bed, "sleep_flag", 1);
      Frame();
      offsets.push_back(V(shadow, "y_offset"));
      if (frame == 7) {
        EXPECT_EQ(B(shadow, "visible").real(), 1) << c.character;
      }
    }
    EXPECT_EQ(B(shadow, "visible").real(), 0) << c.character << ": hidden from frame 8";
    EXPECT_EQ(offsets.back(), c.raised) << c.character;
    EXPECT_EQ(offsets[0], 0);
    EXPECT_EQ(offsets[1], 3);
    for (const char* object : {"obj_player_parent", "obj_dodor_bedtime", "obj_bedtime_shadow"}) {
      for (CInstance* i : game.Instances(object)) game.Call("instance_destroy", {B(i, "id")});
    }
    game.Step();
  }
}

TEST_F(BedtimeTest, Frame0NeverMovesTheShadowAndDodorsSettingsWinOverZivs) {
  Character("obj_ziv");
  Character("obj_dodor");
  CInstance* bed = game.Create("obj_spider_bedtime", 200, 300);
  CInstance* shadow = ShadowOf(bed);
  game.Set(shadow, "prev_image_index", 4);
  SetB(bed, "visible", 1);
  game.Set(bed, "sleep_flag", 1);
  SetB(shadow, "visible", 1);
  game.RunEvent(shadow, EVENT_DRAW, 0);
  EXPECT_EQ(V(shadow, "y_offset"), 0) << "frame 0";
  SetB(bed, "image_index", 7);
  game.RunEvent(shadow, EVENT_DRAW, 0);
  EXPECT_EQ(V(shadow, "y_offset"), 0) << "Dodor's last moving frame is 6";
  const auto e = Numbers("draw_ellipse_color").back();
  EXPECT_NEAR(e[0], 200 - 12, 1e-9);
  EXPECT_NEAR(e[2], 200 + 10, 1e-9);
}

// After the animation the shadow is hidden for good and stays until the room ends, even without
// its creator: only a visible shadow removes itself, in its Draw.
TEST_F(BedtimeTest, AShadowHiddenAfterTheAnimationStaysHiddenUntilTheRoomEnds) {
  Character("obj_dodor");
  CInstance* bed = game.Create("obj_dodor_bedtime", 200, 300);
  CInstance* shadow = ShadowOf(bed);
  SetB(bed, "visible", 1);
  for (int i = 0; i < 40; ++i) Frame();
  EXPECT_EQ(B(bed, "image_index").real(), -1);
  EXPECT_EQ(B(shadow, "visible").real(), 0);
  EXPECT_EQ(V(shadow, "y_offset"), 18);
  game.Call("instance_destroy", {B(bed, "id")});
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(Count("obj_bedtime_shadow"), 1u);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
