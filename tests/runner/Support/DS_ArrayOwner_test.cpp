// An element that owns its array (as a read from text leaves one) writes it in place while other
// values share it: every container step that moves elements must move that ownership with them.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "runner/Base/Random.h"
#include "runner/Code/CountedArray.h"
#include "runner/Support/CDS_Grid.h"
#include "runner/Support/CDS_List.h"
#include "runner/Support/CDS_Priority.h"
#include "runner/Support/CDS_Queue.h"
#include "runner/Support/CDS_Stack.h"
#include "runner/Support/DS_TestSupport.h"

namespace ds_array_owner_test {

class DsArrayOwnerTest : public DsTest {
 protected:
  void SetUp() override {
    DsTest::SetUp();
    seed_ = Random_GetSeed();
    Random_SetSeed(20270102);
  }
  void TearDown() override {
    Random_SetSeed(seed_);
    DsTest::TearDown();
  }

 private:
  int32_t seed_ = 0;
};

std::vector<RValue*> Slots(RValue* values, int32_t count) {
  std::vector<RValue*> out;
  for (int32_t i = 0; i < count; ++i) out.push_back(&values[i]);
  return out;
}

// An array made by one element of a container and shared with one outside value.
class SharedArray {
 public:
  explicit SharedArray(RValue* element) {
    RValue_SetReal(RValue_ArrayElementForWrite(element, 0), 1.0);
    array_ = element->pArray;
    RValue_Assign(shared_.get(), element);
  }
  // The element among `slots` that holds the array: it must own it, and a write through it must
  // reach the shared value. Returns that element, or null when the container no longer holds it.
  RValue* ExpectOwnedIn(const std::vector<RValue*>& slots, double write, const char* name) {
    RValue* holder = nullptr;
    for (RValue* slot : slots) {
      if (RValue_Kind(slot) == VALUE_ARRAY && slot->pArray == array_) holder = slot;
    }
    if (holder == nullptr) return nullptr;
    EXPECT_EQ(array_->owner, holder) << name;
    RValue_SetReal(RValue_ArrayElementForWrite(holder, 0), write);
    EXPECT_EQ(holder->pArray, array_) << name << ": the owner copied its shared array";
    EXPECT_EQ(RValue_ArrayElementOrNull(shared_.get(), 0)->val, write) << name;
    return holder;
  }
  const CountedArray* array() const { return array_; }

 private:
  Val shared_;
  CountedArray* array_ = nullptr;
};

// One of each container, made afresh for every case so that each starts at its first capacity.
struct Containers {
  CDS_List list;
  CDS_Stack stack;
  CDS_Queue queue;
  CDS_Priority priority;
  CDS_Grid grid;
  ~Containers() { grid.FreeCells(); }
};

TEST_F(DsArrayOwnerTest, AnElementKeepsOwningItsArrayWhenTheContainerMovesIt) {
  Val zero(0);
  Val one(1);
  Val two(2);
  Val three(3);
  const auto repeat = [](int n, const std::function<void()>& step) {
    for (int i = 0; i < n; ++i) step();
  };
  using Slot = std::function<RValue*(Containers&)>;
  using Step = std::function<void(Containers&)>;
  using Held = std::function<std::vector<RValue*>(Containers&)>;
  const Held inList = [](Containers& d) { return Slots(d.list.items, d.list.count); };
  const Held inGrid = [](Containers& d) { return Slots(d.grid.cells, d.grid.width * d.grid.height); };
  const Held inValues = [](Containers& d) { return Slots(d.priority.values, d.priority.count); };
  const struct Case {
    const char* name;
    Slot make;  // builds the container; the element that is to hold the array
    Step step;  // moves the element
    Held slots;
    bool moves;  // the step always puts the element elsewhere
  } cases[] = {
      {"list add grows", [&](Containers& d) { d.list.Add(zero.get()); return d.list.ItemAt(0); },
       [&](Containers& d) { repeat(40, [&] { d.list.Add(one.get()); }); }, inList, false},
      {"list set grows", [&](Containers& d) { d.list.Add(zero.get()); return d.list.ItemAt(0); },
       [&](Containers& d) { d.list.Set(40, one.get(), nullptr); }, inList, false},
      {"list insert shifts up",
       [&](Containers& d) { repeat(3, [&] { d.list.Add(zero.get()); }); return d.list.ItemAt(1); },
       [&](Containers& d) { d.list.Insert(0, one.get()); }, inList, true},
      {"list insert grows and shifts",
       [&](Containers& d) { repeat(16, [&] { d.list.Add(zero.get()); }); return d.list.ItemAt(3); },
       [&](Containers& d) { d.list.Insert(0, one.get()); }, inList, true},
      {"list delete shifts down",
       [&](Containers& d) { repeat(3, [&] { d.list.Add(zero.get()); }); return d.list.ItemAt(2); },
       [&](Containers& d) { d.list.Delete(0); }, inList, true},
      {"list sort",  // an array sorts after every number
       [&](Containers& d) {
         d.list.Add(zero.get());
         d.list.Add(two.get());
         d.list.Add(one.get());
         return d.list.ItemAt(0);
       },
       [&](Containers& d) { d.list.Sort(true); }, inList, true},
      {"list shuffle",
       [&](Containers& d) { repeat(8, [&] { d.list.Add(zero.get()); }); return d.list.ItemAt(0); },
       [&](Containers& d) { d.list.Shuffle(); }, inList, true},  // under the fixture's seed
      {"stack push grows", [&](Containers& d) { d.stack.Push(zero.get()); return d.stack.Top(); },
       [&](Containers& d) { repeat(40, [&] { d.stack.Push(one.get()); }); },
       [](Containers& d) { return Slots(d.stack.items, d.stack.count); }, false},
      {"queue enqueue grows", [&](Containers& d) { d.queue.Enqueue(zero.get()); return d.queue.Head(); },
       [&](Containers& d) { repeat(40, [&] { d.queue.Enqueue(one.get()); }); },
       [](Containers& d) { return Slots(d.queue.items, d.queue.tail); }, false},
      {"priority add grows a value",
       [&](Containers& d) { d.priority.Add(zero.get(), one.get()); return &d.priority.values[0]; },
       [&](Containers& d) { repeat(40, [&] { d.priority.Add(one.get(), one.get()); }); }, inValues, false},
      {"priority add grows a priority",
       [&](Containers& d) { d.priority.Add(one.get(), zero.get()); return &d.priority.priorities[0]; },
       [&](Containers& d) { repeat(40, [&] { d.priority.Add(one.get(), one.get()); }); },
       [](Containers& d) { return Slots(d.priority.priorities, d.priority.count); }, false},
      {"priority delete moves the last pair",
       [&](Containers& d) {
         d.priority.Add(one.get(), three.get());
         d.priority.Add(zero.get(), two.get());
         return &d.priority.values[1];
       },
       [](Containers& d) {
         Val taken;
         d.priority.DeleteMax(taken.get());
       },
       inValues, true},
      {"grid sort moves rows",
       [&](Containers& d) {
         d.grid.SetSize(2, 3);
         d.grid.SetCell(0, 0, three.get());
         d.grid.SetCell(0, 1, one.get());
         d.grid.SetCell(0, 2, two.get());
         return d.grid.Cell(1, 0);
       },
       [](Containers& d) { d.grid.Sort(0, true); }, inGrid, true},
      {"grid shuffle", [](Containers& d) { d.grid.SetSize(4, 4); return d.grid.Cell(0, 0); },
       [](Containers& d) { d.grid.Shuffle(); }, inGrid, true},  // under the fixture's seed
  };
  for (const Case& c : cases) {
    Containers d;
    RValue* element = c.make(d);
    SharedArray shared(element);
    ASSERT_EQ(shared.ExpectOwnedIn(c.slots(d), 1.5, c.name), element) << c.name;
    c.step(d);
    RValue* holder = shared.ExpectOwnedIn(c.slots(d), 2.0, c.name);
    ASSERT_NE(holder, nullptr) << c.name;
    if (c.moves) {
      EXPECT_NE(holder, element) << c.name << ": the step left the element in place";
    }
  }
}

// Two elements of a list share one array and one of them owns it: a shift that moves both must
// leave the owner the element that owned it, not the one now standing where the owner stood.
TEST_F(DsArrayOwnerTest, AShiftKeepsTheOwnerAmongElementsSharingAnArray) {
  Val zero(0);
  const struct Case {
    const char* name;
    int32_t owner;       // of the three elements, the one that makes the array (the other next to it)
    int32_t other;
    bool insert;         // insert before the first element, or delete it
    int32_t ownerAfter;
  } cases[] = {
      {"insert moves up the owner and the element after it", 0, 1, true, 1},
      {"delete moves down the owner and the element before it", 2, 1, false, 1},
  };
  for (const Case& c : cases) {
    CDS_List list;
    for (int i = 0; i < 3; ++i) list.Add(zero.get());
    SharedArray shared(list.ItemAt(c.owner));
    RValue_Assign(list.ItemAt(c.other), list.ItemAt(c.owner));
    if (c.insert) {
      list.Insert(0, zero.get());
    } else {
      list.Delete(0);
    }
    EXPECT_EQ(shared.array()->owner, list.ItemAt(c.ownerAfter)) << c.name;
  }
}

// Copying a longer list over one grows it and drops the array its element held: the address the
// list let go of may not stay the array's owner.
TEST_F(DsArrayOwnerTest, AnArrayDroppedByAGrowingListCopyKeepsNoOwnerBehind) {
  Val one(1);
  CDS_List longer;
  for (int i = 0; i < 40; ++i) longer.Add(one.get());
  CDS_List list;
  list.Add(one.get());
  SharedArray shared(list.ItemAt(0));
  list.CopyFrom(&longer);
  EXPECT_EQ(shared.array()->owner, nullptr);
}

}  // namespace ds_array_owner_test
