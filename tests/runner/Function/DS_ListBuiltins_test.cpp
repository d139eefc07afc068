/*
 * Exercises the list built-ins by name through the script function table, and some C++ entry
 * points for lists, maps and queues directly. Data structures are passed around as plain index
 * numbers, so a case can also hand over an index with nothing behind it. Two kinds of bad input
 * are kept apart: a position outside an existing list is mostly passed over in silence, while an
 * index without a list is reported on the console. The console keeps its text between calls, so
 * cases clear it before checking for a repeated message. The last case fixes the order and number
 * of the registered names.
 */
#include <gtest/gtest.h>

#include "runner/Support/CDS_List.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/DS_TestSupport.h"

namespace ds_list_builtins_test {

using DsListBuiltinsTest = DsTest;

TEST_F(DsListBuiltinsTest, SetGrowsAndNegativePositionsDiffer) {
  const Val l = Call("ds_list_create", {});
  // Setting position 5 of an empty list grows it to 6 entries, and the gap at 0 to 4 is filled
  // with the number 0 rather than undefined.
  Call("ds_list_set", {l, 5, "v"});
  EXPECT_EQ(Call("ds_list_size", {l}).num(), 6);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Call("ds_list_find_value", {l, i}).num(), 0);
  Call("ds_list_set", {l, -2, 1});
  EXPECT_EQ(console.Debug(), "LIST 0 index is negative (-2)\n");
  // No exit has been requested so far, so the single exit code found at the end comes from
  // ds_list_set_post with its negative position.
  EXPECT_TRUE(errors.ExitCodes().empty());
  // The post form returns the value that was replaced and the pre form the new one. Position 6 is
  // one past the end here, so that call also grows the list.
  EXPECT_EQ(Call("ds_list_set_post", {l, 5, "w"}).str(), "v");
  EXPECT_EQ(Call("ds_list_set_pre", {l, 6, "z"}).str(), "z");
  Call("ds_list_set_post", {l, -1, 1});
  EXPECT_TRUE(Reported("DS_LIST index is negative (-1)"));
  EXPECT_EQ(errors.ExitCodes(), std::vector<int>{1});
}

TEST_F(DsListBuiltinsTest, PositionsOutsideTheListAreIgnoredSilently) {
  const Val l = Call("ds_list_create", {});
  Call("ds_list_add", {l, 1, 2});
  EXPECT_TRUE(Call("ds_list_find_value", {l, -1}).undefined());
  EXPECT_TRUE(Call("ds_list_find_value", {l, 2}).undefined());
  // With two entries, an insert at 3 would leave a gap and is ignored. An insert at 2, equal to
  // the size, is accepted further down and appends.
  Call("ds_list_insert", {l, 3, 9});
  Call("ds_list_delete", {l, 2});
  Call("ds_list_replace", {l, -1, 9});
  EXPECT_EQ(Call("ds_list_mark_as_list", {l, 2}).num(), -1);
  EXPECT_EQ(Call("ds_list_size", {l}).num(), 2);
  Call("ds_list_insert", {l, 2, 3});
  EXPECT_EQ(Call("ds_list_find_value", {l, 2}).num(), 3);
  EXPECT_EQ(console.Main(), "");
}

TEST_F(DsListBuiltinsTest, BadListsReportAndGiveTheirFixedResults) {
  struct Case {
    const char* name;
    std::vector<Val> args;
    bool undefinedResult;
    double result;
  };
  const std::vector<Case> cases = {
      {"ds_list_size", {Val(3)}, false, 0},
      {"ds_list_mark_as_map", {Val(3), Val(0)}, false, -1},
      {"ds_list_find_value", {Val(3), Val(0)}, true, 0},
      {"ds_list_add", {Val(3), Val(1)}, true, 0},
      {"ds_list_destroy", {Val(-1)}, true, 0},
  };
  for (const Case& c : cases) {
    console.Clear();
    Val r;
    // The argument list is written out for each length. A row with a third argument would call
    // nothing, and the check for the message would then fail.
    if (c.args.size() == 1) r = Call(c.name, {c.args[0]});
    if (c.args.size() == 2) r = Call(c.name, {c.args[0], c.args[1]});
    EXPECT_TRUE(Reported("Data structure with index does not exist.")) << c.name;
    EXPECT_EQ(r.undefined(), c.undefinedResult) << c.name;
    if (!c.undefinedResult) {
      EXPECT_EQ(r.num(), c.result) << c.name;
    }
  }
  const Val l = Call("ds_list_create", {});
  console.Clear();
  Call("ds_list_add", {l});
  EXPECT_TRUE(Reported("Data structure with index does not exist.")) << "add without values";
  console.Clear();
  Call("ds_list_destroy", {l});
  // The slot is now empty but its index is still in range, which is silent, unlike the -1 in the
  // table above.
  Call("ds_list_destroy", {l});
  EXPECT_EQ(console.Main(), "") << "an emptied slot in range is ignored";
}

TEST_F(DsListBuiltinsTest, FindIndexUsesThePrecision) {
  const Val l = Call("ds_list_create", {});
  Call("ds_list_add", {l, 1, "1.005"});
  // The text "1.005" matches as a number. The entry 1 is 0.005 away, which is too far at first but
  // within the precision of 0.01 set next, so the first match moves from index 1 to 0.
  EXPECT_EQ(Call("ds_list_find_index", {l, 1.005}).num(), 1);
  Call("ds_set_precision", {0.01});
  EXPECT_EQ(Call("ds_list_find_index", {l, 1.005}).num(), 0);
}

TEST_F(DsListBuiltinsTest, MarkReturnsTheValueWithoutTheMark) {
  const Val l = Call("ds_list_create", {});
  const Val inner = Call("ds_list_create", {});
  Call("ds_list_add", {l, inner});
  const Val r = Call("ds_list_mark_as_list", {l, 0});
  EXPECT_EQ(r.get()->kind, VALUE_REAL);
  EXPECT_EQ(Call("ds_list_find_value", {l, 0}).get()->kind, VALUE_REAL);
  // The mark does not show in the values read back, only here: clearing the outer list destroys
  // the inner one with it.
  Call("ds_list_clear", {l});
  EXPECT_EQ(Call("ds_exists", {inner, DS_KIND_LIST}).num(), 0);
}

TEST_F(DsListBuiltinsTest, EntryPoints) {
  const int32_t l = DsList_Create();
  const int32_t m = DsMap_Create();
  // 1 << 35 does not fit in 32 bits, so the entry must keep its 64-bit kind.
  DsList_AddInt64(l, 1LL << 35);
  DsList_AddMapMarked(l, m);
  EXPECT_EQ(Call("ds_list_find_value", {l, 0}).kind(), VALUE_INT64);
  DsList_ClearByIndex(l);
  EXPECT_EQ(Call("ds_exists", {m, DS_KIND_MAP}).num(), 0);
  DsList_AddInt64(99, 1);
  EXPECT_TRUE(Reported("Data structure with index does not exist."));
  const Val q = Call("ds_queue_create", {});
  Call("ds_queue_enqueue", {q, "a", "b"});
  EXPECT_EQ(DsQueue_Count(static_cast<int32_t>(q.num())), 2);
  EXPECT_EQ(DsQueue_Count(-1), 0);
  Val head;
  DsQueue_DropHead(static_cast<int32_t>(q.num()), head.get());
  EXPECT_EQ(head.str(), "a");
}

TEST_F(DsListBuiltinsTest, RegistrationOrderAndCount) {
  int first = -1, last = -1, precision = -1;
  ASSERT_TRUE(Code_Function_Find("ds_set_precision", &precision));
  ASSERT_TRUE(Code_Function_Find("ds_stack_create", &first));
  ASSERT_TRUE(Code_Function_Find("ds_grid_sort", &last));
  // Exactly one other name is registered between ds_set_precision and ds_stack_create.
  EXPECT_EQ(first, precision + 2);
  EXPECT_EQ(last - precision + 1, 130);
  // The four secured map names follow ds_map_read, in their fixed order, before the priorities.
  int read = -1;
  ASSERT_TRUE(Code_Function_Find("ds_map_read", &read));
  const char* secured[] = {"ds_map_secure_save", "ds_map_secure_load", "ds_map_secure_load_buffer",
                           "ds_map_secure_save_buffer", "ds_priority_create"};
  // Including ds_priority_create as the fifth name proves that nothing else sits between the
  // secured names and the priorities.
  for (int i = 0; i < 5; ++i) {
    int index = -1;
    ASSERT_TRUE(Code_Function_Find(secured[i], &index));
    EXPECT_EQ(index, read + 1 + i) << secured[i];
  }
}

}  // namespace ds_list_builtins_test
