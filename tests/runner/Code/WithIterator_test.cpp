/*
 * Runs a with-block's iterator over a small fake room and checks which instances become self, in
 * what order, and with which other. The fixture redirects the code seams to lambdas that read one
 * global world, so the iterator works on plain records cast to instance pointers. Most tests fill
 * that world, hand a target to the fixture's run helper and compare its recorded passes and
 * returned count. The helper keeps the call order the iterator needs: New, the body, Next until it
 * is false, then Delete.
 */
#include "runner/Code/WithIterator.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "runner/Code/CodeSeams.h"

namespace with_iterator_test {

// A fake world: instances are plain records addressed as CInstance pointers.
struct FakeInstance {
  int32_t id;
  int32_t object;
  // Either 0x1 or 0x2 is enough to keep the instance out of the walk.
  uint32_t flags;
};

struct FakeWorld {
  std::vector<FakeInstance*> room;
  // Filled by hand in the tests: nothing ties a list here to the `object` field of its records.
  std::map<int32_t, std::vector<FakeInstance*>> objects;
  std::vector<FakeInstance*> reRegistrations;
  std::vector<FakeInstance*> activationChanges;
};
// The seam lambdas capture nothing and reach the fixture's world through this pointer, which is
// set from SetUp to TearDown.
FakeWorld* g_WithWorld = nullptr;

// Only the address is relabelled: no CInstance exists there, so fields may be read only after
// casting back, as the seams do.
CInstance* AsInstance(FakeInstance* f) { return reinterpret_cast<CInstance*>(f); }
FakeInstance* AsFake(CInstance* i) { return reinterpret_cast<FakeInstance*>(i); }

void VisitAll(const std::vector<FakeInstance*>& list, WithVisitor visit, void* context) {
  for (FakeInstance* f : list) visit(AsInstance(f), context);
}

class WithIteratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_WithWorld = &world_;
    CodeSeams& s = Code_Seams();
    s.instanceFlags = [](CInstance* i) { return AsFake(i)->flags; };
    s.instanceObjectIndex = [](CInstance* i) { return AsFake(i)->object; };
    // Flags are not looked at here, so a flagged instance is still found and the iterator itself
    // has to reject it.
    s.findInstanceById = [](int32_t id) -> CInstance* {
      for (FakeInstance* f : g_WithWorld->room) {
        if (f->id == id) return AsInstance(f);
      }
      return nullptr;
    };
    s.visitRoomActive = [](WithVisitor visit, void* context) { VisitAll(g_WithWorld->room, visit, context); };
    s.visitObjectInstances = [](int32_t object, WithVisitor visit, void* context) {
      // For an object without an entry, operator[] adds an empty list and the visitor is not
      // called.
      VisitAll(g_WithWorld->objects[object], visit, context);
    };
    s.visitReRegistrations = [](WithVisitor visit, void* context) {
      VisitAll(g_WithWorld->reRegistrations, visit, context);
    };
    s.visitActivationChanges = [](WithVisitor visit, void* context) {
      VisitAll(g_WithWorld->activationChanges, visit, context);
    };
    world_.room = {&a_, &b_, &c_};
  }
  void TearDown() override {
    Code_ResetSeams();
    g_WithWorld = nullptr;
  }

  // Runs a with-block the way compiled code does and records (self, other) of every pass.
  struct Pass {
    CInstance* self;
    CInstance* other;
    bool operator==(const Pass&) const = default;
  };
  int32_t Run(int32_t target, std::vector<Pass>* passes) {
    WithIterator it;
    const int32_t count = WithIterator_New(&it, &self_, &other_, target);
    // New has already set the first self when the count is positive, so the body runs before the
    // first Next. Counts of 0 and -1 skip the body.
    if (count > 0) {
      do {
        passes->push_back(Pass{self_, other_});
      } while (WithIterator_Next(&it, &self_));
    }
    // Taken before Delete, so it shows the list as New and Next left it.
    listWasNull_ = it.instances == nullptr;
    // Called even when nothing ran. It must put back self_ and other_, since a second Run in the
    // same test starts from them.
    WithIterator_Delete(&it, &self_, &other_);
    return count;
  }

  // Neither of these is in the room, which is why a walk over all instances counts 3 and not 5.
  FakeInstance opener_{100000, 9, 0}, caller_{100009, 9, 0};
  FakeInstance a_{100001, 1, 0}, b_{100002, 1, 0}, c_{100003, 2, 0};
  CInstance* self_ = AsInstance(&opener_);
  CInstance* other_ = AsInstance(&caller_);
  bool listWasNull_ = false;
  FakeWorld world_;
};

TEST_F(WithIteratorTest, AllInstancesRunLastToFirstWithTheOpenerAsOther) {
  std::vector<Pass> passes;
  EXPECT_EQ(Run(-3, &passes), 3);
  CInstance* opener = AsInstance(&opener_);
  EXPECT_EQ(passes, (std::vector<Pass>{{AsInstance(&c_), opener}, {AsInstance(&b_), opener}, {AsInstance(&a_), opener}}));
  EXPECT_EQ(self_, opener);
  EXPECT_EQ(other_, AsInstance(&caller_));
}

TEST_F(WithIteratorTest, DeadAndDeactivatedInstancesAreSkipped) {
  b_.flags = 0x1;
  c_.flags = 0x2;
  std::vector<Pass> passes;
  EXPECT_EQ(Run(-3, &passes), 1);
  ASSERT_EQ(passes.size(), 1u);
  EXPECT_EQ(passes[0].self, AsInstance(&a_));
  // With a_ flagged too, nothing is left: the count is 0 and the list is null rather than empty.
  a_.flags = 0x1;
  passes.clear();
  EXPECT_EQ(Run(-3, &passes), 0);
  EXPECT_TRUE(passes.empty());
  EXPECT_TRUE(listWasNull_);
}

TEST_F(WithIteratorTest, SelfAndOtherTargetsRunOnce) {
  CInstance* opener = AsInstance(&opener_);
  CInstance* caller = AsInstance(&caller_);
  struct Case {
    int32_t target;
    Pass pass;
  };
  // Other is the opener in all three cases; only -2 makes the caller self, which swaps the outer
  // pair for that pass.
  for (const Case& c : {Case{-1, {opener, opener}}, Case{-6, {opener, opener}}, Case{-2, {caller, opener}}}) {
    std::vector<Pass> passes;
    EXPECT_EQ(Run(c.target, &passes), 1) << c.target;
    EXPECT_EQ(passes, std::vector<Pass>{c.pass}) << c.target;
    EXPECT_EQ(self_, opener);
    EXPECT_EQ(other_, caller);
  }
}

TEST_F(WithIteratorTest, TargetsWithNothingToIterate) {
  struct Case {
    int32_t target;
    int32_t count;
  };
  // Two kinds of nothing: -4, -5 and -7 give -1, while the rest give 0. Object 5 has no list and
  // no instance has id 100077.
  for (const Case& c : {Case{-4, -1}, Case{-5, -1}, Case{-7, -1}, Case{-8, 0}, Case{-100, 0}, Case{5, 0},
                        Case{100077, 0}}) {
    std::vector<Pass> passes;
    EXPECT_EQ(Run(c.target, &passes), c.count) << c.target;
    EXPECT_TRUE(passes.empty()) << c.target;
    EXPECT_TRUE(listWasNull_) << c.target;
  }
}

TEST_F(WithIteratorTest, InstanceIdRunsForThatInstanceWhenAlive) {
  std::vector<Pass> passes;
  EXPECT_EQ(Run(100002, &passes), 1);
  EXPECT_EQ(passes, (std::vector<Pass>{{AsInstance(&b_), AsInstance(&opener_)}}));
  b_.flags = 0x2;
  passes.clear();
  EXPECT_EQ(Run(100002, &passes), 0);
  EXPECT_TRUE(passes.empty());
}

// Traced: the object's list gives a, b; the first pending list adds d, as b repeats and `other` is
// of object 3; the second adds nothing, as d and a repeat and e is flagged. Collected a, b, d,
// walked d, b, a.
TEST_F(WithIteratorTest, ObjectTargetJoinsPendingListsWithoutDuplicates) {
  FakeInstance d{100004, 1, 0}, e{100005, 1, 0x1}, other{100006, 3, 0};
  world_.objects[1] = {&a_, &b_};
  world_.reRegistrations = {&b_, &d, &other};
  world_.activationChanges = {&d, &e, &a_};
  std::vector<Pass> passes;
  EXPECT_EQ(Run(1, &passes), 3);
  CInstance* opener = AsInstance(&opener_);
  EXPECT_EQ(passes, (std::vector<Pass>{{AsInstance(&d), opener}, {AsInstance(&b_), opener}, {AsInstance(&a_), opener}}));
  EXPECT_EQ(self_, opener);
}

// The pending entries join behind the object's list in their order, each instance at its first
// place only, wherever it came before (the object's list, the other pending list, the same one).
TEST_F(WithIteratorTest, ObjectTargetKeepsTheFirstPlaceOfEachInstance) {
  FakeInstance d{100004, 1, 0}, e{100005, 1, 0}, f{100006, 1, 0};
  using List = std::vector<FakeInstance*>;
  struct Case {
    const char* what;
    List listed, reRegistrations, activationChanges;
    List collected;
  };
  // In the first case a, b are listed, then d and e join (a repeats), then only f, giving a, b, d,
  // e, f and a count of 5.
  const Case cases[] = {
      {"repeats of both kinds", {&a_, &b_}, {&d, &a_, &e}, {&b_, &e, &d, &f}, {&a_, &b_, &d, &e, &f}},
      {"pending only, on both lists", {}, {&e, &d}, {&d, &e}, {&e, &d}},
      {"a listed one last", {&a_, &b_, &d}, {}, {&f, &a_}, {&a_, &b_, &d, &f}},
      {"none repeated", {&b_}, {&f}, {&d, &e}, {&b_, &f, &d, &e}},
  };
  for (const Case& c : cases) {
    world_.objects[1] = c.listed;
    world_.reRegistrations = c.reRegistrations;
    world_.activationChanges = c.activationChanges;
    std::vector<Pass> passes;
    EXPECT_EQ(Run(1, &passes), static_cast<int32_t>(c.collected.size())) << c.what;
    // Self starts at the last collected and the walk goes backward.
    std::vector<CInstance*> visited;
    // Inserting at the front undoes the backward walk, so passes f, e, d, b, a compare as a, b, d,
    // e, f.
    for (const Pass& p : passes) visited.insert(visited.begin(), p.self);
    std::vector<CInstance*> expected;
    for (FakeInstance* i : c.collected) expected.push_back(AsInstance(i));
    EXPECT_EQ(visited, expected) << c.what;
  }
}

TEST_F(WithIteratorTest, NextWithoutAListIsFalse) {
  // A null list is also what New leaves for a target with nothing to iterate.
  WithIterator it{nullptr, nullptr, nullptr, nullptr};
  CInstance* self = nullptr;
  EXPECT_FALSE(WithIterator_Next(&it, &self));
}

}  // namespace with_iterator_test
