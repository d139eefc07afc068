#pragma once
// The persistent controller's test game: the controller (under an optional parent) and the objects
// its Create event looks for, in one room with any instances placed. What the start-up road sets
// before the controller's Create is set here: the settings store (empty), the save queue, the
// desktop's UserId -1, not a console, English, and the input library with one player.
#include <string>
#include <utility>
#include <vector>

#include "testkit/GameHarness.h"
#include "testkit/StartUpGlobals.h"

namespace xyl::test {

class PersistGameTest : public GameTest {
 protected:
  void LoadGame(std::vector<PlacedInstance> placed = {}, const std::string& parent = "",
                const std::vector<TestObject>& more = {}) {
    if (!parent.empty()) game.AddObject({parent});
    for (const TestObject& object : more) game.AddObject(object);
    game.AddObject({"obj_persist", parent, persistentController});
    game.AddObject({"obj_Particle_Controller"});
    game.AddObject({"obj_menu_parent"});
    game.AddObject({"obj_language_menu", "obj_menu_parent"});
    game.AddObject({"obj_pause_menu", "obj_menu_parent"});
    game.AddRoom(TestRoom("rm_persist", std::move(placed)));
    for (const std::string& name : moreRooms) game.AddRoom(TestRoom(name));
    ASSERT_TRUE(game.Load());
    StartUpRoad();
    game.Start();
  }

  void StartUpRoad() {
    game.RunScript("game_save_ini");
    game.RunScript("game_settings_ini");
    game.RunScript("buffer_async_ini");
    game.RunScript("input_ini", {1, 0.3, 12});
    game.SetGlobal("UserId", -1);
    game.SetGlobal("Is_Console", 0);
    if (setLanguage) game.SetGlobal("language_index", 0);
    // An empty localisation table: one row of nine empty languages.
    game.SetGlobal("local_csv", game.Call("ds_grid_create", {9, 1}));
    game.SetGlobal("local_csv_width", 8);
    game.SetGlobal("local_csv_height", 0);
    SetNoLanguageFonts(game);
  }

  // Moves on to a room of moreRooms (or back to the first) through a whole step.
  void GoToRoom(const std::string& name) {
    int index = 0;
    for (size_t i = 0; i < moreRooms.size(); ++i) {
      if (moreRooms[i] == name) index = static_cast<int>(i) + 1;
    }
    game.Call("room_goto", {index});
    game.Step();
  }

  // How many ds grids exist (the first 256 indices).
  int LiveGrids() {
    int live = 0;
    for (int i = 0; i < 256; ++i) live += game.Call("ds_exists", {i, 5}).int32();  // ds_type_grid
    return live;
  }

  bool persistentController = false;
  bool setLanguage = true;
  std::vector<std::string> moreRooms;  // rooms after "rm_persist", in room order
};

}  // namespace xyl::test
