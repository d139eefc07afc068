/*
 * Runs the layer, background, sprite, tile and tilemap script builtins by name and checks their
 * results, their console text and what they do to the room's layers. Single calls with a fixed
 * answer sit in tables of LayerCase rows (label, builtin, arguments, expected result, two expected
 * console texts) that go one by one through Check; behaviour that takes several steps is written
 * out with Call and Number. Layers are mostly built directly through the RoomLayers functions, and
 * the ids those give out become the script arguments. Several tests also change state outside the
 * room, such as the addressed target room, the background table, the global tile mask or the
 * instance lists, and reset or free it at their end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "runner/Background/Background.h"
#include "runner/Graphics/CullBounds.h"

#include "LayerBuiltinTestSupport.h"
#include "runner/Room/Tilemap.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Platform/TBObjectBase.h"

namespace layer_builtins_test {

using E = LayerExpect;

// ---- layer properties, listing, addressed room, forced depth ------------------------------------

class LayerPropertyTest : public LayerBuiltinTest {
 protected:
  // The order of creation matters: three_ has to be the third layer so that its id is 3. The first
  // two names differ only in case, which gives a name lookup two candidates, and the automatic
  // layer shares depth 20 with three_ so that the listings have something to leave out.
  void SetUp() override {
    LayerBuiltinTest::SetUp();
    instances_ = RoomLayers_CreateLayer(room_, 0, "Instances");
    second_ = RoomLayers_CreateLayer(room_, 10, "instances");
    three_ = RoomLayers_CreateLayer(room_, 20, "Three");
    automatic_ = RoomLayers_CreateAutomaticLayer(room_, 20);
    // 2.5 is exact in single precision, so the getter's widened value can be compared with plain
    // 2.5.
    instances_->x = 2.5f;
  }
  // These point at layers held by room_. Nothing here deletes them, and none may be used once its
  // layer is destroyed.
  CLayer* instances_ = nullptr;
  CLayer* second_ = nullptr;
  CLayer* three_ = nullptr;
  CLayer* automatic_ = nullptr;
};

// The value returned on a wrong argument count differs by builtin and is pinned row by row: 0 for
// layer_exists and layer_get_x, -1 for layer_get_depth, undefined for layer_force_draw_depth, and
// an array holding -1 for layer_get_id_at_depth.
TEST_F(LayerPropertyTest, FamilyTable) {
  ASSERT_EQ(three_->id, 3);  // the string "3" must not reach it
  // Script numbers are doubles, so the id is widened once and serves both as an argument and as an
  // expected value.
  const double inst = instances_->id;
  const double autoId = automatic_->id;
  // The rows read, or fail before changing anything, so their order does not matter. "INSTANCES"
  // matches both the layer at depth 0 and the one at depth 10, and the row expects the id of the
  // one at depth 0.
  const std::vector<LayerCase> cases = {
      {"name ignores case, first in order", "layer_get_id", {std::string("INSTANCES")}, E::Num(inst), "", ""},
      {"the text 3 is a name", "layer_get_id", {std::string("3")}, E::Num(-1), "", ""},
      {"the text 3 is a name (exists)", "layer_exists", {std::string("3")}, E::Num(0), "", ""},
      {"the number 3 is an id", "layer_exists", {3.0}, E::Num(1), "", ""},
      {"get_id count", "layer_get_id", {}, E::Num(-1), "", "layer_get_id() - wrong number of arguments"},
      {"exists count keeps 0", "layer_exists", {}, E::Num(0), "", "layer_exists() - wrong number of arguments"},
      {"depth count keeps -1", "layer_get_depth", {}, E::Num(-1), "", "layer_get_depth() - wrong number of arguments"},
      {"x count keeps 0", "layer_get_x", {}, E::Num(0), "", "layer_get_x() - wrong number of arguments"},
      {"depth of a missing layer", "layer_get_depth", {99.0}, E::Num(-1),
       "layer_get_depth() - layer not found in current room\n", ""},
      {"x of a missing layer is silent", "layer_get_x", {99.0}, E::Num(0), "", ""},
      {"x widens the float", "layer_get_x", {inst}, E::Num(2.5), "", ""},
      {"visible of a missing layer", "layer_get_visible", {99.0}, E::Num(0),
       "layer_get_visible() - could not find specified layer in current room\n", ""},
      {"set visible of a missing layer", "layer_set_visible", {99.0, 1.0}, E::Num(-1),
       "layer_set_visible() - could not find specified layer in current room\n", ""},
      {"name", "layer_get_name", {inst}, E::Text("Instances"), "", ""},
      {"name of an automatic layer", "layer_get_name", {autoId}, E::Text(""), "", ""},
      {"name count", "layer_get_name", {}, E::Num(-1), "", "layer_get_name() - takes a layer name or ID"},
      {"all leaves automatic layers out", "layer_get_all", {},
       E::Array({inst, double(second_->id), double(three_->id)}), "", ""},
      {"all count", "layer_get_all", {1.0}, E::Num(-1), "", "layer_get_all() - doesn't take any arguments"},
      {"at depth: two, in order, no automatic", "layer_get_id_at_depth", {20.0}, E::Array({double(three_->id)}), "", ""},
      {"at depth: none", "layer_get_id_at_depth", {5.0}, E::Array({-1}), "", ""},
      {"at depth count", "layer_get_id_at_depth", {}, E::Array({-1}), "",
       "layer_get_id_at_depth() - takes a single argument"},
      {"force depth count", "layer_force_draw_depth", {1.0}, E::Undefined(), "",
       "layer_force_draw_depth() - takes two parameters"},
      {"shader default", "layer_get_shader", {inst}, E::Num(-1), "", ""},
      {"script of a missing layer", "layer_get_script_begin", {99.0}, E::Num(-1), "", ""},
  };
  for (const LayerCase& c : cases) Check(c);
}

// The first argument switches forcing on or off and the second is the depth. The depth is held
// within -16000 to 16000 and loses its fraction, so 20000 reads back as 16000 and 100.7 as 100.
TEST_F(LayerPropertyTest, ForcedDrawDepthIsClampedAndTruncated) {
  const struct {
    double depth;
    double expect;
  } rows[] = {{20000, 16000}, {-20000, -16000}, {100.7, 100}, {-5, -5}};
  for (const auto& row : rows) {
    Call("layer_force_draw_depth", {1.0, row.depth});
    EXPECT_EQ(Number("layer_get_forced_depth", {}), row.expect) << row.depth;
    EXPECT_EQ(Number("layer_is_draw_depth_forced", {}), 1);
  }
  // Passing 0 first turns forcing off even though a depth comes with it.
  Call("layer_force_draw_depth", {0.0, 3.0});
  EXPECT_EQ(Number("layer_is_draw_depth_forced", {}), 0);
}

TEST_F(LayerPropertyTest, SettersStoreSinglePrecisionAndScriptsMakeTheScriptInstance) {
  // 0.1 has no exact binary form, and its float and double roundings differ. The expected value
  // therefore goes through 0.1f; comparing with the double 0.1 would fail.
  Call("layer_x", {double(second_->id), 0.1});
  EXPECT_EQ(Number("layer_get_x", {double(second_->id)}), static_cast<double>(0.1f));
  // The layer is given by name here, in another case than "Three", so setters resolve names the
  // same way as layer_get_id.
  Call("layer_hspeed", {std::string("three"), -3.0});
  EXPECT_EQ(three_->hspeed, -3.0f);
  // The steps below rely on no script instance existing yet; if one did, they could not tell which
  // call made it.
  ASSERT_EQ(LayerScriptInstance, nullptr);
  // Script -1 means no script, so storing it must not create the instance. The first real script
  // index, 4 below, does.
  Call("layer_script_begin", {double(three_->id), -1.0});
  EXPECT_EQ(LayerScriptInstance, nullptr);
  Call("layer_script_end", {double(three_->id), 4.0});
  EXPECT_NE(LayerScriptInstance, nullptr);
  EXPECT_EQ(Number("layer_get_script_end", {double(three_->id)}), 4);
}

// The target index is stored without being checked: 99 reads back as 99 although no such room
// exists, while the lookup of "three" still finds the layer in room_.
TEST_F(LayerPropertyTest, AMissingTargetRoomAddressesTheRunningRoom) {
  Call("layer_set_target_room", {99.0});
  EXPECT_EQ(Number("layer_get_target_room", {}), 99);
  EXPECT_EQ(Number("layer_get_id", {std::string("three")}), three_->id);
  Call("layer_reset_target_room", {});
  EXPECT_EQ(Number("layer_get_target_room", {}), -1);
}

// Uses the base fixture because LayerPropertyTest would add named layers. With nothing to list the
// result is an array of length 0, unlike layer_get_id_at_depth, which answers an array holding -1
// when it finds nothing.
TEST_F(LayerBuiltinTest, GetAllOfARoomOfOnlyAutomaticLayersIsAnEmptyArray) {
  RoomLayers_CreateAutomaticLayer(room_, 0);
  ExpectResult(Call("layer_get_all", {}), E::Array({}), "all automatic");
}

// ---- layer structure and instances --------------------------------------------------------------

TEST_F(LayerBuiltinTest, StructureFamilyTable) {
  // This layer receives the sprite element below; bare is the one that stays without elements.
  CLayer* empty = RoomLayers_CreateLayer(room_, 5, "Empty");
  auto* sprite = RoomLayers_NewElement(eLayerElement_Sprite);
  // AddElement returns the element's id, which is what the script builtins take; the element
  // pointer itself is not needed again.
  const double spriteId = RoomLayers_AddElement(room_, empty, sprite, false);
  CLayer* bare = RoomLayers_CreateLayer(room_, 6, "Bare");
  // The ids meant to be missing are 99 for a layer, 999 for an element and 100099 for an instance.
  // No instance is spawned in this test, so the rows that pass layer 99 with instance 100001 also
  // show that the layer is looked up first: they expect the message about the layer.
  const std::vector<LayerCase> cases = {
      {"destroy missing", "layer_destroy", {99.0}, E::Num(-1), "layer_destroy() - layer not found in current room\n", ""},
      {"depth count", "layer_depth", {1.0}, E::Num(-1), "", "layer_depth() - wrong number of parameters"},
      {"depth missing", "layer_depth", {99.0, 1.0}, E::Num(-1), "layer_depth() - can't find specified layer\n", ""},
      {"destroy instances count", "layer_destroy_instances", {}, E::Num(-1), "",
       "layer_destroy_instances() - takes one argument"},
      {"move: element missing", "layer_element_move", {999.0, double(bare->id)}, E::Num(-1),
       "layer_element_move() - can't find specified element\n", ""},
      {"move: target missing", "layer_element_move", {spriteId, 999.0}, E::Num(-1),
       "layer_element_move() - can't find target layer\n", ""},
      {"elements of an empty layer", "layer_get_all_elements", {double(bare->id)}, E::Array({}), "", ""},
      {"elements missing", "layer_get_all_elements", {99.0}, E::Num(-1),
       "layer_get_all_elements() - can't find specified layer\n", ""},
      {"type of a sprite", "layer_get_element_type", {spriteId}, E::Num(4), "", ""},
      {"type missing", "layer_get_element_type", {999.0}, E::Num(-1),
       "layer_get_element_type() - can't find specified element\n", ""},
      {"type count", "layer_get_element_type", {}, E::Num(-1), "",
       "layer_get_element_type() - takes a single parameter"},
      {"element layer", "layer_get_element_layer", {spriteId}, E::Num(empty->id), "", ""},
      {"element layer missing", "layer_get_element_layer", {999.0}, E::Num(-1),
       "layer_get_element_layer() - can't find specified element\n", ""},
      {"instance of a sprite element", "layer_instance_get_instance", {spriteId}, E::Num(-4), "", ""},
      {"add to a missing layer", "layer_add_instance", {99.0, 100001.0}, E::Num(-1), "",
       "layer_add_instance() - could not find specified layer in current room"},
      {"add a missing instance", "layer_add_instance", {double(bare->id), 100099.0}, E::Num(-1), "",
       "layer_add_instance() - could not find specified instance"},
      {"has: layer missing", "layer_has_instance", {99.0, 100001.0}, E::Num(-1),
       "layer_has_instance() - could not find specified layer in current room\n", ""},
      {"has: instance missing", "layer_has_instance", {double(bare->id), 100099.0}, E::Num(-1),
       "layer_has_instance() - could not find specified instance\n", ""},
      {"create count", "layer_create", {}, E::Num(-1), "", "layer_create() - must have at least 1 argument"},
      {"deactivate layer of a missing layer", "instance_deactivate_layer", {99.0}, E::Num(0), "", ""},
  };
  for (const LayerCase& c : cases) Check(c);
}

TEST_F(LayerBuiltinTest, CreateNamesTheLayerInHexadecimalAfterItsId) {
  // The counter is raised before it is used, so 25 gives the ids 26 and 27. These are 1a and 1b in
  // hexadecimal, and the letters tell a hexadecimal name from a decimal one.
  LayerIdCounter = 25;
  const double first = Number("layer_create", {100.0});
  // The names expected below are spelled out for id 26, so any other id ends the test here.
  ASSERT_EQ(first, 26);
  ExpectResult(Call("layer_get_name", {first}), E::Text("_layer_1a"), "name");
  const double second = Number("layer_create", {100.0});
  ExpectResult(Call("layer_get_name", {second}), E::Text("_layer_1b"), "name");
  // Both layers have depth 100, and at equal depth the one created first stays first.
  const auto layers = Layers(room_);
  ASSERT_EQ(layers.size(), 2u);
  EXPECT_EQ(layers[0]->id, 26);
  EXPECT_EQ(layers[1]->id, 27);
  // A given name may repeat; name lookups then find the earlier one.
  const double named = Number("layer_create", {50.0, std::string("_layer_1b")});
  // Earlier means earlier in the room's layer order, not in time: this layer was created last, but
  // its depth 50 puts it ahead of the generated "_layer_1b" at depth 100.
  EXPECT_EQ(Number("layer_get_id", {std::string("_LAYER_1B")}), named);
}

// A changed layer depth is passed on to the instances on the layer, and each of the two is queued
// once in InstanceDepthChangeList. Setting the depth the layer already has queues nothing.
TEST_F(LayerBuiltinTest, DepthMovesTheLayerAndItsInstancesOnce) {
  CLayer* layer = RoomLayers_CreateLayer(room_, 10, "L");
  CInstance* a = Spawn(100001, 10);
  CInstance* b = Spawn(100002, 10);
  RoomLayers_AddInstanceToLayer(room_, layer, a);
  RoomLayers_AddInstanceToLayer(room_, layer, b);
  // Drops whatever spawning and adding may have queued, so the counts below come from layer_depth
  // alone.
  InstanceDepthChangeList.Clear();
  Call("layer_depth", {double(layer->id), 10.0});
  EXPECT_EQ(InstanceDepthChangeList.count, 0);
  // The name "l" finds layer "L", and 10 to 50 is a real change, so both instances follow.
  Call("layer_depth", {std::string("l"), 50.0});
  EXPECT_EQ(layer->depth, 50);
  EXPECT_EQ(a->depth, 50.0f);
  EXPECT_EQ(b->depth, 50.0f);
  EXPECT_EQ(InstanceDepthChangeList.count, 2);
  // The list outlives the test, so its entries are released before the instances they refer to can
  // go.
  InstanceDepthChangeList.Free();
}

// Moving an instance's element takes the instance along: its layer field and the answers of
// layer_has_instance change while the element id stays valid. The deactivation that follows must
// then reach just what is left on the old layer.
TEST_F(LayerBuiltinTest, ElementMoveKeepsTheIdAndDeactivationWalksStopAtTheKeptOrder) {
  CLayer* from = RoomLayers_CreateLayer(room_, 0, "From");
  CLayer* to = RoomLayers_CreateLayer(room_, 1, "To");
  CInstance* a = Spawn(100001);
  CInstance* b = Spawn(100002);
  RoomLayers_AddInstanceToLayer(room_, from, a);
  RoomLayers_AddInstanceToLayer(room_, from, b);
  CLayer* owner = nullptr;
  // The map is keyed by instance id and leads to the element. The entry is used without a null
  // check because the instance was put on a layer just above.
  const int32_t elementA = room_->layers->instanceElementMap.FindEntry(100001)->value->id;
  Call("layer_element_move", {double(elementA), double(to->id)});
  EXPECT_EQ(Number("layer_get_element_layer", {double(elementA)}), to->id);
  EXPECT_EQ(a->layer, to->id);
  EXPECT_EQ(RoomLayers_FindElement(room_, elementA, &owner)->id, elementA);
  EXPECT_EQ(Number("layer_has_instance", {double(to->id), 100001.0}), 1);
  // An instance that exists but stands on another layer gives -1, not 0.
  EXPECT_EQ(Number("layer_has_instance", {double(from->id), 100001.0}), -1);

  // Only b is still on this layer, so a has to stay active.
  Call("instance_deactivate_layer", {double(from->id)});
  EXPECT_TRUE(b->HasFlag(INSTANCE_DEACTIVATED));
  EXPECT_FALSE(a->HasFlag(INSTANCE_DEACTIVATED));
  Call("instance_activate_layer", {double(from->id)});
  EXPECT_FALSE(b->HasFlag(INSTANCE_DEACTIVATED));
  EXPECT_EQ(InstanceActivationList.count, 1);  // b, once
  // Activation queued b in a list that outlives this test, so it is released here.
  InstanceActivationList.Free();
}

// ---- background and sprite elements -------------------------------------------------------------

TEST_F(LayerBuiltinTest, ElementFamilyTable) {
  CLayer* layer = RoomLayers_CreateLayer(room_, 0, "Back");
  // The layer is found by name, "back" matching "Back", while the sprite below is created through
  // the layer's id.
  const double bg = Number("layer_background_create", {std::string("back"), 7.0});
  const double sp = Number("layer_sprite_create", {double(layer->id), 1.5, 2.5, 3.0});
  // Both blends start with all 32 bits set; the background getter reads that as signed, -1, and
  // the sprite getter as unsigned, 4294967295. For a missing element the default depends on the
  // property: 1 for visibility and scales, -1 for indices, 0 for alpha. A wrong argument count
  // gives -1 regardless of that default, and an element of another kind is treated as missing.
  const std::vector<LayerCase> cases = {
      {"background blend reads signed", "layer_background_get_blend", {bg}, E::Num(-1), "", ""},
      {"sprite blend reads unsigned", "layer_sprite_get_blend", {sp}, E::Num(4294967295.0), "", ""},
      {"background sprite", "layer_background_get_sprite", {bg}, E::Num(7), "", ""},
      {"sprite x", "layer_sprite_get_x", {sp}, E::Num(1.5), "", ""},
      {"missing: visible 1", "layer_background_get_visible", {999.0}, E::Num(1), "", ""},
      {"missing: xscale 1", "layer_background_get_xscale", {999.0}, E::Num(1), "", ""},
      {"missing: sprite yscale 1", "layer_sprite_get_yscale", {999.0}, E::Num(1), "", ""},
      {"missing: index -1", "layer_background_get_index", {999.0}, E::Num(-1), "", ""},
      {"missing: sprite -1", "layer_sprite_get_sprite", {999.0}, E::Num(-1), "", ""},
      {"missing: alpha 0", "layer_background_get_alpha", {999.0}, E::Num(0), "", ""},
      {"other kind: alpha 0", "layer_background_get_alpha", {sp}, E::Num(0), "", ""},
      {"count: -1 whatever the default", "layer_background_get_visible", {}, E::Num(-1), "",
       "layer_background_get_visible() - wrong number of arguments"},
      {"exists of its kind", "layer_background_exists", {double(layer->id), bg}, E::Num(1), "", ""},
      {"exists of another kind", "layer_background_exists", {double(layer->id), sp}, E::Num(0), "", ""},
      {"create on a missing layer", "layer_background_create", {99.0, 1.0}, E::Num(-1),
       "layer_background_create() - could not find specified layer in current room", ""},
      {"sprite create on a missing layer", "layer_sprite_create", {99.0, 0.0, 0.0, 1.0}, E::Num(-1),
       "layer_sprite_create() - could not find specified layer in current room\n", ""},
      {"get_id of a created background", "layer_background_get_id", {double(layer->id)}, E::Num(-1), "", ""},
      {"destroy count", "layer_sprite_destroy", {}, E::Num(-1), "", "layer_sprite_destroy() - wrong number of arguments"},
  };
  for (const LayerCase& c : cases) Check(c);
  // Booleans convert, floats are stored single, the other kind is left alone.
  Call("layer_background_visible", {bg, 0.4});
  // The number is converted as a script boolean, so 0.4 is false and 0.6 true. layer_tile_visible
  // differs: there 0.4 already makes the tile visible.
  EXPECT_EQ(Number("layer_background_get_visible", {bg}), 0);
  Call("layer_background_visible", {bg, 0.6});
  EXPECT_EQ(Number("layer_background_get_visible", {bg}), 1);
  Call("layer_sprite_alpha", {bg, 0.5});
  Call("layer_background_change", {bg, 9.0});
  EXPECT_EQ(Number("layer_background_get_sprite", {bg}), 9);
}

// An automatic layer lasts as long as it has elements, whereas a layer made by a script stays when
// its last element goes. Both are emptied here through a destroy builtin named for another kind of
// element.
TEST_F(LayerBuiltinTest, DestroyingTheLastElementOfAnAutomaticLayerDestroysTheLayer) {
  CLayer* automatic = RoomLayers_CreateAutomaticLayer(room_, 40);
  // The id is copied because the layer is destroyed below, after which the pointer must not be
  // read.
  const int32_t autoId = automatic->id;
  CInstance* a = Spawn(100001, 40);
  RoomLayers_AddInstanceToLayer(room_, automatic, a);
  const int32_t element = room_->layers->instanceElementMap.FindEntry(100001)->value->id;
  // This layer has the same depth as the automatic one, so the different outcome comes from how
  // the layer was made and not from where it lies.
  const double made = Number("layer_create", {40.0, std::string("Made")});
  const double sprite = Number("layer_sprite_create", {made, 0.0, 0.0, 1.0});

  Call("layer_sprite_destroy", {double(element)});  // any kind: the instance leaves its layer
  EXPECT_EQ(Number("layer_exists", {double(autoId)}), 0);
  // Destroying the element only takes the instance off the layer; the instance itself lives on.
  EXPECT_FALSE(a->HasFlag(INSTANCE_DEAD));
  EXPECT_FALSE(a->HasFlag(INSTANCE_ON_LAYER));

  Call("layer_background_destroy", {sprite});
  // The sprite was this layer's only element, yet the layer is still there.
  EXPECT_EQ(Number("layer_exists", {made}), 1);
}

// Putting an instance on a layer never leaves it on a freed one: taking it off its automatic layer
// destroys that layer when it was alone there, so the target has to be looked at first.
TEST_F(LayerBuiltinTest, AddInstanceLeavesTheInstanceOnALiveLayerThatHoldsIt) {
  struct Case {
    const char* label;
    int32_t depth;
    bool shared;   // another instance stands on the same automatic layer
    bool toOther;  // the target is a named layer, not the instance's own
  };
  // Each case has its own depth because RoomLayers_PlaceInstance puts instances of equal depth on
  // the same automatic layer, as the shared case relies on. With one common depth, instances left
  // over from an earlier case would share the layer and "alone" would no longer hold.
  const Case cases[] = {
      {"own automatic layer, alone", 5, false, false},
      {"own automatic layer, shared", 6, true, false},
      {"another layer", 7, false, true},
  };
  // Instances from earlier cases stay in the room, so the ids keep counting up across the cases.
  int32_t nextId = 100001;
  for (const Case& c : cases) {
    CInstance* a = Spawn(nextId++, float(c.depth));
    RoomLayers_PlaceInstance(room_, a);
    // The id is kept rather than a pointer, since the call under test may destroy this layer.
    const int32_t own = a->layer;
    ASSERT_NE(RoomLayers_FindLayerById(room_, own), nullptr) << c.label;
    CInstance* b = nullptr;
    if (c.shared) {
      b = Spawn(nextId++, float(c.depth));
      RoomLayers_PlaceInstance(room_, b);
      ASSERT_EQ(b->layer, own) << c.label;
    }
    // The other layer gets the instance's original depth, so the depth check further down can use
    // c.depth for every case.
    const int32_t target = c.toOther ? RoomLayers_CreateLayer(room_, c.depth, "Other")->id : own;
    // Puts the instance out of step with its layer, for instance 8 against 5 in the first case.
    // Adding it must bring it back to the layer's depth even when the target is the layer it is
    // already on.
    a->depth = float(c.depth + 3);  // a depth change not applied yet

    Call("layer_add_instance", {double(target), double(a->id)});
    EXPECT_TRUE(a->HasFlag(INSTANCE_ON_LAYER)) << c.label;
    EXPECT_EQ(a->layer, target) << c.label;
    ASSERT_NE(RoomLayers_FindLayerById(room_, target), nullptr) << c.label;
    EXPECT_EQ(RoomLayers_LayerIdOfInstance(room_, a->id), target) << c.label;
    // The element registered for the instance must point back at it, not at nothing or at another
    // instance.
    EXPECT_EQ(room_->layers->instanceElementMap.FindEntry(a->id)->value->instance, a) << c.label;
    EXPECT_EQ(Number("layer_has_instance", {double(target), double(a->id)}), 1) << c.label;
    if (b != nullptr) {
      // The neighbour on the shared layer must not be disturbed when a is taken off and put back.
      EXPECT_EQ(Number("layer_has_instance", {double(own), double(b->id)}), 1) << c.label;
    }
    // As if added: its depth is the layer's and an active instance's element leads the layer.
    EXPECT_EQ(a->depth, float(c.depth)) << c.label;
    RValue* all = Call("layer_get_all_elements", {double(target)});
    ASSERT_EQ(RValue_Kind(all), VALUE_ARRAY) << c.label;
    ASSERT_EQ(all->pArray->rows[0].length, c.shared ? 2 : 1) << c.label;
    // Index 0 is the front of the layer. In the shared case b was placed after a, and a must still
    // come first once it has been added again.
    EXPECT_EQ(Number("layer_instance_get_instance", {all->pArray->rows[0].items[0].val}), a->id) << c.label;
    // The automatic layer it left alone is gone; one it stays on or shares is kept.
    EXPECT_EQ(Number("layer_exists", {double(own)}), c.toOther && !c.shared ? 0 : 1) << c.label;
    // A new layer has to start empty. If it took over a record still linked to elements of a
    // destroyed layer, they would show up here.
    const double made = Number("layer_create", {0.0, std::string("Fresh")});
    ExpectResult(Call("layer_get_all_elements", {made}), E::Array({}), c.label);
  }
}

// The same in a stored definition, where only the instance element is moved.
TEST_F(LayerBuiltinTest, AddInstanceInADefinitionKeepsTheElementOnALiveLayer) {
  struct Case {
    const char* label;
    bool toOther;
  };
  const Case cases[] = {{"own automatic layer, alone", false}, {"another layer", true}};
  // A new stored room stands in for the definition; it is never made the running room.
  const int32_t def = Room_AddNew();
  CRoomClass* defRoom = Room_Get(def);
  ASSERT_NE(defRoom, nullptr);
  // From here until the reset the layer builtins work on the definition instead of room_.
  Call("layer_set_target_room", {double(def)});
  // No instance with these ids is spawned. In a definition layer_add_instance accepts that and
  // records the id, whereas in the running room it refuses an instance it cannot find.
  int32_t nextId = 100005;
  for (const Case& c : cases) {
    const int32_t id = nextId++;
    const int32_t own = RoomLayers_CreateAutomaticLayer(defRoom, 3)->id;
    Call("layer_add_instance", {double(own), double(id)});
    ASSERT_EQ(RoomLayers_LayerIdOfInstance(defRoom, id), own) << c.label;
    // When the target is the element's own layer, taking the element off first would destroy that
    // layer, because it is automatic and holds nothing else.
    const int32_t target = c.toOther ? RoomLayers_CreateLayer(defRoom, 4, "Other")->id : own;

    Call("layer_add_instance", {double(target), double(id)});
    ASSERT_NE(RoomLayers_FindLayerById(defRoom, target), nullptr) << c.label;
    EXPECT_EQ(RoomLayers_LayerIdOfInstance(defRoom, id), target) << c.label;
    RValue* all = Call("layer_get_all_elements", {double(target)});
    ASSERT_EQ(RValue_Kind(all), VALUE_ARRAY) << c.label;
    ASSERT_EQ(all->pArray->rows[0].length, 1) << c.label;
    EXPECT_EQ(Number("layer_instance_get_instance", {all->pArray->rows[0].items[0].val}), id) << c.label;
    // The automatic layer goes when its single element moves to the other layer, and stays when
    // the element was put back on it.
    EXPECT_EQ(Number("layer_exists", {double(own)}), c.toOther ? 0 : 1) << c.label;
    const double made = Number("layer_create", {0.0, std::string("Fresh")});
    ExpectResult(Call("layer_get_all_elements", {made}), E::Array({}), c.label);
  }
  Call("layer_reset_target_room", {});
  // Clearing uses defRoom, so it has to come before Room_FreeAll, which frees the room table.
  RoomLayers_ClearRoom(defRoom);
  Room_FreeAll();
}

// An instance element names its instance by id even before it is built (and so holds no instance).
TEST_F(LayerBuiltinTest, InstanceOfAnInstanceElementIsItsInstanceIdBuiltOrNot) {
  CInstance* a = Spawn(100001, 5);
  RoomLayers_PlaceInstance(room_, a);
  // This element was made for a live instance; the second half of the test repeats the query on
  // one that has only an id.
  const double built = room_->layers->instanceElementMap.FindEntry(100001)->value->id;
  EXPECT_EQ(Number("layer_instance_get_instance", {built}), 100001);

  const int32_t def = Room_AddNew();
  CRoomClass* defRoom = Room_Get(def);
  ASSERT_NE(defRoom, nullptr);
  CLayer* l = RoomLayers_CreateLayer(defRoom, 0, "DefLayer");
  Call("layer_set_target_room", {double(def)});
  // Nothing with id 100005 is spawned, so the element can hold the id but no instance.
  Call("layer_add_instance", {double(l->id), 100005.0});
  RValue* all = Call("layer_get_all_elements", {double(l->id)});
  ASSERT_EQ(RValue_Kind(all), VALUE_ARRAY);
  ASSERT_EQ(all->pArray->rows[0].length, 1);
  const double unbuilt = all->pArray->rows[0].items[0].val;
  // 2 is the type of an instance element, against 4 for a sprite in StructureFamilyTable.
  EXPECT_EQ(Number("layer_get_element_type", {unbuilt}), 2);
  EXPECT_EQ(Number("layer_instance_get_instance", {unbuilt}), 100005);
  Call("layer_reset_target_room", {});
  RoomLayers_ClearRoom(defRoom);
  Room_FreeAll();
}

// ---- tile and tilemap elements, tile words ------------------------------------------------------

TEST_F(LayerBuiltinTest, TileFamilyTable) {
  CLayer* layer = RoomLayers_CreateLayer(room_, 0, "Tiles");
  // After the layer come the position, the tile set and the four region values, and
  // layer_tile_get_region returns those last four unchanged.
  const double tile = Number("layer_tile_create", {double(layer->id), 4.0, 5.0, 3.0, 16.0, 32.0, 8.0, 8.0});
  const double sp = Number("layer_sprite_create", {double(layer->id), 0.0, 0.0, 1.0});
  // The last two arguments are width and height, so cell (9, 4) in the table is the last one of
  // this 10 by 5 map.
  const double map = Number("layer_tilemap_create", {double(layer->id), 0.0, 0.0, 2.0, 10.0, 5.0});
  const int32_t tileset = Background_AddEmpty();
  // The tile rows work on the bits of the tile word. The index is the low 19 bits, so -1 gives
  // 524287, and 0x70000000 counts as empty because its index bits are 0. The flip flag is
  // 0x20000000 and needs a value above 0.5: 0.5 turns 0x20000005 into 5, while 0.51 turns 5 into
  // 0x20000005. Setting the index does not mask it, so 1 << 19 lands just above the index bits.
  const std::vector<LayerCase> cases = {
      {"quoted count message", "layer_tile_x", {tile}, E::Num(-1), "",
       "\"layer_tile_x\"() - wrong number of arguments"},
      {"quoted getter count", "layer_tile_get_alpha", {}, E::Num(-1), "",
       "\"layer_tile_get_alpha\"() - wrong number of arguments"},
      {"region count is not quoted", "layer_tile_get_region", {}, E::Num(-1), "",
       "layer_tile_get_region() - wrong number of arguments"},
      {"region", "layer_tile_get_region", {tile}, E::Array({16, 32, 8, 8}), "", ""},
      {"region of a missing element", "layer_tile_get_region", {999.0}, E::Num(-1), "", ""},
      {"visible of a new tile", "layer_tile_get_visible", {tile}, E::Num(1), "", ""},
      {"visible of a missing tile", "layer_tile_get_visible", {999.0}, E::Num(0), "", ""},
      {"exists by id, any kind", "layer_tile_exists", {sp}, E::Num(1), "", ""},
      {"exists on a layer, tiles only", "layer_tile_exists", {double(layer->id), sp}, E::Num(0), "", ""},
      {"exists count", "layer_tile_exists", {}, E::Num(0), "", "layer_tile_exists() - takes one or two parameters"},
      {"create on a missing layer", "layer_tile_create", {99.0, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0, 1.0}, E::Num(-1),
       "layer_tile_create() - could not find specified layer in current room\n", ""},
      {"tilemap size", "tilemap_get_width", {map}, E::Num(10), "", ""},
      {"tilemap cells are empty", "tilemap_get", {map, 9.0, 4.0}, E::Num(0), "", ""},
      {"tilemap exists on a missing layer", "layer_tilemap_exists", {99.0, map}, E::Num(0),
       "layer_tilemap_exists() - specified tilemap not found\n", ""},
      {"tilemap missing on a layer", "layer_tilemap_exists", {double(layer->id), 999.0}, E::Num(0), "", ""},
      {"draw_tilemap of a sprite", "draw_tilemap", {sp, 0.0, 0.0}, E::Num(-1),
       "draw_tilemap() - couldn't find specified tilemap\n", ""},
      {"draw_tile of a missing tile set", "draw_tile", {2.0, 1.0, 0.0, 0.0, 0.0}, E::Num(-1),
       "draw_tile() - couldn't find specified tilemap\n", ""},
      {"tile_get_index of -1", "tile_get_index", {-1.0}, E::Num(524287), "", ""},
      {"tile_get_empty of 0x70000000", "tile_get_empty", {double(0x70000000)}, E::Num(1), "", ""},
      {"tile_get_flip count", "tile_get_flip", {}, E::Num(-1), "", "tilemap_tile_get_flip() - wrong number of arguments"},
      {"tile_set_flip 0.5 clears", "tile_set_flip", {double(0x20000005), 0.5}, E::Num(5), "", ""},
      {"tile_set_flip 0.51 sets", "tile_set_flip", {5.0, 0.51}, E::Num(0x20000005), "", ""},
      {"tile_set_index is not masked", "tile_set_index", {double(0x20000005), double(1 << 19)},
       E::Num(0x20000000 | (1 << 19)), "", ""},
      {"global mask reads unsigned", "tilemap_get_global_mask", {}, E::Num(2147483647.0), "", ""},
      {"tilemap_get of a missing map", "tilemap_get", {999.0, 0.0, 0.0}, E::Num(-1),
       "tilemap_get() - couldn't find specified tilemap\n", ""},
      // Tile sets are backgrounds: the background queries under the tile-set names.
      {"tile set name", "tileset_get_name", {double(tileset)}, E::Text(Background_Name(tileset)), "", ""},
      {"tile set without a texture spans its page", "tileset_get_uvs", {double(tileset)},
       E::Array({0, 0, 1, 1, 0, 0, 1, 1}), "", ""},
  };
  for (const LayerCase& c : cases) Check(c);
  // The tile set rows query this table, so it can go only after the checks.
  Background_FreeTable();

  Call("layer_tile_blend", {tile, 16777215.0});
  EXPECT_EQ(Number("layer_tile_get_blend", {tile}), 16777215);
  Call("layer_tile_blend", {tile, 4294967295.0});
  // 4294967295 does not fit a signed 32-bit integer, and the tile then reads back 0, unlike
  // 16777215, which is kept as given.
  EXPECT_EQ(Number("layer_tile_get_blend", {tile}), 0);
  // Hides the tile first, so that the 1 read below must come from the 0.4 call and not from the
  // visible state a new tile starts with.
  Call("layer_tile_visible", {tile, 0.0});
  Call("layer_tile_visible", {tile, 0.4});  // non-zero makes a tile visible
  EXPECT_EQ(Number("layer_tile_get_visible", {tile}), 1);
  // -1 sets all 32 bits, and the getter reads them as unsigned.
  Call("tilemap_set_global_mask", {-1.0});
  EXPECT_EQ(Number("tilemap_get_global_mask", {}), 4294967295.0);
  // The mask is global. This is the value the table row above expects to find, so leaving it
  // changed could affect later tests.
  TilemapGlobalMask = 0x7FFFFFFFu;
}

// Script coordinates far beyond any cell index (or NaN) cull the whole map instead of converting
// out of the integer range.
TEST_F(LayerBuiltinTest, DrawTilemapFarOffDrawsNoCell) {
  // Position divided by tile size gives a cell index; 1e30 over 16 is about 6e28, far past the
  // largest 32-bit integer, 2147483647. In C++ converting such a double, or a NaN, to an integer
  // is undefined, so the range has to be settled while the value is still floating point.
  CLayer* layer = RoomLayers_CreateLayer(room_, 0, "Tiles");
  const int32_t tileset = Background_AddEmpty();
  Background_Data(tileset)->tileWidth = 16;
  Background_Data(tileset)->tileHeight = 16;
  const double map = Number("layer_tilemap_create", {double(layer->id), 0.0, 0.0, double(tileset), 4.0, 4.0});
  // Starts from the default bounds, so culling does not depend on what was drawn before.
  GR_ResetCullBounds();
  // Each value is tried on one axis at a time with the other at 0, so neither axis can rely on the
  // other to reject the map.
  for (const double at : {1e30, -1e30, std::nan("")}) {
    EXPECT_EQ(Number("draw_tilemap", {map, at, 0.0}), -1) << at;
    EXPECT_EQ(Number("draw_tilemap", {map, 0.0, at}), -1) << at;
  }
  Background_FreeTable();
}

// Room creation code and the game-end scripts may draw with the global object as self, and with
// may make a plain object self: neither is an instance, so the draws take depth 0 from no instance
// instead of reading one past the object's end.
TEST_F(LayerBuiltinTest, DrawTileAndTilemapWithASelfThatIsNoInstanceReadNoInstanceDepth) {
  CLayer* layer = RoomLayers_CreateLayer(room_, 0, "Tiles");
  const int32_t tileset = Background_AddEmpty();
  Background_Data(tileset)->tileWidth = 16;
  Background_Data(tileset)->tileHeight = 16;
  // Four tiles make index 1, drawn below, a tile the set has.
  Background_Data(tileset)->tileCount = 4;
  const double map = Number("layer_tilemap_create", {double(layer->id), 0.0, 0.0, double(tileset), 2.0, 2.0});
  TBObjectBase* global = TBObjectBase_Alloc(8, VALUE_UNSET, true);
  // This object frees itself at the end of the test, while the global one is deleted by hand
  // below.
  auto plain = std::make_unique<TBObjectBase>(0, kInstanceDefaultKindUnset);
  // Both pointers have the type CInstance but lead to smaller plain objects, so only the shared
  // object part may be read through them. The object kind has to be checked before any instance
  // field such as the depth.
  for (CInstance* self : {Variable_ObjectInstance(global), reinterpret_cast<CInstance*>(plain.get())}) {
    Call("draw_tilemap", {map, 0.0, 0.0}, self);
    Call("draw_tile", {double(tileset), 1.0, 0.0, 0.0, 0.0}, self);
  }
  // The plain kind is what marks these objects as no instances, and the draws must leave it
  // unchanged.
  EXPECT_EQ(global->objectKind, OBJECT_KIND_PLAIN);
  EXPECT_EQ(plain->objectKind, OBJECT_KIND_PLAIN);
  delete global;
  Background_FreeTable();
}

TEST_F(LayerBuiltinTest, TilemapCreateRefusesSizesItCannotHold) {
  CLayer* layer = RoomLayers_CreateLayer(room_, 0, "Tiles");
  EXPECT_EQ(Number("layer_tilemap_create", {double(layer->id), 0.0, 0.0, 0.0, -1.0, 5.0}), -1);
  // 100000 by 100000 is 10,000,000,000 cells, more than 32 bits can count, so the product has to
  // be formed in a wider type for the refusal to work.
  EXPECT_EQ(Number("layer_tilemap_create", {double(layer->id), 0.0, 0.0, 0.0, 100000.0, 100000.0}), -1);
  // The consoles are not cleared between the two calls, so one line from each refusal is expected.
  EXPECT_EQ(MainText(), "ERROR!!! :: layer_tilemap_create() - tilemap size out of range\n"
                        "ERROR!!! :: layer_tilemap_create() - tilemap size out of range\n");
  // A size of 0 by 0 is allowed and still gives a usable element id.
  const double map = Number("layer_tilemap_create", {double(layer->id), 0.0, 0.0, 0.0, 0.0, 0.0});
  EXPECT_GE(map, 0);
}

// Resizing keeps to the cap that creating a map has: a grid past it is refused with the same
// message and the map keeps its size; sizes below 2 still become 1.
TEST_F(LayerBuiltinTest, TilemapResizeRefusesWhatCreateRefuses) {
  // The cap is 2^28, or 268435456 cells.
  constexpr double kCap = double(1 << 28);
  struct Case {
    const char* label;
    double width, height;  // the map's size before
    const char* member;
    double value;
    int32_t wantWidth, wantHeight;
    bool refused;
  };
  // The edge rows pass the cap narrowly: 16 times 16777217 is 268435472, 16 cells too many, and
  // 16384 times 16385 is 16384 too many. In the last row the height is 0, so a plain product would
  // be 0 and slip under the cap; the refusal is still expected and the map stays 0 by 0.
  const Case cases[] = {
      {"width far past the cap", 10, 10, "tilemap_set_width", 2147483647.0, 10, 10, true},
      {"height far past the cap", 10, 10, "tilemap_set_height", 2147483647.0, 10, 10, true},
      {"width just past the cap", 1, 16, "tilemap_set_width", kCap / 16 + 1, 1, 16, true},
      {"height just past the cap", 16, 1, "tilemap_set_height", kCap / 16 + 1, 16, 1, true},
      {"both together just past the cap", 16384, 1, "tilemap_set_height", 16385, 16384, 1, true},
      {"both together well inside", 16384, 1, "tilemap_set_height", 4, 16384, 4, false},
      {"width inside", 10, 10, "tilemap_set_width", 300, 300, 10, false},
      {"negative width becomes 1", 10, 10, "tilemap_set_width", -5, 1, 10, false},
      {"negative height becomes 1", 10, 10, "tilemap_set_height", -2147483647.0, 10, 1, false},
      {"width on a map of height 0", 0, 0, "tilemap_set_width", 2147483647.0, 0, 0, true},
  };
  CLayer* layer = RoomLayers_CreateLayer(room_, 0, "Tiles");
  for (const Case& c : cases) {
    const double map = Number("layer_tilemap_create", {double(layer->id), 0.0, 0.0, 0.0, c.width, c.height});
    ASSERT_GE(map, 0) << c.label;
    // Creating the map may have written text; clearing it leaves just what the resize writes.
    ClearConsoles();
    // The builtin returns -1 whether it resizes or refuses, so only the size and the console text
    // below tell the two apart.
    ExpectResult(Call(c.member, {map, c.value}), E::Num(-1), c.label);
    EXPECT_EQ(Number("tilemap_get_width", {map}), c.wantWidth) << c.label;
    EXPECT_EQ(Number("tilemap_get_height", {map}), c.wantHeight) << c.label;
    const std::string refusal = "ERROR!!! :: " + std::string(c.member) + "() - tilemap size out of range\n";
    EXPECT_EQ(MainText(), c.refused ? refusal : "") << c.label;
    // Frees this row's grid before the next row makes its own.
    Call("layer_tilemap_destroy", {map});
  }
}

}  // namespace layer_builtins_test

// The element's name is a borrowed pointer to the layer's string. When the layer goes the pointer
// has to be set to null, or a later lookup by name would read freed memory. The test covers two
// ways for the element to outlive its layer: an explicit move, and a merge of two automatic layers
// that come to share a depth.
TEST_F(LayerBuiltinTest, AnElementNamedAfterItsLayerLosesTheNameWithThatLayer) {
  // A restored tilemap shares its layer's own copy of the name; the layer then goes while the
  // element lives on in another layer.
  const bool merged[] = {false, true};
  for (const bool merge : merged) {
    const std::string label = merge ? "merged into an automatic layer" : "moved away, then its layer destroyed";
    CLayer* ground = RoomLayers_CreateLayer(room_, 0, "Ground");
    CLayer* other = RoomLayers_CreateLayer(room_, 5, "Other");
    auto* map = static_cast<CLayerTilemapElement*>(RoomLayers_NewElement(eLayerElement_Tilemap));
    // This copies the pointer, not the text, so element and layer share one string.
    map->name = ground->name;
    const int32_t id = RoomLayers_AddElement(room_, ground, map, true);
    if (merge) {
      ground->automatic = other->automatic = true;  // as a saved game can bring them back
      // Other already lies at depth 5, so bringing Ground there merges the two: the element ends
      // up on Other and Ground goes.
      RoomLayers_SetLayerDepth(room_, ground, 5, true);
    } else {
      // The element is moved before the layer is destroyed, since otherwise it would go with the
      // layer.
      Call("layer_element_move", {double(id), double(other->id)});
      Call("layer_destroy", {double(ground->id)});
    }
    EXPECT_EQ(Number("layer_get_element_layer", {double(id)}), other->id) << label;
    // The lookup goes through element names on the layer, so it would touch the stale string if
    // the pointer were still set; without a name there is no match.
    EXPECT_EQ(Number("layer_tilemap_get_id", {double(other->id)}), -1) << label;
    // map can still be read because the element itself lives on, now on Other.
    EXPECT_EQ(map->name, nullptr) << label;
    // Takes the element along and leaves the room clear for the next pass, which creates layers
    // with the same names.
    RoomLayers_DestroyLayer(room_, other->id, false);
  }
}
