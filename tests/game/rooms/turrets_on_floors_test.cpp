// The floor turrets as the levels place them, each with the hatch sprites its room gives it: an
// alerted turret rises out of its opening hatch and shows its raised body, drawn about the point
// its shots leave from, over its hatch.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace {

constexpr double kRaisedBody = 523;

TEST_F(EveryGeneratedRoom, EveryPlacedTurretRisesOutOfItsOpeningHatch) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  int seen = 0;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    if (!Places(room, [](const std::string& o) { return o == "obj_turret"; })) continue;
    SCOPED_TRACE(room.name);
    ASSERT_NO_FATAL_FAILURE(Enter(room.index));
    game.Step(2);
    const std::vector<CInstance*> turrets = game.Instances("obj_turret");
    for (CInstance* t : turrets) game.Set(t, "activate_aggro", 1);
    // The opening plays a frame a step and holds its last one.
    game.Step(20);
    for (CInstance* t : turrets) {
      ++seen;
      const std::string which = room.name + " turret " + std::to_string(t->id) + " (hatch sprites from " +
                                std::to_string(game.Get(t, "sprite_turret_floor").int32()) + ")";
      EXPECT_EQ(game.Get(t, "y").real(), game.Get(t, "anchor_y").real() - 12) << which;
      EXPECT_EQ(game.Get(t, "turret_body").real(), kRaisedBody) << which;
    }
    Collect(room.name);
  }
  EXPECT_GT(seen, 0);
  EXPECT_EQ(failures_, "");
}

// Where a sprite drawn at (x, y) lies, against a point: how far the point is from its middle, as a
// share of its half size (0 at the middle, 1 at its edge).
double OffMiddle(GameHarness& game, double sprite, double x, double y, double px, double py) {
  auto get = [&](const char* f) { return game.Call(f, {sprite}).real(); };
  const double w = get("sprite_get_width"), h = get("sprite_get_height");
  const double mx = x - get("sprite_get_xoffset") + w / 2, my = y - get("sprite_get_yoffset") + h / 2;
  return std::max(std::abs(px - mx) / (w / 2), std::abs(py - my) / (h / 2));
}

// Every body the turret turns in, its muzzle flash and its hatch in each phase are drawn about the
// gun's pivot, which its shots leave from 5 pixels out in any direction.
TEST_F(EveryGeneratedRoom, EveryPlacedTurretIsDrawnAboutThePointItShootsFrom) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  int seen = 0;
  std::string report;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    if (!Places(room, [](const std::string& o) { return o == "obj_turret"; })) continue;
    SCOPED_TRACE(room.name);
    ASSERT_NO_FATAL_FAILURE(Enter(room.index));
    game.Step(2);
    for (CInstance* t : game.Instances("obj_turret")) {
      ++seen;
      const double px = t->x, py = t->y + 3;  // the gun's pivot
      std::vector<std::pair<std::string, double>> drawn;
      for (const double body : {kRaisedBody - 2, kRaisedBody - 1, kRaisedBody, kRaisedBody + 1}) {
        drawn.emplace_back("body", body);
      }
      drawn.emplace_back("muzzle flash", 527);
      for (const char* hatch : {"sprite_turret_floor", "sprite_turret_floor_open", "sprite_turret_floor_close"}) {
        drawn.emplace_back(hatch, game.Get(t, hatch).real());
      }
      for (const auto& [what, sprite] : drawn) {
        const double off = OffMiddle(game, sprite, t->x, t->y, px, py);
        if (off > 0.5) {
          report += room.name + " turret " + std::to_string(t->id) + ": its " + what + " (sprite " +
                    std::to_string(static_cast<int>(sprite)) + ") lies off its gun, " + std::to_string(off) + "\n";
        }
      }
    }
    Collect(room.name);
  }
  EXPECT_GT(seen, 0);
  EXPECT_EQ(report.substr(0, 2000), "");
  EXPECT_EQ(failures_, "");
}

// A turret beaten in its own Step still perceives in the rest of that Step: beside the player it
// reads its cone directions there, which stay its own until the Step ends.
TEST_F(EveryGeneratedRoom, APlacedTurretBeatenBesideThePlayerGoesWithoutAnError) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  int seen = 0;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    if (!Places(room, [](const std::string& o) { return o == "obj_turret"; })) continue;
    SCOPED_TRACE(room.name);
    ASSERT_NO_FATAL_FAILURE(EnterEmptied(room.name.c_str()));
    const int here = CurrentRoomIndex;
    CInstance* player = Player();
    ASSERT_NE(player, nullptr);
    ASSERT_FALSE(game.Instances("obj_turret").empty());
    CInstance* t = game.Instances("obj_turret")[0];
    const double id = t->id;
    // The others would shoot the player while it waits to be seen.
    for (CInstance* other : game.Instances("obj_turret")) {
      if (other != t) game.Call("instance_destroy", {other->id});
    }
    // Beside it, on the first side with a clear view, until its sweeping cone finds the player (a
    // turn takes 217 steps).
    for (const auto& [dx, dy] : std::vector<std::pair<double, double>>{{0, 40}, {40, 0}, {-40, 0}, {0, -40}}) {
      game.Set(player, "x", t->x + dx);
      game.Set(player, "y", t->y + dy);
      for (int step = 0; step < 220 && CurrentRoomIndex == here && game.Get(t, "see_time").real() == 0; ++step) {
        game.Step();
      }
    }
    ASSERT_EQ(CurrentRoomIndex, here) << "the player came to no harm";
    EXPECT_GT(game.Get(t, "see_time").real(), 0) << "it sees the player";
    game.Set(t, "hp_1_flag", 0);
    game.Set(t, "hp_2_flag", 1);
    game.Set(t, "hp", 0);
    game.Step();
    for (CInstance* left : game.Instances("obj_turret")) EXPECT_NE(left->id, id);
    ++seen;
    Collect(room.name);
  }
  EXPECT_GT(seen, 0);
  EXPECT_EQ(failures_, "");
}

// Every placed turret, hostile beside the player, burns it with one beam every two seconds, and each
// beam hurts at most once every half second while it is bright: three hits a shot, each showing the
// turret's whole damage over the player.
TEST_F(EveryGeneratedRoom, EveryPlacedTurretsBeamBurnsThePlayerThreeTimesAShot) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  int seen = 0;
  std::string report;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    if (!Places(room, [](const std::string& o) { return o == "obj_turret"; })) continue;
    SCOPED_TRACE(room.name);
    ASSERT_NO_FATAL_FAILURE(EnterEmptied(room.name.c_str()));
    CInstance* player = Player();
    ASSERT_NE(player, nullptr);
    CInstance* t = game.Instances("obj_turret")[0];
    for (CInstance* other : game.Instances("obj_turret")) {
      if (other != t) game.Call("instance_destroy", {other->id});
    }
    const double damage = game.Get(t, "damage").real();
    game.Set(player, "x", t->x + 60);
    game.Set(player, "y", t->y + 30);
    game.Set(t, "aggro", 1);
    std::set<int> numbers;
    std::vector<int> hits;
    for (int step = 0; step < 240; ++step) {
      game.Set(player, "hp", 1000);  // it would not live through four shots
      game.Step();
      for (CInstance* n : game.Instances("obj_dmg_number")) {
        if (game.Get(n, "creator").real() != player->id || game.Get(n, "damage").real() != damage) continue;
        if (numbers.insert(n->id).second) hits.push_back(step);
      }
    }
    ++seen;
    std::string at;
    for (int h : hits) at += " " + std::to_string(h);
    // Two shots 120 steps apart, each hitting at once and then 30 and 60 steps later.
    bool spaced = hits.size() == 6;
    for (int i = 1; spaced && i < 6; ++i) spaced = hits[i] - hits[0] == (i / 3) * 120 + (i % 3) * 30;
    if (!spaced) report += room.name + ": hits at steps" + at + "\n";
    Collect(room.name);
  }
  EXPECT_GT(seen, 0);
  EXPECT_EQ(report, "");
  EXPECT_EQ(failures_, "");
}

// Every kind of hatch the levels give their turrets, through a whole encounter: a turret that has
// spotted the player rises and burns them, lets them go once they are out of reach, sinks back on
// its first pool with its mark gone, and rises again at the next sighting.
TEST_F(EveryGeneratedRoom, APlacedTurretLetsAPlayerOutOfReachGoSinksBackAndRisesAgain) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  std::set<double> hatches;
  std::string report;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    if (!Places(room, [](const std::string& o) { return o == "obj_turret"; })) continue;
    SCOPED_TRACE(room.name);
    ASSERT_NO_FATAL_FAILURE(EnterEmptied(room.name.c_str()));
    CInstance* t = game.Instances("obj_turret")[0];
    if (!hatches.insert(game.Get(t, "sprite_turret_floor").real()).second) continue;
    CInstance* player = Player();
    ASSERT_NE(player, nullptr);
    for (CInstance* other : game.Instances("obj_turret")) {
      if (other != t) game.Call("instance_destroy", {other->id});
    }
    const double anchor = game.Get(t, "anchor_y").real();
    const Value hatch = game.Get(t, "turret_floor");
    auto hatch_sprite = [&] { return game.Call("variable_instance_get", {hatch, "sprite_index"}).real(); };
    auto alerted = [&] { return game.Get(t, "activate_aggro").real() == 1 || game.Get(t, "aggro").real() == 1; };
    int burns = 0;
    auto run = [&](int steps, const std::function<bool()>& done) {
      for (int step = 0; step < steps && !done(); ++step) {
        game.Set(player, "hp", 1000);
        game.Step();
        if (game.Get(player, "hp").real() < 1000) ++burns;
      }
    };
    auto report_if = [&](bool wrong, const std::string& what) {
      if (wrong) report += room.name + ": " + what + "\n";
    };
    // Beside it, on the first side with a clear view, until its sweeping cone finds the player.
    for (const auto& [dx, dy] : std::vector<std::pair<double, double>>{{0, 40}, {40, 0}, {-40, 0}, {0, -40}}) {
      if (alerted()) break;
      game.Set(player, "x", t->x + dx);
      game.Set(player, "y", t->y + dy);
      run(220, alerted);
    }
    report_if(!alerted(), "never spotted the player");
    run(200, [] { return false; });
    report_if(game.Get(t, "aggro").real() != 1, "not hostile");
    report_if(burns == 0, "never burnt the player");
    report_if(t->y != anchor - 12 || game.Get(t, "hp_max").real() != 40, "not raised on its second pool");

    game.Set(player, "x", t->x + 400);
    game.Set(player, "y", t->y);
    run(400, [] { return false; });
    report_if(alerted() || game.Get(t, "see_time").real() != 0, "still after the player out of reach");
    report_if(hatch_sprite() != game.Get(t, "sprite_turret_floor_close").real(), "its hatch did not close");
    report_if(game.Get(t, "hp_1_flag").real() != 1 || game.Get(t, "hp").real() != 15, "not back on its first pool");
    for (CInstance* mark : game.Instances("obj_mark_parent")) {
      report_if(game.Get(mark, "create_id").real() == t->id, "its mark stayed");
    }

    game.Set(player, "x", t->x + 40);
    game.Set(player, "y", t->y);
    run(500, [&] { return game.Get(t, "aggro").real() == 1; });
    report_if(game.Get(t, "aggro").real() != 1, "did not turn hostile again");
    Collect(room.name);
  }
  EXPECT_GT(hatches.size(), 1u);
  EXPECT_EQ(report, "");
  EXPECT_EQ(failures_, "");
}

}  // namespace
}  // namespace xyl::test
