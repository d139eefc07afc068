#pragma once
// A small game for the light update and its helpers: a controller, a light and a shadow caster
// under their parents (plain objects: each test sets the records it needs), the tile caster and an
// object that is neither, in a 640 x 480 room with a "Shadow_Tiles" layer. The light's sprite is
// 64 x 32, the caster's 20 x 20 and the tile caster's 32 x 32, each with the origin top-left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Object/CInstance.h"
#include "testkit/GameHarness.h"

namespace xyl::test {

class AuraShadowTest : public GameTest {
 protected:
  // `stand_ins` run before the load (drawing built-ins the test records instead of drawing).
  void LoadAuraGame(const std::vector<std::string>& stand_ins = {}) {
    for (const std::string& name : stand_ins) game.StandIn(name);
    game.AddSprite("spr_light", 1, 64, 32);
    game.AddSprite("spr_block", 1, 20, 20);
    game.AddSprite("spr_cell", 1, 32, 32);
    TestObject light("obj_test_light", "obj_Aura_Light_Parent", false, false);
    light.sprite = "spr_light";
    TestObject caster("obj_test_caster", "obj_Aura_ShadowCaster_Parent", false, false);
    caster.sprite = "spr_block";
    game.AddObject({"obj_Aura_Control", "", false, false});
    game.AddObject({"obj_Aura_Light_Parent"});
    game.AddObject({"obj_Aura_ShadowCaster_Parent"});
    game.AddObject(light);
    game.AddObject(caster);
    TestObject cell("obj_Aura_ShadowCaster_Tiles", "", false, false);
    cell.sprite = "spr_cell";
    game.AddObject(cell);
    game.AddObject({"obj_plain", "", false, false});
    game.AddRoom(TestRoom("rm_lit", {}, {"Instances", "Controllers", "Shadow_Tiles"}));
    ASSERT_TRUE(game.Load());
    game.Start();
    game.RunScript("surface_safe_ini");
  }
  // A light with its record as the light record's Init leaves it (surface -1 unless given).
  CInstance* Light(float x, float y, double radius, const Value& surface = -1, double is_static = 0) {
    CInstance* light = game.Create("obj_test_light", x, y);
    game.Set(light, "aura_light_radius", radius);
    game.Set(light, "aura_light_colour", 16777215);
    game.Set(light, "aura_light_alpha", 1);
    game.Set(light, "aura_light_static", is_static);
    game.Set(light, "aura_light_update", 1);
    game.Set(light, "aura_light_enabled", 1);
    game.Set(light, "aura_light_surface", surface);
    return light;
  }
  // A caster whose outline is the given points (offsets from its position).
  CInstance* PolyCaster(float x, float y, const std::vector<std::pair<double, double>>& points,
                        const std::vector<Value>& length = {}) {
    CInstance* caster = game.Create("obj_test_caster", x, y);
    game.RunScript("Aura_Shadow_Caster_Poly_Init", length, caster);
    for (const auto& [px, py] : points) game.RunScript("Aura_Shadow_Caster_Poly_Add_Point", {px, py}, caster);
    return caster;
  }
  // A controller with the variables the light update reads.
  CInstance* Controller(double view = -1, double tiles = -1, const Value& tile_list = -1) {
    CInstance* c = game.Create("obj_Aura_Control");
    game.Set(c, "aura_view", view);
    game.Set(c, "aura_tiles", tiles);
    game.Set(c, "aura_tile_list", tile_list);
    game.Set(c, "aura_tile_length", 100000);
    return c;
  }
  // A tile box record of the corners (left, top) to (right, bottom), added to the list.
  void TileBox(const Value& list, double left, double top, double right, double bottom) {
    const Value box = game.Call("ds_map_create");
    const double corners[8] = {left, top, right, top, right, bottom, left, bottom};
    const char* const keys[8] = {"x1", "y1", "x2", "y2", "x3", "y3", "x4", "y4"};
    for (int k = 0; k < 8; ++k) game.Call("ds_map_set", {box, keys[k], corners[k]});
    game.Call("ds_list_add", {list, box});
  }
  double Real(CInstance* i, const char* name) { return game.Get(i, name).real(); }
  // Element k of an array variable.
  double Element(CInstance* i, const char* name, int k) { return game.Get(i, name).at(k).real(); }
};

}  // namespace xyl::test
