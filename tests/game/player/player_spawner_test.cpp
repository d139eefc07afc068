// The player spawners: one character, made by the spawner of the played one, turned as asked in the
// first step, and no spawner left after it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/game/player/PlayerGame.h"

namespace xyl::test {
namespace {

// The tests create spawners, run their first step by hand through FirstStep and then check which
// characters exist, how they face and which achievements the map holds. A spawner makes its
// character in its Create, so the global "character" has to be set before game.Create. The turn
// and the cinematic start are applied in the step, so their variables are set on the spawner
// between the two. The derived fixture repeats this in the last room, where the general spawner
// also unlocks an ending.
class PlayerSpawnerTest : public PlayerGameTest {
 protected:
  void SetUp() override {
    extraObjects = {{"obj_dodor", "obj_player_parent"}, {"obj_ziv", "obj_player_parent"},
                    {"obj_spider", "obj_player_parent"}, {"obj_targetting_controller"}, {"obj_ammo_controller"},
                    {"obj_charge_controller"}, {"obj_player_hitbox_dodor"}, {"obj_player_spawner"},
                    {"obj_player_spawner_dodor"}, {"obj_player_spawner_ziv"}, {"obj_player_spawner_spider"}};
    game.StandIn("steam_set_achievement");
    game.StandIn("gog_set_achievement");
    // In the game's last room: the room's name is all the spawner asks of it.
    if (inEndingRoom) game.StandIn("room_get_name", [](const std::vector<Value>&) { return Value("rm_16_4"); });
    LoadPlayerGame();
    game.SetGlobal("achievements", game.Call("ds_map_create"));
    for (const std::string who : {"dodor", "ziv", "spider"}) {
      for (const char* name : {"_hp_def", "_hp", "_energy_max", "_energy", "_ammo_clip", "_ammo_clip_size",
                               "_ammo_capacity", "_grenade_amount", "_q1_flag", "_q2_flag", "_e1_flag", "_e2_flag",
                               "_f1_flag", "_f2_flag", "_p1_flag", "_p2_flag"}) {
        // Names containing "flag" start at 0 and the rest at 6: dodor_q1_flag is 0, dodor_hp is 6.
        game.SetGlobal(who + name, std::string(name).find("flag") == std::string::npos ? 6 : 0);
      }
      game.SetGlobal(who + "_talent_grid", game.Call("ds_grid_create", {4, 4}));
    }
    game.SetGlobal("medkit_amount", 2);
    game.SetGlobal("stim_amount", 2);
    game.SetGlobal("spider_invisibility_amount", 2);
  }
  // All spawners finish the normal step before the first one runs its end step, as the engine goes
  // through a frame phase by phase. Spawners are expected to be gone afterwards, so read what you
  // need from these pointers before the call.
  void FirstStep(const std::vector<CInstance*>& spawners) {
    for (CInstance* s : spawners) game.RunEvent(s, EVENT_STEP, 0);
    for (CInstance* s : spawners) game.RunEvent(s, EVENT_STEP, 2);
  }
  // Reads the list through the instance's own variable, with k counted from 0, so an expected
  // sprite need not be written out as a number.
  double ListEntry(CInstance* i, const char* list, int k) {
    return game.Call("ds_list_find_value", {game.Get(i, list), k}).real();
  }
  // The achievement ids unlocked so far.
  std::vector<std::string> Unlocked() {
    // The result follows the order of this list, not the order of unlocking, and an id outside the
    // list would go unnoticed.
    std::vector<std::string> out;
    for (const char* id : {"case_closed", "closure", "untangle_the_web"}) {
      if (game.Call("ds_map_exists", {game.Global("achievements"), id}).real() > 0.5) out.push_back(id);
    }
    return out;
  }
  // SetUp reads this once, before the game is loaded; a change made in a test body has no effect.
  bool inEndingRoom = false;
  // The tests compare this with 0, so it does not matter if an instance is counted under more than
  // one object.
  size_t Spawners() {
    size_t n = 0;
    for (const char* o : {"obj_player_spawner", "obj_player_spawner_dodor", "obj_player_spawner_ziv",
                          "obj_player_spawner_spider"}) {
      n += game.Instances(o).size();
    }
    return n;
  }
};

TEST_F(PlayerSpawnerTest, OnlyThePlayedCharactersSpawnerMakesItAndTurnsIt) {
  game.SetGlobal("character", game.ObjectIndex("obj_ziv"));
  CInstance* dodorSpawner = game.Create("obj_player_spawner_dodor", 10, 10);
  CInstance* zivSpawner = game.Create("obj_player_spawner_ziv", 200, 120);
  CInstance* spiderSpawner = game.Create("obj_player_spawner_spider", 30, 30);
  // All three spawners get the same turn, so those without a character go through the step with a
  // turn requested and must raise no error. The differing positions show whose spawner made the
  // character.
  for (CInstance* s : {dodorSpawner, zivSpawner, spiderSpawner}) {
    game.Set(s, "set_direction", 1);
    game.Set(s, "move_angle", 180);
    game.Set(s, "sprite_list_index", 2);
  }
  // The spawners of characters not being played hold -1 straight after their Create, before any
  // step.
  EXPECT_EQ(Var(dodorSpawner, "character"), -1);
  EXPECT_EQ(Var(spiderSpawner, "character"), -1);
  FirstStep({dodorSpawner, zivSpawner, spiderSpawner});
  ASSERT_EQ(game.LastError(), "");
  EXPECT_TRUE(game.Instances("obj_dodor").empty());
  EXPECT_TRUE(game.Instances("obj_spider").empty());
  ASSERT_EQ(game.Instances("obj_ziv").size(), 1u);
  CInstance* ziv = game.Instances("obj_ziv")[0];
  EXPECT_EQ(Builtin(ziv, "x"), 200);
  EXPECT_EQ(Builtin(ziv, "y"), 120);
  EXPECT_EQ(game.LayerOf(ziv), "Instances");
  EXPECT_EQ(Var(ziv, "move_angle"), 180);
  // sprite_list_index is a position in the character's own idle list, not a sprite number: 2 picks
  // the third entry.
  EXPECT_EQ(Builtin(ziv, "sprite_index"), ListEntry(ziv, "sprite_list_idle", 2));
  EXPECT_EQ(Spawners(), 0u);
}

TEST_F(PlayerSpawnerTest, WithoutATurnTheCharacterKeepsItsOwnFacing) {
  game.SetGlobal("character", game.ObjectIndex("obj_dodor"));
  CInstance* s = game.Create("obj_player_spawner", 50, 60);
  // set_direction is left alone, so the angle 90 and the index 1 must be ignored; the character
  // keeps 270 and sprite 71.
  game.Set(s, "move_angle", 90);
  game.Set(s, "sprite_list_index", 1);
  // Read before the step, because the spawner no longer exists after it.
  const double made = Var(s, "character");
  FirstStep({s});
  ASSERT_EQ(game.Instances("obj_dodor").size(), 1u);
  CInstance* dodor = game.Instances("obj_dodor")[0];
  EXPECT_EQ(made, dodor->id);
  EXPECT_EQ(Var(dodor, "move_angle"), 270);
  EXPECT_EQ(Builtin(dodor, "sprite_index"), 71);
  EXPECT_EQ(Spawners(), 0u);
}

TEST_F(PlayerSpawnerTest, TheGeneralSpawnersCinematicStartComesAfterTheTurn) {
  game.SetGlobal("character", game.ObjectIndex("obj_spider"));
  CInstance* s = game.Create("obj_player_spawner");
  // Both requests are made on one spawner, so their order matters. The angle 0 shows that the turn
  // was carried out; the cleared draw flags, state 10 and 99 rounds show the cinematic start.
  game.Set(s, "cinematic", 1);
  game.Set(s, "set_direction", 1);
  game.Set(s, "move_angle", 0);
  game.Set(s, "sprite_list_index", 0);
  FirstStep({s});
  ASSERT_EQ(game.LastError(), "");
  CInstance* v = game.Instances("obj_spider")[0];
  for (const char* flag : {"q_draw", "e_draw", "f_draw", "p_draw", "gun_draw", "menu_draw"}) {
    EXPECT_EQ(Var(v, flag), 0) << flag;
  }
  EXPECT_EQ(Var(v, "state"), 10);
  EXPECT_EQ(Var(v, "ammo_clip"), 99);
  EXPECT_EQ(Var(v, "move_angle"), 0);
  EXPECT_EQ(Builtin(v, "sprite_index"), 155);
}

TEST_F(PlayerSpawnerTest, OutsideTheLastRoomNoAchievementIsTouched) {
  // Characters from earlier rounds stay alive, which does no harm as no round may unlock anything.
  for (const char* object : {"obj_dodor", "obj_ziv", "obj_spider"}) {
    game.SetGlobal("character", game.ObjectIndex(object));
    FirstStep({game.Create("obj_player_spawner")});
  }
  EXPECT_TRUE(Unlocked().empty());
  EXPECT_TRUE(game.Calls("steam_set_achievement").empty());
}

class EndingSpawnerTest : public PlayerSpawnerTest {
 protected:
  void SetUp() override {
    inEndingRoom = true;
    PlayerSpawnerTest::SetUp();
  }
};

// In the last room the general spawner unlocks the ending of the character it made; an existing
// Dodor is asked first, then Ziv, then Vudodu.
TEST_F(EndingSpawnerTest, TheEndingOfTheCharacterFirstFound) {
  struct Case {
    const char* played;
    const char* already;  // an instance made before the spawner (nullptr: none)
    const char* unlocked;
  };
  // The first three rows have just the spawned character. In the last two an older instance
  // decides: playing obj_spider while an obj_ziv exists gives "closure", not "untangle_the_web".
  for (const Case& c : std::vector<Case>{{"obj_spider", nullptr, "untangle_the_web"},
                                         {"obj_ziv", nullptr, "closure"},
                                         {"obj_dodor", nullptr, "case_closed"},
                                         {"obj_spider", "obj_dodor", "case_closed"},
                                         {"obj_spider", "obj_ziv", "closure"}}) {
    SCOPED_TRACE(std::string(c.played) + (c.already != nullptr ? c.already : ""));
    // Leftovers would decide later rows: the Dodor of the fourth row would be found before the Ziv
    // of the fifth.
    for (const char* object : {"obj_dodor", "obj_ziv", "obj_spider"}) {
      for (CInstance* i : game.Instances(object)) game.Call("instance_destroy", {i->id});
    }
    // Unlocked reads everything in the map, so without clearing it the ids of earlier rows would
    // add up.
    game.Call("ds_map_clear", {game.Global("achievements")});
    if (c.already != nullptr) {
      // The older character is made while it is the played one. The global is switched to c.played
      // before the spawner is created, because the spawner reads it in its Create.
      game.SetGlobal("character", game.ObjectIndex(c.already));
      game.Create(c.already);
    }
    game.SetGlobal("character", game.ObjectIndex(c.played));
    CInstance* s = game.Create("obj_player_spawner");
    ASSERT_EQ(game.LastError(), "");
    EXPECT_EQ(Unlocked(), std::vector<std::string>{c.unlocked}) << "unlocked in the Create";
    FirstStep({s});
    // The same list after the step shows that the step unlocks nothing further.
    EXPECT_EQ(Unlocked(), std::vector<std::string>{c.unlocked});
  }
}

// The per-character spawners unlock nothing, in the last room too.
TEST_F(EndingSpawnerTest, PerCharacterSpawnersUnlockNothing) {
  game.SetGlobal("character", game.ObjectIndex("obj_ziv"));
  FirstStep({game.Create("obj_player_spawner_ziv")});
  // Confirms that the spawner did make its character, so the empty list below is not just the
  // result of nothing having been spawned.
  EXPECT_EQ(game.Instances("obj_ziv").size(), 1u);
  EXPECT_TRUE(Unlocked().empty());
}

}  // namespace
}  // namespace xyl::test
