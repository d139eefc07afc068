// The level-state capture of the three events and the saved-game record it writes: what each
// event hands over, the enemy statuses, grids of height 0, the tiers, a refused capture changing
// nothing, a second capture replacing (and freeing) the first's structures, the record's keys, and
// one round trip through "save.json" and the title menu's Continue.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "game/items/CheckpointGame.h"
#include "runner/Support/DS_Registry.h"

namespace xyl::test {
namespace {

// Fixture for the capture tests. Its helpers set up a node, run one event on it and read back
// globals, grids and the live save map. Most tests place the room, make the checkpoint, place the
// player, run the event and check LastError before any value, so that a script error is reported
// as itself and not as a string of wrong numbers.
class CaptureTest : public CheckpointGameTest {
 protected:
  void SetUp() override { LoadCheckpointGame(); }
  // A node ready to capture at the next Collision (its Alarm 1 already passed).
  CInstance* ReadyNode(float x = 200, float y = 200) {
    // Call this after making the guards that should be listed: the node takes its enemy rows when
    // it is made, so a guard made later gets none. Clearing Alarm 1 keeps a later Step from
    // running the re-activation event on a node meant for the Collision path.
    CInstance* node = game.Create("obj_checkpoint", x, y);
    node->alarm[1] = -1;
    game.Set(node, "just_created", 0);
    game.Set(node, "stand_index", 58);
    return node;
  }
  // Runs the Collision event directly, without a Step, so no other event runs between the setup
  // and the capture.
  void Collide(CInstance* checkpoint) {
    game.RunEvent(checkpoint, EVENT_COLLISION, game.ObjectIndex("obj_player_parent"));
  }
  // Reads the map in memory, not the file; only the round trip test goes through save.json.
  Value Saved(const char* key) { return game.MapGet(game.Global("Game_Save_Map"), key); }
  // Asks whether the key exists instead of reading its value, so a stored 0, such as the height of
  // an empty grid, still counts as saved.
  bool IsSaved(const char* key) { return game.Call("ds_map_exists", {game.Global("Game_Save_Map"), key}).real() == 1; }
  double Height(const char* global) { return game.Call("ds_grid_height", {game.Global(global)}).real(); }
  // Takes the column first and the row second, as ds_grid_get does. The first argument is the name
  // of a global, so what is read is the grid the game now points to, not the node's field.
  double Cell(const char* global, int c, int r) { return game.Call("ds_grid_get", {game.Global(global), c, r}).real(); }
};

TEST_F(CaptureTest, ANodeCaptureHandsTheRoomOverAndSaves) {
  // Three guards for the three statuses: state 33 gives 2, state 34 gives 1, and the third,
  // destroyed once the node has listed it, gives 0.
  CInstance* patrol = Guard(33);
  CInstance* idle = Guard(34);
  CInstance* killed = Guard(33);
  CInstance* door = game.Create("obj_door", 50, 60);
  game.Set(door, "open", 1);
  game.Set(door, "sec_open", 0);
  CInstance* device = game.Create("obj_switch");
  for (const char* flag : {"on", "active", "checked", "clickable"}) game.Set(device, flag, 1);
  // The position of this call matters. The guards before it are listed at once, while the key,
  // turret and pickup made after it still appear in the results, so those are gathered at capture
  // time.
  CInstance* node = ReadyNode();
  CInstance* later = Guard(33);  // made after the node: no row
  game.Call("instance_destroy", {killed->id});
  CInstance* key = game.Create("obj_key");
  // The six values differ from one another, so a value landing in the wrong column would show; hp,
  // for example, is expected as 7 in column 6.
  CInstance* turret = game.Create("obj_turret");
  for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
           {"hp_1_current", 3}, {"hp_2_current", 4}, {"hp_1_flag", 1}, {"hp_2_flag", 0}, {"hp_max", 9}, {"hp", 7}}) {
    game.Set(turret, name, value);
  }
  CInstance* pickup = game.Create("obj_energy", 70, 80);
  game.Set(pickup, "pickup_id", "energy");
  game.Set(pickup, "dropped", 1);
  CInstance* zone = game.Create("obj_deactivate");
  CInstance* player = Dodor(210, 210);
  // Sets up each way a tier can be merged: lore has the larger live value (1 and 3 give 3), alert
  // has the larger level value (1 and 0 keep 1), and expert has only its live value set here and
  // gives 1.
  game.SetGlobal("key_temp", 2);
  game.SetGlobal("lore_count_level", 1);
  game.SetGlobal("lore_count_temp", 3);
  game.SetGlobal("alert_flag_level", 1);
  game.SetGlobal("alert_flag_temp", 0);
  game.SetGlobal("expert_flag_temp", 1);
  // Marks a cell in the temporary grid so that its later match with the checkpoint grid comes from
  // a copy and not from two untouched grids.
  game.Call("ds_grid_set", {game.Global("objective_grid_checkpoint_temp"), 1, 1, 1});

  Collide(node);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Num(node, "activated"), 1);
  EXPECT_EQ(Tones(), (std::vector<double>{217}));
  EXPECT_FALSE(game.Call("instance_exists", {zone->id}).real() == 1) << "the zones woke";
  EXPECT_EQ(GlobalNum("checkpoint"), node->id);
  EXPECT_EQ(GlobalNum("key"), 2);
  EXPECT_EQ(GridText(game.Global("objective_grid_checkpoint")), GridText(game.Global("objective_grid_checkpoint_temp")));
  // Hand-over: the globals name the node's own structures.
  for (const char* name : {"enemy_grid", "door_grid", "electric_grid", "body_grid", "ammo_grid", "turret_grid",
                           "dialogue_grid", "checkpoint_grid", "key_list"}) {
    // Compares indices, not contents: the capture passes its structures on without copying them,
    // so the global and the node's field name the same grid.
    EXPECT_EQ(GlobalNum(name), Num(node, name)) << name;
  }
  ASSERT_EQ(Height("enemy_grid"), 3) << "the guard made later has no row";
  // Collected by guard id because the order of the rows is not part of what is promised; only the
  // pairing of id and status is.
  std::map<double, double> status;
  for (int r = 0; r < 3; ++r) status[Cell("enemy_grid", 0, r)] = Cell("enemy_grid", 1, r);
  EXPECT_EQ(status, (std::map<double, double>{{patrol->id, 2}, {idle->id, 1}, {killed->id, 0}}))
      << "patrolling 2, other states 1, listed then killed 0";
  EXPECT_EQ(Cell("door_grid", 1, 0), 1);
  EXPECT_EQ(Cell("door_grid", 3, 0), 50);
  EXPECT_EQ(Cell("door_grid", 4, 0), 60);
  EXPECT_EQ(Cell("electric_grid", 4, 0), 1);
  EXPECT_EQ(Cell("turret_grid", 0, 0), turret->id);
  EXPECT_EQ(Cell("turret_grid", 6, 0), 7);
  EXPECT_EQ(Cell("ammo_grid", 0, 0), 70);
  EXPECT_EQ(Cell("ammo_grid", 3, 0), 1);
  EXPECT_EQ(Cell("ammo_grid", 4, 0), pickup->id);
  // Kinds the room lacks: grids of height 0, handed over and saved all the same.
  for (const char* name : {"body_grid", "dialogue_grid"}) {
    EXPECT_EQ(Height(name), 0) << name;
    EXPECT_EQ(Saved((std::string(name) + "_h").c_str()).real(), 0) << name;
  }
  // The capturing node does not list itself here. An automatic checkpoint does, as the test of the
  // automatic capture shows.
  EXPECT_EQ(Height("checkpoint_grid"), 0);
  EXPECT_EQ(game.ListItems(game.Global("key_list")).size(), 1u);
  EXPECT_EQ(game.ListItems(game.Global("key_list"))[0].real(), key->id);
  // The character's stats, bonuses and all; the tiers take the larger value and clear the live one.
  EXPECT_EQ(GlobalNum("dodor_hp"), 70);
  EXPECT_EQ(GlobalNum("dodor_grenade_amount"), 1);
  EXPECT_EQ(GlobalNum("medkit_amount"), 2);
  EXPECT_EQ(GlobalNum("dodor_kills_temp_room"), 4);
  EXPECT_EQ(GlobalNum("lore_count_level"), 3);
  EXPECT_EQ(GlobalNum("lore_count_temp"), 0);
  EXPECT_EQ(GlobalNum("alert_flag_level"), 1);
  EXPECT_EQ(GlobalNum("expert_flag_level"), 1);
  EXPECT_EQ(GlobalNum("expert_flag_temp"), 0);
  // The blood layer (present, empty) gives an empty grid.
  EXPECT_EQ(Height("blood_grid"), 0);
  EXPECT_EQ(Num(node, "total_blood"), 0);
  (void)later;
  (void)player;
}

TEST_F(CaptureTest, ADoorOrDeviceGoneBeforeTheCaptureKeepsItsRowAsItWas) {
  CInstance* door = game.Create("obj_door", 50, 60);
  CInstance* device = game.Create("obj_switch");
  CInstance* node = ReadyNode();
  const double door_id = door->id;
  const double device_id = device->id;
  // Fills columns 1 to 4 of the node's own rows with 7 and leaves the id in column 0. The capture
  // would overwrite these from a living door or device, so finding 7 afterwards shows that a row
  // whose instance is gone was skipped, neither rewritten nor removed.
  for (const char* grid : {"door_grid", "electric_grid"}) {
    for (int c = 1; c <= 4; ++c) game.Call("ds_grid_set", {game.Get(node, grid), c, 0, 7});
  }
  game.Call("instance_destroy", {door_id});
  game.Call("instance_destroy", {device_id});
  Dodor(210, 210);
  Collide(node);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Num(node, "activated"), 1);
  ASSERT_EQ(Height("door_grid"), 1);
  ASSERT_EQ(Height("electric_grid"), 1);
  EXPECT_EQ(Cell("door_grid", 0, 0), door_id);
  EXPECT_EQ(Cell("electric_grid", 0, 0), device_id);
  for (int c = 1; c <= 4; ++c) {
    EXPECT_EQ(Cell("door_grid", c, 0), 7) << c;
    EXPECT_EQ(Cell("electric_grid", c, 0), 7) << c;
  }
}

// A new game's first capture: the body, turret, message-box and checkpoint grids were never set
// before it (the start-up sets the other level-state globals); it hands its own over all the same.
// No area map was copied (player_grid and floor_grid -1): the record leaves the map's grids out.
class FirstCaptureTest : public CaptureTest {
 protected:
  void SetUp() override {
    // Must be set before the load, which builds the globals; set afterwards it would come too late
    // to leave the four grids unset.
    startUpLevelState = true;
    LoadCheckpointGame();
  }
};

TEST_F(FirstCaptureTest, TheGlobalsTheStartUpLeftUnsetTakeTheCapturesGrids) {
  CInstance* node = ReadyNode();
  Dodor(210, 210);
  Collide(node);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Num(node, "activated"), 1);
  for (const char* grid : {"body_grid", "turret_grid", "dialogue_grid", "checkpoint_grid"}) {
    EXPECT_EQ(GlobalNum(grid), Num(node, grid)) << grid;
    EXPECT_EQ(Height(grid), 0) << grid;
  }
  EXPECT_TRUE(IsSaved("checkpoint_grid"));
  // Checks that the keys are absent, not that they are zero. The marker list is still written, so
  // leaving out the map's grids does not stop the rest of the record.
  for (const char* key : {"player_grid", "player_grid_w", "player_grid_h", "floor_grid", "floor_grid_w", "floor_grid_h"})
    EXPECT_FALSE(IsSaved(key)) << key;
  EXPECT_TRUE(IsSaved("object_list"));
}

TEST_F(CaptureTest, TheRecordHoldsTheKeysOfTheCapture) {
  CInstance* node = ReadyNode(224, 96);
  Dodor(230, 100);
  // The level number differs from the room index on purpose: "level" must come out as 0 and
  // "current_level" as 14, so mixing them up would fail.
  game.SetGlobal("current_level", 14);
  game.SetGlobal("alert_flag_temp", 1);
  // The run's live kill count, 11, differs from the character's own count, 4. The record keeps
  // both apart: dodor_kills and dodor_kills_temp_room hold 4, dodor_kills_temp holds 11.
  game.SetGlobal("dodor_kills_temp", 11);
  Collide(node);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Saved("level").real(), 0) << "the room's index, as a number";
  EXPECT_TRUE(Saved("level").is_number());
  EXPECT_EQ(Saved("current_level").real(), 14);
  EXPECT_STREQ(Saved("character").text(), "obj_dodor");
  EXPECT_EQ(Saved("checkpoint_x").real(), 224);
  EXPECT_EQ(Saved("checkpoint_y").real(), 96);
  // Each of these grids is saved as three keys, its text plus a width and a height under the same
  // name with _w and _h. The objective grids checked next have the text alone.
  for (const char* grid : {"player_grid", "floor_grid", "enemy_grid", "door_grid", "electric_grid", "body_grid",
                           "blood_grid", "ammo_grid", "turret_grid", "dialogue_grid", "checkpoint_grid"}) {
    const std::string key = grid;
    EXPECT_EQ(std::string(Saved(grid).text()), GridText(game.Global(grid))) << grid;
    EXPECT_EQ(Saved((key + "_w").c_str()).real(), game.Call("ds_grid_width", {game.Global(grid)}).real()) << grid;
    EXPECT_EQ(Saved((key + "_h").c_str()).real(), Height(grid)) << grid;
  }
  for (const char* grid : {"objective_grid", "objective_grid_room", "objective_grid_checkpoint",
                           "objective_grid_checkpoint_temp"}) {
    EXPECT_EQ(std::string(Saved(grid).text()), GridText(game.Global(grid))) << grid;
    EXPECT_FALSE(IsSaved((std::string(grid) + "_w").c_str())) << grid;
  }
  for (const char* list : {"object_list", "key_list", "kills_list"}) {
    EXPECT_STREQ(Saved(list).text(), game.Call("ds_list_write", {game.Global(list)}).text()) << list;
  }
  // The record is written after the tiers are committed: alert_flag_temp was set to 1, yet it is
  // saved as 0 while alert_flag_level is saved as 1. Saving before the commit would store the flag
  // in the wrong tier.
  for (const char* temp : {"lore_count_temp", "alert_flag_temp", "invincible_flag_temp", "expert_flag_temp"}) {
    EXPECT_EQ(Saved(temp).real(), 0) << temp;
  }
  EXPECT_EQ(Saved("alert_flag_level").real(), 1);
  EXPECT_EQ(Saved("dodor_kills").real(), 4);
  EXPECT_EQ(Saved("dodor_kills_temp_room").real(), Saved("dodor_kills").real());
  EXPECT_EQ(Saved("dodor_kills_temp").real(), 11);
  EXPECT_EQ(Saved("dodor_hp").real(), 70);
  EXPECT_FALSE(IsSaved("ziv_hp")) << "a character without an instance writes no keys";
  EXPECT_FALSE(IsSaved("dodor_grenade_amount")) << "grenades are not part of the record";
}

TEST_F(CaptureTest, AnAutomaticCaptureWritesItsOwnRowAndKeepsAnEarlierMap) {
  CInstance* node = ReadyNode();
  Dodor(210, 210);
  Collide(node);
  // Kept as a string of its own, so that it can be compared after the second capture has written
  // to the same map.
  const std::string earlierMap = Saved("player_grid").text();
  // The explored map changes; an automatic capture does not write it.
  game.Call("ds_grid_set", {game.Global("player_grid"), 0, 0, 5});
  CInstance* a = game.Create("obj_checkpoint_auto", 210, 210);
  Collide(a);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Num(a, "activated"), 1);
  EXPECT_EQ(GlobalNum("checkpoint"), a->id);
  EXPECT_EQ(Tones(), (std::vector<double>{217})) << "no activation sound of its own";
  // The two checks belong together: the record still has the old text, and the live grid really
  // did change, so the match is not just an unchanged map.
  EXPECT_EQ(std::string(Saved("player_grid").text()), earlierMap);
  EXPECT_NE(GridText(game.Global("player_grid")), earlierMap);
  // The node from the first capture is in the room too, yet there is one row and it belongs to the
  // automatic checkpoint.
  ASSERT_EQ(Height("checkpoint_grid"), 1);
  EXPECT_EQ(Cell("checkpoint_grid", 0, 0), a->id);
  EXPECT_EQ(Cell("checkpoint_grid", 1, 0), 0) << "its own row is taken before it activates";
}

TEST_F(CaptureTest, ASecondCaptureReplacesEveryIndexAndFreesTheFirstsStructures) {
  CInstance* first = ReadyNode(200, 200);
  CInstance* second = ReadyNode(400, 400);
  CInstance* player = Dodor(210, 210);
  Collide(first);
  // Remembers the first capture's indices by name, as the second capture is about to replace them
  // in the globals.
  std::map<std::string, double> before;
  for (const char* name : {"enemy_grid", "door_grid", "electric_grid", "body_grid", "ammo_grid", "turret_grid",
                           "dialogue_grid", "checkpoint_grid"}) {
    before[name] = GlobalNum(name);
  }
  const double firstKeys = GlobalNum("key_list");
  player->SetPosition(410, 410);
  Collide(second);
  ASSERT_EQ(game.LastError(), "");
  for (const auto& [name, index] : before) {
    EXPECT_EQ(GlobalNum(name.c_str()), Num(second, name.c_str())) << name;
    // The first node's fields are not reset, so after this point they name freed grids. Code that
    // reads a checkpoint's structures should go through the globals or through the checkpoint that
    // captured last.
    EXPECT_EQ(Num(first, name.c_str()), index) << name << ": the first keeps its indices";
  }
  // The second node's structures are live; the first's, which nothing reads any more, are gone.
  constexpr double kList = 2, kGrid = 5;
  for (const auto& [name, index] : before) {
    EXPECT_EQ(game.Call("ds_exists", {GlobalNum(name.c_str()), kGrid}).real(), 1) << name;
    EXPECT_EQ(game.Call("ds_exists", {index, kGrid}).real(), 0) << name;
  }
  // This also fixes an order. A freed list's slot goes to the next list made, so if the old key
  // list were freed before the new one was created, both would have the same index and this would
  // read 1.
  EXPECT_EQ(game.Call("ds_exists", {firstKeys, kList}).real(), 0);
  EXPECT_EQ(game.Call("ds_exists", {GlobalNum("key_list"), kList}).real(), 1);
  EXPECT_EQ(GlobalNum("checkpoint"), second->id);
}

TEST_F(CaptureTest, ARefusedCaptureChangesNothingAndShowsNoBanner) {
  // A guard chasing while asleep in a zone: the gate does not see it, the capture wakes it.
  CInstance* guard = Guard(35);
  CInstance* node = ReadyNode();
  // Put to sleep only after the node was made, so the node has already listed it. The Collision's
  // first look at the room finds no chasing guard; the capture then wakes the zone's instances and
  // must check again before it commits anything.
  game.Call("instance_deactivate_object", {guard->id});
  game.Create("obj_deactivate");
  Dodor(210, 210);
  // The key count and the objective cell are pending changes that a successful capture would
  // commit. They are what the checks below look for if a refusal came too late.
  game.SetGlobal("key_temp", 3);
  game.Call("ds_grid_set", {game.Global("objective_grid_checkpoint_temp"), 0, 0, 1});
  const std::string objectives = GridText(game.Global("objective_grid_checkpoint"));
  Collide(node);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(game.Instances("obj_guard").size(), 1u) << "the zone woke it";
  EXPECT_EQ(Num(node, "activated"), 0);
  EXPECT_EQ(Num(node, "draw_checkpoint"), 0) << "no banner";
  EXPECT_EQ(GlobalNum("key"), 0) << "the key count is not committed";
  EXPECT_EQ(GridText(game.Global("objective_grid_checkpoint")), objectives);
  EXPECT_EQ(GlobalNum("checkpoint"), -1);
  EXPECT_EQ(GlobalNum("key_list"), -1);
  EXPECT_FALSE(IsSaved("level")) << "nothing saved";
  EXPECT_TRUE(Tones().empty());
  // The next step's gate now sees the guard and refuses while it chases.
  game.Step();
  EXPECT_EQ(Num(node, "activated"), 0);
  game.Set(guard, "state", 33);
  game.Step();
  EXPECT_EQ(Num(node, "activated"), 1);
}

TEST_F(CaptureTest, TheReActivationHandsOverPartAndSavesNothing) {
  CInstance* a = game.Create("obj_checkpoint_auto", 600, 600);
  game.Set(a, "activated", 1);  // as the restore left it
  // These two empty grids exist only for their indices. Finding the same indices afterwards shows
  // that the event neither replaced nor cleared the globals.
  game.SetGlobal("dialogue_grid", game.Call("ds_grid_create", {1, 0}));
  game.SetGlobal("door_grid", game.Call("ds_grid_create", {5, 0}));
  const double dialogue = GlobalNum("dialogue_grid");
  const double doors = GlobalNum("door_grid");
  CInstance* spider = game.Create("obj_spider", 210, 210);
  for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
           {"ammo_clip", 1}, {"ammo_clip_size", 2}, {"ammo_capacity", 3}, {"hp", 4}, {"energy", 5},
           {"grenade_amount", 999}, {"invisibility_amount", 6}, {"kills", 7}}) {
    game.Set(spider, name, value);
  }
  // Differs from the 6 on the instance, so a copy of the cloak amount would show as 6. The
  // grenades and kills set beside it are copied, as 999 and 7.
  game.SetGlobal("spider_invisibility_amount", 2);
  game.SetGlobal("key_temp", 1);
  // Made without ReadyNode, since this event is meant for a node still in its just-created state;
  // the Alarm is then run by hand instead of waiting for its countdown.
  CInstance* node = game.Create("obj_checkpoint", 200, 200);
  game.RunEvent(node, EVENT_ALARM, 1);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Num(node, "activated"), 1);
  EXPECT_EQ(Num(node, "stand_index"), 4000);
  EXPECT_EQ(Num(node, "draw_checkpoint"), 1);
  EXPECT_EQ(GlobalNum("checkpoint"), node->id);
  EXPECT_EQ(GlobalNum("key"), 1);
  for (const char* name : {"enemy_grid", "electric_grid", "body_grid", "ammo_grid", "turret_grid"}) {
    EXPECT_EQ(GlobalNum(name), Num(node, name)) << name;
  }
  EXPECT_EQ(GlobalNum("dialogue_grid"), dialogue);
  EXPECT_EQ(GlobalNum("door_grid"), doors) << "doors are not captured";
  EXPECT_EQ(GlobalNum("key_list"), -1);
  EXPECT_EQ(GlobalNum("spider_invisibility_amount"), 2) << "the cloak is not copied";
  EXPECT_EQ(GlobalNum("spider_grenade_amount"), 999);
  EXPECT_EQ(GlobalNum("spider_kills_temp_room"), 7);
  EXPECT_EQ(game.Call("array_length_1d", {game.Global("Blood_Copy_Array")}).real(), 0);
  EXPECT_EQ(GlobalNum("blood_grid"), -1) << "the blood grid is left as it was";
  EXPECT_FALSE(IsSaved("level"));
  EXPECT_TRUE(Tones().empty());
  // The node is activated now: its Alarm 1 raises nothing and captures nothing.
  const double enemies = GlobalNum("enemy_grid");
  // Raised to 5 so that a second capture would be visible: the committed count must stay at 1 and
  // the enemy grid must keep its index.
  game.SetGlobal("key_temp", 5);
  game.RunEvent(node, EVENT_ALARM, 1);
  EXPECT_EQ(Num(node, "stand_index"), 4000);
  EXPECT_EQ(GlobalNum("key"), 1);
  EXPECT_EQ(GlobalNum("enemy_grid"), enemies);
}

TEST_F(CaptureTest, AReActivationWithThePlayerElsewhereDoesNothing) {
  Dodor(600, 600);
  CInstance* node = game.Create("obj_checkpoint", 200, 200);
  // Here the Alarm counts down by itself. Three steps are enough for it to fire, find the player
  // about 566 pixels away and end without re-arming.
  game.Step(3);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Num(node, "activated"), 0);
  EXPECT_EQ(Num(node, "stand_index"), 0);
  EXPECT_EQ(node->alarm[1], -1) << "it does not fire again";
  EXPECT_EQ(GlobalNum("checkpoint"), -1);
}

TEST_F(CaptureTest, ACaptureWrittenToSaveJsonComesBackThroughContinue) {
  CInstance* node = ReadyNode();
  // Made after the node and so not listed, which sends an enemy grid of height 0 through the file
  // as well.
  Guard(33);
  game.Create("obj_door", 10, 20);
  game.Create("obj_key");
  CInstance* pickup = game.Create("obj_ammo", 30, 40);
  game.Set(pickup, "pickup_id", "ammo");
  game.Set(pickup, "dropped", 0);
  Dodor(210, 210);
  Collide(node);
  ASSERT_EQ(game.LastError(), "");
  // The save queue's driver issues the write; the asynchronous phase does it and hands the
  // result back, which puts the finished file in place.
  CInstance* driver = game.Create("obj_queue_test_driver");
  for (int i = 0; i < 3; ++i) {
    game.RunEvent(driver, EVENT_STEP, 0);
    game.AsyncPhase();
  }
  const std::string path = game.SaveArea() + "/-1/save.json";
  ASSERT_TRUE(std::filesystem::exists(path));
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  // What the capture handed over, as text.
  std::map<std::string, std::string> expected;
  // Must be read before Continue runs, as that replaces these same globals.
  for (const char* grid : {"player_grid", "floor_grid", "enemy_grid", "door_grid", "electric_grid", "body_grid",
                           "blood_grid", "ammo_grid", "turret_grid", "dialogue_grid", "checkpoint_grid",
                           "objective_grid_checkpoint"}) {
    expected[grid] = GridText(game.Global(grid));
  }
  const std::string keys = game.Call("ds_list_write", {game.Global("key_list")}).text();
  // Continue reads the file's map back into the globals.
  game.SetGlobal("Game_Save_Map", game.Call("json_decode", {text.c_str()}));
  game.SetGlobal("key_list", game.Call("ds_list_create"));
  CInstance* persist = game.Create("obj_persist");
  CInstance* title = game.Create("obj_capture_test_title");
  game.Set(title, "new_game", 0);
  game.Set(title, "_continue", game.MapGet(game.Global("Game_Save_Map"), "level"));
  game.RunEvent(title, EVENT_ALARM, 0);
  ASSERT_EQ(game.LastError(), "");
  for (const auto& [grid, written] : expected) EXPECT_EQ(GridText(game.Global(grid.c_str())), written) << grid;
  EXPECT_EQ(std::string(game.Call("ds_list_write", {game.Global("key_list")}).text()), keys);
  EXPECT_EQ(GlobalNum("checkpoint_x"), 200);
  EXPECT_EQ(GlobalNum("dodor_hp"), 70);
  EXPECT_EQ(GlobalNum("character"), game.ObjectIndex("obj_dodor"));
  EXPECT_EQ(persist->alarm[1], 3) << "the restore is armed";
}

// The marker list that a map copy stops naming is freed: the game's old list when a node capture
// hands the game the controller's, the controller's own when a re-activation hands it the game's.
TEST_F(CaptureTest, AMapCopyFreesTheMarkerListItLetsGo) {
  constexpr double kList = 2;
  struct Row {
    const char* event;
    bool shared;  // the game already names the controller's list
  };
  for (const Row& row : {Row{"node", false}, Row{"node", true}, Row{"re-activation", false},
                         Row{"re-activation", true}}) {
    SCOPED_TRACE(std::string(row.event) + (row.shared ? ", shared" : ""));
    game.SetGlobal("checkpoint", -1);
    CInstance* map = game.Create("obj_map_controller");
    game.Set(map, "player_grid", game.Call("ds_grid_create", {3, 2}));
    game.Set(map, "floor_grid", game.Call("ds_grid_create", {3, 2}));
    const Value own = game.Call("ds_list_create");
    game.Set(map, "object_list", own);
    // In a shared row the game and the controller name one list, so the copy lets go of nothing
    // and must free nothing; freeing it there would destroy the list still in use.
    const Value games = row.shared ? own : game.Call("ds_list_create");
    game.SetGlobal("object_list", games);
    game.SetGlobal("key_list", -1);  // so that the node's new key list frees none
    CInstance* player = Dodor(210, 210);
    const bool node = std::string(row.event) == "node";
    CInstance* checkpoint = node ? ReadyNode() : game.Create("obj_checkpoint", 200, 200);
    // Counted, as a freed list's slot goes to the next list made (the node's key list).
    const int32_t lists = DsList_CountLive();
    if (node) {
      Collide(checkpoint);
    } else {
      game.RunEvent(checkpoint, EVENT_ALARM, 1);
    }
    ASSERT_EQ(game.LastError(), "");
    ASSERT_EQ(Num(checkpoint, "activated"), 1);
    // A node capture copies from controller to game, so the controller's list survives; a
    // re-activation copies the other way, so the game's does. Both must name the survivor
    // afterwards.
    const Value kept = node ? own : games;
    EXPECT_TRUE(game.Global("object_list") == kept);
    EXPECT_TRUE(game.Get(map, "object_list") == kept);
    EXPECT_EQ(game.Call("ds_exists", {kept, kList}).real(), 1);
    // Worked out for each row: node gives +1 for the new key list and -1 for the old marker list,
    // so 0; shared node gives +1; re-activation gives -1; shared re-activation gives 0.
    EXPECT_EQ(DsList_CountLive(), lists + (node ? 1 : 0) - (row.shared ? 0 : 1)) << "the other list goes";
    // The Step after the destroys lets the instances be freed at its end, so the next row does not
    // meet this row's checkpoint, player or controller.
    for (CInstance* i : {checkpoint, player, map}) game.Call("instance_destroy", {i->id});
    game.Step();
  }
}

// The three events side by side: what each runs and hands over.
TEST_F(CaptureTest, TheThreeEventsAsOneTable) {
  struct Row {
    const char* event;
    bool sound;         // activation sound 217
    bool keyCards;      // a new key_list handed over
    bool doors;         // door_grid handed over
    bool boxes;         // dialogue_grid and checkpoint_grid handed over
    bool bloodGrid;     // a new blood_grid
    int mapCopy;        // 1 controller -> globals, 2 create_map, 3 globals -> controller
    bool saved;         // "level" written and the tiers committed
  };
  const std::vector<Row> table{
      {"node", true, true, true, true, true, 1, true},
      {"automatic", false, true, true, true, true, 2, true},
      {"re-activation", false, false, false, false, false, 3, false},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.event);
    // Every global a row inspects goes back to a known value first. With the grids at -1, any
    // other value afterwards means this row's event handed one over, and the cleared map keeps
    // "level" from an earlier row from counting.
    game.SetGlobal("checkpoint", -1);
    game.Call("ds_map_clear", {game.Global("Game_Save_Map")});
    game.SetGlobal("lore_count_temp", 2);
    game.SetGlobal("lore_count_level", 0);
    for (const char* name : {"key_list", "door_grid", "dialogue_grid", "checkpoint_grid", "blood_grid"}) {
      game.SetGlobal(name, -1);
    }
    CInstance* persist = game.Create("obj_persist");
    game.Set(persist, "create_map", 0);
    CInstance* map = game.Create("obj_map_controller");
    const Value mapGrid = game.Call("ds_grid_create", {3, 2});
    // The controller's grid holds 8 and the game's holds 4, so one cell tells the direction of the
    // copy: a global of 8 means controller to game, and a controller cell of 4 means game to
    // controller.
    game.Call("ds_grid_set", {mapGrid, 0, 0, 8});
    game.Set(map, "player_grid", mapGrid);
    game.Set(map, "floor_grid", game.Call("ds_grid_create", {3, 2}));
    game.Set(map, "object_list", game.Call("ds_list_create"));
    game.Call("ds_grid_clear", {game.Global("player_grid"), 4});
    CInstance* player = Dodor(210, 210);
    // Recorded calls pile up over the rows, so each row compares with the count before its event.
    const size_t sounds = game.Calls("audio_play_sound_on").size();
    CInstance* checkpoint = nullptr;
    if (std::string(row.event) == "node") {
      checkpoint = ReadyNode();
      Collide(checkpoint);
    } else if (std::string(row.event) == "automatic") {
      checkpoint = game.Create("obj_checkpoint_auto", 200, 200);
      Collide(checkpoint);
    } else {
      checkpoint = game.Create("obj_checkpoint", 200, 200);
      game.RunEvent(checkpoint, EVENT_ALARM, 1);
    }
    ASSERT_EQ(game.LastError(), "");
    EXPECT_EQ(Num(checkpoint, "activated"), 1);
    EXPECT_EQ(GlobalNum("checkpoint"), checkpoint->id);
    EXPECT_EQ(game.Calls("audio_play_sound_on").size() > sounds, row.sound);
    EXPECT_EQ(GlobalNum("key_list") != -1, row.keyCards);
    EXPECT_EQ(GlobalNum("door_grid") != -1, row.doors);
    EXPECT_EQ(GlobalNum("dialogue_grid") != -1, row.boxes);
    EXPECT_EQ(GlobalNum("checkpoint_grid") != -1, row.boxes);
    EXPECT_EQ(GlobalNum("blood_grid") != -1, row.bloodGrid);
    EXPECT_EQ(GlobalNum("enemy_grid"), Num(checkpoint, "enemy_grid")) << "every event hands the enemies over";
    const double globalCell = game.Call("ds_grid_get", {game.Global("player_grid"), 0, 0}).real();
    const double controllerCell = game.Call("ds_grid_get", {mapGrid, 0, 0}).real();
    switch (row.mapCopy) {
      case 1: EXPECT_EQ(globalCell, 8); break;
      // The automatic event copies nothing itself: it raises create_map on obj_persist and leaves
      // the game's cell at 4.
      case 2: EXPECT_EQ(Num(persist, "create_map"), 1); EXPECT_EQ(globalCell, 4); break;
      case 3: EXPECT_EQ(controllerCell, 4); break;
    }
    EXPECT_EQ(IsSaved("level"), row.saved);
    // Starts from a level of 0 and a live count of 2. An event that saves moves the 2 up and
    // clears the live count; one that does not leaves both as they were.
    EXPECT_EQ(GlobalNum("lore_count_level"), row.saved ? 2 : 0);
    EXPECT_EQ(GlobalNum("lore_count_temp"), row.saved ? 0 : 2);
    for (CInstance* i : {checkpoint, player, map, persist}) game.Call("instance_destroy", {i->id});
    game.Step();
  }
}

}  // namespace
}  // namespace xyl::test
