// Deaths at random times on mission floors of the generated game, against a model of what the
// last activated checkpoint saw: after each death (the player's own wait or the restart script)
// the rebuilt room puts the player on the checkpoint with its health, ammunition and kills, and
// holds the enemies, turrets, open doors, dropped pickups, bodies and blood splats of that moment;
// without a checkpoint the room comes back as laid out.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/data/GeneratedGame.h"
#include "runner/IO/IO_Input.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Room/CRoom.h"
#include "runner/Support/DS_Registry.h"
#include "testkit/GameHarness.h"
#include "testkit/SurfaceStandIns.h"

namespace xyl::test {
namespace checkpoint_restarts_generated_test {

// What the checkpoint captured, or the room as laid out.
struct LevelState {
  double x = 0, y = 0, hp = 0, clip = 0, capacity = 0, kills = 0;
  std::set<double> enemies, turrets;
  std::map<double, double> doors;                 // door: open or asked to open
  std::multiset<std::pair<double, double>> drops;  // dropped pickups by place
};

// Each part of what the checkpoint saw, checked on its own so that a failure names it.
void ExpectSameState(const LevelState& now, const LevelState& saw) {
  EXPECT_EQ(now.x, saw.x);
  EXPECT_EQ(now.y, saw.y);
  EXPECT_EQ(now.hp, saw.hp);
  EXPECT_EQ(now.clip, saw.clip);
  EXPECT_EQ(now.capacity, saw.capacity);
  EXPECT_EQ(now.kills, saw.kills);
  EXPECT_EQ(now.enemies, saw.enemies);
  EXPECT_EQ(now.turrets, saw.turrets);
  EXPECT_EQ(now.doors, saw.doors);
  EXPECT_EQ(now.drops, saw.drops);
}

class CheckpointRestarts : public GameTest {
 protected:
  // A fresh game at `room` through the level select, after the real start-up road.
  void StartAt(const std::string& name, int character) {
    // The lights draw into surfaces.
    ASSERT_NO_FATAL_FAILURE(
        StartGeneratedLevel(game, scratch.File("data.win"), name, character, [&] { StandInSurfaces(game); }, &room));
    ASSERT_EQ(game.Instances("obj_checkpoint_parent").size(), 1u);
  }
  CInstance* Player() {
    const std::vector<CInstance*> p = game.Instances("obj_player_parent");
    return p.empty() ? nullptr : p[0];
  }
  double Num(CInstance* i, const char* name) { return game.Get(i, name).real(); }
  std::set<double> Ids(const char* object) {
    std::set<double> out;
    for (CInstance* i : game.Instances(object)) out.insert(i->id);
    return out;
  }
  LevelState Now() {
    LevelState s;
    CInstance* p = Player();
    s.x = p->x;
    s.y = p->y;
    s.hp = Num(p, "hp");
    s.clip = Num(p, "ammo_clip");
    s.capacity = Num(p, "ammo_capacity");
    s.kills = Num(p, "kills");
    s.enemies = Ids("obj_enemy_parent");
    s.turrets = Ids("obj_turret");
    for (CInstance* d : game.Instances("obj_door_parent")) {
      s.doors[d->id] = Num(d, "open") == 1 || Num(d, "clicked") == 1 ? 1 : 0;
    }
    for (CInstance* d : game.Instances("obj_pickup_parent")) {
      if (Num(d, "dropped") == 1) s.drops.insert({d->x, d->y});
    }
    return s;
  }
  // Stands the player on the checkpoint, the guards calm, until it activates.
  bool Activate() {
    CInstance* node = game.Instances("obj_checkpoint_parent")[0];
    for (CInstance* e : game.Instances("obj_enemy_parent")) game.Set(e, "state", 178);
    for (int s = 0; s < 40 && Num(node, "activated") == 0; ++s) {
      Player()->SetPosition(node->x, node->y);
      game.Step();
    }
    return Num(node, "activated") == 1;
  }
  // Dies and waits until the room has been rebuilt (and restored) and has run a few steps.
  void Die(bool waitForTheRestart) {
    CInstance* p = Player();
    if (waitForTheRestart) {
      game.Set(p, "hp", 0);
      for (int s = 0; s < 400 && CurrentRoomIndex == room; ++s) game.Step();
    } else {
      game.RunScript("scr_reset_checkpoint", {}, p);
    }
    for (int s = 0; s < 200 && !(s > 5 && CurrentRoomIndex == room && Player()); ++s) game.Step();
    game.Step(6);
  }

  // Continue on the title menu, the saved text read back as a later run reads it; waits until the
  // saved room has its player.
  void ContinueFromTheTitle() {
    const Value saved = game.Call("json_encode", {game.Global("Game_Save_Map")});
    game.SetGlobal("Game_Save_Map", game.Call("json_decode", {saved}));
    std::vector<CInstance*> titles = game.Instances("obj_start_menu");
    CInstance* title = titles.empty() ? game.Create("obj_start_menu", 0, 0, "controllers") : titles[0];
    game.Set(title, "_continue", game.RunScript("game_save_read", {"level", "0"}));
    game.Set(title, "new_game", 0);
    game.RunEvent(title, EVENT_ALARM, 0);
    for (int s = 0; s < 200 && !(s > 5 && CurrentRoomIndex == room && Player()); ++s) game.Step();
  }

  testkit::ScratchDir scratch{"checkpoint_restarts"};
  int room = -1;
};

struct Floor {
  const char* room;
  int character;
  unsigned seed;
};

class CheckpointRestartsOnFloors : public CheckpointRestarts, public ::testing::WithParamInterface<Floor> {};

TEST_P(CheckpointRestartsOnFloors, EachDeathBringsBackWhatTheLastCheckpointSaw) {
  const Floor floor = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartAt(floor.room, floor.character));
  const LevelState laidOut = Now();
  std::mt19937 rng(floor.seed);
  bool captured = false;
  LevelState model;
  int restores = 0;
  for (int turn = 0; turn < 90; ++turn) {
    SCOPED_TRACE(testing::Message() << "turn " << turn);
    CInstance* p = Player();
    ASSERT_NE(p, nullptr);
    int action = static_cast<int>(rng() % 8);
    if (turn == 25) action = 3;                            // the checkpoint, after some play
    if (action == 4 && turn < 25 && turn != 5) action = 5;  // one death before it
    if (action == 0) {
      const std::vector<CInstance*> e = game.Instances("obj_enemy_parent");
      if (!e.empty()) game.Call("instance_destroy", {e[rng() % e.size()]->id});
    } else if (action == 1) {
      game.Set(p, "hp", 5 + rng() % 40);
      game.Set(p, "ammo_clip", rng() % 6);
      game.Set(p, "ammo_capacity", rng() % 12);
      game.Set(p, "kills", rng() % 9);
    } else if (action == 2) {
      const std::vector<CInstance*> t = game.Instances("obj_turret");
      if (!t.empty()) game.Call("instance_destroy", {t[rng() % t.size()]->id});
    } else if (action == 3 && turn >= 25) {
      if (!captured) {
        ASSERT_TRUE(Activate());
        captured = true;
        model = Now();
      }
    } else if (action == 4) {
      const bool restore = captured;
      ASSERT_NO_FATAL_FAILURE(Die(rng() % 3 == 0));
      ASSERT_EQ(CurrentRoomIndex, room);
      p = Player();
      ASSERT_NE(p, nullptr);
      const LevelState now = Now();
      if (restore) {
        ++restores;
        ExpectSameState(now, model);
      } else {
        EXPECT_EQ(now.enemies, laidOut.enemies);
        EXPECT_EQ(now.turrets, laidOut.turrets);
        EXPECT_EQ(now.doors, laidOut.doors);
        EXPECT_TRUE(now.drops.empty());
      }
      EXPECT_EQ(game.LastError(), "");
    } else if (action == 6) {
      const std::vector<CInstance*> d = game.Instances("obj_door_parent");
      if (!d.empty()) game.Set(d[rng() % d.size()], "clicked", 1);
      const std::vector<CInstance*> q = game.Instances("obj_pickup_parent");
      if (!q.empty() && rng() % 2) game.Call("instance_destroy", {q[rng() % q.size()]->id});
    } else if (action == 7) {
      const char* kinds[3] = {"obj_ammo", "obj_energy", "obj_health"};
      CInstance* drop = game.Create(kinds[rng() % 3], 100 + rng() % 50 * 8, 100 + rng() % 30 * 8);
      game.Set(drop, "dropped", 1);
      game.Set(drop, "pickup_range", 0);  // out of the player's reach
    } else {
      game.Step(1 + rng() % 4);
    }
  }
  EXPECT_TRUE(captured);
  EXPECT_GT(restores, 2);
  EXPECT_EQ(game.LastError(), "");
}

// The game saved at the checkpoint, its text read back and continued from the title menu after more
// play: the room of the save comes back as the checkpoint saw it.
TEST_P(CheckpointRestartsOnFloors, ContinuingFromTheTitleBringsBackWhatTheCheckpointSaved) {
  const Floor floor = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartAt(floor.room, floor.character));
  std::mt19937 rng(floor.seed);
  CInstance* p = Player();
  for (int i = 0; i < 4; ++i) {
    const std::vector<CInstance*> e = game.Instances("obj_enemy_parent");
    game.Call("instance_destroy", {e[rng() % e.size()]->id});
  }
  game.Call("instance_destroy", {game.Instances("obj_turret").empty() ? -1 : game.Instances("obj_turret")[0]->id});
  game.Set(game.Instances("obj_door_parent")[0], "clicked", 1);
  CInstance* drop = game.Create("obj_health", 200, 160);
  game.Set(drop, "dropped", 1);
  game.Set(drop, "pickup_range", 0);
  game.Set(p, "hp", 17);
  game.Set(p, "ammo_clip", 2);
  game.Set(p, "ammo_capacity", 5);
  game.Set(p, "kills", 4);
  game.Step(3);
  ASSERT_TRUE(Activate());
  const LevelState model = Now();
  // More play after the save, then back to the title.
  for (CInstance* e : game.Instances("obj_enemy_parent")) game.Call("instance_destroy", {e->id});
  game.Call("instance_destroy", {drop->id});
  game.Set(Player(), "hp", 3);
  game.Call("room_goto", {4});
  game.Step(3);
  ASSERT_EQ(CurrentRoomIndex, 4);
  ContinueFromTheTitle();
  game.Step(6);
  ASSERT_EQ(CurrentRoomIndex, room);
  ASSERT_NE(Player(), nullptr);
  const LevelState now = Now();
  ExpectSameState(now, model);
  EXPECT_EQ(game.LastError(), "");
}

// Continued from the title, the player stands on the saved node, which takes the level state again
// at once: stepping off straight away and dying brings back what the checkpoint saved, not the
// room as laid out.
TEST_P(CheckpointRestartsOnFloors, ADeathRightAfterContinueRestartsAtTheSavedCheckpoint) {
  const Floor floor = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartAt(floor.room, floor.character));
  const std::vector<CInstance*> guards = game.Instances("obj_enemy_parent");
  for (size_t k = 0; k < 2 && k < guards.size(); ++k) game.Call("instance_destroy", {guards[k]->id});
  game.Set(Player(), "hp", 23);
  game.Set(Player(), "kills", 2);
  game.Step(3);
  ASSERT_TRUE(Activate());
  const LevelState model = Now();
  game.Call("room_goto", {4});
  game.Step(3);
  ContinueFromTheTitle();
  ASSERT_EQ(CurrentRoomIndex, room);
  CInstance* node = game.Instances("obj_checkpoint_parent")[0];
  EXPECT_EQ(Num(node, "activated"), 1) << "the saved node taken again";
  EXPECT_EQ(game.Global("checkpoint").real(), node->id);
  Player()->SetPosition(node->x + 48, node->y);
  game.Step(4);
  ASSERT_NO_FATAL_FAILURE(Die(false));
  ASSERT_EQ(CurrentRoomIndex, room);
  ExpectSameState(Now(), model);
  EXPECT_EQ(game.LastError(), "");
}

// Dying on the uplink node before it is lit: the node does not fill while the player lies there,
// so the restart brings the player back alive and not straight into a second death.
TEST_P(CheckpointRestartsOnFloors, DyingOnTheNodeRestartsWithThePlayerAlive) {
  const Floor floor = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartAt(floor.room, floor.character));
  CInstance* node = game.Instances("obj_checkpoint_parent")[0];
  for (CInstance* e : game.Instances("obj_enemy_parent")) game.Set(e, "state", 178);
  Player()->SetPosition(node->x, node->y);
  game.Step(2);
  ASSERT_NO_FATAL_FAILURE(Die(true));
  ASSERT_EQ(CurrentRoomIndex, room);
  EXPECT_GE(Num(Player(), "hp"), 1);
  game.Step(10);
  EXPECT_NE(Num(Player(), "state"), 12) << "no second death (scr_death_state)";
  EXPECT_EQ(game.LastError(), "");
}

// The floor's blood and bodies of the checkpoint come back with every restart and with Continue:
// the same splats (place, scales, blend) and the same bodies, each with one controller that stands
// on it. The splats are the floor's own blood controller's.
TEST_P(CheckpointRestartsOnFloors, SplatsAndBodiesComeBackAsTheCheckpointSawThem) {
  using Splat = std::tuple<double, double, double, double, double>;
  const auto splats = [&] {
    std::multiset<Splat> out;
    const Value elements = game.Call("layer_get_all_elements", {"blood_splat"});
    for (int i = 0; i < game.Call("array_length_1d", {elements}).int32(); ++i) {
      const Value e = elements.at(i);
      out.insert({game.Call("layer_sprite_get_x", {e}).real(), game.Call("layer_sprite_get_y", {e}).real(),
                  game.Call("layer_sprite_get_xscale", {e}).real(), game.Call("layer_sprite_get_yscale", {e}).real(),
                  game.Call("layer_sprite_get_blend", {e}).real()});
    }
    return out;
  };
  const auto bodies = [&] {
    std::multiset<std::pair<double, double>> out;
    for (CInstance* b : game.Instances("obj_enemy_body")) out.insert({b->x, b->y});
    return out;
  };
  // Every body has one controller, on it.
  const auto expectControllers = [&] {
    std::multiset<std::pair<double, double>> held;
    for (CInstance* c : game.Instances("obj_body_controller")) {
      CInstance* body = nullptr;
      for (CInstance* b : game.Instances("obj_enemy_body")) body = b->id == Num(c, "creator") ? b : body;
      ASSERT_NE(body, nullptr);
      held.insert({body->x, body->y});
      EXPECT_EQ(c->x, body->x);
      EXPECT_EQ(c->y, body->y);
    }
    EXPECT_EQ(held, bodies());
  };
  const auto bleed = [&](double dx) {
    game.RunScript("scr_spawn_blood", {Player()->x + dx, Player()->y, dx < 0 ? 0 : 255}, Player());
    for (int s = 0; s < 60 && !game.Instances("obj_blood").empty(); ++s) game.Step();
  };
  const Floor floor = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartAt(floor.room, floor.character));
  game.Set(Player(), "hp", 100000);
  const std::vector<CInstance*> guards = game.Instances("obj_enemy_parent");
  for (size_t k = 0; k < 3 && k < guards.size(); ++k) game.Set(guards[k], "hp", 0);
  bleed(-40);
  bleed(40);
  game.Step(60);
  // The others go without a body, or the bodies would raise the alarm that refuses the capture.
  RemoveGuardsWithoutBodies(game);
  ASSERT_TRUE(Activate());
  const std::multiset<Splat> seen = splats();
  const std::multiset<std::pair<double, double>> lying = bodies();
  ASSERT_GT(seen.size(), 20u);
  ASSERT_EQ(lying.size(), 3u);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(testing::Message() << "restart " << round);
    bleed(20);
    game.Set(game.Create("obj_enemy_melee_t1_security", Player()->x + 60, Player()->y), "hp", 0);
    game.Step(60);
    ASSERT_NO_FATAL_FAILURE(Die(false));
    game.Step(60);
    EXPECT_EQ(splats(), seen);
    EXPECT_EQ(bodies(), lying);
    expectControllers();
  }
  game.Call("room_goto", {4});
  game.Step(3);
  ContinueFromTheTitle();
  ASSERT_EQ(CurrentRoomIndex, room);
  game.Step(60);
  EXPECT_EQ(splats(), seen);
  EXPECT_EQ(bodies(), lying);
  expectControllers();
  EXPECT_EQ(game.LastError(), "");
}

// Deaths after the checkpoint rebuild the room again and again: each rebuilt room's area map, its
// checkpoint's lists and the level state it replaces are freed, so the live grids and lists stay
// as many as after the first restart.
TEST_P(CheckpointRestartsOnFloors, RepeatedDeathsKeepNoMoreGridsAndListsAlive) {
  const Floor floor = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartAt(floor.room, floor.character));
  ASSERT_TRUE(Activate());
  ASSERT_NO_FATAL_FAILURE(Die(false));
  const int32_t grids = DsGrid_CountLive();
  const int32_t lists = DsList_CountLive();
  for (int death = 0; death < 4; ++death) {
    SCOPED_TRACE(testing::Message() << "death " << death);
    ASSERT_NO_FATAL_FAILURE(Die(death % 2 == 1));
    ASSERT_EQ(CurrentRoomIndex, room);
    EXPECT_EQ(DsGrid_CountLive(), grids);
    EXPECT_EQ(DsList_CountLive(), lists);
  }
  EXPECT_EQ(game.LastError(), "");
}


// Restarting the level after its checkpoint: the floor comes back as laid out with an unlit node,
// a death then restarts it from its layout, and the node lit again is what later deaths bring back.
TEST_P(CheckpointRestartsOnFloors, RestartingTheLevelForgetsItsCheckpointUntilTakenAgain) {
  const Floor floor = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartAt(floor.room, floor.character));
  const LevelState laidOut = Now();
  const double fullHealth = Num(Player(), "hp");
  const std::vector<CInstance*> guards = game.Instances("obj_enemy_parent");
  ASSERT_GE(guards.size(), 3u);
  game.Call("instance_destroy", {guards[0]->id});
  game.Set(Player(), "hp", 12);
  game.Set(Player(), "kills", 3);
  game.Step(3);
  ASSERT_TRUE(Activate());
  game.RunScript("scr_reset_level", {}, Player());
  for (int s = 0; s < 200 && !(s > 5 && CurrentRoomIndex == room && Player()); ++s) game.Step();
  game.Step(6);
  ASSERT_EQ(CurrentRoomIndex, room);
  EXPECT_EQ(Now().enemies, laidOut.enemies);
  EXPECT_EQ(Num(Player(), "hp"), fullHealth);
  EXPECT_EQ(Num(Player(), "kills"), 0);
  CInstance* node = game.Instances("obj_checkpoint_parent")[0];
  EXPECT_EQ(Num(node, "activated"), 0);
  ASSERT_NO_FATAL_FAILURE(Die(true));
  ASSERT_EQ(CurrentRoomIndex, room);
  EXPECT_EQ(Now().enemies, laidOut.enemies);
  EXPECT_EQ(Num(Player(), "hp"), fullHealth);
  game.Call("instance_destroy", {game.Instances("obj_enemy_parent")[1]->id});
  game.Set(Player(), "hp", 9);
  game.Step(3);
  ASSERT_TRUE(Activate());
  const LevelState model = Now();
  for (int death = 0; death < 2; ++death) {
    ASSERT_NO_FATAL_FAILURE(Die(death == 0));
    ASSERT_EQ(CurrentRoomIndex, room);
    ExpectSameState(Now(), model);
  }
  EXPECT_EQ(game.LastError(), "");
}

// Hit to no health while climbing the stairs of an exit that carries health (the stairs hold off
// the death): the next room's character arrives alive, rather than dying there at once and again at
// every restart of that room.
TEST_F(CheckpointRestarts, HealthRunOutOnTheStairsArrivesAsTheLastPointNotADeathAtEveryRestart) {
  ASSERT_NO_FATAL_FAILURE(StartAt("rm_10_1", 54));
  const std::vector<CInstance*> stairs = game.Instances("obj_stairs_room");
  ASSERT_EQ(stairs.size(), 1u);
  ASSERT_EQ(Num(stairs[0], "health_energy_flag"), 1);
  game.Set(Player(), "hp", -2);
  game.Set(Player(), "state", 9);  // scr_stairs_state
  game.RunScript("scr_next_room", {}, stairs[0]);
  game.Step();
  const int next = CurrentRoomIndex;
  ASSERT_EQ(next, room + 1);
  for (int s = 0; s < 600; ++s) {
    game.Step();
    ASSERT_EQ(CurrentRoomIndex, next) << "step " << s;
  }
  ASSERT_NE(Player(), nullptr);
  EXPECT_GE(Num(Player(), "hp"), 1);
  EXPECT_NE(Num(Player(), "state"), 12) << "not dead (scr_death_state)";
  EXPECT_EQ(game.LastError(), "");
}

// Bought health and energy talents across an exit that carries health and energy, a checkpoint's
// restart and a Continue: the character keeps the health and energy it had, with each talent's bonus
// added once, not dropped or added twice.
struct TalentCase {
  const char* room;  // a level played as the character, whose first floor's exit carries both
  const char* object;
  const char* grid;
  int column, row;  // the bought cell
  double healthBonus, energyBonus;
};

class CheckpointRestartsWithTalents : public CheckpointRestarts, public ::testing::WithParamInterface<TalentCase> {};

TEST_P(CheckpointRestartsWithTalents, HealthAndEnergyKeepTheirBonusOnceAcrossExitRestartAndContinue) {
  const TalentCase t = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartAt(t.room, game.ObjectIndex(t.object)));
  const int first = room;
  game.Call("ds_grid_set", {game.Global(t.grid), t.column, t.row, 1});
  // The level started again, so that the character's Create reads the bought talent.
  game.RunScript("scr_reset_level", {}, Player());
  for (int s = 0; s < 200 && !(s > 5 && CurrentRoomIndex == first && Player()); ++s) game.Step();
  ASSERT_EQ(CurrentRoomIndex, first);
  game.Step(5);
  ASSERT_EQ(Player()->object_index, game.ObjectIndex(t.object));
  const std::string prefix = std::string(t.object).substr(4);
  EXPECT_EQ(Num(Player(), "hp"), game.Global((prefix + "_hp_def").c_str()).real() + t.healthBonus);
  EXPECT_EQ(Num(Player(), "energy"), game.Global((prefix + "_energy_max").c_str()).real() + t.energyBonus);

  const double hp = 37, energy = 2;
  const auto expectKept = [&](const char* when) {
    SCOPED_TRACE(when);
    ASSERT_NE(Player(), nullptr);
    EXPECT_EQ(Num(Player(), "hp"), hp);
    EXPECT_EQ(Num(Player(), "energy"), energy);
  };
  game.Set(Player(), "hp", hp);
  game.Set(Player(), "energy", energy);
  const std::vector<CInstance*> exits = game.Instances("obj_stairs_room");
  ASSERT_EQ(exits.size(), 1u);
  ASSERT_EQ(Num(exits[0], "health_energy_flag"), 1);
  game.RunScript("scr_next_room", {}, exits[0]);
  for (int s = 0; s < 10 && !(CurrentRoomIndex != first && Player()); ++s) game.Step();
  room = CurrentRoomIndex;
  ASSERT_NE(room, first);
  game.Step(5);
  expectKept("the next floor");
  ASSERT_TRUE(Activate());
  expectKept("the checkpoint");
  ASSERT_NO_FATAL_FAILURE(Die(true));
  ASSERT_EQ(CurrentRoomIndex, room);
  expectKept("a death after the checkpoint");
  game.Call("room_goto", {4});
  game.Step(3);
  ContinueFromTheTitle();
  ASSERT_EQ(CurrentRoomIndex, room);
  game.Step(6);
  expectKept("Continue");
  EXPECT_EQ(game.LastError(), "");
}

INSTANTIATE_TEST_SUITE_P(ThreeCharacters, CheckpointRestartsWithTalents,
                         ::testing::Values(TalentCase{"rm_13_1", "obj_dodor", "dodor_talent_grid", 3, 3, 10, 0},
                                           TalentCase{"rm_15_1", "obj_ziv", "ziv_talent_grid", 2, 3, 10, 0},
                                           TalentCase{"rm_15_1", "obj_ziv", "ziv_talent_grid", 1, 3, 0, 1},
                                           TalentCase{"rm_10_1", "obj_spider", "spider_talent_grid", 2, 1, 0, 2}),
                         [](const ::testing::TestParamInfo<TalentCase>& info) {
                           return std::string(info.param.object + 4) + "_" + std::to_string(info.index);
                         });

// A random walk through chapter 5's two floors with Ziv, against a model of the progress tiers:
// play raises the live counters, flags, key cards and kills; the checkpoint commits them, a death
// goes back to the committed ones, a level restart (from either floor, back to the first) clears
// the level's, the stairs carry the kills on; the level end folds the counters and adds the kills
// of both floors to the chapter.
TEST_F(CheckpointRestarts, ProgressTiersFollowDeathsRestartsAndTheStairsToTheLevelsEnd) {
  ASSERT_NO_FATAL_FAILURE(StartAt("rm_5_1", 55));
  const int first = room;
  const char* const names[4] = {"lore_count", "alert_flag", "invincible_flag", "expert_flag"};
  struct Tier {
    double plain = 0, level = 0, temp = 0;
  };
  Tier tier[4];
  double key = 0, keyTemp = 0, kills = 0, killsRoom = 0, killsTemp = 0;
  bool lit = false;
  const auto global = [&](const std::string& name) { return game.Global(name.c_str()).real(); };
  const auto chapterKills = [&] { return game.Call("ds_list_find_value", {game.Global("kills_list"), 5}).real(); };
  for (int i = 0; i < 4; ++i) tier[i].plain = global(names[i]);
  const double chapterBefore = chapterKills();
  const auto enter = [&](int target) {
    for (int s = 0; s < 200 && !(s > 5 && CurrentRoomIndex == target && Player()); ++s) game.Step();
    game.Step(6);
    ASSERT_EQ(CurrentRoomIndex, target);
    room = target;
  };
  std::mt19937 rng(5);
  bool ended = false;
  for (int turn = 0; turn < 150 && !ended; ++turn) {
    SCOPED_TRACE(testing::Message() << "turn " << turn << " in room " << CurrentRoomIndex);
    const int action = static_cast<int>(rng() % 6);
    if (action == 0) {
      for (int i = 0; i < 4; ++i) {
        tier[i].temp = i == 0 ? tier[i].temp + rng() % 2 : rng() % 2;
        game.SetGlobal((std::string(names[i]) + "_temp").c_str(), tier[i].temp);
      }
      keyTemp = rng() % 3;
      game.SetGlobal("key_temp", keyTemp);
      kills += rng() % 3;
      game.Set(Player(), "kills", kills);
    } else if (action == 1 && !lit) {
      game.Set(Player(), "hp", 100000);
      for (int i = 0; i < 4; ++i) tier[i].temp = global(std::string(names[i]) + "_temp");
      ASSERT_TRUE(Activate());
      for (Tier& t : tier) {
        t.level = std::max(t.level, t.temp);
        t.temp = 0;
      }
      key = keyTemp;
      killsRoom = kills;
      lit = true;
    } else if (action == 2) {
      ASSERT_NO_FATAL_FAILURE(Die(rng() % 2 == 0));
      for (int i = 0; i < 3; ++i) tier[i].temp = 0;  // the expert flag is not forgiven
      keyTemp = key;
      kills = lit ? killsRoom : 0;
    } else if (action == 3 && rng() % 3 == 0) {
      game.RunScript("scr_reset_level", {}, Player());
      ASSERT_NO_FATAL_FAILURE(enter(first));
      for (Tier& t : tier) t.level = t.temp = 0;
      key = keyTemp = kills = killsRoom = killsTemp = 0;
      lit = false;
    } else if (action == 4 && room == first) {
      game.RunScript("scr_next_room", {}, game.Instances("obj_stairs_room")[0]);
      ASSERT_NO_FATAL_FAILURE(enter(first + 1));
      key = keyTemp = 0;
      killsTemp += kills;
      kills = 0;
      lit = false;
    } else if (action == 5 && room == first + 1 && turn > 60) {
      game.RunScript("scr_next_level", {}, Player());
      EXPECT_EQ(chapterKills(), chapterBefore + killsTemp + kills);
      tier[0].plain += tier[0].level + tier[0].temp;
      for (int i = 1; i < 4; ++i) tier[i].plain = 0;  // folded, tested, then cleared
      for (Tier& t : tier) t.level = t.temp = 0;
      key = keyTemp = 0;
      ended = true;
    }
    for (int i = 0; i < 4; ++i) {
      const std::string name = names[i];
      EXPECT_EQ(global(name), tier[i].plain) << name;
      EXPECT_EQ(global(name + "_level"), tier[i].level) << name;
      EXPECT_EQ(global(name + "_temp"), tier[i].temp) << name;
    }
    EXPECT_EQ(global("key"), key);
    EXPECT_EQ(global("key_temp"), keyTemp);
    if (!ended) {
      EXPECT_EQ(Num(Player(), "kills"), kills);
      EXPECT_EQ(global("ziv_kills_temp"), killsTemp);
      EXPECT_EQ(global("ziv_kills_temp_room"), killsRoom);
    }
  }
  EXPECT_TRUE(ended);
  EXPECT_EQ(game.LastError(), "");
}

// A game left for the title at its checkpoint, with blood on the floor, and a new one chosen in the
// level select: the chosen level's first floor, reached through its upgrade and talent rooms, starts
// with a clean floor, not with the splats of the game before laid out on it.
TEST_F(CheckpointRestarts, ANewGameStartsWithoutTheBloodOfTheGameLeftAtItsCheckpoint) {
  ASSERT_NO_FATAL_FAILURE(StartAt("rm_9_1", 56));
  game.Set(Player(), "hp", 100000);
  game.RunScript("scr_spawn_blood", {Player()->x + 40, Player()->y, 255}, Player());
  for (int s = 0; s < 60 && !game.Instances("obj_blood").empty(); ++s) game.Step();
  ASSERT_TRUE(Activate());
  ASSERT_NE(game.Global("blood_grid").real(), -1);
  game.Call("room_goto", {1});  // the pause menu's way back to the title
  for (int s = 0; s < 2000 && CurrentRoomIndex != 4; ++s) game.Step();
  ASSERT_EQ(CurrentRoomIndex, 4);
  for (CInstance* m : game.Instances("obj_menu_parent")) game.Call("instance_destroy", {m->id});
  CInstance* select = game.Create("obj_level_select_menu");
  game.Set(select, "new_game", 1);
  game.Set(select, "level_goto", 30);  // chapter 4: its upgrade room, its talent room, its first floor
  game.SetGlobal("character", 55);
  game.RunEvent(select, EVENT_ALARM, 0);
  game.Step(5);
  ASSERT_EQ(game.Call("room_get_name", {CurrentRoomIndex}).text(), std::string("rm_upgrade_menu_4"));
  for (int menu = 0; menu < 2; ++menu) {
    game.Call("room_goto_next", {});
    game.Step(5);
  }
  ASSERT_EQ(game.Call("room_get_name", {CurrentRoomIndex}).text(), std::string("rm_4_1"));
  ASSERT_EQ(game.Instances("obj_blood_controller").size(), 1u);
  EXPECT_EQ(game.Global("blood_grid").real(), -1);
  const Value splats = game.Call("layer_get_all_elements", {"blood_splat"});
  EXPECT_EQ(game.Call("array_length_1d", {splats}).int32(), 0);
  EXPECT_EQ(game.LastError(), "");
}

// Every level, from its first floor's checkpoint through its exit to the next floor: a death there
// before that floor's checkpoint brings it back as laid out with what the exit carried; its
// checkpoint taken, a death and a Continue from the title bring back what it saw; Restart Level
// goes back to the first floor with its checkpoint unlit.
class CheckpointRestartsPastTheExit : public CheckpointRestarts, public ::testing::WithParamInterface<const char*> {};

TEST_P(CheckpointRestartsPastTheExit, EachFloorRestartsFromWhatItsOwnCheckpointSaw) {
  ASSERT_NO_FATAL_FAILURE(StartAt(GetParam(), 54));
  const int first = room;
  ASSERT_TRUE(Activate());
  game.Set(Player(), "hp", 21);
  game.Set(Player(), "kills", 2);
  const std::vector<CInstance*> exits = game.Instances("obj_stairs_room");
  ASSERT_EQ(exits.size(), 1u);
  game.RunScript("scr_next_room", {}, exits[0]);
  for (int s = 0; s < 10 && !(CurrentRoomIndex != first && Player()); ++s) game.Step();
  room = CurrentRoomIndex;
  ASSERT_NE(room, first);
  ASSERT_NE(Player(), nullptr);
  ASSERT_EQ(game.Instances("obj_checkpoint_parent").size(), 1u);
  game.Step(5);
  const LevelState arrived = Now();
  game.Call("instance_destroy", {game.Instances("obj_enemy_parent")[0]->id});
  ASSERT_NO_FATAL_FAILURE(Die(true));
  ASSERT_EQ(CurrentRoomIndex, room);
  ExpectSameState(Now(), arrived);

  game.Call("instance_destroy", {game.Instances("obj_enemy_parent")[0]->id});
  game.Set(Player(), "hp", 13);
  game.Set(Player(), "kills", 1);
  game.Step(2);
  ASSERT_TRUE(Activate());
  const LevelState model = Now();
  ASSERT_NO_FATAL_FAILURE(Die(false));
  ASSERT_EQ(CurrentRoomIndex, room);
  ExpectSameState(Now(), model);
  game.Call("room_goto", {4});
  game.Step(3);
  ContinueFromTheTitle();
  ASSERT_EQ(CurrentRoomIndex, room);
  game.Step(6);
  ExpectSameState(Now(), model);

  game.RunScript("scr_reset_level", {}, Player());
  for (int s = 0; s < 200 && !(s > 5 && CurrentRoomIndex == first && Player()); ++s) game.Step();
  ASSERT_EQ(CurrentRoomIndex, first);
  game.Step(5);
  EXPECT_EQ(Num(game.Instances("obj_checkpoint_parent")[0], "activated"), 0);
  EXPECT_EQ(game.LastError(), "");
}

INSTANTIATE_TEST_SUITE_P(Levels, CheckpointRestartsPastTheExit,
                         ::testing::Values("rm_3_1", "rm_4_1", "rm_5_1", "rm_6_1", "rm_7_1", "rm_8_1", "rm_9_1",
                                           "rm_10_1", "rm_11_1", "rm_12_1", "rm_13_1", "rm_15_1", "rm_16_1"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Key cards taken and doors opened the way a player takes and opens them, and objectives marked,
// before and after the checkpoint: each death (the player's own wait or the restart script) and a
// Continue from the title bring back the cards still lying, the cards held, the open doors and the
// done objectives that the checkpoint saw, and what was done after it is undone.
class CheckpointRestartsWithKeyCards : public CheckpointRestarts, public ::testing::WithParamInterface<const char*> {};

TEST_P(CheckpointRestartsWithKeyCards, CardsDoorsAndObjectivesComeBackAsTheCheckpointSawThem) {
  ASSERT_NO_FATAL_FAILURE(StartAt(GetParam(), 54));
  game.Set(Player(), "hp", 100000);
  RemoveGuardsWithoutBodies(game);
  game.Step(2);
  struct Seen {
    std::set<double> lying;
    double held = 0;
    std::map<double, double> open;
    std::vector<double> done;
  };
  const auto now = [&] {
    Seen s;
    s.lying = Ids("obj_key");
    s.held = game.Global("key_temp").real();
    for (CInstance* d : game.Instances("obj_door")) s.open[d->id] = Num(d, "open");
    const Value live = game.Global("objective_grid_checkpoint_temp");
    for (int row = 0; row < 32; ++row) s.done.push_back(game.Call("ds_grid_get", {live, 2, row}).real());
    return s;
  };
  const auto takeCard = [&] {
    const std::vector<CInstance*> cards = game.Instances("obj_key");
    if (cards.empty()) return;
    Player()->SetPosition(cards[0]->x, cards[0]->y);
    game.Set(cards[0], "picked_up", 1);
    game.Step();
  };
  const auto openDoor = [&](double id) {
    for (CInstance* door : game.Instances("obj_door")) {
      if (door->id != id) continue;
      Player()->SetPosition(door->x + 16, door->y + 48);
      game.Set(door, "interact", 1);
      game.RunEvent(door, EVENT_STEP, 0);
    }
    game.Step(30);
  };
  // Rows of another level's objectives, so that no floor ends on them.
  const auto mark = [&](int row) { game.Call("ds_grid_set", {game.Global("objective_grid_checkpoint_temp"), 2, row, 1}); };
  const std::vector<CInstance*> doors = game.Instances("obj_door");
  ASSERT_GE(game.Instances("obj_key").size(), 2u);
  ASSERT_GE(doors.size(), 2u);
  const double first = doors[0]->id, later = doors[1]->id;
  takeCard();
  takeCard();
  openDoor(first);
  mark(0);
  ASSERT_TRUE(Activate());
  const Seen seen = now();
  ASSERT_EQ(seen.held, 1);
  ASSERT_EQ(seen.open.at(first), 1);
  const auto playOn = [&] {
    openDoor(later);
    takeCard();
    mark(2);
    const Seen after = now();
    EXPECT_NE(after.open, seen.open);
    EXPECT_NE(after.done, seen.done);
  };
  enum class Back { Wait, Script, Continue };
  const struct {
    const char* name;
    Back way;
  } ways[] = {{"the player's own wait", Back::Wait},
              {"the restart script", Back::Script},
              {"Continue from the title", Back::Continue}};
  for (const auto& w : ways) {
    SCOPED_TRACE(w.name);
    playOn();
    if (w.way == Back::Continue) {
      game.Call("room_goto", {4});
      game.Step(3);
      ContinueFromTheTitle();
      game.Step(6);
    } else {
      ASSERT_NO_FATAL_FAILURE(Die(w.way == Back::Wait));
    }
    ASSERT_EQ(CurrentRoomIndex, room);
    ASSERT_NE(Player(), nullptr);
    game.Set(Player(), "hp", 100000);
    game.Step(30);
    const Seen back = now();
    EXPECT_EQ(back.lying, seen.lying);
    EXPECT_EQ(back.held, seen.held);
    EXPECT_EQ(back.open, seen.open);
    EXPECT_EQ(back.done, seen.done);
  }
  EXPECT_EQ(game.LastError(), "");
}

INSTANTIATE_TEST_SUITE_P(Floors, CheckpointRestartsWithKeyCards, ::testing::Values("rm_10_1", "rm_11_1", "rm_12_2"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// A saved game damaged on disk, continued from the title: whatever a damaged value reads as, the
// saved floor is entered with its player and plays on without a runtime error.
TEST_F(CheckpointRestarts, ADamagedSaveContinuedFromTheTitlePlaysOn) {
  ASSERT_NO_FATAL_FAILURE(StartAt("rm_5_1", 55));
  game.Step(3);
  ASSERT_TRUE(Activate());
  const Value saved = game.Call("json_encode", {game.Global("Game_Save_Map")});
  // A saved text cut short or with a digit that is none.
  auto cut = [&](const char* key) {
    const std::string text = game.MapGet(game.Global("Game_Save_Map"), key).text();
    return Value(text.substr(0, text.size() / 2).c_str());
  };
  auto spoilt = [&](const char* key) {
    std::string text = game.MapGet(game.Global("Game_Save_Map"), key).text();
    text[text.size() / 3] = 'z';
    return Value(text.c_str());
  };
  // A saved grid's text with one cell turned into a text.
  auto worded = [&](const char* key, int column) {
    const Value grid = game.Call("ds_grid_create", {0, 0});
    game.Call("ds_grid_read", {grid, game.MapGet(game.Global("Game_Save_Map"), key)});
    game.Call("ds_grid_set", {grid, column, 0, "abc"});
    const Value text = game.Call("ds_grid_write", {grid});
    game.Call("ds_grid_destroy", {grid});
    return text;
  };
  const struct {
    const char* damage;
    std::vector<std::pair<const char*, Value>> values;
  } cases[] = {
      {"level-state texts cut short", {{"enemy_grid", cut("enemy_grid")}, {"turret_grid", cut("turret_grid")}}},
      {"level-state texts with a digit that is none",
       {{"body_grid", spoilt("body_grid")}, {"door_grid", spoilt("door_grid")}, {"ammo_grid", spoilt("ammo_grid")}}},
      {"a text where the restore reads a number or an instance",
       {{"enemy_grid", worded("enemy_grid", 1)}, {"turret_grid", worded("turret_grid", 0)}}},
      {"sizes no grid has", {{"player_grid_w", -1e9}, {"ammo_grid_w", 1e300}, {"electric_grid_h", 0.5}}},
      {"lists that are numbers or no list text", {{"key_list", 0.5}, {"object_list", 1e9}, {"kills_list", ""}}},
      {"objective tables that are no grid", {{"objective_grid", "abc"}, {"objective_grid_checkpoint_temp", -1}}},
      {"place and character that are no place or character",
       {{"checkpoint_x", "abc"}, {"checkpoint_y", true}, {"character", 3}, {"current_level", -1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damage);
    game.Call("room_goto", {4});
    game.Step(3);
    game.SetGlobal("Game_Save_Map", game.Call("json_decode", {saved}));
    for (const auto& [key, value] : c.values) game.Call("ds_map_set", {game.Global("Game_Save_Map"), key, value});
    ContinueFromTheTitle();
    game.Step(60);
    EXPECT_EQ(CurrentRoomIndex, room);
    EXPECT_NE(Player(), nullptr);
    EXPECT_EQ(game.LastError(), "");
  }
}

// A saved game of a real checkpoint with one to three of its values (the saved room's aside)
// replaced at random by a value of another kind or a cut text, continued from the title, then
// restarted from its checkpoint: the saved floor is entered with its player each time, and neither
// the Continue nor the restore raises a runtime error.
TEST_F(CheckpointRestarts, RandomlyDamagedSavesContinueAndRestartWithoutAnError) {
  ASSERT_NO_FATAL_FAILURE(StartAt("rm_10_1", 56));
  game.Set(Player(), "hp", 100000);
  const std::vector<CInstance*> guards = game.Instances("obj_enemy_parent");
  for (size_t k = 0; k < 3 && k < guards.size(); ++k) game.Set(guards[k], "hp", 0);
  game.Step(60);
  RemoveGuardsWithoutBodies(game);
  ASSERT_TRUE(Activate());
  const std::string saved = game.Call("json_encode", {game.Global("Game_Save_Map")}).text();
  std::vector<std::string> keys;
  const Value record = game.Global("Game_Save_Map");
  Value key = game.Call("ds_map_find_first", {record});
  for (int i = 0; i < game.MapSize(record); ++i, key = game.Call("ds_map_find_next", {record, key})) {
    if (std::string(key.text()) != "level") keys.push_back(key.text());
  }
  std::mt19937 rng(22);
  const Value numbers[] = {-1, 0, 1, 2, 0.5, 1e9, -1e9, 3.7, 100000, 255, 1e18, "abc", "12", ""};
  for (int round = 0; round < 25; ++round) {
    game.Call("room_goto", {4});
    game.Step(3);
    const Value map = game.Call("json_decode", {saved.c_str()});
    std::string damage;
    for (int n = 1 + static_cast<int>(rng() % 3); n > 0; --n) {
      const std::string& name = keys[rng() % keys.size()];
      const Value was = game.MapGet(map, name.c_str());
      Value now = numbers[rng() % std::size(numbers)];
      if (was.is_string() && rng() % 2 == 0) {
        const std::string text = was.text();
        now = Value(text.substr(0, text.empty() ? 0 : rng() % text.size()).c_str());
      }
      game.Call("ds_map_replace", {map, name.c_str(), now});
      damage += name + " ";
    }
    SCOPED_TRACE(damage);
    const Value old = game.Global("Game_Save_Map");
    game.SetGlobal("Game_Save_Map", map);
    game.Call("ds_map_destroy", {old});
    // ContinueFromTheTitle reads the map back through its text, as a later run would.
    ContinueFromTheTitle();
    game.Step(60);
    ASSERT_EQ(CurrentRoomIndex, room);
    ASSERT_NE(Player(), nullptr);
    ASSERT_NO_FATAL_FAILURE(Die(false));
    ASSERT_EQ(CurrentRoomIndex, room);
    ASSERT_EQ(game.LastError(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(ThreeCharacters, CheckpointRestartsOnFloors,
                         ::testing::Values(Floor{"rm_5_1", 55, 3}, Floor{"rm_6_1", 54, 4}, Floor{"rm_9_1", 56, 5}),
                         [](const ::testing::TestParamInfo<Floor>& info) { return std::string(info.param.room); });

// Every floor with an uplink node, the three characters in turn: saved at the node, continued from
// the title, then more play (guards, a turret and a key card gone) and a death. The death, and a
// second Continue after it, bring back what the node saved, with the key count of the checkpoint.
class ContinueOnEveryFloor : public CheckpointRestarts, public ::testing::WithParamInterface<Floor> {};

TEST_P(ContinueOnEveryFloor, PlayAfterContinueThenADeathBringsBackTheSave) {
  const Floor floor = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartAt(floor.room, floor.character));
  std::mt19937 rng(floor.seed);
  const std::vector<CInstance*> e = game.Instances("obj_enemy_parent");
  for (size_t i = 0; i < 2 && !e.empty(); ++i) game.Call("instance_destroy", {e[rng() % e.size()]->id});
  if (!game.Instances("obj_key").empty()) game.Set(game.Instances("obj_key")[0], "picked_up", 1);
  game.Set(Player(), "hp", 19);
  game.Set(Player(), "kills", 3);
  game.Step(3);
  ASSERT_TRUE(Activate());
  const LevelState model = Now();
  const double keys = game.Global("key").real();
  const size_t keysLying = game.Instances("obj_key").size();
  game.Call("room_goto", {4});
  game.Step(3);
  ContinueFromTheTitle();
  ASSERT_EQ(CurrentRoomIndex, room);
  game.Step(3);
  CInstance* node = game.Instances("obj_checkpoint_parent")[0];
  EXPECT_EQ(Num(node, "activated"), 1);
  EXPECT_EQ(game.Global("checkpoint").real(), node->id);
  ExpectSameState(Now(), model);
  EXPECT_EQ(game.Global("key_temp").real(), keys);
  EXPECT_EQ(game.Instances("obj_key").size(), keysLying);
  Player()->SetPosition(node->x + 48, node->y);
  for (CInstance* guard : game.Instances("obj_enemy_parent")) game.Call("instance_destroy", {guard->id});
  if (!game.Instances("obj_key").empty()) game.Set(game.Instances("obj_key")[0], "picked_up", 1);
  if (!game.Instances("obj_turret").empty()) game.Call("instance_destroy", {game.Instances("obj_turret")[0]->id});
  game.Step(4);
  ASSERT_NO_FATAL_FAILURE(Die(true));
  ASSERT_EQ(CurrentRoomIndex, room);
  ExpectSameState(Now(), model);
  EXPECT_EQ(game.Global("key_temp").real(), keys);
  EXPECT_EQ(game.Instances("obj_key").size(), keysLying);
  ContinueFromTheTitle();
  game.Step(3);
  ExpectSameState(Now(), model);
  EXPECT_EQ(game.LastError(), "");
}

INSTANTIATE_TEST_SUITE_P(
    NodeFloors, ContinueOnEveryFloor,
    ::testing::Values(Floor{"rm_3_1", 54, 1}, Floor{"rm_3_2", 55, 2}, Floor{"rm_4_1", 56, 3}, Floor{"rm_4_2", 54, 4},
                      Floor{"rm_5_2", 55, 5}, Floor{"rm_6_2", 56, 6}, Floor{"rm_7_1", 54, 7}, Floor{"rm_7_2", 55, 8},
                      Floor{"rm_8_1", 56, 9}, Floor{"rm_8_2", 54, 10}, Floor{"rm_9_2", 55, 11},
                      Floor{"rm_10_1", 56, 12}, Floor{"rm_10_2", 54, 13}, Floor{"rm_11_1", 55, 14},
                      Floor{"rm_11_2", 56, 15}, Floor{"rm_12_1", 54, 16}, Floor{"rm_12_2", 55, 17},
                      Floor{"rm_13_1", 56, 18}, Floor{"rm_13_2", 54, 19}, Floor{"rm_14_1", 55, 20},
                      Floor{"rm_15_1", 56, 21}, Floor{"rm_15_2", 54, 22}, Floor{"rm_16_1", 55, 23},
                      Floor{"rm_16_2", 56, 24}, Floor{"rm_16_3", 54, 25}),
    [](const ::testing::TestParamInfo<Floor>& info) { return std::string(info.param.room); });

}  // namespace checkpoint_restarts_generated_test
}  // namespace xyl::test
