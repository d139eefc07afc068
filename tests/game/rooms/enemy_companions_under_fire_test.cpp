// Every kind of enemy on a mission floor, under a long stretch of mixed play: guards arriving, shot,
// bolted, struck and killed, pushed between states and suspicion levels, freezing with the pause
// and watching holograms, with the floor drawn every step. Through all of it each living enemy has
// exactly one hitbox and each melee guard one reach, no hitbox outlives its enemy past the step,
// the suspicion marks do not pile up, and nothing stops the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace enemy_companions_under_fire_test {

constexpr double kStunned = 177;

const char* const kKinds[] = {"obj_enemy_melee_t1_thug", "obj_enemy_melee_t2_security", "obj_enemy_melee_t3_hp",
                              "obj_enemy_ranged_t1_thug", "obj_enemy_ranged_t2_hp",     "obj_enemy_ranged_t3_thug",
                              "obj_bot_melee",            "obj_bot_ranged",             "obj_bot_big",
                              "obj_enemy_radio",          "obj_enemy_alarm",            "obj_mine"};
constexpr int kKindCount = sizeof(kKinds) / sizeof(kKinds[0]);

class EnemyCompanionsUnderFire : public EveryGeneratedRoom {
 protected:
  std::string Text(CInstance* i, const char* name) {
    const Value v = game.Get(i, name);
    return v.is_string() ? std::string(v.text()) : std::string();
  }
  bool Exists(double id) { return game.Call("instance_exists", {id}).real() == 1; }

  // What is wrong with the enemies' companions after this step, one line each.
  std::string Check(int step) {
    std::string wrong;
    const std::string at = "step " + std::to_string(step) + ": ";
    std::map<double, int> hitboxes, reaches;
    for (CInstance* h : game.Instances("obj_enemy_hitbox")) {
      const double owner = game.Get(h, "creator").real();
      if (!Exists(owner)) wrong += at + "a hitbox outlives its enemy\n";
      ++hitboxes[owner];
    }
    for (CInstance* r : game.Instances("obj_guard_m_range")) {
      const double owner = game.Get(r, "creator").real();
      if (Exists(owner)) ++reaches[owner];
    }
    for (CInstance* e : game.Instances("obj_enemy_parent")) {
      const std::string who = Text(e, "character") + " " + std::to_string(e->id);
      if (hitboxes[e->id] != 1) wrong += at + who + " has " + std::to_string(hitboxes[e->id]) + " hitboxes\n";
      const bool meleeGuard = Text(e, "attack_desig") == "melee" && Text(e, "character") != "bigbot";
      if (meleeGuard && reaches[e->id] != 1) wrong += at + who + " has " + std::to_string(reaches[e->id]) + " reaches\n";
    }
    if (game.Instances("obj_question").size() > 40) wrong += at + "the question marks pile up\n";
    return wrong;
  }
};

TEST_F(EnemyCompanionsUnderFire, EveryEnemyKeepsItsCompanionsThroughMixedPlay) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_10_1"));
  RemoveTurrets();
  CInstance* dodor = Player();
  ASSERT_NE(dodor, nullptr);
  const double px = dodor->x, py = dodor->y;
  std::mt19937 rng(7);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  std::string report;
  int frozenFor = 0;
  size_t marksSeen = 0, stunsSeen = 0;
  for (int step = 0; step < 1200 && report.size() < 2000; ++step) {
    game.Set(dodor, "hp", 1000);
    const std::vector<CInstance*> enemies = game.Instances("obj_enemy_parent");
    if (enemies.size() < 6 && pick(20) == 0) game.Create(kKinds[pick(kKindCount)], px + 40 + pick(120), py - 60 + pick(120));
    if (!enemies.empty()) {
      CInstance* e = enemies[static_cast<size_t>(pick(static_cast<int>(enemies.size())))];
      CInstance* hitbox = HitboxOf(e);
      const int what = pick(100);
      if (what < 3 && hitbox != nullptr) {
        CInstance* b = game.Create("obj_bullet", hitbox->x, hitbox->y);
        game.Set(b, "creator", dodor->id);
        game.Set(b, "damage", 5 + pick(30));
        if (pick(2) == 1) game.Set(b, "lethal", 0);
      } else if (what < 5 && hitbox != nullptr) {
        CInstance* v = game.Create("obj_damage", hitbox->x, hitbox->y);
        game.Set(v, "creator", dodor->id);
        game.Set(v, "damage", 3);
        game.Set(v, "alarm[0]", 2);
      } else if (what < 7) {
        game.Set(e, "state", 33 + pick(4));
      } else if (what < 8) {
        game.Set(e, "see_time", pick(40));
      } else if (what < 9 && pick(3) == 0) {
        game.Create("obj_holo", e->x + 30, e->y + 10);
      }
    }
    // The world held still now and then, for up to half a second.
    if (frozenFor > 0) {
      if (--frozenFor == 0) game.SetGlobal("pause", 0);
    } else if (pick(150) == 0) {
      frozenFor = 1 + pick(30);
      game.SetGlobal("pause", 1);
    }
    game.Step();
    if (game.LastError() != "") {
      report += "step " + std::to_string(step) + ": " + game.LastError() + "\n";
      break;
    }
    report += Check(step);
    marksSeen = std::max(marksSeen, game.Instances("obj_question").size());
    for (CInstance* e : game.Instances("obj_enemy_parent")) stunsSeen += game.Get(e, "state").real() == kStunned;
  }
  EXPECT_EQ(report, "");
  // The stretch did what it is for: enemies died, were stunned and were marked on the way.
  EXPECT_FALSE(game.Instances("obj_enemy_body").empty());
  EXPECT_GT(stunsSeen, 0u);
  EXPECT_GT(marksSeen, 0u);
}

}  // namespace enemy_companions_under_fire_test
}  // namespace xyl::test
