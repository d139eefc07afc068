// The characters' hitbox and wall hitbox: following the character, smoke, the health bar switch,
// and going once the character has gone.
#include <vector>

#include "game/player/PlayerBodyGame.h"

namespace xyl::test {
namespace {

// Runs single events of the two hitboxes around one test character and reads the effect on either
// side. The character's creation also brings the wall hitbox, while the body hitbox is created
// here and tied to the character by its creator id. Both follow the character through that id in
// their Step, and both remove themselves once it no longer names a living instance.
class PlayerHitboxTest : public PlayerBodyGameTest {
 protected:
  void SetUp() override {
    LoadBodyGame();
    player = game.Create("obj_player_test", 320, 240);
    game.Set(player, "hitbox_height", 20);
    SetB(player, "depth", -240);
    hitbox = game.Create("obj_player_hitbox_dodor", 320, 240);
    // Set by hand, because a hitbox does not look for its character itself.
    game.Set(hitbox, "creator", Id(player));
    wall = game.Instances("obj_player_hitbox_wall").front();
  }
  CInstance* player = nullptr;
  CInstance* hitbox = nullptr;
  CInstance* wall = nullptr;
};

// -4 is the runtime's noone, the value a hitbox holds until a character writes its id.
TEST_F(PlayerHitboxTest, BothStartWithoutACreatorUntilTheCharacterNamesItself) {
  CInstance* fresh = game.Create("obj_player_hitbox_dodor");
  EXPECT_EQ(Var(fresh, "creator"), -4);
  // The player parent's Create made the wall hitbox and named itself.
  EXPECT_EQ(Var(wall, "creator"), Id(player));
}

TEST_F(PlayerHitboxTest, TheHitboxStandsTwentyPixelsAboveAndTenDepthUnitsInFront) {
  // Only this event runs, so the numbers come from the hitbox alone: y 240 - 20 = 220 and depth
  // -240 - 10 = -250.
  game.RunEvent(hitbox, EVENT_STEP, 0);
  EXPECT_EQ(B(hitbox, "x").real(), 320);
  EXPECT_EQ(B(hitbox, "y").real(), 220);
  EXPECT_EQ(B(hitbox, "depth").real(), -250);
  // The wall hitbox carries the character's sprite at its place and depth.
  SetB(player, "sprite_index", 3);
  SetB(player, "x", 330);
  game.RunEvent(wall, EVENT_STEP, 0);
  EXPECT_EQ(B(wall, "x").real(), 330);
  EXPECT_EQ(B(wall, "y").real(), 240);
  EXPECT_EQ(B(wall, "depth").real(), -240);
  EXPECT_EQ(B(wall, "sprite_index").real(), 3);
  EXPECT_EQ(game.LastError(), "");
}

// What the room holds and what the character should look like after the Begin Step and End Step of
// the hitbox.
struct SmokeCase {
  const char* what;
  bool smokeExists;
  bool overlaps;
  double inSmoke;
  double alpha;  // of the character after the End Step (0.5 before)
  double depth;  // of the character after the End Step (-240 before)
};

// Begin Step (1) writes in_smoke and End Step (2) acts on it, so the events must run in this
// order. In smoke the depth falls by 9999, from -240 to -10239, which brings the character to the
// front.
TEST_F(PlayerHitboxTest, SmokeMarksTheCharacterAndShowsItThrough) {
  const SmokeCase cases[] = {
      {"no smoke in the room", false, true, 0, 0.5, -240},
      {"smoke elsewhere", true, false, 0, 0.5, -240},
      {"in the smoke", true, true, 1, 0.8, -240 - 9999},
  };
  for (const SmokeCase& c : cases) {
    CInstance* smoke = c.smokeExists ? game.Create("obj_smoke_new", 0, 0) : nullptr;
    // In the first case the overlap is reported although no smoke exists; in_smoke must still be
    // 0.
    meetsSmoke = c.overlaps;
    // Neither 0 nor 1, so the value read later must have been written by the Begin Step.
    game.Set(player, "in_smoke", 7);
    // Alpha and depth are put back for each case, since the End Step may have changed them in the
    // one before.
    SetB(player, "image_alpha", 0.5);
    SetB(player, "depth", -240);
    game.RunEvent(hitbox, EVENT_STEP, 1);
    EXPECT_EQ(Var(player, "in_smoke"), c.inSmoke) << c.what;
    game.RunEvent(hitbox, EVENT_STEP, 2);
    EXPECT_NEAR(B(player, "image_alpha").real(), c.alpha, 1e-6) << c.what;
    EXPECT_EQ(B(player, "depth").real(), c.depth) << c.what;
    if (smoke != nullptr) Destroy(smoke);
  }
  EXPECT_EQ(game.LastError(), "");
}

// Subtype 64 is the Draw GUI event. It turns the health bar on and sets the font from the global,
// here 4, and the colour black.
TEST_F(PlayerHitboxTest, TheGuiEventSwitchesTheHealthBarOn) {
  game.SetGlobal("fnt_22", 4);
  game.Set(player, "allow_healthbar", 0);
  game.RunEvent(hitbox, EVENT_DRAW, 64);
  EXPECT_EQ(Var(player, "allow_healthbar"), 1);
  ASSERT_EQ(game.Calls("draw_set_font").size(), 1u);
  EXPECT_EQ(game.Calls("draw_set_font")[0].arguments[0].real(), 4);
  ASSERT_EQ(game.Calls("draw_set_colour").size(), 1u);
  EXPECT_EQ(game.Calls("draw_set_colour")[0].arguments[0].real(), 0);
  // Its Draw is empty: its sprite is never drawn.
  const size_t drawn = game.Calls("draw_self").size();
  game.RunEvent(hitbox, EVENT_DRAW, 0);
  EXPECT_EQ(game.Calls("draw_self").size(), drawn);
}

// Destroying the character does not take the hitboxes along at once; each notices the loss in its
// next Step.
TEST_F(PlayerHitboxTest, BothGoInTheirFirstStepAfterTheCharacter) {
  Destroy(player);
  EXPECT_TRUE(Alive(hitbox, "obj_player_hitbox_dodor"));
  game.Step();
  EXPECT_TRUE(game.Instances("obj_player_hitbox_dodor").empty());
  EXPECT_TRUE(game.Instances("obj_player_hitbox_wall").empty());
  EXPECT_EQ(game.LastError(), "");
}

// A creator of noone is treated like one that has gone. The other hitbox, whose character lives,
// stays.
TEST_F(PlayerHitboxTest, AHitboxNeverGivenACreatorGoesInItsFirstStep) {
  CInstance* fresh = game.Create("obj_player_hitbox_dodor");
  game.RunEvent(fresh, EVENT_STEP, 0);
  EXPECT_FALSE(Alive(fresh, "obj_player_hitbox_dodor"));
  EXPECT_TRUE(Alive(hitbox, "obj_player_hitbox_dodor"));
}

}  // namespace
}  // namespace xyl::test
