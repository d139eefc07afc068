// The game's own data file hangs every light and shadow-caster object from the parent that makes
// the lighting find it: fast lights, Aura lights and casters are found only through these three.
// A light has a sprite of its own (a fast light is drawn as it, an Aura light is sized by it) and is
// invisible: it is seen only through the lighting, never by the runner's own drawing. The tile
// caster is one tile cell, so a wall of the game's tiles becomes one tile box.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/data/GeneratedGame.h"
#include "game/lighting/AuraObjectsGame.h"
#include "runner/Object/Object.h"
#include "runner/Sprite/Sprite.h"
#include "testkit/ScratchDir.h"
#include "testkit/StartUpGlobals.h"

namespace xyl::test {
namespace {

class GeneratedAuraObjects : public GameTest {};

TEST_F(GeneratedAuraObjects, EveryLightAndCasterObjectHangsFromItsLightingParentAndLightsAreInvisibleSprites) {
  testkit::ScratchDir scratch{"aura_objects"};
  ASSERT_NO_FATAL_FAILURE(LoadGeneratedGame(game, scratch.File("data.win")));
  struct Group {
    std::vector<std::string> objects;
    const char* parent;
  };
  std::vector<std::string> fast = kPlacedLights;
  for (const auto* list : {&kFlickerLights, &kFastLights, &kOtherFastLights}) {
    fast.insert(fast.end(), list->begin(), list->end());
  }
  const Group groups[] = {{fast, "obj_Aura_Light_Parent_Fast"},
                          {kAuraLights, "obj_Aura_Light_Parent"},
                          {kCasters, "obj_Aura_ShadowCaster_Parent"}};
  for (const Group& g : groups) {
    for (const std::string& name : g.objects) {
      const int32_t index = Object_FindByName(name.c_str());
      ASSERT_GE(index, 0) << name;
      CObjectClass* o = Object_FindByIndex(index);
      ASSERT_NE(o->parent, nullptr) << name;
      EXPECT_STREQ(o->parent->name, g.parent) << name;
      if (g.parent != std::string("obj_Aura_ShadowCaster_Parent")) {
        EXPECT_EQ(o->flags & OBJECT_VISIBLE, 0u) << name;
        int32_t w = 0, h = 0, ox = 0, oy = 0;
        EXPECT_TRUE(Sprite_GetGeometry(o->sprite, &w, &h, &ox, &oy)) << name;
      }
    }
  }
}

TEST_F(GeneratedAuraObjects, AWallOfTheGamesTilesBecomesOneTileBoxOfItsCells) {
  // The tile layer of the game's 16-pixel cells, stood in for by the filled cells (column, row).
  const std::set<std::pair<int, int>> filled = {{2, 1}, {3, 1}, {4, 1}};
  game.StandIn("layer_tilemap_get_id", [](const std::vector<Value>&) { return Value(77); });
  game.StandIn("tilemap_get_at_pixel", [&filled](const std::vector<Value>& a) {
    return Value(filled.count({a[1].int32() / 16, a[2].int32() / 16}) > 0 ? 5 : 0);
  });
  game.StandIn("layer_set_visible");
  testkit::ScratchDir scratch{"aura_tiles"};
  ASSERT_NO_FATAL_FAILURE(LoadGeneratedGame(game, scratch.File("data.win")));
  SetStartUpGlobals(game);
  game.Start();
  game.SetGlobal("aura_active", 0);
  CInstance* c = game.Create("obj_Aura_Control", 0, 0, "controllers");
  game.Set(c, "aura_tiles", game.Call("layer_create", {950, "shadow_tiles_of_the_test"}));
  const Value list = game.Call("ds_list_create");
  game.Set(c, "aura_tile_list", list);
  ASSERT_EQ(game.RunScript("Aura_Shadow_Caster_Tile_Init", {16, 16, 0}).real(), 1);
  ASSERT_EQ(game.LastError(), "");
  const std::vector<Value> boxes = game.ListItems(list);
  ASSERT_EQ(boxes.size(), 1u) << "three cells in a row are one box";
  // Right and bottom are the last covered pixel.
  const char* const keys[8] = {"x1", "y1", "x2", "y2", "x3", "y3", "x4", "y4"};
  const double want[8] = {32, 16, 79, 16, 79, 31, 32, 31};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(game.MapGet(boxes[0], keys[k]).real(), want[k]) << keys[k];
  EXPECT_TRUE(game.Instances("obj_Aura_ShadowCaster_Tiles").empty());
}

}  // namespace
}  // namespace xyl::test
