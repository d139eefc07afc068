// The lights that the game makes on a floor of the generated game with a light shape of their own
// (the shot and armour flashes, the enemy's shot flash, the decoy's glow, the white point light and
// the glow of an item lying on the floor) light around the place they stand on, and every floor
// runs under the Aura lighting.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace lights_on_floors_test {

class LightsOnFloors : public EveryGeneratedRoom {
 protected:
  double Read(CInstance* i, const char* name) { return game.Call("variable_instance_get", {i->id, name}).real(); }
  CInstance* ById(const char* object, double id) {
    for (CInstance* i : game.Instances(object))
      if (i->id == id) return i;
    return nullptr;
  }
};

// Each light's shape is centred on its place (a 16 x 16 filler with its origin at the top-left
// corner lit only down and to the right of it), as the lights' own pool is.
TEST_F(LightsOnFloors, EachLightShapeIsCentredOnItsPlace) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_3_1"));
  CInstance* player = Player();
  ASSERT_NE(player, nullptr);
  std::vector<std::pair<std::string, CInstance*>> lights;
  for (const char* made : {"obj_Aura_Bullet_Light", "obj_Aura_Armor_Light", "obj_Aura_Bullet_Light_Enemy",
                           "obj_Aura_Fast_Light_Holo", "obj_Aura_Point_Light_White"}) {
    CInstance* light = game.Create(made, player->x, player->y - 24, "lights_point");
    ASSERT_NE(light, nullptr) << made;
    game.Set(light, "creator", player->id);
    lights.emplace_back(made, light);
  }
  CInstance* card = game.Create("obj_key", player->x + 40, player->y);
  ASSERT_NE(card, nullptr);
  lights.emplace_back("the key card's glow", ById("obj_Aura_Fast_Light_Circle", Read(card, "_light")));
  game.Step();
  std::string report;
  for (const auto& [name, light] : lights) {
    ASSERT_NE(light, nullptr) << name;
    ASSERT_TRUE(light->Alive()) << name;
    const double cx = (Read(light, "bbox_left") + Read(light, "bbox_right") + 1) / 2;
    const double cy = (Read(light, "bbox_top") + Read(light, "bbox_bottom") + 1) / 2;
    if (std::fabs(cx - light->x) > 1 || std::fabs(cy - light->y) > 1) {
      report += name + " at " + std::to_string(light->x) + ", " + std::to_string(light->y) + " lights about " +
                std::to_string(cx) + ", " + std::to_string(cy) + " (sprite " + std::to_string(light->sprite_index) +
                ")\n";
    }
  }
  Collect("rm_3_1");
  EXPECT_EQ(report, "");
  EXPECT_EQ(failures_, "");
}

// No floor of the game places the Aura controller; lit by one, every floor runs as it does unlit:
// its walls and doors cast through their box outlines, and every Aura light there (the shot lights
// of the player and the guards, and a torch at the player's feet) is redrawn when it asks for it.
TEST_F(LightsOnFloors, EveryFloorLitByTheAuraControllerRedrawsItsLightsWithoutAnError) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  int floors = 0;
  size_t lights = 0;
  std::string report;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    if (room.index < kFirstLevelRoom || room.layerSet != "gameplay") continue;
    ++floors;
    ASSERT_NO_FATAL_FAILURE(Enter(room.index));
    Collect(room.name + " (entered)");
    game.SetGlobal("Is_Console", 0);
    game.SetGlobal("aura_active", 1);
    CInstance* controller = game.Create("obj_Aura_Control", 0, 0, "controllers");
    ASSERT_NE(controller, nullptr) << room.name;
    if (CInstance* player = Player()) game.Create("obj_Aura_Torch_Light", player->x, player->y, "lights_small");
    for (int step = 0; step < 3; ++step) {
      for (CInstance* light : game.Instances("obj_Aura_Light_Parent")) game.Set(light, "aura_light_update", 1);
      game.Step();
    }
    Collect(room.name);
    if (CurrentRoomIndex != room.index) {
      report += room.name + ": left\n";
      continue;
    }
    if (game.Call("surface_exists", {Read(controller, "aura_surface")}).real() != 1) {
      report += room.name + ": no main surface\n";
    }
    // Every Aura light of the game is static: a redraw clears its flag.
    for (CInstance* light : game.Instances("obj_Aura_Light_Parent")) {
      ++lights;
      const bool drawn = Read(light, "aura_light_enabled") == 1 && Read(light, "aura_light_update") == 0 &&
                         game.Call("surface_exists", {Read(light, "aura_light_surface")}).real() == 1;
      if (!drawn) {
        report += room.name + ": " + game.Call("object_get_name", {light->object_index}).text() + " not redrawn\n";
      }
    }
  }
  EXPECT_GT(floors, 0);
  EXPECT_GT(lights, static_cast<size_t>(floors)) << "a shot light and a torch on each floor at least";
  EXPECT_EQ(report, "");
  EXPECT_EQ(failures_, "");
}

}  // namespace lights_on_floors_test
}  // namespace xyl::test
