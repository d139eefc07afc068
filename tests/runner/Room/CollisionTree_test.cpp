#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <set>
#include <vector>

#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Function/CollisionFixture.h"
#include "runner/Function/Function_Resource.h"
#include "runner/Function/SetParentCall.h"
#include "runner/Room/CRoom.h"

namespace collision_tree_test {

// Distinct handles for the pure tree tests; the tree never dereferences them.
CInstance* Handle(int i) { return reinterpret_cast<CInstance*>(static_cast<uintptr_t>(0x1000 + 16 * i)); }

bool Collect(CInstance* instance, void* user) {
  static_cast<std::vector<CInstance*>*>(user)->push_back(instance);
  return true;
}

std::vector<CInstance*> Find(const RTree& tree, CollisionRect r) {
  std::vector<CInstance*> out;
  tree.Search(r, &Collect, &out);
  return out;
}

TEST(CollisionTreeRTreeTest, SeventhEntrySplitsIntoNodesOfAtLeastTwo) {
  RTree tree;
  for (int i = 0; i < 6; ++i) tree.Insert({i * 10, 0, i * 10 + 5, 5}, Handle(i));
  EXPECT_EQ(tree.Root()->level, 0);
  EXPECT_EQ(tree.Root()->count, 6);
  tree.Insert({60, 0, 65, 5}, Handle(6));
  ASSERT_EQ(tree.Root()->level, 1);
  ASSERT_EQ(tree.Root()->count, 2);
  const int a = tree.Root()->branch[0].child->count;
  const int b = tree.Root()->branch[1].child->count;
  EXPECT_EQ(a + b, 7);
  EXPECT_GE(a, 2);
  EXPECT_GE(b, 2);
  for (int i = 0; i < 2; ++i) {
    const CollisionRect cover = RTree::NodeCover(tree.Root()->branch[i].child);
    const CollisionRect stored = tree.Root()->branch[i].rect;
    EXPECT_EQ(cover.left, stored.left);
    EXPECT_EQ(cover.right, stored.right);
  }
}

TEST(CollisionTreeRTreeTest, UnderfullNodeIsReinsertedReleasedAndRootCollapses) {
  RTree tree;
  for (int i = 0; i < 7; ++i) tree.Insert({i * 10, 0, i * 10 + 5, 5}, Handle(i));
  ASSERT_EQ(tree.Root()->level, 1);
  const int freeBefore = tree.Pool().FreeCount();
  // Remove until a leaf holds one entry: that entry moves to the other leaf and the leaf is freed.
  RTreeNode* small = tree.Root()->branch[0].child->count <= tree.Root()->branch[1].child->count
                         ? tree.Root()->branch[0].child
                         : tree.Root()->branch[1].child;
  std::vector<CInstance*> inSmall;
  for (int i = 0; i < small->count; ++i) inSmall.push_back(small->branch[i].instance);
  for (size_t i = 0; i + 1 < inSmall.size(); ++i) EXPECT_FALSE(tree.Remove({-100, -100, 100, 100}, inSmall[i]));
  EXPECT_EQ(tree.Root()->level, 0) << "a root left with one child hands over to it";
  EXPECT_EQ(tree.Pool().FreeCount(), freeBefore + 2);  // the underfull leaf and the old root
  EXPECT_EQ(Find(tree, {-100, -100, 100, 100}).size(), 7u - (inSmall.size() - 1));
  EXPECT_TRUE(tree.Remove({-100, -100, 100, 100}, Handle(99))) << "unknown entries report not found";
}

TEST(CollisionTreeRTreeTest, OnePixelSearchFindsEntriesThatOnlyTouch) {
  RTree tree;
  tree.Insert({0, 0, 9, 9}, Handle(0));
  tree.Insert({10, 10, 19, 19}, Handle(1));
  EXPECT_EQ(Find(tree, {9, 9, 9, 9}), std::vector<CInstance*>{Handle(0)});
  EXPECT_EQ(Find(tree, {10, 5, 10, 5}).size(), 0u);
  EXPECT_EQ(Find(tree, {9, 10, 9, 10}).size(), 0u);
  // A zero-area entry is still found.
  tree.Insert({30, 30, 30, 30}, Handle(2));
  EXPECT_EQ(Find(tree, {30, 30, 30, 30}), std::vector<CInstance*>{Handle(2)});
}

TEST(CollisionTreeRTreeTest, SegmentAlongTheRightEdgeIsFollowedOnePastIsNot) {
  RTree tree;
  tree.Insert({0, 0, 9, 9}, Handle(0));
  std::vector<CInstance*> out;
  EXPECT_EQ(tree.SearchSegment(9, -5, 9, 20, &Collect, &out), 1);
  EXPECT_EQ(tree.SearchSegment(10, -5, 10, 20, &Collect, &out), 0);
  EXPECT_EQ(tree.SearchSegment(20, 20, -20, -20, &Collect, &out), 1);  // given right to left
  EXPECT_EQ(tree.SearchSegment(-5, 11, 30, 12, &Collect, &out), 0);
}

// The line test's clipping does not carry over to covering rectangles: the segment runs through
// the leaf entry's one column in its last row but, clipped at the node's wider right edge, passes
// below the node's cover.
TEST(CollisionTreeRTreeTest, SegmentReachesALeafEntryWhoseNodeCoverItClipsPast) {
  RTree tree;
  const CollisionRect cluster[] = {{-2, 2, -2, 9}, {2, 9, 2, 9}, {0, 4, 0, 4}, {1, 5, 1, 5}, {2, 2, 2, 2}};
  for (int i = 0; i < 5; ++i) tree.Insert(cluster[i], Handle(i));
  tree.Insert({1000, 1000, 1001, 1001}, Handle(5));
  tree.Insert({1010, 1000, 1011, 1001}, Handle(6));
  ASSERT_EQ(tree.Root()->level, 1);
  const RTreeNode* root = tree.Root();
  const bool clusterNode = std::any_of(root->branch, root->branch + root->count, [](const RTreeBranch& b) {
    return b.rect.left == -2 && b.rect.top == 2 && b.rect.right == 2 && b.rect.bottom == 9;
  });
  ASSERT_TRUE(clusterNode) << "the five entries share a node covering (-2, 2, 2, 9)";
  std::vector<CInstance*> out;
  tree.SearchSegment(-27, 4, 45, 21, &Collect, &out);
  EXPECT_NE(std::find(out.begin(), out.end(), Handle(0)), out.end());
}

TEST(CollisionTreeRTreeTest, VisitorFalseEndsTheWholeSearch) {
  RTree tree;
  for (int i = 0; i < 30; ++i) tree.Insert({i, i, i + 1, i + 1}, Handle(i));
  int visits = 0;
  const int32_t counted = tree.Search(
      {0, 0, 100, 100},
      [](CInstance*, void* user) {
        ++*static_cast<int*>(user);
        return false;
      },
      &visits);
  EXPECT_EQ(visits, 1);
  EXPECT_EQ(counted, 1);
}

TEST(CollisionTreeRTreeTest, RandomInsertsAndRemovesAgreeWithBruteForce) {
  std::mt19937 rng(1234);
  std::uniform_int_distribution<int> pos(0, 500);
  std::uniform_int_distribution<int> size(0, 30);
  RTree tree;
  std::vector<std::pair<CollisionRect, CInstance*>> live;
  for (int step = 0; step < 3000; ++step) {
    if (live.empty() || rng() % 3 != 0) {
      const int x = pos(rng), y = pos(rng);
      const CollisionRect r = {x, y, x + size(rng), y + size(rng)};
      live.push_back({r, Handle(step)});
      tree.Insert(r, Handle(step));
    } else {
      const size_t k = rng() % live.size();
      ASSERT_FALSE(tree.Remove(live[k].first, live[k].second));
      live.erase(live.begin() + static_cast<long>(k));
    }
    if (step % 100 == 0) {
      const int x = pos(rng), y = pos(rng);
      const CollisionRect q = {x, y, x + 60, y + 60};
      std::set<CInstance*> expected;
      for (const auto& e : live) {
        if (e.first.right >= q.left && q.right >= e.first.left && e.first.bottom >= q.top && q.bottom >= e.first.top)
          expected.insert(e.second);
      }
      const std::vector<CInstance*> got = Find(tree, q);
      EXPECT_EQ(std::set<CInstance*>(got.begin(), got.end()), expected) << "step " << step;
      EXPECT_EQ(got.size(), expected.size());
    }
  }
}

// ---- bookkeeping --------------------------------------------------------------------------------

using CollisionTreeTest = CollisionTest;

TEST_F(CollisionTreeTest, SolidInstanceIsInTheTreeNonSolidOnlyAfterAQueryNamesItsObject) {
  SetFlags(true, false);
  datafile::ObjectDef solid = Obj("solid");
  solid.solid = true;
  LoadAndBuild({solid, Obj("plain"), Obj("other")});
  const int32_t s = AddBlock(8, 8);
  CInstance* a = Make(0, 0, 0, s);
  CInstance* b = Make(1, 0, 0, s);
  EXPECT_TRUE(a->HasFlag(INSTANCE_IN_COLLISION_TREE));
  EXPECT_FALSE(b->HasFlag(INSTANCE_IN_COLLISION_TREE));
  CObjectClass* object = nullptr;
  EXPECT_EQ(CollisionTree_PrepareQuery(1, &object), 1);
  EXPECT_EQ(object, Object_FindByIndex(1));
  EXPECT_TRUE(b->HasFlag(INSTANCE_IN_COLLISION_TREE));
  EXPECT_TRUE((Object_FindByIndex(1)->flags & OBJECT_IN_COLLISION_TREE) != 0);
}

// Queries that fill the tree leave out an object whose collisions are off. Entered by the first
// query, its instance was found there until it moved and never after: the entry stayed behind.
TEST_F(CollisionTreeTest, QueriesLeaveInstancesOfAnObjectWithCollisionsOffOutOfTheTree) {
  SetFlags(true, false);
  LoadAndBuild({Obj("quiet"), Obj("caller")});
  Object_FindByIndex(0)->flags &= ~OBJECT_COLLISIONS_ENABLED;
  const int32_t s = AddBlock(8, 8);
  CInstance* quiet = Make(0, 0, 0, s);
  CInstance* caller = Make(1, 100, 100, s);
  for (const int32_t target : {0, -3}) {
    EXPECT_EQ(Collision_QueryRectangle(nullptr, 0, 0, 7, 7, target, false, false, nullptr), nullptr) << target;
    EXPECT_FALSE(Instance_PlaceMeeting(caller, target, 0, 0)) << target;
    EXPECT_FALSE(quiet->HasFlag(INSTANCE_IN_COLLISION_TREE)) << target;
  }
  quiet->SetPosition(50, 50);
  EXPECT_EQ(Collision_QueryRectangle(nullptr, 50, 50, 57, 57, -3, false, false, nullptr), nullptr);
  EXPECT_FALSE(Instance_PlaceMeeting(caller, 0, 50, 50));
  EXPECT_FALSE(quiet->HasFlag(INSTANCE_IN_COLLISION_TREE));
}

// Switching an object's collisions takes its standing instances out of the tree and back in.
TEST_F(CollisionTreeTest, SwitchingCollisionsMovesStandingInstancesOutOfTheTreeAndBack) {
  SetFlags(true, false);
  LoadAndBuild({Obj("door"), Obj("caller")});
  const int32_t s = AddBlock(8, 8);
  CInstance* door = Make(0, 0, 0, s);
  CInstance* caller = Make(1, 100, 100, s);
  CObjectClass* object = Object_FindByIndex(0);
  for (const int32_t target : {0, -3}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(Collision_QueryRectangle(nullptr, 0, 0, 7, 7, target, false, false, nullptr), door);
    CollisionTree_SetCollisions(object, false);
    EXPECT_FALSE(door->HasFlag(INSTANCE_IN_COLLISION_TREE));
    EXPECT_EQ(Collision_QueryRectangle(nullptr, 0, 0, 7, 7, target, false, false, nullptr), nullptr);
    EXPECT_FALSE(Instance_PlaceMeeting(caller, target, 0, 0));
    CollisionTree_SetCollisions(object, true);
    EXPECT_EQ(Collision_QueryRectangle(nullptr, 0, 0, 7, 7, target, false, false, nullptr), door);
    EXPECT_TRUE(Instance_PlaceMeeting(caller, target, 0, 0));
  }
}

TEST_F(CollisionTreeTest, QueryAboutAllFillsTheTreeWithEveryInstanceThatHasASprite) {
  SetFlags(true, false);
  LoadAndBuild({Obj("a"), Obj("b")});
  const int32_t s = AddBlock(8, 8);
  CInstance* a = Make(0, 0, 0, s);
  CInstance* noSprite = Make(1, 0, 0);
  EXPECT_EQ(CollisionTree_PrepareQuery(-3, nullptr), 1);
  EXPECT_TRUE(CollisionTreeHoldsAll);
  EXPECT_TRUE(a->HasFlag(INSTANCE_IN_COLLISION_TREE));
  EXPECT_FALSE(noSprite->HasFlag(INSTANCE_IN_COLLISION_TREE));
  EXPECT_EQ(CollisionTree_PrepareQuery(-3, nullptr), 1);
}

struct PrepareCase {
  const char* name;
  bool tree;
  int32_t target;
  int32_t expected;
  int32_t entries;  // entries in the tree afterwards
};

class CollisionTreePrepareTest : public CollisionTest, public ::testing::WithParamInterface<PrepareCase> {};

TEST_P(CollisionTreePrepareTest, AnswersPerTarget) {
  const PrepareCase& c = GetParam();
  SetFlags(c.tree, false);
  LoadAndBuild({Obj("has"), Obj("none")});
  Make(0, 0, 0, AddBlock(4, 4));
  EXPECT_EQ(CollisionTree_PrepareQuery(c.target, nullptr), c.expected);
  const int32_t entries = CollisionTree != nullptr ? CollisionTree->Root()->count : 0;
  EXPECT_EQ(entries, c.entries);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, CollisionTreePrepareTest,
    ::testing::Values(PrepareCase{"TreeOffAnyTarget", false, 0, 2, 0},
                      PrepareCase{"InstanceIdGoesBruteForce", true, 100001, 2, 0},
                      PrepareCase{"ObjectWithoutInstancesTouchesNothing", true, 1, -1, 0},
                      PrepareCase{"MissingObject", true, 57, -1, 0}, PrepareCase{"Noone", true, -4, -1, 0},
                      PrepareCase{"ObjectWithInstances", true, 0, 1, 1}),
    [](const ::testing::TestParamInfo<PrepareCase>& info) { return std::string(info.param.name); });

// Every instance enters the tree once a query named all of them, also one of an object made
// afterwards, which no query marked: its entry moves with it.
TEST_F(CollisionTreeTest, AfterAQueryAboutAllAnInstanceOfANewObjectIsFoundWhereItMoved) {
  SetFlags(true, true);
  LoadAndBuild({Obj("a")});
  const int32_t s = AddBlock(10, 10);
  CInstance* a = Make(0, 0, 0, s);
  ASSERT_EQ(Collision_QueryRectangle(nullptr, 0, 0, 9, 9, -3, false, false, nullptr), a);
  CInstance* added = Make(Object_AddNew(), 50, 50, s);
  ASSERT_TRUE(added->HasFlag(INSTANCE_IN_COLLISION_TREE));
  added->SetPosition(300, 300);
  EXPECT_EQ(Collision_QueryRectangle(nullptr, 300, 300, 309, 309, -3, false, false, nullptr), added);
  EXPECT_EQ(Collision_QueryPlace(a, 295, 295, -3, nullptr), added);
}

TEST_F(CollisionTreeTest, MovedInstanceHasItsEntryReplacedUnmovedKeepsIt) {
  SetFlags(true, false);
  datafile::ObjectDef solid = Obj("solid");
  solid.solid = true;
  LoadAndBuild({solid});
  CInstance* a = Make(0, 0, 0, AddBlock(8, 8));
  const auto found = [](CollisionRect r) {
    std::vector<CInstance*> out;
    CollisionTree->Search(r, &Collect, &out);
    return out.size();
  };
  EXPECT_EQ(found({7, 7, 7, 7}), 1u);
  a->SetPosition(1, 0);
  EXPECT_TRUE(CollisionDirtyList_Contains(a));
  CollisionTree_FlushDirty();
  EXPECT_FALSE(CollisionDirtyList_Contains(a));
  EXPECT_EQ(found({0, 0, 0, 0}), 0u);
  EXPECT_EQ(found({8, 7, 8, 7}), 1u);
  RTreeNode* rootBefore = CollisionTree->Root();
  const CollisionRect entryBefore = rootBefore->branch[0].rect;
  Compute_BoundingBox(a, true);  // same box: the entry stays as it was
  EXPECT_EQ(CollisionTree->Root(), rootBefore);
  EXPECT_EQ(CollisionTree->Root()->branch[0].rect.left, entryBefore.left);
  EXPECT_EQ(CollisionTree->Root()->count, 1);
}

// Without a sprite an instance keeps a one-pixel box where it stands, and its entry must follow
// that box: given back a sprite whose box is that very pixel, it found its entry "unchanged" and
// left it where it stood before, so the queries through the tree no longer met it.
class CollisionTreeRoundingTest : public CollisionTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CollisionTreeRoundingTest, AnInstanceWithoutASpriteForAWhileIsFoundWhereItStands) {
  SetFlags(true, GetParam());
  datafile::ObjectDef solid = Obj("solid");
  solid.solid = true;
  LoadAndBuild({solid, Obj("probe")});
  const int32_t block = AddBlock(10, 10);
  const int32_t dot = AddBlock(1, 1);
  CInstance* a = Make(0, 0, 0, block);
  CInstance* probe = Make(1, 200, 200, dot);
  a->SetSpriteIndex(-1);
  a->SetPosition(100.25f, 100.25f);
  CollisionTree_FlushDirty();  // as any query or collision phase does meanwhile
  a->SetSpriteIndex(dot);
  EXPECT_EQ(Collision_QueryRectangle(nullptr, 99, 99, 101, 101, 0, false, false, nullptr), a);
  EXPECT_TRUE(Instance_PlaceMeeting(probe, 0, 100, 100));
  EXPECT_FALSE(Instance_PlaceFree(probe, 100, 100));
  EXPECT_EQ(Collision_QueryRectangle(nullptr, 0, 0, 9, 9, 0, false, false, nullptr), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Rounding, CollisionTreeRoundingTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Nearest" : "Truncate");
                         });

void SetParent(int32_t object, int32_t parent) { CallObjectSetParent(object, parent); }

// A query about an object the tree already serves is answered from the tree at once, so an object
// given that parent at run time must be in the tree too: its instances were found only with the
// tree off, and never through it, wherever they stood.
TEST_F(CollisionTreeTest, AnObjectGivenAParentTheTreeServesIsFoundAsItsChild) {
  SetFlags(true, false);
  // 0 parent, 1 kid (no parent yet), 2 grandkid under the kid, 3 probe.
  LoadAndBuild({Obj("parent"), Obj("kid"), Obj("grandkid", 1), Obj("probe")});
  const int32_t s = AddBlock(10, 10);
  CInstance* p = Make(0, 0, 0, s);
  CInstance* kid = Make(1, 50, 50, s);
  CInstance* grandkid = Make(2, 100, 0, s);
  CInstance* probe = Make(3, 200, 200, s);
  ASSERT_EQ(Collision_QueryPlace(probe, 0, 0, 0, nullptr), p);  // the parent is in the tree now
  SetParent(1, 0);
  EXPECT_EQ(Collision_QueryPlace(probe, 50, 50, 0, nullptr), kid);
  EXPECT_EQ(Collision_QueryRectangle(nullptr, 100, 0, 109, 9, 0, false, false, nullptr), grandkid);
  kid->SetPosition(150, 150);
  EXPECT_EQ(Collision_QueryLine(nullptr, 140, 155, 170, 155, 0, false, false, nullptr), kid);
  EXPECT_FALSE(Instance_PlaceEmpty(probe, 145, 145, 0));
}

// A parent that another object's collision event names is served by the tree in every room, so a
// child it was given at run time must stay in the tree after a room reset clears what queries
// marked: its instances in the next room are found under the parent, also where they moved to.
TEST_F(CollisionTreeTest, AChildGivenAtRunTimeToAParentCollisionEventsNameIsFoundInTheNextRoom) {
  SetFlags(true, false);
  // 0 hunter (collides with the wall), 1 wall, 2 kid (no parent yet), 3 grandkid, 4 probe.
  LoadAndBuild({Obj("hunter", -1, {Ev(EVENT_COLLISION, 1, 1)}), Obj("wall"), Obj("kid"), Obj("grandkid", 2),
                Obj("probe")});
  ASSERT_NE(Object_FindByIndex(1)->flags & OBJECT_IN_COLLISION_PAIR, 0u);
  SetParent(2, 1);
  room->Reset();
  const int32_t s = AddBlock(10, 10);
  CInstance* kid = Make(2, 50, 50, s);
  CInstance* grandkid = Make(3, 100, 0, s);
  CInstance* probe = Make(4, 200, 200, s);
  EXPECT_EQ(Collision_QueryPlace(probe, 50, 50, 1, nullptr), kid);
  EXPECT_EQ(Collision_QueryRectangle(nullptr, 100, 0, 109, 9, 1, false, false, nullptr), grandkid);
  kid->SetPosition(150, 150);
  EXPECT_EQ(Collision_QueryLine(nullptr, 140, 155, 170, 155, 1, false, false, nullptr), kid);
  EXPECT_FALSE(Instance_PlaceEmpty(probe, 145, 145, 1));
}

// Given a parent whose collision event names another object, an object's instances take part in
// the collision phase from the next step on, standing still or not, as without the tree.
class CollisionTreeModeTest : public CollisionTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CollisionTreeModeTest, AnObjectGivenAParentWithACollisionEventMeetsWhatItOverlaps) {
  SetFlags(GetParam(), false);
  // 0 rock (no events), 1 hunter (collides with the prey), 2 prey.
  LoadAndBuild({Obj("rock"), Obj("hunter", -1, {Ev(EVENT_COLLISION, 2, 1)}), Obj("prey")});
  const int32_t s = AddBlock(10, 10);
  CInstance* rock = Make(0, 0, 0, s);
  CInstance* prey = Make(2, 5, 5, s);
  Make(1, 300, 300, s);
  for (int step = 0; step < 2; ++step) HandleCollision();
  ASSERT_TRUE(log.empty());
  SetParent(0, 1);
  for (int step = 0; step < 2; ++step) {
    log.clear();
    HandleCollision();
    EXPECT_EQ(log, (std::vector<EventRecord>{{EVENT_COLLISION, 2, rock->id, prey->id, 1}})) << "step " << step;
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, CollisionTreeModeTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Tree" : "BruteForce");
                         });

TEST_F(CollisionTreeTest, RemovalUnlinksFromBothListsAndRebuildRefills) {
  SetFlags(true, false);
  LoadAndBuild({Obj("a", -1, {Ev(EVENT_COLLISION, 0, 1)})});
  const int32_t s = AddBlock(8, 8);
  CInstance* a = Make(0, 0, 0, s);
  CInstance* b = Make(0, 4, 4, s);
  EXPECT_TRUE(CollisionEventList_Contains(a));
  a->SetPosition(2, 2);
  EXPECT_TRUE(CollisionDirtyList_Contains(a));
  CollisionTree_Remove(a);
  EXPECT_FALSE(CollisionDirtyList_Contains(a));
  EXPECT_FALSE(CollisionEventList_Contains(a));
  EXPECT_FALSE(a->HasFlag(INSTANCE_IN_COLLISION_TREE));
  CollisionTree_Rebuild(true);
  EXPECT_TRUE(a->HasFlag(INSTANCE_IN_COLLISION_TREE));
  EXPECT_TRUE(b->HasFlag(INSTANCE_IN_COLLISION_TREE));
  std::vector<CInstance*> out;
  CollisionTree->Search({0, 0, 20, 20}, &Collect, &out);
  EXPECT_EQ(out.size(), 2u);
}

TEST_F(CollisionTreeTest, RebuildClearsObjectFlagsOnlyWhenAsked) {
  SetFlags(true, false);
  LoadAndBuild({Obj("plain")});
  CInstance* a = Make(0, 0, 0, AddBlock(8, 8));
  ASSERT_EQ(CollisionTree_PrepareQuery(0, nullptr), 1);
  CollisionTree_Rebuild(false);
  EXPECT_TRUE(a->HasFlag(INSTANCE_IN_COLLISION_TREE));
  CollisionTree_Rebuild(true);
  EXPECT_FALSE(a->HasFlag(INSTANCE_IN_COLLISION_TREE));
  EXPECT_EQ(Object_FindByIndex(0)->flags & OBJECT_IN_COLLISION_TREE, 0u);
}

TEST_F(CollisionTreeTest, EverythingButTheTreeRoutinesIsIdleWithTheTreeOff) {
  datafile::ObjectDef solid = Obj("solid", -1, {Ev(EVENT_COLLISION, 0, 1)});
  solid.solid = true;
  LoadAndBuild({solid});
  CInstance* a = Make(0, 0, 0, AddBlock(8, 8));
  a->SetPosition(3, 3);
  EXPECT_EQ(CollisionTree, nullptr);
  EXPECT_FALSE(CollisionDirtyList_Contains(a));
  EXPECT_FALSE(CollisionEventList_Contains(a));
}

// Only the room being played remakes the tree: a room made, loaded or cleared while another one
// runs (a new room, a definition, a parked persistent room) leaves the running room's tree alone.
// Remade over the current room, a load over a running game read its freed objects.
TEST_F(CollisionTreeTest, OtherRoomsLeaveTheRunningRoomsTreeAlone) {
  SetFlags(true, false);
  datafile::ObjectDef solid = Obj("solid");
  solid.solid = true;
  LoadAndBuild({solid});
  CInstance* a = Make(0, 0, 0, AddBlock(8, 8));
  auto inTree = [] {
    std::vector<CInstance*> out;
    CollisionTree->Search({0, 0, 7, 7}, &Collect, &out);
    return out;
  };
  auto* other = new CRoomClass();
  EXPECT_EQ(inTree(), std::vector<CInstance*>{a});
  other->Clear();
  delete other;
  EXPECT_EQ(inTree(), std::vector<CInstance*>{a}) << "clearing another room keeps the running room's entries";
  EXPECT_TRUE(a->HasFlag(INSTANCE_IN_COLLISION_TREE));
}

// A reset room starts over: objects that queries put in the tree leave it again, so a new room's
// instances of them stay out until a query there names their object (or all).
TEST_F(CollisionTreeTest, RoomResetClearsTheObjectsQueriesPutInTheTree) {
  SetFlags(true, false);
  LoadAndBuild({Obj("plain")});
  const int32_t s = AddBlock(8, 8);
  CInstance* queried = Make(0, 0, 0, s);
  ASSERT_EQ(CollisionTree_PrepareQuery(0, nullptr), 1);
  ASSERT_EQ(CollisionTree_PrepareQuery(-3, nullptr), 1);
  ASSERT_NE(Object_FindByIndex(0)->flags & OBJECT_IN_COLLISION_TREE, 0u);
  room->UnlinkInstance(queried);  // the fixture deletes its own instances
  room->Reset();
  EXPECT_EQ(Object_FindByIndex(0)->flags & OBJECT_IN_COLLISION_TREE, 0u);
  EXPECT_FALSE(CollisionTreeHoldsAll);
  CInstance* fresh = Make(0, 0, 0, s);
  EXPECT_FALSE(fresh->HasFlag(INSTANCE_IN_COLLISION_TREE));
  EXPECT_EQ(CollisionTree_PrepareQuery(0, nullptr), 1);
  EXPECT_TRUE(fresh->HasFlag(INSTANCE_IN_COLLISION_TREE));
}

// Random edits of instances between queries: the tree, kept up to date lazily, finds exactly what
// the shape and placement tests take over every live instance of the target, and an instance's
// in-tree flag stands for exactly one entry.
void Leaves(const RTreeNode* node, std::vector<CInstance*>* out) {
  for (int i = 0; i < node->count; ++i) {
    if (node->level > 0) {
      Leaves(node->branch[i].child, out);
    } else {
      out->push_back(node->branch[i].instance);
    }
  }
}

bool IsTarget(const CInstance* c, int32_t target) {
  if (target == -3) return true;
  if (target >= 100000) return c->id == target;
  return c->object_index == target || c->object->HasAncestor(target);
}

// One run of random edits and queries. Structural runs also give objects new parents, change
// instances into other objects (re-registered at once, as the list update does), write `solid`
// off and rebuild the tree as a room reset does; without queries about all instances, only the
// objects' own marks keep their instances in the tree.
struct RandomEdits {
  uint32_t seed;
  bool structural;
  bool queriesAboutAll;
};

void RunRandomEdits(CollisionTest& t, const RandomEdits& run) {
  CollisionTest::SetFlags(true, false);
  // Structural runs add two more objects, e and f under it, for the parents to move between.
  std::vector<std::optional<datafile::ObjectDef>> objects = {Obj("a", -1, {Ev(EVENT_COLLISION, 1, 1)}), Obj("b"),
                                                             Obj("c", 1), Obj("d")};
  if (run.structural) {
    objects.push_back(Obj("e"));
    objects.push_back(Obj("f", 4));
  }
  const int32_t objectCount = static_cast<int32_t>(objects.size());
  t.LoadAndBuild(std::move(objects));
  const std::vector<int32_t> sprites = {t.AddBlock(10, 10), t.AddSprite(16, 8, 8, 4, {2, 1, 13, 6}),
                                        t.AddSprite(16, 8, 8, 4, {2, 1, 13, 6}, kSpriteCollision_RotatedRect),
                                        t.AddBlock(1, 1)};
  std::mt19937 rng(run.seed);
  std::uniform_real_distribution<float> pos(-50, 50);
  const auto anySprite = [&] { return rng() % 4 == 0 ? -1 : sprites[rng() % sprites.size()]; };
  std::vector<CInstance*> live;
  for (int op = 0; op < 6000 && !::testing::Test::HasFailure(); ++op) {
    const int kind = static_cast<int>(rng() % (run.structural ? 17 : 13));
    if (live.size() < 3 || kind == 0 || (kind == 8 && live.size() < 40)) {
      live.push_back(t.Make(static_cast<int>(rng() % objectCount), pos(rng), pos(rng), anySprite()));
      continue;
    }
    CInstance* c = live[rng() % live.size()];
    const float x1 = pos(rng), y1 = pos(rng), x2 = pos(rng), y2 = pos(rng);
    std::vector<int32_t> targets = {-3};
    for (int32_t o = 0; o < objectCount; ++o) targets.push_back(o);
    targets.push_back(live[rng() % live.size()]->id);
    int32_t target = targets[rng() % targets.size()];
    if (target == -3 && !run.queriesAboutAll) target = 1;
    std::set<CInstance*> want;
    CollisionList found;
    switch (kind) {
      case 1: c->SetPosition(x1, y1); break;
      case 2: c->SetSpriteIndex(anySprite()); break;
      case 3: c->SetMaskIndex(anySprite()); break;
      case 4: c->SetImageXScale(static_cast<float>(static_cast<int>(rng() % 7) - 3) * 0.7f); break;
      case 5: c->SetImageAngle(static_cast<float>(rng() % 4) * 30.0f); break;
      case 6:
        c->instanceFlags |= INSTANCE_SOLID;
        c->MarkBoundsStale();
        break;
      case 7: c->SetDeactivated(!c->HasFlag(INSTANCE_DEACTIVATED)); break;
      case 8:
        c->instanceFlags |= INSTANCE_DEAD;
        live.erase(std::find(live.begin(), live.end(), c));
        break;
      case 13: {
        const int32_t object = static_cast<int32_t>(rng() % objectCount);
        CallObjectSetParent(object, static_cast<int32_t>(rng() % (objectCount + 1)) - 1);
        break;
      }
      case 14:
        if (c->Alive()) {
          c->SetObjectDeferred(static_cast<int32_t>(rng() % objectCount));
          c->ReRegister();
          InstanceReRegistrationList.Clear();
        }
        break;
      case 15: {
        RValue off;
        RValue_InitUnset(&off);
        RValue_SetReal(&off, 0);
        Variable_SetValue(c, BuiltinVariable_Find("solid"), ARRAY_INDEX_NONE, &off);
        break;
      }
      case 16: CollisionTree_Rebuild(rng() % 2 == 0); break;
      case 9:
        Collision_QueryRectangle(nullptr, x1, y1, x2, y2, target, false, false, &found);
        for (CInstance* o : live) {
          if (o->Alive() && IsTarget(o, target) && Instance_CollideRectangle(o, x1, y1, x2, y2, false)) want.insert(o);
        }
        break;
      case 10:
        Collision_QueryLine(nullptr, x1, y1, x2, y2, target, false, false, &found);
        for (CInstance* o : live) {
          if (o->Alive() && IsTarget(o, target) && Instance_CollideLine(o, x1, y1, x2, y2, false)) want.insert(o);
        }
        break;
      default: {
        if (!c->Alive()) break;
        Collision_QueryPlace(c, x1, y1, target, &found);
        const bool empty = Instance_PlaceEmpty(c, x2, y2, target);
        const bool free = Instance_PlaceFree(c, x2, y2);
        const float x = c->x, y = c->y;
        c->SetPosition(x1, y1);
        for (CInstance* o : live) {
          if (o->Alive() && IsTarget(o, target) && Collision_Instance(o, c, true)) want.insert(o);
        }
        c->SetPosition(x2, y2);
        bool wantEmpty = true, wantFree = true;
        for (CInstance* o : live) {
          if (!o->Alive() || !Collision_Instance(o, c, true)) continue;
          wantEmpty = wantEmpty && !IsTarget(o, target);
          wantFree = wantFree && !o->HasFlag(INSTANCE_SOLID);
        }
        c->SetPosition(x, y);
        EXPECT_EQ(empty, wantEmpty) << "place_empty, seed " << run.seed << " op " << op;
        EXPECT_EQ(free, wantFree) << "place_free, seed " << run.seed << " op " << op;
      }
    }
    EXPECT_EQ(std::set<CInstance*>(found.items, found.items + found.count), want)
        << "seed " << run.seed << " op " << op << " kind " << kind;
    if (op % 7 != 0 || CollisionTree == nullptr) continue;
    std::vector<CInstance*> entries;
    Leaves(CollisionTree->Root(), &entries);
    for (CInstance* o : live) {
      const auto count = std::count(entries.begin(), entries.end(), o);
      EXPECT_EQ(count, o->HasFlag(INSTANCE_IN_COLLISION_TREE) ? 1 : 0) << "seed " << run.seed << " op " << op;
    }
  }
}

TEST_F(CollisionTreeTest, RandomEditsKeepEveryEntryWhereTheQueriesFindIt) { RunRandomEdits(*this, {7, false, true}); }

TEST_F(CollisionTreeTest, RandomParentsObjectChangesAndRoomResetsKeepEveryEntryWhereTheQueriesFindIt) {
  for (uint32_t seed = 1; seed <= 8 && !HasFailure(); ++seed) {
    RunRandomEdits(*this, {seed, true, seed % 2 == 0});
    ReleaseRoom();
    room = new CRoomClass();
    Room_SetCurrent(0, room);
    CollisionTreeHoldsAll = false;
    CollisionTree_Delete();
    while (CollisionEventList_PopFront() != nullptr) {
    }
  }
}

}  // namespace collision_tree_test
