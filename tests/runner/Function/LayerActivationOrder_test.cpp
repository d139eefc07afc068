// The order of a layer's elements once the room's lists are updated: the elements of active
// instances before all others and those of deactivated instances behind all others, so the layer's
// walks reach every instance.
// An instance whose activation changes and changes back within one step, put on another layer in
// between, and random sequences of the layer built-ins over instances that are made, moved,
// re-depthed, deactivated, activated and destroyed (some Destroy events change layers again).
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_Layer.h"
#include "runner/Function/LayerBuiltinTestSupport.h"
#include "runner/Room/RoomLayers.h"
#include "runner/Room/RoomWorld.h"

namespace layer_activation_order_test {

class LayerActivationOrderTest : public RoomWorldTest {
 protected:
  void SetUp() override {
    RoomWorldTest::SetUp();
    g_GameFile.secondGeneration = true;
    LayerBuiltins_Prepare();
    LoadAndBuild({Obj("obj_guard", -1, {Ev(EVENT_DESTROY, 0, 1)}), Obj("obj_officer", 0)});
  }
  void TearDown() override {
    RoomWorldTest::TearDown();
    LayerBuiltins_Reset();
    RoomLayers_ShutDown();
  }

 public:
  static void Call(const char* name, std::vector<double> arguments) {
    ASSERT_EQ(Run(name, std::move(arguments)), "");
  }
  // The call; "" or why it could not be made.
  static std::string Run(const char* name, std::vector<double> arguments) {
    int index = -1;
    if (!Code_Function_Find(name, &index)) return std::string(name) + " is not registered";
    std::vector<RValue> values(arguments.size());
    std::vector<RValue*> pointers;
    for (size_t i = 0; i < arguments.size(); ++i) {
      RValue_InitUnset(&values[i]);
      RValue_SetReal(&values[i], arguments[i]);
      pointers.push_back(&values[i]);
    }
    RValue result;
    RValue_InitUnset(&result);
    CallBuiltinByIndex(nullptr, nullptr, &result, static_cast<int>(pointers.size()), index, pointers.data());
    RValue_Free(&result);
    for (RValue& v : values) RValue_Free(&v);
    return "";
  }
  void EndPhase() { Instance_UpdateActiveLists(room); }

  // The layer's elements in order: a for an active instance, d for a deactivated one, s otherwise.
  std::string Order(int32_t layerId) {
    std::string out;
    const CLayer* layer = RoomLayers_FindLayerById(room, layerId);
    for (const CLayerElementBase* e = layer->elements.first; e != nullptr; e = e->next) {
      const CInstance* i = e->kind == eLayerElement_Instance ? static_cast<const CLayerInstanceElement*>(e)->instance
                                                             : nullptr;
      out += i == nullptr ? 's' : i->HasFlag(INSTANCE_DEACTIVATED) ? 'd' : 'a';
    }
    return out;
  }

  // Active instances before everything else, deactivated ones behind everything else.
  static bool Ordered(const std::string& order) {
    const size_t rest = order.find_first_not_of('a');
    if (rest == std::string::npos) return true;
    const size_t deactivated = order.find('d', rest);
    return order.find('a', rest) == std::string::npos &&
           (deactivated == std::string::npos || order.find_first_not_of('d', deactivated) == std::string::npos);
  }

  // The first disagreement between the room's layers, maps and instances, "" when none. Settled:
  // the lists have just been updated and the dead removed.
  std::string Disagreement(bool settled) {
    RoomLayerState* s = RoomLayers_State(room);
    std::map<const CInstance*, int> held;
    int32_t layers = 0, elements = 0;
    const CLayer* before = nullptr;
    for (CLayer* l = s->first; l != nullptr; before = l, l = l->next) {
      ++layers;
      if (before != nullptr && before->depth > l->depth) return "layer order";
      auto* entry = s->layerMap.FindEntry(l->id);
      if (entry == nullptr || entry->value != l) return "layer map misses layer " + std::to_string(l->id);
      const std::string order = Order(l->id);
      if (settled && !Ordered(order)) return "layer " + std::to_string(l->id) + " in the order " + order;
      int32_t count = 0;
      for (CLayerElementBase* e = l->elements.first; e != nullptr; e = e->next) {
        ++count;
        auto* found = s->elementMap.FindEntry(e->id);
        if (e->layer != l || found == nullptr || found->value != e) return "element " + std::to_string(e->id);
        if (e->kind != eLayerElement_Instance) continue;
        auto* ie = static_cast<CLayerInstanceElement*>(e);
        const CInstance* i = ie->instance;
        if (i == nullptr) return "an instance element without its instance";
        ++held[i];
        if (settled && i->HasFlag(INSTANCE_DEAD)) return "a removed instance still on a layer";
        if (!i->HasFlag(INSTANCE_ON_LAYER) || i->layer != l->id) {
          return "instance " + std::to_string(i->id) + "'s layer";
        }
        auto* mapped = s->instanceElementMap.FindEntry(ie->instanceId);
        if (mapped == nullptr || mapped->value != ie) return "instance-element map";
      }
      if (count != l->elements.count) return "element count";
      elements += count;
    }
    if (s->count != layers || s->layerMap.count != layers || s->elementMap.count != elements) return "map counts";
    for (const InstanceList* list : {&room->active, &room->deactivated}) {
      for (const CInstance* i = list->first; i != nullptr; i = i->next) {
        if (i->HasFlag(INSTANCE_DEAD)) continue;
        const int n = held.count(i) != 0 ? held.at(i) : 0;
        if (n > 1 || (i->HasFlag(INSTANCE_ON_LAYER) && n != 1)) return "instance " + std::to_string(i->id) + " held";
        if (settled && (list == &room->active) == i->HasFlag(INSTANCE_DEACTIVATED)) return "instance lists";
      }
    }
    return "";
  }
};

// How the instance reaches the other layer between its two changes.
struct MoveCase {
  const char* label;
  std::function<void(LayerActivationOrderTest*, CInstance*, int32_t layer)> move;
};

std::vector<MoveCase> Moves() {
  return {
      {"layer_add_instance", [](LayerActivationOrderTest*, CInstance* i, int32_t layer) {
         LayerActivationOrderTest::Call("layer_add_instance", {double(layer), double(i->id)});
       }},
      {"layer_element_move", [](LayerActivationOrderTest* t, CInstance* i, int32_t layer) {
         const CLayer* from = RoomLayers_FindLayerById(t->room, i->layer);
         ASSERT_NE(from, nullptr);
         LayerActivationOrderTest::Call("layer_element_move", {double(from->elements.first->id), double(layer)});
       }},
  };
}

TEST_F(LayerActivationOrderTest, DeactivatedAndActivatedAgainWhileMovedItStandsBeforeTheDeactivated) {
  for (const MoveCase& c : Moves()) {
    const int32_t home = RoomLayers_CreateLayer(room, 0, "Home")->id;
    const int32_t guards = RoomLayers_CreateLayer(room, 10, "Guards")->id;
    CInstance* mover = Instance_CreateLayerId(0, 0, 0, home);
    CInstance* asleep = Instance_CreateLayerId(0, 0, 0, guards);
    CInstance* awake = Instance_CreateLayerId(0, 0, 0, guards);
    Call("layer_sprite_create", {double(guards), 0, 0, -1});
    Instance_SetActive(asleep, false);
    EndPhase();
    ASSERT_EQ(Order(guards), "asd") << c.label;

    Instance_SetActive(mover, false);
    c.move(this, mover, guards);
    Instance_SetActive(mover, true);
    EndPhase();
    EXPECT_EQ(Order(guards), "aasd") << c.label;
    // Walked from its end, the layer reaches the deactivated instance first.
    Call("instance_activate_layer", {double(guards)});
    EndPhase();
    EXPECT_FALSE(asleep->HasFlag(INSTANCE_DEACTIVATED)) << c.label;
    EXPECT_FALSE(awake->HasFlag(INSTANCE_DEACTIVATED)) << c.label;
    EXPECT_FALSE(mover->HasFlag(INSTANCE_DEACTIVATED)) << c.label;
    RoomLayers_DestroyLayer(room, home, true);
    RoomLayers_DestroyLayer(room, guards, true);
    room->RemoveDeadInstances();
  }
}

TEST_F(LayerActivationOrderTest, ActivatedAndDeactivatedAgainWhileMovedItTrailsItsNewLayer) {
  for (const MoveCase& c : Moves()) {
    const int32_t home = RoomLayers_CreateLayer(room, 0, "Home")->id;
    const int32_t guards = RoomLayers_CreateLayer(room, 10, "Guards")->id;
    CInstance* mover = Instance_CreateLayerId(0, 0, 0, home);
    CInstance* first = Instance_CreateLayerId(0, 0, 0, guards);
    CInstance* second = Instance_CreateLayerId(0, 0, 0, guards);
    Call("layer_sprite_create", {double(guards), 0, 0, -1});
    Instance_SetActive(mover, false);
    EndPhase();

    Instance_SetActive(mover, true);
    c.move(this, mover, guards);
    Instance_SetActive(mover, false);
    EndPhase();
    EXPECT_EQ(Order(guards), "aasd") << c.label;
    // Walked from its start, the layer reaches every active instance before the deactivated one.
    Call("instance_deactivate_layer", {double(guards)});
    EndPhase();
    EXPECT_TRUE(first->HasFlag(INSTANCE_DEACTIVATED)) << c.label;
    EXPECT_TRUE(second->HasFlag(INSTANCE_DEACTIVATED)) << c.label;
    for (CInstance* i : {mover, first, second}) Instance_SetActive(i, true);
    EndPhase();
    RoomLayers_DestroyLayer(room, home, true);
    RoomLayers_DestroyLayer(room, guards, true);
    room->RemoveDeadInstances();
  }
}

// An element put on a layer while an instance at its front waits to be deactivated goes behind the
// layer's active instances all the same, and behind that instance too when it is activated again
// in the same step, or when it moves to another layer; put in front of them, active instances
// were left behind it once the lists were updated, where the draw events' walks stop.
TEST_F(LayerActivationOrderTest, AnElementAddedWhileADeactivationWaitsGoesBehindTheActiveInstances) {
  struct Case {
    const char* label;
    std::function<void(int32_t layer, int32_t other)> add;
  };
  const Case cases[] = {
      {"layer_sprite_create", [](int32_t layer, int32_t) { Call("layer_sprite_create", {double(layer), 0, 0, -1}); }},
      {"layer_background_create", [](int32_t layer, int32_t) { Call("layer_background_create", {double(layer), -1}); }},
      {"layer_tile_create",
       [](int32_t layer, int32_t) { Call("layer_tile_create", {double(layer), 0, 0, -1, 0, 0, 8, 8}); }},
      {"layer_tilemap_create",
       [](int32_t layer, int32_t) { Call("layer_tilemap_create", {double(layer), 0, 0, -1, 2, 2}); }},
      {"layer_element_move",
       [this](int32_t layer, int32_t other) {
         Call("layer_sprite_create", {double(other), 0, 0, -1});
         const CLayer* from = RoomLayers_FindLayerById(room, other);
         ASSERT_NE(from, nullptr);
         Call("layer_element_move", {double(from->elements.first->id), double(layer)});
       }},
  };
  // What the waiting instance does next in the step, and the order the layer is left in.
  struct Then {
    const char* label;
    bool alone, back, away;
    const char* order;
  };
  const Then thens[] = {{"", false, false, false, "asd"},
                        {", activated again", false, true, false, "aas"},
                        {", alone on its layer and activated again", true, true, false, "as"},
                        {", moved away", false, false, true, "as"}};
  for (const Case& c : cases) {
    for (const Then& t : thens) {
      const std::string label = std::string(c.label) + t.label;
      const int32_t guards = RoomLayers_CreateLayer(room, 10, "Guards")->id;
      const int32_t other = RoomLayers_CreateLayer(room, 20, "Other")->id;
      if (!t.alone) Instance_CreateLayerId(0, 0, 0, guards);
      CInstance* first = Instance_CreateLayerId(0, 0, 0, guards);
      ASSERT_EQ(Order(guards), t.alone ? "a" : "aa") << label;
      ASSERT_EQ(RoomLayers_FindLayerById(room, guards)->elements.first,
                room->layers->instanceElementMap.FindEntry(first->id)->value)
          << label;
      Instance_SetActive(first, false);
      c.add(guards, other);
      if (t.back) Instance_SetActive(first, true);
      if (t.away) Call("layer_add_instance", {double(other), double(first->id)});
      EndPhase();
      EXPECT_EQ(Order(guards), t.order) << label;
      RoomLayers_DestroyLayer(room, guards, true);
      RoomLayers_DestroyLayer(room, other, true);
      room->RemoveDeadInstances();
      room->DeleteDeactivatedInstances();
    }
  }
}

TEST_F(LayerActivationOrderTest, RandomCallsKeepEveryLayerInOrder) {
  const int32_t depths[] = {-10, 0, 5, 10, 15, 30, 100};
  for (int seed = 1; seed <= 300; ++seed) {
    std::mt19937 rng(static_cast<uint32_t>(seed));
    const auto pick = [&](size_t n) { return static_cast<size_t>(rng() % static_cast<uint32_t>(n)); };
    const auto layerIds = [&] {
      std::vector<double> ids;
      for (CLayer* l = RoomLayers_State(room)->first; l != nullptr; l = l->next) ids.push_back(l->id);
      return ids;
    };
    // Some Destroy events empty a layer or put a new instance on one.
    actions[1] = [&](CInstance*, CInstance*) {
      const std::vector<double> ids = layerIds();
      if (ids.empty() || pick(4) != 0) return;
      const double id = ids[pick(ids.size())];
      if (pick(2) != 0) {
        Call("layer_destroy_instances", {id});
      } else {
        Instance_CreateLayerId(1, 0, 0, int32_t(id));
      }
    };
    std::string done;
    for (int step = 0; step < 80; ++step) {
      const std::vector<double> ids = layerIds();
      std::vector<double> elements;
      for (CLayer* l = RoomLayers_State(room)->first; l != nullptr; l = l->next) {
        for (CLayerElementBase* e = l->elements.first; e != nullptr; e = e->next) elements.push_back(e->id);
      }
      std::vector<CInstance*> alive;
      for (const InstanceList* list : {&room->active, &room->deactivated}) {
        for (CInstance* i = list->first; i != nullptr; i = i->next) {
          if (!i->HasFlag(INSTANCE_DEAD)) alive.push_back(i);
        }
      }
      // A missing layer or element now and then.
      const double layer = ids.empty() ? 12345 : ids[pick(ids.size())];
      const double element = elements.empty() ? 12345 : elements[pick(elements.size())];
      CInstance* instance = alive.empty() ? nullptr : alive[pick(alive.size())];
      const float depth = float(depths[pick(std::size(depths))]);
      // Activation changes and moves between layers come twice as often as the rest.
      size_t op = pick(20);
      if (op >= 17) op = op == 17 ? 6 : op == 18 ? 7 : 11;
      done += std::to_string(op) + " ";
      switch (op) {
        case 0: Call("layer_create", {depth}); break;
        case 1: Make(int32_t(pick(2)), depth + (pick(2) != 0 ? 0.5f : 0.0f)); break;
        case 2: if (!ids.empty()) Instance_CreateLayerId(int32_t(pick(2)), 0, 0, int32_t(layer)); break;
        case 3:
          if (instance != nullptr) {
            instance->depth = depth;
            InstanceDepthChangeList.AppendOnce(instance);
          }
          break;
        case 4: Call("instance_deactivate_layer", {layer}); break;
        case 5: Call("instance_activate_layer", {layer}); break;
        case 6: if (instance != nullptr) Instance_SetActive(instance, pick(2) != 0); break;
        case 7: if (instance != nullptr) Call("layer_add_instance", {layer, double(instance->id)}); break;
        case 8: Call("layer_depth", {layer, depth}); break;
        case 9: Call("layer_destroy", {layer}); break;
        case 10: Call("layer_destroy_instances", {layer}); break;
        case 11: Call("layer_element_move", {element, layer}); break;
        case 12: Call("layer_sprite_create", {layer, 0, 0, -1}); break;
        case 13: Call("layer_sprite_destroy", {element}); break;
        case 14: if (instance != nullptr && instance->Alive()) Instance_Destroy(instance); break;
        default:
          EndPhase();
          room->RemoveDeadInstances();
          break;
      }
      ASSERT_EQ(Disagreement(op >= 15), "") << "seed " << seed << ", operations " << done;
    }
    actions[1] = nullptr;
    EndPhase();
    for (CInstance* i = room->active.first; i != nullptr; i = i->next) i->instanceFlags |= INSTANCE_DEAD;
    ++PendingRemovalCount;
    room->RemoveDeadInstances();
    room->DeleteDeactivatedInstances();
    RoomLayers_ClearRoom(room);
  }
}

}  // namespace layer_activation_order_test
