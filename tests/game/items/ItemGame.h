#pragma once
// The items' test game: the item base, the key card and a plain child of the base, a player that
// keeps only the item protocol (item_test_objects.cpp) under a stand-in player parent, and
// stand-ins for the neighbours the items touch: the item's light, the smoke cloud and the
// floating label. Drawing and shader built-ins are recording stand-ins.
#include <string>
#include <vector>

#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"

namespace xyl::test {

class ItemGameTest : public GameTest {
 protected:
  void LoadItemGame() {
    for (const char* name : {"draw_sprite_ext", "draw_self", "shader_set", "shader_reset", "shader_set_uniform_f",
                             "sprite_get_texture", "texture_get_texel_width", "texture_get_texel_height"}) {
      game.StandIn(name);
    }
    game.StandIn("shader_get_uniform", [](const std::vector<Value>& a) {
      return Value(std::string(a[1].text()) == "oColor" ? 7 : 1);
    });
    game.StandIn("sprite_get_uvs", [](const std::vector<Value>&) {
      Value uvs;
      for (int i = 0; i < 4; ++i) uvs.set_at(i, 0);
      return uvs;
    });
    game.AddSprite("spr_item_test", 4);
    game.AddObject({"obj_player_parent", "", false, false});
    game.AddObject({"obj_item_test_player", "obj_player_parent"});
    game.AddObject({"obj_item_parent"});
    TestObject key("obj_key", "obj_item_parent");
    key.sprite = "spr_item_test";
    game.AddObject(key);
    TestObject plain("obj_item_test", "obj_item_parent");
    plain.sprite = "spr_item_test";
    game.AddObject(plain);
    // Neighbours: plain stand-ins without their own handlers.
    for (const char* name : {"obj_Aura_Fast_Light_Circle", "obj_smoke_new", "obj_dmg_number"}) {
      game.AddObject({name, "", false, false});
    }
    game.AddRoom(TestRoom("rm_items", {}, {"Instances", "lights_big", "Controllers"}));
    ASSERT_TRUE(game.Load());
    game.Start();
    game.SetGlobal("key_temp", 0);
    game.SetGlobal("key", 0);
    game.SetGlobal("key_text", "Keycard Found!");
  }
  CInstance* Player(float x, float y) { return game.Create("obj_item_test_player", x, y); }
  void Press(CInstance* player) { game.Set(player, "take_now", 1); }
  // The instance of a stand-in object by id (nullptr when gone).
  CInstance* ById(const char* object, const Value& id) {
    for (CInstance* i : game.Instances(object)) {
      if (i->id == id.real()) return i;
    }
    return nullptr;
  }
  std::vector<std::vector<double>> GridRows(CInstance* player) {
    const Value grid = game.Get(player, "item_grid");
    std::vector<std::vector<double>> out;
    const int h = game.Call("ds_grid_height", {grid}).int32();
    for (int r = 0; r < h; ++r) {
      out.push_back({game.Call("ds_grid_get", {grid, 0, r}).real(), game.Call("ds_grid_get", {grid, 1, r}).real()});
    }
    return out;
  }
  // Calls recorded from here on are the ones Recorded reads.
  void Mark() { mark = game.Calls().size(); }
  std::vector<StandInCall> Recorded(const std::string& name = "") const {
    std::vector<StandInCall> out;
    for (size_t i = mark; i < game.Calls().size(); ++i) {
      if (name.empty() || game.Calls()[i].name == name) out.push_back(game.Calls()[i]);
    }
    return out;
  }
  size_t mark = 0;
};

}  // namespace xyl::test
