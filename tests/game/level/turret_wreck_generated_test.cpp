// A floor turret of the generated game broken by the player's blows: the first pool's small blast,
// the destruction's large one, each playing its animation once under a fading light, and the wreck
// that stays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace {

class GeneratedTurretWreck : public EveryGeneratedRoom {
 protected:
  // Instances are followed by id: one that is gone is no longer read through its record.
  bool Exists(double id) { return game.Call("instance_exists", {id}).real() > 0.5; }
  double Builtin(double id, const char* name) { return game.Call("variable_instance_get", {id, name}).real(); }

  // A blow of `damage` from the player on the turret's hitbox, resolved at the end of the step;
  // the volume goes then, so it lands once.
  void Strike(CInstance* turret, double damage) {
    CInstance* hitbox = nullptr;
    for (CInstance* h : game.Instances("obj_enemy_hitbox")) {
      if (game.Get(h, "creator").real() == turret->id) hitbox = h;
    }
    ASSERT_NE(hitbox, nullptr);
    CInstance* blow = game.Create("obj_damage", hitbox->x, hitbox->y);
    ASSERT_NE(blow, nullptr);
    game.Set(blow, "creator", Player()->id);
    game.Set(blow, "damage", damage);
    game.Step();
    game.Call("instance_destroy", {blow->id});
  }

  // Follows the one blast of `sprite` from its first step to its end; its light must fade every
  // step the blast shows and go in the step the blast ends.
  struct Blast {
    double x = 0, y = 0;
    int frames = 0;
    std::vector<int> shown;  // the frame each step ended on
  };
  Blast Follow(double sprite) {
    Blast b;
    const std::vector<CInstance*> blasts = game.Instances("obj_turret_exp");
    EXPECT_EQ(blasts.size(), 1u);
    if (blasts.size() != 1) return b;
    const double blast = blasts[0]->id;
    EXPECT_EQ(Builtin(blast, "sprite_index"), sprite);
    b.x = Builtin(blast, "x");
    b.y = Builtin(blast, "y");
    b.frames = static_cast<int>(Builtin(blast, "image_number"));
    const double light = game.Get(blasts[0], "exp_light").real();
    EXPECT_TRUE(Exists(light));
    double alpha = 2;
    for (int step = 0; step < 200 && Exists(blast); ++step) {
      b.shown.push_back(static_cast<int>(Builtin(blast, "image_index")));
      game.Step();
      if (!Exists(blast)) break;
      const double now = Builtin(light, "image_alpha");
      EXPECT_LT(now, alpha) << "the light fades as the blast plays";
      alpha = now;
    }
    EXPECT_FALSE(Exists(blast)) << "the blast ends with its animation";
    EXPECT_FALSE(Exists(light));
    // It plays its frames through, not a single step.
    EXPECT_GT(b.frames, 1);
    EXPECT_GT(b.shown.size(), 1u);
    for (size_t k = 1; k < b.shown.size(); ++k) EXPECT_GT(b.shown[k], b.shown[k - 1]);
    if (!b.shown.empty()) {
      EXPECT_GE(b.shown.back(), b.frames / 2) << "played to its end";
    }
    return b;
  }
};

TEST_F(GeneratedTurretWreck, ATurretBrokenByThePlayerBlowsUpTwiceAndLeavesItsWreck) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  // Without the floor's guards the blow lands on the turret, the only enemy left.
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_5_1"));
  ASSERT_NE(Player(), nullptr);
  std::vector<CInstance*> turrets = game.Instances("obj_turret");
  ASSERT_FALSE(turrets.empty());
  CInstance* turret = turrets[0];
  const double id = turret->id;
  const double x = turret->x, anchor = turret->y;
  const double plateSprite = game.Get(turret, "sprite_turret_body_floor").real();
  const double hatchSprite = game.Get(turret, "sprite_turret_floor").real();

  // The first pool breaks: the small blast 6 pixels above, and the turret rises for good.
  ASSERT_NO_FATAL_FAILURE(Strike(turret, 15));
  game.Step();
  const Blast small = Follow(528);
  EXPECT_EQ(small.x, x);
  EXPECT_EQ(small.y, anchor - 6);
  ASSERT_TRUE(Exists(id));
  EXPECT_EQ(game.Get(turret, "hp_2_flag").real(), 1);

  // The raised turret beaten: the large blast where it stood, and its wreck in the hatch's place.
  game.Step(20);
  const double raised = turret->y;
  EXPECT_LT(raised, anchor);
  ASSERT_NO_FATAL_FAILURE(Strike(turret, 40));
  game.Step();
  EXPECT_FALSE(Exists(id));
  const Blast large = Follow(529);
  EXPECT_EQ(large.x, x);
  EXPECT_EQ(large.y, raised);
  ASSERT_EQ(game.Instances("obj_turret_body_base").size(), 1u);
  ASSERT_EQ(game.Instances("obj_turret_body_floor").size(), 1u);
  CInstance* base = game.Instances("obj_turret_body_base")[0];
  CInstance* plate = game.Instances("obj_turret_body_floor")[0];
  EXPECT_EQ(plate->sprite_index, plateSprite);
  EXPECT_EQ(base->x, x);
  EXPECT_EQ(base->y, anchor);
  // The base shows its object's sprite, falls apart once and lies on its last frame.
  const int number = static_cast<int>(Builtin(base->id, "image_number"));
  EXPECT_GE(base->sprite_index, 0) << "the wreck's base is drawn";
  EXPECT_GT(number, 1);
  EXPECT_EQ(base->sprite_index, game.Call("object_get_sprite", {base->object_index}).real());
  // Both pieces hang from the hatch's point, so the wreck lies where the hatch lay.
  for (const double sprite : {static_cast<double>(base->sprite_index), plateSprite}) {
    EXPECT_EQ(game.Call("sprite_get_xoffset", {sprite}).real(), game.Call("sprite_get_xoffset", {hatchSprite}).real());
    EXPECT_EQ(game.Call("sprite_get_yoffset", {sprite}).real(), game.Call("sprite_get_yoffset", {hatchSprite}).real());
  }
  game.Step(number + 2);
  for (int step = 0; step < 3; ++step) {
    EXPECT_EQ(base->image_index, number - 1);
    game.Step();
  }
  EXPECT_EQ(Builtin(base->id, "depth"), -anchor);
  Collect("rm_5_1");
  EXPECT_EQ(failures_, "");
}

}  // namespace
}  // namespace xyl::test

