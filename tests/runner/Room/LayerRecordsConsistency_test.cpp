// Random sequences of the layer operations that move instances and elements between layers,
// re-depth, merge, destroy, copy and rebuild layers: after every operation the room's lists,
// its three maps and its instances must still agree with each other.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "runner/Function/Function_LayerSupport.h"
#include "runner/Room/LayerTestSupport.h"

namespace layer_records_consistency_test {

// Agreement is checked in both directions: the walk looks each listed layer and element up in its
// map, and comparing the counts afterwards shows that the map holds nothing beyond the list. The
// test runs this after each operation, and on room copies before and after they are built.
class LayerRecordsConsistencyTest : public LayerTest {
 protected:
  // The first disagreement found, "" when none. Running: the room's instances stand on its layers
  // (a copy that was not built holds only instance ids).
  std::string Disagreement(CRoomClass* r, bool running) const {
    RoomLayerState* s = RoomLayers_State(r);
    int32_t layers = 0, elements = 0;
    // Elements found per instance across the room's layers. A total is needed because an instance
    // left on two layers could look right on each one alone.
    std::map<const CInstance*, int> held;
    const CLayer* before = nullptr;
    for (CLayer* l = s->first; l != nullptr; before = l, l = l->next) {
      ++layers;
      if (l->previous != before) return "layer links";
      // Depth may stay equal or grow from first to last: 10, 10, 15 passes, 15, 10 is reported.
      if (before != nullptr && before->depth > l->depth) return "layer order";
      auto* entry = s->layerMap.FindEntry(l->id);
      if (entry == nullptr || entry->value != l) return "layer map misses layer " + std::to_string(l->id);
      std::string order = Order(l);
      if (running && !order.empty()) return order;
      int32_t count = 0;
      const CLayerElementBase* previous = nullptr;
      for (CLayerElementBase* e = l->elements.first; e != nullptr; previous = e, e = e->next) {
        ++count;
        if (e->previous != previous || e->layer != l) return "element links";
        auto* found = s->elementMap.FindEntry(e->id);
        if (found == nullptr || found->value != e) return "element map misses element " + std::to_string(e->id);
        const auto* ie = e->kind == eLayerElement_Instance ? static_cast<CLayerInstanceElement*>(e) : nullptr;
        // An instance element without its instance pointer, as in a copy not yet built, has no
        // instance to compare with. It still counts towards the list and must be in the element
        // map.
        if (ie == nullptr || ie->instance == nullptr) continue;
        ++held[ie->instance];
        if (!ie->instance->HasFlag(INSTANCE_ON_LAYER) || ie->instance->layer != l->id) return "instance's layer";
        auto* mapped = s->instanceElementMap.FindEntry(ie->instanceId);
        if (mapped == nullptr || mapped->value != ie) return "instance-element map";
      }
      // After the walk `previous` is the real tail, or null for an empty layer, so this also
      // covers a stale `last` on a layer that lost its elements.
      if (l->elements.last != previous || l->elements.count != count) return "element list ends";
      elements += count;
    }
    if (s->last != before || s->count != layers || s->layerMap.count != layers) return "layer list ends";
    if (s->elementMap.count != elements) return "element map count";
    int32_t cursor = 0;
    // The reverse direction for this map has no count to compare, so its entries are walked
    // instead: each must name an element that is still linked to a layer.
    while (auto* entry = s->instanceElementMap.NextEntry(&cursor)) {
      if (entry->value->layer == nullptr) return "instance-element map names a loose element";
    }
    if (!running) return "";
    for (const CInstance* i : instances_) {
      const int n = held.count(i) != 0 ? held.at(i) : 0;
      // An instance off the layers has a count of 0 and passes. One flagged as on a layer must be
      // held exactly once, so both a lost and a doubled element are reported.
      if (n > 1 || (i->HasFlag(INSTANCE_ON_LAYER) && n != 1)) return "instance " + std::to_string(i->id) + " held " +
                                                                      std::to_string(n) + " times";
    }
    return "";
  }
  // Active instances lead a layer's list and deactivated ones trail it.
  static std::string Order(const CLayer* l) {
    // `other` is set by a non-instance element or one without its instance pointer, `deactivated`
    // by a deactivated instance. Active, sprite, deactivated passes; sprite, active is reported by
    // the first rule and deactivated, sprite by the second.
    bool other = false, deactivated = false;
    for (CLayerElementBase* e = l->elements.first; e != nullptr; e = e->next) {
      const auto* ie = e->kind == eLayerElement_Instance ? static_cast<CLayerInstanceElement*>(e) : nullptr;
      const CInstance* i = ie != nullptr ? ie->instance : nullptr;
      if (i != nullptr && !i->HasFlag(INSTANCE_DEACTIVATED)) {
        if (other) return "an active instance's element behind another on layer " + std::to_string(l->id);
      } else if (i != nullptr) {
        deactivated = true;
      } else {
        if (deactivated && e->kind != eLayerElement_Instance) return "an element behind a deactivated instance's";
        other = true;
      }
    }
    return "";
  }
  // A borrowed list of the current round's instances, separate from the fixture's private list of
  // the same name. Spawn enters them in the fixture's list, which deletes them in TearDown, so
  // clearing this one frees nothing.
  std::vector<CInstance*> instances_;
};

TEST_F(LayerRecordsConsistencyTest, RandomOperationsKeepListsMapsAndInstancesInAgreement) {
  Room_SetCurrent(0, room_);
  const int32_t depths[] = {-10, 0, 5, 10, 15, 20, 40, 100};
  for (int seed = 1; seed <= 400; ++seed) {
    // Each round has its own generator, so a failure can be replayed from the seed in its message.
    std::mt19937 rng(static_cast<uint32_t>(seed));
    // The size must not be zero, since it is the divisor; the picks from layers and elements test
    // for empty lists first.
    const auto pick = [&](size_t n) { return static_cast<size_t>(rng() % static_cast<uint32_t>(n)); };
    instances_.clear();
    // Ids never repeat between rounds because k stays below 10: seed 1 uses 100010 to 100015, seed
    // 2 starts at 100020. Spawn puts the instances in the id map only; later operations bring them
    // onto layers.
    for (int k = 0; k < 6; ++k) instances_.push_back(Spawn(100000 + seed * 10 + k, float(depths[pick(8)])));
    std::string done;
    for (int step = 0; step < 60; ++step) {
      // Gathered anew each step, because the previous operation may have destroyed layers or
      // elements and left old pointers dangling.
      const std::vector<CLayer*> layers = Layers(room_);
      std::vector<CLayerElementBase*> elements;
      for (CLayer* l : layers) {
        for (CLayerElementBase* e = l->elements.first; e != nullptr; e = e->next) elements.push_back(e);
      }
      // Null when the room has no layers. Operations 7 and 11 pass that null on, and operation 4
      // may pass a null element, so these calls are also tried with nothing to work on.
      CLayer* layer = layers.empty() ? nullptr : layers[pick(layers.size())];
      CLayerElementBase* element = elements.empty() ? nullptr : elements[pick(elements.size())];
      CInstance* instance = instances_[pick(instances_.size())];
      const size_t op = pick(14);
      // Noted before the operation runs, so the last number in a failure message is the one that
      // broke the agreement.
      done += std::to_string(op) + " ";
      switch (op) {
        case 0: RoomLayers_CreateLayer(room_, depths[pick(8)], "named"); break;
        case 1: RoomLayers_PlaceInstance(room_, instance); break;
        case 2:
          // The half gives depths such as 10.5 that lie between the whole-numbered depths layers
          // are created with.
          instance->depth = float(depths[pick(8)]) + (pick(2) != 0 ? 0.5f : 0.0f);
          if (instance->HasFlag(INSTANCE_ON_LAYER)) RoomLayers_ApplyDepthChange(room_, instance);
          break;
        case 3: if (layer != nullptr) RoomLayers_MoveInstanceToLayer(room_, instance, layer->id); break;
        case 4: if (layer != nullptr) RoomLayers_MoveElement(room_, element, layer); break;
        case 5: if (layer != nullptr) RoomLayers_DestroyLayer(room_, layer->id, false); break;
        case 6: RoomLayers_RemoveInstance(room_, instance); break;
        case 7: RoomLayers_SetLayerDepth(room_, layer, depths[pick(8)], pick(2) != 0); break;
        case 8:
          if (layer != nullptr) RoomLayers_AddElement(room_, layer, RoomLayers_NewElement(eLayerElement_Sprite), true);
          break;
        case 9:
          // The flag decides where the element belongs in its layer's list, so the element is
          // repositioned right after the toggle; without that the order check could fail.
          instance->instanceFlags ^= INSTANCE_DEACTIVATED;
          RoomLayers_RepositionInstanceElement(room_, instance);
          break;
        case 10: if (element != nullptr) Layer_DestroyElementById(room_, element->id); break;
        case 11: RoomLayers_AddInstanceToLayer(room_, layer, instance); break;
        case 12:
          RoomLayers_TearDownRoom(room_);
          RoomLayers_BuildRoom(room_);
          break;
        case 13: {
          // A copy holds ids only until it is built; built, it takes the instances over.
          CRoomClass* copy = NewRoom();
          RoomLayers_CopyRoom(copy, room_);
          ASSERT_EQ(Disagreement(copy, false), "") << "copy, seed " << seed << ", operations " << done;
          // The room lets go before the copy is built: an instance has one layer id and one
          // on-layer flag, so it cannot agree with two built rooms. The copy is likewise torn down
          // before this room is built again, and the check after the switch then covers the
          // rebuilt room.
          RoomLayers_TearDownRoom(room_);
          RoomLayers_BuildRoom(copy);
          ASSERT_EQ(Disagreement(copy, true), "") << "built copy, seed " << seed << ", operations " << done;
          RoomLayers_TearDownRoom(copy);
          RoomLayers_ClearRoom(copy);
          RoomLayers_BuildRoom(room_);
          break;
        }
      }
      ASSERT_EQ(Disagreement(room_, true), "") << "seed " << seed << ", operations " << done;
    }
    RoomLayers_ClearRoom(room_);
    // These instances stay allocated until TearDown, so they are put back to the state of standing
    // on no layer.
    for (CInstance* i : instances_) {
      i->instanceFlags &= ~INSTANCE_ON_LAYER;
      i->layer = -1;
      // Out of the id map, so the next round's builds place only its own instances.
      InstanceIdMap_Remove(i->id);
    }
  }
  // TearDown deletes the room but does not reset the current room, which would otherwise still
  // point at it.
  Room_SetCurrent(-1, nullptr);
}

}  // namespace layer_records_consistency_test
