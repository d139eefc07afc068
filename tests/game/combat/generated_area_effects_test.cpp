// The grenades' area effects in the generated game: what the stun pulse and the smoke clouds catch
// is their sprites' collision masks from the data file, the whole frame on every frame, however the
// frames are painted.
#include <gtest/gtest.h>

#include <string>

#include "game/enemies/GeneratedEnemiesGame.h"
#include "runner/Object/CInstance.h"
#include "testkit/GameHarness.h"

namespace xyl::test {
namespace {

class GeneratedAreaEffects : public GeneratedEnemiesGame {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartLevelPlay(scratch_));
    game.Step();  // out of the start-up room, into one that stays
    // The light layers of a level: the pulse's blast and the characters make their lights there.
    game.Call("layer_create", {-410, "lights_small"});
    game.Call("layer_create", {-420, "lights_point"});
    game.SetGlobal("in_mission", 1);  // Vudodu's steps read it
  }

  // An idle guard and its hitbox, the hitbox's right edge `gap` pixels left of x = 1000.
  CInstance* GuardLeftOf(double gap) {
    CInstance* guard = game.Create("obj_enemy_melee_t1_thug", 900, 400);
    EXPECT_NE(guard, nullptr);
    game.Set(guard, "state", 178);  // idle: it stays where it is put
    CInstance* hitbox = Hitbox(guard);
    EXPECT_NE(hitbox, nullptr);
    if (hitbox == nullptr) return guard;
    const double shift = 1000 - gap - game.Get(hitbox, "bbox_right").real();
    game.Set(guard, "x", game.Get(guard, "x").real() + shift);
    game.Set(hitbox, "x", game.Get(hitbox, "x").real() + shift);
    return guard;
  }
  CInstance* Hitbox(CInstance* owner) {
    for (CInstance* h : game.Instances("obj_enemy_hitbox"))
      if (game.Get(h, "creator").real() == game.Get(owner, "id").real()) return h;
    return nullptr;
  }

  testkit::ScratchDir scratch_{"generated_area_effects"};
};

// The pulse's first frame, the one of its hits, is painted as a small glow, yet a guard near the
// edge of its frame is hurt and stunned; one just outside it is not.
TEST_F(GeneratedAreaEffects, TheStunPulseCatchesAGuardAnywhereInItsFrame) {
  ASSERT_NE(game.Create("obj_spider", 100, 100), nullptr);  // the stun lasts as long as Vudodu's grenade says
  for (const double reach : {60.0, 66.0}) {
    SCOPED_TRACE(reach);
    CInstance* guard = GuardLeftOf(0);
    const double hp = game.Get(guard, "hp").real();
    CInstance* hitbox = Hitbox(guard);
    ASSERT_NE(hitbox, nullptr);
    CInstance* pulse = game.Create("obj_stun", static_cast<float>(1000 + reach), static_cast<float>(game.Get(hitbox, "y").real()));
    ASSERT_NE(pulse, nullptr);
    EXPECT_EQ(game.Get(pulse, "sprite_index").real(), 1222);
    game.Step();
    const bool inside = reach < 64;
    EXPECT_EQ(game.Get(guard, "hp").real(), inside ? hp - 15 : hp);
    // Outside, the guard only hears the blast.
    EXPECT_EQ(game.Get(guard, "state").real() == 177, inside);
    game.Call("instance_destroy", {game.Get(guard, "id")});
    game.Call("instance_destroy", {game.Get(pulse, "id")});
    game.Step();
  }
  EXPECT_EQ(game.LastError(), "");
}

// Ziv's field draws another sprite over itself, but what it hits is its own sprite's mask: a guard
// standing where the field goes off is hurt (and only in its first step), one far off is not.
TEST_F(GeneratedAreaEffects, TheForceFieldHurtsAGuardItCoversOnce) {
  for (const double reach : {0.0, 400.0}) {
    SCOPED_TRACE(reach);
    CInstance* guard = GuardLeftOf(0);
    game.Set(guard, "hp", 500);  // lives through the hit
    const double hp = 500;
    CInstance* hitbox = Hitbox(guard);
    ASSERT_NE(hitbox, nullptr);
    CInstance* field = game.Create("obj_force", static_cast<float>(game.Get(hitbox, "x").real() + reach),
                                   static_cast<float>(game.Get(hitbox, "y").real()));
    ASSERT_NE(field, nullptr);
    game.Step(3);
    EXPECT_EQ(game.Get(guard, "hp").real(), reach == 0 ? hp - 40 : hp);
    game.Call("instance_destroy", {game.Get(guard, "id")});
    game.Call("instance_destroy", {game.Get(field, "id")});
    game.Step();
  }
  EXPECT_EQ(game.LastError(), "");
}

// Grown to full size, a cloud (the plain one or Dodor's upgraded look) catches a guard near the
// edge of its frame on every frame it loops through, in a bounding-box and a precise test alike.
TEST_F(GeneratedAreaEffects, ASmokeCloudCatchesToTheEdgeOfItsFrameOnEveryFrame) {
  for (const bool upgraded : {false, true}) {
    SCOPED_TRACE(upgraded);
    CInstance* cloud = game.Create("obj_smoke_new", 1076, 400);
    ASSERT_NE(cloud, nullptr);
    if (upgraded) game.Set(cloud, "sprite_index", 696);
    game.Step(50);
    ASSERT_EQ(game.Get(cloud, "image_xscale").real(), 1);
    EXPECT_EQ(game.Get(cloud, "mask_index").real(), 1219);
    const Value cloudId = game.Get(cloud, "id");
    for (int frame = 0; frame < 4; ++frame) {
      game.Set(cloud, "image_index", frame);
      for (const double precise : {0.0, 1.0}) {
        // 78 pixels left of the middle: inside the frame, beyond what the glow paints.
        EXPECT_EQ(game.Call("collision_point", {997.5, 400, cloudId, precise, 0}).real(),
                  cloudId.real()) << frame << " " << precise;
        EXPECT_EQ(game.Call("collision_point", {995.5, 400, cloudId, precise, 0}).real(), -4)
            << frame << " " << precise;
      }
    }
    CInstance* guard = GuardLeftOf(-4);  // its hitbox 8 pixels into the cloud's frame
    game.Step();
    EXPECT_EQ(game.Get(guard, "hit_by_smoke").real(), 1);
    game.Call("instance_destroy", {game.Get(guard, "id")});
    game.Call("instance_destroy", {cloudId});
    game.Step();
  }
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
