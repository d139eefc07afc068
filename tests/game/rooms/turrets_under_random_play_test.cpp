// The floor turrets as the levels place them, played at random: the player put down anywhere
// round them, hits and stuns on the turrets, halts and cloaks. Each turret keeps one pool active,
// its hatch open exactly while that pool is the raised one, stands between its rest height and 12
// pixels above it, and its beams stop at the first bullet block; no step raises an error. A
// hologram in a placed turret's view holds its stare without ever setting it off.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace turrets_under_random_play_test {

constexpr int kStepsPerTurretRoom = 400;
constexpr double kStunned = 177;

class TurretsUnderRandomPlay : public EveryGeneratedRoom {
 protected:
  // One random thing done to the room, on one of its turrets.
  void Disturb(std::mt19937& rng, CInstance* player, CInstance* t) {
    auto U = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    switch (rng() % 7) {
      case 0:
      case 1:
      case 2: {
        const double r = U(20, 200), a = U(0, 2 * std::acos(-1.0));
        game.Set(player, "x", t->x + r * std::cos(a));
        game.Set(player, "y", t->y + r * std::sin(a));
        break;
      }
      case 3:
        game.Set(t, "hp", game.Get(t, "hp").real() - U(10, 40));
        game.Set(t, "hit", 1);
        break;
      case 4:
        game.Set(t, "state", kStunned);
        game.Set(t, "taser_hit", static_cast<double>(rng() % 2));
        t->alarm[11] = 30;
        // As a stunning hit does: the turret wakes once the stun is over.
        game.Set(t, "activate_aggro", 1);
        t->alarm[0] = 30 + 26 + 40;
        break;
      case 5:
        haltLeft_ = 5 + static_cast<int>(rng() % 20);
        break;
      default:
        cloakLeft_ = 30;
        break;
    }
  }

  // What must hold of every turret after a step; a line of `report` for each that does not.
  void Check(const std::string& where, bool running) {
    for (CInstance* t : game.Instances("obj_turret")) {
      const std::string w = where + " turret " + std::to_string(t->id) + ": ";
      const double pool1 = game.Get(t, "hp_1_flag").real(), pool2 = game.Get(t, "hp_2_flag").real();
      if (pool1 + pool2 != 1) report_ += w + "pools " + std::to_string(pool1) + "," + std::to_string(pool2) + "\n";
      const double lift = game.Get(t, "anchor_y").real() - t->y;
      if (lift < -1e-6 || lift > 12 + 1e-6) report_ += w + "stands " + std::to_string(lift) + " above its rest\n";
      const double hatch = game.Get(t, "turret_floor").real();
      if (game.Call("instance_exists", {hatch}).real() == 0) {
        report_ += w + "no hatch\n";
        continue;
      }
      const bool open = game.Call("variable_instance_get", {hatch, "sprite_index"}).real() ==
                        game.Get(t, "sprite_turret_floor_open").real();
      // A halt holds the hatch while a broken first pool has already switched.
      if (running && open != (pool2 == 1)) report_ += w + "hatch open " + std::to_string(open) + " on pool 2 " +
                                                      std::to_string(pool2) + "\n";
      if (game.Get(t, "hp").real() > game.Get(t, "hp_max").real() + 1e-6) report_ += w + "hp above its pool\n";
    }
    const Value block = game.Call("asset_get_index", {"obj_bullet_collision_block"});
    for (CInstance* b : game.Instances("obj_laser_bullet")) {
      beams_.insert(b->id);
      // Short of its far end by a little, where the beam touches the block it stops at.
      const double reach = game.Get(b, "image_xscale").real() - 3;
      if (reach <= 0) continue;
      const double a = b->image_angle * std::acos(-1.0) / 180;
      const double ex = b->x + reach * std::cos(a), ey = b->y - reach * std::sin(a);
      if (game.Call("collision_line", {b->x, b->y, ex, ey, block, false, true}).real() != noone) {
        report_ += where + " beam " + std::to_string(b->id) + " runs through a bullet block\n";
      }
    }
  }

  int haltLeft_ = 0;
  int cloakLeft_ = 0;
  std::set<int> beams_;
  std::string report_;
};

TEST_F(TurretsUnderRandomPlay, EveryPlacedTurretKeepsItsPoolsHatchAndBeamsInOrder) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  int rooms = 0, gone = 0;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    if (!Places(room, [](const std::string& o) { return o == "obj_turret"; })) continue;
    SCOPED_TRACE(room.name);
    ++rooms;
    ASSERT_NO_FATAL_FAILURE(EnterEmptied(room.name.c_str()));
    const int here = CurrentRoomIndex;
    CInstance* player = Player();
    ASSERT_NE(player, nullptr);
    const double full = game.Get(player, "hp").real();
    std::mt19937 rng(static_cast<unsigned>(room.index) * 7919u + 3u);
    haltLeft_ = cloakLeft_ = 0;
    for (int s = 0; s < kStepsPerTurretRoom && CurrentRoomIndex == here && report_.size() < 4000; ++s) {
      const std::vector<CInstance*> turrets = game.Instances("obj_turret");
      if (s % 23 == 0 && !turrets.empty()) Disturb(rng, player, turrets[rng() % turrets.size()]);
      const bool running = haltLeft_ == 0;
      game.SetGlobal("pause", running ? 0 : 1);
      if (cloakLeft_ > 0) game.Set(player, "invisible", cloakLeft_ == 1 ? 0 : 1);
      haltLeft_ = std::max(0, haltLeft_ - 1);
      cloakLeft_ = std::max(0, cloakLeft_ - 1);
      game.Set(player, "hp", full);
      const size_t before = turrets.size();
      game.Step();
      if (CurrentRoomIndex != here) break;
      gone += static_cast<int>(before - game.Instances("obj_turret").size());
      Check(room.name + " step " + std::to_string(s), running);
    }
    game.SetGlobal("pause", 0);
    Collect(room.name);
  }
  EXPECT_GT(rooms, 0);
  EXPECT_GT(beams_.size(), 20u) << "the turrets fought";
  EXPECT_GT(gone, 0) << "and some were beaten";
  EXPECT_EQ(report_.substr(0, 4000), "");
  EXPECT_EQ(failures_, "");
}

TEST_F(TurretsUnderRandomPlay, APlacedTurretStaresAtAHologramAndNeverTriggers) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_8_1"));
  CInstance* vudodu = Player();
  ASSERT_NE(vudodu, nullptr);
  ClearTheWay();
  CInstance* turret = KeepOneTurret();
  ASSERT_NE(turret, nullptr);
  game.Step();
  ASSERT_GT(std::hypot(vudodu->x - turret->x, vudodu->y - turret->y), 300) << "she is far out of its sight";
  ASSERT_NE(game.Create("obj_holo", turret->x + 50, turret->y + 20), nullptr);
  // Its cone sweeps round to the hologram within a turn.
  for (int s = 0; s < 220 && game.Get(turret, "holo_pause").real() == 0; ++s) game.Step();
  ASSERT_EQ(game.Get(turret, "holo_pause").real(), 1) << "it fixed on the hologram";
  int marked = 0;
  for (CInstance* q : game.Instances("obj_question")) {
    marked += game.Get(q, "create_id").real() == turret->id && game.Get(q, "duration").real() > 1 ? 1 : 0;
  }
  EXPECT_EQ(marked, 1) << "one question mark for the hologram's time";
  const double frame = game.Get(turret, "rotate_index").real();
  int steps = 0, filled = 0, triggered = 0;
  for (; steps < 900 && !game.Instances("obj_holo").empty(); ++steps) {
    game.Step();
    if (game.Instances("obj_holo").empty()) break;
    filled += game.Get(turret, "see_time").real() != 0 ? 1 : 0;
    triggered += game.Get(turret, "activate_aggro").real() + game.Get(turret, "aggro").real() != 0 ? 1 : 0;
    EXPECT_EQ(game.Get(turret, "rotate_index").real(), frame) << "its body holds still, step " << steps;
  }
  EXPECT_TRUE(game.Instances("obj_holo").empty()) << "the hologram faded";
  EXPECT_EQ(filled, 0) << "its meter is emptied every step it stares";
  EXPECT_EQ(triggered, 0);
  game.Step(5);
  EXPECT_EQ(game.Get(turret, "holo_pause").real(), 0);
  EXPECT_GT(game.Get(turret, "rotate_index").real(), frame) << "it turns on";
  Collect("rm_8_1");
  EXPECT_EQ(failures_, "");
}

}  // namespace turrets_under_random_play_test
}  // namespace xyl::test
