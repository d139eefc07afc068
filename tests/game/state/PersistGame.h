#pragma once
// The persistent controller's test game: the controller (under an optional parent) and the objects
// its Create event looks for, in one room with any instances placed.
#include <string>
#include <utility>
#include <vector>

#include "testkit/GameHarness.h"

namespace xyl::test {

class PersistGameTest : public GameTest {
 protected:
  void LoadGame(std::vector<PlacedInstance> placed = {}, const std::string& parent = "") {
    if (!parent.empty()) game.AddObject({parent});
    game.AddObject({"obj_persist", parent});
    game.AddObject({"obj_Particle_Controller"});
    game.AddObject({"obj_menu_parent"});
    game.AddObject({"obj_language_menu", "obj_menu_parent"});
    game.AddObject({"obj_pause_menu", "obj_menu_parent"});
    game.AddRoom(TestRoom("rm_persist", std::move(placed)));
    ASSERT_TRUE(game.Load());
    game.Start();
  }
};

}  // namespace xyl::test
