// Dodor's Create: his stored stats, upgrades and talents become his working values.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/game/player/PlayerGame.h"

namespace xyl::test {
namespace {

// Fills the store first, then creates Dodor and reads what his Create left behind. SetUp puts his
// saved numbers, upgrade flags and talent grid into globals; a test changes those globals or cells
// and only then creates obj_dodor, because a change made after the creation would not reach the
// values under test. Results are read from the instance, from globals and from the lists whose
// handles the instance holds. Flags and cells outlive an instance, so tests that create several
// Dodors reset or overwrite them between rounds.
class DodorSetUpTest : public PlayerGameTest {
 protected:
  void SetUp() override {
    // Set before LoadPlayerGame, so that these objects are there when the game is loaded.
    extraObjects = {{"obj_dodor", "obj_player_parent"}, {"obj_targetting_controller", "", false, false},
                    {"obj_ammo_controller", "", false, false}, {"obj_player_hitbox_dodor", "", false, false}};
    LoadPlayerGame();
    // Current and maximum values differ on purpose (hp 40 of 50, energy 7 of 10, clip 5 of 6), so
    // a Create that mixed up two of them would fail the first test.
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"dodor_hp_def", 50}, {"dodor_hp", 40}, {"dodor_energy_max", 10}, {"dodor_energy", 7},
             {"dodor_ammo_clip", 5}, {"dodor_ammo_clip_size", 6}, {"dodor_ammo_capacity", 12},
             {"dodor_grenade_amount", 2}, {"medkit_amount", 3}, {"dodor_q1_flag", 0}, {"dodor_q2_flag", 0},
             {"dodor_e1_flag", 0}, {"dodor_e2_flag", 0}, {"dodor_f1_flag", 0}, {"dodor_f2_flag", 0},
             {"dodor_p1_flag", 0}, {"dodor_p2_flag", 0}}) {
      game.SetGlobal(name, value);
    }
    // Four columns by four trees, indexed 0 to 3. The first test never clears the grid, so it
    // relies on a new cell counting as not bought.
    grid = game.Call("ds_grid_create", {4, 4});
    game.SetGlobal("dodor_talent_grid", grid);
  }
  // Handle of the talent grid that the global also names; writing a cell through it changes what
  // the next Create reads.
  Value grid;
};

// The baseline for the upgrade cases below: every flag is 0 and no talent cell is set, so each
// number is either a stored one or a fixed one.
TEST_F(DodorSetUpTest, StoredStatsAndFixedValuesWithoutUpgradesOrTalents) {
  CInstance* d = game.Create("obj_dodor", 30, 40);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(game.Get(d, "character").text(), std::string("dodor"));
  // Stored numbers arrive unchanged, with max_hp coming from dodor_hp_def. Values such as
  // ranged_damage or grenade_cooldown have no counterpart among the globals of SetUp.
  const std::vector<std::pair<const char*, double>> expected = {
      {"max_hp", 50}, {"hp", 40}, {"energy_max", 10}, {"energy", 7}, {"e_energy_cost", 1}, {"f_energy_cost", 3},
      {"q_energy_cost", 4}, {"ranged_damage", 25}, {"move_speed", 1.75}, {"move_speed_stealth", 1.2},
      {"image_speed_def", 0.6}, {"shadow_x_scale", 1}, {"shadow_y_scale", 0.7}, {"shadow_y", 2},
      {"allow_shoot", 1}, {"allow_reload", 1}, {"allow_grenade", 1}, {"allow_medkit", 1}, {"allow_electro", 1},
      {"ammo_clip", 5}, {"ammo_clip_size", 6}, {"ammo_capacity", 12}, {"bullet_cooldown_def", 23},
      {"shoot_sprite_speed", 6}, {"shoot_sprite_index", 6}, {"melee_sprite_duration", 27},
      {"grenade_sprite_duration", 18}, {"grenade_type", 13}, {"grenade_amount", 2}, {"grenade_cooldown", 600},
      {"grenade_duration", 240}, {"damage_threshold", 24}, {"medkit_amount", 3}, {"medkit_amount_max", 3},
      {"medkit_cooldown", 360}, {"medkit_threshold", 6}, {"target_damage", 0}, {"target_stun", 240},
      {"target_cooldown", 600}, {"target_duration", 300}, {"combat_stabilizer", 0}, {"move_angle", 270},
      {"melee_stun_duration", 0}, {"reload_time", 1.5}};
  // The name is printed on failure because all the values share this one line.
  for (const auto& [name, value] : expected) EXPECT_DOUBLE_EQ(Var(d, name), value) << name;
  EXPECT_EQ(Builtin(d, "sprite_index"), 71);
  EXPECT_EQ(Global("perception_increment"), 1);
  // One controller of each kind, on "controllers"; the hitbox under him, his own.
  ASSERT_EQ(game.Instances("obj_targetting_controller").size(), 1u);
  ASSERT_EQ(game.Instances("obj_ammo_controller").size(), 1u);
  EXPECT_EQ(game.LayerOf(game.Instances("obj_targetting_controller")[0]), "controllers");
  // Stops the test unless there is exactly one hitbox, since the next line takes element 0 and
  // treats it as his.
  ASSERT_EQ(game.Instances("obj_player_hitbox_dodor").size(), 1u);
  CInstance* hitbox = game.Instances("obj_player_hitbox_dodor")[0];
  // The link runs both ways: he holds the hitbox's id, and the hitbox holds his id as its creator.
  EXPECT_EQ(Var(d, "hitbox"), hitbox->id);
  EXPECT_EQ(Var(hitbox, "creator"), d->id);
  EXPECT_EQ(game.LayerOf(hitbox), "Instances");
  EXPECT_EQ(Builtin(hitbox, "x"), 30);
  // The sprite lists: lengths, and the rows that are fixed.
  const std::vector<std::pair<const char*, std::vector<double>>> lists = {
      {"sprite_list_idle", {68, 70, 69, 71}}, {"sprite_list_stim", {68, 70, 69, 71}},
      {"sprite_list_walk", {2, 3, 4, 5}}, {"sprite_list_cinema_walk", {6, 7, 8, 9}},
      {"sprite_list_base_melee", {10, 12, 11, 13}}, {"sprite_list_melee_body", {22, 23, 26, 27, 24, 25, 28, 29}},
      {"sprite_list_arm_shoot", {56, 57, 55, 54}}, {"sprite_list_grenade", {81, 82, 83, 84}},
      {"sprite_list_base_shoot", {42, 43, 44, 45}}, {"sprite_list_base_sneak_shoot", {46, 47, 48, 49}},
      {"sprite_list_walk_shoot", {58, 59, 60, 61}}, {"sprite_list_run_shoot", {62, 63, 64, 65}},
      {"sprite_list_arm_sneak_shoot", {50, 51, 52, 53}}};
  for (const auto& [name, sprites] : lists) {
    // The variable holds only the handle of a list; the sprites are read through the ds_list
    // functions.
    const Value list = game.Get(d, name);
    // The length is asserted before the elements are read, so the loop below never asks for an
    // index past the end. A wrong length ends the whole test.
    ASSERT_EQ(game.Call("ds_list_size", {list}).real(), static_cast<double>(sprites.size())) << name;
    for (size_t i = 0; i < sprites.size(); ++i) {
      EXPECT_EQ(game.Call("ds_list_find_value", {list, static_cast<double>(i)}).real(), sprites[i]) << name << " " << i;
    }
  }
  // For these lists only the length is held fixed; their sprites may change without failing the
  // test.
  for (const char* name : {"sprite_list_pickup_idle", "sprite_list_pickup_move", "sprite_list_idle_sneak",
                           "sprite_list_run", "sprite_list_base_sneak_melee", "sprite_list_walk_melee",
                           "sprite_list_run_melee"}) {
    EXPECT_EQ(game.Call("ds_list_size", {game.Get(d, name)}).real(), 4) << name;
  }
  EXPECT_EQ(game.Call("ds_list_size", {game.Get(d, "sprite_list_melee_sneak_body")}).real(), 8);
}

// Runs all cases in one loaded game: reset the store, apply the case, create a Dodor, compare,
// destroy him.
TEST_F(DodorSetUpTest, UpgradeAndTalentCases) {
  // One purchase and its effect. Only the variables in expected are compared, so a side effect on
  // another variable goes unnoticed unless the case lists it.
  struct Case {
    const char* what;
    std::vector<const char*> flags;
    std::vector<std::pair<int, int>> cells;  // bought (column, tree)
    std::vector<std::pair<const char*, double>> expected;
  };
  // Columns 0 and 2 are the first and second rank of one talent, 1 and 3 those of the other. The
  // second rank replaces the first: fire rate is 23 * 0.9 = 20.7 or 23 * 0.8 = 18.4, and with both
  // bought still 18.4, not 23 * 0.9 * 0.8 = 16.56. Health is added to maximum and current alike:
  // the second rank turns 50 and 40 into 60 and 50. The unread flags and tree 3 talent A are
  // listed with baseline numbers to show that they change none of these.
  const std::vector<Case> cases = {
      {"no upgrades", {}, {}, {{"medkit_threshold", 6}, {"medkit_heal", 20}}},
      {"medkit heal", {"dodor_q1_flag"}, {}, {{"medkit_heal", 30}, {"medkit_threshold", 4}}},
      {"medkit cooldown", {"dodor_q2_flag"}, {}, {{"medkit_cooldown", 300}}},
      {"targeting damage", {"dodor_e1_flag"}, {}, {{"target_damage", 15}, {"target_stun", 300}, {"target_cooldown", 600}}},
      {"targeting cooldown", {"dodor_e2_flag"}, {}, {{"target_cooldown", 480}, {"target_damage", 0}}},
      {"stabilizer", {"dodor_p1_flag"}, {}, {{"combat_stabilizer", 1}, {"combat_stabilizer_duration", 300}}},
      {"smoke", {"dodor_f2_flag"}, {}, {{"grenade_duration", 360}, {"grenade_damage", 1}, {"damage_threshold", 32}}},
      {"unread flags", {"dodor_f1_flag", "dodor_p2_flag"}, {}, {{"grenade_duration", 240}, {"combat_stabilizer", 0}}},
      {"fire rate second rank", {}, {{2, 2}}, {{"bullet_cooldown_def", 18.4}, {"shoot_sprite_speed", 5}, {"shoot_sprite_index", 5}}},
      {"fire rate first rank", {}, {{0, 2}}, {{"bullet_cooldown_def", 20.7}, {"shoot_sprite_speed", 5}}},
      {"fire rate both ranks", {}, {{0, 2}, {2, 2}}, {{"bullet_cooldown_def", 18.4}}},
      {"swing second rank", {}, {{2, 0}}, {{"melee_sprite_speed", 2.4}, {"melee_sprite_duration", 21.6}}},
      {"swing first rank", {}, {{0, 0}}, {{"melee_sprite_speed", 2.7}, {"melee_sprite_duration", 24.3}}},
      {"stun second rank", {}, {{3, 0}}, {{"melee_stun_duration", 20}}},
      {"stun first rank", {}, {{1, 0}}, {{"melee_stun_duration", 10}}},
      {"sneak second rank", {}, {{3, 1}}, {{"move_speed_stealth", 1.44}, {"image_speed_stealth", 0.72}, {"move_speed", 1.75}}},
      {"sneak first rank", {}, {{1, 1}}, {{"move_speed_stealth", 1.32}, {"image_speed_stealth", 0.66}}},
      {"reload second rank", {}, {{3, 2}}, {{"reload_time", 0.75}}},
      {"reload first rank", {}, {{1, 2}}, {{"reload_time", 1.125}}},
      {"health second rank", {}, {{3, 3}}, {{"max_hp", 60}, {"hp", 50}}},
      {"health first rank", {}, {{1, 3}}, {{"max_hp", 55}, {"hp", 45}}},
      {"tree 3 talent A", {}, {{0, 3}, {2, 3}}, {{"max_hp", 50}, {"hp", 40}, {"energy_max", 10}, {"bullet_cooldown_def", 23}}},
  };
  for (const Case& c : cases) {
    for (const char* flag : {"dodor_q1_flag", "dodor_q2_flag", "dodor_e1_flag", "dodor_e2_flag", "dodor_f1_flag",
                             "dodor_f2_flag", "dodor_p1_flag", "dodor_p2_flag"}) {
      // Globals keep their values from case to case; without this reset an earlier upgrade would
      // still be in force.
      game.SetGlobal(flag, 0);
    }
    for (const char* flag : c.flags) game.SetGlobal(flag, 1);
    // Clears the talents of the previous case for the same reason.
    game.Call("ds_grid_clear", {grid, 0});
    // ds_grid_set takes x before y, so the column comes first and the tree second.
    for (const auto& [column, tree] : c.cells) game.Call("ds_grid_set", {grid, column, tree, 1});
    // Must come after the flags and cells are written, since Create works out the values from
    // them.
    CInstance* d = game.Create("obj_dodor");
    ASSERT_EQ(game.LastError(), "") << c.what;
    // Compared with a small tolerance, because products such as 23 * 0.8 need not equal the
    // decimal literal exactly.
    for (const auto& [name, value] : c.expected) EXPECT_NEAR(Var(d, name), value, 1e-9) << c.what << ": " << name;
    // Removes this case's Dodor, so that the next case does not start with him still in the room.
    game.Call("instance_destroy", {d->id});
  }
}

// This talent lies in tree 1 and acts on globals instead of the instance: the increment falls from
// 1 to 0.9 or 0.8, and the decrement is half of it, 0.45 or 0.4.
TEST_F(DodorSetUpTest, PerceptionTalentWritesTheGlobals) {
  for (const auto& [column, increment] : std::vector<std::pair<int, double>>{{2, 0.8}, {0, 0.9}}) {
    // Without the clear, the second round would have both ranks bought and would not test the
    // first rank alone.
    game.Call("ds_grid_clear", {grid, 0});
    game.Call("ds_grid_set", {grid, column, 1, 1});
    // The returned instance is not needed, as the results are global.
    game.Create("obj_dodor");
    EXPECT_NEAR(Global("perception_increment"), increment, 1e-9);
    EXPECT_NEAR(Global("perception_decrement"), increment / 2, 1e-9);
  }
}

// A cell counts as bought when it equals 1 within the runtime's tolerance, not when it is merely
// true. 1.000001 passes, while 0.99 and 2, which would both be true as conditions, do not.
TEST_F(DodorSetUpTest, TalentCellsCountWithinTheRuntimeTolerance) {
  for (const auto& [cell, bought] : std::vector<std::pair<double, bool>>{{1.000001, true}, {0.99, false}, {2, false}, {0.5, false}}) {
    // Each round overwrites the same cell, so no clear is needed. It is the second rank of fire
    // rate, hence 18.4 or the plain 23.
    game.Call("ds_grid_set", {grid, 2, 2, cell});
    CInstance* d = game.Create("obj_dodor");
    EXPECT_NEAR(Var(d, "bullet_cooldown_def"), bought ? 18.4 : 23, 1e-9) << cell;
  }
}

// Two Dodors live at once here: the target list is new for each creation, the controllers are
// shared, and each Dodor gets a hitbox of his own.
TEST_F(DodorSetUpTest, EachCreationReplacesTheTargetListAndMakesControllersOnce) {
  CInstance* first = game.Create("obj_dodor");
  const Value list1 = game.Global("target_list");
  // Puts an entry into the first list, so that the size 0 found later proves the second Dodor did
  // not simply take it over.
  game.Call("ds_list_add", {list1, first->id});
  CInstance* second = game.Create("obj_dodor");
  const Value list2 = game.Global("target_list");
  EXPECT_EQ(game.Call("ds_list_size", {list2}).real(), 0);
  EXPECT_EQ(game.Instances("obj_targetting_controller").size(), 1u);
  EXPECT_EQ(game.Instances("obj_ammo_controller").size(), 1u);
  EXPECT_EQ(game.Instances("obj_player_hitbox_dodor").size(), 2u);
  EXPECT_NE(Var(first, "hitbox"), Var(second, "hitbox"));
}

// Only the global holds the list: the one it held before goes, so Dodors coming and going room
// after room leave no lists behind (its index may come back as the new list's).
TEST_F(DodorSetUpTest, TheReplacedTargetListIsReleased) {
  // Counts the lists alive by asking ds_exists for each index from 0 to 4095; type 2 is
  // ds_type_list. Lists with a higher index would not be counted.
  const auto liveLists = [this] {
    int n = 0;
    for (int i = 0; i < 4096; ++i) n += game.Call("ds_exists", {i, 2}).real() > 0.5 ? 1 : 0;
    return n;
  };
  std::vector<int> counts;
  // Each round stands for one room: a Dodor comes, fills the target list and goes.
  for (int room = 0; room < 4; ++room) {
    CInstance* d = game.Create("obj_dodor");
    game.Call("ds_list_add", {game.Global("target_list"), d->id});
    game.Call("instance_destroy", {d->id});
    // A whole step passes before the count, so it is taken after the destruction has run its
    // course.
    game.Step();
    counts.push_back(liveLists());
  }
  // Compares with the first round, not with a fixed number, so other lists in the game do not
  // matter. One list left behind per round would give n, n + 1, n + 2, n + 3.
  EXPECT_EQ(counts, std::vector<int>(4, counts[0]));
  // The last list outlives its Dodor and holds his one entry; entries of the earlier rounds are
  // not carried over.
  EXPECT_EQ(game.Call("ds_list_size", {game.Global("target_list")}).real(), 1);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
