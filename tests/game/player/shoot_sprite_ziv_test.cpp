// Ziv's shooting animation and its older variant: two arm layers to the sides, the overlay over
// the down arm, the standing offsets, his walk tables, the path walk counting as moving, the stim
// tint and the aim held in the idle state; the variant's own aim, legs, lifts and overlay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/player/ShootGame.h"

namespace xyl::test {
namespace {

// Runs two shooting animations, kShootZiv and kShootZivOld, through tables of poses and compares
// legs, arm layers, overlay and call order with each row. A test aims and moves the shooter, draws
// once, and hands the recorded sprites and calls to Check. The remaining tests cover what the
// tables leave out: shaders and tint, walking along a path, and where the aim comes from. Both
// table tests share the row types and the call sequences below, so the differences between the two
// animations show up as different numbers in otherwise similar rows.
class ShootSpriteZivTest : public ShootGameTest {};

// The sprites of a row are listed in the order they are drawn. x and y are room positions, with
// the shooter at (100, 200).
struct ExpectedSprite {
  double sprite, frame, x, y, turn;  // turn: the rotation less the aim (the overlay's rotation is 0)
};

// state and storedState are separate because sneaking can come from either: a moving shooter gets
// the sneaking legs with 3 in just one of them. The tens of legs give the gait (10 standing, 20
// standing and sneaking, 30 running, 40 sneaking along) and the units the aim's quarter: 0 right,
// 1 up, 2 left, 3 down.
struct ShotRow {
  const char* what;
  double angle;
  int state, storedState;
  double h, v, legsFrame;
  int legs;
  std::vector<ExpectedSprite> sprites;
  std::vector<std::string> sequence;
};

// To the sides one arm lies behind the body and the other in front of it. The body is drawn
// between them, so each arm needs its own shader reset.
const std::vector<std::string> kSides = {"draw_sprite_ext", "shader_reset", "draw_self", "draw_sprite_ext",
                                         "shader_reset"};
const std::vector<std::string> kUpDraws = {"draw_sprite_ext", "shader_reset", "draw_self"};
// Arm and overlay share one shader group here, with a single reset after both. In kOldDown the
// reset comes between them, which leaves the overlay outside the shader.
const std::vector<std::string> kDownDraws = {"draw_self", "draw_sprite_ext", "draw_sprite_ext", "shader_reset"};
const std::vector<std::string> kOldDown = {"draw_self", "draw_sprite_ext", "shader_reset", "draw_sprite_ext"};

void Check(CInstance* p, const ShotRow& row, const std::vector<SpriteDraw>& drawn,
           const std::vector<std::string>& sequence) {
  EXPECT_EQ(p->sprite_index, row.legs);
  // A different count would make the loop read past the row's sprites. The assertion leaves Check
  // alone, so the caller still goes on to its next row.
  ASSERT_EQ(drawn.size(), row.sprites.size());
  for (size_t i = 0; i < drawn.size(); ++i) {
    SCOPED_TRACE(i);
    const ExpectedSprite& e = row.sprites[i];
    EXPECT_EQ(drawn[i].sprite, e.sprite);
    EXPECT_EQ(drawn[i].frame, e.frame);
    EXPECT_FLOAT_EQ(drawn[i].x, e.x);
    EXPECT_FLOAT_EQ(drawn[i].y, e.y);
    // 245 and 246 are the overlays for the tall and the sneaking arm. They lie on the body and
    // keep rotation 0 whatever the aim.
    const bool overlay = e.sprite == 245 || e.sprite == 246;
    EXPECT_DOUBLE_EQ(drawn[i].angle, overlay ? 0 : row.angle + e.turn);
  }
  EXPECT_EQ(sequence, row.sequence);
}

TEST_F(ShootSpriteZivTest, ArmsOverlaysAndOffsetsByQuarterSneakingAndWalk) {
  // Legs follow the aim and not the movement: backing off aims at 180 while moving right and still
  // expects the left legs, 42. Running down at frame 2 lifts the overlay by 5, from 200 to 195,
  // but the arm just 3, from 174 to 171, because the standing arm has an offset of its own.
  const ShotRow rows[] = {
      {"standing right: both arms three pixels lower", 0, 0, 0, 0, 0, 0, 10,
       {{51, 0, 99, 177, 0}, {50, 0, 99, 177, 0}}, kSides},
      {"standing right, sneaking", 20, 3, 0, 0, 0, 0, 20, {{51, 0, 99, 177, 0}, {50, 0, 99, 177, 0}}, kSides},
      {"standing up", 90, 0, 0, 0, 0, 0, 11, {{52, 0, 104, 180, -90}}, kUpDraws},
      {"standing left", 180, 0, 0, 0, 0, 0, 12, {{54, 0, 101, 177, 180}, {53, 0, 101, 177, 180}}, kSides},
      {"standing down", 270, 0, 0, 0, 0, 0, 13, {{55, 0, 100, 174, 90}, {245, 0, 100, 200, 0}}, kDownDraws},
      {"standing down, sneaking", 270, 3, 0, 0, 0, 0, 23, {{65, 0, 99, 178, 90}, {246, 0, 100, 200, 0}}, kDownDraws},
      {"running down, frame 2", 270, 0, 0, 0, 2, 2, 33, {{55, 0, 100, 171, 90}, {245, 0, 100, 195, 0}}, kDownDraws},
      {"sneaking down, frame 1", 270, 3, 0, 0, 2, 1, 43, {{65, 0, 99, 179, 90}, {246, 0, 100, 201, 0}}, kDownDraws},
      {"running right, frame 2", 0, 0, 0, 2, 0, 2, 30, {{51, 0, 99, 173, 0}, {50, 0, 99, 173, 0}}, kSides},
      {"running right, frame 8", 0, 0, 0, 2, 0, 8, 30, {{51, 0, 99, 174, 0}, {50, 0, 99, 174, 0}}, kSides},
      {"sneaking right, frame 3", 0, 0, 3, 2, 0, 3, 40, {{51, 0, 99, 176, 0}, {50, 0, 99, 176, 0}}, kSides},
      {"backing off to the left", 180, 3, 0, 2, 0, 0, 42, {{54, 0, 101, 177, 180}, {53, 0, 101, 177, 180}}, kSides},
      {"running up, frame 0", 100, 0, 0, 0, -2, 0, 31, {{52, 0, 104, 182, -90}}, kUpDraws},
      {"sneaking up, frame 1", 100, 3, 0, 0, -2, 1, 41, {{52, 0, 104, 183, -90}}, kUpDraws},
  };
  CInstance* p = Shooter(kShootZiv);
  for (const ShotRow& row : rows) {
    SCOPED_TRACE(row.what);
    Aim(p, row.angle);
    game.Set(p, "state", row.state);
    game.Set(p, "stored_state", row.storedState);
    Move(p, row.h, row.v, row.legsFrame);
    Draw(p);
    Check(p, row, Sprites(), Sequence());
  }
  EXPECT_EQ(Var(p, "attack_speed"), 15);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(ShootSpriteZivTest, EachArmGroupTakesTheHitShaderAndTheStimTint) {
  CInstance* p = Shooter(kShootZiv, 0);
  game.Set(p, "hit", 1);
  Draw(p);
  EXPECT_EQ(Sequence(), (std::vector<std::string>{"shader 3", "draw_sprite_ext", "shader_reset", "draw_self", "shader 3",
                                                  "draw_sprite_ext", "shader_reset"}));
  // hit is cleared before hit_after is set, so the change from shader 3 to shader 0 can be put
  // down to hit_after.
  game.Set(p, "hit", 0);
  game.Set(p, "hit_after", 1);
  Aim(p, 270);
  Draw(p);
  EXPECT_EQ(Sequence(),
            (std::vector<std::string>{"draw_self", "shader 0", "draw_sprite_ext", "draw_sprite_ext", "shader_reset"}));
  for (const SpriteDraw& d : Sprites()) EXPECT_EQ(d.colour, 16777215);
  game.Set(p, "stim", 1);
  game.Set(p, "stim_color", 255);
  p->image_alpha = 0.25f;
  // Index 14 at speed 7 gives frame 14 / 7 = 2 for the arm. The overlay must not take that number,
  // since it has frame 0 alone.
  game.Set(p, "shoot_sprite_index", 14);
  game.Set(p, "shoot_sprite_speed", 7);
  Draw(p);
  ASSERT_EQ(Sprites().size(), 2u);
  EXPECT_EQ(Sprites()[0].frame, 2) << "the arm's recoil frame";
  EXPECT_EQ(Sprites()[1].frame, 0) << "the overlay's only frame";
  for (const SpriteDraw& d : Sprites()) {
    EXPECT_EQ(d.colour, 255);
    EXPECT_FLOAT_EQ(d.alpha, 0.25);
  }
}

TEST_F(ShootSpriteZivTest, APathWalkCountsAsMovingForward) {
  CInstance* p = Shooter(kShootZiv, 0);
  // Walk frame 2 is set even though nothing moves. Standing has to ignore it, as the y of 177 at
  // the end shows against 173 when walking.
  Move(p, 0, 0, 2);
  Draw(p);
  EXPECT_EQ(p->sprite_index, 10) << "no walker: standing";
  CInstance* walker = game.Create("obj_player_path");
  game.Set(walker, "stop_moving", 0);
  p->image_speed = 0.5f;
  Draw(p);
  EXPECT_EQ(p->sprite_index, 30);
  EXPECT_FLOAT_EQ(Sprites().at(0).y, 173) << "the walk table's lift for frame 2";
  // Walked while the motion backs off: still forward.
  Move(p, -2, 0, 2);
  Draw(p);
  // Moving left while aiming right would be walking backwards, but the path walk takes precedence
  // and the animation speed keeps its positive sign.
  EXPECT_FLOAT_EQ(p->image_speed, 0.5f);
  // The walker still exists here, so it is its stop_moving flag and not its mere presence that
  // ends the walk.
  game.Set(walker, "stop_moving", 1);
  Move(p, 0, 0, 2);
  Draw(p);
  EXPECT_EQ(p->sprite_index, 10);
  EXPECT_FLOAT_EQ(Sprites().at(0).y, 177);
}

TEST_F(ShootSpriteZivTest, TheAimHoldsWhenDeadOrIdleButAConversationShotStillTurnsIt) {
  CInstance* p = Shooter(kShootZiv, 50);
  for (int state : {12, 178}) {
    SCOPED_TRACE(state);
    game.Set(p, "state", state);
    // 7 and -1 are marker values that no aim in this test produces, so finding them unchanged
    // shows that the draw wrote neither variable.
    game.Set(p, "attack_angle", 7);
    game.Set(p, "mousex", -1);
    Draw(p);
    EXPECT_EQ(Angle(p), 7);
    EXPECT_EQ(Var(p, "mousex"), -1);
  }
  // The target stands straight above the shooter at (100, 200), which makes the direction 90. The
  // state is still 178 from the loop, so this shot turns an aim that is otherwise held.
  game.Create("obj_anim_test_npc", 100, 100);
  game.Set(p, "dialogue_kill_shoot", 1);
  Draw(p);
  EXPECT_EQ(Angle(p), 90);
  game.Set(p, "state", 0);
  game.Set(p, "dialogue_kill_shoot", 0);
  Draw(p);
  EXPECT_EQ(Angle(p), 50);
}

// Deriving from the other fixture adds nothing but a separate suite name for the variant's tests.
class ShootSpriteZivOldTest : public ShootSpriteZivTest {};

TEST_F(ShootSpriteZivOldTest, TheVariantStandsTallAndDrawsItsOverlayOutsideTheShader) {
  // The walk lift goes by stored_state alone: sneaking right at frame 2 expects y 173, the running
  // height, with 3 in state, but 175 with 3 in stored_state. The legs are the sneaking ones, 40,
  // in both cases.
  const ShotRow rows[] = {
      {"standing right, sneaking: the tall legs, two pixels lower", 0, 3, 3, 0, 0, 0, 10,
       {{51, 0, 99, 176, 0}, {50, 0, 99, 176, 0}}, kSides},
      {"standing up", 90, 0, 0, 0, 0, 0, 11, {{52, 0, 104, 182, -90}}, kUpDraws},
      {"standing down, sneaking: the tall arm", 270, 3, 0, 0, 0, 0, 13,
       {{55, 0, 100, 176, 90}, {245, 0, 100, 200, 0}}, kOldDown},
      {"running up, frame 2", 90, 0, 0, 0, -2, 2, 31, {{52, 0, 104, 178, -90}}, kUpDraws},
      {"sneaking by state alone keeps the running lift", 0, 3, 0, 2, 0, 2, 40,
       {{51, 0, 99, 173, 0}, {50, 0, 99, 173, 0}}, kSides},
      {"sneaking by stored state, frame 2", 0, 0, 3, 2, 0, 2, 40, {{51, 0, 99, 175, 0}, {50, 0, 99, 175, 0}}, kSides},
      {"sneaking down, frame 0", 270, 0, 3, 0, 2, 0, 43, {{55, 0, 100, 173, 90}, {245, 0, 100, 197, 0}}, kOldDown},
  };
  CInstance* p = Shooter(kShootZivOld);
  // An active path walker is present for all the rows, yet those without speed still expect
  // standing legs: this variant does not count a path walk as moving.
  CInstance* walker = game.Create("obj_player_path");
  game.Set(walker, "stop_moving", 0);
  for (const ShotRow& row : rows) {
    SCOPED_TRACE(row.what);
    Aim(p, row.angle);
    game.Set(p, "state", row.state);
    game.Set(p, "stored_state", row.storedState);
    Move(p, row.h, row.v, row.legsFrame);
    Draw(p);
    Check(p, row, Sprites(), Sequence());
  }
  game.Set(p, "hit", 1);
  Aim(p, 270);
  Draw(p);
  // The hit shader covers the arm and is reset before the overlay, so the overlay is drawn without
  // it.
  EXPECT_EQ(Sequence(),
            (std::vector<std::string>{"draw_self", "shader 3", "draw_sprite_ext", "shader_reset", "draw_sprite_ext"}));
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(ShootSpriteZivOldTest, TheVariantAimsInEveryStateWithAnAttackingStickAndNoConversationShot) {
  CInstance* p = Shooter(kShootZivOld, 123);
  game.Set(p, "state", 12);
  Draw(p);
  EXPECT_EQ(Angle(p), 123);
  game.Create("obj_anim_test_npc", 100, 100);
  game.Set(p, "dialogue_kill_shoot", 1);
  Draw(p);
  // The other animation would turn to 90 for this target; the variant keeps the stick's 123.
  EXPECT_EQ(Angle(p), 123);
  const auto [mx, my] = MouseAt(40, 30);
  // State 12 and the conversation shot are both still set, and neither keeps the mouse from taking
  // over the aim.
  game.Set(p, "stick_attack", 0);
  Draw(p);
  EXPECT_EQ(Var(p, "mousex"), mx);
  EXPECT_EQ(Angle(p), game.Call("point_direction", {100, 175, mx, my}).real());
}

}  // namespace
}  // namespace xyl::test
