#pragma once
// The light and shadow-caster objects' test game: the three parents, every light and caster object
// under them, the simple light that makes a point-light twin, and a plain owner object. Sprites 0
// to 933 are there so that the numbers the lights use exist: 881 (the flash lights) is 64 x 64,
// 879 (the white point light) 48 x 48, 933 (holo and enemy flash) 32 x 32, the rest 16 x 16.
// Lighting runs in simple mode (no light surfaces are made) unless a test says otherwise.
#include <string>
#include <utility>
#include <vector>

#include "game/GameColours.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"

namespace xyl::test {

inline const std::vector<std::string> kPlacedLights = {
    "obj_window_light_floor_aura", "obj_window_light_floor_part_aura", "obj_1024_square_light",
    "obj_club_light_big",          "obj_240_square_light",             "obj_Aura_point_light",
    "obj_120_square_light",        "obj_128_circle_light"};
inline const std::vector<std::string> kFlickerLights = {"obj_1024_circle_light", "obj_Aura_Fast_Light_Torch",
                                                        "obj_Aura_Fast_Light_Window", "obj_Aura_Fast_Light_Torch_Yellow"};
inline const std::vector<std::string> kFastLights = {
    "obj_Aura_Checkpoint_Light",        "obj_Aura_Checkpoint_Light_Dim",  "obj_Aura_Fast_Light_Mine",
    "obj_Aura_Fast_Light_Circle",       "obj_Aura_Fast_Light_Item",       "obj_Aura_Fast_Light_Turret",
    "obj_Aura_Fast_Light_Holo",         "obj_Aura_Fast_Light_Fan",        "obj_Aura_Fast_Light_Square",
    "obj_Aura_Fast_Light_Square_Big",   "obj_Aura_Fast_Light_Square_Small", "obj_Aura_Fast_Light_Square_Big_Yellow",
    "obj_Aura_Fast_Light_Black",        "obj_Aura_Fast_Light_Laser",      "obj_Aura_Fast_Light_Bullet_Laser"};
inline const std::vector<std::string> kOtherFastLights = {"obj_lightning_light", "obj_Aura_Armor_Light",
                                                          "obj_Aura_Bullet_Light_Enemy"};
inline const std::vector<std::string> kAuraLights = {"obj_Aura_Bullet_Light", "obj_Aura_Club_Light", "obj_Aura_Torch_Light",
                                                     "obj_Aura_Point_Light_White"};
inline const std::vector<std::string> kCasters = {"obj_Aura_ShadowCaster_Box",    "obj_Aura_ShadowCaster_Poly",
                                                  "obj_Aura_ShadowCaster_Circle", "obj_Aura_ShadowCaster_Rect",
                                                  "obj_Aura_ShadowCaster_Rotate", "obj_Aura_ShadowCaster_Door",
                                                  "obj_Aura_ShadowCaster_Tiles"};

inline constexpr int kPoolSprite = 934;  // spr_pool, the light objects' own sprite

class AuraObjectsTest : public GameTest {
 protected:
  // The room: "rm_aura", 640 x 480 in the runner's defaults, with the light layers.
  void LoadAuraGame(std::vector<PlacedInstance> placed = {}, int roomSpeed = 60,
                    std::vector<std::string> layers = {"Instances", "controllers", "lights_small", "lights_big",
                                                       "lights_point"}) {
    for (int i = 0; i < 934; ++i) {
      const int size = i == 881 ? 64 : i == 879 ? 48 : i == 933 ? 32 : 16;
      game.AddSprite("spr_" + std::to_string(i), 1, size, size);
    }
    game.AddSprite("spr_pool", 1, 64, 32);
    game.AddSprite("spr_caster", 1, 40, 20);
    game.AddSprite("spr_torch", 1, 64, 64);
    for (const char* parent : {"obj_Aura_Light_Parent", "obj_Aura_Light_Parent_Fast", "obj_Aura_ShadowCaster_Parent"}) {
      game.AddObject({parent});
    }
    auto add = [this](const std::vector<std::string>& names, const char* parent, const char* sprite) {
      for (const std::string& name : names) {
        TestObject o(name, parent);
        o.sprite = sprite;
        game.AddObject(o);
      }
    };
    add(kPlacedLights, "obj_Aura_Light_Parent_Fast", "spr_pool");
    add(kFlickerLights, "obj_Aura_Light_Parent_Fast", "spr_pool");
    add(kFastLights, "obj_Aura_Light_Parent_Fast", "spr_pool");
    add(kOtherFastLights, "obj_Aura_Light_Parent_Fast", "spr_pool");
    add({"obj_Aura_Bullet_Light", "obj_Aura_Club_Light", "obj_Aura_Point_Light_White"}, "obj_Aura_Light_Parent",
        "spr_pool");
    add({"obj_Aura_Torch_Light"}, "obj_Aura_Light_Parent", "spr_torch");
    add(kCasters, "obj_Aura_ShadowCaster_Parent", "spr_caster");
    game.AddObject({"obj_light_parent"});
    game.AddObject({"obj_light_point", "obj_light_parent"});
    TestObject owner("obj_aura_test_owner", "", false, false);
    owner.sprite = "spr_pool";
    game.AddObject(owner);
    TestRoom room("rm_aura", std::move(placed), std::move(layers));
    room.speed = roomSpeed;
    game.AddRoom(room);
    ASSERT_TRUE(game.Load());
    game.SetGlobal("aura_active", 0);
    game.SetGlobal("Is_Console", 0);
    game.Start();
    // room_speed reads the game speed; placed instances have run their Create at 60 by now.
    game.Call("game_set_speed", {roomSpeed, 0});
  }
  // The instance with that id among the object's (nullptr when gone).
  CInstance* ById(const std::string& object, const Value& id) {
    for (CInstance* i : game.Instances(object)) {
      if (i->id == id.real()) return i;
    }
    return nullptr;
  }
  // A plain instance that owns lights: position, `shoot_height` and `_draw_alpha` as a test sets them.
  CInstance* Owner(float x = 200, float y = 150) { return game.Create("obj_aura_test_owner", x, y); }
  // The red, green and blue channels of a colour number.
  static std::vector<int> Channels(double colour) {
    const auto c = static_cast<unsigned>(colour);
    return {static_cast<int>(c & 255), static_cast<int>((c >> 8) & 255), static_cast<int>((c >> 16) & 255)};
  }
};

}  // namespace xyl::test
