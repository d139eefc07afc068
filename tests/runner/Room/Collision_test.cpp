#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/CollisionFixture.h"
#include "runner/Function/Function_Resource.h"
#include "runner/Function/SetParentCall.h"

using CollisionQueryTest = CollisionTest;

namespace collision_test {

struct Mode {
  const char* name;
  bool tree;
};
const Mode kModes[] = {{"BruteForce", false}, {"Tree", true}};
std::string ModeName(const ::testing::TestParamInfo<Mode>& info) { return info.param.name; }

class CollisionPhaseTest : public CollisionTest, public ::testing::WithParamInterface<Mode> {
 protected:
  // obj_a (0) and obj_b (1) have collision events toward each other (codes 1 and 2).
  void TwoObjects(bool aSolid = false) {
    SetFlags(GetParam().tree, false);
    datafile::ObjectDef a = Obj("obj_a", -1, {Ev(EVENT_COLLISION, 1, 1)});
    a.solid = aSolid;
    LoadAndBuild({a, Obj("obj_b", -1, {Ev(EVENT_COLLISION, 0, 2)})});
    block = AddBlock(10, 10);
  }
  int32_t block = -1;
};

TEST_P(CollisionPhaseTest, EachEventRunsOncePerOverlappingPair) {
  TwoObjects();
  CInstance* a = Make(0, 0, 0, block);
  CInstance* b = Make(1, 20, 0, block);
  a->SetPosition(3, 0);
  b->SetPosition(8, 0);
  HandleCollision();
  // Which of the two runs first follows the tree's event list; each runs exactly once.
  std::sort(log.begin(), log.end(), [](const EventRecord& x, const EventRecord& y) { return x.self < y.self; });
  EXPECT_EQ(log, (std::vector<EventRecord>{{EVENT_COLLISION, 1, a->id, b->id, 0},
                                           {EVENT_COLLISION, 0, b->id, a->id, 1}}));
  log.clear();
  b->SetPosition(50, 0);
  HandleCollision();
  EXPECT_TRUE(log.empty());
}

TEST_P(CollisionPhaseTest, SolidPairMovesBackBeforeTheEventsAndStaysBackWhenStillOverlapping) {
  TwoObjects(true);
  CInstance* a = Make(0, 0, 0, block);
  CInstance* b = Make(1, 12, 0, block);
  a->SetPosition(5, 0);  // moved this step from (0, 0) into b
  a->xprevious = 0;
  a->hspeed = 5;
  b->xprevious = 12;
  float seenAX = -1;
  actions[1] = [&seenAX](CInstance* self, CInstance*) { seenAX = self->x; };
  HandleCollision();
  EXPECT_EQ(seenAX, 0.0f) << "moved back before the event";
  EXPECT_EQ(a->x, 0.0f) << "moving on by its speed still overlaps, so it stays back";
  EXPECT_EQ(b->x, 12.0f);
  EXPECT_EQ(log.size(), 2u);
}

TEST_P(CollisionPhaseTest, SolidPairMovesOnWhenTheMoveByItsSpeedIsClear) {
  TwoObjects(true);
  CInstance* a = Make(0, 0, 0, block);
  Make(1, 12, 0, block);
  a->SetPosition(5, 0);
  a->xprevious = 0;
  a->hspeed = -5;
  HandleCollision();
  EXPECT_EQ(a->x, -5.0f);
}

// A collision event toward a parent reaches the instances of its children: once a step for each
// overlapping pair, however many objects between them the event lists hold.
TEST_P(CollisionPhaseTest, AnEventTowardAParentRunsOncePerPairWithAChildInstance) {
  SetFlags(GetParam().tree, false);
  // obj_node (0) collides with obj_parent (1); obj_child (2) and obj_grandchild (3) descend from it.
  LoadAndBuild({Obj("obj_node", -1, {Ev(EVENT_COLLISION, 1, 1)}), Obj("obj_parent"), Obj("obj_child", 1),
                Obj("obj_grandchild", 2)});
  block = AddBlock(10, 10);
  CInstance* node = Make(0, 0, 0, block);
  CInstance* child = Make(2, 5, 0, block);
  CInstance* grandchild = Make(3, 5, 5, block);
  for (int step = 0; step < 2; ++step) {
    log.clear();
    HandleCollision();
    std::sort(log.begin(), log.end(), [](const EventRecord& x, const EventRecord& y) { return x.other < y.other; });
    EXPECT_EQ(log, (std::vector<EventRecord>{{EVENT_COLLISION, 2, node->id, child->id, 0},
                                             {EVENT_COLLISION, 3, node->id, grandchild->id, 0}}))
        << "step " << step;
  }
}

// Both events of a pair run when the pair is met, so an object colliding with itself meets each
// pair of its instances once a step, whichever of the two comes first.
TEST_P(CollisionPhaseTest, AnEventTowardItsOwnObjectRunsOnceForEachInstanceOfAPair) {
  SetFlags(GetParam().tree, false);
  LoadAndBuild({Obj("obj_a", -1, {Ev(EVENT_COLLISION, 0, 1)})});
  block = AddBlock(10, 10);
  CInstance* a = Make(0, 0, 0, block);
  CInstance* b = Make(0, 5, 0, block);
  Make(0, 50, 0, block);  // apart from both
  for (int step = 0; step < 2; ++step) {
    log.clear();
    HandleCollision();
    std::sort(log.begin(), log.end(), [](const EventRecord& x, const EventRecord& y) { return x.self < y.self; });
    EXPECT_EQ(log, (std::vector<EventRecord>{{EVENT_COLLISION, 0, a->id, b->id, 0},
                                             {EVENT_COLLISION, 0, b->id, a->id, 0}}))
        << "step " << step;
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, CollisionPhaseTest, ::testing::ValuesIn(kModes), ModeName);

TEST_F(CollisionQueryTest, InstanceCreatedInsideACollisionEventIsNotTestedInTheBruteForcePhase) {
  LoadAndBuild({Obj("obj_a", -1, {Ev(EVENT_COLLISION, 1, 1)}), Obj("obj_b")});
  const int32_t s = AddBlock(10, 10);
  CInstance* a = Make(0, 0, 0, s);
  Make(1, 5, 0, s);
  actions[1] = [this, s](CInstance*, CInstance*) {
    if (log.size() == 1) Make(1, 2, 0, s);
  };
  HandleCollision();
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].self, a->id);
}

TEST_F(CollisionQueryTest, AnimatedPreciseMaskStaysOnTheEventList) {
  SetFlags(true, false);
  LoadAndBuild({Obj("obj_a", -1, {Ev(EVENT_COLLISION, 1, 1)}), Obj("obj_b")});
  const int32_t animated = AddSprite(4, 4, 0, 0, {0, 0, 3, 3}, kSpriteCollision_Precise, 2);
  const int32_t still = AddSprite(4, 4, 0, 0, {0, 0, 3, 3}, kSpriteCollision_Precise, 1);
  CInstance* a = Make(0, 0, 0, animated);
  CInstance* b = Make(0, 50, 0, still);
  HandleCollision();
  EXPECT_TRUE(CollisionEventList_Contains(a));
  EXPECT_FALSE(CollisionEventList_Contains(b));
}

class CollisionListTest : public CollisionTest, public ::testing::WithParamInterface<Mode> {};

TEST_P(CollisionListTest, ListQueriesAppendEveryHit) {
  SetFlags(GetParam().tree, false);
  LoadAndBuild({Obj("o"), Obj("p")});
  const int32_t s = AddBlock(10, 10);
  CInstance* a = Make(0, 0, 0, s);
  Make(0, 5, 5, s);
  Make(1, 8, 8, s);
  Make(0, 100, 100, s);
  CollisionList all;
  EXPECT_EQ(Collision_QueryRectangle(a, 0, 0, 12, 12, -3, false, false, &all), nullptr);
  EXPECT_EQ(all.count, 3);
  CollisionList objects;
  Collision_QueryRectangle(a, 0, 0, 12, 12, 0, false, true, &objects);
  EXPECT_EQ(objects.count, 1) << "notme skips the caller";
  CollisionList line;
  Collision_QueryLine(nullptr, -5, -5, 200, 200, -3, false, false, &line);
  EXPECT_EQ(line.count, 4);
  EXPECT_NE(Collision_QueryPoint(nullptr, 9, 9, 1, false, false, nullptr), nullptr);
  EXPECT_EQ(Collision_QueryEllipse(nullptr, 30, 30, 60, 60, -3, false, false, nullptr), nullptr);
  EXPECT_EQ(Collision_QueryRectangle(nullptr, 0, 0, 12, 12, -4, false, false, nullptr), nullptr);
}

// The tree only narrows the candidates: the rectangle and line tests decide, so both ways of
// querying find the same instances.
TEST_P(CollisionListTest, TheTreeFindsWhatTheRectangleAndLineTestsTake) {
  SetFlags(GetParam().tree, false);
  LoadAndBuild({Obj("o")});
  const int32_t s = AddBlock(10, 10);
  CInstance* left = Make(0, -23, -23, s);  // box -23..-14
  CInstance* block = Make(0, 0, 0, s);     // box 0..9
  // -13.5 lies in pixel -14, the box's last column and row; -13 is past it.
  EXPECT_EQ(Collision_QueryRectangle(nullptr, -13.5f, -13.5f, -5, -5, 0, false, false, nullptr), left);
  EXPECT_EQ(Collision_QueryRectangle(nullptr, -5, -5, -13.5f, -13.5f, 0, false, false, nullptr), left);
  EXPECT_EQ(Collision_QueryRectangle(nullptr, -13.0f, -13.0f, -5, -5, 0, false, false, nullptr), nullptr);
  // A line running down to the right whose clipped end lies in the block's top row.
  EXPECT_EQ(Collision_QueryLine(nullptr, -10, -20, 10.9f, 1, 0, false, false, nullptr), block);
  EXPECT_EQ(Collision_QueryLine(nullptr, 10.9f, 1, -10, -20, 0, false, false, nullptr), block);
}

INSTANTIATE_TEST_SUITE_P(Modes, CollisionListTest, ::testing::ValuesIn(kModes), ModeName);

TEST_F(CollisionQueryTest, RectangleSearchTruncatesButTestsTheExactRectangle) {
  SetFlags(true, false);
  LoadAndBuild({Obj("o")});
  const int32_t s = AddBlock(11, 11);
  CInstance* near = Make(0, 0, 0, s);  // box 0..10: the search (10..20) touches it, 10.9 < 11 keeps it
  Make(0, 21, 21, s);                  // box 21..31: outside the search and the rectangle
  CollisionList found;
  Collision_QueryRectangle(nullptr, 10.9f, 10.9f, 20.9f, 20.9f, 0, false, false, &found);
  ASSERT_EQ(found.count, 1);
  EXPECT_EQ(found.items[0], near);
}

// An instance scaled to (almost) no width keeps a box whose right edge lies one left of its left
// edge; the line test clips at both and meets such an instance where a line crosses its column.
// The tree holds the box with its edges in order, one column wider, and clipping there turned
// such a line away, so collision_line missed through the tree what it met without it.
struct NarrowCase {
  const char* name;
  bool tree;
  bool nearest;
  float xscale;
};

class CollisionNarrowLineTest : public CollisionTest, public ::testing::WithParamInterface<NarrowCase> {};

TEST_P(CollisionNarrowLineTest, LineMeetsAnInstanceOfNoWidthWithAndWithoutTheTree) {
  SetFlags(GetParam().tree, GetParam().nearest);
  LoadAndBuild({Obj("post")});
  CInstance* post = Make(0, 100, 100, AddBlock(10, 10));
  post->SetImageXScale(GetParam().xscale);
  Instance_RefreshBoundingBox(post);
  ASSERT_EQ(post->bbox_left, 100);
  ASSERT_EQ(post->bbox_right, 99);
  ASSERT_TRUE(Instance_CollideLine(post, 80, 92, 106, 102, false));
  EXPECT_EQ(Collision_QueryLine(nullptr, 80, 92, 106, 102, 0, false, false, nullptr), post);
  EXPECT_EQ(Collision_QueryLine(nullptr, 106, 102, 80, 92, -3, false, false, nullptr), post);
}

INSTANTIATE_TEST_SUITE_P(Cases, CollisionNarrowLineTest,
                         ::testing::Values(NarrowCase{"BruteForce", false, false, 0.0f},
                                           NarrowCase{"TreeTruncating", true, false, 0.0f},
                                           NarrowCase{"TreeNearest", true, true, 0.0f},
                                           NarrowCase{"TreeTinyScale", true, true, 0.01f}),
                         [](const ::testing::TestParamInfo<NarrowCase>& info) { return std::string(info.param.name); });

class CollisionPlaceTest : public CollisionTest, public ::testing::WithParamInterface<Mode> {};

TEST_P(CollisionPlaceTest, PlacedQueriesMoveTestAndMoveBack) {
  SetFlags(GetParam().tree, false);
  datafile::ObjectDef wall = Obj("wall");
  wall.solid = true;
  LoadAndBuild({Obj("player"), wall, Obj("coin")});
  const int32_t s = AddBlock(10, 10);
  CInstance* p = Make(0, 0, 0, s);
  CInstance* w = Make(1, 30, 0, s);
  CInstance* c = Make(2, 0, 30, s);
  EXPECT_EQ(Collision_QueryPlace(p, 25, 0, 1, nullptr), w);
  EXPECT_EQ(p->x, 0.0f);
  Instance_RefreshBoundingBox(p);
  EXPECT_EQ(p->bbox_left, 0);
  EXPECT_EQ(Collision_QueryPlace(p, 0, 0, p->id, nullptr), nullptr) << "never meets itself";
  EXPECT_EQ(Collision_QueryPlace(p, 0, 25, w->id, nullptr), nullptr);
  EXPECT_EQ(Collision_QueryPlace(p, 0, 25, c->id, nullptr), c);
  EXPECT_TRUE(Instance_PlaceMeeting(p, -3, 0, 25));
  EXPECT_FALSE(Instance_PlaceFree(p, 25, 0));
  EXPECT_TRUE(Instance_PlaceFree(p, 0, 25)) << "the coin is not solid";
  EXPECT_FALSE(Instance_PlaceEmpty(p, 0, 25, -3));
  EXPECT_TRUE(Instance_PlaceEmpty(p, 0, 25, 1));
  EXPECT_TRUE(Instance_PlaceEmpty(p, 60, 60, -3));
  EXPECT_EQ(Collision_QueryPosition(35, 5, -3, nullptr), w);
  EXPECT_EQ(Collision_QueryPosition(35, 5, 2, nullptr), nullptr);
  EXPECT_EQ(p->x, 0.0f);
  EXPECT_EQ(p->y, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Modes, CollisionPlaceTest, ::testing::ValuesIn(kModes), ModeName);

// A unit that moves an object to another parent rebuilds the collision pairs while the phase walks
// them: the walk goes on after the pair it was at, each pair met once.
class CollisionReparentTest : public CollisionTest {
 protected:
  void SetUp() override {
    CollisionTest::SetUp();
    int index = -1;
    if (!Code_Function_Find("object_set_parent", &index)) ObjectResource_RegisterBuiltins();
  }
  static void SetParent(int32_t object, int32_t parent) { CallObjectSetParent(object, parent); }
};

TEST_F(CollisionReparentTest, ThePhaseGoesOnPastThePairWhoseEventReparents) {
  // 0 top (toward the wall), 1 kid under the top, 2 wall, 3 hitter (toward the wall): pairs
  // {0, 2}, {1, 2}, {3, 2}. The kid's event takes it from the top: the pair before the hitter's goes.
  LoadAndBuild({Obj("top", -1, {Ev(EVENT_COLLISION, 2, 1)}), Obj("kid", 0), Obj("wall"),
                Obj("hitter", -1, {Ev(EVENT_COLLISION, 2, 2)})});
  const int32_t block = AddBlock(10, 10);
  CInstance* kid = Make(1, 0, 0, block);
  CInstance* wall = Make(2, 5, 0, block);
  CInstance* hitter = Make(3, 2, 0, block);
  actions[1] = [](CInstance*, CInstance*) { SetParent(1, -1); };
  HandleCollision();
  EXPECT_EQ(log, (std::vector<EventRecord>{{EVENT_COLLISION, 2, kid->id, wall->id, 0},
                                           {EVENT_COLLISION, 2, hitter->id, wall->id, 3}}));
}

TEST_F(CollisionReparentTest, ThePhaseMeetsNoPairTwiceWhenAnEventGivesAnEarlierObjectOne) {
  // 0 plain, 1 top (toward the wall), 2 wall, 3 hitter (toward the wall): pairs {1, 2}, {3, 2}.
  // The top's event gives the plain object its event, so {0, 2} comes before it.
  LoadAndBuild({Obj("plain"), Obj("top", -1, {Ev(EVENT_COLLISION, 2, 1)}), Obj("wall"),
                Obj("hitter", -1, {Ev(EVENT_COLLISION, 2, 2)})});
  const int32_t block = AddBlock(10, 10);
  CInstance* top = Make(1, 0, 0, block);
  CInstance* wall = Make(2, 5, 0, block);
  CInstance* hitter = Make(3, 2, 0, block);
  actions[1] = [](CInstance*, CInstance*) {
    if (Object_FindByIndex(0)->parentIndex < 0) SetParent(0, 1);
  };
  HandleCollision();
  EXPECT_EQ(log, (std::vector<EventRecord>{{EVENT_COLLISION, 2, top->id, wall->id, 1},
                                           {EVENT_COLLISION, 2, hitter->id, wall->id, 3}}));
}

// Random worlds stepped with and without the tree: the same pairs meet in every step (each event
// once a pair), whether the instances moved, stood still or overlapped ones of their own object.
TEST_F(CollisionQueryTest, RandomWorldsMeetTheSamePairsWithAndWithoutTheTree) {
  // a toward b and toward itself, b toward a, c a child of b, d toward c.
  LoadAndBuild({Obj("a", -1, {Ev(EVENT_COLLISION, 1, 1), Ev(EVENT_COLLISION, 0, 3)}),
                Obj("b", -1, {Ev(EVENT_COLLISION, 0, 2)}), Obj("c", 1), Obj("d", -1, {Ev(EVENT_COLLISION, 2, 4)})});
  const int32_t sprites[] = {AddBlock(10, 10), AddSprite(16, 8, 8, 4, {2, 1, 13, 6}, kSpriteCollision_RotatedRect)};
  std::mt19937 rng(99);
  for (int round = 0; round < 200 && !HasFailure(); ++round) {
    struct Start {
      int object;
      float x, y;
      int32_t sprite;
    };
    std::vector<Start> world(2 + rng() % 8);
    for (Start& w : world) {
      w = {static_cast<int>(rng() % 4), static_cast<float>(rng() % 40), static_cast<float>(rng() % 40),
           sprites[rng() % 2]};
    }
    std::multimap<int, std::pair<size_t, float>> moves;  // step -> (instance, dx)
    for (int k = 0; k < 6; ++k) {
      moves.insert({static_cast<int>(rng() % 4), {rng() % world.size(), static_cast<float>(rng() % 21) - 10}});
    }
    std::vector<std::multiset<std::pair<size_t, size_t>>> met[2];
    for (int mode = 0; mode < 2; ++mode) {
      SetFlags(mode == 1, true);
      std::vector<CInstance*> made;
      for (const Start& w : world) made.push_back(Make(w.object, w.x, w.y, w.sprite));
      const auto indexOf = [&](int32_t id) {
        return static_cast<size_t>(std::find_if(made.begin(), made.end(), [&](CInstance* c) { return c->id == id; }) -
                                   made.begin());
      };
      for (int step = 0; step < 4; ++step) {
        for (auto [m, end] = moves.equal_range(step); m != end; ++m) {
          CInstance* c = made[m->second.first];
          c->SetPosition(c->x + m->second.second, c->y);
        }
        log.clear();
        HandleCollision();
        met[mode].emplace_back();
        for (const EventRecord& e : log) met[mode].back().insert({indexOf(e.self), indexOf(e.other)});
      }
      for (CInstance* c : made) {
        c->instanceFlags |= INSTANCE_DEAD;
        CollisionTree_Remove(c);  // as its deletion would
      }
    }
    EXPECT_EQ(met[0], met[1]) << "round " << round;
  }
}

}  // namespace collision_test
