// The checkpoint restore of the persistent controller (Alarm 0 after a reset, Alarm 1 after
// Continue) over one fixture room: what each grid row does to the room's instances, the waits for
// a player, the epilogue rooms' boxes, and where a loaded game differs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/state/PersistGame.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

// The wait of both alarms depends on the room's speed, so the tests need a way to set this
// built-in from outside a room.
KW_BUILTIN_VARS(room_speed);

// Test only: the room's speed for the re-arm cases.
KW_SCRIPT(restore_test_room_speed) {
  // Load registers this script by name, so it has to run before a test calls the script through
  // RunScript.
  room_speed = argument[0];
  return 0;
}

namespace test {
namespace {

// Fixture for both restores. A test calls Load, creates the room's instances, describes the saved
// state with Rows and globals, fires Alarm and then reads the instances back. Load leaves the
// level state empty, so an instance that a restore checks against a list or grid counts as
// unlisted until the test adds its row.
class RestoreTest : public PersistGameTest {
 protected:
  void Load(const std::vector<std::string>& rooms = {}) {
    persistentController = true;
    moreRooms = rooms;
    std::vector<TestObject> more;
    for (const char* parent : {"obj_player_parent", "obj_enemy_parent", "obj_pickup_parent", "obj_door_parent",
                               "obj_electronic_parent"}) {
      more.emplace_back(parent, "", false, false);
    }
    // The parent matters here: the restore handles players, enemies, pickups, doors and devices by
    // kind, so obj_camera and obj_switch both answer to rows of electric_grid. An empty parent
    // means the object stands alone.
    for (const auto& [name, parent] : std::vector<std::pair<const char*, const char*>>{
             {"obj_dodor", "obj_player_parent"}, {"obj_ziv", "obj_player_parent"}, {"obj_spider", "obj_player_parent"},
             {"obj_guard", "obj_enemy_parent"}, {"obj_ammo", "obj_pickup_parent"}, {"obj_energy", "obj_pickup_parent"},
             {"obj_health", "obj_pickup_parent"}, {"obj_door", "obj_door_parent"}, {"obj_camera", "obj_electronic_parent"},
             {"obj_switch", "obj_electronic_parent"}, {"obj_checkpoint", ""}, {"obj_deactivate", ""}, {"obj_key", ""},
             {"obj_turret", ""}, {"obj_dialogue", ""}, {"obj_checkpoint_auto", ""}, {"obj_enemy_body", ""},
             {"obj_player_camera", ""}, {"obj_map_controller", ""}, {"obj_noise", ""}}) {
      more.emplace_back(name, parent, false, false);
    }
    game.AddScript("restore_test_room_speed");
    LoadGame({}, "", more);
    persist = game.Create("obj_persist");
    // An empty level state: every grid of its width with no rows, an empty key list.
    for (const auto& [grid, width] : std::vector<std::pair<const char*, int>>{
             {"turret_grid", 7}, {"dialogue_grid", 1}, {"checkpoint_grid", 2}, {"enemy_grid", 2}, {"body_grid", 9},
             {"ammo_grid", 5}, {"door_grid", 5}, {"electric_grid", 5}}) {
      game.SetGlobal(grid, game.Call("ds_grid_create", {width, 0}));
    }
    game.SetGlobal("key_list", game.Call("ds_list_create"));
  }
  // A grid global of these rows (cells as given: numbers or texts).
  void Rows(const std::string& grid, int width, const std::vector<std::vector<Value>>& rows) {
    // The width is passed apart from the rows, so a row may be shorter than the grid; its
    // remaining cells keep the grid's initial 0. With no rows the grid has height 0, which means
    // nothing of that kind was saved.
    const Value g = game.Call("ds_grid_create", {width, static_cast<double>(rows.size())});
    for (size_t r = 0; r < rows.size(); ++r) {
      // Grid cells are addressed column first, then row, the reverse of the nesting of `rows`.
      for (size_t c = 0; c < rows[r].size(); ++c) game.Call("ds_grid_set", {g, static_cast<double>(c), static_cast<double>(r), rows[r][c]});
    }
    game.SetGlobal(grid, g);
  }
  // Runs the event directly instead of counting the alarm down. The alarm's value afterwards
  // therefore shows only whether the event armed itself again: -1 means the restore ran through.
  void Alarm(int n) { game.RunEvent(persist, EVENT_ALARM, n); }
  bool Alive(CInstance* i) { return game.Call("instance_exists", {i->id}).real() == 1; }
  // Also used on instances the restore has destroyed: their variables can still be read through
  // the pointer, which is how the tests see how an instance was removed.
  double Num(CInstance* i, const char* name) { return game.Get(i, name).real(); }
  CInstance* persist = nullptr;
};

// The wait is a thirtieth of a second counted in steps: 60 / 30 = 2 and 90 / 30 = 3. At 25 the
// quotient is about 0.83, and the expected wait is 1.
TEST_F(RestoreTest, WithoutAPlayerTheAlarmWaitsAgain) {
  Load();
  struct Case {
    double speed;
    int alarm;
    int wait;
  };
  // Below 30 steps a second the wait is still a step, or the restore would never come.
  for (const Case& c : std::vector<Case>{{60, 0, 2}, {90, 1, 3}, {30, 0, 1}, {25, 0, 1}, {20, 1, 1}}) {
    game.RunScript("restore_test_room_speed", {c.speed}, persist);
    // The key list is empty, so a restore that ran would remove this key. Its survival shows that
    // the event stopped before touching the room.
    CInstance* key = game.Create("obj_key");
    Alarm(c.alarm);
    EXPECT_EQ(persist->alarm[c.alarm], c.wait) << c.speed;
    EXPECT_TRUE(Alive(key)) << "nothing else happens";
    // Cases share the two alarms, so the armed value is cleared before the next case reads it.
    persist->alarm[c.alarm] = -1;
  }
}

// One restore with an instance for each outcome: listed, unlisted, and listed with a status that
// changes or removes it. The values set beforehand differ from those expected wherever a change
// has to show.
TEST_F(RestoreTest, AResetPutsTheCheckpointsRoomStateBack) {
  Load();
  CInstance* player = game.Create("obj_dodor", 10, 10);
  CInstance* other = game.Create("obj_spider", 20, 20);
  CInstance* checkpoint = game.Create("obj_checkpoint", 300, 200);
  // The global holds the instance's id, and the restore takes the position from that instance,
  // here 300, 200.
  game.SetGlobal("checkpoint", checkpoint->id);
  CInstance* zone = game.Create("obj_deactivate");
  CInstance* keptKey = game.Create("obj_key");
  CInstance* takenKey = game.Create("obj_key");
  CInstance* turret = game.Create("obj_turret");
  CInstance* goneTurret = game.Create("obj_turret");
  // Set to 1 so that the restore's clearing of it before the removal can be seen.
  game.Set(goneTurret, "death_sound", 1);
  CInstance* box = game.Create("obj_dialogue");
  CInstance* usedBox = game.Create("obj_dialogue");
  CInstance* autoCp = game.Create("obj_checkpoint_auto");
  CInstance* patrol = game.Create("obj_guard");
  CInstance* alerted = game.Create("obj_guard");
  CInstance* dead = game.Create("obj_guard");
  // 33 is a marker that differs from 34, the state an enemy with status 1 gets, so a kept state
  // and a set one can be told apart.
  for (CInstance* e : {patrol, alerted, dead}) game.Set(e, "state", 33);
  CInstance* keptAmmo = game.Create("obj_ammo", 5, 5);
  CInstance* takenHealth = game.Create("obj_health", 6, 6);
  CInstance* doorOpen = game.Create("obj_door");
  CInstance* doorShut = game.Create("obj_door");
  CInstance* doorTwo = game.Create("obj_door");
  CInstance* camera = game.Create("obj_camera");
  CInstance* noise = game.Create("obj_noise");
  game.Set(noise, "type", 1);
  game.Set(camera, "camera_sound", noise->id);
  CInstance* device = game.Create("obj_switch");

  game.Call("ds_list_add", {game.Global("key_list"), keptKey->id});
  // Columns after the id: hp_1_current, hp_2_current, hp_1_flag, hp_2_flag, hp_max, hp. The other
  // turret has no row and must go.
  Rows("turret_grid", 7, {{turret->id, 11, 12, 1, 0, 50, 40}});
  Rows("dialogue_grid", 1, {{box->id}});
  Rows("checkpoint_grid", 2, {{autoCp->id, 1}});
  // Status 2 leaves the enemy as the room made it, 1 sets state 34 and 0 removes it. 999999 names
  // no instance, and such a row must be passed over without an error.
  Rows("enemy_grid", 2, {{patrol->id, 2}, {alerted->id, 1}, {dead->id, 0}, {999999, 1}});
  // Columns: x, y, sprite_index, life_type, body_shadow, shadow_x_scale, shadow_ratio,
  // shadow_y_shift, sprite_body.
  Rows("body_grid", 9, {{100, 110, 7, 2, 3, 1.5, 0.25, 4, 8}, {120, 130, 7, 1, 3, 1, 0.5, 2, 9}});
  // Columns: x, y, kind, dropped, id. The first row keeps the live ammo by its id. The negative
  // ids match no live pickup, so there the dropped flag and the kind decide: only the energy row
  // has both a 1 and a known kind, and it is created at 40, 50.
  Rows("ammo_grid", 5, {{5, 5, "ammo", 0, keptAmmo->id}, {40, 50, "energy", 1, -4}, {60, 70, "health", 0, -5},
                        {80, 90, "grenade", 1, -6}});
  // Columns 1 and 2 hold the door's two flags. The row with 2 checks that a flag counts only when
  // it equals 1, and 888888 stands for a door that no longer exists.
  Rows("door_grid", 5, {{doorOpen->id, 1, 1, 0, 0}, {doorShut->id, 0, 0, 0, 0}, {doorTwo->id, 2, 2, 0, 0},
                        {888888, 1, 1, 0, 0}});
  // Columns after the id: on, active, checked, clickable. The switch's 2 for active must come out
  // as 0.
  Rows("electric_grid", 5, {{camera->id, 1, 1, 0, 1}, {device->id, 0, 2, 1, 0}});
  // Each character reads the globals with its own prefix, so the two players get different kills,
  // 6 and 9. medkit_amount has no prefix and ends up in medkit_amount_max.
  for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
           {"dodor_ammo_clip", 7}, {"dodor_ammo_clip_size", 12}, {"dodor_ammo_capacity", 36}, {"dodor_hp", 55},
           {"dodor_energy", 4}, {"dodor_grenade_amount", 2}, {"medkit_amount", 3}, {"dodor_kills_temp_room", 6},
           {"spider_grenade_amount", 5}, {"spider_kills_temp_room", 9}}) {
    game.SetGlobal(name, value);
  }
  // Differs from the saved 5, so a copy of spider_grenade_amount would show.
  game.Set(other, "grenade_amount", 999);
  // These are the opposites of what Continue leaves behind (pause 0, activate_checkpoint 1), so
  // the checks at the end can tell the two restores apart.
  game.SetGlobal("pause", 1);
  game.SetGlobal("activate_checkpoint", 0);

  Alarm(0);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(persist->alarm[0], -1);
  EXPECT_EQ(player->x, 300);
  EXPECT_EQ(player->y, 200);
  EXPECT_EQ(other->x, 300) << "every player goes to the checkpoint";
  EXPECT_FALSE(Alive(zone));
  EXPECT_TRUE(Alive(keptKey));
  EXPECT_FALSE(Alive(takenKey));
  EXPECT_EQ(Num(turret, "hp_1_current"), 11);
  EXPECT_EQ(Num(turret, "hp_2_current"), 12);
  EXPECT_EQ(Num(turret, "hp_1_flag"), 1);
  EXPECT_EQ(Num(turret, "hp_2_flag"), 0);
  EXPECT_EQ(Num(turret, "hp_max"), 50);
  EXPECT_EQ(Num(turret, "hp"), 40);
  EXPECT_FALSE(Alive(goneTurret));
  EXPECT_EQ(Num(goneTurret, "death_sound"), 0) << "gone silently after a reset";
  EXPECT_TRUE(Alive(box));
  EXPECT_FALSE(Alive(usedBox));
  EXPECT_EQ(Num(autoCp, "activated"), 1);
  EXPECT_EQ(Num(patrol, "state"), 33) << "status 2 keeps the room's state";
  EXPECT_EQ(Num(alerted, "state"), 34);
  EXPECT_FALSE(Alive(dead));
  EXPECT_EQ(Num(dead, "body_flag"), 0) << "removed without a body";
  // Two new bodies, one per row, with the row's values.
  const std::vector<CInstance*> bodies = game.Instances("obj_enemy_body");
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(bodies[0]->x, 100);
  EXPECT_EQ(bodies[0]->y, 110);
  EXPECT_EQ(bodies[0]->sprite_index, 7);
  EXPECT_EQ(game.LayerOf(bodies[0]), "Instances");
  const std::vector<std::pair<const char*, double>> bodyValues{
      {"ammo_flag", 0}, {"blood_flag", 0}, {"life_type", 2}, {"body_shadow", 3}, {"shadow_x_scale", 1.5},
      {"shadow_ratio", 0.25}, {"shadow_y_shift", 4}, {"sprite_body", 8}, {"explode_flag", 0}};
  for (const auto& [name, value] : bodyValues) EXPECT_EQ(Num(bodies[0], name), value) << name;
  EXPECT_EQ(Num(bodies[1], "sprite_body"), 9);
  // Pickups: the listed one stays, the unlisted one goes, one dropped energy comes back.
  EXPECT_TRUE(Alive(keptAmmo));
  EXPECT_FALSE(Alive(takenHealth));
  const std::vector<CInstance*> energy = game.Instances("obj_energy");
  ASSERT_EQ(energy.size(), 1u);
  EXPECT_EQ(energy[0]->x, 40);
  EXPECT_EQ(energy[0]->y, 50);
  EXPECT_EQ(Num(energy[0], "dropped"), 1);
  EXPECT_EQ(game.Instances("obj_health").size(), 0u) << "a row not dropped makes nothing";
  // The two are the kept ammo and the recreated energy, counted through their common parent.
  EXPECT_EQ(game.Instances("obj_pickup_parent").size(), 2u) << "an unknown kind makes nothing";
  // Doors and devices: 1 gives 1, anything else 0.
  EXPECT_EQ(Num(doorOpen, "clicked"), 1);
  EXPECT_EQ(Num(doorOpen, "sec_open"), 1);
  EXPECT_EQ(Num(doorShut, "clicked"), 0);
  EXPECT_EQ(Num(doorTwo, "clicked"), 0);
  EXPECT_EQ(Num(doorTwo, "sec_open"), 0);
  EXPECT_EQ(Num(camera, "on"), 1);
  EXPECT_EQ(Num(camera, "active"), 1);
  EXPECT_EQ(Num(camera, "checked"), 0);
  EXPECT_EQ(Num(camera, "clickable"), 1);
  EXPECT_EQ(Num(noise, "type"), 3) << "a live camera's noise source becomes an alarm";
  EXPECT_EQ(Num(device, "active"), 0);
  EXPECT_EQ(Num(device, "checked"), 1);
  // The character's stats at the checkpoint; Vudodu's grenades stay.
  const std::vector<std::pair<const char*, double>> dodor{
      {"ammo_clip", 7}, {"ammo_clip_size", 12}, {"ammo_capacity", 36}, {"hp", 55}, {"energy", 4},
      {"grenade_amount", 2}, {"medkit_amount_max", 3}, {"kills", 6}};
  for (const auto& [name, value] : dodor) EXPECT_EQ(Num(player, name), value) << name;
  EXPECT_EQ(Num(other, "grenade_amount"), 999);
  EXPECT_EQ(Num(other, "kills"), 9);
  // A reset leaves the pause and the checkpoint switch alone.
  EXPECT_EQ(game.Global("pause").real(), 1);
  EXPECT_EQ(game.Global("activate_checkpoint").real(), 0);
}

// Unlike the camera in the reset test, this one is saved with active and clickable at 0, and its
// noise source must stay at type 1 instead of becoming 3.
TEST_F(RestoreTest, ACameraWhoseSourceIsQuietKeepsItsType) {
  Load();
  // Some player has to exist, or the alarm would only wait again and the check would pass without
  // a restore.
  game.Create("obj_dodor");
  game.SetGlobal("checkpoint", -1);
  CInstance* camera = game.Create("obj_camera");
  CInstance* noise = game.Create("obj_noise");
  game.Set(noise, "type", 1);
  game.Set(camera, "camera_sound", noise->id);
  Rows("electric_grid", 5, {{camera->id, 1, 0, 0, 0}});
  Alarm(0);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Num(noise, "type"), 1);
}

TEST_F(RestoreTest, AMissingCheckpointLeavesThePlayerWhereTheRoomPutIt) {
  Load();
  CInstance* player = game.Create("obj_ziv", 10, 20);
  // An id that belongs to no instance, as when the checkpoint is gone from the room.
  game.SetGlobal("checkpoint", 777777);
  game.SetGlobal("ziv_hp", 31);
  Alarm(0);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(player->x, 10);
  EXPECT_EQ(player->y, 20);
  EXPECT_EQ(Num(player, "hp"), 31) << "the rest of the restore still runs";
}

// Grids narrower than the restore reads them (as a loaded game's may be): each cell beyond the width
// is a read outside the grid, told on the console as a read, and counts as no flag.
TEST_F(RestoreTest, CellsBeyondANarrowGridAreToldAsReads) {
  Load();
  game.Create("obj_dodor");
  game.SetGlobal("checkpoint", -1);
  CInstance* door = game.Create("obj_door");
  // Starts at 1, so the 0 expected later shows that the missing cell was applied as an unset flag
  // and not skipped.
  game.Set(door, "clicked", 1);
  CInstance* device = game.Create("obj_switch");
  game.Set(device, "on", 1);
  Rows("door_grid", 1, {{door->id}});
  Rows("electric_grid", 2, {{device->id, 1}});
  // Drops anything the set-up printed, so that the messages checked below come from the alarm
  // alone.
  game.console().Clear();
  Alarm(0);
  ASSERT_EQ(game.LastError(), "");
  const std::string& console = game.console().Main();
  for (const auto& [grid, cell] : std::vector<std::pair<const char*, const char*>>{
           {"door_grid", "[1,0]"}, {"door_grid", "[2,0]"}, {"electric_grid", "[2,0]"}, {"electric_grid", "[4,0]"}}) {
    // The message names the grid by its index, which is the number stored in the global, and the
    // cell as column, row.
    const std::string read =
        "Grid " + std::to_string(game.Global(grid).int32()) + ", index out of bounds reading " + cell;
    EXPECT_NE(console.find(read), std::string::npos) << read << "\n" << console;
  }
  EXPECT_EQ(console.find("out of bounds writing"), std::string::npos) << console;
  EXPECT_EQ(Num(door, "clicked"), 0);
  EXPECT_EQ(Num(device, "on"), 1);
  EXPECT_EQ(Num(device, "active"), 0);
}

TEST_F(RestoreTest, EpilogueRoomsKeepTheirBoxes) {
  Load({"rm_epilogue_dodor", "rm_epilogue_ziv", "rm_epilogue_spider", "rm_12_1"});
  for (const char* room : {"rm_epilogue_dodor", "rm_epilogue_ziv", "rm_epilogue_spider", "rm_12_1"}) {
    GoToRoom(room);
    // The controller is a new copy after a room change, so the old pointer must not be used for
    // Alarm.
    persist = game.Instances("obj_persist").at(0);
    game.Create("obj_dodor");
    CInstance* box = game.Create("obj_dialogue");
    // With no row the box counts as used and would be removed. rm_12_1 is the counter-check: there
    // it does go, so the epilogue rooms are the exception.
    Rows("dialogue_grid", 1, {});
    Alarm(0);
    EXPECT_EQ(Alive(box), std::string(room) != "rm_12_1") << room;
  }
}

TEST_F(RestoreTest, ContinueReadsTextCellsMovesToTheSavedPlaceAndSwitchesCheckpointsOn) {
  Load();
  CInstance* player = game.Create("obj_dodor", 10, 10);
  game.Set(player, "state", 5);
  CInstance* cam = game.Create("obj_player_camera", 0, 0);
  game.Set(cam, "dialogue_flag", 1);
  CInstance* map = game.Create("obj_map_controller");
  // A real list is needed here, because the restore frees it before putting the global's value in
  // its place. The 42 is only compared, so it need not be a list.
  const Value ownMarkers = game.Call("ds_list_create");  // as the controller's Create makes it
  game.Set(map, "object_list", ownMarkers);
  game.SetGlobal("object_list", 42);
  game.SetGlobal("checkpoint_x", 160);
  game.SetGlobal("checkpoint_y", 90);
  // No checkpoint instance is named, so the player's new position can come only from checkpoint_x
  // and checkpoint_y.
  game.SetGlobal("checkpoint", -1);
  game.SetGlobal("pause", 1);
  game.SetGlobal("activate_checkpoint", 0);
  CInstance* alerted = game.Create("obj_guard");
  CInstance* dead = game.Create("obj_guard");
  CInstance* goneTurret = game.Create("obj_turret");
  game.Set(goneTurret, "death_sound", 1);
  // Named strings keep the pointers from c_str() valid for the rest of the test.
  const std::string alertedId = std::to_string(alerted->id);
  const std::string deadId = std::to_string(dead->id);
  // As texts, the statuses must still act like the numbers 1 and 0: one guard is alerted, the
  // other removed.
  Rows("enemy_grid", 2, {{alertedId.c_str(), "1"}, {deadId.c_str(), "0"}});
  // Columns 0, 1, 5, 6 and 7 go through `real`; the others stay as they are.
  Rows("body_grid", 9, {{"100", "110", 7, 2, "3", "1.5", "0.25", "4", 8}});
  Alarm(1);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(persist->alarm[1], -1);
  EXPECT_EQ(player->x, 160);
  EXPECT_EQ(player->y, 90);
  EXPECT_EQ(Num(player, "state"), 0);
  EXPECT_EQ(Num(cam, "dialogue_flag"), 0);
  EXPECT_EQ(cam->x, 160);
  EXPECT_EQ(cam->y, 90);
  EXPECT_EQ(Num(map, "object_list"), 42);
  EXPECT_EQ(game.Call("ds_exists", {ownMarkers, 2}).real(), 0) << "the list it held goes";  // ds_type_list
  EXPECT_EQ(game.Global("pause").real(), 0);
  EXPECT_EQ(game.Global("activate_checkpoint").real(), 1);
  EXPECT_EQ(Num(alerted, "state"), 34);
  EXPECT_FALSE(Alive(dead));
  EXPECT_FALSE(Alive(goneTurret));
  EXPECT_EQ(Num(goneTurret, "death_sound"), 1) << "a loaded game lets it sound";
  const std::vector<CInstance*> bodies = game.Instances("obj_enemy_body");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0]->x, 100);
  EXPECT_EQ(bodies[0]->y, 110);
  EXPECT_EQ(Num(bodies[0], "shadow_x_scale"), 1.5);
  EXPECT_EQ(Num(bodies[0], "shadow_y_shift"), 4);
  const Value shadow = game.Get(bodies[0], "body_shadow");
  ASSERT_NE(shadow.text(), nullptr);
  EXPECT_STREQ(shadow.text(), "3") << "column 4 is used as it is";
}


// A saved game's row may name anything: all, self (the controller), an object, or an instance of
// another kind. None of them is touched, in either restore.
TEST_F(RestoreTest, RowsThatNameNoInstanceOfTheirKindChangeNothing) {
  Load();
  // Both restores run in one loaded game, so each round makes its own instances and grids and
  // clears the instances away at the end.
  for (int alarm : {0, 1}) {
    CInstance* player = game.Create("obj_dodor", 10, 10);
    CInstance* guard = game.Create("obj_guard");
    CInstance* box = game.Create("obj_dialogue");
    // The box gets its own row because an unlisted box is removed. That way its survival depends
    // only on the stray rows in the other grids.
    game.SetGlobal("dialogue_grid", game.Call("ds_grid_create", {1, 1}));
    game.Call("ds_grid_set", {game.Global("dialogue_grid"), 0, 0, box->id});
    game.SetGlobal("checkpoint", -1);
    game.SetGlobal("checkpoint_x", 10);
    game.SetGlobal("checkpoint_y", 10);
    const Value dodor = game.Call("asset_get_index", {"obj_dodor"});
    // In order: all, self, an object index, and the ids of a player and a box, which are the wrong
    // kind for each grid filled below.
    const std::vector<Value> strangers = {-3, -1, dodor, player->id, box->id};
    std::vector<std::vector<Value>> enemies, turrets, autos, doors, devices;
    for (size_t k = 0; k < strangers.size(); ++k) {
      // Even positions get status 0, the removing one: all, the object index and the box's id.
      // Self and the player's id get status 1, which would set state 34 if it were applied.
      enemies.push_back({strangers[k], k % 2 == 0 ? 0 : 1});
      turrets.push_back({strangers[k], 1, 2, 0, 0, 9, 9});
      autos.push_back({strangers[k], 7});
      doors.push_back({strangers[k], 1, 1});
      devices.push_back({strangers[k], 1, 1, 1, 1});
    }
    Rows("enemy_grid", 2, enemies);
    Rows("turret_grid", 7, turrets);
    Rows("checkpoint_grid", 2, autos);
    Rows("door_grid", 5, doors);
    Rows("electric_grid", 5, devices);
    CInstance* autoCp = game.Create("obj_checkpoint_auto");  // the automatic checkpoints' rows are read
    // Every value here differs from what the stray rows carry (hp 9, flags 1, activated 7), so one
    // applied row would be seen.
    for (CInstance* i : {player, guard, box}) {
      game.Set(i, "hp", 50);
      game.Set(i, "state", 5);
      game.Set(i, "clicked", 0);
      game.Set(i, "on", 0);
      game.Set(i, "activated", 0);
    }
    Alarm(alarm);
    ASSERT_EQ(game.LastError(), "") << alarm;
    EXPECT_TRUE(Alive(persist)) << alarm;
    for (CInstance* i : {player, guard, box}) {
      ASSERT_TRUE(Alive(i)) << alarm << " " << i->id;
      EXPECT_EQ(Num(i, "hp"), 50) << alarm;
      // The one expected change: Continue resets the player's own state to 0, whatever the rows
      // say.
      EXPECT_EQ(Num(i, "state"), alarm == 1 && i == player ? 0 : 5) << alarm;
      EXPECT_EQ(Num(i, "clicked"), 0) << alarm;
      EXPECT_EQ(Num(i, "on"), 0) << alarm;
      EXPECT_EQ(Num(i, "activated"), 0) << alarm;
    }
    for (CInstance* i : {player, guard, box, autoCp}) game.Call("instance_destroy", {i->id});
  }
}

}  // namespace
}  // namespace test
}  // namespace xyl
