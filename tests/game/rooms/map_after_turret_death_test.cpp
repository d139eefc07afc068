// The area map through deaths and restarts on rm_10_2 of the generated game, reached from rm_10_1
// as the stairs lead there: killed by turret fire after the floor's checkpoint, or restarted from
// it, the player comes back to one map controller holding the map as the checkpoint took it; the
// level's restart leads to the level's first floor with a fresh map. Continued from the title, the
// saved game brings back that map and its markers. No error is raised on the way.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace map_after_turret_death_test {

class MapAfterTurretDeath : public EveryGeneratedRoom {
 protected:
  int Index(const char* name) { return game.Call("asset_get_index", {name}).int32(); }

  // A grid's cells, row by row, as numbers in text.
  std::string Cells(const Value& grid) {
    const int w = game.Call("ds_grid_width", {grid}).int32(), h = game.Call("ds_grid_height", {grid}).int32();
    std::string cells = std::to_string(w) + "x" + std::to_string(h) + ":";
    for (int j = 0; j < h; ++j) {
      for (int i = 0; i < w; ++i) cells += " " + std::to_string(game.Call("ds_grid_get", {grid, i, j}).real());
    }
    return cells;
  }

  // The room's one map controller; null (with a failure) when it holds none or more.
  CInstance* Controller() {
    const std::vector<CInstance*> controllers = game.Instances("obj_map_controller");
    EXPECT_EQ(controllers.size(), 1u) << "map controllers in room " << CurrentRoomIndex;
    return controllers.size() == 1 ? controllers[0] : nullptr;
  }

  // Out through the reload room and back into `room`.
  bool BackIn(int room, int steps) {
    bool left = false;
    for (int step = 0; step < steps; ++step) {
      game.Step();
      if (CurrentRoomIndex != room) left = true;
      if (left && CurrentRoomIndex == room) return true;
    }
    return false;
  }

  // The controller's markers in list order, each with whether its instance is there.
  std::string Markers(CInstance* c) {
    const Value list = game.Get(c, "object_list");
    std::string out;
    for (int k = 0, n = game.Call("ds_list_size", {list}).int32(); k < n; ++k) {
      const Value id = game.Call("ds_list_find_value", {list, k});
      out += " " + std::to_string(id.int32()) + (game.Call("instance_exists", {id}).real() == 1 ? "+" : "-");
    }
    return out;
  }

  // The saved game's text read back, then Continue on the title menu, until `room` holds a player.
  void ContinueFromTheTitle(int room) {
    const Value saved = game.Call("json_encode", {game.Global("Game_Save_Map")});
    game.SetGlobal("Game_Save_Map", game.Call("json_decode", {saved}));
    const std::vector<CInstance*> titles = game.Instances("obj_start_menu");
    CInstance* title = titles.empty() ? game.Create("obj_start_menu", 0, 0, "controllers") : titles[0];
    game.Set(title, "_continue", game.RunScript("game_save_read", {"level", "0"}));
    game.Set(title, "new_game", 0);
    game.RunEvent(title, EVENT_ALARM, 0);
    for (int s = 0; s < 200 && !(s > 5 && CurrentRoomIndex == room && Player()); ++s) game.Step();
  }

  // The room's one checkpoint, in `*node`, activated with the player standing on it.
  void ActivateTheCheckpoint(CInstance** node) {
    const std::vector<CInstance*> nodes = game.Instances("obj_checkpoint");
    ASSERT_EQ(nodes.size(), 1u);
    *node = nodes[0];
    for (int step = 0; step < 400 && game.Get(*node, "activated").real() != 1; ++step) {
      if (CInstance* p = Player()) p->SetPosition((*node)->x, (*node)->y);
      game.Step();
    }
    ASSERT_EQ(game.Get(*node, "activated").real(), 1);
  }

  // The controller's explored cells once the persistent controller's restore has run: a few steps
  // after the room is back, well before its first map update.
  std::string RestoredMap() {
    game.Step(10);
    CInstance* c = Controller();
    return c == nullptr ? "" : Cells(game.Get(c, "player_grid"));
  }
};

TEST_F(MapAfterTurretDeath, DeathsAndRestartsBringBackTheMapOfTheCheckpoint) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const int first = Index("rm_10_1"), floor = Index("rm_10_2");
  ASSERT_NO_FATAL_FAILURE(Enter(first));
  game.Step(3);
  ASSERT_EQ(CurrentRoomIndex, first);
  game.Call("room_goto", {floor});
  game.Step(30);
  ASSERT_EQ(CurrentRoomIndex, floor);
  const Value level = game.Global("current_level");
  RemoveGuardsWithoutBodies(game);
  game.Step(2);

  CInstance* controller = Controller();
  ASSERT_NE(controller, nullptr);
  const std::string floorCells = Cells(game.Get(controller, "floor_grid"));
  CInstance* node = nullptr;
  ASSERT_NO_FATAL_FAILURE(ActivateTheCheckpoint(&node));
  const std::string taken = Cells(game.Get(controller, "player_grid"));
  EXPECT_EQ(Cells(game.Global("player_grid")), taken) << "the game's copy is the map of the capture";
  EXPECT_NE(taken.find("1.000000"), std::string::npos) << "some of the floor was seen fully";

  // Twice beside a hostile turret: the second death comes from the restored checkpoint.
  for (int death = 0; death < 2; ++death) {
    SCOPED_TRACE("death " + std::to_string(death));
    CInstance* p = Player();
    ASSERT_NE(p, nullptr);
    const std::vector<CInstance*> turrets = game.Instances("obj_turret");
    ASSERT_FALSE(turrets.empty());
    game.Set(p, "x", turrets[0]->x + 60);
    game.Set(p, "y", turrets[0]->y + 30);
    game.Set(turrets[0], "aggro", 1);
    game.Step(100);  // the map grows past the checkpoint's before the shots tell
    ASSERT_TRUE(BackIn(floor, 2000)) << "the player did not die and come back";
    EXPECT_EQ(RestoredMap(), taken);
    if (CInstance* c = Controller()) {
      EXPECT_EQ(Cells(game.Get(c, "floor_grid")), floorCells);
    }
    Collect("rm_10_2 after death " + std::to_string(death));
  }

  // The restart of the checkpoint, as the pause menu chooses it.
  game.Step(60);
  game.RunScript("scr_reset_checkpoint", {}, Player());
  ASSERT_TRUE(BackIn(floor, 300));
  EXPECT_EQ(RestoredMap(), taken);
  Collect("rm_10_2 checkpoint restart");

  // The level's restart: its first floor, unexplored.
  ASSERT_EQ(level.real(), first) << "rm_10_1 begins the level";
  game.RunScript("scr_reset_level", {}, Player());
  ASSERT_TRUE(BackIn(first, 300));
  game.Step(10);
  if (CInstance* c = Controller()) {
    const std::string fresh = Cells(game.Get(c, "player_grid"));
    EXPECT_EQ(fresh.find("0.250000"), std::string::npos);
    EXPECT_EQ(fresh.find("1.000000"), std::string::npos);
  }
  Collect("rm_10_1 level restart");
  EXPECT_EQ(failures_, "");
}

// Saved at the floor's checkpoint and continued from the title after more exploring: the map comes
// back as the checkpoint took it, its markers naming the floor's instances as before.
TEST_F(MapAfterTurretDeath, ContinuingFromTheTitleBringsBackTheMapAndMarkersOfTheCheckpoint) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const int first = Index("rm_10_1"), floor = Index("rm_10_2");
  ASSERT_NO_FATAL_FAILURE(Enter(first));
  game.Step(3);
  game.Call("room_goto", {floor});
  game.Step(30);
  ASSERT_EQ(CurrentRoomIndex, floor);
  RemoveGuardsWithoutBodies(game);
  game.Step(2);
  CInstance* node = nullptr;
  ASSERT_NO_FATAL_FAILURE(ActivateTheCheckpoint(&node));
  CInstance* controller = Controller();
  ASSERT_NE(controller, nullptr);
  const std::string taken = Cells(game.Get(controller, "player_grid"));
  const std::string markers = Markers(controller);
  ASSERT_NE(markers, "") << "markers near the checkpoint were found";
  EXPECT_EQ(markers.find('-'), std::string::npos) << markers;

  // Further along the floor: beside the marker farthest from the checkpoint.
  CInstance* far = nullptr;
  for (const char* family : {"obj_door", "obj_stairs_room", "obj_item_parent"}) {
    for (CInstance* m : game.Instances(family)) {
      auto d = [&](CInstance* i) { return std::abs(i->x - node->x) + std::abs(i->y - node->y); };
      if (far == nullptr || d(m) > d(far)) far = m;
    }
  }
  ASSERT_NE(far, nullptr);
  for (int step = 0; step < 100; ++step) {
    if (CInstance* p = Player()) p->SetPosition(far->x, far->y);
    game.Step();
  }
  ASSERT_NE(Cells(game.Get(controller, "player_grid")), taken) << "the floor round the far marker was seen";
  ASSERT_NE(Markers(controller), markers) << "the far marker was found";

  game.Call("room_goto", {4});
  game.Step(3);
  ContinueFromTheTitle(floor);
  ASSERT_EQ(CurrentRoomIndex, floor);
  EXPECT_EQ(RestoredMap(), taken);
  if (CInstance* c = Controller()) {
    EXPECT_EQ(Markers(c), markers);
  }
  Collect("rm_10_2 continued");
  EXPECT_EQ(failures_, "");
}

}  // namespace map_after_turret_death_test
}  // namespace xyl::test
