// The get-up scenes and their shadows: the wait and the shadow they make, the player held still
// every step, the hand-back at the end of the animation (prompts, conversations and the epilogue
// rooms), and the shadow following the frames and removing itself with its creator.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "game/story/StoryGame.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;

class GetUpTest : public StoryGameTest {
 protected:
  CInstance* Player(const char* object = "obj_dodor", double state = 13) {
    CInstance* p = game.Create(object, 480, 300);
    game.Set(p, "state", state);
    SetB(p, "visible", 0);
    SetB(p, "image_index", 0);
    // The drop-shadow settings the characters' Create events give them.
    game.Set(p, "shadow_x_scale", std::string(object) == "obj_spider" ? 0.8 : 1.0);
    game.Set(p, "shadow_y_shift", -1);
    game.Set(p, "shadow_ratio", 1.1);
    return p;
  }
  CInstance* Shadow() { return game.Instances("obj_getup_shadow").at(0); }
  // The ellipses drawn so far: left, top, right, bottom.
  std::vector<std::vector<double>> Ellipses() {
    std::vector<std::vector<double>> out;
    for (const auto& c : Numbers("draw_ellipse_color")) out.push_back({c[0], c[1], c[2], c[3]});
    return out;
  }
};

struct Member {
  const char* object;
  double threshold;
};
constexpr Member kFamily[] = {{"obj_dodor_getup", 21}, {"obj_ziv_getup", 22}, {"obj_spider_getup", 22}};

TEST_F(GetUpTest, CreateWaitsOnFrame0AndMakesItsShadowOnInstances) {
  LoadStory();
  for (const Member& m : kFamily) {
    CInstance* getup = game.Create(m.object, 480, 300);
    EXPECT_EQ(B(getup, "image_speed").real(), 0) << m.object;
    EXPECT_EQ(Alarm(getup, 0), 210) << m.object;
    EXPECT_EQ(V(getup, "anim_speed"), 0.6);
    EXPECT_EQ(V(getup, "y_offset"), 20);
    EXPECT_EQ(V(getup, "y_offset_change"), 4);
    EXPECT_EQ(V(getup, "prev_image_index"), 0);
    EXPECT_EQ(V(getup, "getup_image_threshold"), m.threshold) << m.object;
    ASSERT_EQ(Count("obj_getup_shadow"), 1u) << m.object;
    CInstance* shadow = Shadow();
    EXPECT_EQ(V(getup, "shadow"), B(shadow, "id").real());
    EXPECT_EQ(V(shadow, "creator"), B(getup, "id").real()) << "written after the shadow's Create";
    EXPECT_EQ(game.LayerOf(shadow), "Instances");
    EXPECT_EQ(B(shadow, "depth").real(), 250) << "the depth of \"tile_shadows\"";
    EXPECT_EQ(B(shadow, "visible").real(), 0);
    game.Call("instance_destroy", {B(getup, "id")});
    game.Call("instance_destroy", {B(shadow, "id")});
    game.Step();
  }
  EXPECT_EQ(game.LastError(), "");
}

// The engine's alarm setter drops the fraction: 3.5 seconds at 25 steps a second are 87 steps.
TEST_F(GetUpTest, AtRoomSpeed25TheAnimationStartsAfter87Steps) {
  LoadStory();
  SetB(input, "room_speed", 25);
  CInstance* getup = game.Create("obj_dodor_getup", 480, 300);
  EXPECT_EQ(Alarm(getup, 0), 87);
  game.Step(86);
  EXPECT_EQ(B(getup, "image_speed").real(), 0);
  game.Step();
  EXPECT_NEAR(B(getup, "image_speed").real(), 0.6, 1e-6);
}

TEST_F(GetUpTest, EveryStepHoldsEveryPlayerInState13) {
  LoadStory();
  CInstance* a = Player("obj_dodor", 0);
  CInstance* b = Player("obj_ziv", 8);
  game.Create("obj_dodor_getup", 480, 300);
  for (int i = 0; i < 3; ++i) {
    game.Set(a, "state", 0);
    game.Set(b, "state", 5);
    game.Step();
    EXPECT_EQ(V(a, "state"), 13);
    EXPECT_EQ(V(b, "state"), 13);
  }
}

// The end of the animation: every player shown on frame 1; the state given back only when no
// prompt and no conversation box is open, except in the member's own epilogue room, where only a
// player in a conversation (state 8) keeps its state.
TEST_F(GetUpTest, AnimationEndShowsThePlayerAndGivesItsMovementBackAsTheRoomAllows) {
  struct Case {
    const char* getup;
    const char* room;
    bool tutorial, dialogue;
    double before, after;
  } cases[] = {
      {"obj_dodor_getup", "rm_1_0_2", false, false, 13, 0},
      {"obj_dodor_getup", "rm_1_0_2", true, false, 13, 13},
      {"obj_dodor_getup", "rm_1_0_2", false, true, 13, 13},
      {"obj_dodor_getup", "rm_epilogue_dodor", true, true, 13, 0},
      {"obj_dodor_getup", "rm_epilogue_dodor", false, true, 8, 8},
      {"obj_dodor_getup", "rm_epilogue_spider", false, true, 13, 13},
      {"obj_spider_getup", "rm_epilogue_spider", false, true, 13, 0},
      {"obj_spider_getup", "rm_epilogue_spider", false, true, 8, 8},
      {"obj_spider_getup", "rm_epilogue_dodor", true, false, 13, 13},
      {"obj_ziv_getup", "rm_epilogue_dodor", false, true, 13, 13},
      {"obj_ziv_getup", "rm_epilogue_spider", true, false, 13, 13},
      {"obj_ziv_getup", "rm_story", false, false, 13, 0},
  };
  LoadStory();
  for (const Case& c : cases) {
    const std::string what = std::string(c.getup) + " in " + c.room;
    roomName = c.room;
    CInstance* p1 = Player("obj_dodor", c.before);
    CInstance* p2 = Player("obj_ziv", c.before);
    if (c.tutorial) game.Create("obj_text_tutorial");
    if (c.dialogue) game.Create("obj_dialogue");
    CInstance* getup = game.Create(c.getup, 480, 300);
    game.RunEvent(getup, EVENT_OTHER, 7);
    for (CInstance* p : {p1, p2}) {
      EXPECT_EQ(B(p, "visible").real(), 1) << what;
      EXPECT_EQ(B(p, "image_index").real(), 1) << what;
      EXPECT_EQ(V(p, "state"), c.after) << what << " tutorial " << c.tutorial << " dialogue " << c.dialogue;
    }
    game.Step();
    EXPECT_EQ(Count(c.getup), 0u) << what;
    for (const char* object : {"obj_player_parent", "obj_text_tutorial", "obj_dialogue", "obj_getup_shadow"}) {
      for (CInstance* i : game.Instances(object)) game.Call("instance_destroy", {B(i, "id")});
    }
    game.Step();
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(GetUpTest, WithoutAPlayerTheGetUpStillWaitsAnimatesAndGoes) {
  LoadStory();
  CInstance* getup = game.Create("obj_ziv_getup", 480, 300);
  game.Step(210);
  EXPECT_NEAR(B(getup, "image_speed").real(), 0.6, 1e-6);
  game.RunEvent(getup, EVENT_OTHER, 7);
  game.Step();
  EXPECT_EQ(Count("obj_ziv_getup"), 0u);
  EXPECT_EQ(game.LastError(), "");
}

// rm_1_0_2 places two tutorial prompts: the get-up leaves Dodor visible but held (state 13). What
// gives him his movement back is the prompt whose area he stands in: a prompt active over a held
// player sets it moving (the prompt's own tests show that, and the flat's get-up in the generated
// game, where Dodor stands in the first prompt's area, walks on at once).
TEST_F(GetUpTest, InDodorsFlatTheTwoPromptsLeaveDodorVisibleButHeld) {
  LoadStory();
  roomName = "rm_1_0_2";
  CInstance* dodor = Player("obj_dodor", 13);
  game.Create("obj_text_tutorial", 400, 240);
  game.Create("obj_text_tutorial", 520, 220);
  CInstance* getup = game.Create("obj_dodor_getup", 480, 300);
  game.Step(210);
  game.RunEvent(getup, EVENT_OTHER, 7);
  game.Step(5);
  EXPECT_EQ(B(dodor, "visible").real(), 1);
  EXPECT_EQ(V(dodor, "state"), 13);
  EXPECT_EQ(Count("obj_dodor_getup"), 0u);
}

// ---- the get-up shadow -----------------------------------------------------------------------------

// One step of the animation as the runner shows it: Step, then Draw of the visible shadow.
class GetUpShadowTest : public GetUpTest {
 protected:
  void Frame(CInstance* getup, double index) {
    SetB(getup, "image_index", index);
    game.Step();
    for (CInstance* s : game.Instances("obj_getup_shadow")) {
      if (B(s, "visible").real() == 1) game.RunEvent(s, EVENT_DRAW, 0);
    }
  }
};

// With threshold T the shadow shows from frame T - 1 at the starting offset and each new whole
// frame from T lowers it once, also when a frame lasts two steps at speed 0.6.
TEST_F(GetUpShadowTest, TheShadowShowsFromTMinus1AndLowersOncePerNewFrameFromT) {
  LoadStory();
  Player("obj_dodor");
  CInstance* getup = game.Create("obj_dodor_getup", 480, 300);
  CInstance* shadow = Shadow();
  int k = 0;  // the animation at 0.6 a step: image_index k * 0.6
  for (; k <= 33; ++k) Frame(getup, k * 6 / 10.0);
  EXPECT_EQ(B(shadow, "visible").real(), 0) << "hidden up to frame 19";
  EXPECT_TRUE(Ellipses().empty());
  // Then 20.4, 21.0, 21.6, 22.2, 22.8, 23.4, 24.0.
  std::vector<double> offsets;
  for (; k <= 40; ++k) {
    Frame(getup, k * 6 / 10.0);
    offsets.push_back(V(getup, "y_offset"));
  }
  EXPECT_EQ(B(shadow, "visible").real(), 1);
  EXPECT_THAT(offsets, ElementsAre(20, 16, 16, 12, 12, 8, 4));
  EXPECT_EQ(V(getup, "prev_image_index"), 24);
  // First drawn at frame 20 at the unchanged offset: Dodor's ellipse 22 wide, 20 / 1.1 high,
  // its centre 1 left of x and at y - 20 + 1.
  const auto first = Ellipses().front();
  EXPECT_NEAR(first[0], 480 - 12, 1e-9);
  EXPECT_NEAR(first[2], 480 + 10, 1e-9);
  EXPECT_NEAR(first[1], 300 - 20 + 1 - 10 / 1.1, 1e-9);
  EXPECT_NEAR(first[3], 300 - 20 + 1 + 10 / 1.1, 1e-9);
  EXPECT_THAT(Numbers("draw_set_alpha").front(), ElementsAre(0.3));
}

TEST_F(GetUpShadowTest, ItsSizeComesFromDodorFirstThenZivThenVudodu) {
  struct Case {
    std::vector<const char*> characters;
    double left, right, halfHeight;
  } cases[] = {
      {{"obj_spider"}, 480 - 10, 480 + 8, 8 / 1.1},
      {{"obj_ziv", "obj_dodor"}, 480 - 12, 480 + 10, 10 / 1.1},
      {{"obj_spider", "obj_ziv"}, 480 - 12, 480 + 10, 10 / 1.1},
  };
  LoadStory();
  for (const Case& c : cases) {
    for (const char* ch : c.characters) Player(ch);
    if (std::string(c.characters[0]) == "obj_spider" && c.characters.size() > 1) {
      game.Set(game.Instances("obj_ziv").at(0), "shadow_x_scale", 1.0);
    }
    CInstance* getup = game.Create("obj_spider_getup", 480, 300);
    SetB(getup, "image_index", 21);
    CInstance* shadow = Shadow();
    game.RunEvent(shadow, EVENT_DRAW, 0);
    const auto e = Ellipses().back();
    EXPECT_NEAR(e[0], c.left, 1e-9) << c.characters[0];
    EXPECT_NEAR(e[2], c.right, 1e-9) << c.characters[0];
    EXPECT_NEAR(e[3] - e[1], 2 * c.halfHeight, 1e-9) << c.characters[0];
    for (const char* object : {"obj_player_parent", "obj_spider_getup", "obj_getup_shadow"}) {
      for (CInstance* i : game.Instances(object)) game.Call("instance_destroy", {B(i, "id")});
    }
    game.Step();
  }
}

// A visible shadow whose creator or character is gone removes itself in its next Draw.
TEST_F(GetUpShadowTest, AVisibleShadowGoesInItsNextDrawOnceItsCreatorOrCharacterIsGone) {
  LoadStory();
  for (const bool creatorGoes : {true, false}) {
    CInstance* dodor = Player("obj_dodor");
    CInstance* getup = game.Create("obj_dodor_getup", 480, 300);
    Frame(getup, 20);
    CInstance* shadow = Shadow();
    ASSERT_EQ(B(shadow, "visible").real(), 1);
    const size_t drawn = Ellipses().size();
    game.Call("instance_destroy", {B(creatorGoes ? getup : dodor, "id")});
    game.Step();
    EXPECT_EQ(B(shadow, "visible").real(), 1) << "the Step changes nothing";
    game.RunEvent(shadow, EVENT_DRAW, 0);
    game.Step();
    EXPECT_EQ(Count("obj_getup_shadow"), 0u) << creatorGoes;
    EXPECT_EQ(Ellipses().size(), drawn) << "nothing drawn";
    for (const char* object : {"obj_player_parent", "obj_dodor_getup"}) {
      for (CInstance* i : game.Instances(object)) game.Call("instance_destroy", {B(i, "id")});
    }
    game.Step();
  }
  EXPECT_EQ(game.LastError(), "");
}

// The whole scene: 3.5 seconds on frame 0, the animation at 0.6, the player shown on frame 1 and
// the get-up and its shadow gone afterwards.
TEST_F(GetUpShadowTest, TheWholeGetUpLeavesNothingBehind) {
  LoadStory();
  CInstance* dodor = Player("obj_dodor");
  game.Create("obj_dodor_getup", 480, 300);
  game.Step(210);
  std::vector<double> offsets;
  int steps = 0;
  while (Count("obj_dodor_getup") == 1 && steps < 200) {
    CInstance* getup = game.Instances("obj_dodor_getup").at(0);
    offsets.push_back(V(getup, "y_offset"));
    game.Step();
    ++steps;
    for (CInstance* s : game.Instances("obj_getup_shadow")) {
      if (B(s, "visible").real() == 1) game.RunEvent(s, EVENT_DRAW, 0);
    }
  }
  EXPECT_EQ(steps, 50) << "30 frames at 0.6";
  // Frames 21 to 29 lowered it once each.
  EXPECT_EQ(offsets.back(), 20 - 9 * 4);
  EXPECT_EQ(V(dodor, "state"), 0);
  EXPECT_EQ(B(dodor, "visible").real(), 1);
  EXPECT_EQ(B(dodor, "image_index").real(), 1);
  game.Step();
  EXPECT_EQ(Count("obj_getup_shadow"), 0u) << "gone in its first Draw without its creator";
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
