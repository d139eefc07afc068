// The object instance lists after the removal of dead instances, against a plain model of them:
// AddInstance appends to the object's own list and to the own-and-descendant lists up the parent
// chain, RemoveInstance takes the first node holding the instance from each. The room walks its
// dead in depth order, which may be any order against the one the lists were made in.
#include <algorithm>
#include <vector>

#include "runner/Room/RoomWorld.h"

namespace {

constexpr int kObjectCount = 5;
constexpr int kBase = 0, kMid = 1, kLeaf = 2, kSide = 3;

struct ListModel {
  int parentOf[kObjectCount] = {-1, kBase, kMid, kBase, -1};
  std::vector<CInstance*> own[kObjectCount];
  std::vector<CInstance*> all[kObjectCount];

  static void EraseFirst(std::vector<CInstance*>& list, CInstance* instance) {
    auto at = std::find(list.begin(), list.end(), instance);
    if (at != list.end()) list.erase(at);
  }
  void Add(int object, CInstance* instance) {
    own[object].push_back(instance);
    for (int o = object; o >= 0; o = parentOf[o]) all[o].push_back(instance);
  }
  void Remove(int object, CInstance* instance) {
    EraseFirst(own[object], instance);
    for (int o = object; o >= 0; o = parentOf[o]) EraseFirst(all[o], instance);
  }
  // The walk over object k: its own-and-descendant list, then the pending object changes to k.
  std::vector<CInstance*> Walk(int object) const {
    std::vector<CInstance*> order = all[object];
    for (int32_t k = 0; k < InstanceReRegistrationList.count; ++k) {
      CInstance* pending = InstanceReRegistrationList.items[k];
      if (pending->object_index == object && std::find(order.begin(), order.end(), pending) == order.end()) {
        order.push_back(pending);
      }
    }
    return order;
  }
};

enum class Depths { Same, Falling, Shuffled };

struct RemovalOrderCase {
  const char* name;
  Depths depths;
  int dieEvery;     // every n-th instance dies, from the first
  int changeEvery;  // every n-th, from the second, changes to the side object first (0: none)
  int twiceEvery;   // every n-th, from the third, is listed again and loses its first nodes (0: none)
  bool reparentLeaf;  // the leaf object moves from under mid to under side first
};
void PrintTo(const RemovalOrderCase& c, std::ostream* os) { *os << c.name; }

class RoomRemovalOrderTest : public RoomWorldTest, public ::testing::WithParamInterface<RemovalOrderCase> {
 protected:
  void SetUp() override {
    RoomWorldTest::SetUp();
    // Every object has a Step event, its own or its parent's: the phase walks every own list.
    LoadAndBuild({Obj("base", -1, {Ev(EVENT_STEP, 0, 1)}), Obj("mid", kBase, {Ev(EVENT_STEP, 0, 2)}),
                  Obj("leaf", kMid), Obj("side", kBase), Obj("lone", -1, {Ev(EVENT_STEP, 0, 3)})});
  }

  static std::vector<CInstance*> Forward(const ObjectInstanceList& list) {
    std::vector<CInstance*> order;
    const ObjectInstanceNode* previous = nullptr;
    for (const ObjectInstanceNode* n = list.first; n != nullptr; n = n->next) {
      EXPECT_EQ(n->previous, previous);
      order.push_back(n->instance);
      previous = n;
    }
    EXPECT_EQ(list.last, previous);
    EXPECT_EQ(list.count, static_cast<int32_t>(order.size()));
    return order;
  }

  void ExpectListsAndWalks(const ListModel& model, const char* stage) {
    SCOPED_TRACE(stage);
    for (int o = 0; o < kObjectCount; ++o) {
      SCOPED_TRACE(o);
      EXPECT_EQ(Forward(Object_FindByIndex(o)->ownInstances), model.own[o]);
      EXPECT_EQ(Forward(Object_FindByIndex(o)->allInstances), model.all[o]);
      std::vector<CInstance*> walked;
      InstanceIterator it;
      it.Init(o, nullptr, nullptr, false);
      for (CInstance* i = it.Current(); i != nullptr; it.Next(), i = it.Current()) walked.push_back(i);
      EXPECT_EQ(walked, model.Walk(o));
    }
    // The Step phase: each object with the event in index order, its own list from the first.
    std::vector<int32_t> stepped;
    for (int o = 0; o < kObjectCount; ++o) {
      for (const CInstance* i : model.own[o]) stepped.push_back(i->id);
    }
    log.clear();
    PerformEventForEventList(EVENT_STEP, 0);
    std::vector<int32_t> logged;
    for (const EventRecord& r : log) logged.push_back(r.self);
    EXPECT_EQ(logged, stepped);
  }
};

TEST_P(RoomRemovalOrderTest, ListsAndWalksKeepTheirOrder) {
  const RemovalOrderCase& c = GetParam();
  ListModel model;
  std::vector<CInstance*> made;
  const int pattern[] = {kLeaf, kMid, kBase, kSide, 4, kLeaf, kLeaf, kSide, kMid, kBase};
  for (int k = 0; k < 40; ++k) {
    const int object = pattern[k % 10];
    float depth = 0;
    if (c.depths == Depths::Falling) depth = static_cast<float>(-k);
    if (c.depths == Depths::Shuffled) depth = static_cast<float>(k * 7 % 11);
    made.push_back(Make(object, depth));
    model.Add(object, made.back());
  }
  if (c.reparentLeaf) {
    CObjectClass* leaf = Object_FindByIndex(kLeaf);
    leaf->LeaveAncestorLists();
    const std::vector<CInstance*> moving = model.all[kLeaf];
    for (CInstance* i : moving) {
      for (int o = model.parentOf[kLeaf]; o >= 0; o = model.parentOf[o]) ListModel::EraseFirst(model.all[o], i);
    }
    Object_FindByIndex(kMid)->children.Remove(kLeaf);
    leaf->parentIndex = kSide;
    leaf->parent = Object_FindByIndex(kSide);
    leaf->parent->children.Insert(kLeaf, leaf);
    model.parentOf[kLeaf] = kSide;
    leaf->JoinAncestorLists();
    for (CInstance* i : moving) {
      for (int o = kSide; o >= 0; o = model.parentOf[o]) model.all[o].push_back(i);
    }
  }
  if (c.twiceEvery != 0) {
    for (size_t k = 2; k < made.size(); k += static_cast<size_t>(c.twiceEvery)) {
      made[k]->object->AddInstance(made[k]);
      model.Add(made[k]->object_index, made[k]);
    }
    for (size_t k = 2; k < made.size(); k += static_cast<size_t>(c.twiceEvery)) {
      made[k]->object->RemoveInstance(made[k]);
      model.Remove(made[k]->object_index, made[k]);
    }
  }
  std::vector<int> listedUnder(made.size());
  for (size_t k = 0; k < made.size(); ++k) listedUnder[k] = made[k]->object_index;
  if (c.changeEvery != 0) {
    for (size_t k = 1; k < made.size(); k += static_cast<size_t>(c.changeEvery)) {
      Instance_ChangeObject(made[k], kSide, false);
    }
  }
  ExpectListsAndWalks(model, "before the removal");

  std::vector<bool> dies(made.size());
  for (size_t k = 0; k < made.size(); k += static_cast<size_t>(c.dieEvery)) {
    dies[k] = true;
    made[k]->instanceFlags |= INSTANCE_DEAD;
    ++PendingRemovalCount;
  }
  // The room deletes its dead in the order of its active list; each leaves the lists it is on.
  for (CInstance* i = room->active.first; i != nullptr; i = i->next) {
    if (!i->HasFlag(INSTANCE_DEAD)) continue;
    const auto k = static_cast<size_t>(std::find(made.begin(), made.end(), i) - made.begin());
    model.Remove(listedUnder[k], i);
  }
  room->RemoveDeadInstances();
  std::vector<CInstance*> survivors;
  for (size_t k = 0; k < made.size(); ++k) {
    if (!dies[k]) survivors.push_back(made[k]);
  }
  EXPECT_EQ(room->active.count, static_cast<int32_t>(survivors.size()));
  ExpectListsAndWalks(model, "after the removal");

  // The pending object changes land: each survivor leaves its old object's lists for the new one's.
  for (int32_t k = 0; k < InstanceReRegistrationList.count; ++k) {
    CInstance* i = InstanceReRegistrationList.items[k];
    const auto at = static_cast<size_t>(std::find(made.begin(), made.end(), i) - made.begin());
    model.Remove(listedUnder[at], i);
    model.Add(i->object_index, i);
  }
  Instance_UpdateActiveLists(room);
  ExpectListsAndWalks(model, "after the list update");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoomRemovalOrderTest,
    ::testing::Values(RemovalOrderCase{"AllDieInCreationOrder", Depths::Same, 1, 0, 0, false},
                      RemovalOrderCase{"AllDieNewestFirst", Depths::Falling, 1, 0, 0, false},
                      RemovalOrderCase{"EveryThirdDiesNewestFirst", Depths::Falling, 3, 0, 0, false},
                      RemovalOrderCase{"EveryOtherDiesInShuffledDepths", Depths::Shuffled, 2, 0, 0, false},
                      RemovalOrderCase{"ChangedObjectsDieUnderTheOldOne", Depths::Falling, 2, 4, 0, false},
                      RemovalOrderCase{"ListedAgainThenDies", Depths::Shuffled, 3, 0, 3, false},
                      RemovalOrderCase{"ReparentedThenDies", Depths::Falling, 2, 0, 0, true},
                      RemovalOrderCase{"EverythingAtOnce", Depths::Shuffled, 3, 5, 4, true}),
    [](const ::testing::TestParamInfo<RemovalOrderCase>& info) { return std::string(info.param.name); });

}  // namespace
