// The grenade throw animation of the three characters: the arm frame from the throw timer, the
// facing rows, the legs and their gait, the arm's place by member, facing, bob and shift, the
// colour, and Vudodu's cloaked arm handed to her limbs.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "game/items/AnimGame.h"

namespace xyl::test {
namespace {

class GrenadeAnimTest : public AnimGameTest {};

TEST_F(GrenadeAnimTest, TheArmIsPlacedByMemberFacingGaitAndLegsFrame) {
  LoadAnimGame();
  struct Row {
    AnimScript who;
    double angle, h, v, legsFrame;
    int storedState;
    double stealthKey;
    int legs;       // the legs sprite chosen
    int arm;        // the arm sprite
    double x, y;    // the arm's place relative to (100, 200)
  };
  const Row rows[] = {
      // Standing: base list; Dodor and Ziv bob 0, Vudodu's own places.
      {kGrenadeDodor, 0, 0, 0, 0, 0, 0, 10, 70, 0, -13},
      {kGrenadeDodor, 270, 0, 0, 0, 0, 0, 13, 73, 0, -14},
      {kGrenadeZiv, 0, 0, 0, 0, 0, 0, 10, 70, -1, -16},
      {kGrenadeZiv, 180, 0, 0, 0, 0, 0, 12, 72, 1, -16},
      {kGrenadeSpider, 0, 0, 0, 0, 0, 0, 10, 70, -1, -1},
      {kGrenadeSpider, 180, 0, 0, 0, 0, 0, 12, 72, 1, -1},
      {kGrenadeSpider, 90, 0, 0, 0, 0, 0, 11, 71, -1, -2},
      {kGrenadeSpider, 270, 0, 0, 0, 0, 0, 13, 73, -1, 0},
      // The facing rows' edges.
      {kGrenadeDodor, 45.5, 0, 0, 0, 0, 0, 11, 71, 0, -13},
      {kGrenadeDodor, 314.9, 0, 0, 0, 0, 0, 13, 73, 0, -14},
      // Dodor walking facing right at legs frame 1; running at frame 2.
      {kGrenadeDodor, 0, 2, 0, 1, 3, 0, 40, 70, 1, -12},
      {kGrenadeDodor, 0, 2, 0, 2, 0, 0, 30, 70, 0, -14},
      // Facing right, backing straight left while sneaking: walk list entry 0, shift +1.
      {kGrenadeDodor, 0, -2, 0, 0, 3, 0, 40, 70, 1, -13},
      {kGrenadeDodor, 180, -2, 0, 1, 3, 0, 42, 72, -1, -12},
      // Frames the tables do not list keep the start value.
      {kGrenadeDodor, 0, 2, 0, 8, 0, 0, 30, 70, 0, -13},
      {kGrenadeZiv, 270, 0, 2, 0, 3, 0, 43, 73, 0, -14},
      {kGrenadeSpider, 0, 2, 0, 8, 0, 0, 30, 70, 0, -3},
      // Ziv's tables.
      {kGrenadeZiv, 90, 0, -2, 0, 3, 0, 41, 71, 0, -16},
      {kGrenadeZiv, 270, 0, 2, 1, 3, 0, 43, 73, 0, -13},
      // Vudodu's gait follows the stealth key, not the stored state.
      {kGrenadeSpider, 0, 2, 0, 1, 3, 0, 30, 70, 0, -2},
      {kGrenadeSpider, 0, 2, 0, 1, 0, 1, 40, 70, 0, -1},
      {kGrenadeSpider, 90, 0, -2, 6, 0, 0, 31, 71, -1, -5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.who) + " angle " + std::to_string(row.angle) + " speed " + std::to_string(row.h) +
                 "," + std::to_string(row.v) + " frame " + std::to_string(row.legsFrame) + " stored " +
                 std::to_string(row.storedState) + " key " + std::to_string(row.stealthKey));
    CInstance* p = Player(row.who);
    game.Set(p, "attack_angle", row.angle);
    game.Set(p, "stored_state", row.storedState);
    game.Set(p, "stealth_key", row.stealthKey);
    Move(p, row.h, row.v, row.legsFrame);
    p->image_speed = 0.5f;
    Draw(p);
    EXPECT_EQ(p->sprite_index, row.legs);
    EXPECT_EQ(Body().sprite, row.arm);
    EXPECT_FLOAT_EQ(Body().x, 100 + row.x);
    EXPECT_FLOAT_EQ(Body().y, 200 + row.y);
    const bool backing = (row.angle == 0 && row.h < 0) || (row.angle == 180 && row.h > 0);
    EXPECT_FLOAT_EQ(p->image_speed, backing ? -0.5f : 0.5f);
    game.Call("instance_destroy", {p->id});
  }
}

TEST_F(GrenadeAnimTest, TheArmFrameIsTheTimerOverTheSpeedPassedUnclamped) {
  LoadAnimGame();
  const std::pair<double, double> rows[] = {{0, 0}, {5, 0}, {6, 1}, {11, 1}, {12, 2}, {17, 2}, {18, 3}};
  for (AnimScript who : {kGrenadeDodor, kGrenadeZiv, kGrenadeSpider}) {
    CInstance* p = Player(who);
    for (const auto& [timer, frame] : rows) {
      SCOPED_TRACE(std::to_string(who) + " timer " + std::to_string(timer));
      game.Set(p, "grenade_sprite_index", timer);
      Draw(p);
      EXPECT_EQ(Body().frame, frame);
      if (who == kGrenadeSpider) {
        EXPECT_EQ(Var(p, "grenade_index"), frame);
      }
    }
  }
  EXPECT_TRUE(game.Instances("obj_damage").empty()) << "a throw makes no damage volume";
}

TEST_F(GrenadeAnimTest, TheArmTakesTheHitTintAndTheStimColour) {
  LoadAnimGame();
  for (AnimScript who : {kGrenadeDodor, kGrenadeZiv, kGrenadeSpider}) {
    SCOPED_TRACE(static_cast<int>(who));
    CInstance* p = Player(who);
    game.Set(p, "hit", 1);
    game.Set(p, "hit_after", 1);
    game.Set(p, "stim", 1);
    Draw(p);
    EXPECT_EQ(Sequence(), (std::vector<std::string>{"draw_self", "shader 3", "draw_sprite_ext", "shader_reset"}));
    EXPECT_EQ(Body().colour, who == kGrenadeDodor ? 16777215 : 255);
    game.Set(p, "hit", 0);
    game.Set(p, "stim", 0);
    Draw(p);
    EXPECT_EQ(Sequence(), (std::vector<std::string>{"draw_self", "shader 0", "draw_sprite_ext", "shader_reset"}));
    EXPECT_EQ(Body().colour, 16777215);
  }
}

TEST_F(GrenadeAnimTest, CloakedVudoduHandsTheArmToHerLimbs) {
  LoadAnimGame();
  struct Row {
    double angle, h, legsFrame;
    double xShift, yShift;
    int animation;
  };
  // Standing facing right: shift -1, bob -1; moving up at legs frame 2 (run): bob 4.
  const Row rows[] = {{0, 0, 0, -1, 1, 0}, {180, 0, 0, 1, 1, 2}, {90, 0, 0, -1, 2, 1},
                      {270, 0, 0, -1, 0, 3}, {90, 2, 2, -1, 5, 1}};
  CInstance* p = Player(kGrenadeSpider);
  game.Set(p, "invisible", 1);
  game.Set(p, "hit", 1);
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.angle) + " h " + std::to_string(row.h));
    game.Set(p, "attack_angle", row.angle);
    Move(p, row.h, 0, row.legsFrame);
    Draw(p);
    EXPECT_EQ(Sequence(), (std::vector<std::string>{"draw_self", "shader 3", "shader_reset"}));
    ASSERT_EQ(game.Instances("obj_spider_limb").size(), 1u);
    CInstance* limb = game.Instances("obj_spider_limb")[0];
    EXPECT_EQ(game.Get(limb, "creator").real(), p->id);
    EXPECT_EQ(game.Get(limb, "sprite_index_list").real(), game.Get(p, "sprite_list_grenade").real());
    EXPECT_EQ(game.Get(limb, "x_shift").real(), row.xShift);
    EXPECT_EQ(game.Get(limb, "y_shift").real(), row.yShift);
    EXPECT_EQ(game.Get(limb, "animation_index").real(), row.animation);
  }
  CInstance* first = game.Instances("obj_spider_limb")[0];
  EXPECT_FLOAT_EQ(first->x, 100);
  EXPECT_FLOAT_EQ(first->y, 200);
  EXPECT_EQ(game.LayerOf(first), "Instances");
  // With two limbs both take the values and none is made.
  CInstance* second = game.Create("obj_spider_limb", 0, 0);
  game.Set(p, "attack_angle", 0);
  Move(p, 0, 0, 0);
  Draw(p);
  EXPECT_EQ(game.Instances("obj_spider_limb").size(), 2u);
  for (CInstance* l : {first, second}) {
    EXPECT_EQ(game.Get(l, "x_shift").real(), -1);
    EXPECT_EQ(game.Get(l, "animation_index").real(), 0);
  }
  // Cloak 2: no arm, no limb change, and the shader is still reset.
  game.Set(p, "invisible", 2);
  game.Set(p, "attack_angle", 90);
  Draw(p);
  EXPECT_EQ(Sequence(), (std::vector<std::string>{"draw_self", "shader 3", "shader_reset"}));
  EXPECT_EQ(game.Get(second, "animation_index").real(), 0);
}

// Cloaked, her limb must show the throwing arm exactly where she would have drawn it, over random
// facings, stealth presses, walk frames and movements. The test player's drawn arm list (70-73)
// and the limb's list (80-83) differ only by 10 sprites; the game passes the same list to both.
TEST_F(GrenadeAnimTest, TheCloakedArmGoesWhereTheDrawnArmWould) {
  LoadAnimGame();
  CInstance* p = Player(kGrenadeSpider);
  std::mt19937 rng(37);
  std::uniform_real_distribution<double> angleOf(-90, 450);
  std::uniform_int_distribution<int> pick(0, 1000);
  const double speeds[] = {-2, 0, 0, 2, 0.5};
  for (int i = 0; i < 400; ++i) {
    const double angle = i % 8 == 0 ? 45.0 * (i / 8 % 9) : angleOf(rng);
    const double h = speeds[pick(rng) % 5];
    const double v = speeds[pick(rng) % 5];
    const double legsFrame = pick(rng) % 9 + (pick(rng) % 2) * 0.5;  // the legs sprites have 9 frames
    const int stealthKey = pick(rng) % 2;
    SCOPED_TRACE(std::to_string(i) + ": angle " + std::to_string(angle) + " speed " + std::to_string(h) + "," +
                 std::to_string(v) + " frame " + std::to_string(legsFrame) + " key " + std::to_string(stealthKey));
    game.Set(p, "attack_angle", angle);
    game.Set(p, "stealth_key", stealthKey);
    game.Set(p, "stored_state", pick(rng) % 2 ? 3 : 0);
    game.Set(p, "grenade_sprite_index", pick(rng) % 19);
    game.Set(p, "invisible", 0);
    Move(p, h, v, legsFrame);
    p->image_speed = 0.5f;
    Draw(p);
    const BodyDraw drawn = Body();
    ASSERT_NE(drawn.sprite, -1);
    const double legs = p->sprite_index;
    EXPECT_EQ(drawn.frame, Var(p, "grenade_index"));

    game.Set(p, "invisible", 1);
    Move(p, h, v, legsFrame);
    Draw(p);
    EXPECT_EQ(Body().sprite, -1);
    EXPECT_EQ(p->sprite_index, legs);
    ASSERT_EQ(game.Instances("obj_spider_limb").size(), 1u);
    CInstance* limb = game.Instances("obj_spider_limb")[0];
    EXPECT_EQ(game.Get(limb, "sprite_index_list").real(), game.Get(p, "sprite_list_grenade").real());
    EXPECT_EQ(80 + Var(limb, "animation_index"), drawn.sprite + 10);
    EXPECT_FLOAT_EQ(100 + Var(limb, "x_shift"), drawn.x);
    EXPECT_FLOAT_EQ(200 - Var(limb, "y_shift"), drawn.y);
  }
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
