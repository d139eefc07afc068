// Ziv's and Vudodu's Create: their stored stats, upgrades and talents become their working values.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/game/player/PlayerGame.h"

namespace xyl::test {
namespace {

using Expected = std::vector<std::pair<const char*, double>>;

// Creates characters from known stored globals and compares the variables, lists and companion
// objects that their Create leaves behind. SetUp seeds the same stats for both characters, makes
// one talent grid for each and clears the upgrades. The plain tests then create a character at
// once, while the case tables go through RunCases, which clears the flags and grids, applies one
// row, creates the character and destroys it again. Flags and grid cells have to be written before
// the Create, since no later event is run to pick them up.
class CharacterSetUpTest : public PlayerGameTest {
 protected:
  void SetUp() override {
    extraObjects = {{"obj_ziv", "obj_player_parent"},           {"obj_spider", "obj_player_parent"},
                    {"obj_charge_controller", "", false, false}, {"obj_ammo_controller", "", false, false},
                    {"obj_player_hitbox_dodor", "", false, false}, {"obj_Aura_Armor_Light", "", false, false}};
    // The armour light test expects its light on lights_big, so that layer has to be among these.
    LoadPlayerGame({"Instances", "controllers", "lights_point", "tile_shadows", "lights_big"});
    // Declared as std::string so that who + name joins text; the list itself holds plain character
    // pointers. The order matters too: it puts Ziv's grid at index 0 and the spider's at index 1.
    for (const std::string who : {"ziv", "spider"}) {
      // Current and full values differ, 40 health of 50 and 7 energy of 10, so a Create that mixed
      // up the two would be noticed.
      for (const auto& [name, value] : Expected{{"_hp_def", 50}, {"_hp", 40}, {"_energy_max", 10}, {"_energy", 7},
                                                {"_ammo_clip", 5}, {"_ammo_clip_size", 6}, {"_ammo_capacity", 12},
                                                {"_grenade_amount", 2}}) {
        game.SetGlobal(who + name, value);
      }
      // Four by four, so columns and trees both run from 0 to 3.
      grids.push_back(game.Call("ds_grid_create", {4, 4}));
      game.SetGlobal(who + "_talent_grid", grids.back());
    }
    game.SetGlobal("stim_amount", 3);
    game.SetGlobal("spider_invisibility_amount", 2);
    // Comes last, because it also clears the grids collected by the loop above.
    ClearFlags();
  }
  // Puts the eight upgrade flags of both characters and the two grids back to 0. Other globals
  // keep their values, including the stored stats and whatever a Create wrote itself.
  void ClearFlags() {
    for (const std::string who : {"ziv", "spider"}) {
      for (const char* flag : {"_q1_flag", "_q2_flag", "_e1_flag", "_e2_flag", "_f1_flag", "_f2_flag", "_p1_flag",
                               "_p2_flag"}) {
        game.SetGlobal(who + flag, 0);
      }
    }
    for (const Value& grid : grids) game.Call("ds_grid_clear", {grid, 0});
  }
  // Copies a list held by the instance into a vector in its own order, so that a comparison checks
  // positions as well as contents.
  std::vector<double> List(CInstance* i, const char* name) {
    const Value list = game.Get(i, name);
    std::vector<double> out;
    const int size = static_cast<int>(game.Call("ds_list_size", {list}).real());
    for (int k = 0; k < size; ++k) out.push_back(game.Call("ds_list_find_value", {list, k}).real());
    return out;
  }
  struct Case {
    const char* what;
    // Full global names with the character's prefix, each set to 1 before the Create.
    std::vector<const char*> flags;
    std::vector<std::pair<int, int>> cells;  // bought (column, tree)
    // The variables a row is about; others are not compared.
    Expected expected;
  };
  // Runs each row on a new instance. The grid argument has to match the object: 0 for obj_ziv, 1
  // for obj_spider. With the wrong one the talents would land in the other character's grid.
  void RunCases(const char* object, int grid, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      // Clearing before every row keeps the rows independent: the flag and cells of one do not add
      // to the next.
      ClearFlags();
      for (const char* flag : c.flags) game.SetGlobal(flag, 1);
      for (const auto& [column, tree] : c.cells) game.Call("ds_grid_set", {grids[grid], column, tree, 1});
      CInstance* i = game.Create(object);
      ASSERT_EQ(game.LastError(), "") << c.what;
      // The tolerance is for values that come out of multiplications, such as 29 * 0.8 = 23.2.
      for (const auto& [name, value] : c.expected) EXPECT_NEAR(Var(i, name), value, 1e-9) << c.what << ": " << name;
      // Removed before the next row, so that one character exists at a time.
      game.Call("instance_destroy", {i->id});
    }
  }
  // Grid handles in the order of creation, used as indices by RunCases and the perception test.
  std::vector<Value> grids;
};

TEST_F(CharacterSetUpTest, ZivWithoutUpgradesOrTalents) {
  CInstance* z = game.Create("obj_ziv", 10, 20);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(game.Get(z, "character").text(), std::string("ziv"));
  // The stored stats pass through unchanged here: hp 40, energy 7 and grenade_amount 2 are the
  // seeded numbers. The stim colour is packed with red in the lowest byte: red 251, green 73, blue
  // 52. An armor_light of -4 is GameMaker's noone, meaning that he has no light.
  const Expected expected = {
      {"max_hp", 50}, {"hp", 40}, {"energy", 7}, {"q_energy_cost", 1}, {"f_energy_cost", 3}, {"ranged_damage", 5},
      {"bullet_amount", 6}, {"bullet_spread", 3}, {"bullet_cooldown_def", 29}, {"shoot_sprite_speed", 7},
      {"shoot_sprite_index", 7}, {"shadow_y_scale", 0.8}, {"shadow_y", 3}, {"health_y", 118}, {"allow_charge", 1},
      {"allow_stim", 1}, {"allow_shoot", 1}, {"armor_def", 10}, {"armor", 10}, {"armor_prev", 10},
      {"armor_cooldown", 60}, {"stim_duration", 300}, {"stim_amount", 3}, {"stim_amount_max", 3},
      {"stim_color", 251 + 73 * 256 + 52 * 65536}, {"charge_duration", 24}, {"charge_cooldown", 360},
      {"grenade_type", 16}, {"grenade_amount", 2}, {"grenade_stun_duration", 0}, {"grenade_cooldown", 480},
      {"reload_sound", 57}, {"death_sprite", 282}, {"sound_grenade_activate", 52}, {"move_speed", 1.75},
      // Set by their upgrades only: neutral without them.
      {"can_target", 0}, {"allow_targeting", 0}, {"momentum_duration", 0}, {"armor_light", -4}};
  // This comparison allows for the last bits of rounding but no real difference.
  for (const auto& [name, value] : expected) EXPECT_DOUBLE_EQ(Var(z, name), value) << name;
  EXPECT_TRUE(game.Instances("obj_Aura_Armor_Light").empty());
  EXPECT_EQ(game.Instances("obj_charge_controller").size(), 1u);
  EXPECT_EQ(game.Instances("obj_ammo_controller").size(), 1u);
  EXPECT_EQ(game.Call("ds_list_size", {game.Get(z, "blast_kill_list")}).real(), 0);
  EXPECT_EQ(List(z, "sound_list_shoot"), (std::vector<double>{46, 47, 48, 49}));
  EXPECT_EQ(List(z, "sound_list_melee_impact"), (std::vector<double>{53, 54, 55}));
  EXPECT_EQ(List(z, "sprite_list_idle"), (std::vector<double>{196, 197, 198, 199}));
  EXPECT_EQ(List(z, "sprite_list_stim"), (std::vector<double>{270, 271, 272, 273}));
  // The numbers are not in rising order, so sorting this list would break the match between
  // position and sprite.
  EXPECT_EQ(List(z, "sprite_list_walk"), (std::vector<double>{185, 187, 186, 184}));
  EXPECT_EQ(List(z, "sprite_list_cinema_walk"), (std::vector<double>{190, 191, 189, 188}));
  EXPECT_EQ(List(z, "sprite_list_melee_body"), (std::vector<double>{221, 222, 225, 226, 223, 224, 227, 228}));
  EXPECT_EQ(List(z, "sprite_list_arm_shoot"), (std::vector<double>{247, 248, 249, 250, 251, 252}));
  // Differs from the standing list above in its last entry alone, 253 in place of 252.
  EXPECT_EQ(List(z, "sprite_list_arm_sneak_shoot"), (std::vector<double>{247, 248, 249, 250, 251, 253}));
  EXPECT_EQ(List(z, "sprite_list_base_shoot"), (std::vector<double>{237, 238, 239, 240}));
  EXPECT_EQ(List(z, "sprite_list_base_sneak_shoot"), (std::vector<double>{241, 242, 243, 244}));
  EXPECT_EQ(List(z, "sprite_list_walk_shoot"), (std::vector<double>{254, 255, 256, 257}));
  EXPECT_EQ(List(z, "sprite_list_run_shoot"), (std::vector<double>{258, 259, 260, 261}));
  // The length is checked here, not the sprites.
  EXPECT_EQ(List(z, "sprite_list_melee_sneak_body").size(), 8u);
  // Facing and sprite stay as they were.
  EXPECT_EQ(Builtin(z, "sprite_index"), -1);
}

// A second rank works without the first being bought. For the fire rate, cell (2, 1) alone gives
// 29 * 0.8 = 23.2 and cell (0, 1) alone 29 * 0.9 = 26.1. The walking talent raises move_speed_def,
// 1.75 * 1.1 = 1.925, while move_speed stays at 1.75 after the Create.
TEST_F(CharacterSetUpTest, ZivUpgradeAndTalentCases) {
  // The armour row raises armor_def and armor to 15 but leaves armor_prev at 10. Bonuses to energy
  // and health go onto the current value as well as the maximum: energy 7 + 2 = 9 and health 40 +
  // 5 = 45. The last row buys two cells that leave the fire rate at 29 and the reload time at 1.5.
  RunCases("obj_ziv", 0,
           {{"armour", {"ziv_p1_flag"}, {}, {{"armor_def", 15}, {"armor", 15}, {"armor_prev", 10}}},
            {"energy cost", {"ziv_f1_flag"}, {}, {{"f_energy_cost", 2}}},
            {"stim", {"ziv_q2_flag"}, {}, {{"stim_duration", 600}}},
            {"targeting", {"ziv_e1_flag"}, {}, {{"can_target", 1}, {"allow_targeting", 1}, {"target_duration", 300},
                                                {"charge_cooldown", 360}}},
            {"momentum", {"ziv_e2_flag"}, {}, {{"momentum_duration", 300}}},
            {"fire rate second rank", {}, {{2, 1}}, {{"bullet_cooldown_def", 23.2}, {"shoot_sprite_speed", 6}}},
            {"fire rate first rank", {}, {{0, 1}}, {{"bullet_cooldown_def", 26.1}, {"shoot_sprite_speed", 7}}},
            {"walking second rank", {}, {{2, 2}}, {{"move_speed_def", 1.925}, {"image_speed_def", 0.66}, {"move_speed", 1.75}}},
            {"walking first rank", {}, {{0, 2}}, {{"move_speed_def", 1.8375}, {"image_speed_def", 0.63}}},
            {"sneak second rank", {}, {{3, 2}}, {{"move_speed_stealth", 1.44}, {"image_speed_stealth", 0.72}}},
            {"energy second rank", {}, {{3, 3}}, {{"energy_max", 12}, {"energy", 9}}},
            {"health first rank", {}, {{0, 3}}, {{"max_hp", 55}, {"hp", 45}}},
            {"swing and stun", {}, {{2, 0}, {1, 0}}, {{"melee_sprite_duration", 21.6}, {"melee_stun_duration", 10}}},
            {"tree 1 talent B", {}, {{1, 1}, {3, 1}}, {{"bullet_cooldown_def", 29}, {"reload_time", 1.5}}}});
}

// The light and Ziv refer to each other by id. It starts with alpha 0, so it exists from his
// Create on but stays invisible until something raises the alpha.
TEST_F(CharacterSetUpTest, ZivsArmourLightIsMadeOnlyWithTheReactiveArmour) {
  game.SetGlobal("ziv_p2_flag", 1);
  CInstance* z = game.Create("obj_ziv");
  ASSERT_EQ(game.LastError(), "");
  ASSERT_EQ(game.Instances("obj_Aura_Armor_Light").size(), 1u);
  CInstance* light = game.Instances("obj_Aura_Armor_Light")[0];
  EXPECT_EQ(Var(z, "armor_light"), light->id);
  EXPECT_EQ(Var(light, "creator"), z->id);
  EXPECT_EQ(Builtin(light, "image_alpha"), 0);
  EXPECT_EQ(game.LayerOf(light), "lights_big");
}

TEST_F(CharacterSetUpTest, VudoduWithoutUpgradesOrTalents) {
  // Overrides the seeded 2 to reach the special case of an empty store: grenade_amount becomes
  // 999, while grenade_amount_max is 0.
  game.SetGlobal("spider_grenade_amount", 0);
  CInstance* v = game.Create("obj_spider");
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(game.Get(v, "character").text(), std::string("spider"));
  // The battery values belong together: 600 steps at 1/600 each add up to one whole charge.
  const Expected expected = {
      {"q_energy_cost", 4}, {"image_speed_stealth", 0.35}, {"dialogue_kill_shoot_threshold", 2},
      {"allow_holo", 1}, {"allow_datalink", 1}, {"allow_invis", 1}, {"bullet_cooldown_def", 4},
      {"shoot_sprite_speed", 1}, {"shoot_sprite_index", 1}, {"shadow_x_scale", 0.8}, {"shadow_y_scale", 0.6},
      {"shadow_x", 0}, {"shadow_y", 0}, {"health_y", 100}, {"battery_cooldown", 600}, {"battery_index", 1},
      {"battery_recharge", 1.0 / 600}, {"power_surge_duration", 300}, {"power_surge_speed_mult", 1.15},
      {"invisibility_amount", 2}, {"invisibility_amount_max", 2}, {"shadow_strike", 0}, {"holo_duration", 240},
      {"holo_cooldown", 480}, {"grenade_type", 15}, {"grenade_amount_max", 0}, {"grenade_amount", 999},
      {"grenade_stun_duration", 180}, {"grenade_cooldown", 480}, {"death_sprite", 181},
      {"sound_shoot_first", 59}, {"sound_shoot_tail", 69}, {"sound_grenade_activate", 70}};
  for (const auto& [name, value] : expected) EXPECT_DOUBLE_EQ(Var(v, name), value) << name;
  // Sprite 180 fills three of the four positions, so the list keeps its length of four with just
  // two different sprites.
  EXPECT_EQ(List(v, "sprite_list_cinema_walk"), (std::vector<double>{180, 179, 180, 180}));
  EXPECT_EQ(List(v, "sprite_list_idle"), (std::vector<double>{155, 156, 157, 158}));
  EXPECT_EQ(List(v, "sprite_list_walk"), (std::vector<double>{97, 98, 96, 95}));
  EXPECT_EQ(List(v, "sprite_list_melee_body"), (std::vector<double>{111, 112, 117, 118, 113, 114, 115, 116}));
  EXPECT_EQ(List(v, "sprite_list_idle_sneak"), (std::vector<double>{159, 160, 161, 162}));
  // The same four sprites as in Ziv's list.
  EXPECT_EQ(List(v, "sprite_list_stim"), (std::vector<double>{270, 271, 272, 273}));
  EXPECT_EQ(List(v, "sprite_list_run"), (std::vector<double>{163, 164, 165, 166}));
  EXPECT_EQ(List(v, "sprite_list_base_shoot"), (std::vector<double>{131, 133, 132, 134}));
  EXPECT_EQ(List(v, "sprite_list_base_sneak_shoot"), (std::vector<double>{135, 137, 136, 138}));
  EXPECT_EQ(List(v, "sprite_list_walk_shoot"), (std::vector<double>{139, 141, 140, 142}));
  EXPECT_EQ(List(v, "sprite_list_run_shoot"), (std::vector<double>{151, 153, 152, 154}));
  EXPECT_EQ(List(v, "sprite_list_arm_shoot"), (std::vector<double>{143, 146, 144, 145}));
  EXPECT_EQ(List(v, "sprite_list_arm_sneak_shoot"), (std::vector<double>{147, 150, 148, 149}));
  EXPECT_EQ(List(v, "sound_list_shoot"), (std::vector<double>{60, 61, 62, 63, 64, 65, 66, 67}));
  EXPECT_EQ(List(v, "sound_list_melee_impact"), (std::vector<double>{74, 75, 76}));
  EXPECT_EQ(game.Instances("obj_ammo_controller").size(), 1u);
  // Ziv gets a charge controller from his Create; this character gets a hitbox object instead.
  EXPECT_TRUE(game.Instances("obj_charge_controller").empty());
  EXPECT_EQ(game.Instances("obj_player_hitbox_dodor").size(), 1u);
}

// The cells mean other talents here than for Ziv: (2, 2) is the sneaking talent, which for him is
// walking, and walking lies at (2, 3). Carrying a row over from his table therefore needs new
// cells.
TEST_F(CharacterSetUpTest, VudoduUpgradeAndTalentCases) {
  // The battery upgrade halves the time and doubles the rate, so 300 * 2/600 is still one charge.
  // The swing's 24.3 is 27 * 0.9, and the second reload rank halves 1.5 to 0.75. The last row buys
  // four cells and expects the plain values for stun, energy, reload and health.
  RunCases("obj_spider", 1,
           {{"battery", {"spider_p2_flag"}, {}, {{"battery_cooldown", 300}, {"battery_recharge", 2.0 / 600}}},
            {"cloak cost", {"spider_q1_flag"}, {}, {{"q_energy_cost", 3}}},
            {"shadow strike", {"spider_q2_flag"}, {}, {{"shadow_strike", 1}}},
            {"hologram", {"spider_e2_flag"}, {}, {{"holo_duration", 360}, {"holo_cooldown", 360}}},
            {"stun grenade", {"spider_f2_flag"}, {}, {{"grenade_stun_duration", 240}}},
            {"walking second rank", {}, {{2, 3}}, {{"move_speed_def", 1.925}, {"image_speed_def", 0.66}, {"move_speed", 1.75}}},
            {"swing first rank", {}, {{1, 3}}, {{"melee_sprite_speed", 2.7}, {"melee_sprite_duration", 24.3}}},
            {"reload second rank", {}, {{2, 0}}, {{"reload_time", 0.75}}},
            {"energy first rank", {}, {{0, 1}}, {{"energy_max", 11}, {"energy", 8}}},
            {"sneak second rank", {}, {{2, 2}}, {{"move_speed_stealth", 1.44}, {"image_speed_stealth", 0.42}}},
            {"trees 0 and 1 talent B", {}, {{1, 0}, {3, 0}, {1, 1}, {3, 1}},
             {{"melee_stun_duration", 0}, {"energy_max", 10}, {"reload_time", 1.5}, {"max_hp", 50}}}});
}

// This talent shows in globals and not in the character's own variables, so the created instance
// is not needed afterwards. ClearFlags does not put these two globals back.
TEST_F(CharacterSetUpTest, VudodusPerceptionTalentWritesTheGlobals) {
  // Index 1 is the spider's grid; the talent sits in column 3 of tree 2.
  game.Call("ds_grid_set", {grids[1], 3, 2, 1});
  game.Create("obj_spider");
  EXPECT_NEAR(Global("perception_increment"), 0.8, 1e-9);
  EXPECT_NEAR(Global("perception_decrement"), 0.4, 1e-9);
}

}  // namespace
}  // namespace xyl::test
