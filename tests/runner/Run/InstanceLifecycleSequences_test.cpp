// Random sequences of the lifecycle operations and built-ins over a room of five related objects:
// creation at a depth and on layers, copies, destruction with and without events, object
// changes, deactivation and activation by object, region and all, step phases, with-blocks and
// room changes asked for and dropped. A third of the events run another operation themselves.
// After every list update the room's lists, the objects' lists, the counts and the layers'
// instance elements must tell the same story.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_Instance.h"
#include "runner/Room/RoomLayers.h"
#include "runner/Room/RoomWorld.h"
#include "runner/Run/Run_Requests.h"
#include "runner/Sprite/SpriteMask.h"
#include "runner/Support/GameFile.h"

namespace instance_lifecycle_sequences_test {

constexpr int kObjects = 5;
// 0 and 2 are roots; 1 is a child of 0, 3 a grandchild of 0 and 4 a child of 2.
constexpr int kParents[kObjects] = {-1, 0, -1, 1, 2};
// Codes are object * 5 + event, so object 3 has 15 to 19 and its Step event is 19.
constexpr int kEventsPerObject = 5;

struct SequenceCase {
  unsigned seed;
  // Turns on the two layers, and with them creation on layers and the check of the layers'
  // elements.
  bool secondGeneration;
};

// RandomOperation is the centre: the test calls it with no running instance, and the events it
// sets off call it again with theirs. nesting_ tells the two apart, since list updates and
// consistency checks run only at nesting 0.
class InstanceLifecycleSequencesTest : public RoomWorldTest, public ::testing::WithParamInterface<SequenceCase> {
 protected:
  void SetUp() override {
    RoomWorldTest::SetUp();
    int index = -1;
    // Registered only when a lookup of one of them fails, as an earlier test in the same process
    // may have done it already.
    if (!Code_Function_Find("instance_find", &index)) FunctionGame_RegisterBuiltins();
    std::vector<std::optional<datafile::ObjectDef>> defs;
    for (int o = 0; o < kObjects; ++o) {
      const int code = o * kEventsPerObject;
      defs.push_back(Obj("obj_" + std::to_string(o), kParents[o],
                         {Ev(EVENT_CREATE, 0, code), Ev(EVENT_DESTROY, 0, code + 1), Ev(EVENT_CLEANUP, 0, code + 2),
                          Ev(EVENT_PRECREATE, 0, code + 3), Ev(EVENT_STEP, 0, code + 4)}));
    }
    LoadAndBuild(defs);
    // The even objects have a 4 x 4 sprite, the odd ones none (the region tests take their point).
    static SpriteCollisionData block;
    block.bbox = {0, 0, 3, 3};
    block.frameCount = 1;
    Sprite_SetCollisionLookup([](int32_t i) { return i == 0 ? &block : nullptr; });
    for (int32_t o = 0; o < kObjects; ++o) Object_FindByIndex(o)->sprite = o % 2 == 0 ? 0 : -1;
    for (int code = 0; code < kObjects * kEventsPerObject; ++code) {
      actions[code] = [this](CInstance* self, CInstance*) {
        // Operations nest up to four deep below the one the test started (nesting_ 0 to 3 on
        // entry). Past that the event does nothing, which ends the recursion.
        if (nesting_ > 3 || rng_() % 3 != 0) return;
        ++nesting_;
        RandomOperation(self);
        --nesting_;
      };
    }
    rng_.seed(GetParam().seed);
    g_GameFile.secondGeneration = GetParam().secondGeneration;
    if (GetParam().secondGeneration) {
      layers_.push_back(RoomLayers_CreateLayer(room, 100, "back"));
      layers_.push_back(RoomLayers_CreateLayer(room, -100, "front"));
    }
  }
  void TearDown() override {
    NewRoomRequest = ROOM_REQUEST_NONE;
    Sprite_SetCollisionLookup(nullptr);
    RoomWorldTest::TearDown();
  }

  void Call(const char* name, std::vector<double> numbers, CInstance* self) {
    // Sized once and never grown, because pointers holds the addresses of its elements.
    std::vector<RValue> values(numbers.size());
    std::vector<RValue*> pointers;
    for (size_t i = 0; i < values.size(); ++i) {
      RValue_InitUnset(&values[i]);
      RValue_SetReal(&values[i], numbers[i]);
      pointers.push_back(&values[i]);
    }
    int index = -1;
    // A failed ASSERT returns from this helper only; the test's loop then stops through
    // HasFatalFailure.
    ASSERT_TRUE(Code_Function_Find(name, &index)) << name;
    RValue result;
    RValue_InitUnset(&result);
    CallBuiltinByIndex(self, nullptr, &result, static_cast<int>(pointers.size()), index, pointers.data());
    RValue_Free(&result);
    for (RValue& v : values) RValue_Free(&v);
  }

  // Any instance of the room, dead and deactivated ones included.
  CInstance* Pick() {
    std::vector<CInstance*> all;
    for (const InstanceList* list : {&room->active, &room->deactivated}) {
      for (CInstance* i = list->first; i != nullptr; i = i->next) all.push_back(i);
    }
    // The empty case comes first, since a remainder by zero is undefined.
    return all.empty() ? nullptr : all[rng_() % all.size()];
  }
  // A quarter of the draws give one instance's id, or -4 when the room is empty, a quarter give
  // -3, and half give an object index from 0 to 4.
  double Target() {
    switch (rng_() % 4) {
      case 0: {
        CInstance* i = Pick();
        return i != nullptr ? i->id : -4;
      }
      case 1:
        return -3;
      default:
        return static_cast<double>(rng_() % kObjects);
    }
  }
  int32_t AnObject() { return static_cast<int32_t>(rng_() % kObjects); }
  // The cast to int comes before the subtraction because the generator's result is unsigned: a
  // draw of 10 gives -40 rather than wrapping to a huge number. The range is -50 to 149.
  float Coordinate() { return static_cast<float>(static_cast<int>(rng_() % 200) - 50); }
  double Flag() { return static_cast<double>(rng_() % 2); }

  void RandomOperation(CInstance* self) {
    // Inside an event the subject is the running instance, otherwise a random one. It can be null
    // in an empty room, and it can be dead.
    CInstance* subject = self != nullptr ? self : Pick();
    switch (rng_() % 20) {
      case 0:
      case 1:
        // Only five depths, 0 to 4, so many instances share one and the sorted list has to cope
        // with ties.
        Instance_CreateDepth(AnObject(), Coordinate(), Coordinate(), static_cast<int32_t>(rng_() % 5));
        break;
      case 2:
        Instance_DestroyTargets(self, self, static_cast<int32_t>(Target()), rng_() % 2 == 0);
        break;
      case 3:
        if (subject != nullptr) Instance_ChangeObject(subject, AnObject(), rng_() % 2 == 0);
        break;
      case 4:
        // A copy of a destroyed instance would be one too.
        if (subject != nullptr && !subject->HasFlag(INSTANCE_DEAD)) Instance_Copy(subject, rng_() % 2 == 0);
        break;
      case 5:
        Call("instance_deactivate_object", {Target()}, self);
        break;
      case 6:
        Call("instance_activate_object", {Target()}, self);
        break;
      case 7:
        Call("instance_activate_region", {Coordinate(), Coordinate(), 60, 60, Flag()}, self);
        break;
      case 8:
        Call("instance_deactivate_region", {Coordinate(), Coordinate(), 60, 60, Flag(), Flag()}, self);
        break;
      case 9:
        Call("instance_deactivate_all", {Flag()}, self);
        break;
      case 10:
        Call("instance_activate_all", {}, self);
        break;
      case 11:
        Instance_DestroyAtPosition(Coordinate(), Coordinate());
        break;
      case 12:
        NewRoomRequest = NewRoomRequest == ROOM_REQUEST_NONE ? 0 : ROOM_REQUEST_NONE;
        break;
      case 13:
        if (subject != nullptr) subject->instanceFlags ^= INSTANCE_PERSISTENT;
        break;
      case 14:
        if (!layers_.empty()) {
          Instance_CreateLayerId(AnObject(), Coordinate(), Coordinate(), layers_[rng_() % layers_.size()]->id);
        }
        break;
      case 15:
        VisitWithBlock(self, static_cast<int32_t>(Target()));
        break;
      case 16:
        // Call discards the results; the point is to run the queries while changes may still be
        // pending.
        Call("instance_number", {Target()}, self);
        Call("instance_find", {Target(), Flag()}, self);
        Call("instance_exists", {Target()}, self);
        break;
      case 17:
        // The step phase and the list updates run between events only, as in a step.
        if (nesting_ == 0) {
          // Raised for the whole phase, so an operation run by a Step event starts at nesting 1
          // and can't begin another phase or update the lists.
          ++nesting_;
          PerformEventForEventList(EVENT_STEP, 0);
          --nesting_;
        }
        break;
      default:
        if (nesting_ == 0) {
          Instance_UpdateActiveLists(room);
          // Half the time the dead are removed first, so the check sees the lists both with and
          // without them.
          if (rng_() % 2 == 0) {
            room->RemoveDeadInstances();
            Instance_UpdateActiveLists(room);
          }
          ExpectConsistent();
        }
        break;
    }
  }

  // A with-block visits every instance once, and only live ones.
  void VisitWithBlock(CInstance* self, int32_t target) {
    std::set<CInstance*> visited;
    CInstance* withSelf = self;
    CInstance* withOther = nullptr;
    WithIterator it;
    if (WithIterator_New(&it, &withSelf, &withOther, target) > 0) {
      do {
        // insert reports false for an instance already in the set, which is how a second visit
        // shows.
        EXPECT_TRUE(visited.insert(withSelf).second) << "target " << target << ", operation " << operation_;
        EXPECT_TRUE(withSelf->Alive()) << "target " << target << ", operation " << operation_;
      } while (WithIterator_Next(&it, &withSelf));
    }
    WithIterator_Delete(&it, &withSelf, &withOther);
  }

  // By kParents, an instance of object 3 belongs to 3, 1 and 0.
  static bool IsOrDescends(const CInstance* i, int32_t object) {
    return i->object_index == object || (i->object != nullptr && i->object->HasAncestor(object));
  }

  // The state right after a list update (dead instances may still wait for removal).
  void ExpectConsistent() {
    SCOPED_TRACE("operation " + std::to_string(operation_));
    // Shared by both walks, so an instance that is in both lists, or twice in one, fails. It also
    // stops the walk if a list loops back on itself.
    std::set<const CInstance*> seen;
    int32_t n = 0;
    for (CInstance* i = room->active.first; i != nullptr; i = i->next, ++n) {
      ASSERT_TRUE(seen.insert(i).second);
      ASSERT_TRUE(i->HasFlag(INSTANCE_DEAD) || !i->HasFlag(INSTANCE_DEACTIVATED)) << i->id;
      ASSERT_EQ(InstanceIdMap_Find(i->id), i);
      if (i->next != nullptr) {
        // Ascending by depth, with equal depths allowed.
        ASSERT_LE(i->sortDepth, i->next->sortDepth);
      }
    }
    ASSERT_EQ(n, room->active.count);
    n = 0;
    for (CInstance* i = room->deactivated.first; i != nullptr; i = i->next, ++n) {
      ASSERT_TRUE(seen.insert(i).second);
      ASSERT_TRUE(i->HasFlag(INSTANCE_DEACTIVATED)) << i->id;
      // Stricter than the active list, where a dead instance may still wait for its removal.
      ASSERT_FALSE(i->HasFlag(INSTANCE_DEAD)) << i->id;
    }
    ASSERT_EQ(n, room->deactivated.count);
    // Keyed by list and instance together, because a dead instance may properly be in several
    // lists, such as its own object's and its ancestors', but once in each.
    std::set<std::pair<const ObjectInstanceList*, const CInstance*>> dead;
    for (int32_t o = 0; o < kObjects; ++o) {
      const CObjectClass* object = Object_FindByIndex(o);
      // Multisets, because a plain set would hide an instance listed twice.
      std::multiset<const CInstance*> own, all, wantOwn, wantAll;
      // A destroyed one waiting for removal may or may not be listed still, but only once.
      for (const ObjectInstanceList* list : {&object->ownInstances, &object->allInstances}) {
        std::multiset<const CInstance*>& into = list == &object->ownInstances ? own : all;
        int32_t nodes = 0;
        for (const ObjectInstanceNode* node = list->first; node != nullptr; node = node->next, ++nodes) {
          // Comes before the node's instance is read, so a node left pointing at an instance that
          // is gone fails here instead of being followed.
          ASSERT_EQ(seen.count(node->instance), 1u) << "object " << o;
          if (!node->instance->HasFlag(INSTANCE_DEAD)) {
            into.insert(node->instance);
          } else {
            ASSERT_TRUE(dead.insert({list, node->instance}).second) << "object " << o;
          }
        }
        ASSERT_EQ(list->count, nodes) << "object " << o;
      }
      int32_t alive = 0;
      for (CInstance* i = room->active.first; i != nullptr; i = i->next) {
        if (i->HasFlag(INSTANCE_DEAD)) continue;
        if (i->object_index == o) wantOwn.insert(i);
        if (IsOrDescends(i, o)) wantAll.insert(i);
        // Instance_Count is held against Alive(), while the lists above are compared by the dead
        // flag alone.
        if (IsOrDescends(i, o) && i->Alive()) ++alive;
      }
      ASSERT_EQ(own, wantOwn) << "object " << o;
      ASSERT_EQ(all, wantAll) << "object " << o;
      ASSERT_EQ(Instance_Count(o), alive) << "object " << o;
    }
    if (layers_.empty()) return;
    std::map<const CInstance*, int> elements;
    for (CLayer* layer = room->layers->first; layer != nullptr; layer = layer->next) {
      for (CLayerElementBase* e = layer->elements.first; e != nullptr; e = e->next) {
        if (e->kind != eLayerElement_Instance) continue;
        // The cast relies on the kind test just above.
        const CInstance* i = InstanceIdMap_Find(static_cast<CLayerInstanceElement*>(e)->instanceId);
        ASSERT_NE(i, nullptr);
        ASSERT_EQ(seen.count(i), 1u) << i->id;
        ASSERT_EQ(i->layer, layer->id) << i->id;
        ++elements[i];
      }
    }
    // An instance without an element reads as 0 here. seen holds deactivated instances too, so
    // they must keep their element as long as they have the flag.
    for (const CInstance* i : seen) ASSERT_EQ(elements[i], i->HasFlag(INSTANCE_ON_LAYER) ? 1 : 0) << i->id;
  }

  std::mt19937 rng_;
  int nesting_ = 0;
  // A member rather than a loop variable, so the helpers can name the failing operation.
  int operation_ = 0;
  std::vector<CLayer*> layers_;
};

TEST_P(InstanceLifecycleSequencesTest, ListsCountsAndLayersAgreeAfterEveryUpdate) {
  for (operation_ = 0; operation_ < 1500 && !HasFatalFailure(); ++operation_) {
    RandomOperation(nullptr);
    // Kept small: everything goes now and then.
    if (room->active.count + room->deactivated.count > 200) {
      // Everything is activated and the lists updated first, so that the destroy finds deactivated
      // instances in the active list as well. The destroyed ones leave the room at a later
      // removal.
      Call("instance_activate_all", {}, nullptr);
      Instance_UpdateActiveLists(room);
      Instance_DestroyTargets(nullptr, nullptr, -3, false);
    }
  }
  // A room change still asked for after the last operation is dropped before the final update.
  NewRoomRequest = ROOM_REQUEST_NONE;
  Instance_UpdateActiveLists(room);
  room->RemoveDeadInstances();
  Instance_UpdateActiveLists(room);
  ExpectConsistent();
  // ExpectConsistent tolerates dead instances in the active list; after the removal above there
  // must be none.
  for (CInstance* i = room->active.first; i != nullptr; i = i->next) EXPECT_FALSE(i->HasFlag(INSTANCE_DEAD)) << i->id;
}

INSTANTIATE_TEST_SUITE_P(Seeds, InstanceLifecycleSequencesTest,
                         ::testing::Values(SequenceCase{1, false}, SequenceCase{2, false}, SequenceCase{3, true},
                                           SequenceCase{4, true}),
                         [](const ::testing::TestParamInfo<SequenceCase>& info) {
                           // Gives names such as Legacy1 and Layers3. GoogleTest needs them unique
                           // and made of letters, digits or underscores.
                           return std::string(info.param.secondGeneration ? "Layers" : "Legacy") +
                                  std::to_string(info.param.seed);
                         });

}  // namespace instance_lifecycle_sequences_test
