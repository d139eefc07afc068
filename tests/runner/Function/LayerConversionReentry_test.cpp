// Layer and layer element built-ins whose arguments are objects: converting one runs its valueOf
// or toString, script code that may destroy the layer or element the built-in is working on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runner/Background/Background.h"
#include "runner/Code/Variable_Global.h"
#include "runner/Function/Function_Particle.h"
#include "runner/Function/Function_Resource.h"
#include "runner/Graphics/D3D.h"
#include "runner/Javascript/JS_Object.h"
#include "runner/Particle/Particle.h"
#include "runner/Room/RoomLayers.h"
#include "runner/Support/DS_TestSupport.h"
#include "tests/runner/Function/ConversionReentrySupport.h"
#include "tests/runner/Function/LayerBuiltinTestSupport.h"
#include "runner/Platform/ScriptObjectTestSupport.h"
#include "tests/runner/Javascript/JSTestSupport.h"

namespace layer_conversion_reentry_test {

// What the object's valueOf or toString runs before it answers 7: the built-in that destroys the
// layer or element, given its id.
const char* g_LayerReentryFree = "layer_destroy";
int32_t g_LayerReentryId = 0;
// When set, what valueOf or toString runs instead; it gives the number they answer.
std::function<double()> g_LayerReentryRun;

void LayerReentryValueOf(RValue* result, CInstance*, CInstance*, int, RValue*) {
  if (g_LayerReentryRun) {
    RValue_SetReal(result, g_LayerReentryRun());
    return;
  }
  ::Call(g_LayerReentryFree, {g_LayerReentryId});
  RValue_SetReal(result, 7);
}

void LayerReentryToString(RValue* result, CInstance*, CInstance*, int, RValue*) {
  if (g_LayerReentryRun) {
    RValue_SetString(result, std::to_string(static_cast<long long>(g_LayerReentryRun())).c_str());
    return;
  }
  ::Call(g_LayerReentryFree, {g_LayerReentryId});
  RValue_SetString(result, "7");
}

class LayerConversionReentryTest : public LayerBuiltinTest {
 protected:
  void SetUp() override {
    ScriptObjectTest_ResetAll();
    LayerBuiltinTest::SetUp();
    ScriptObjectTest_StartStandardObjects();
  }
  void TearDown() override {
    g_LayerReentryRun = nullptr;
    JS_Reset();
    LayerBuiltinTest::TearDown();
    ScriptObjectTest_ResetAll();
  }
  // Two results alike: the same number, or arrays of the same numbers.
  static void ExpectSame(const RValue* got, const RValue* want, const char* label) {
    ASSERT_EQ(RValue_Kind(got), RValue_Kind(want)) << label;
    if (RValue_Kind(want) != VALUE_ARRAY) {
      EXPECT_EQ(got->val, want->val) << label;
      return;
    }
    const auto& a = got->pArray->rows[0];
    const auto& b = want->pArray->rows[0];
    ASSERT_EQ(a.length, b.length) << label;
    for (int32_t i = 0; i < b.length; ++i) EXPECT_EQ(a.items[i].val, b.items[i].val) << label << " item " << i;
  }
  static Val Converting() { return ReentryObject(&LayerReentryValueOf, &LayerReentryToString); }
  // The tile set of the maps, alone among the backgrounds: 16 by 16 tiles, ten of them.
  static int32_t Tileset() {
    Background_FreeAll();
    const int32_t tileset = Background_AddEmpty();
    CBackground* tiles = Background_Data(tileset);
    EXPECT_NE(tiles, nullptr);
    if (tiles == nullptr) return tileset;
    tiles->tileWidth = tiles->tileHeight = 16;
    tiles->tileCount = 10;
    return tileset;
  }
  // Calls the built-in: "o" an object from Converting(), "l" the layer, "e" the element, else the
  // number. Gives the result's number.
  static double Run(const std::vector<const char*>& call, int32_t layer, int32_t element) {
    return ReentryCall(call, [=](const std::string& a) {
             return a == "o" ? Converting() : a == "l" ? Val(layer) : a == "e" ? Val(element) : ReentryNumber(a);
           }).num();
  }
};

// An element or a layer destroyed while a built-in that took it converts a later argument: the
// built-in finds none. Its record goes back to the pool and makes the next one of its kind, which
// must start as a fresh one does; a create adds nothing to the layer that is gone.
TEST_F(LayerConversionReentryTest, DestroyingTheElementOrLayerDuringAConversion) {
  struct Case {
    std::vector<const char*> call;  // as Run takes it
    const char* destroy;            // what valueOf destroys: an element kind's destroy, else the layer
    const char* getter;             // the property a fresh one is compared on; null: a create gives -1
  };
  const Case cases[] = {
      {{"layer_sprite_angle", "e", "o"}, "layer_sprite_destroy", "layer_sprite_get_angle"},
      {{"layer_sprite_blend", "e", "o"}, "layer_sprite_destroy", "layer_sprite_get_blend"},
      {{"layer_sprite_xscale", "e", "o"}, "layer_sprite_destroy", "layer_sprite_get_xscale"},
      {{"layer_sprite_index", "e", "o"}, "layer_sprite_destroy", "layer_sprite_get_index"},
      {{"layer_background_alpha", "e", "o"}, "layer_background_destroy", "layer_background_get_alpha"},
      {{"layer_background_sprite", "e", "o"}, "layer_background_destroy", "layer_background_get_sprite"},
      {{"layer_tile_xscale", "e", "o"}, "layer_tile_destroy", "layer_tile_get_xscale"},
      {{"layer_tile_alpha", "e", "o"}, "layer_tile_destroy", "layer_tile_get_alpha"},
      {{"tilemap_set_mask", "e", "o"}, "layer_tilemap_destroy", "tilemap_get_mask"},
      {{"layer_x", "l", "o"}, "layer_destroy", "layer_get_x"},
      {{"layer_vspeed", "l", "o"}, "layer_destroy", "layer_get_vspeed"},
      {{"layer_shader", "l", "o"}, "layer_destroy", "layer_get_shader"},
      {{"layer_script_begin", "l", "o"}, "layer_destroy", "layer_get_script_begin"},
      {{"layer_script_end", "l", "o"}, "layer_destroy", "layer_get_script_end"},
      {{"layer_sprite_create", "l", "0", "0", "o"}, "layer_destroy", nullptr},
      {{"layer_background_create", "l", "o"}, "layer_destroy", nullptr},
      {{"layer_tile_create", "l", "0", "0", "0", "0", "0", "1", "o"}, "layer_destroy", nullptr},
      {{"layer_tilemap_create", "l", "0", "o", "0", "1", "1"}, "layer_destroy", nullptr},
  };
  // A new one of the kind `destroy` removes, on `layer` (a new layer for the layer itself).
  const auto make = [this](const std::string& destroy, double layer) {
    if (destroy == "layer_sprite_destroy") return Number("layer_sprite_create", {layer, 0.0, 0.0, 0.0});
    if (destroy == "layer_background_destroy") return Number("layer_background_create", {layer, 0.0});
    if (destroy == "layer_tile_destroy") {
      return Number("layer_tile_create", {layer, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0});
    }
    if (destroy == "layer_tilemap_destroy") return Number("layer_tilemap_create", {layer, 0.0, 0.0, 0.0, 2.0, 2.0});
    return Number("layer_create", {100.0});
  };
  for (const Case& c : cases) {
    const std::string destroy = c.destroy;
    const bool ofLayer = destroy == "layer_destroy";
    const auto layer = static_cast<int32_t>(make("layer_destroy", 0));
    const double control = make(destroy, layer);
    const auto target = static_cast<int32_t>(make(destroy, layer));
    ASSERT_GE(target, 0) << c.call[0];
    g_LayerReentryFree = c.destroy;
    g_LayerReentryId = target;
    const double result = Run(c.call, ofLayer ? target : layer, target);
    CLayer* owner = nullptr;
    if (ofLayer) {
      EXPECT_EQ(RoomLayers_FindLayerById(room_, target), nullptr) << c.call[0];
    } else {
      EXPECT_EQ(RoomLayers_FindElement(room_, target, &owner), nullptr) << c.call[0];
    }
    if (c.getter == nullptr) {
      EXPECT_EQ(result, -1) << c.call[0];
    } else {
      const double next = make(destroy, layer);
      EXPECT_EQ(Number(c.getter, {next}), Number(c.getter, {control})) << c.call[0];
    }
    ClearConsoles();
    Error_ResetAll();
  }
}

// A layer or element destroyed while layer_depth, layer_element_move or layer_add_instance
// converts a later argument: the room's layers, the target layer and the instance stay as they
// were, and the record given back to the pool is left alone.
TEST_F(LayerConversionReentryTest, DestroyedDuringAConversionOfAStructureMember) {
  const auto other = static_cast<int32_t>(Number("layer_create", {50.0, std::string("Other")}));
  const auto target = static_cast<int32_t>(Number("layer_create", {100.0}));
  std::vector<CLayer*> kept = Layers(room_);
  std::erase(kept, RoomLayers_FindLayerById(room_, target));
  g_LayerReentryRun = [=] {
    ::Call("layer_destroy", {target});
    return 300.0;
  };
  Run({"layer_depth", "l", "o"}, target, 0);
  EXPECT_EQ(Layers(room_), kept);
  EXPECT_EQ(RoomLayers_State(room_)->count, static_cast<int32_t>(kept.size()));

  // The element leaves its layer; the target layer gets nothing.
  const auto home = static_cast<int32_t>(Number("layer_create", {100.0}));
  const auto sprite = static_cast<int32_t>(Number("layer_sprite_create", {double(home), 0.0, 0.0, 0.0}));
  g_LayerReentryRun = [=] {
    ::Call("layer_sprite_destroy", {sprite});
    return double(other);
  };
  Run({"layer_element_move", "e", "o"}, home, sprite);
  EXPECT_TRUE(RoomLayers_FindLayerById(room_, other)->elements.first == nullptr);
  const auto next = static_cast<int32_t>(Number("layer_sprite_create", {double(home), 0.0, 0.0, 0.0}));
  EXPECT_EQ(Number("layer_get_element_layer", {double(next)}), home);
  EXPECT_TRUE(RoomLayers_FindLayerById(room_, other)->elements.first == nullptr);

  // The instance stays on its layer when the layer it was to go to is destroyed.
  CInstance* instance = Spawn(100001, 5);
  RoomLayers_PlaceInstance(room_, instance);
  const int32_t own = instance->layer;
  const auto gone = static_cast<int32_t>(Number("layer_create", {10.0}));
  g_LayerReentryRun = [=] {
    ::Call("layer_destroy", {gone});
    return 100001.0;
  };
  Run({"layer_add_instance", "l", "o"}, gone, 0);
  EXPECT_TRUE(instance->HasFlag(INSTANCE_ON_LAYER));
  EXPECT_EQ(instance->layer, own);
  EXPECT_EQ(RoomLayers_LayerIdOfInstance(room_, 100001), own);
}

// A tile or tilemap destroyed while a member that took it converts a later argument, and a new
// one made in its place (from the record given back): the member finds none, and the new one is
// left as it was made.
TEST_F(LayerConversionReentryTest, TileOrTilemapReplacedDuringAConversion) {
  struct Case {
    std::vector<const char*> call;  // as Run takes it, "e" the tile or tilemap destroyed
    const char* getter;             // what the new one is compared on, with `at` after its id
    std::vector<double> at;
    double result;                  // what the member gives
    double answer = 7;              // what the object converts to
  };
  const Case cases[] = {
      {{"layer_tile_region", "e", "o", "1", "1", "1"}, "layer_tile_get_region", {}, -1},
      {{"tilemap_tileset", "e", "o"}, "tilemap_get_tileset", {}, -1},
      {{"tilemap_x", "e", "o"}, "tilemap_get_x", {}, -1},
      {{"tilemap_y", "e", "o"}, "tilemap_get_y", {}, -1},
      {{"tilemap_set_width", "e", "o"}, "tilemap_get_width", {}, -1},
      {{"tilemap_set_height", "e", "o"}, "tilemap_get_height", {}, -1},
      {{"tilemap_clear", "e", "o"}, "tilemap_get", {1.0, 1.0}, -1},
      {{"tilemap_set", "e", "o", "1", "1"}, "tilemap_get", {1.0, 1.0}, 0},
      {{"tilemap_get", "e", "o", "1"}, "tilemap_get", {1.0, 1.0}, -1, 1},
      {{"tilemap_set_at_pixel", "e", "o", "1", "1"}, "tilemap_get", {0.0, 0.0}, 0},
      {{"tilemap_get_at_pixel", "e", "o", "1"}, "tilemap_get", {0.0, 0.0}, -1},
      {{"tilemap_get_cell_x_at_pixel", "e", "o", "1"}, "tilemap_get", {0.0, 0.0}, -1},
      {{"tilemap_get_cell_y_at_pixel", "e", "1", "o"}, "tilemap_get", {0.0, 0.0}, -1},
  };
  const int32_t tileset = Tileset();
  const auto layer = static_cast<int32_t>(Number("layer_create", {100.0}));
  for (const Case& c : cases) {
    const bool tile = std::string(c.call[0]).starts_with("layer_tile");
    const auto make = [&] {
      return tile ? Number("layer_tile_create", {double(layer), 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0})
                  : Number("layer_tilemap_create", {double(layer), 0.0, 0.0, double(tileset), 2.0, 2.0});
    };
    const auto control = make();
    const auto target = static_cast<int32_t>(make());
    int32_t replaced = -1;
    g_LayerReentryRun = [&] {
      ::Call(tile ? "layer_tile_destroy" : "layer_tilemap_destroy", {target});
      replaced = static_cast<int32_t>(make());
      return c.answer;
    };
    std::vector<LayerArg> controlArgs{control};
    controlArgs.insert(controlArgs.end(), c.at.begin(), c.at.end());
    const double result = Run(c.call, layer, target);
    EXPECT_EQ(result, c.result) << c.call[0];
    std::vector<LayerArg> replacedArgs{double(replaced)};
    replacedArgs.insert(replacedArgs.end(), c.at.begin(), c.at.end());
    ExpectSame(Call(c.getter, replacedArgs), Call(c.getter, controlArgs), c.call[0]);
    ClearConsoles();
    Error_ResetAll();
  }
  Background_FreeAll();
}

// draw_tilemap's position, converted after its map was destroyed and another made in its record:
// the map given is gone, so nothing is drawn (the draw depth stays) and the not-found line shows.
TEST_F(LayerConversionReentryTest, DrawTilemapOfAMapReplacedDuringAConversionDrawsNothing) {
  const int32_t tileset = Tileset();
  const auto layer = static_cast<int32_t>(Number("layer_create", {100.0}));
  const auto make = [&] {
    return Number("layer_tilemap_create", {double(layer), 0.0, 0.0, double(tileset), 2.0, 2.0});
  };
  for (const char* converted : {"x", "y"}) {
    const auto target = static_cast<int32_t>(make());
    CLayerElementBase* record = RoomLayers_FindElement(room_, target, nullptr);
    int32_t replaced = -1;
    g_LayerReentryRun = [&] {
      ::Call("layer_tilemap_destroy", {target});
      replaced = static_cast<int32_t>(make());
      return 0.0;
    };
    GR_SetDrawDepth(5);
    ClearConsoles();
    const bool x = std::string(converted) == "x";
    EXPECT_EQ(Run({"draw_tilemap", "e", x ? "o" : "0", x ? "0" : "o"}, layer, target), -1) << converted;
    ASSERT_EQ(RoomLayers_FindElement(room_, replaced, nullptr), record) << converted;
    EXPECT_EQ(GR_GetDrawDepth(), 5.0f) << converted;
    EXPECT_EQ(DebugText(), "draw_tilemap() - couldn't find specified tilemap\n") << converted;
    Error_ResetAll();
  }
  Background_FreeAll();
}

// The layer part_system_layer is to move the system to, destroyed while it converts the system:
// the system stays on its own layer, where its element was left alone.
TEST_F(LayerConversionReentryTest, ParticleSystemLayerDestroyedDuringAConversion) {
  int index = -1;
  if (!Code_Function_Find("part_type_create", &index)) Particle_RegisterBuiltins();  // a layer-based game here
  ASSERT_TRUE(Code_Function_Find("part_system_layer", &index));
  Particle_InitModule();
  const auto home = static_cast<int32_t>(Number("layer_create", {100.0}));
  const int32_t system = ParticleSystem_Create(home, true);
  ASSERT_EQ(ParticleSystem_GetLayer(system), home);
  const auto gone = static_cast<int32_t>(Number("layer_create", {200.0}));
  g_LayerReentryRun = [=] {
    ::Call("layer_destroy", {gone});
    return double(system);
  };
  Run({"part_system_layer", "o", "l"}, gone, 0);
  EXPECT_EQ(ParticleSystem_GetLayer(system), home);
  Particle_InitModule();
}

// A layer destroyed while a query that took it converts what it looks for, and a new layer made
// in its place (from the record given back) that holds it: the query finds no layer.
TEST_F(LayerConversionReentryTest, LayerReplacedDuringAQueryConversion) {
  struct Case {
    const char* call;
    const char* made;  // what the new layer is given: "instance" moves the instance there
    double result;
  };
  const Case cases[] = {
      {"layer_has_instance", "instance", -1},
      {"layer_sprite_exists", "layer_sprite_create", 0},
      {"layer_background_exists", "layer_background_create", 0},
      {"layer_tile_exists", "layer_tile_create", 0},
      {"layer_tilemap_exists", "layer_tilemap_create", 0},
      {"layer_sprite_get_id", "named sprite", -1},
  };
  CInstance* instance = Spawn(100001, 5);
  RoomLayers_PlaceInstance(room_, instance);
  for (const Case& c : cases) {
    const std::string made = c.made;
    const auto gone = static_cast<int32_t>(Number("layer_create", {10.0}));
    CLayer* record = RoomLayers_FindLayerById(room_, gone);
    g_LayerReentryRun = [&] {
      ::Call("layer_destroy", {gone});
      const auto fresh = static_cast<int32_t>(Number("layer_create", {20.0}));
      EXPECT_EQ(RoomLayers_FindLayerById(room_, fresh), record) << c.call;
      if (made == "instance") {
        ::Call("layer_add_instance", {fresh, 100001});
        return 100001.0;
      }
      if (made == "named sprite") {
        // Sprite elements are named in loaded rooms only: the name the conversion gives.
        const double sprite = Number("layer_sprite_create", {double(fresh), 0.0, 0.0, 0.0});
        RoomLayers_FindElement(room_, static_cast<int32_t>(sprite), nullptr)->name = "7";
        return 7.0;
      }
      if (made == "layer_tile_create") return Number(c.made, {double(fresh), 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0});
      if (made == "layer_tilemap_create") return Number(c.made, {double(fresh), 0.0, 0.0, 0.0, 2.0, 2.0});
      if (made == "layer_background_create") return Number(c.made, {double(fresh), 0.0});
      return Number(c.made, {double(fresh), 0.0, 0.0, 0.0});
    };
    EXPECT_EQ(Run({c.call, "l", "o"}, gone, 0), c.result) << c.call;
    ClearConsoles();
    Error_ResetAll();
  }
}

// The stored room the layer members address, replaced by room_assign while a member converts an
// argument: the member goes on with the slot's record, now the copy of the source.
TEST_F(LayerConversionReentryTest, TargetRoomReplacedDuringAConversion) {
  int index = -1;
  if (!Code_Function_Find("room_assign", &index)) RoomResource_RegisterBuiltins();
  const std::vector<std::vector<const char*>> calls = {
      {"layer_x", "l", "o"},
      {"layer_get_x", "o"},
      {"layer_get_id", "o"},
      {"layer_get_id_at_depth", "o"},
      {"layer_create", "o"},
      {"layer_depth", "l", "o"},
      {"layer_sprite_create", "l", "0", "0", "o"},
      {"layer_sprite_x", "o", "1"},
      {"layer_sprite_get_x", "o"},
      {"layer_tile_exists", "l", "o"},
      {"layer_tilemap_create", "l", "0", "o", "0", "1", "1"},
      {"tilemap_get", "o", "0", "0"},
      {"layer_element_move", "o", "l"},
      {"layer_has_instance", "l", "o"},
      {"instance_deactivate_layer", "o"},
  };
  for (const auto& call : calls) {
    Room_FreeAll();
    const auto target = static_cast<int32_t>(Call("room_add", {})->val);
    const auto source = static_cast<int32_t>(Call("room_add", {})->val);
    Call("layer_set_target_room", {double(target)});
    const auto layer = static_cast<int32_t>(Number("layer_create", {100.0}));
    Call("room_set_persistent", {double(source), 1.0});
    g_LayerReentryRun = [=] {
      ::Call("room_assign", {target, source});
      return double(layer);
    };
    Run(call, layer, 0);
    EXPECT_TRUE(Room_Get(target)->persistent) << call[0];
    Call("layer_reset_target_room", {});
    ClearConsoles();
    Error_ResetAll();
  }
  g_LayerReentryRun = nullptr;
  Room_FreeAll();
}

}  // namespace layer_conversion_reentry_test
