// Random object forests: every event table agrees with a direct model of inheritance, of collision
// events spread to the descendants of the other object, and of object_set_parent.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "runner/Function/SetParentCall.h"
#include "runner/Object/EventRecorder.h"
#include "runner/Object/ObjectEvent.h"

namespace object_events_model_test {

// Where a table entry comes from: the object that defines the event and its key there.
struct Origin {
  int owner;
  // For a collision event that was spread, this stays the key it was defined under: an event
  // against B that is stored under child C still says B here.
  uint64_t key;
};

// The tables computed directly: the nearest ancestor's event for every key an object lacks; a
// collision event with an object also under (4, C) for each descendant C not handled already.
struct Model {
  // Holds the raw number, which may be out of range. Parent() reads any such number as -1.
  std::vector<int> parent;
  std::vector<std::map<uint64_t, Origin>> table;
  std::vector<bool> spread;

  int Count() const { return static_cast<int>(parent.size()); }
  int Parent(int i) const { return parent[i] >= 0 && parent[i] < Count() ? parent[i] : -1; }
  std::vector<int> Children(int i) const {
    std::vector<int> children;
    for (int k = 0; k < Count(); ++k)
      if (Parent(k) == i) children.push_back(k);
    return children;
  }
  bool IsAncestor(int of, int candidate) const {
    // The step count bounds the walk, so it ends even if the parents form a loop.
    int steps = 0;
    for (int a = Parent(of); a >= 0 && steps <= Count(); a = Parent(a), ++steps)
      if (a == candidate) return true;
    return false;
  }
  void Inherit(int i) {
    int steps = 0;
    for (int a = Parent(i); a >= 0 && steps <= Count(); a = Parent(a), ++steps) {
      // emplace leaves an existing key alone, so walking from the nearest ancestor outwards lets
      // the nearest definition win.
      for (const auto& [key, origin] : table[a]) table[i].emplace(key, origin);
    }
  }
  void AddForDescendants(int i, Origin event, int other) {
    for (int child : Children(other)) {
      const uint64_t key = ObjectEvent_Key(EVENT_COLLISION, child);
      // A child that already has an event stops the descent on its branch. What lies below it is
      // served when that child's own event is spread.
      if (table[i].count(key) != 0) continue;
      table[i][key] = event;
      AddForDescendants(i, event, child);
    }
  }
  void Spread(int i) {
    if (spread[i]) return;
    // The parent goes first, because its finished collision entries are copied further down. The
    // flag keeps a parent reached from several children from being spread twice.
    if (Parent(i) >= 0) Spread(Parent(i));
    // Sources are gathered before anything is added, so keys made by this spreading do not become
    // sources in the same pass.
    std::vector<std::pair<Origin, int>> collected;
    for (const auto& [key, origin] : table[i]) {
      const int other = ObjectEvent_KeySubtype(key);
      if (ObjectEvent_KeyType(key) == EVENT_COLLISION && other >= 0 && other < Count() && !Children(other).empty()) {
        collected.push_back({origin, other});
      }
    }
    for (const auto& [origin, other] : collected) AddForDescendants(i, origin, other);
    if (Parent(i) >= 0) {
      for (const auto& [key, origin] : table[Parent(i)]) {
        const int other = ObjectEvent_KeySubtype(key);
        if (ObjectEvent_KeyType(key) == EVENT_COLLISION && other >= 0 && other < Count()) table[i].emplace(key, origin);
      }
    }
    spread[i] = true;
  }
  // object_set_parent: what was inherited goes, the parent changes unless that makes a cycle, and
  // the object inherits from its chain again.
  void SetParent(int i, int p) {
    // Naming the object itself as parent returns before any inherited event is dropped.
    if (i == p) return;
    for (auto it = table[i].begin(); it != table[i].end();) {
      // Entries owned by i stay, including collisions spread to descendants of the other object.
      // Only the table of i changes, and its descendants keep theirs.
      it = it->second.owner != i ? table[i].erase(it) : std::next(it);
    }
    if (p < 0) {
      // When p descends from i, neither branch runs: the old parent stays, and the events erased
      // above come back from the old chain.
      parent[i] = -1;
    } else if (!IsAncestor(p, i)) {
      parent[i] = p;
    }
    Inherit(i);
  }
};

class ObjectEventsModelTest : public EventRecorderTest {
 protected:
  // Compares event pointers, not contents: an inherited or spread entry must be the very event its
  // owner defines. Both sides go into ordered maps, so the walking order of the event table does
  // not matter.
  void ExpectTablesAgree(const Model& model, const std::string& where) {
    for (int i = 0; i < model.Count(); ++i) {
      const CObjectClass* object = Object_FindByIndex(i);
      ASSERT_NE(object, nullptr);
      std::map<uint64_t, const CObjectEvent*> got;
      int32_t cursor = 0;
      while (ObjectEventMap::Entry* e = const_cast<CObjectClass*>(object)->events.NextEntry(&cursor)) {
        got[e->key] = e->value;
      }
      std::map<uint64_t, const CObjectEvent*> want;
      for (const auto& [key, origin] : model.table[i]) {
        want[key] = Object_FindByIndex(origin.owner)->FindOwnEvent(ObjectEvent_KeyType(origin.key),
                                                                    ObjectEvent_KeySubtype(origin.key));
      }
      EXPECT_EQ(got, want) << where << ", object " << i;
      EXPECT_EQ(object->parentIndex, model.parent[i]) << where << ", object " << i;
    }
  }
};

TEST_F(ObjectEventsModelTest, RandomForestsAndReparentingAgreeWithTheModel) {
  // The fixed seed gives the same forests on every run, and the loop ends at the first round that
  // fails.
  std::mt19937 rng(5);
  for (int round = 0; round < 300 && !HasFailure(); ++round) {
    const int count = 2 + static_cast<int>(rng() % 10);
    Model model;
    model.parent.resize(count);
    model.table.resize(count);
    model.spread.assign(count, false);
    std::vector<std::optional<datafile::ObjectDef>> defs;
    int code = 0;
    for (int i = 0; i < count; ++i) {
      // A parent always has a lower index than its child, so a generated forest has no cycle.
      // Object 0 is always a root.
      model.parent[i] = i > 0 && rng() % 3 != 0 ? static_cast<int>(rng() % i) : -1;
      std::vector<datafile::EventDef> events;
      for (int e = static_cast<int>(rng() % 4); e > 0; --e) {
        const int type = rng() % 2 != 0 ? EVENT_COLLISION : EVENT_STEP;
        const int subtype = static_cast<int>(rng() % (type == EVENT_COLLISION ? count : 2));
        const uint64_t key = ObjectEvent_Key(type, subtype);
        // A repeated key is skipped in both the definition and the model, so an object may get
        // fewer events than drawn.
        if (model.table[i].count(key) != 0) continue;
        events.push_back(Ev(type, subtype, code++ % kCodes));
        model.table[i][key] = {i, key};
      }
      defs.push_back(Obj("o" + std::to_string(i), model.parent[i], events));
    }
    ASSERT_TRUE(Load(defs)) << loadError;
    // Inheritance is finished for all objects before any spreading, so inherited collision events
    // are spread as well.
    for (int i = 0; i < count; ++i) model.Inherit(i);
    for (int i = 0; i < count; ++i) model.Spread(i);
    ExpectTablesAgree(model, "round " + std::to_string(round) + " loaded");
    for (int k = 0; k < 5 && !HasFailure(); ++k) {
      const int object = static_cast<int>(rng() % count);
      // Ranges from -1 (no parent) to count - 1, so the object itself and its own descendants also
      // come up as the new parent.
      const int parent = static_cast<int>(rng() % (count + 1)) - 1;
      CallObjectSetParent(object, parent);
      model.SetParent(object, parent);
      ExpectTablesAgree(model, "round " + std::to_string(round) + " after object_set_parent(" +
                                   std::to_string(object) + ", " + std::to_string(parent) + ")");
    }
    Object_FreeAll();
  }
}

}  // namespace object_events_model_test
