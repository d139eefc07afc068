// The level flow: the two restarts and the two ways forward, as tables over the progress tiers,
// and the blood splats carried across a return to a checkpoint.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/state/PersistGame.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;

// Both restarts ask for this same room. The place the player returns to travels separately in
// current_room: the present room after scr_reset_checkpoint, the value of current_level after
// scr_reset_level.
constexpr int kReloadRoom = 143;
constexpr double kGridType = 5;  // ds_type_grid

class LevelFlowTest : public PersistGameTest {
 protected:
  std::string roomName = "rm_3_1";

  void SetUp() override {
    for (const char* name : {"room_goto", "room_goto_next", "steam_set_achievement", "gog_set_achievement"}) {
      game.StandIn(name);
    }
    game.StandIn("room_get_name", [this](const std::vector<Value>&) { return Value(roomName.c_str()); });
    game.AddObject({"obj_persist", "", true});
    game.AddObject({"obj_player_parent"});
    // Characters inherit from obj_player_parent through this middle object, so a script that looks
    // for the parent finds whichever character a test creates.
    game.AddObject({"obj_test_player_stand_in", "obj_player_parent"});
    // The characters' own events are off: the scripts read only what Character sets.
    for (const char* character : {"obj_dodor", "obj_ziv", "obj_spider"}) {
      game.AddObject({character, "obj_test_player_stand_in", false, false});
    }
    for (const char* name : {"obj_checkpoint_test", "obj_pause_menu", "obj_targetting_controller",
                             "obj_charge_controller", "obj_flow_exit", "obj_Particle_Controller"}) {
      game.AddObject({name});
    }
    for (const char* script : {"flow_test_alarm", "flow_test_set_alarm", "flow_test_id", "flow_test_room",
                               "flow_test_destroy", "scr_reset_checkpoint", "scr_reset_level", "scr_next_room", "scr_next_level",
                               "blood_reset", "blood_copy", "blood_copy_to_grid", "achievement_set"}) {
      game.AddScript(script);
    }
    game.AddRoom(TestRoom("rm_flow_test"));
    ASSERT_TRUE(game.Load());
    StartUpRoad();
    game.Start();
    persist = game.Create("obj_persist");
    // The controller's Create runs to its end, as on the shipped start-up.
    ASSERT_EQ(game.LastError(), "");
    // Comes after the controller's Create so that the values below stand, whatever that event
    // stored in the same globals.
    SetTiers();
  }
  // Makes a runtime error a failure in every test of this fixture. A script that reads a global
  // nobody set fails here even if the test's own expectations hold.
  void TearDown() override { EXPECT_EQ(game.LastError(), "") << "the level flow ran with what the game always has"; }

  // Every tier with a value of its own, so that a copy or a fold shows.
  void SetTiers() {
    for (const char* grid : {"objective_grid", "objective_grid_room", "objective_grid_checkpoint",
                             "objective_grid_checkpoint_temp"}) {
      // New grids on every call, with all cells 0. A mark or copy made by an earlier case of a
      // loop cannot show in the next one.
      game.SetGlobal(grid, game.Call("ds_grid_create", {2, 2}));
    }
    // The marks tell the grids apart. Read row by row, objective_grid is 1,0,0,0, the checkpoint
    // grid 0,0,1,0 and its temp grid 0,0,0,1, while objective_grid_room stays empty. After a
    // script, a grid's cells thus name the grid they were copied from.
    Mark("objective_grid", 0, 0);
    Mark("objective_grid_checkpoint", 0, 1);
    Mark("objective_grid_checkpoint_temp", 1, 1);
    // Tiers of one value differ, so a sum or copy can be recognised: lore_count folds to 4 + 2 + 1
    // = 7, and key_temp turns from 5 to 2 when it takes key. A -1 in checkpoint or the blood
    // globals means there is none.
    const std::pair<const char*, double> values[] = {
        {"key", 2}, {"key_temp", 5}, {"lore_count", 4}, {"lore_count_level", 2}, {"lore_count_temp", 1},
        {"alert_flag", 0}, {"alert_flag_level", 1}, {"alert_flag_temp", 1}, {"invincible_flag", 1},
        {"invincible_flag_level", 0}, {"invincible_flag_temp", 1}, {"expert_flag", 0}, {"expert_flag_level", 0},
        {"expert_flag_temp", 1}, {"checkpoint", -1}, {"current_room", 0}, {"current_level", 21},
        {"targetting", 1}, {"enemy_grid", 77}, {"epilogue_order", 0}, {"Blood_Copy_Array", -1},
        {"blood_grid", -1},
    };
    for (const auto& [name, value] : values) game.SetGlobal(name, value);
    const char* prefixes[] = {"dodor", "ziv", "spider"};
    const char* extras[] = {"medkit_amount", "stim_amount", "spider_invisibility_amount"};
    for (int c = 0; c < 3; ++c) {
      const std::string p = prefixes[c];
      // The hundreds name the character and the last digit the kind of value: 1 current, 2
      // default, 3 energy maximum, 4 kills of the room, 5 kills of the level so far. So 203 is
      // Ziv's energy maximum and 304 Spider's room kills. Expected numbers in the tests are read
      // this way.
      const double base = 100 * (c + 1);
      for (const char* stat : {"_ammo_clip", "_ammo_clip_size", "_ammo_capacity", "_hp", "_grenade_amount"}) {
        game.SetGlobal(p + stat, base + 1);
        game.SetGlobal(p + stat + "_def", base + 2);
      }
      game.SetGlobal(p + "_energy", base + 1);
      game.SetGlobal(p + "_energy_max", base + 3);
      // Runs in step with prefixes: medkits go with Dodor, stims with Ziv, invisibility with
      // Spider. These globals carry their full name, so no prefix is added.
      game.SetGlobal(extras[c], base + 1);
      game.SetGlobal(std::string(extras[c]) + "_def", base + 2);
      game.SetGlobal(p + "_kills_temp_room", base + 4);
      game.SetGlobal(p + "_kills_temp", base + 5);
      // All cells start at 0, which is no talent. A test sets a cell to 1 to give the character
      // that bonus.
      const Value talents = game.Call("ds_grid_create", {4, 4});
      game.SetGlobal(p + "_talent_grid", talents);
    }
    const Value kills = game.Call("ds_list_create");
    const Value enemies = game.Call("ds_list_create");
    // Entries are indexed by chapter number, up to 16. With 0 kills against 10 enemies, no chapter
    // starts out with all its enemies killed.
    for (int i = 0; i < 17; ++i) {
      game.Call("ds_list_add", {kills, 0});
      game.Call("ds_list_add", {enemies, 10});
    }
    game.SetGlobal("kills_list", kills);
    game.SetGlobal("total_enemies", enemies);
    const Value achievements = game.Call("ds_map_create");
    for (const char* id : {"merciful", "ghost", "invincible", "expert", "ruthless"}) {
      // 0 means not yet earned; a 1 here keeps the award from being given again.
      game.Call("ds_map_add", {achievements, id, 0});
    }
    game.SetGlobal("achievements", achievements);
  }

  // Takes the column before the row, as ds_grid_set does. Cells reads in the same order, so column
  // 0, row 1 is the third number it returns.
  void Mark(const char* grid, int column, int row) { game.Call("ds_grid_set", {game.Global(grid), column, row, 1}); }
  // The grid's four cells, row by row.
  std::vector<double> Cells(const char* grid) {
    std::vector<double> out;
    for (int row = 0; row < 2; ++row) {
      for (int column = 0; column < 2; ++column) {
        out.push_back(game.Call("ds_grid_get", {game.Global(grid), column, row}).real());
      }
    }
    return out;
  }
  double Global(const std::string& name) { return game.Global(name).real(); }
  std::vector<double> Requests(const char* builtin) {
    std::vector<double> out;
    // Gives the first argument of each recorded call, oldest first. A call without arguments
    // counts as -1, so a list holding just -1 means one call to room_goto_next.
    for (const StandInCall& call : game.Calls(builtin)) out.push_back(call.arguments.empty() ? -1 : call.arguments[0].real());
    return out;
  }
  // Alarm 0 of the controller is what a checkpoint restart arms. -1 means it is not running.
  double PersistAlarm() { return game.RunScript("flow_test_alarm", {0}, persist).real(); }
  // A character with the instance values the scripts and the aim controllers' Creates read.
  CInstance* Character(const char* object, double hp, double energy, double kills) {
    // The fixed amounts below are small, while the globals from SetTiers start at 101. A 7 in
    // dodor_ammo_clip can then only have come from the instance, and a 101 was left alone.
    CInstance* c = game.Create(object);
    const std::pair<const char*, double> values[] = {
        {"hp", hp},           {"energy", energy},         {"ammo_clip", 7},          {"ammo_clip_size", 12},
        {"ammo_capacity", 30}, {"grenade_amount", 3},     {"medkit_amount", 2},      {"stim_amount", 4},
        {"invisibility_amount", 6}, {"kills", kills}, {"target_duration", 300}, {"target_damage", 0},
    };
    for (const auto& [name, value] : values) game.Set(c, name, value);
    return c;
  }
  // Lists the awards since SetUp, earlier script runs included. A test that loops has to drop the
  // ones it has already seen.
  std::vector<std::string> Awarded() {
    std::vector<std::string> out;
    for (const StandInCall& call : game.Calls("steam_set_achievement")) out.push_back(call.arguments[0].text());
    return out;
  }

  CInstance* persist = nullptr;
};

// ---- restarts ---------------------------------------------------------------------------------

TEST_F(LevelFlowTest, ResetCheckpointWithoutAPlayerDoesNothing) {
  // No character exists here, and the script leaves even the tiers alone. scr_reset_level differs:
  // without a character it still resets the tiers and omits just the room request.
  game.RunScript("scr_reset_checkpoint");
  EXPECT_EQ(Global("key_temp"), 5);
  EXPECT_EQ(Global("lore_count_temp"), 1);
  EXPECT_THAT(Cells("objective_grid_checkpoint_temp"), ElementsAre(0, 0, 0, 1));
  EXPECT_TRUE(game.Calls("room_goto").empty());
}

TEST_F(LevelFlowTest, ResetCheckpointRestoresTheCheckpointTiersAndArmsTheRestoreOnlyForAnActivatedCheckpoint) {
  struct Case {
    const char* what;
    int checkpoint;  // 0: none (-1), 1: an instance of this room, 2: an id naming no instance
    double activated;
    double persistAlarm;
  };
  const Case cases[] = {
      {"no checkpoint", 0, 0, -1},
      {"a checkpoint not activated", 1, 0, -1},
      {"an activated checkpoint of this room", 1, 1, 3},
      {"a checkpoint of an earlier room", 2, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetTiers();
    // Stops the alarm left by the case before. The third case arms it with 3, which would
    // otherwise still be there when the fourth expects -1.
    game.RunScript("flow_test_set_alarm", {0, -1}, persist);
    CInstance* player = Character("obj_dodor", 40, 5, 0);
    CInstance* node = game.Create("obj_checkpoint_test");
    game.Set(node, "activated", c.activated);
    const Value nodeId = game.RunScript("flow_test_id", {}, node);
    // In the last case the activated node still exists in the room, but the global holds an id 999
    // higher. The alarm must stay off, which shows that the script goes by the stored id and not
    // by finding some activated checkpoint.
    game.SetGlobal("checkpoint", c.checkpoint == 0 ? Value(-1) : c.checkpoint == 1 ? nodeId : Value(nodeId.real() + 999));
    game.RunScript("scr_reset_checkpoint");
    EXPECT_EQ(Global("key_temp"), 2);  // takes key
    EXPECT_EQ(Global("lore_count_temp"), 0);
    EXPECT_EQ(Global("alert_flag_temp"), 0);
    EXPECT_EQ(Global("invincible_flag_temp"), 0);
    EXPECT_EQ(Global("expert_flag_temp"), 1);  // kept
    EXPECT_EQ(Global("lore_count_level"), 2);
    // The objective marked after the checkpoint is undone.
    EXPECT_THAT(Cells("objective_grid_checkpoint_temp"), ElementsAre(0, 0, 1, 0));
    EXPECT_EQ(Global("current_room"), game.RunScript("flow_test_room").real());
    // Requests from the earlier cases are still in the list, so only the last one belongs to this
    // case.
    EXPECT_EQ(Requests("room_goto").back(), kReloadRoom);
    EXPECT_EQ(PersistAlarm(), c.persistAlarm);
    // Both must go before the next case, or it would run with two characters and two checkpoints.
    game.RunScript("flow_test_destroy", {}, player);
    game.RunScript("flow_test_destroy", {}, node);
  }
}

TEST_F(LevelFlowTest, ResetCheckpointEndsTargetingAndClosesThePauseMenu) {
  // Needed for the script to act at all, since it does nothing without a player.
  Character("obj_dodor", 40, 5, 0);
  CInstance* targeting = game.Create("obj_targetting_controller");
  // A running alarm, so that the -1 expected below shows that the script stopped it.
  game.RunScript("flow_test_set_alarm", {0, 9}, targeting);
  CInstance* pause = game.Create("obj_pause_menu");
  game.Set(pause, "active", 1);
  game.RunScript("scr_reset_checkpoint");
  EXPECT_EQ(game.RunScript("flow_test_alarm", {0}, targeting).real(), -1);
  EXPECT_EQ(Global("targetting"), 0);
  EXPECT_EQ(game.Get(pause, "active").real(), 0);
}

TEST_F(LevelFlowTest, ResetLevelResetsOnlyThePresentCharacterAndLeavesThePlainTiers) {
  Character("obj_ziv", 40, 5, 9);
  game.SetGlobal("targetting", 1);
  game.RunScript("scr_reset_level");
  // All three working grids take the mark of objective_grid, so objectives reached since the level
  // began are undone, including those saved at a checkpoint.
  for (const char* grid : {"objective_grid_checkpoint_temp", "objective_grid_checkpoint", "objective_grid_room"}) {
    EXPECT_THAT(Cells(grid), ElementsAre(1, 0, 0, 0)) << grid;
  }
  for (const char* zeroed : {"key", "key_temp", "lore_count_level", "lore_count_temp", "alert_flag_level",
                             "alert_flag_temp", "invincible_flag_level", "invincible_flag_temp", "expert_flag_level",
                             "expert_flag_temp", "ziv_kills_temp_room", "ziv_kills_temp"}) {
    EXPECT_EQ(Global(zeroed), 0) << zeroed;
  }
  // Mixes values left alone with values refilled. The plain tiers, Dodor's 101 and 105 and
  // Spider's 301 and 304 are untouched. Ziv, the character present, gets defaults (202) and the
  // energy maximum (203) in place of 201.
  const std::pair<const char*, double> kept[] = {
      {"lore_count", 4}, {"alert_flag", 0}, {"invincible_flag", 1}, {"expert_flag", 0},
      {"dodor_hp", 101}, {"dodor_kills_temp", 105}, {"spider_energy", 301}, {"spider_kills_temp_room", 304},
      {"ziv_hp", 202}, {"ziv_energy", 203}, {"ziv_ammo_clip_size", 202}, {"stim_amount", 202},
      {"targetting", 1},  // no charge controller: Ziv's targeting is left alone
  };
  for (const auto& [name, value] : kept) EXPECT_EQ(Global(name), value) << name;
  // Takes current_level, which SetTiers set to 21, where a checkpoint restart stores the present
  // room.
  EXPECT_EQ(Global("current_room"), 21);
  EXPECT_THAT(Requests("room_goto"), ElementsAre(kReloadRoom));
  EXPECT_EQ(PersistAlarm(), -1);
}

TEST_F(LevelFlowTest, ResetLevelEndsZivsAimWhenTheChargeControllerExists) {
  Character("obj_ziv", 40, 5, 9);
  game.Create("obj_charge_controller");
  const std::vector<CInstance*> controllers = game.Instances("obj_charge_controller");
  // Stops the test here if there is no controller, because the lines below use element 0.
  ASSERT_EQ(controllers.size(), 1u);
  game.RunScript("flow_test_set_alarm", {0, 9}, controllers[0]);
  // Set once more after the controller's Create has run, so that the 0 expected below can only be
  // the script's doing.
  game.SetGlobal("targetting", 1);
  game.RunScript("scr_reset_level");
  EXPECT_EQ(Global("targetting"), 0);
  EXPECT_EQ(game.RunScript("flow_test_alarm", {0}, controllers[0]).real(), -1);
}

TEST_F(LevelFlowTest, ResetLevelWithoutACharacterResetsTheTiersButRequestsNoRoom) {
  game.RunScript("scr_reset_level");
  EXPECT_EQ(Global("key_temp"), 0);
  EXPECT_TRUE(game.Calls("room_goto").empty());
}

// ---- moving on --------------------------------------------------------------------------------

TEST_F(LevelFlowTest, NextRoomCarriesOrRefillsHealthAndEnergyByTheExitsFlag) {
  struct Case {
    double flag;
    double hp;
    double energy;
  };
  // With the flag at 1 the exit carries the instance's values: health 40 less the talent's 10 is
  // 30, and energy stays 5. With 0 it refills from the globals: default health 102 and energy
  // maximum 103.
  for (const Case& c : {Case{1, 30, 5}, Case{0, 102, 103}}) {
    SCOPED_TRACE(c.flag);
    SetTiers();
    game.Call("ds_grid_set", {game.Global("dodor_talent_grid"), 3, 3, 1});
    CInstance* dodor = Character("obj_dodor", 40, 5, 3);
    CInstance* exit = game.Create("obj_flow_exit");
    game.Set(exit, "health_energy_flag", c.flag);
    // The exit is passed as self because the flag that decides between carrying and refilling is
    // set on it.
    game.RunScript("scr_next_room", {}, exit);
    EXPECT_EQ(Global("dodor_hp"), c.hp);
    EXPECT_EQ(Global("dodor_energy"), c.energy);
    // Kills show the sum: 105 from earlier rooms plus 3 on the instance gives 108, while the
    // room's own count keeps its 104. ziv_hp stays 201 because Ziv is not in the room.
    const std::pair<const char*, double> carried[] = {
        {"dodor_ammo_clip", 7}, {"dodor_ammo_capacity", 30}, {"dodor_grenade_amount", 3}, {"medkit_amount", 2},
        {"dodor_ammo_clip_size", 101},                       // not written
        {"dodor_kills_temp", 108}, {"dodor_kills_temp_room", 104},  // the room's kills added
        {"key", 0}, {"key_temp", 0}, {"enemy_grid", -1}, {"ziv_hp", 201},
    };
    for (const auto& [name, value] : carried) EXPECT_EQ(Global(name), value) << name;
    // The instance keeps its count after scr_next_room, while scr_next_level sets it to 0.
    EXPECT_EQ(game.Get(dodor, "kills").real(), 3);
    EXPECT_THAT(Cells("objective_grid_checkpoint"), ElementsAre(0, 0, 0, 1));
    EXPECT_THAT(Cells("objective_grid_room"), ElementsAre(0, 0, 0, 1));
    // The plain grid still has its own mark. Moving to the next room commits objectives to the
    // checkpoint and room grids; the plain one waits for scr_next_level.
    EXPECT_THAT(Cells("objective_grid"), ElementsAre(1, 0, 0, 0));
    game.RunScript("flow_test_destroy", {}, dodor);
    game.RunScript("flow_test_destroy", {}, exit);
  }
}

TEST_F(LevelFlowTest, NextRoomSubtractsTheTalentBonusesOfEachCharacter) {
  // Ziv's two cells together take 5 health and 2 energy, so 50 and 8 become 45 and 6. Spider's one
  // cell takes 1 energy and no health. Stims and invisibility are stored as they are.
  game.Call("ds_grid_set", {game.Global("ziv_talent_grid"), 0, 3, 1});
  game.Call("ds_grid_set", {game.Global("ziv_talent_grid"), 3, 3, 1});
  game.Call("ds_grid_set", {game.Global("spider_talent_grid"), 0, 1, 1});
  Character("obj_ziv", 50, 8, 0);
  Character("obj_spider", 50, 8, 0);
  CInstance* exit = game.Create("obj_flow_exit");
  game.Set(exit, "health_energy_flag", 1);
  game.RunScript("scr_next_room", {}, exit);
  EXPECT_EQ(Global("ziv_hp"), 45);
  EXPECT_EQ(Global("ziv_energy"), 6);
  EXPECT_EQ(Global("stim_amount"), 4);
  EXPECT_EQ(Global("spider_hp"), 50);
  EXPECT_EQ(Global("spider_energy"), 7);
  EXPECT_EQ(Global("spider_invisibility_amount"), 6);
}

// A character whose health ran out on the stairs (where it does not die) leaves on its last point,
// so that the next room's Create, adding the talent bonus back, makes a living character.
TEST_F(LevelFlowTest, NextRoomCarriesHealthThatRanOutAsItsLastPoint) {
  struct Case {
    double hp;
    bool talent;  // cell (3, 3): a health bonus of 10
    double stored;
  };
  // Health below 1 is first raised to 1, then the bonus is taken off: 0 with the talent gives 1 -
  // 10 = -9, and 0.5 without it gives 1. A negative result is expected, since adding 10 back gives
  // 1. Health of 2 is not raised and gives -8.
  for (const Case& c : {Case{0, false, 1}, Case{-7, false, 1}, Case{0.5, false, 1}, Case{0, true, -9},
                        Case{-3, true, -9}, Case{1, false, 1}, Case{1, true, -9}, Case{2, true, -8}}) {
    SCOPED_TRACE(testing::Message() << "hp " << c.hp << " talent " << c.talent);
    // Also replaces the talent grid, so a bonus set in one case does not reach the next.
    SetTiers();
    if (c.talent) game.Call("ds_grid_set", {game.Global("dodor_talent_grid"), 3, 3, 1});
    CInstance* dodor = Character("obj_dodor", c.hp, 5, 0);
    CInstance* exit = game.Create("obj_flow_exit");
    game.Set(exit, "health_energy_flag", 1);
    game.RunScript("scr_next_room", {}, exit);
    EXPECT_EQ(Global("dodor_hp"), c.stored);
    EXPECT_EQ(Global("dodor_energy"), 5);
    game.RunScript("flow_test_destroy", {}, dodor);
    game.RunScript("flow_test_destroy", {}, exit);
  }
}

TEST_F(LevelFlowTest, NextLevelAddsTheLevelsKillsToTheChaptersEntry) {
  struct Case {
    const char* room;
    int entry;  // -1: none changes
  };
  // The entry is the whole first number of the room name, so rm_12_2 means 12 and not 1, and
  // further parts as in rm_12_0_6 change nothing. A name without a number adds to no entry.
  for (const Case& c : {Case{"rm_12_2", 12}, Case{"rm_3_1", 3}, Case{"rm_12_0_6", 12}, Case{"rm_epilogue_ziv", -1}}) {
    SCOPED_TRACE(c.room);
    SetTiers();
    roomName = c.room;
    CInstance* ziv = Character("obj_ziv", 40, 5, 6);
    game.RunScript("scr_next_level");
    const std::vector<Value> kills = game.ListItems(game.Global("kills_list"));
    // Ziv's 205 kills from earlier rooms and the 6 on the instance go to one entry, 211 in total,
    // and the other sixteen stay 0.
    for (int i = 0; i < 17; ++i) EXPECT_EQ(kills[i].real(), i == c.entry ? 205 + 6 : 0) << i;
    EXPECT_EQ(game.Get(ziv, "kills").real(), 0);
    EXPECT_EQ(Global("ziv_kills_temp"), 0);
    EXPECT_EQ(Global("dodor_kills_temp"), 105);  // no Dodor here
    game.RunScript("flow_test_destroy", {}, ziv);
  }
}

TEST_F(LevelFlowTest, NextLevelAddsToTheChaptersEntryInEachFormASavedGameGivesIt) {
  // A continued game reads the list back from its saved text, which keeps each entry's own form:
  // a number, numeric text or a whole number.
  struct Case {
    const char* what;
    Value stored;
  };
  const Case cases[] = {
      {"number", Value(5)},
      {"text", Value("5")},
      {"whole number", game.Call("int64", {5})},
  };
  roomName = "rm_12_2";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Puts Ziv's level kills back to 205, which the previous run of scr_next_level set to 0.
    SetTiers();
    const Value saved = game.Call("ds_list_create");
    game.Call("ds_list_copy", {saved, game.Global("kills_list")});
    game.Call("ds_list_set", {saved, 12, c.stored});
    // Goes through the saved text instead of setting the entry directly, so the script meets the
    // value in the form a loaded list has. The text is read into the same list, and kills_list
    // keeps its id.
    game.Call("ds_list_read", {game.Global("kills_list"), game.Call("ds_list_write", {saved})});
    CInstance* ziv = Character("obj_ziv", 40, 5, 6);
    game.RunScript("scr_next_level");
    // 216 for all three forms. A stored text "5" must be added as a number, not joined to the
    // kills as text.
    EXPECT_EQ(game.Call("ds_list_find_value", {game.Global("kills_list"), 12}).real(), 5 + 205 + 6);
    game.RunScript("flow_test_destroy", {}, ziv);
  }
}

TEST_F(LevelFlowTest, NextLevelCommitsEveryCopyRefillsAllThreeAndFoldsTheTiers) {
  Character("obj_dodor", 40, 5, 0);
  game.RunScript("scr_next_level");
  for (const char* grid : {"objective_grid", "objective_grid_room", "objective_grid_checkpoint"}) {
    // Here the plain grid takes the temp grid's mark too, which scr_next_room leaves out.
    EXPECT_THAT(Cells(grid), ElementsAre(0, 0, 0, 1)) << grid;
  }
  // Only Dodor is present, yet Ziv's and Spider's values are refilled as well. lore_count gathers
  // its three tiers into 7 and empties the lower two. The flags end at 0 although some tiers held
  // 1.
  const std::pair<const char*, double> after[] = {
      {"dodor_hp", 102}, {"dodor_energy", 103}, {"ziv_ammo_clip_size", 202}, {"spider_invisibility_amount", 302},
      {"stim_amount", 202}, {"medkit_amount", 102}, {"lore_count", 7}, {"lore_count_level", 0},
      {"lore_count_temp", 0}, {"alert_flag", 0}, {"alert_flag_level", 0}, {"invincible_flag", 0},
      {"expert_flag_temp", 0}, {"key", 0}, {"key_temp", 0}, {"enemy_grid", -1},
  };
  for (const auto& [name, value] : after) EXPECT_EQ(Global(name), value) << name;
  EXPECT_THAT(Requests("room_goto_next"), ElementsAre(-1));
}

TEST_F(LevelFlowTest, MovingOnFreesTheEnemySnapshotItForgets) {
  for (const char* script : {"scr_next_room", "scr_next_level"}) {
    SCOPED_TRACE(script);
    SetTiers();
    // A real grid in place of the 77 from SetTiers, so that ds_exists can tell whether it was
    // destroyed or merely forgotten.
    const Value snapshot = game.Call("ds_grid_create", {2, 3});
    game.SetGlobal("enemy_grid", snapshot);
    CInstance* dodor = Character("obj_dodor", 40, 5, 0);
    CInstance* exit = game.Create("obj_flow_exit");
    game.Set(exit, "health_energy_flag", 0);
    game.RunScript(script, {}, exit);
    EXPECT_EQ(Global("enemy_grid"), -1);
    EXPECT_EQ(game.Call("ds_exists", {snapshot, kGridType}).real(), 0) << "nothing names it any more";
    game.RunScript("flow_test_destroy", {}, dodor);
    game.RunScript("flow_test_destroy", {}, exit);
  }
}

TEST_F(LevelFlowTest, NextLevelAwardsTheChapterAchievementsInOrderOnlyInTheChaptersLastRoom) {
  struct Case {
    const char* room;
    double totalEnemies;
    double kills;
    std::vector<std::string> awarded;
  };
  // No kills earns 1_0, and kills equal to the total earn 1_1, which comes last. A chapter without
  // enemies meets both conditions at 0 of 0. The last case has the same counts but is not in the
  // chapter's last room, so nothing is awarded.
  const Case cases[] = {
      {"rm_5_2", 10, 0, {"NEW_ACHIEVEMENT_1_0", "NEW_ACHIEVEMENT_1_2", "NEW_ACHIEVEMENT_1_3", "NEW_ACHIEVEMENT_1_4"}},
      {"rm_5_2", 0, 0,
       {"NEW_ACHIEVEMENT_1_0", "NEW_ACHIEVEMENT_1_2", "NEW_ACHIEVEMENT_1_3", "NEW_ACHIEVEMENT_1_4",
        "NEW_ACHIEVEMENT_1_1"}},
      {"rm_5_2", 10, 10, {"NEW_ACHIEVEMENT_1_2", "NEW_ACHIEVEMENT_1_3", "NEW_ACHIEVEMENT_1_4", "NEW_ACHIEVEMENT_1_1"}},
      {"rm_5_1", 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.room) + " " + std::to_string(c.kills));
    SetTiers();
    roomName = c.room;
    // SetTiers leaves some of these at 1. With all nine at 0, the cases differ only in room,
    // enemies and kills.
    for (const char* flag : {"alert_flag", "alert_flag_level", "alert_flag_temp", "invincible_flag",
                             "invincible_flag_level", "invincible_flag_temp", "expert_flag", "expert_flag_level",
                             "expert_flag_temp"}) {
      game.SetGlobal(flag, 0);
    }
    // Entry 5 belongs to the rooms named rm_5_. No character exists in this test, so the script
    // adds no kills to the count set here.
    game.Call("ds_list_set", {game.Global("total_enemies"), 5, c.totalEnemies});
    game.Call("ds_list_set", {game.Global("kills_list"), 5, c.kills});
    const size_t before = game.Calls("steam_set_achievement").size();
    game.RunScript("scr_next_level");
    std::vector<std::string> awarded = Awarded();
    awarded.erase(awarded.begin(), awarded.begin() + static_cast<long>(before));
    EXPECT_EQ(awarded, c.awarded);
  }
}

TEST_F(LevelFlowTest, AnEarnedAchievementIsNotAwardedAgainAndTheFlagsAreClearedAfterTheFold) {
  roomName = "rm_5_1";
  game.RunScript("scr_next_level");
  EXPECT_EQ(Global("alert_flag"), 0);
  EXPECT_EQ(Global("invincible_flag"), 0);
  EXPECT_EQ(Global("expert_flag"), 0);
  roomName = "rm_5_2";
  // Marks one award as earned, and NEW_ACHIEVEMENT_1_2 is then missing from the list below. That
  // list covers both runs, so it also shows that the first, in rm_5_1, awarded nothing.
  game.Call("ds_map_replace", {game.Global("achievements"), "ghost", 1});
  game.RunScript("scr_next_level");
  EXPECT_THAT(Awarded(), ElementsAre("NEW_ACHIEVEMENT_1_0", "NEW_ACHIEVEMENT_1_3", "NEW_ACHIEVEMENT_1_4"));
}

TEST_F(LevelFlowTest, TheEpilogueChainPicksTheNextRoomByTheEpilogueOrder) {
  struct Case {
    const char* room;
    double order;
    double next;  // -1: no request; 0: the next room of the room order
  };
  // Each epilogue room has its own successor for the orders 0, 1 and 2. Another order there, such
  // as 3 or -1, requests no room at all, not even the next one. Outside the epilogue the order is
  // ignored: rm_4_1 with 7 simply goes on.
  const Case cases[] = {
      {"rm_epilogue_news", 0, 136},   {"rm_epilogue_news", 1, 134},   {"rm_epilogue_news", 2, 134},
      {"rm_epilogue_dodor", 0, 140},  {"rm_epilogue_dodor", 1, 138},  {"rm_epilogue_dodor", 2, 136},
      {"rm_epilogue_ziv", 0, 138},    {"rm_epilogue_ziv", 1, 140},    {"rm_epilogue_ziv", 2, 138},
      {"rm_epilogue_spider", 0, 134}, {"rm_epilogue_spider", 1, 136}, {"rm_epilogue_spider", 2, 140},
      {"rm_epilogue_ziv", 3, -1},     {"rm_epilogue_ziv", -1, -1},    {"rm_4_1", 7, 0},
  };
  for (const char* script : {"scr_next_room", "scr_next_level"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(script) + " " + c.room + " " + std::to_string(c.order));
      roomName = c.room;
      game.SetGlobal("epilogue_order", c.order);
      // Counts taken before the run, since both lists grow over all cases and both scripts. The
      // differences below prove exactly one request of the right kind, or none.
      const size_t gotos = game.Calls("room_goto").size();
      const size_t nexts = game.Calls("room_goto_next").size();
      CInstance* exit = game.Create("obj_flow_exit");
      game.Set(exit, "health_energy_flag", 0);
      game.RunScript(script, {}, exit);
      const std::vector<double> requests = Requests("room_goto");
      EXPECT_EQ(requests.size() - gotos, c.next > 0 ? 1u : 0u);
      if (c.next > 0) {
        EXPECT_EQ(requests.back(), c.next);
      }
      EXPECT_EQ(game.Calls("room_goto_next").size() - nexts, c.next == 0 ? 1u : 0u);
      game.RunScript("flow_test_destroy", {}, exit);
    }
  }
}

// ---- blood ------------------------------------------------------------------------------------

TEST_F(LevelFlowTest, BloodResetForgetsTheGridAndDestroysNothingWithoutOne) {
  // The first run finds blood_grid at -1 and must not try to destroy it; an error would fail in
  // TearDown. The second part gives it a real grid to free.
  game.RunScript("blood_reset");
  EXPECT_EQ(Global("blood_grid"), -1);
  EXPECT_EQ(Global("Blood_Copy_Array"), -1);
  const Value grid = game.Call("ds_grid_create", {5, 1});
  game.SetGlobal("blood_grid", grid);
  game.RunScript("blood_reset");
  EXPECT_EQ(Global("blood_grid"), -1);
  EXPECT_FALSE(game.Call("ds_exists", {grid, kGridType}).real() > 0.5);
}

TEST_F(LevelFlowTest, BloodCaptureWithoutTheLayerStoresOneSplatFarOutside) {
  game.StandIn("layer_get_id", [](const std::vector<Value>&) { return Value(-1); });
  game.StandIn("layer_exists", [](const std::vector<Value>&) { return Value(0); });
  CInstance* node = game.Create("obj_checkpoint_test");
  game.RunScript("blood_copy_to_grid", {}, node);
  // A missing layer counts as one splat, whereas a layer that exists but is empty counts as none,
  // as the next test shows.
  EXPECT_EQ(game.Get(node, "total_blood").real(), 1);
  const Value grid = game.Global("blood_grid");
  EXPECT_EQ(game.Call("ds_grid_width", {grid}).real(), 5);
  EXPECT_EQ(game.Call("ds_grid_height", {grid}).real(), 1);
  std::vector<double> row;
  // The columns are x, y, x scale, y scale and blend, with one row for each splat.
  for (int c = 0; c < 5; ++c) row.push_back(game.Call("ds_grid_get", {grid, c, 0}).real());
  EXPECT_THAT(row, ElementsAre(-99999, -99999, 1, 1, 16777215));
}

TEST_F(LevelFlowTest, BloodCaptureKeepsTheLayersOrderAndOnlyOneGrid) {
  // Elements 10, 11, 12 of the layer, listed in that order; element e lies at (e, 2e).
  std::vector<int> elements = {10, 11, 12};
  game.StandIn("layer_get_id", [](const std::vector<Value>&) { return Value(4); });
  game.StandIn("layer_exists", [](const std::vector<Value>&) { return Value(1); });
  game.StandIn("layer_get_all_elements", [this, &elements](const std::vector<Value>&) {
    Value a = game.Call("array_create", {static_cast<double>(elements.size())});
    for (size_t i = 0; i < elements.size(); ++i) a.set_at(static_cast<int32_t>(i), elements[i]);
    return a;
  });
  game.StandIn("layer_sprite_get_x", [](const std::vector<Value>& a) { return Value(a[0].real()); });
  game.StandIn("layer_sprite_get_y", [](const std::vector<Value>& a) { return Value(2 * a[0].real()); });
  game.StandIn("layer_sprite_get_xscale", [](const std::vector<Value>&) { return Value(-1); });
  game.StandIn("layer_sprite_get_yscale", [](const std::vector<Value>&) { return Value(0.5); });
  game.StandIn("layer_sprite_get_blend", [](const std::vector<Value>&) { return Value(255); });
  CInstance* node = game.Create("obj_checkpoint_test");
  game.RunScript("blood_copy_to_grid", {}, node);
  const Value first = game.Global("blood_grid");
  game.RunScript("blood_copy_to_grid", {}, node);
  const Value grid = game.Global("blood_grid");
  // A new grid may be given the id of a destroyed one, so an existing first id proves nothing
  // alone. The check fails only if the first grid still exists and the global now names another.
  EXPECT_FALSE(game.Call("ds_exists", {first, kGridType}).real() > 0.5 && first.real() != grid.real());
  EXPECT_EQ(game.Call("ds_grid_height", {grid}).real(), 3);
  for (int r = 0; r < 3; ++r) {
    std::vector<double> row;
    for (int c = 0; c < 5; ++c) row.push_back(game.Call("ds_grid_get", {grid, c, r}).real());
    // Row 1 is element 11: x 11, y 22, then the constant scales and blend. Rows in the order 10,
    // 11, 12 show that the layer's order is kept.
    EXPECT_THAT(row, ElementsAre(10 + r, 20 + 2 * r, -1, 0.5, 255)) << r;
  }
  // An empty layer: an empty array, no splats, and a 5 x 0 grid rather than none.
  elements.clear();
  game.RunScript("blood_copy_to_grid", {}, node);
  EXPECT_EQ(game.Get(node, "total_blood").real(), 0);
  EXPECT_EQ(game.Call("array_length_1d", {game.Global("Blood_Copy_Array")}).real(), 0);
  EXPECT_NE(Global("blood_grid"), -1);
  EXPECT_EQ(game.Call("ds_grid_width", {game.Global("blood_grid")}).real(), 5);
  EXPECT_EQ(game.Call("ds_grid_height", {game.Global("blood_grid")}).real(), 0);
}

}  // namespace
}  // namespace xyl::test
