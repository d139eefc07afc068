// Dodor's shooting animation: the aim quarters and their edges, the legs by movement (backwards
// while backing off), the arm's sprite, place, rotation, lift and recoil frame, the drawing order
// and shader brackets, and the aim from the mouse, the stick and a conversation's shot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/player/ShootGame.h"

namespace xyl::test {
namespace {

// Adds nothing to the shared fixture. The tests share one pattern: set the aim, state and motion,
// call Draw(), then read the body from the instance and the arm from the recorded sprite draws.
class ShootSpriteDodorTest : public ShootGameTest {};

// The quarters' edges are not symmetric: 45 still belongs to the right, while 135, 225 and 315
// already belong to the next quarter. The rotation is the aim plus a quarter's own offset: 0
// right, -90 up, +180 left, +90 down. So 134.9 gives 44.9 and 224.9 gives 404.9; nothing wraps it
// into 0 to 360.
TEST_F(ShootSpriteDodorTest, TheAimQuarterPicksLegsArmRotationAndOrder) {
  struct Row {
    double angle;
    int legs, arm;
    double x, y, rotation;
    bool armFirst;
  };
  // 45.000001 still counts as 45 under the runtime's comparison tolerance, but 45.0001 is past the
  // edge and turns the aim up.
  const Row rows[] = {
      {0, 10, 50, 102, 178, 0, false},          {45, 10, 50, 102, 178, 45, false},
      {45.000001, 10, 50, 102, 178, 45.000001, false},
      {45.0001, 11, 51, 106, 175, -44.9999, true}, {90, 11, 51, 106, 175, 0, true},
      {134.9, 11, 51, 106, 175, 44.9, true},   {135, 12, 52, 97, 178, 315, false},
      {180, 12, 52, 97, 178, 360, false},       {224.9, 12, 52, 97, 178, 404.9, false},
      {225, 13, 63, 94, 176, 315, false},       {270, 13, 63, 94, 176, 360, false},
      {314.9, 13, 63, 94, 176, 404.9, false},   {315, 10, 50, 102, 178, 315, false},
      {360, 10, 50, 102, 178, 360, false},      {-30, 10, 50, 102, 178, -30, false},
      {400, 10, 50, 102, 178, 400, false},
  };
  CInstance* p = Shooter(kShootDodor);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.angle);
    Aim(p, row.angle);
    Draw(p);
    EXPECT_EQ(p->sprite_index, row.legs);
    const std::vector<SpriteDraw> arms = Sprites();
    ASSERT_EQ(arms.size(), 1u);
    EXPECT_EQ(arms[0].sprite, row.arm);
    EXPECT_EQ(arms[0].frame, 0);
    EXPECT_FLOAT_EQ(arms[0].x, row.x);
    EXPECT_FLOAT_EQ(arms[0].y, row.y);
    EXPECT_NEAR(arms[0].angle, row.rotation, 1e-9);
    EXPECT_EQ(arms[0].colour, 16777215);
    // Aiming up, the arm is drawn before the body and so lies behind it; in the other quarters it
    // lies on top.
    const std::vector<std::string> order =
        row.armFirst ? std::vector<std::string>{"draw_sprite_ext", "shader_reset", "draw_self"}
                     : std::vector<std::string>{"draw_self", "draw_sprite_ext", "shader_reset"};
    EXPECT_EQ(Sequence(), order);
  }
  EXPECT_EQ(Var(p, "attack_speed"), 15);
  EXPECT_EQ(game.LastError(), "");
}

// Sneaking holds when either state or stored_state is 3: state 5 over a stored 3 takes legs 20,
// over a stored 0 legs 10. The side arms change to 60 and 62 and sit 5 pixels lower, 183 against
// 178; the up and down arms keep their sprite and place.
TEST_F(ShootSpriteDodorTest, SneakingTakesTheSneakingLegsAndSideArms) {
  struct Row {
    double angle;
    int state, storedState;
    int legs, arm;
    double x, y;
  };
  const Row rows[] = {
      {0, 3, 0, 20, 60, 97, 183},   {0, 5, 3, 20, 60, 97, 183},   {0, 5, 0, 10, 50, 102, 178},
      {90, 3, 0, 21, 51, 106, 175}, {180, 3, 0, 22, 62, 97, 183}, {180, 0, 3, 22, 62, 97, 183},
      {270, 3, 0, 23, 63, 94, 176}, {270, 0, 0, 13, 63, 94, 176},
  };
  CInstance* p = Shooter(kShootDodor);
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.angle) + " state " + std::to_string(row.state) + " stored " +
                 std::to_string(row.storedState));
    Aim(p, row.angle);
    game.Set(p, "state", row.state);
    game.Set(p, "stored_state", row.storedState);
    Draw(p);
    EXPECT_EQ(p->sprite_index, row.legs);
    ASSERT_EQ(Sprites().size(), 1u);
    EXPECT_EQ(Sprites()[0].sprite, row.arm);
    EXPECT_FLOAT_EQ(Sprites()[0].x, row.x);
    EXPECT_FLOAT_EQ(Sprites()[0].y, row.y);
  }
}

// Only motion exactly opposite to the aim's quarter reverses the legs. Aiming right, (-2, 0) plays
// backwards but (-2, -2) does not. Moving legs are 30 to 33, or 40 and up when sneaking; without
// motion the standing sets 10 and 20 return.
TEST_F(ShootSpriteDodorTest, TheLegsPlayBackwardsOnlyWhileBackingStraightAway) {
  struct Row {
    double angle, h, v;
    int state;
    int legs;
    bool reversed;
  };
  const Row rows[] = {
      {0, 2, 0, 0, 30, false},    {0, -2, 0, 0, 30, true},     {0, -2, -2, 0, 30, false},
      {0, 0, 2, 0, 30, false},    {90, 0, -2, 0, 31, false},   {90, 0, 2, 0, 31, true},
      {90, 2, 2, 0, 31, false},   {180, -2, 0, 0, 32, false},  {180, 2, 0, 0, 32, true},
      {180, 2, 1, 0, 32, false},  {270, 0, 2, 0, 33, false},   {270, 0, -2, 0, 33, true},
      {270, 1, -2, 0, 33, false}, {0, -2, 0, 3, 40, true},     {90, 0, -2, 3, 41, false},
      {0, 0, 0, 0, 10, false},    {0, 0, 0, 3, 20, false},
  };
  CInstance* p = Shooter(kShootDodor);
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.angle) + " " + std::to_string(row.h) + "," + std::to_string(row.v) + " state " +
                 std::to_string(row.state));
    Aim(p, row.angle);
    game.Set(p, "state", row.state);
    Move(p, row.h, row.v, 0);
    // Set again for each row, because a reversed row leaves the speed negative on the instance.
    p->image_speed = 0.5f;
    Draw(p);
    EXPECT_EQ(p->sprite_index, row.legs);
    EXPECT_FLOAT_EQ(p->image_speed, row.reversed ? -0.5f : 0.5f);
  }
  // Already running backwards, it stays so.
  Aim(p, 0);
  // The last row left the character sneaking.
  game.Set(p, "state", 0);
  Move(p, -2, 0, 0);
  p->image_speed = -0.5f;
  Draw(p);
  // The draw must make the speed negative, not flip its sign: flipping would change the direction
  // at every draw.
  EXPECT_FLOAT_EQ(p->image_speed, -0.5f);
}

// The lift depends on the quarter, the gait and the whole part of the legs' frame, so 2.7 counts
// as frame 2. Since y grows downwards, 177 against a resting 178 is one pixel up. Sneaking
// upwards, frame 0 puts the arm at 178, 3 below its resting 175.
TEST_F(ShootSpriteDodorTest, TheArmBobsWithTheWalkFrame) {
  struct Row {
    double angle;
    int state;
    double h, v, legsFrame;
    double y;  // the arm's y
  };
  const Row rows[] = {
      // Running, from the arm's resting height (178 right and left, 175 up, 176 down).
      {0, 0, 2, 0, 0, 179},    {0, 0, 2, 0, 2, 177},    {0, 0, 2, 0, 2.7, 177}, {0, 0, 2, 0, 6, 177},
      {0, 0, 2, 0, 8, 178},    {0, 0, 2, 0, 11, 178},   {90, 0, 0, -2, 0, 177}, {90, 0, 0, -2, 3, 176},
      {90, 0, 0, -2, 2, 175},  {180, 0, -2, 0, 2, 177}, {180, 0, 2, 0, 4, 179}, {270, 0, 0, 2, 3, 175},
      {270, 0, 0, 2, 1, 177},
      // Sneaking (183 right and left).
      {0, 3, 2, 0, 2, 182},    {0, 3, 2, 0, 0, 183},    {90, 3, 0, -2, 0, 178}, {90, 3, 0, -2, 2, 177},
      {180, 3, -2, 0, 3, 182}, {270, 3, 0, 2, 0, 177},  {270, 3, 0, 2, 2, 176},
      // Standing: no bob whatever the frame.
      {0, 0, 0, 0, 2, 178},    {90, 3, 0, 0, 0, 175},
  };
  CInstance* p = Shooter(kShootDodor);
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.angle) + " state " + std::to_string(row.state) + " frame " +
                 std::to_string(row.legsFrame));
    Aim(p, row.angle);
    game.Set(p, "state", row.state);
    Move(p, row.h, row.v, row.legsFrame);
    Draw(p);
    ASSERT_EQ(Sprites().size(), 1u);
    EXPECT_FLOAT_EQ(Sprites()[0].y, row.y);
  }
}

// The frame is shoot_sprite_index divided by shoot_sprite_speed, rounded down: 5.9 / 6 gives 0, 13
// / 6 gives 2, and 3 / 1 gives 3.
TEST_F(ShootSpriteDodorTest, TheArmShowsTheRecoilFrameInItsPlayersAlpha) {
  struct Row {
    double index, speed, frame;
  };
  const Row rows[] = {{0, 6, 0}, {5.9, 6, 0}, {6, 6, 1}, {13, 6, 2}, {18, 6, 3}, {3, 1, 3}};
  CInstance* p = Shooter(kShootDodor);
  p->image_alpha = 0.5f;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.index);
    game.Set(p, "shoot_sprite_index", row.index);
    game.Set(p, "shoot_sprite_speed", row.speed);
    Draw(p);
    ASSERT_EQ(Sprites().size(), 1u);
    EXPECT_EQ(Sprites()[0].frame, row.frame);
    EXPECT_FLOAT_EQ(Sprites()[0].alpha, 0.5);
  }
}

// When both flags are set, hit wins over hit_after and shader 3 is used. The reset follows the arm
// even when no shader was set. Aiming up, it must come before draw_self, or the body drawn next
// would take the arm's shader.
TEST_F(ShootSpriteDodorTest, TheArmFlashesWithTheHitShaders) {
  struct Row {
    double hit, hitAfter, angle;
    std::vector<std::string> sequence;
  };
  const Row rows[] = {
      {0, 0, 0, {"draw_self", "draw_sprite_ext", "shader_reset"}},
      {1, 0, 0, {"draw_self", "shader 3", "draw_sprite_ext", "shader_reset"}},
      {0, 1, 0, {"draw_self", "shader 0", "draw_sprite_ext", "shader_reset"}},
      {1, 1, 0, {"draw_self", "shader 3", "draw_sprite_ext", "shader_reset"}},
      {0, 1, 90, {"shader 0", "draw_sprite_ext", "shader_reset", "draw_self"}},
  };
  CInstance* p = Shooter(kShootDodor);
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.hit) + " " + std::to_string(row.hitAfter));
    game.Set(p, "hit", row.hit);
    game.Set(p, "hit_after", row.hitAfter);
    Aim(p, row.angle);
    Draw(p);
    EXPECT_EQ(Sequence(), row.sequence);
  }
}

TEST_F(ShootSpriteDodorTest, TheAimFollowsTheMouseOrTheStickExceptInDeath) {
  CInstance* p = Player(kShootDodor);
  const auto [mx, my] = MouseAt(40, 30);
  Draw(p);
  EXPECT_EQ(Var(p, "mousex"), mx);
  EXPECT_EQ(Var(p, "mousey"), my);
  // From the gun, shoot_height above the feet.
  EXPECT_EQ(Angle(p), game.Call("point_direction", {100, 175, mx, my}).real());
  // Gamepad mode: the stick, whether or not it is attacking.
  game.SetGlobal("controller", 1);
  game.Set(p, "stick_attack", 0);
  game.Set(p, "stick_angle", 123);
  Draw(p);
  EXPECT_EQ(Angle(p), 123);
  // Dead: the aim and the pointer copies stay.
  game.Set(p, "state", 12);
  game.Set(p, "stick_angle", 200);
  // Values no draw would produce here, so any write to the pointer copies would show.
  game.Set(p, "mousex", -1);
  game.Set(p, "mousey", -2);
  Draw(p);
  EXPECT_EQ(Angle(p), 123);
  EXPECT_EQ(Var(p, "mousex"), -1);
  EXPECT_EQ(Var(p, "mousey"), -2);
  // The held 123 lies in the upward quarter, hence legs 11; the new stick angle, 200, would have
  // given 12.
  EXPECT_EQ(p->sprite_index, 11) << "the legs still follow the held aim";
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(ShootSpriteDodorTest, AConversationShotAimsFromTheFeetAtTheLastCharacterVisited) {
  CInstance* p = Shooter(kShootDodor, 123);
  game.Set(p, "dialogue_kill_shoot", 1);
  Draw(p);
  EXPECT_EQ(Angle(p), 123) << "no character: the stick's aim stays";
  game.Create("obj_anim_test_npc", 200, 200);
  game.Create("obj_anim_test_npc", 100, 100);
  const std::vector<CInstance*> npcs = game.Instances("obj_npc_parent");
  // Two characters in different directions tell which one is used: from the feet at (100, 200),
  // the one at (200, 200) lies at 0 degrees and the one at (100, 100) at 90.
  ASSERT_EQ(npcs.size(), 2u);
  // The runner's with block walks the object's list backwards: the first listed is visited last.
  const double expected = game.Call("point_direction", {100, 200, npcs.front()->x, npcs.front()->y}).real();
  Draw(p);
  EXPECT_EQ(Angle(p), expected);
  EXPECT_EQ(expected, 0) << "from the feet level with the character, not from the gun above them";
  // Also when dead.
  game.Set(p, "state", 12);
  // The angle already equals the expected one, so it is spoiled first to show that the draw
  // computes it again. State 12 otherwise holds the aim; the conversation's shot overrides that.
  game.Set(p, "attack_angle", 7);
  Draw(p);
  EXPECT_EQ(Angle(p), expected);
  // With the flag cleared and the character alive, the next draw goes back to the stick's 123, so
  // the conversation's aim does not linger.
  game.Set(p, "dialogue_kill_shoot", 0);
  game.Set(p, "state", 0);
  Draw(p);
  EXPECT_EQ(Angle(p), 123);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
