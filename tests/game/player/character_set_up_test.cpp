// What the three characters' Create events share: one room with all three, and the lists each
// creation leaves (every new list is held by the character, none orphaned).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/game/player/PlayerGame.h"
#include "testkit/LevelFlowGlobals.h"

namespace xyl::test {
namespace {

constexpr int kDsListType = 2;
// List indices scanned for live lists: well above what a few characters make.
constexpr int kListScan = 4000;

class SharedSetUpTest : public PlayerGameTest {
 protected:
  void SetUp() override {
    extraObjects = {{"obj_dodor", "obj_player_parent"},
                    {"obj_ziv", "obj_player_parent"},
                    {"obj_spider", "obj_player_parent"}};
    for (const char* name : {"obj_targetting_controller", "obj_charge_controller", "obj_ammo_controller",
                             "obj_player_hitbox_dodor", "obj_Aura_Armor_Light"}) {
      extraObjects.push_back(TestObject(name, "", false, false));
    }
    extraObjects.push_back(TestObject("obj_set_up_exit"));
    extraScripts = {"scr_next_room", "blood_reset"};
    LoadPlayerGame({"Instances", "controllers", "lights_point", "tile_shadows", "lights_big"});
    for (const std::string who : {"dodor", "ziv", "spider"}) {
      for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
               {"_hp_def", 50}, {"_hp", 40}, {"_energy_max", 10}, {"_energy", 7}, {"_ammo_clip", 5},
               {"_ammo_clip_size", 6}, {"_ammo_capacity", 12}, {"_grenade_amount", 2}}) {
        game.SetGlobal(who + name, value);
      }
      for (const char* flag : {"_q1_flag", "_q2_flag", "_e1_flag", "_e2_flag", "_f1_flag", "_f2_flag", "_p1_flag",
                               "_p2_flag"}) {
        game.SetGlobal(who + flag, 0);
      }
      game.SetGlobal(who + "_talent_grid", game.Call("ds_grid_create", {4, 4}));
    }
    game.SetGlobal("medkit_amount", 3);
    game.SetGlobal("stim_amount", 3);
    game.SetGlobal("spider_invisibility_amount", 2);
  }
  std::set<int> LiveLists() {
    std::set<int> out;
    for (int i = 0; i < kListScan; ++i) {
      if (game.Call("ds_exists", {i, kDsListType}).real() == 1) out.insert(i);
    }
    return out;
  }
  // The lists a character holds: its 21 sprite lists, its seven sound lists and its own extras.
  std::set<int> HeldLists(CInstance* c) {
    std::set<int> out;
    for (const char* name :
         {"sprite_list_pickup_idle", "sprite_list_pickup_move", "sprite_list_idle", "sprite_list_idle_sneak",
          "sprite_list_stim", "sprite_list_walk", "sprite_list_run", "sprite_list_cinema_walk",
          "sprite_list_base_melee", "sprite_list_base_sneak_melee", "sprite_list_walk_melee", "sprite_list_run_melee",
          "sprite_list_melee_body", "sprite_list_melee_sneak_body", "sprite_list_base_shoot",
          "sprite_list_base_sneak_shoot", "sprite_list_walk_shoot", "sprite_list_run_shoot", "sprite_list_arm_shoot",
          "sprite_list_arm_sneak_shoot", "sprite_list_grenade", "sound_list_step", "sound_list_shoot",
          "sound_list_melee_swish", "sound_list_melee_impact", "sound_list_electro_shoot",
          "sound_list_electro_impact", "sound_list_grenade_throw"}) {
      out.insert(static_cast<int>(Var(c, name)));
    }
    if (game.Get(c, "character").text() == std::string("ziv")) out.insert(static_cast<int>(Var(c, "blast_kill_list")));
    if (game.Get(c, "character").text() == std::string("dodor")) out.insert(static_cast<int>(Global("target_list")));
    return out;
  }
};

TEST_F(SharedSetUpTest, ThreeCharactersInOneRoomShareTheControllersAndHaveTheirOwnHitboxes) {
  CInstance* d = game.Create("obj_dodor", 10, 10);
  CInstance* z = game.Create("obj_ziv", 50, 10);
  CInstance* v = game.Create("obj_spider", 90, 10);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(game.Instances("obj_ammo_controller").size(), 1u);
  EXPECT_EQ(game.Instances("obj_targetting_controller").size(), 1u);
  EXPECT_EQ(game.Instances("obj_charge_controller").size(), 1u);
  ASSERT_EQ(game.Instances("obj_player_hitbox_dodor").size(), 3u);
  for (CInstance* c : {d, z, v}) {
    CInstance* hitbox = nullptr;
    for (CInstance* h : game.Instances("obj_player_hitbox_dodor")) {
      if (h->id == Var(c, "hitbox")) hitbox = h;
    }
    ASSERT_NE(hitbox, nullptr);
    EXPECT_EQ(Var(hitbox, "creator"), c->id);
    EXPECT_EQ(Builtin(hitbox, "x"), Builtin(c, "x"));
  }
  // The shared values, one column per character.
  const std::vector<std::pair<const char*, std::vector<double>>> shared = {
      {"shoot_sprite_speed", {6, 7, 1}}, {"shoot_sprite_index", {6, 7, 1}}, {"move_speed", {1.75, 1.75, 1.75}},
      {"melee_sprite_duration", {27, 27, 27}}, {"grenade_sprite_duration", {18, 18, 18}},
      {"grenade_type", {13, 16, 15}}, {"grenade_amount", {2, 2, 999}}, {"grenade_amount_max", {2, 2, 2}},
      {"melee_right_switch", {0, 0, 0}}, {"melee_down_switch", {0, 0, 0}}, {"reloading", {0, 0, 0}},
      {"bullet_cooldown", {0, 0, 0}}, {"kills", {0, 0, 0}}, {"reload_sound", {44, 57, 44}},
      {"death_sprite", {0, 282, 181}}, {"sound_grenade_activate", {42, 52, 70}}};
  for (const auto& [name, values] : shared) {
    EXPECT_EQ(Var(d, name), values[0]) << name;
    EXPECT_EQ(Var(z, name), values[1]) << name;
    EXPECT_EQ(Var(v, name), values[2]) << name;
  }
}

// Walking faster is a talent of Ziv and Vudodu; sneaking faster one of all three: the current speed
// is copied before either.
TEST_F(SharedSetUpTest, MoveSpeedIsTheBaseSpeedWhateverTheTalents) {
  for (const std::string who : {"dodor", "ziv", "spider"}) {
    game.Call("ds_grid_clear", {game.Global(who + "_talent_grid"), 1});
    CInstance* c = game.Create("obj_" + who);
    ASSERT_EQ(game.LastError(), "") << who;
    EXPECT_EQ(Var(c, "move_speed"), 1.75) << who;
    EXPECT_GT(Var(c, "move_speed_stealth"), 1.2) << who;
  }
}

// Ziv and Vudodu replace the parent's shot and melee-impact sound lists: the replaced lists are
// gone at once, so every list the creation leaves is one the character holds.
TEST_F(SharedSetUpTest, NoCreationLeavesAListThatNobodyHolds) {
  for (const std::string who : {"dodor", "ziv", "spider"}) {
    const std::set<int> before = LiveLists();
    CInstance* c = game.Create("obj_" + who);
    ASSERT_EQ(game.LastError(), "") << who;
    std::set<int> made;
    for (int list : LiveLists()) {
      if (before.count(list) == 0) made.insert(list);
    }
    EXPECT_EQ(made, HeldLists(c)) << who;
  }
}


// A room left with health and energy carried stores them without the talent bonuses that the next
// Create adds back: for every rank of each character's health and energy talents, the stored values
// come back unchanged, so no bonus is gained or lost from room to room.
TEST_F(SharedSetUpTest, CarryingHealthAndEnergyToTheNextRoomTakesOffExactlyWhatTheCreateAdded) {
  game.StandIn("room_goto_next");
  struct Talent {
    int who;  // 0 Dodor, 1 Ziv, 2 Vudodu
    bool health;
    int rank_one, rank_two, tree;
  };
  const char* const names[] = {"dodor", "ziv", "spider"};
  const Talent talents[] = {{0, true, 1, 3, 3}, {1, true, 0, 2, 3}, {1, false, 1, 3, 3}, {2, false, 0, 2, 1}};
  for (int ranks = 0; ranks < 16; ++ranks) {
    SCOPED_TRACE(ranks);
    SetLevelFlowGlobals(game);
    for (const std::string who : names) {
      for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
               {"_hp_def", 50}, {"_hp", 40}, {"_energy_max", 10}, {"_energy", 7}}) {
        game.SetGlobal(who + name, value);
      }
    }
    // Bits 0 and 1: the health talents' two ranks; bits 2 and 3: the energy talents'.
    auto bits = [ranks](const Talent& t) { return t.health ? ranks & 3 : ranks >> 2; };
    for (const Talent& t : talents) {
      const Value grid = game.Global(std::string(names[t.who]) + "_talent_grid");
      game.Call("ds_grid_set", {grid, t.rank_one, t.tree, bits(t) & 1});
      game.Call("ds_grid_set", {grid, t.rank_two, t.tree, (bits(t) >> 1) & 1});
    }
    std::vector<CInstance*> made;
    for (const char* who : names) made.push_back(game.Create(std::string("obj_") + who, 10, 10));
    // The second rank's bonus replaces the first's.
    for (const Talent& t : talents) {
      const double rank_bonus = (bits(t) & 2) ? 2 : (bits(t) & 1) ? 1 : 0;
      const double bonus = rank_bonus * (t.health ? 5 : 1);
      EXPECT_EQ(Var(made[t.who], t.health ? "max_hp" : "energy_max"), (t.health ? 50 : 10) + bonus)
          << names[t.who] << (t.health ? " health" : " energy");
    }
    CInstance* exit = game.Create("obj_set_up_exit");
    game.Set(exit, "health_energy_flag", 1);
    game.RunScript("scr_next_room", {}, exit);
    ASSERT_EQ(game.LastError(), "");
    for (const std::string who : names) {
      EXPECT_EQ(Global((who + "_hp").c_str()), 40) << who;
      EXPECT_EQ(Global((who + "_energy").c_str()), 7) << who;
    }
    made.push_back(exit);
    for (CInstance* i : made) game.Call("instance_destroy", {i->id});
    game.Step();
    ASSERT_TRUE(game.Instances("obj_player_parent").empty());
  }
}

}  // namespace
}  // namespace xyl::test
