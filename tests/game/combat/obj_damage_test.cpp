// The damage volume itself: its defaults, following its creator, the gathering of enemy hitboxes
// with their distances, its life of alarm 0 and the grid freed with it.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "game/combat/CombatGame.h"

namespace xyl::test {
namespace {

class DamageVolumeTest : public CombatGameTest {
 protected:
  CInstance* Volume(CInstance* creator, float px = 120, float py = 100) {
    CInstance* v = game.Create("obj_damage", px, py);
    if (creator != nullptr) game.Set(v, "creator", Id(creator));
    return v;
  }
  // The rows of the volume's grid: (hitbox id, distance).
  std::vector<std::pair<double, double>> Rows(CInstance* v) {
    const Value grid = game.Get(v, "enemy_grid");
    std::vector<std::pair<double, double>> out;
    const int h = game.Call("ds_grid_height", {grid}).int32();
    for (int r = 0; r < h; ++r) {
      out.emplace_back(game.Call("ds_grid_get", {grid, 0, r}).real(), game.Call("ds_grid_get", {grid, 1, r}).real());
    }
    return out;
  }
};

TEST_F(DamageVolumeTest, CreateSetsTheDefaults) {
  CInstance* v = game.Create("obj_damage", 10, 20);
  const std::vector<std::pair<const char*, double>> numbers = {
      {"damage", 1},   {"energy_damage", 0}, {"creator", -4},       {"follow_creator", 0},  {"enemy_hit", 0},
      {"grid_y", 0},   {"stun_enemy", 1},    {"sneak_attack_flag", 1}, {"spawn_blood", 1}};
  for (const auto& [name, value] : numbers) EXPECT_EQ(Var(v, name), value) << name;
  EXPECT_EQ(v->GetAlarm(0), 60);
  const Value grid = game.Get(v, "enemy_grid");
  EXPECT_TRUE(GridExists(grid));
  EXPECT_EQ(game.Call("ds_grid_width", {grid}).real(), 2);
  EXPECT_EQ(game.Call("ds_grid_height", {grid}).real(), 0);
}

TEST_F(DamageVolumeTest, ItFollowsALivingCreatorOnlyWhenAsked) {
  CInstance* dodor = Character("obj_dodor", 100, 100);
  CInstance* v = Volume(dodor, 50, 60);
  game.RunEvent(v, EVENT_STEP, 0);
  EXPECT_EQ(v->x, 50);
  EXPECT_EQ(v->y, 60);
  game.Set(v, "follow_creator", 1);
  game.RunEvent(v, EVENT_STEP, 0);
  EXPECT_EQ(v->x, 100);
  EXPECT_EQ(v->y, 80) << "the creator's y less its center_y";
  SetBuiltin(dodor, "x", 140);
  game.RunEvent(v, EVENT_STEP, 0);
  EXPECT_EQ(v->x, 140);
  Destroy(dodor);
  game.RunEvent(v, EVENT_STEP, 0);
  EXPECT_EQ(v->x, 140) << "it stays where it last was";
  EXPECT_EQ(game.LastError(), "");
}

// The distance is measured from the creator's shoot point (x, y less shoot_height) in each step.
TEST_F(DamageVolumeTest, EachTouchAppendsTheHitboxAndItsDistance) {
  CInstance* dodor = Character("obj_dodor", 100, 125);
  CInstance* far = Enemy(130, 100);
  CInstance* near = Enemy(112, 100);
  CInstance* v = Volume(dodor);
  Collide(v, kEnemyHitboxKey, hitboxOf[far]);
  Collide(v, kEnemyHitboxKey, hitboxOf[near]);
  SetBuiltin(dodor, "y", 100);
  Collide(v, kEnemyHitboxKey, hitboxOf[near]);
  EXPECT_EQ(Var(v, "enemy_hit"), 1);
  EXPECT_EQ(Var(v, "grid_y"), 3);
  const std::vector<std::pair<double, double>> rows = {
      {Id(hitboxOf[far]), 30}, {Id(hitboxOf[near]), 12}, {Id(hitboxOf[near]), std::sqrt(12.0 * 12 + 25 * 25)}};
  ASSERT_EQ(Rows(v).size(), rows.size());
  for (size_t r = 0; r < rows.size(); ++r) {
    EXPECT_EQ(Rows(v)[r].first, rows[r].first) << r;
    EXPECT_NEAR(Rows(v)[r].second, rows[r].second, 1e-4) << r;
  }
  EXPECT_NEAR(Var(v, "enemy_dist"), rows[2].second, 1e-4);
}

TEST_F(DamageVolumeTest, EnemyMadeOrOrphanedVolumesGatherNothing) {
  CInstance* guard = Enemy(130, 100);
  CInstance* attacker = Enemy(100, 100);
  CInstance* dodor = Character("obj_dodor", 100, 125);
  CInstance* byEnemy = Volume(attacker);
  CInstance* byNobody = Volume(nullptr);
  CInstance* orphan = Volume(dodor);
  Destroy(dodor);
  for (CInstance* v : {byEnemy, byNobody, orphan}) {
    Collide(v, kEnemyHitboxKey, hitboxOf[guard]);
    EXPECT_EQ(Var(v, "enemy_hit"), 0);
    EXPECT_EQ(Var(v, "grid_y"), 0);
    EXPECT_TRUE(Rows(v).empty());
  }
  EXPECT_EQ(game.LastError(), "");
}

// Made in step S with alarm 0 N, it takes part in the collision phase of steps S to S + N - 1 and
// goes in the alarm phase of step S + N, its grid with it. Made between steps here, as if in the
// step before, it takes part in N - 1 more.
TEST_F(DamageVolumeTest, ItLivesItsAlarmInStepsAndFreesItsGrid) {
  CInstance* dodor = Character("obj_dodor", 100, 125);
  CInstance* guard = Enemy(120, 100, 100000);
  CInstance* v = Volume(dodor, 120, 100);
  game.Set(v, "stun_enemy", 0);
  const Value grid = game.Get(v, "enemy_grid");
  game.Step(59);
  ASSERT_TRUE(Alive(v));
  EXPECT_EQ(Rows(v).size(), 59u);
  EXPECT_EQ(Var(guard, "hp"), 100000 - 59);
  game.Step();
  EXPECT_FALSE(Alive(v));
  EXPECT_FALSE(GridExists(grid));
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(DamageVolumeTest, AShortenedAlarmGivesThatManyCollisionPhases) {
  CInstance* dodor = Character("obj_dodor", 100, 125);
  Enemy(120, 100, 1000);
  CInstance* v = Volume(dodor, 120, 100);
  game.Set(v, "stun_enemy", 0);
  v->SetAlarm(0, 3);
  game.Step(2);
  ASSERT_TRUE(Alive(v));
  EXPECT_EQ(Rows(v).size(), 2u);
  game.Step();
  EXPECT_FALSE(Alive(v));
}

}  // namespace
}  // namespace xyl::test
