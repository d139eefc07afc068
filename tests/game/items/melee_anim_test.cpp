// The melee swing animation of the three characters: the damage volume once per swing, the facing
// rows and their edges, the legs sprite and its direction, the bob that keeps the body on the
// legs, the hit tint, Ziv's stim colour, the alternating body entries, and Vudodu's body drawn
// directly or handed to her limbs while she is cloaked.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "game/items/AnimGame.h"

namespace xyl::test {
namespace {

// Nothing is added to the base fixture; the class only names the suite. Body() and Sequence() tell
// about the latest Draw alone, so they are read before the next one, and a sprite of -1 from
// Body() means no body was drawn.
class MeleeAnimTest : public AnimGameTest {};

TEST_F(MeleeAnimTest, TheDamageVolumeIsMadeOncePerSwingFromTheFirstFramePastZero) {
  LoadAnimGame();
  for (AnimScript script : {kMeleeDodor, kMeleeZiv, kMeleeSpider}) {
    SCOPED_TRACE(static_cast<int>(script));
    CInstance* p = Player(script);
    game.Set(p, "attack_angle", 30);
    // Three steps of melee_sprite_index make one swing frame, rounded down: 0 to 2 give frame 0, 3
    // to 5 give frame 1, and 9 gives frame 3.
    for (int index : {0, 1, 2}) {
      game.Set(p, "melee_sprite_index", index);
      Draw(p);
      EXPECT_EQ(Body().frame, 0);
    }
    EXPECT_TRUE(game.Instances("obj_damage").empty()) << "never at swing frame 0";
    // The volume comes at index 3, the first one past frame 0. The four later draws must add none,
    // because making it sets attacked to 1.
    for (int index : {3, 4, 5, 6, 9}) {
      game.Set(p, "melee_sprite_index", index);
      Draw(p);
    }
    ASSERT_EQ(game.Instances("obj_damage").size(), 1u);
    CInstance* volume = game.Instances("obj_damage")[0];
    EXPECT_EQ(game.LayerOf(volume), "Instances");
    EXPECT_FLOAT_EQ(volume->x, 100);
    EXPECT_FLOAT_EQ(volume->y, 200 - 5 + 16) << "the middle of the legs sprite";
    EXPECT_EQ(volume->sprite_index, 67);
    EXPECT_FLOAT_EQ(volume->image_angle, 30);
    EXPECT_EQ(game.Get(volume, "damage").real(), 7);
    EXPECT_EQ(game.Get(volume, "creator").real(), p->id);
    EXPECT_EQ(volume->GetAlarm(0), 2);
    EXPECT_EQ(Var(p, "attacked"), 1);
    EXPECT_EQ(Body().frame, 3);
    // The next swing starts with attacked 0 and makes its own.
    game.Set(p, "attacked", 0);
    // The index is still 9, so the volume does not need frame 1 itself: a draw at a later frame
    // with attacked 0 makes one too.
    Draw(p);
    EXPECT_EQ(game.Instances("obj_damage").size(), 2u);
    // The next script starts by expecting no volume at all, so both volumes and the player have to
    // go.
    for (CInstance* v : game.Instances("obj_damage")) game.Call("instance_destroy", {v->id});
    game.Call("instance_destroy", {p->id});
  }
}

TEST_F(MeleeAnimTest, TheFacingRowsMeetAtTheirEdges) {
  LoadAnimGame();
  struct Row {
    double angle;
    int legs;  // the standing legs sprite
    int body;  // the body sprite with switch 0
  };
  // Right owns both of its edges, 45 and 315, and takes angles below 0 and up to 360. Up starts
  // just past 45 and ends before 135, left runs from 135 to before 225, and down from 225 to
  // before 315.
  const Row rows[] = {{0, 10, 50},   {45, 10, 50},  {45.5, 11, 52}, {134.9, 11, 52}, {135, 12, 54}, {224.9, 12, 54},
                      {225, 13, 56}, {314.9, 13, 56}, {315, 10, 50}, {360, 10, 50},   {-10, 10, 50}};
  CInstance* p = Player(kMeleeDodor);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.angle);
    game.Set(p, "attack_angle", row.angle);
    Draw(p);
    EXPECT_EQ(p->sprite_index, row.legs);
    EXPECT_EQ(Body().sprite, row.body);
  }
}

TEST_F(MeleeAnimTest, TheLegsPlayBackwardsOnlyWhenBackingStraightOff) {
  LoadAnimGame();
  struct Row {
    double angle, h, v;
    int legs;
    bool reversed;
  };
  // Negative v is up. The legs reverse when the movement is exactly opposite to the facing with
  // nothing on the other axis: facing right, (-2, 0) reverses but (-2, -2) does not.
  const Row rows[] = {
      {0, 2, 0, 30, false},  {0, -2, 0, 30, true},  {0, -2, -2, 30, false},  // up-left is forward facing right
      {90, 0, -2, 31, false}, {90, 0, 2, 31, true},   {90, 2, 2, 31, false},
      {180, -2, 0, 32, false}, {180, 2, 0, 32, true}, {270, 0, 2, 33, false}, {270, 0, -2, 33, true},
  };
  CInstance* p = Player(kMeleeDodor);
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.angle) + " " + std::to_string(row.h) + "," + std::to_string(row.v));
    game.Set(p, "attack_angle", row.angle);
    Move(p, row.h, row.v, 0);
    // Draw may leave the speed negative, so it is set again to keep one row's sign out of the
    // next.
    p->image_speed = 0.5f;
    Draw(p);
    EXPECT_EQ(p->sprite_index, row.legs);
    EXPECT_FLOAT_EQ(p->image_speed, row.reversed ? -0.5f : 0.5f);
  }
  // Sneaking picks the sneaking lists.
  game.Set(p, "state", 3);
  game.Set(p, "attack_angle", 0);
  Move(p, 2, 0, 0);
  Draw(p);
  EXPECT_EQ(p->sprite_index, 40);
  EXPECT_EQ(Body().sprite, 60);
  Move(p, 0, 0, 0);
  Draw(p);
  EXPECT_EQ(p->sprite_index, 20);
}

TEST_F(MeleeAnimTest, TheBodyIsPlacedByFacingListAndBob) {
  LoadAnimGame();
  struct Row {
    AnimScript who;
    double angle;
    double h;
    double legsFrame;
    int storedState, state;
    double x, y;  // the body's place relative to (100, 200)
  };
  // A positive bob lifts the body, so it is subtracted from y. Dodor running right rests at -13,
  // and the bobs -1, 0 and 1 of legs frames 0, 1 and 2 give -12, -13 and -14. The x shift depends
  // on the facing and on the list: Ziv facing right has -1 when sneaking still but 0 when running.
  const Row rows[] = {
      // Dodor standing, then sneaking facing down: one pixel lower.
      {kMeleeDodor, 0, 0, 0, 0, 0, 0, -13},
      {kMeleeDodor, 270, 0, 0, 0, 0, 1, -12},
      {kMeleeDodor, 270, 0, 0, 3, 0, 1, -11},
      {kMeleeDodor, 90, 0, 0, 0, 0, 1, -10},
      {kMeleeDodor, 90, 0, 0, 3, 0, 1, -11},  // facing up sneaking: bob 1 standing ...
      {kMeleeDodor, 90, 2, 8, 3, 0, 1, -11},  // ... and moving
      {kMeleeDodor, 180, 0, 0, 0, 0, 2, -13},
      // Dodor running facing right: legs frames 0, 1, 2 and 8 (not in the table: bob 0).
      {kMeleeDodor, 0, 2, 0, 0, 0, 0, -12},
      {kMeleeDodor, 0, 2, 1, 0, 0, 0, -13},
      {kMeleeDodor, 0, 2, 2, 0, 0, 0, -14},
      {kMeleeDodor, 0, 2, 8, 0, 0, 0, -13},
      {kMeleeDodor, 0, 2, 2, 3, 0, 0, -14},  // sneaking and moving right: bob 1
      // Ziv standing, sneaking facing down: three pixels lower.
      {kMeleeZiv, 270, 0, 0, 0, 0, 0, -12},
      {kMeleeZiv, 270, 0, 0, 3, 0, 0, -9},
      {kMeleeZiv, 0, 0, 0, 3, 0, -1, -13},
      {kMeleeZiv, 0, 2, 2, 0, 0, 0, -16},
      {kMeleeZiv, 0, 2, 8, 0, 0, 0, -13},
      {kMeleeZiv, 90, 2, 8, 0, 3, 0, -9},  // sneaking by state: the table (frame 8: none), then bob 1
      {kMeleeZiv, 90, 2, 8, 3, 0, 0, -9},
      {kMeleeZiv, 180, 2, 0, 3, 0, 1, -13},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.who) + " angle " + std::to_string(row.angle) + " h " + std::to_string(row.h) +
                 " frame " + std::to_string(row.legsFrame) + " stored " + std::to_string(row.storedState));
    // A new player for each row keeps the gait, frame and state of one row from reaching the next.
    CInstance* p = Player(row.who);
    game.Set(p, "attack_angle", row.angle);
    game.Set(p, "stored_state", row.storedState);
    game.Set(p, "state", row.state);
    Move(p, row.h, 0, row.legsFrame);
    Draw(p);
    EXPECT_FLOAT_EQ(Body().x, 100 + row.x);
    EXPECT_FLOAT_EQ(Body().y, 200 + row.y);
    game.Call("instance_destroy", {p->id});
  }
}

TEST_F(MeleeAnimTest, TheBodyTakesTheHitTintZivsStimColourAndAlternatesWithTheSwitch) {
  LoadAnimGame();
  CInstance* p = Player(kMeleeDodor);
  // hit_after decides whether a shader is set at all, and hit is only its number: 3 for hit 1 and
  // 0 for hit 0. The legs are drawn before the shader, so the tint touches the body alone.
  game.Set(p, "hit", 1);
  game.Set(p, "hit_after", 1);
  Draw(p);
  EXPECT_EQ(Sequence(), (std::vector<std::string>{"draw_self", "shader 3", "draw_sprite_ext", "shader_reset"}));
  game.Set(p, "hit", 0);
  Draw(p);
  EXPECT_EQ(Sequence(), (std::vector<std::string>{"draw_self", "shader 0", "draw_sprite_ext", "shader_reset"}));
  game.Set(p, "hit_after", 0);
  Draw(p);
  // shader_reset runs even when no shader was set.
  EXPECT_EQ(Sequence(), (std::vector<std::string>{"draw_self", "draw_sprite_ext", "shader_reset"}));
  EXPECT_EQ(Body().colour, 16777215);
  // Two swings facing up: entries 2 and 3.
  game.Set(p, "attack_angle", 90);
  Draw(p);
  EXPECT_EQ(Body().sprite, 52);
  game.Set(p, "melee_up_switch", 1);
  Draw(p);
  EXPECT_EQ(Body().sprite, 53);
  CInstance* ziv = Player(kMeleeZiv);
  game.Set(ziv, "stim", 1);
  ziv->image_alpha = 0.5f;
  Draw(ziv);
  // 255 is pure red, since colours keep red in the low byte; 16777215 is white and leaves the
  // sprite's colours as they are. The alpha follows the player's own.
  EXPECT_EQ(Body().colour, 255);
  EXPECT_FLOAT_EQ(Body().alpha, 0.5);
  game.Set(ziv, "stim", 0);
  Draw(ziv);
  EXPECT_EQ(Body().colour, 16777215);
}

TEST_F(MeleeAnimTest, VudodusBodyGoesWhereHerShiftsPlaceIt) {
  LoadAnimGame();
  struct Row {
    double angle, h, legsFrame;
    int storedState;
    double stealthKey;
    double x, y;
  };
  // Running right, legs frame 2 lifts her two pixels above frame 8: -3 against -1. With the
  // stealth key down the same frame gives 0, -1, so the key takes away both the lift and the
  // running x shift.
  const Row rows[] = {
      {0, 0, 0, 0, 0, 0, -1},   {180, 0, 0, 0, 0, 0, -1}, {90, 0, 0, 0, 0, -1, -1},
      {270, 0, 0, 0, 0, -1, 0}, {270, 0, 0, 3, 0, 0, -1}, {0, 2, 2, 0, 0, 1, -3},
      {0, 2, 8, 0, 0, 1, -1},   {0, 2, 2, 0, 1, 0, -1},   {180, -2, 2, 0, 0, -1, -3},
      {180, -2, 2, 0, 1, 0, -1}, {270, 2, 2, 0, 1, -1, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.angle) + " h " + std::to_string(row.h) + " frame " + std::to_string(row.legsFrame) +
                 " stored " + std::to_string(row.storedState) + " key " + std::to_string(row.stealthKey));
    CInstance* p = Player(kMeleeSpider);
    game.Set(p, "attack_angle", row.angle);
    game.Set(p, "stored_state", row.storedState);
    game.Set(p, "stealth_key", row.stealthKey);
    Move(p, row.h, 0, row.legsFrame);
    Draw(p);
    EXPECT_FLOAT_EQ(Body().x, 100 + row.x);
    EXPECT_FLOAT_EQ(Body().y, 200 + row.y);
    EXPECT_EQ(Body().colour, 16777215);
    game.Call("instance_destroy", {p->id});
  }
}

TEST_F(MeleeAnimTest, CloakedVudoduHandsHerBodyToHerLimbs) {
  LoadAnimGame();
  CInstance* p = Player(kMeleeSpider);
  game.Set(p, "invisible", 1);
  game.Set(p, "attack_angle", 180);
  game.Set(p, "melee_left_switch", 1);
  game.Set(p, "melee_sprite_index", 7);
  Draw(p);
  // 7 divided by 3 and rounded down. The frame is kept on her own instance and not among the
  // values checked on the limb.
  EXPECT_EQ(Var(p, "melee_index"), 2);
  ASSERT_EQ(game.Instances("obj_spider_limb").size(), 1u);
  CInstance* limb = game.Instances("obj_spider_limb")[0];
  EXPECT_EQ(game.LayerOf(limb), "Instances");
  // The limb is made at her own position. The shifts are handed over apart from it, with y_shift
  // counted upward: 1 stands for y = 199.
  EXPECT_FLOAT_EQ(limb->x, 100);
  EXPECT_FLOAT_EQ(limb->y, 200);
  EXPECT_EQ(game.Get(limb, "creator").real(), p->id);
  EXPECT_EQ(game.Get(limb, "sprite_index_list").real(), game.Get(p, "sprite_list_melee_body").real());
  EXPECT_EQ(game.Get(limb, "x_shift").real(), 0);
  EXPECT_EQ(game.Get(limb, "y_shift").real(), 1);
  // Left starts at entry 4, two for each facing before it. The switch is passed separately, so the
  // sprite shown is entry 4 + 1 = 5.
  EXPECT_EQ(game.Get(limb, "animation_index").real(), 4);
  EXPECT_EQ(game.Get(limb, "melee_switch").real(), 1);
  EXPECT_EQ(Sequence(), (std::vector<std::string>{"draw_self", "shader_reset"})) << "no body drawn by her";
  // The next call updates it; with two limbs both get the same values.
  game.Set(p, "attack_angle", 270);
  Draw(p);
  EXPECT_EQ(game.Instances("obj_spider_limb").size(), 1u);
  EXPECT_EQ(game.Get(limb, "animation_index").real(), 6);
  // This limb is made by the test and has no creator, so it shows what an update writes: the
  // drawing values go to every limb, while creator is given only to a limb she makes herself.
  CInstance* second = game.Create("obj_spider_limb", 0, 0);
  game.Set(p, "attack_angle", 0);
  Draw(p);
  EXPECT_EQ(game.Instances("obj_spider_limb").size(), 2u);
  for (CInstance* l : {limb, second}) {
    EXPECT_EQ(game.Get(l, "animation_index").real(), 0);
    EXPECT_EQ(game.Get(l, "y_shift").real(), 1);
  }
  EXPECT_FALSE(game.Get(second, "creator").is_number()) << "an existing limb keeps its creator";
  // Any other cloak value: legs only.
  game.Set(p, "invisible", 0.5);
  Draw(p);
  EXPECT_EQ(Sequence(), (std::vector<std::string>{"draw_self", "shader_reset"}));
}

// Cloaked, her limbs must show the body exactly as she would have drawn it: the same sprite, frame
// and place, over random facings, gaits, stealth presses, walk frames, movements and switches.
TEST_F(MeleeAnimTest, VudodusCloakedBodyGoesWhereTheDrawnBodyWould) {
  LoadAnimGame();
  CInstance* p = Player(kMeleeSpider);
  // With attacked already 1 the swing makes no damage volume, which would otherwise appear during
  // the random frames.
  game.Set(p, "attacked", 1);
  // The fixed seed repeats the same cases on each run of a build, and the trace below names the
  // inputs of a failing round.
  std::mt19937 rng(31);
  std::uniform_real_distribution<double> angleOf(-90, 450);
  std::uniform_int_distribution<int> pick(0, 1000);
  // Zero is listed twice so that standing still, which needs both speeds at 0, comes up in about
  // 16 of 100 rounds.
  const double speeds[] = {-2, 0, 0, 2, 0.5};
  const int states[] = {0, 3, 5};
  const char* switches[] = {"melee_right_switch", "melee_up_switch", "melee_left_switch", "melee_down_switch"};
  for (int i = 0; i < 400; ++i) {
    // Random angles would hardly ever hit an edge, so each eighth round takes an exact multiple of
    // 45: round 8 gives 45, round 64 gives 360 and round 72 starts again at 0. The others also
    // reach outside 0 to 360.
    const double angle = i % 8 == 0 ? 45.0 * (i / 8 % 9) : angleOf(rng);
    const double h = speeds[pick(rng) % 5];
    const double v = speeds[pick(rng) % 5];
    // The half steps give walk frames such as 2.5, so the bob is also compared between whole
    // frames.
    const double legsFrame = pick(rng) % 9 + (pick(rng) % 2) * 0.5;  // the legs sprites have 9 frames
    const int state = states[pick(rng) % 3];
    const int storedState = states[pick(rng) % 3];
    const int stealthKey = pick(rng) % 2;
    SCOPED_TRACE(std::to_string(i) + ": angle " + std::to_string(angle) + " speed " + std::to_string(h) + "," +
                 std::to_string(v) + " frame " + std::to_string(legsFrame) + " states " + std::to_string(state) +
                 "/" + std::to_string(storedState) + " key " + std::to_string(stealthKey));
    game.Set(p, "attack_angle", angle);
    game.Set(p, "state", state);
    game.Set(p, "stored_state", storedState);
    game.Set(p, "stealth_key", stealthKey);
    game.Set(p, "melee_sprite_index", pick(rng) % 28);
    // All four switches are random, so reading the switch of another facing would show up as a
    // wrong sprite.
    for (const char* name : switches) game.Set(p, name, pick(rng) % 2);
    game.Set(p, "invisible", 0);
    Move(p, h, v, legsFrame);
    p->image_speed = 0.5f;
    Draw(p);
    // The uncloaked result is copied because the next Draw replaces it. Without a drawn body there
    // would be nothing to compare with, so the test stops there.
    const BodyDraw drawn = Body();
    ASSERT_NE(drawn.sprite, -1);
    const double legs = p->sprite_index;
    EXPECT_EQ(drawn.frame, Var(p, "melee_index"));

    game.Set(p, "invisible", 1);
    // Speeds and walk frame are set again so that both draws start from the same input and only
    // invisible differs.
    Move(p, h, v, legsFrame);
    Draw(p);
    EXPECT_EQ(Body().sprite, -1);
    EXPECT_EQ(p->sprite_index, legs);
    // The first cloaked draw makes the limb and each later round updates it, so the number stays
    // at one through all 400 rounds.
    ASSERT_EQ(game.Instances("obj_spider_limb").size(), 1u);
    CInstance* limb = game.Instances("obj_spider_limb")[0];
    const Value entry = Var(limb, "animation_index") + Var(limb, "melee_switch");
    EXPECT_EQ(game.Call("ds_list_find_value", {game.Get(limb, "sprite_index_list"), entry}).real(), drawn.sprite);
    EXPECT_FLOAT_EQ(100 + Var(limb, "x_shift"), drawn.x);
    // y_shift points up and is taken away, while x_shift is added.
    EXPECT_FLOAT_EQ(200 - Var(limb, "y_shift"), drawn.y);
  }
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
