// Vudodu's limb: following her, its sprite and frame by the attack under way, and going in the
// Draw End in which she is visible again, attacks no more, or is gone.
#include <vector>

#include "game/player/PlayerBodyGame.h"

namespace xyl::test {
namespace {

// The drawing tests set the spider's cloak and attack flags, run one Draw End on a limb by hand,
// then read the limb's fields and the number of draw_self calls. Flags picks the attack, DrawEnd
// notes the call count before it runs the event, and Draws takes the difference, so DrawEnd has to
// come before Draws. The limb finds the spider through creator, which has to be set before the
// first draw if the limb is to stay.
class SpiderLimbTest : public PlayerBodyGameTest {
 protected:
  void SetUp() override {
    LoadBodyGame();
    spider = game.Create("obj_spider", 400, 300);
    SetB(spider, "depth", -300);
    SetB(spider, "image_alpha", 0.2);
    game.Set(spider, "invisible", 1);
    // The three attacks have different frames, 1, 2 and 3, so the limb's image_index shows which
    // attack's index was read.
    game.Set(spider, "shoot_index", 1);
    game.Set(spider, "melee_index", 2);
    game.Set(spider, "grenade_index", 3);
    game.Set(spider, "shoot_angle_limb", 30);
    // Sprites 0 to 7 of the test game.
    list = game.Call("ds_list_create");
    for (int s = 0; s < 8; ++s) game.Call("ds_list_add", {list, s});
    limb = game.Create("obj_spider_limb");
    game.Set(limb, "creator", Id(spider));
    game.Set(limb, "sprite_index_list", list);
    // Entry 2 of the list is sprite 2, so a sprite of 3 in a test means that melee_switch was
    // added: 2 + 1.
    game.Set(limb, "animation_index", 2);
  }
  void DrawEnd() {
    drawsBefore = game.Calls("draw_self").size();
    game.RunEvent(limb, EVENT_DRAW, 73);
  }
  size_t Draws() const { return game.Calls("draw_self").size() - drawsBefore; }
  void Flags(double shot, double melee, double grenade) {
    game.Set(spider, "has_shot", shot);
    game.Set(spider, "has_melee", melee);
    game.Set(spider, "has_grenade", grenade);
  }
  CInstance* spider = nullptr;
  CInstance* limb = nullptr;
  Value list;
  size_t drawsBefore = 0;
};

TEST_F(SpiderLimbTest, ItStartsBlackFaintAndWithoutACreator) {
  CInstance* fresh = game.Create("obj_spider_limb");
  EXPECT_EQ(Var(fresh, "creator"), -4);
  EXPECT_EQ(Var(fresh, "x_shift"), 0);
  EXPECT_EQ(Var(fresh, "y_shift"), 0);
  EXPECT_EQ(Var(fresh, "animation_index"), 0);
  EXPECT_EQ(Var(fresh, "melee_switch"), 0);
  EXPECT_NEAR(B(fresh, "image_alpha").real(), 0.1, 1e-6);
  EXPECT_EQ(B(fresh, "image_blend").real(), 0);
}

struct FrameCase {
  const char* what;
  double shot, melee, grenade;
  double frame, sprite, angle;
};

TEST_F(SpiderLimbTest, TheAttackUnderWayChoosesSpriteFrameAndAngle) {
  const FrameCase cases[] = {
      {"a shot", 1, 0, 0, 1, 2, 30},
      {"a throw", 0, 0, 1, 3, 2, 0},
      {"a melee blow, with the swing's side added", 0, 1, 0, 2, 3, 0},
      {"melee and shot: the melee frame with angle 0", 1, 1, 0, 2, 3, 0},
      {"throw and shot: the throw", 1, 0, 1, 3, 2, 0},
  };
  // The switch stays 1 for every case, yet a shot or a throw must still give sprite 2, which shows
  // that it counts for melee alone.
  game.Set(limb, "melee_switch", 1);
  for (const FrameCase& c : cases) {
    // No case expects 99, so an angle of 0 has to come from this draw and not from the case
    // before.
    SetB(limb, "image_angle", 99);
    Flags(c.shot, c.melee, c.grenade);
    DrawEnd();
    ASSERT_TRUE(Alive(limb, "obj_spider_limb")) << c.what;
    EXPECT_EQ(B(limb, "image_index").real(), c.frame) << c.what;
    EXPECT_EQ(B(limb, "sprite_index").real(), c.sprite) << c.what;
    EXPECT_EQ(B(limb, "image_angle").real(), c.angle) << c.what;
    EXPECT_EQ(Draws(), 1u) << c.what;
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(SpiderLimbTest, ItFollowsVudoduWithItsOffsets) {
  game.Set(limb, "x_shift", 4);
  game.Set(limb, "y_shift", 10);
  SetB(limb, "image_blend", 255);
  Flags(1, 0, 0);
  DrawEnd();
  // x_shift is added, 400 + 4, while y_shift is taken away, 300 - 10, so a positive y_shift lifts
  // the limb.
  EXPECT_EQ(B(limb, "x").real(), 404);
  EXPECT_EQ(B(limb, "y").real(), 290);
  EXPECT_EQ(B(limb, "depth").real(), -300);
  EXPECT_NEAR(B(limb, "image_alpha").real(), 0.2, 1e-6);
  EXPECT_EQ(B(limb, "image_blend").real(), 0);
  // Drawn through the outline shader (asset 5).
  ASSERT_FALSE(game.Calls("shader_set").empty());
  EXPECT_EQ(game.Calls("shader_set").back().arguments[0].real(), 5);
  EXPECT_EQ(Draws(), 1u);
}

struct GoCase {
  const char* what;
  double invisible;
  double shot, melee, grenade;
};

TEST_F(SpiderLimbTest, ItGoesUndrawnOnceTheCloakOrTheAttackEnds) {
  const GoCase cases[] = {
      {"the cloak drops mid-attack", 0, 1, 0, 0},
      {"the attack is over", 1, 0, 0, 0},
  };
  for (const GoCase& c : cases) {
    // The case before destroyed its limb, so each case needs a new one with its creator and list
    // set again.
    limb = game.Create("obj_spider_limb");
    game.Set(limb, "creator", Id(spider));
    game.Set(limb, "sprite_index_list", list);
    game.Set(spider, "invisible", c.invisible);
    Flags(c.shot, c.melee, c.grenade);
    DrawEnd();
    EXPECT_FALSE(Alive(limb, "obj_spider_limb")) << c.what;
    EXPECT_EQ(Draws(), 0u) << c.what;
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(SpiderLimbTest, ALimbWithoutVudoduGoes) {
  CInstance* unset = game.Create("obj_spider_limb");
  drawsBefore = game.Calls("draw_self").size();
  game.RunEvent(unset, EVENT_DRAW, 73);
  EXPECT_FALSE(Alive(unset, "obj_spider_limb"));
  // Vudodu gone between two Draw Ends: the limb goes instead of reading her variables.
  Flags(0, 1, 0);
  // The flags are written first because they live on the spider. With cloak and melee both on, her
  // absence is the one reason left for the limb to go.
  Destroy(spider);
  DrawEnd();
  EXPECT_FALSE(Alive(limb, "obj_spider_limb"));
  EXPECT_EQ(Draws(), 0u);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
