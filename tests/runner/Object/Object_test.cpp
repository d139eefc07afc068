/*
 * Checks loaded objects from the chunk record up to the tables built from it. Loading alone links
 * parents, inherits events and spreads collision events, so tests of those parts call Load and
 * look at the objects directly. Tests that read the per-event object lists go through
 * LoadAndBuild, which builds them after loading. The last test needs no loaded objects and drives
 * an instance list by itself against a plain vector.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "runner/Object/ObjectEvent.h"
#include "runner/Object/EventRecorder.h"
#include "runner/Option/Options.h"
#include "runner/Runner/GameHeader.h"
#include "testkit/SmallStack.h"

using ObjectTest = EventRecorderTest;

namespace object_test {
std::vector<int32_t> ListOf(int type, int subtype) {
  // A missing list and an empty one both come back as an empty vector. Where the difference
  // matters, a test calls ObjectEventLists_Get itself.
  const ObjectEventList* l = ObjectEventLists_Get(type, subtype);
  return l == nullptr ? std::vector<int32_t>{} : std::vector<int32_t>(l->objects, l->objects + l->count);
}

// Says which groups of fields a format version stores. In the cases below, physics is there from 6
// on and the friction group from 9 on.
struct VersionCase {
  uint32_t version;
  bool physics;
  bool friction;
};

class ObjectLoadVersionTest : public EventRecorderTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(ObjectLoadVersionTest, ReadsRecordPhysicsAndEventsOfTheFormat) {
  const VersionCase& v = GetParam();
  datafile::ObjectDef d = Obj("obj_crate", -1, {Ev(EVENT_STEP, 2, 5), Ev(EVENT_ALARM, 11, 6)});
  d.sprite = 12;
  d.visible = false;
  d.solid = true;
  d.persistent = true;
  d.depth = -40;
  d.mask = 3;
  // For formats 6 and 8 the definition still sets friction 0.9, awake false and kinematic true,
  // but the loaded object must show 0.2, 1 and 0, as the record does not carry them.
  if (v.physics) {
    d.usesPhysics = true;
    d.shape = 2;
    d.density = 0.75f;
    d.collisionGroup = -2;
    d.points = {{1, 2}, {3, 4}, {5, 6}};
    d.friction = 0.9f;
    d.awake = false;
    d.kinematic = true;
  }
  ASSERT_TRUE(Load({d}, v.version)) << loadError;
  const CObjectClass* o = Object_FindByIndex(0);
  ASSERT_NE(o, nullptr);
  EXPECT_STREQ(o->name, "obj_crate");
  EXPECT_EQ(o->sprite, 12);
  // Only the low three bits are compared, so flags set above them do not matter. With visible off,
  // just solid and persistent remain.
  EXPECT_EQ(o->flags & 0x7u, OBJECT_SOLID | OBJECT_PERSISTENT);
  EXPECT_EQ(o->depth, -40);
  EXPECT_EQ(o->mask, 3);
  EXPECT_EQ(o->usesPhysics, v.physics ? 1 : 0);
  EXPECT_EQ(o->shapePointCount, v.physics ? 3 : 0);
  if (v.physics) {
    EXPECT_EQ(o->shape, 2);
    EXPECT_FLOAT_EQ(o->density, 0.75f);
    EXPECT_EQ(o->collisionGroup, -2);
    // The points lie flat as pairs, so index 5 is the second number of the third point, {5, 6}.
    EXPECT_FLOAT_EQ(o->shapePoints[5], 6.0f);
  }
  EXPECT_FLOAT_EQ(o->friction, v.friction ? 0.9f : 0.2f);
  EXPECT_EQ(o->awake, v.friction ? 0 : 1);
  EXPECT_EQ(o->kinematic, v.friction ? 1 : 0);
  ASSERT_NE(o->FindEvent(EVENT_STEP, 2), nullptr);
  EXPECT_EQ(o->FindEvent(EVENT_STEP, 2)->owner, 0);
  EXPECT_NE(o->FindEvent(EVENT_ALARM, 11), nullptr);
  // Step has an event for subtype 2 only, so a lookup must match the subtype and not just the
  // type.
  EXPECT_EQ(o->FindEvent(EVENT_STEP, 0), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Versions, ObjectLoadVersionTest,
                         ::testing::Values(VersionCase{5, false, false}, VersionCase{6, true, false},
                                           VersionCase{8, true, false}, VersionCase{9, true, true},
                                           VersionCase{17, true, true}),
                         [](const auto& info) { return "Format" + std::to_string(info.param.version); });

TEST_F(ObjectTest, SpriteWordBit31IsDroppedOnlyWhenBits28To30AreClear) {
  datafile::ObjectDef a = Obj("a"), b = Obj("b");
  // 0x80000005 has bit 31 alone above the value and loads as 5. 0x90000005 also has bit 28, so the
  // whole word is kept.
  a.sprite = static_cast<int32_t>(0x80000005u);
  b.sprite = static_cast<int32_t>(0x90000005u);
  ASSERT_TRUE(Load({a, b}));
  EXPECT_EQ(Object_FindByIndex(0)->sprite, 5);
  EXPECT_EQ(Object_FindByIndex(1)->sprite, static_cast<int32_t>(0x90000005u));
}

TEST_F(ObjectTest, EmptySlotsNamesAndNewObjects) {
  ASSERT_TRUE(Load({Obj("first"), std::nullopt, Obj("third"), std::nullopt}));
  // The count is of slots, so the two empty ones are included.
  EXPECT_EQ(Object_Count(), 4);
  EXPECT_FALSE(Object_Exists(1));
  EXPECT_STREQ(Object_GetName(1), "<undefined>");
  EXPECT_STREQ(Object_GetName(2), "third");
  EXPECT_EQ(Object_FindByName("third"), 2);
  // Names must match in full: a prefix finds nothing.
  EXPECT_EQ(Object_FindByName("thir"), -1);
  // A new object goes to the end, at index 4, although slots 1 and 3 are empty. Its name is made
  // from that index.
  EXPECT_EQ(Object_AddNew(), 4);
  EXPECT_STREQ(Object_GetName(4), "__newobject4");
  EXPECT_EQ(Object_Count(), 5);
  EXPECT_TRUE(Object_Delete(4));
  EXPECT_FALSE(Object_Exists(4));
}

TEST_F(ObjectTest, PrepareAndLinkPrintTheirLines) {
  ASSERT_TRUE(Load({Obj("a"), Obj("b")}));
  // The timing line is printed during Load and goes to the main console, while the line from
  // Object_Prepare goes to the silent one.
  EXPECT_NE(consoles.Main().find("Collision Event time(microsecs)="), std::string::npos);
  EXPECT_TRUE(Object_Prepare());
  EXPECT_EQ(consoles.Silent(), "Preparing 2 objects:\n");
}

TEST_F(ObjectTest, ParentCycleIsRefusedWithALoadError) {
  // Object 0 has parent 2 and object 2 has parent 0. The refusal covers the whole chunk, so object
  // 1, which is not in the cycle, is not kept either.
  EXPECT_FALSE(Load({Obj("a", 2), Obj("b"), Obj("c", 0)}));
  EXPECT_EQ(loadError, "OBJT chunk: object 0 is its own ancestor through parent 2 (parent cycle)");
  EXPECT_EQ(Object_Count(), 0);
  // An object that is its own parent is the shortest cycle.
  EXPECT_FALSE(Load({Obj("self", 0)}));
  EXPECT_NE(loadError.find("parent cycle"), std::string::npos);
}

// A data file may chain parents deeper than the call stack goes: linking, spreading a collision
// event to the other object's descendants and marking them for the collision tree all still
// reach the bottom of the chain.
TEST_F(ObjectTest, AParentChainDeeperThanTheCallStackLoadsAndSpreads) {
  // Object 2999 is the root and the only one with a step event, and the hitter is object 3000. Its
  // collision event with the root has to travel down 2999 levels to reach object 0, and the step
  // event has to be inherited over the same distance.
  constexpr int kDepth = 3000;
  // Object i's parent is i + 1, so the first object in table order has every other as ancestor.
  std::vector<std::optional<datafile::ObjectDef>> objects;
  for (int i = 0; i < kDepth; ++i) {
    objects.push_back(Obj("o" + std::to_string(i), i + 1 < kDepth ? i + 1 : -1,
                          i + 1 < kDepth ? std::vector<datafile::EventDef>{} : std::vector{Ev(EVENT_STEP, 0, 2)}));
  }
  objects.push_back(Obj("hitter", -1, {Ev(EVENT_COLLISION, kDepth - 1, 1)}));
  // 256 KiB shared by 3000 levels is about 87 bytes each, too little for a walk that uses a call
  // frame of ordinary size per level.
  RunOnSmallStack(256 * 1024, [&] {
    ASSERT_TRUE(Load(objects)) << loadError;
    // Marks the root only. The flag checked on object 0 at the end shows that the mark went down
    // the whole chain.
    Object_FindByIndex(kDepth - 1)->MarkInCollisionTree();
  });
  const CObjectEvent* hit = Object_FindByIndex(kDepth)->FindEvent(EVENT_COLLISION, 0);
  ASSERT_NE(hit, nullptr) << "the event reaches the deepest descendant";
  EXPECT_EQ(hit->owner, kDepth);
  const CObjectEvent* step = Object_FindByIndex(0)->FindEvent(EVENT_STEP, 0);
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->owner, kDepth - 1);
  EXPECT_NE(Object_FindByIndex(0)->flags & OBJECT_IN_COLLISION_TREE, 0u);
}

TEST_F(ObjectTest, DamagedChunksAreRefused) {
  // The intact chunk is loaded first to learn its layout, from which the offsets below are taken.
  ASSERT_TRUE(Load({Obj("a", -1, {Ev(EVENT_STEP, 0, 1)})}));
  const datafile::ChunkInfo chunk = *Layout().Find("OBJT");
  struct Damage {
    const char* what;
    uint32_t offset;
    uint32_t value;
  };
  const uint32_t record = *Layout().Name("OBJT/0");
  // Each case overwrites one 32-bit word. The slot count opens the payload and the first record
  // offset follows it, while the other three lie inside the record of object 0, at 0, 64 and 80
  // bytes.
  const Damage damages[] = {
      {"slot count", chunk.payloadOffset, 0x40000000u},
      {"record offset", chunk.payloadOffset + 4, 0xFFFFFFF0u},
      {"name offset", record, 0xFFFFFF00u},
      {"point count", record + 64, 0x10000000u},
      {"event type count", record + 80, 0x7FFFFFFFu},
  };
  const std::vector<uint8_t> pristine = Bytes();
  for (const Damage& d : damages) {
    // Starting from the intact bytes each time leaves a single damaged word per case, so a refusal
    // can be traced to that word.
    Bytes() = pristine;
    std::memcpy(Bytes().data() + d.offset, &d.value, 4);
    DataView view(Bytes().data(), Bytes().data() + Bytes().size());
    EXPECT_FALSE(Object_LoadChunk(view, chunk.payloadOffset, chunk.size, 17)) << d.what;
    EXPECT_NE(std::string(Object_LoadError()).find("OBJT chunk is damaged"), std::string::npos) << d.what;
    // The object loaded from the intact chunk must be gone too: a refused load leaves an empty
    // table, not the earlier one.
    EXPECT_EQ(Object_Count(), 0) << d.what;
  }
}

TEST_F(ObjectTest, NearestAncestorWinsAndOwnEventsStay) {
  // The indices are grand 0, parent 1, child 2 and far 3. The parent number of far lies beyond the
  // table and counts as no parent.
  LoadAndBuild({Obj("grand", -1, {Ev(EVENT_STEP, 0, 1), Ev(EVENT_DRAW, 0, 2), Ev(EVENT_CREATE, 0, 3)}),
                Obj("parent", 0, {Ev(EVENT_STEP, 0, 4)}), Obj("child", 1, {Ev(EVENT_CREATE, 0, 5)}),
                Obj("far", 100000, {})});
  const CObjectClass* child = Object_FindByIndex(2);
  // The step event exists in both ancestors, and the one from parent (1) hides the one from grand
  // (0).
  EXPECT_EQ(child->FindEvent(EVENT_STEP, 0)->owner, 1);
  EXPECT_EQ(child->FindEvent(EVENT_DRAW, 0)->owner, 0);
  EXPECT_EQ(child->FindEvent(EVENT_CREATE, 0)->owner, 2);
  // FindOwnEvent passes over inherited entries, which FindEvent returns.
  EXPECT_EQ(child->FindOwnEvent(EVENT_STEP, 0), nullptr);
  EXPECT_TRUE(child->HasAncestor(0));
  EXPECT_FALSE(child->HasAncestor(2));
  EXPECT_EQ(Object_FindByIndex(3)->parent, nullptr);
  // A list names every object that can run the event, inheritors included, in index order.
  EXPECT_EQ(ListOf(EVENT_STEP, 0), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(ListOf(EVENT_CREATE, 0), (std::vector<int32_t>{0, 1, 2}));
  Object_FindByIndex(2)->RemoveInheritedEvents();
  EXPECT_EQ(child->FindEvent(EVENT_STEP, 0), nullptr);
  EXPECT_NE(child->FindEvent(EVENT_CREATE, 0), nullptr);
}

TEST_F(ObjectTest, CollisionEventsSpreadToDescendantsOfTheOtherObject) {
  // A (0) collides with B (1); C (2) and D (3) descend from B; A handles D itself.
  // E (4) is a child of A and inherits A's collisions; F (5) has its own with B.
  LoadAndBuild({Obj("A", -1, {Ev(EVENT_COLLISION, 1, 1), Ev(EVENT_COLLISION, 3, 2)}), Obj("B"),
                Obj("C", 1), Obj("D", 2), Obj("E", 0), Obj("F", 0, {Ev(EVENT_COLLISION, 1, 3)})});
  const CObjectClass* a = Object_FindByIndex(0);
  // Spreading shares the event: the entry for C is the same pointer as the one for B, not a copy.
  // The entry for D differs because A defined its own.
  EXPECT_EQ(a->FindEvent(EVENT_COLLISION, 2), a->FindEvent(EVENT_COLLISION, 1));
  EXPECT_NE(a->FindEvent(EVENT_COLLISION, 3), a->FindEvent(EVENT_COLLISION, 1));
  const CObjectClass* e = Object_FindByIndex(4);
  EXPECT_EQ(e->FindEvent(EVENT_COLLISION, 2), a->FindEvent(EVENT_COLLISION, 1));
  const CObjectClass* f = Object_FindByIndex(5);
  EXPECT_EQ(f->FindEvent(EVENT_COLLISION, 1)->owner, 5);
  // F has no event for C, but its own event with B is spread to C and owned by F.
  EXPECT_EQ(f->FindEvent(EVENT_COLLISION, 2)->owner, 5);
  EXPECT_TRUE(a->flags & OBJECT_IN_COLLISION_PAIR);
  EXPECT_TRUE(Object_FindByIndex(1)->flags & OBJECT_IN_COLLISION_PAIR);
  // Collision events do not enter the per-event lists, although A and F both define one with
  // object 1.
  EXPECT_EQ(ListOf(EVENT_COLLISION, 1), std::vector<int32_t>{});
  // All ones in the feature word: the pair list is built, each unordered pair once.
  ASSERT_GT(CollisionPairs_Count(), 0);
  EXPECT_EQ(CollisionPairs_Get(0)->a, 0);
  EXPECT_EQ(CollisionPairs_Get(0)->b, 1);
  // Compares each pair with those after it, looking for the same two objects in swapped order.
  for (int i = 0; i < CollisionPairs_Count(); ++i)
    for (int j = i + 1; j < CollisionPairs_Count(); ++j)
      EXPECT_FALSE(CollisionPairs_Get(i)->a == CollisionPairs_Get(j)->b && CollisionPairs_Get(i)->b == CollisionPairs_Get(j)->a);
}

TEST_F(ObjectTest, WithCollisionTreeAndNoPairFeatureOnlyFlagsAreSet) {
  // A header whose feature word lacks the pair bit, and the options' collision tree on.
  struct Restore {
    // The members copy both globals when the struct is constructed, so it must come before the
    // writes below. Its destructor puts the values back on every way out of the test, including an
    // early return from an assertion.
    uint64_t optionMask = g_GameFile.header.optionMask;
    uint32_t bits = g_Options.bits;
    ~Restore() {
      g_GameFile.header.optionMask = optionMask;
      g_Options.bits = bits;
    }
  } restore;
  g_GameFile.header.optionMask = 0;
  g_Options.bits |= kOption_CollisionTree;
  LoadAndBuild({Obj("A", -1, {Ev(EVENT_COLLISION, 1, 1)}), Obj("B"), Obj("C")});
  EXPECT_EQ(CollisionPairs_Count(), 0);
  // B is flagged although no pair is listed, because the flag follows from the collision event of
  // A. C takes part in no collision and stays unflagged.
  EXPECT_TRUE(Object_FindByIndex(1)->flags & OBJECT_IN_COLLISION_PAIR);
  EXPECT_FALSE(Object_FindByIndex(2)->flags & OBJECT_IN_COLLISION_PAIR);
  Object_FindByIndex(2)->MarkInCollisionTree();
  EXPECT_TRUE(Object_FindByIndex(2)->flags & OBJECT_IN_COLLISION_TREE);
}

TEST_F(ObjectTest, KeyEventListsCoverEveryKeyCode) {
  std::vector<datafile::EventDef> events;
  // The codes include both ends of the range, 0 and 255. With three event types that makes 39
  // events, each of which must have a list of its own.
  const int keys[] = {0, 65, 128, 160, 161, 162, 163, 164, 165, 186, 192, 222, 255};
  for (int type : {EVENT_KEYBOARD, EVENT_KEYPRESS, EVENT_KEYRELEASE})
    for (int k : keys) events.push_back(Ev(type, k, 1));
  LoadAndBuild({Obj("keys", -1, events)});
  for (int type : {EVENT_KEYBOARD, EVENT_KEYPRESS, EVENT_KEYRELEASE})
    for (int k : keys) EXPECT_EQ(ListOf(type, k), std::vector<int32_t>{0}) << type << "/" << k;
}

TEST_F(ObjectTest, EventListRanges) {
  // Puts events at the upper ends of several subtype ranges. Draw shows the edge itself: 77 gets a
  // list entry and 78 does not, though the object defines both.
  LoadAndBuild({Obj("o", -1,
                    {Ev(EVENT_ALARM, 11, 1), Ev(EVENT_STEP, 2, 1), Ev(EVENT_DRAW, 77, 1), Ev(EVENT_DRAW, 78, 1),
                     Ev(EVENT_OTHER, 75, 1), Ev(EVENT_MOUSE, 61, 1), Ev(EVENT_GESTURE, 76, 1),
                     Ev(EVENT_TRIGGER, 0, 1), Ev(EVENT_PRECREATE, 0, 1)})});
  EXPECT_EQ(ListOf(EVENT_ALARM, 11).size(), 1u);
  EXPECT_EQ(ListOf(EVENT_STEP, 2).size(), 1u);
  EXPECT_EQ(ListOf(EVENT_DRAW, 77).size(), 1u);
  EXPECT_EQ(ListOf(EVENT_DRAW, 78).size(), 0u);
  EXPECT_EQ(ListOf(EVENT_OTHER, 75).size(), 1u);
  EXPECT_EQ(ListOf(EVENT_MOUSE, 61).size(), 1u);
  EXPECT_EQ(ListOf(EVENT_GESTURE, 76).size(), 1u);
  // The object has this trigger event, but no list carries it.
  EXPECT_EQ(ListOf(EVENT_TRIGGER, 0).size(), 0u);
  EXPECT_EQ(ListOf(EVENT_PRECREATE, 0).size(), 1u);
  // A type or a subtype outside the table gives null, here type 15 and subtype 256.
  EXPECT_EQ(ObjectEventLists_Get(15, 0), nullptr);
  EXPECT_EQ(ObjectEventLists_Get(EVENT_STEP, 256), nullptr);
}

TEST_F(ObjectTest, InstanceListsCoverOwnAndDescendantInstances) {
  LoadAndBuild({Obj("base"), Obj("mid", 0), Obj("leaf", 1)});
  // Creating an instance enters it in the own list of its object and in the full list of that
  // object and each ancestor. The base therefore counts 2 instances but owns none.
  CInstance* leaf = Spawn(2);
  CInstance* mid = Spawn(1);
  EXPECT_EQ(Object_FindByIndex(0)->allInstances.count, 2);
  EXPECT_EQ(Object_FindByIndex(0)->ownInstances.count, 0);
  EXPECT_EQ(Object_FindByIndex(1)->allInstances.count, 2);
  EXPECT_EQ(Object_FindByIndex(2)->ownInstances.count, 1);
  // Removal through the leaf object has to reach the ancestors as well, leaving only mid in the
  // list of the base.
  Object_FindByIndex(2)->RemoveInstance(leaf);
  EXPECT_EQ(Object_FindByIndex(0)->allInstances.count, 1);
  EXPECT_EQ(Object_FindByIndex(0)->allInstances.first->instance, mid);
  // Puts the instance back so that the clearing has both instances to drop.
  Object_FindByIndex(2)->AddInstance(leaf);
  Object_ClearAllInstanceLists();
  EXPECT_EQ(Object_FindByIndex(0)->allInstances.count, 0);
}

TEST_F(ObjectTest, DeletingAnAncestorLeavesNoSharedEventsBehind) {
  LoadAndBuild({Obj("parent", -1, {Ev(EVENT_STEP, 0, 1)}), Obj("child", 0)});
  EXPECT_NE(Object_FindByIndex(1)->FindEvent(EVENT_STEP, 0), nullptr);
  // The child holds the very event of its parent, so deleting the parent must also take the entry
  // out of the child, or it would point to an event whose owner is gone.
  Object_Delete(0);
  EXPECT_EQ(Object_FindByIndex(1)->FindEvent(EVENT_STEP, 0), nullptr);
  EXPECT_EQ(Object_FindByIndex(1)->parent, nullptr);
}

TEST_F(ObjectTest, EventMapKeepsNegativeSubtypesApartAndGrows) {
  LoadAndBuild({Obj("o")});
  CObjectClass* o = Object_FindByIndex(0);
  // Adds 60 subtypes, -20 to 39, under one type, so the map has to grow while negative and
  // positive keys lie side by side.
  for (int s = -20; s < 40; ++s) {
    auto* e = new CObjectEvent();
    o->AddOwnEvent(EVENT_OTHER, s, e);
  }
  EXPECT_GE(o->events.capacity, 128);
  for (int s = -20; s < 40; ++s) EXPECT_NE(o->FindEvent(EVENT_OTHER, s), nullptr) << s;
  EXPECT_EQ(o->FindEvent(EVENT_OTHER, 40), nullptr);
  // Subtype -1 exists under another type only. A negative subtype must not spill into the type
  // part of the key.
  EXPECT_EQ(o->FindEvent(EVENT_DRAW, -1), nullptr);
  auto* replacement = new CObjectEvent();
  // Adding under a key that is already there replaces the event instead of keeping two.
  o->AddOwnEvent(EVENT_OTHER, -1, replacement);
  EXPECT_EQ(o->FindEvent(EVENT_OTHER, -1), replacement);
}

using ObjectInstanceListTest = EventRecorderTest;

// The instance list against a plain model: appends past several node blocks, removals of the
// first, last and middle node, of an instance listed twice (the first goes) and of one not
// listed, nodes reused after removals, and emptying by removal then refilling.
TEST_F(ObjectInstanceListTest, KeepsOrderAndLinksThroughBlockGrowthRemovalAndReuse) {
  // Records of no object, made before the list so that it is gone first.
  std::vector<std::unique_ptr<CInstance>> records;
  // Creates instances up to index n on demand. The vector holds pointers, so growing it does not
  // move the instances that the list and the model refer to.
  auto record = [&](uintptr_t n) {
    while (records.size() <= n) records.push_back(std::make_unique<CInstance>(0, 0, 0, -1, false));
    return records[n].get();
  };
  // The reverse of record: finds the index by address.
  auto number = [&](const CInstance* instance) {
    return static_cast<uintptr_t>(std::find_if(records.begin(), records.end(),
                                               [&](const auto& r) { return r.get() == instance; }) -
                                  records.begin());
  };
  ObjectInstanceList list;
  std::vector<CInstance*> model;
  auto check = [&](const char* step) {
    SCOPED_TRACE(step);
    ASSERT_EQ(list.count, static_cast<int32_t>(model.size()));
    std::vector<CInstance*> forward, backward;
    const ObjectInstanceNode* previous = nullptr;
    // The forward walk also checks each back link, and the node it ends on must be the last one of
    // the list. For an empty list both are null.
    for (const ObjectInstanceNode* n = list.first; n != nullptr; n = n->next) {
      EXPECT_EQ(n->previous, previous);
      forward.push_back(n->instance);
      previous = n;
    }
    EXPECT_EQ(list.last, previous);
    for (const ObjectInstanceNode* n = list.last; n != nullptr; n = n->previous) {
      backward.insert(backward.begin(), n->instance);
    }
    EXPECT_EQ(forward, model);
    EXPECT_EQ(backward, model);
  };
  auto append = [&](uintptr_t n) {
    list.Append(record(n));
    model.push_back(record(n));
  };
  auto remove = [&](uintptr_t n) {
    // std::find returns the first match, which is the rule the list must follow for an instance
    // listed twice.
    auto at = std::find(model.begin(), model.end(), record(n));
    EXPECT_EQ(list.Remove(record(n)), at != model.end());
    if (at != model.end()) model.erase(at);
  };
  for (uintptr_t n = 1; n <= 100; ++n) append(n);
  check("100 appended");
  remove(1);
  remove(100);
  remove(50);
  // Nothing has been listed under 777, so Remove must return false and leave the list as it was.
  remove(777);
  check("first, last, middle and an absent one removed");
  // Instance 7 is now both near the front and at the end. Removing it must leave the one at the
  // end, which the order check would reveal.
  append(7);
  remove(7);
  check("an instance listed twice loses its first node");
  for (uintptr_t n = 200; n < 260; ++n) append(n);
  // Takes out 2, 5, 8 and so on up to 38, thirteen instances in all, and the next loop appends
  // twenty, more than were just removed. New entries must still come last in order, wherever their
  // nodes lie.
  for (uintptr_t n = 2; n < 40; n += 3) remove(n);
  for (uintptr_t n = 300; n < 320; ++n) append(n);
  check("appends into reused nodes between later ones");
  while (!model.empty()) {
    // Taking the middle entry each time joins neighbours on both sides until the list is short,
    // and then the ends are removed too.
    const uintptr_t n = number(model[model.size() / 2]);
    remove(n);
  }
  check("emptied by removal");
  EXPECT_EQ(list.first, nullptr);
  // Appending to a list emptied by removal must set both ends again.
  append(9);
  append(10);
  check("refilled");
  list.Clear();
  model.clear();
  check("cleared");
}

}  // namespace object_test
