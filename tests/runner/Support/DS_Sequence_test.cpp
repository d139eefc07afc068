/*
 * Runs the list, stack, queue and priority queue containers through unit tests, partly on the C++
 * classes themselves and partly through the built-in functions, called by name with a container's
 * index. The direct tests read public fields such as count, capacity, head and tail, because
 * growth, compaction and leftover slots are part of the behaviour being pinned. Three larger tests
 * replay random operations against a model. Two of these models are Python scripts that write
 * operations and expected results to lines which the C++ side parses and repeats, and the third is
 * a deque and a vector kept in step. Seeds are fixed, so a failing run can be repeated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "runner/Code/CountedString.h"

#include "runner/Base/Random.h"
#include "runner/Support/CDS_List.h"
#include "runner/Support/CDS_Priority.h"
#include "runner/Support/CDS_Queue.h"
#include "runner/Support/CDS_Stack.h"
#include "runner/Platform/MemoryTestSupport.h"
#include "runner/Support/DS_TestSupport.h"
#include "testkit/PythonReference.h"
#include "testkit/ScratchDir.h"

namespace ds_sequence_test {

using DsSequenceTest = DsTest;

// Reads the val field of the slots below count and ignores spare capacity. It doesn't look at the
// kind, so use it on lists that hold only real numbers.
std::vector<double> Numbers(const CDS_List& list) {
  std::vector<double> out;
  for (int32_t i = 0; i < list.count; ++i) out.push_back(list.items[i].val);
  return out;
}

// Pins the growth rule of Add: a full list grows by the larger of 16 and an eighth of its
// capacity. From 128 the eighth is still 16, giving 144. Then 144 / 8 = 18 gives 162, 162 / 8 = 20
// gives 182, and 182 / 8 = 22 gives 204, with the division rounding down.
TEST_F(DsSequenceTest, ListAddGrowthSequence) {
  CDS_List list;
  std::vector<int32_t> capacities;
  for (int i = 0; i < 200; ++i) {
    Val v(i);
    list.Add(v.get());
    // Records a capacity only when it differs from the last one, so 200 adds shrink to the
    // sequence of growth steps.
    if (capacities.empty() || capacities.back() != list.capacity) capacities.push_back(list.capacity);
  }
  EXPECT_EQ(capacities, (std::vector<int32_t>{16, 32, 48, 64, 80, 96, 112, 128, 144, 162, 182, 204}));
}

TEST_F(DsSequenceTest, ListInsertAtSizeAppendsAndBeyondIsIgnored) {
  CDS_List list;
  Val a(1), b(2), c(3);
  list.Add(a.get());
  // Position 1 equals the count here, so this appends. The two calls after it use 3, past the
  // count of 2, and -1. Both must leave the list at 1, 2 before the insert at 0 shifts it to 3, 1,
  // 2.
  list.Insert(1, b.get());
  list.Insert(3, c.get());
  list.Insert(-1, c.get());
  list.Insert(0, c.get());
  EXPECT_EQ(Numbers(list), (std::vector<double>{3, 1, 2}));
}

// Set past the end raises the count and exposes slots that nobody assigned, so their content
// depends on the list's past. Newly grown slots read as real zeros, while slots used before a
// Clear read as undefined.
TEST_F(DsSequenceTest, ListSetGrowsWithZerosOrWithUndefinedAfterClear) {
  CDS_List fresh;
  Val x("x");
  fresh.Set(5, x.get(), nullptr);
  ASSERT_EQ(fresh.count, 6);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(fresh.items[i].kind, VALUE_REAL) << i;

  CDS_List cleared;
  // Ten adds allocate 16 slots. After Clear the block is still there, so setting index 5 needs no
  // growth and slots 0 to 4 show what Clear left in them.
  for (int i = 0; i < 10; ++i) cleared.Add(x.get());
  cleared.Clear();
  cleared.Set(5, x.get(), nullptr);
  ASSERT_EQ(cleared.count, 6);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(cleared.items[i].kind, VALUE_UNDEFINED) << i;
}

// A negative index to Set ends in a fatal error with exit code 1, unlike Insert, which ignores
// one. The fixture records the exit code instead of ending the process, so the test can also see
// that the list stayed empty.
TEST_F(DsSequenceTest, ListSetNegativeIsFatal) {
  CDS_List list;
  Val v(1);
  list.Set(-3, v.get(), nullptr);
  EXPECT_EQ(list.count, 0);
  EXPECT_TRUE(Reported("DS_LIST index is negative (-3)"));
  EXPECT_EQ(errors.ExitCodes(), std::vector<int>{1});
}

TEST_F(DsSequenceTest, ListSortOrders) {
  struct Case {
    std::vector<double> input;
    bool ascending;
    std::vector<double> expected;
  };
  // 1 and 1.000000001 lie only 1e-9 apart, which the comparison may treat as equal. The ascending
  // case expects them in input order and the descending case expects them swapped.
  const std::vector<Case> cases = {
      {{2, 1, 1.000000001}, true, {1, 1.000000001, 2}},
      {{2, 1, 1.000000001}, false, {2, 1.000000001, 1}},
      {{3, 1, 2}, true, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    CDS_List list;
    for (double d : c.input) {
      Val v(d);
      list.Add(v.get());
    }
    list.Sort(c.ascending);
    EXPECT_EQ(Numbers(list), c.expected);
  }
}

// Descending order isn't the stable mirror of ascending order: an element also moves ahead of
// neighbours that compare equal. With 2, 1, 2.1, 1.1, the 2.1 passes both 1 and 2, and 1.1 passes
// 1 but stops at 2, giving 2.1, 2, 1.1, 1.
TEST_F(DsSequenceTest, ListSortDescendingReversesEqualRuns) {
  DsPrecision_Set(0.5);  // 2 and 2.1 are equal, so are 1 and 1.1
  const std::vector<double> input = {2, 1, 2.1, 1.1};
  CDS_List list;
  for (double d : input) {
    Val v(d);
    list.Add(v.get());
  }
  list.Sort(false);
  EXPECT_EQ(Numbers(list), (std::vector<double>{2.1, 2, 1.1, 1}));
  // This sorts the result of the descending pass, not the original input, so 1.1 before 1 and 2.1
  // before 2 is the order that a stable ascending sort has to keep.
  list.Sort(true);
  EXPECT_EQ(Numbers(list), (std::vector<double>{1.1, 1, 2.1, 2})) << "ascending keeps the order of equal elements";
}

// Mixed kinds must not stop the sort from ordering the numbers on either side of the string: 3,
// "x", 1 has to come out as 1, "x", 3.
TEST_F(DsSequenceTest, ListSortPutsANonNumericStringBetweenNumbers) {
  const Val list = Call("ds_list_create", {});
  Call("ds_list_add", {list, 3, "x", 1});
  Call("ds_list_sort", {list, 1});
  EXPECT_EQ(Call("ds_list_find_value", {list, 0}).num(), 1);
  EXPECT_EQ(Call("ds_list_find_value", {list, 1}).str(), "x");
  EXPECT_EQ(Call("ds_list_find_value", {list, 2}).num(), 3);
}

TEST_F(DsSequenceTest, ListShuffleFollowsTheSeed) {
  auto shuffled = [] {
    // Seeding inside the lambda starts both runs from the same generator state. Seeding once
    // outside would let the second shuffle continue the sequence and give another order.
    Random_SetSeed(1234);
    CDS_List list;
    for (int i = 0; i < 20; ++i) {
      Val v(i);
      list.Add(v.get());
    }
    list.Shuffle();
    return Numbers(list);
  };
  const auto first = shuffled();
  EXPECT_EQ(first, shuffled());
  // Sorting the shuffled values must give back 0 to 19, which shows that the shuffle only permutes
  // and neither loses nor duplicates an element.
  std::vector<double> sorted(first);
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < 20; ++i) EXPECT_EQ(sorted[i], i);
}

// Dequeue only advances head until more than half of the used slots are dead, then moves the live
// values to the front. After 20 of 40, head is 20 and 40 / 2 = 20 is not below it. The next call
// makes head 21, so the 19 remaining values move to slots 0 to 18, with head 0 and tail 19.
TEST_F(DsSequenceTest, QueueCompactsOnTheTwentyFirstDequeueOfForty) {
  CDS_Queue queue;
  for (int i = 0; i < 40; ++i) {
    Val v(i);
    queue.Enqueue(v.get());
  }
  for (int i = 0; i < 20; ++i) EXPECT_EQ(queue.Dequeue()->val, i);
  EXPECT_EQ(queue.head, 20);
  // Dequeue returns a pointer into the array, not a copy. It points at slot 20, and the compaction
  // writes only slots 0 to 18, so the value can still be read here. A later enqueue may overwrite
  // that slot, so callers shouldn't keep the pointer.
  const RValue* twentyFirst = queue.Dequeue();
  EXPECT_EQ(twentyFirst->val, 20) << "the returned slot survives the compaction";
  EXPECT_EQ(queue.head, 0);
  EXPECT_EQ(queue.tail, 19);
  EXPECT_EQ(queue.Head()->val, 21);
  // Nine more dequeues bring head to 9, where 19 / 2 = 9 is not below it, so nothing moves and
  // tail stays at 19.
  for (int i = 0; i < 9; ++i) queue.Dequeue();
  EXPECT_EQ(queue.head, 9);
  EXPECT_EQ(queue.tail, 19);
}

// On the C++ level an empty container answers with a null pointer, which callers must check before
// reading val. DeleteMax writes to a result argument instead, so it has to overwrite the old
// string there with a real 0.
TEST_F(DsSequenceTest, EmptyContainersGiveNone) {
  CDS_Queue queue;
  CDS_Stack stack;
  CDS_Priority priority;
  EXPECT_EQ(queue.Dequeue(), nullptr);
  EXPECT_EQ(stack.Pop(), nullptr);
  EXPECT_EQ(priority.FindMax(), nullptr);
  Val result("old");
  priority.DeleteMax(result.get());
  EXPECT_EQ(result.kind(), VALUE_REAL);
  EXPECT_EQ(result.num(), 0);
}

// Extremes are found by scanning from slot 0, and an equal priority doesn't replace the one
// already found. With b and d both at 5, b in slot 1 goes first. The last pair, d, fills slot 1,
// so the array becomes a, d, c and insertion order is lost.
TEST_F(DsSequenceTest, PriorityExtremesTakeTheFirstAndMoveTheLastIntoTheHole) {
  CDS_Priority p;
  const std::vector<std::pair<const char*, double>> pairs = {{"a", 1}, {"b", 5}, {"c", 3}, {"d", 5}};
  for (auto [value, prio] : pairs) {
    Val v(value), q(prio);
    p.Add(v.get(), q.get());
  }
  Val out;
  p.DeleteMax(out.get());
  EXPECT_EQ(out.str(), "b");
  ASSERT_EQ(p.count, 3);
  EXPECT_STREQ(RValue_GetText(&p.values[1]), "d");
  p.DeleteMax(out.get());
  EXPECT_EQ(out.str(), "d");
  EXPECT_STREQ(RValue_GetText(p.FindMin()), "a");
}

// 5.000000001 is larger than 5 by less than the tolerance, so it doesn't beat the earlier entry
// and value 10 is still found as the maximum.
TEST_F(DsSequenceTest, PriorityWithinToleranceKeepsTheFirst) {
  CDS_Priority p;
  const std::vector<std::pair<double, double>> pairs = {{10, 5}, {20, 5.000000001}, {30, 3}};
  for (auto [value, prio] : pairs) {
    Val v(value), q(prio);
    p.Add(v.get(), q.get());
  }
  EXPECT_EQ(p.FindMax()->val, 10);
}

// Python's model of the list and priority operations under the ds tolerance writes random runs of
// operations on values closer together than the tolerance or not: each line is the tolerance, the
// operations, the results they give ("u" for undefined), the list after them and the priority
// queue's pairs in array order.
TEST_F(DsSequenceTest, ListAndPriorityRunsAgreeWithAPythonModel) {
  testkit::ScratchDir scratch("sequence_model");
  // The model spells out its insertion sort because equality under a tolerance isn't transitive.
  // At 0.5, the value 0.5 equals 1.0 and 1.0 equals 1.00000002, yet 0.5 and 1.00000002 differ, so
  // the result depends on which neighbours get compared. Positions run from -2 to two past the
  // length to reach the ignored cases. Set clamps a negative position to 0, since that call would
  // be fatal.
  const char* const script = R"PY(
import random, sys
rng = random.Random(20270102)
out = open(sys.argv[1], 'w')
VALUES = [1.0, 1.000000005, 1.00000002, 2.0, 3.0, 0.5, 2.4]
OPS = ['add', 'ins', 'del', 'rep', 'set', 'find', 'sort', 'fv',
       'padd', 'pchg', 'pdel', 'pdmax', 'pdmin', 'pfmax', 'pfmin', 'pfp']
def cmp(a, b, eps):
    d = a - b
    return 0 if abs(d) <= eps else -1 if d < 0 else 1
def first(entries, v, eps):
    return next((i for i, e in enumerate(entries) if cmp(e, v, eps) == 0), -1)
for case in range(1500):
    eps = rng.choice([1e-08, 1e-08, 0.5, 0.0, 1e-07])
    L, P, ops, res = [], [], [], []
    for _ in range(rng.randint(1, 25)):
        op = rng.choice(OPS + ['add', 'padd'])
        v, q, p = rng.choice(VALUES), rng.choice(VALUES), rng.randint(-2, len(L) + 2)
        if op == 'add':
            L.append(v); ops.append('add %r' % v)
        elif op == 'ins':
            if 0 <= p <= len(L): L.insert(p, v)
            ops.append('ins %d %r' % (p, v))
        elif op == 'del':
            if 0 <= p < len(L): del L[p]
            ops.append('del %d' % p)
        elif op == 'rep':
            if 0 <= p < len(L): L[p] = v
            ops.append('rep %d %r' % (p, v))
        elif op == 'set':
            p = max(p, 0)
            L.extend([0.0] * (p + 1 - len(L)))
            L[p] = v; ops.append('set %d %r' % (p, v))
        elif op == 'find':
            res.append(first(L, v, eps)); ops.append('find %r' % v)
        elif op == 'sort':
            asc = rng.random() < 0.5
            for i in range(1, len(L)):
                for j in range(i, 0, -1):
                    c = cmp(L[j - 1], L[j], eps)
                    if not ((c > 0) if asc else (c <= 0)): break
                    L[j - 1], L[j] = L[j], L[j - 1]
            ops.append('sort %d' % asc)
        elif op == 'fv':
            res.append(L[p] if 0 <= p < len(L) else 'u'); ops.append('fv %d' % p)
        elif op == 'padd':
            P.append([v, q]); ops.append('padd %r %r' % (v, q))
        elif op == 'pchg':
            i = first([e[0] for e in P], v, eps)
            if i >= 0: P[i][1] = q
            ops.append('pchg %r %r' % (v, q))
        elif op == 'pdel':
            i = first([e[0] for e in P], v, eps)
            if i >= 0: P[i] = P[-1]; P.pop()
            ops.append('pdel %r' % v)
        elif op == 'pfp':
            i = first([e[0] for e in P], v, eps)
            res.append(P[i][1] if i >= 0 else 'u'); ops.append('pfp %r' % v)
        else:
            sign = 1 if 'max' in op else -1
            if not P:
                res.append(0.0 if op[1] == 'd' else 'u')
            else:
                best = 0
                for i in range(1, len(P)):
                    if cmp(P[i][1], P[best][1], eps) * sign > 0: best = i
                res.append(P[best][0])
                if op[1] == 'd': P[best] = P[-1]; P.pop()
            ops.append(op)
    out.write('|'.join([repr(eps), ';'.join(ops), ' '.join(str(r) for r in res), ' '.join(repr(x) for x in L),
                        ' '.join('%r:%r' % (a, b) for a, b in P)]) + '\n')
)PY";
  // Seventeen significant digits are enough to tell any two different doubles apart, so comparing
  // these texts is an exact comparison even for values like 1.0 and 1.000000005.
  const auto shown = [](const Val& v) {
    if (v.undefined()) return std::string("u");
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", v.num());
    return std::string(text);
  };
  const std::vector<std::string> lines = testkit::LinesFromPython(scratch, script);
  int failures = 0;
  for (const std::string& line : lines) {
    const std::vector<std::string> field = SplitOn(line, '|');
    // The fields are indexed up to 4 below. Results, list or pairs may be empty texts but must
    // still count as fields, so SplitOn has to keep empty parts.
    ASSERT_EQ(field.size(), 5u) << line;
    // The tolerance is global to the built-ins, so it has to be set again for each line before its
    // operations run.
    Call("ds_set_precision", {std::stod(field[0])});
    const Val l = Call("ds_list_create", {});
    const Val p = Call("ds_priority_create", {});
    std::vector<std::string> got;
    for (const std::string& op : SplitOn(field[1], ';')) {
      std::istringstream in(op);
      std::string name;
      // Operations carry zero, one or two operands. Missing ones leave these at 0, and the calls
      // for such operations don't use them.
      double a = 0, b = 0;
      in >> name >> a >> b;
      // The names are distinct, so at most one of these tests matches per operation. Only
      // operations that return something append to got, in the same order in which the script
      // appends to its results.
      if (name == "add") Call("ds_list_add", {l, a});
      if (name == "ins") Call("ds_list_insert", {l, a, b});
      if (name == "del") Call("ds_list_delete", {l, a});
      if (name == "rep") Call("ds_list_replace", {l, a, b});
      if (name == "set") Call("ds_list_set", {l, a, b});
      if (name == "sort") Call("ds_list_sort", {l, a});
      if (name == "find") got.push_back(shown(Call("ds_list_find_index", {l, a})));
      if (name == "fv") got.push_back(shown(Call("ds_list_find_value", {l, a})));
      if (name == "padd") Call("ds_priority_add", {p, a, b});
      if (name == "pchg") Call("ds_priority_change_priority", {p, a, b});
      if (name == "pdel") Call("ds_priority_delete_value", {p, a});
      if (name == "pdmax") got.push_back(shown(Call("ds_priority_delete_max", {p})));
      if (name == "pdmin") got.push_back(shown(Call("ds_priority_delete_min", {p})));
      if (name == "pfmax") got.push_back(shown(Call("ds_priority_find_max", {p})));
      if (name == "pfmin") got.push_back(shown(Call("ds_priority_find_min", {p})));
      if (name == "pfp") got.push_back(shown(Call("ds_priority_find_priority", {p, a})));
    }
    // The model's numbers, read back through the same formatting.
    std::vector<std::string> want;
    std::istringstream results(field[2]);
    // Python writes 0.0 where the formatting here gives 0, so the expected numbers go through stod
    // and shown before they're compared as text.
    for (std::string r; results >> r;) want.push_back(r == "u" ? r : shown(Val(std::stod(r))));
    std::vector<std::string> state, wantState;
    // The lookup reaches the container behind the index, because the built-ins used here don't
    // reveal the array order of a priority queue. That order matters: after a removal it decides
    // which of several equal entries is found first.
    const CDS_List* list = DsList_Lookup(static_cast<int32_t>(l.num()));
    for (int32_t i = 0; i < list->count; ++i) state.push_back(shown(Val::Copy(&list->items[i])));
    std::istringstream items(field[3]);
    for (std::string r; items >> r;) wantState.push_back(shown(Val(std::stod(r))));
    // The slash marks where the list ends and the priority pairs begin, so both fit in one vector
    // and one comparison.
    state.emplace_back("/");
    wantState.emplace_back("/");
    const CDS_Priority* pq = DsPriority_Lookup(static_cast<int32_t>(p.num()));
    for (int32_t i = 0; i < pq->count; ++i) {
      state.push_back(shown(Val::Copy(&pq->values[i])) + ":" + shown(Val::Copy(&pq->priorities[i])));
    }
    std::istringstream pairs(field[4]);
    for (std::string r; pairs >> r;) {
      const std::vector<std::string> pair = SplitOn(r, ':');
      wantState.push_back(shown(Val(std::stod(pair[0]))) + ":" + shown(Val(std::stod(pair[1]))));
    }
    // The counter rises on every mismatch, but only the first ten lines are printed, which keeps a
    // broad failure readable while the total is still checked at the end.
    if ((got != want || state != wantState) && ++failures <= 10) ADD_FAILURE() << line;
    Call("ds_list_destroy", {l});
    Call("ds_priority_destroy", {p});
  }
  // Without this count, a script that wrote nothing would let the loop run zero times and the test
  // pass.
  EXPECT_EQ(lines.size(), 1500u);
  EXPECT_EQ(failures, 0);
}

// Follows one string's reference count through push, pop, copy and clear. Three pushes add three
// references to the one held by s, and the pop drops none. For the count to return to 1, Clear has
// to release the popped slot as well, not just the two below count.
TEST_F(DsSequenceTest, StackCopyAndClearReleaseEverySlot) {
  CDS_Stack a, b;
  Val s("shared text");
  for (int i = 0; i < 3; ++i) a.Push(s.get());
  a.Pop();  // the popped slot still holds its reference until overwritten
  b.CopyFrom(&a);
  EXPECT_EQ(b.count, 2);
  EXPECT_STREQ(RValue_GetText(b.Top()), "shared text");
  a.Clear();
  b.Clear();
  EXPECT_EQ(s.get()->pString->refCount, 1);
}

// A container that has come to hold 2^28 values would need a 4 GiB block to grow: the memory
// manager refuses it and the push adds nothing. The counts are set up by hand so that the test
// never holds that much; the block under them is the 16 slots of the first push.
TEST_F(DsSequenceTest, GrowthTheManagerRefusesAddsNothing) {
  ScopedFailureHandler failures;
  // One growth step of 16 from here reaches 2^28 slots, and at 16 bytes per slot that is the
  // 4294967296 bytes named in the expected report.
  constexpr int32_t kFull = 0x10000000 - 16;
  Val one(1), two(2);
  CDS_Stack stack;
  stack.Push(one.get());
  RValue* stackItems = stack.items;
  // Count equal to capacity is what makes the next push try to grow. Nothing may read or write the
  // slots up to this count, since the real block ends after 16.
  stack.count = stack.capacity = kFull;
  stack.Push(two.get());
  EXPECT_EQ(stack.items, stackItems);
  EXPECT_EQ(stack.count, kFull);
  EXPECT_EQ(stack.capacity, kFull);
  // The true values must be back before Top reads the last slot and before the stack goes out of
  // scope, because anything that walks to the faked count would leave the block.
  stack.count = 1;
  stack.capacity = 16;
  EXPECT_EQ(stack.Top()->val, 1.0);

  CDS_Queue queue;
  queue.Enqueue(one.get());
  RValue* queueItems = queue.items;
  queue.tail = queue.capacity = kFull;
  queue.Enqueue(two.get());
  EXPECT_EQ(queue.items, queueItems);
  EXPECT_EQ(queue.tail, kFull);
  EXPECT_EQ(queue.capacity, kFull);
  queue.tail = 1;
  queue.capacity = 16;
  // The refused growth must leave the queue usable: with the real numbers restored, the same value
  // now goes into slot 1.
  queue.Enqueue(two.get());
  EXPECT_EQ(queue.Size(), 2);

  CDS_Priority priority;
  priority.Add(one.get(), one.get());
  RValue* values = priority.values;
  // A priority queue keeps two parallel arrays with a capacity for each, so both are faked
  // together with the count.
  priority.count = priority.valueCapacity = priority.priorityCapacity = kFull;
  priority.Add(two.get(), two.get());
  EXPECT_EQ(priority.values, values);
  EXPECT_EQ(priority.count, kFull);
  priority.count = 1;
  priority.valueCapacity = priority.priorityCapacity = 16;
  EXPECT_EQ(priority.Size(), 1);

  const std::string report = "1:Memory allocation failed: Attempting to allocate 4294967296 bytes\n";
  // One report per container means the priority queue gives up after the first refused request. If
  // it went on to grow its second array, a fourth report would appear.
  EXPECT_EQ(ScopedFailureHandler::reports(), (std::vector<std::string>{report, report, report}));
}

// The target has 100 used slots and the source has a capacity of 16. After the copy, three
// references may remain: s, the source's element and the target's element. If slots 16 to 99 kept
// theirs, the count would be 87.
TEST_F(DsSequenceTest, ListCopyReleasesSlotsPastTheSourceCapacity) {
  CDS_List big, small;
  Val s("text");
  for (int i = 0; i < 100; ++i) big.Add(s.get());
  small.Add(s.get());
  big.CopyFrom(&small);
  EXPECT_EQ(big.count, 1);
  EXPECT_EQ(s.get()->pString->refCount, 3);
}

// ---- built-ins ----

TEST_F(DsSequenceTest, StackAndQueueVariadicBuiltins) {
  const Val stack = Call("ds_stack_create", {});
  Call("ds_stack_push", {stack, 1, 2, 3});
  EXPECT_EQ(Call("ds_stack_pop", {stack}).num(), 3);
  EXPECT_EQ(Call("ds_stack_top", {stack}).num(), 2);
  EXPECT_EQ(Call("ds_stack_size", {stack}).num(), 2);
  const Val queue = Call("ds_queue_create", {});
  // Several values in one call are added from left to right, so 1 is dequeued first and 3 becomes
  // the tail. The stack above received the same values and gives 3 first.
  Call("ds_queue_enqueue", {queue, 1, 2, 3});
  EXPECT_EQ(Call("ds_queue_dequeue", {queue}).num(), 1);
  EXPECT_EQ(Call("ds_queue_tail", {queue}).num(), 3);
  EXPECT_EQ(Call("ds_queue_head", {queue}).num(), 2);
  EXPECT_EQ(console.Main(), "");

  Call("ds_queue_enqueue", {queue});
  EXPECT_EQ(console.Main(), "") << "enqueue without values does nothing";
  // The two built-ins differ when no value is given: enqueue stays silent, while push reports a
  // missing structure even though the stack exists.
  Call("ds_stack_push", {stack});
  EXPECT_TRUE(Reported("Data structure with index does not exist."));
}

// Through the built-ins, a null result from an empty container becomes undefined. The priority
// deletes are the exception and give 0, so a script can't tell that 0 from a stored one without
// asking for the size.
TEST_F(DsSequenceTest, EmptyPeeksAreUndefinedAndPriorityDeletesGiveZero) {
  const Val p = Call("ds_priority_create", {});
  EXPECT_EQ(Call("ds_priority_delete_min", {p}).num(), 0);
  EXPECT_TRUE(Call("ds_priority_find_min", {p}).undefined());
  const Val s = Call("ds_stack_create", {});
  EXPECT_TRUE(Call("ds_stack_pop", {s}).undefined());
  const Val q = Call("ds_queue_create", {});
  EXPECT_TRUE(Call("ds_queue_head", {q}).undefined());
}

TEST_F(DsSequenceTest, PriorityFindPriorityUnderTolerance) {
  const Val p = Call("ds_priority_create", {});
  Call("ds_priority_add", {p, 2, 7});
  EXPECT_TRUE(Call("ds_priority_find_priority", {p, 2.4}).undefined());
  // A negative precision works by its size: with 0.5 in effect, 2.4 is 0.4 away from 2 and finds
  // that entry. Taken literally, -0.5 could never be reached by an absolute difference.
  Call("ds_set_precision", {-0.5});
  EXPECT_EQ(Call("ds_priority_find_priority", {p, 2.4}).num(), 7);
  Call("ds_priority_change_priority", {p, 2, 9});
  EXPECT_EQ(Call("ds_priority_find_max", {p}).num(), 2);
  EXPECT_EQ(Call("ds_priority_find_priority", {p, 2}).num(), 9);
}

TEST_F(DsSequenceTest, DestroyedStackQueueAndPriorityAreBadIndices) {
  for (const char* kind : {"stack", "queue", "priority"}) {
    // The report from the previous kind would otherwise still be in the console and break the
    // check that the first destroy is silent.
    console.Clear();
    const std::string create = std::string("ds_") + kind + "_create";
    const std::string destroy = std::string("ds_") + kind + "_destroy";
    const Val index = Call(create.c_str(), {});
    Call(destroy.c_str(), {index});
    EXPECT_EQ(console.Main(), "");
    Call(destroy.c_str(), {index});
    EXPECT_TRUE(Reported("Data structure with index does not exist.")) << kind;
  }
}

// Random runs of the queue and stack built-ins against a deque and a vector: variadic adds,
// removals past empty, peeks, and now and then a copy, a text round trip or a clear that replaces
// the containers. String values, so a slot released twice or read after release shows.
TEST_F(DsSequenceTest, QueueAndStackRunsAgreeWithAModel) {
  // The standard fixes the numbers that mt19937 yields, and the code takes remainders instead of
  // using a distribution, so runs are the same with any standard library.
  std::mt19937 random(20270104);
  const auto shown = [](const Val& v) { return v.undefined() ? std::string("<undefined>") : v.str(); };
  const auto front = [](const auto& model) { return model.empty() ? std::string("<undefined>") : model.front(); };
  const auto back = [](const auto& model) { return model.empty() ? std::string("<undefined>") : model.back(); };
  for (int run = 0; run < 100; ++run) {
    Val queue = Call("ds_queue_create", {});
    Val stack = Call("ds_stack_create", {});
    std::deque<std::string> queueModel;
    std::vector<std::string> stackModel;
    // Replaces both containers by new ones filled from them.
    const auto replace = [&](const char* queueFill, const char* stackFill, bool throughText) {
      const Val newQueue = Call("ds_queue_create", {});
      const Val newStack = Call("ds_stack_create", {});
      if (throughText) {
        Call(queueFill, {newQueue, Call("ds_queue_write", {queue})});
        Call(stackFill, {newStack, Call("ds_stack_write", {stack})});
      } else {
        Call(queueFill, {newQueue, queue});
        Call(stackFill, {newStack, stack});
      }
      Call("ds_queue_destroy", {queue});
      Call("ds_stack_destroy", {stack});
      queue = newQueue;
      stack = newStack;
    };
    for (int step = 0; step < 300; ++step) {
      const std::string where = std::to_string(run) + ":" + std::to_string(step);
      // Adds take three of ten cases with 1.5 values on average and removals take two, so a
      // container gains about a quarter of a value per step. A clear comes about once in 80 steps,
      // which leaves room to grow past the first 16 slots and to compact the queue.
      switch (random() % 10) {
        case 0: case 1: case 2: {
          const Val a(("a" + std::to_string(random() % 100)).c_str());
          const Val b(("b" + std::to_string(random() % 100)).c_str());
          if (random() % 2 == 0) {
            Call("ds_queue_enqueue", {queue, a});
            Call("ds_stack_push", {stack, a});
            queueModel.push_back(a.str());
            stackModel.push_back(a.str());
          } else {
            Call("ds_queue_enqueue", {queue, a, b});
            Call("ds_stack_push", {stack, a, b});
            queueModel.insert(queueModel.end(), {a.str(), b.str()});
            stackModel.insert(stackModel.end(), {a.str(), b.str()});
          }
          break;
        }
        case 3: case 4:
          ASSERT_EQ(shown(Call("ds_queue_dequeue", {queue})), front(queueModel)) << where;
          ASSERT_EQ(shown(Call("ds_stack_pop", {stack})), back(stackModel)) << where;
          // A removal on an empty container must answer undefined and change nothing, so the model
          // skips its own pop in that case.
          if (!queueModel.empty()) queueModel.pop_front();
          if (!stackModel.empty()) stackModel.pop_back();
          break;
        case 5:
          ASSERT_EQ(shown(Call("ds_queue_head", {queue})), front(queueModel)) << where;
          ASSERT_EQ(shown(Call("ds_queue_tail", {queue})), back(queueModel)) << where;
          ASSERT_EQ(shown(Call("ds_stack_top", {stack})), back(stackModel)) << where;
          break;
        case 6: replace("ds_queue_read", "ds_stack_read", true); break;
        case 7: replace("ds_queue_copy", "ds_stack_copy", false); break;
        case 8:
          if (random() % 8 == 0) {
            Call("ds_queue_clear", {queue});
            Call("ds_stack_clear", {stack});
            queueModel.clear();
            stackModel.clear();
          }
          break;
        default:
          ASSERT_EQ(Call("ds_queue_size", {queue}).num(), queueModel.size()) << where;
          ASSERT_EQ(Call("ds_stack_size", {stack}).num(), stackModel.size()) << where;
          ASSERT_EQ(Call("ds_queue_empty", {queue}).num(), queueModel.empty() ? 1 : 0) << where;
          ASSERT_EQ(Call("ds_stack_empty", {stack}).num(), stackModel.empty() ? 1 : 0) << where;
          break;
      }
    }
    Call("ds_queue_destroy", {queue});
    Call("ds_stack_destroy", {stack});
  }
  // Removals and peeks on empty containers happen often in these runs, and none of them may print
  // a message.
  EXPECT_EQ(console.Main(), "");
}

// Python's model of the stack, queue and priority item arrays, slot by slot: growth by 16, a
// popped or dequeued value left in its slot, the queue's compaction and its clear that keeps the
// array, the last pair moved into a removed one's place, and copies and texts that take every slot
// below the capacity. The written texts show those slots, so each run compares them byte for byte.
TEST_F(DsSequenceTest, SlotLayoutsAgreeWithAPythonModelThroughTheirTexts) {
  testkit::ScratchDir scratch("slot_model");
  // A queue's text holds tail, head, capacity and all slots below the capacity, so dequeued
  // leftovers show directly. The texts of the other three stop at count, and their spare slots
  // matter only once they're exposed, as when a list Set jumps past the end after a Clear.
  // Priority values are whole numbers from 0 to 12, so the model can match them exactly without a
  // tolerance.
  const char* const script = R"PY(
import random, struct, sys
rng = random.Random(20270105)
out = open(sys.argv[1], 'w')
def enc(v):
    if v == 'u': return struct.pack('<i', 5)
    if v[0] == 'n': return struct.pack('<id', 0, float(v[1:]))
    t = v[1:].encode()
    return struct.pack('<ii', 1, len(t)) + t
def hexof(b): return b.hex().upper()
ZERO = 'n0'
def value():
    r = rng.random()
    if r < 0.1: return 'u'
    if r < 0.5: return 's' + str(rng.randint(0, 99))
    return 'n' + str(rng.randint(-5, 99))
class Queue:
    def __init__(s): s.tail = s.head = s.cap = 0; s.items = []
    def enq(s, v):
        if s.tail >= s.cap:
            g = s.tail + 16
            if g > len(s.items): s.items += [ZERO] * (g - len(s.items))
            s.cap = g
        s.items[s.tail] = v; s.tail += 1
    def deq(s):
        if s.head == s.tail: return 'u'
        r = s.items[s.head]; s.head += 1
        if s.head > 16 and s.tail // 2 < s.head:
            for i in range(s.tail - s.head): s.items[i] = s.items[s.head + i]
            s.tail -= s.head; s.head = 0
        return r
    def clear(s):
        s.tail = s.head = 0; s.items = ['u'] * len(s.items); s.cap = 0
    def copy(s):
        c = Queue(); c.tail, c.head, c.cap = s.tail, s.head, s.cap; c.items = s.items[:s.cap]; return c
    def write(s):
        return hexof(struct.pack('<iiii', 202, s.tail, s.head, s.cap) + b''.join(enc(v) for v in s.items[:s.cap]))
class Stack:
    def __init__(s): s.count = s.cap = 0; s.items = []
    def push(s, v):
        if s.count >= s.cap:
            s.cap = s.count + 16; s.items += [ZERO] * (s.cap - len(s.items))
        s.items[s.count] = v; s.count += 1
    def pop(s):
        if s.count == 0: return 'u'
        s.count -= 1; return s.items[s.count]
    def clear(s): s.count = s.cap = 0; s.items = []
    def copy(s):
        c = Stack(); c.count, c.cap = s.count, s.cap; c.items = s.items[:]; return c
    def write(s):
        return hexof(struct.pack('<ii', 102, s.count) + b''.join(enc(v) for v in s.items[:s.count]))
class Prio:
    def __init__(s): s.count = s.cap = 0; s.vals = []; s.pris = []
    def add(s, v, p):
        if s.count >= s.cap:
            s.cap = s.count + 16; s.vals += [ZERO] * (s.cap - len(s.vals)); s.pris += [ZERO] * (s.cap - len(s.pris))
        s.vals[s.count] = v; s.pris[s.count] = p; s.count += 1
    def first(s, v):
        return next((i for i in range(s.count) if s.vals[i] == v), -1)
    def best(s, sign):
        b = 0
        for i in range(1, s.count):
            d = float(s.pris[i][1:]) - float(s.pris[b][1:])
            if d * sign > 0: b = i
        return b
    def delbest(s, sign):
        if s.count == 0: return 'n0'
        b = s.best(sign); r = s.vals[b]; last = s.count - 1
        s.vals[b] = s.vals[last]; s.pris[b] = s.pris[last]
        s.vals[last] = s.pris[last] = ZERO; s.count -= 1
        return r
    def findbest(s, sign):
        return 'u' if s.count == 0 else s.vals[s.best(sign)]
    def delval(s, v):
        i = s.first(v)
        if i < 0: return
        last = s.count - 1
        s.vals[i] = s.vals[last]; s.pris[i] = s.pris[last]; s.count -= 1
    def chg(s, v, p):
        i = s.first(v)
        if i >= 0: s.pris[i] = p
    def clear(s): s.count = s.cap = 0; s.vals = []; s.pris = []
    def copy(s):
        c = Prio(); c.count, c.cap = s.count, s.cap; c.vals = s.vals[:]; c.pris = s.pris[:]; return c
    def write(s):
        return hexof(struct.pack('<ii', 502, s.count) + b''.join(enc(v) for v in s.pris[:s.count]) +
                     b''.join(enc(v) for v in s.vals[:s.count]))
class List:
    def __init__(s): s.count = s.cap = 0; s.items = []
    def grow(s, cap):
        s.items += [ZERO] * (cap - len(s.items)); s.cap = cap
    def add(s, v):
        if s.count >= s.cap: s.grow(s.count + max(16, s.cap // 8))
        s.items[s.count] = v; s.count += 1
    def ins(s, p, v):
        if p < 0 or p > s.count: return
        if s.count >= s.cap: s.grow(s.count + 16)
        s.items[p + 1:s.count + 1] = s.items[p:s.count]; s.items[p] = v; s.count += 1
    def dele(s, p):
        if p < 0 or p >= s.count: return
        s.items[p:s.count - 1] = s.items[p + 1:s.count]; s.items[s.count - 1] = ZERO; s.count -= 1
    def set(s, p, v):
        if p >= s.count: s.count = p + 1
        if s.count >= s.cap: s.grow(s.count + 16)
        s.items[p] = v
    def clear(s):
        for i in range(s.count): s.items[i] = 'u'
        s.count = 0
    def copy(s):
        c = List(); c.count, c.cap = s.count, s.cap; c.items = s.items[:s.cap]; return c
    def read(s):
        c = List(); c.count = c.cap = s.count; c.items = s.items[:s.count]; return c
    def at(s, p): return s.items[p] if 0 <= p < s.count else 'u'
    def write(s):
        return hexof(struct.pack('<ii', 302, s.count) + b''.join(enc(v) for v in s.items[:s.count]))
def pnum(): return 'n' + str(rng.randint(0, 12))
for case in range(400):
    q, st, p, l = Queue(), Stack(), Prio(), List()
    ops = []
    for step in range(rng.randint(1, 160)):
        r = rng.random()
        if r < 0.30:
            vs = [value() for _ in range(rng.randint(1, 3))]
            for v in vs: q.enq(v); st.push(v)
            ops.append('+ ' + ' '.join(vs))
        elif r < 0.50:
            ops.append('- %s %s' % (q.deq(), st.pop()))
        elif r < 0.52:
            q.clear(); st.clear(); ops.append('c')
        elif r < 0.56:
            q, st, l = q.copy(), st.copy(), l.copy(); ops.append('y')
        elif r < 0.60:
            q = q.copy()
            n = Stack(); n.count = n.cap = st.count; n.items = st.items[:st.count]; st = n
            n = Prio(); n.count = n.cap = p.count; n.vals = p.vals[:p.count]; n.pris = p.pris[:p.count]; p = n
            l = l.read(); ops.append('r')
        elif r < 0.70:
            v, pr = pnum(), pnum(); p.add(v, pr); ops.append('pa %s %s' % (v, pr))
        elif r < 0.74:
            sign = rng.choice([1, -1]); ops.append('pd%d %s' % (sign, p.delbest(sign)))
        elif r < 0.77:
            sign = rng.choice([1, -1]); ops.append('pf%d %s' % (sign, p.findbest(sign)))
        elif r < 0.80:
            v = pnum(); p.delval(v); ops.append('pv %s' % v)
        elif r < 0.83:
            v, pr = pnum(), pnum(); p.chg(v, pr); ops.append('pc %s %s' % (v, pr))
        elif r < 0.85:
            p = p.copy(); ops.append('py')
        elif r < 0.86:
            p.clear(); ops.append('pk')
        elif r < 0.96:
            k = rng.random(); v = value(); pos = rng.randint(-2, l.count + 3)
            if k < 0.3: l.add(v); ops.append('l+ ' + v)
            elif k < 0.45: l.ins(pos, v); ops.append('li %d %s' % (pos, v))
            elif k < 0.6: l.dele(pos); ops.append('ld %d' % pos)
            elif k < 0.75:
                pos = max(pos, 0) + rng.choice([0, 0, 5, 20]); l.set(pos, v); ops.append('ls %d %s' % (pos, v))
            elif k < 0.8: l.clear(); ops.append('lc')
            else: ops.append('lf %d %s' % (pos, l.at(pos)))
        else:
            ops.append('w %s %s %s %s' % (q.write(), st.write(), p.write(), l.write()))
    ops.append('w %s %s %s %s' % (q.write(), st.write(), p.write(), l.write()))
    out.write(';'.join(ops) + '\n')
)PY";
  const std::vector<std::string> lines = testkit::LinesFromPython(scratch, script);
  int failures = 0;
  for (const std::string& line : lines) {
    Val queue = Call("ds_queue_create", {});
    Val stack = Call("ds_stack_create", {});
    Val priority = Call("ds_priority_create", {});
    Val list = Call("ds_list_create", {});
    // Replaces each container by a new one filled from it, by copy or through its text.
    const auto replace = [&](Val& container, const char* kind, bool throughText) {
      const std::string prefix = std::string("ds_") + kind + "_";
      const Val fresh = Call((prefix + "create").c_str(), {});
      if (throughText) {
        Call((prefix + "read").c_str(), {fresh, Call((prefix + "write").c_str(), {container})});
      } else {
        Call((prefix + "copy").c_str(), {fresh, container});
      }
      Call((prefix + "destroy").c_str(), {container});
      container = fresh;
    };
    std::string wrong;
    for (const std::string& op : SplitOn(line, ';')) {
      // The first word is the operation and the rest are operands, followed by the expected result
      // if there is one. Values are single words without spaces: u for undefined, s and digits for
      // a string, n and digits for a number.
      const std::vector<std::string> w = SplitOn(op, ' ');
      std::string got, want;
      if (w[0] == "+") {
        for (size_t i = 1; i < w.size(); ++i) {
          Call("ds_queue_enqueue", {queue, DsWordValue(w[i])});
          Call("ds_stack_push", {stack, DsWordValue(w[i])});
        }
      } else if (w[0] == "-") {
        // C++ doesn't fix which of the two calls runs first here. That does no harm, since they
        // work on different containers.
        got = DsWord(Call("ds_queue_dequeue", {queue})) + " " + DsWord(Call("ds_stack_pop", {stack}));
        want = w[1] + " " + w[2];
      } else if (w[0] == "c") {
        // A cleared queue keeps its array, filled with undefined, but has capacity 0. One enqueue
        // after clearing a 16-slot queue sets the capacity back to 16, and the text then shows 15
        // undefined slots where a new queue would show zeros.
        Call("ds_queue_clear", {queue});
        Call("ds_stack_clear", {stack});
      } else if (w[0] == "y" || w[0] == "r") {
        replace(queue, "queue", w[0] == "r");
        replace(stack, "stack", w[0] == "r");
        replace(list, "list", w[0] == "r");
        // The y operation leaves the priority queue alone, since the script has a separate py
        // operation for copying it. Replacing it here in both cases would make its capacity differ
        // from the model's.
        if (w[0] == "r") replace(priority, "priority", true);
      } else if (w[0] == "pa") {
        Call("ds_priority_add", {priority, DsWordValue(w[1]), DsWordValue(w[2])});
      } else if (w[0] == "pd1" || w[0] == "pd-1") {
        got = DsWord(Call(w[0] == "pd1" ? "ds_priority_delete_max" : "ds_priority_delete_min", {priority}));
        want = w[1];
      } else if (w[0] == "pf1" || w[0] == "pf-1") {
        got = DsWord(Call(w[0] == "pf1" ? "ds_priority_find_max" : "ds_priority_find_min", {priority}));
        want = w[1];
      } else if (w[0] == "pv") {
        Call("ds_priority_delete_value", {priority, DsWordValue(w[1])});
      } else if (w[0] == "pc") {
        Call("ds_priority_change_priority", {priority, DsWordValue(w[1]), DsWordValue(w[2])});
      } else if (w[0] == "py") {
        replace(priority, "priority", false);
      } else if (w[0] == "pk") {
        Call("ds_priority_clear", {priority});
      } else if (w[0] == "l+") {
        Call("ds_list_add", {list, DsWordValue(w[1])});
      } else if (w[0] == "li") {
        Call("ds_list_insert", {list, std::stoi(w[1]), DsWordValue(w[2])});
      } else if (w[0] == "ld") {
        Call("ds_list_delete", {list, std::stoi(w[1])});
      } else if (w[0] == "ls") {
        // The script never sends a negative position here, because that would be fatal. It does
        // add 5 or 20 at times to jump past the end and expose unassigned slots.
        Call("ds_list_set", {list, std::stoi(w[1]), DsWordValue(w[2])});
      } else if (w[0] == "lc") {
        Call("ds_list_clear", {list});
      } else if (w[0] == "lf") {
        got = DsWord(Call("ds_list_find_value", {list, std::stoi(w[1])}));
        want = w[2];
      } else if (w[0] == "w") {
        // Writing doesn't change the containers, so the run goes on after the comparison. The
        // script ends each line with this operation, which means the final state is always
        // compared.
        got = Call("ds_queue_write", {queue}).str() + " " + Call("ds_stack_write", {stack}).str() + " " +
              Call("ds_priority_write", {priority}).str() + " " + Call("ds_list_write", {list}).str();
        want = w[1] + " " + w[2] + " " + w[3] + " " + w[4];
      }
      // Operations without a result leave both strings empty and so compare equal. Only the first
      // mismatch is kept, because later ones in the same line may just follow from it.
      if (got != want && wrong.empty()) wrong = op + " gave " + got;
    }
    // A line can hold many long hexadecimal texts, so only its first 2000 characters are printed
    // with the failing operation.
    if (!wrong.empty() && ++failures <= 10) ADD_FAILURE() << wrong << "\nin " << line.substr(0, 2000);
    Call("ds_queue_destroy", {queue});
    Call("ds_stack_destroy", {stack});
    Call("ds_priority_destroy", {priority});
    Call("ds_list_destroy", {list});
  }
  EXPECT_EQ(lines.size(), 400u);
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(console.Main(), "");
}

}  // namespace ds_sequence_test
