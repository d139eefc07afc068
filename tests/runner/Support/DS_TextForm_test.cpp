/*
 * Checks the hex text form of the six ds containers with hand-made texts, damaged texts and random
 * contents. A text is the hex of a little-endian record: a version word, the sizes, then values,
 * each a kind word with the payload of that kind. A version one lower announces the earlier
 * layout, and an extra argument 1 to a read call selects the legacy one. Most tests go through the
 * registered built-ins, so a container is known by its index in tables that the fixture empties
 * before and after each test. The random tests compare the containers' own fields with an encoder
 * and a decoder written here. Their seeds are fixed, so a failing run comes back with the same
 * build.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "runner/Code/CountedArray.h"
#include "runner/Code/CountedString.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Support/CDS_Grid.h"
#include "runner/Support/CDS_List.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/CDS_Priority.h"
#include "runner/Support/CDS_Queue.h"
#include "runner/Support/CDS_Stack.h"
#include "runner/Support/DS_TestSupport.h"
#include "runner/Support/DS_TextForm.h"

namespace ds_text_form_test {

using DsTextFormTest = DsTest;

// Takes ownership of the buffer that WriteToString returns: the characters are copied first, then
// the buffer goes back through MemFree. The pointer must not be used afterwards.
std::string Take(char* text) {
  std::string s(text);
  MemFree(text);
  return s;
}

TEST_F(DsTextFormTest, ExamplesByteForByte) {
  CDS_List list;
  list.Add(Val(1).get());
  list.Add(Val("abc").get());
  // Version 302 is 0x12E, so its bytes run 2E 01 00 00. Then come the count 2, kind 0 with the
  // double 1.0 (0x3FF0000000000000, lowest byte first), and kind 1 with the length 3 and the bytes
  // of "abc", without a terminator.
  EXPECT_EQ(Take(list.WriteToString()), "2E010000" "02000000" "00000000" "000000000000F03F" "01000000" "03000000" "616263");

  CDS_Grid grid;
  grid.SetSize(2, 1);
  grid.SetCell(0, 0, Val(5).get());
  grid.SetCell(1, 0, Val("x").get());
  // Version 602 is 0x25A. Width 2 and height 1 follow, then the cells with no separate count,
  // since the two sizes give it: 5.0 is 0x4014000000000000, and "x" is one byte, 78.
  EXPECT_EQ(Take(grid.WriteToString()), "5A020000" "02000000" "01000000" "00000000" "0000000000001440" "01000000" "01000000" "78");
  // The grid is a local and sits in no registry table, so the fixture's DS_DestroyAll does not
  // reach its cells; they are released by hand.
  grid.FreeCells();

  CDS_List empty;
  // An empty list is still 8 bytes, the version and a count of 0, not an empty text.
  EXPECT_EQ(Take(empty.WriteToString()), "2E01000000000000");
}

TEST_F(DsTextFormTest, VersionsThatEachKindReads) {
  struct Case {
    const char* create;
    const char* read;
    const char* write;
    const char* current;
    const char* earlier;
    const char* unknown;
  };
  // The three texts of a row differ only in the first byte, the low byte of the version: 0x66 is
  // 102, 0x65 is 101 and 0x67 is 103 for the stack. A queue has three words after the version and
  // a grid two, where the other kinds here have a single count.
  const std::vector<Case> cases = {
      {"ds_stack_create", "ds_stack_read", "ds_stack_write", "6600000000000000", "6500000000000000", "6700000000000000"},
      {"ds_queue_create", "ds_queue_read", "ds_queue_write", "CA000000000000000000000000000000",
       "C9000000000000000000000000000000", "CB000000000000000000000000000000"},
      {"ds_list_create", "ds_list_read", "ds_list_write", "2E01000000000000", "2D01000000000000", "2F01000000000000"},
      {"ds_priority_create", "ds_priority_read", "ds_priority_write", "F601000000000000", "F501000000000000",
       "F701000000000000"},
      {"ds_grid_create", "ds_grid_read", "ds_grid_write", "5A0200000000000000000000", "590200000000000000000000",
       "5B0200000000000000000000"},
  };
  for (const Case& c : cases) {
    // The grid starts with one cell, so a text that is taken shows as a change to 0 x 0, and a
    // refused one leaves the cell in the written text.
    const Val index = std::string(c.create) == "ds_grid_create" ? Call(c.create, {1, 1}) : Call(c.create, {});
    const std::string before = Call(c.write, {index}).str();
    Call(c.read, {index, c.unknown});
    EXPECT_EQ(Call(c.write, {index}).str(), before) << c.read << ": an unknown version leaves it unchanged";
    Call(c.read, {index, c.earlier});
    // The earlier version is accepted on reading, but writing gives the current one, so a text is
    // upgraded by one read and write.
    EXPECT_EQ(Call(c.write, {index}).str(), c.current) << c.read;
    Call(c.read, {index, c.current});
    EXPECT_EQ(Call(c.write, {index}).str(), c.current) << c.read;
  }
  // Neither the accepted reads nor the refused ones report anything on the main console.
  EXPECT_EQ(console.Main(), "");
}

TEST_F(DsTextFormTest, ListReadReplacesTheElementsAndTakesLowerCaseAndTrailingJunk) {
  const Val list = Call("ds_list_create", {});
  for (int i = 0; i < 10; ++i) Call("ds_list_add", {list, i});
  // A valid text with a count of 0 is a real replacement: the ten elements go, unlike with a
  // refused text, which would leave them.
  Call("ds_list_read", {list, "2E01000000000000"});
  EXPECT_EQ(Call("ds_list_size", {list}).num(), 0);
  // The count of 1 decides where the record ends: 4 + 4 bytes of header, 4 of kind and 8 of
  // double. The ZZ9 behind them is neither hex nor an even number of digits and must not spoil the
  // read.
  Call("ds_list_read", {list, "2e01000001000000" "00000000" "000000000000f03fZZ9"});
  EXPECT_EQ(Call("ds_list_size", {list}).num(), 1);
  EXPECT_EQ(Call("ds_list_find_value", {list, 0}).num(), 1);
}

TEST_F(DsTextFormTest, MarkedElementIsWrittenAsAPlainNumber) {
  const Val list = Call("ds_list_create", {});
  const Val map = Call("ds_map_create", {});
  Call("ds_list_add", {list, map});
  Call("ds_list_mark_as_map", {list, 0});
  const std::string text = Call("ds_list_write", {list}).str();
  // Digits 0 to 7 are the version and 8 to 15 the count, so digits 16 to 23 are the kind word of
  // the first element. It must be the bare 0 of a number, without the map mark.
  EXPECT_EQ(text.substr(16, 8), "00000000");
  Call("ds_list_read", {list, text.c_str()});  // the clear destroys the map
  EXPECT_EQ(Call("ds_exists", {map, DS_KIND_MAP}).num(), 0);
  // If the new map takes over the freed index, the number in the list names it again. A mark that
  // survived the text would then make the list's destruction take this map along.
  const Val map2 = Call("ds_map_create", {});
  Call("ds_list_destroy", {list});
  EXPECT_EQ(Call("ds_exists", {map2, DS_KIND_MAP}).num(), 1) << "the element read back carries no mark";
}

TEST_F(DsTextFormTest, MarkBitsInAnEditedTextAreNotHonoured) {
  const Val list = Call("ds_list_create", {});
  // Stands in for the map that a marked 0 in the text would refer to when the tables hand out 0
  // first.
  const Val map = Call("ds_map_create", {});
  // One element: kind word 0x80000000 (a map mark on a number 0).
  Call("ds_list_read", {list, "2E01000001000000000000800000000000000000"});
  EXPECT_EQ(Call("ds_list_size", {list}).num(), 1);
  // If the reader had kept the mark bit, destroying the list would treat the number as a map it
  // owns.
  Call("ds_list_destroy", {list});
  EXPECT_EQ(Call("ds_exists", {map, DS_KIND_MAP}).num(), 1);
}

TEST_F(DsTextFormTest, GridRoundTripKeepsKindsAndObjectsComeBackUndefined) {
  const Val g = Call("ds_grid_create", {3, 2});
  Call("ds_grid_set", {g, 0, 0, "text"});
  // 2^40 does not fit in 32 bits, so a payload narrowed on the way out or back would show in the
  // comparison.
  Call("ds_grid_set", {g, 1, 0, Val::Int64(1LL << 40)});
  Call("ds_grid_set", {g, 2, 1, Val::Int32(-7)});
  Val array;
  RValue_SetNewArray(array.get());
  // Array indexes pack row and column: 32000 + 2 is row 1, column 2. That one store gives the
  // array two rows and makes the second one three long, which the checks after the read rely on.
  RValue_ArraySetElement(array.get(), Val(4).get(), 32000 + 2);
  RValue_ArraySetElement(array.get(), Val("s").get(), 0);
  Call("ds_grid_set", {g, 0, 1, array});
  // A bare object value with a zero payload, put in through DsGrid_Set, to have a kind in the grid
  // that the text form does not support.
  RValue object;
  object.v64 = 0, object.flags = 0, object.kind = VALUE_OBJECT;
  DsGrid_Set(static_cast<int32_t>(g.num()), 1, 1, &object);
  const std::string text = Call("ds_grid_write", {g}).str();
  EXPECT_TRUE(console.Debug().find("Attempting to WriteValue for unsupported type 6\n") != std::string::npos);
  const Val h = Call("ds_grid_create", {1, 1});
  Call("ds_grid_read", {h, text.c_str()});
  // The reader meets type 6 as well, so the writer did put the kind word down, only without a
  // payload. The cell therefore keeps its place in the record, and the cells after it stay
  // aligned.
  EXPECT_TRUE(console.Debug().find("Attempting to ReadValue for unsupported type 6\n") != std::string::npos);
  EXPECT_EQ(Call("ds_grid_width", {h}).num(), 3);
  EXPECT_EQ(Call("ds_grid_height", {h}).num(), 2);
  EXPECT_EQ(Call("ds_grid_get", {h, 0, 0}).str(), "text");
  // The raw field is compared because num() returns the double member of the value, which would
  // misread the bits of an integer.
  EXPECT_EQ(Call("ds_grid_get", {h, 1, 0}).get()->v64, 1LL << 40);
  EXPECT_EQ(Call("ds_grid_get", {h, 2, 1}).get()->v32, -7);
  EXPECT_TRUE(Call("ds_grid_get", {h, 1, 1}).undefined());
  const Val back = Call("ds_grid_get", {h, 0, 1});
  ASSERT_EQ(back.kind(), VALUE_ARRAY);
  ASSERT_EQ(back.get()->pArray->rowCount, 2);
  EXPECT_EQ(back.get()->pArray->rows[1].length, 3);
  EXPECT_EQ(back.get()->pArray->rows[1].items[2].val, 4);
  EXPECT_STREQ(RValue_GetText(&back.get()->pArray->rows[0].items[0]), "s");
}

TEST_F(DsTextFormTest, QueueKeepsHeadTailAndCapacity) {
  CDS_Queue q;
  for (int i = 0; i < 5; ++i) q.Enqueue(Val(i).get());
  q.Dequeue();
  q.Dequeue();
  // Five in and two out leave head 2 and tail 5 in storage for 16. The record carries all 16
  // slots, not just the three live ones, so positions stay the same after reading.
  char* text = q.WriteToString();
  CDS_Queue r;
  EXPECT_TRUE(r.ReadFromString(text, false));
  MemFree(text);
  EXPECT_EQ(r.head, 2);
  EXPECT_EQ(r.tail, 5);
  EXPECT_EQ(r.capacity, 16);
  // The first value out of the copy is the third one put in, which shows that head is used as read
  // and not reset to 0.
  EXPECT_EQ(r.Dequeue()->val, 2);
  EXPECT_EQ(r.items[0].val, 0) << "dequeued slots are part of the record";
}

TEST_F(DsTextFormTest, MapReadKeepsTheFirstOfARepeatedKeyAndEmptiesOnOtherKinds) {
  // Two entries, both the key "a" (string), values 1 then 2.
  const std::string entry1 = "01000000" "01000000" "61" "00000000" "000000000000F03F";
  // The bytes end in 00 40, which is 0x4000000000000000 or 2.0; apart from this value the entry
  // equals the first.
  const std::string entry2 = "01000000" "01000000" "61" "00000000" "0000000000000040";
  const Val m = Call("ds_map_create", {});
  Call("ds_map_read", {m, ("92010000" "02000000" + entry1 + entry2).c_str()});
  // The text announces two entries, but the map ends up with one: the size after a read can be
  // smaller than the count in the record.
  EXPECT_EQ(Call("ds_map_size", {m}).num(), 1);
  EXPECT_EQ(Call("ds_map_find_value", {m, "a"}).num(), 1);
  // This is a valid empty list text. A map drops its old entry even for a version it does not
  // read, where the other containers keep their contents.
  Call("ds_map_read", {m, "2E01000000000000"});
  EXPECT_EQ(Call("ds_map_size", {m}).num(), 0);
}

TEST_F(DsTextFormTest, OldestMapText) {
  const Val m = Call("ds_map_create", {});
  // In this form the digit before the colon tells the kinds of key and value: 1 is text to number.
  // Doubles have their highest byte first, 3FF0000000000000 for 1, the reverse of the order in the
  // binary records.
  Call("ds_map_read", {m, "1:616263,3FF0000000000000"});
  EXPECT_EQ(Call("ds_map_size", {m}).num(), 1);
  EXPECT_EQ(Call("ds_map_find_value", {m, "abc"}).num(), 1);
  // One text can mix the forms: 0 maps the number 2 (4000000000000000) to 3 (4008000000000000),
  // and 3 maps the text "x" (78) to "yy" (7979).
  Call("ds_map_read", {m, "0:4000000000000000,4008000000000000,3:78,7979"});
  EXPECT_EQ(Call("ds_map_find_value", {m, 2}).num(), 3);
  EXPECT_EQ(Call("ds_map_find_value", {m, "x"}).str(), "yy");
}

TEST_F(DsTextFormTest, MapRoundTripAndLegacyValues) {
  const Val m = Call("ds_map_create", {});
  Call("ds_map_add", {m, "name", "Kes"});
  Call("ds_map_add", {m, 3, 4.5});
  const std::string text = Call("ds_map_write", {m}).str();
  const Val n = Call("ds_map_create", {});
  Call("ds_map_read", {n, text.c_str()});
  // Equality of the whole text asks for more than the same entries: they must also come out in the
  // same order from the second map.
  EXPECT_EQ(Call("ds_map_write", {n}).str(), text);
  // Legacy values: kind, double, counted text; the value is the text.
  const Val list = Call("ds_list_create", {});
  // The last argument 1 selects the legacy layout. The kind word says number and the double is 0,
  // yet the two bytes 68 69 behind them win, so the element is the string "hi".
  Call("ds_list_read", {list, "2E01000001000000" "00000000" "0000000000000000" "02000000" "6869", 1});
  EXPECT_EQ(Call("ds_list_find_value", {list, 0}).str(), "hi");
}

TEST_F(DsTextFormTest, EarlierVersionKeepsOtherKindsWithoutPayload) {
  // 301 list: an int32 (kind 7) has no payload in the earlier record.
  const Val list = Call("ds_list_create", {});
  // 0x12D is 301. The kind 7 is followed directly by the second value's kind 0 and its double 1.0.
  // A reader that took four payload bytes for the int32 would swallow that kind word, and the
  // second value would no longer be 1.
  Call("ds_list_read", {list, "2D01000002000000" "07000000" "00000000" "000000000000F03F"});
  ASSERT_EQ(Call("ds_list_size", {list}).num(), 2);
  const Val first = Call("ds_list_find_value", {list, 0});
  EXPECT_EQ(first.kind(), VALUE_INT32);
  // The kind is kept and the missing payload reads as 0.
  EXPECT_EQ(first.get()->v32, 0);
  EXPECT_EQ(Call("ds_list_find_value", {list, 1}).num(), 1);
}

// Sizes and counts in an edited or corrupt text never size storage beyond what the text holds.
TEST_F(DsTextFormTest, CorruptSizesAreRefusedAndLeaveTheContainerAlone) {
  struct Case {
    const char* create;
    const char* read;
    const char* write;
    const char* text;
  };
  // Each text has a valid version and a size or count its remaining bytes cannot back, or that
  // breaks a range rule. A value takes at least its 4-byte kind word, so 100 x 100 cells need
  // 40000 bytes. Queue texts give tail, head and capacity in that order, and need 0 <= head <=
  // tail <= capacity: 5, 2, 3 breaks the last part and 1, 2, 3 the middle one.
  const std::vector<Case> cases = {
      {"ds_list_create", "ds_list_read", "ds_list_write", "2E010000FFFFFFFF"},           // count -1
      {"ds_list_create", "ds_list_read", "ds_list_write", "2E010000FFFFFF7F"},           // count 2^31-1
      {"ds_stack_create", "ds_stack_read", "ds_stack_write", "6600000000000010"},        // 2^28 values
      {"ds_queue_create", "ds_queue_read", "ds_queue_write", "CA000000050000000200000003000000"},  // tail > capacity
      {"ds_queue_create", "ds_queue_read", "ds_queue_write", "CA000000010000000200000003000000"},  // head > tail
      {"ds_queue_create", "ds_queue_read", "ds_queue_write", "CA00000000000000FFFFFFFF00000000"},  // head < 0
      {"ds_priority_create", "ds_priority_read", "ds_priority_write", "F6010000FFFFFF3F"},
      {"ds_grid_create", "ds_grid_read", "ds_grid_write", "5A020000FFFFFFFF01000000"},  // width -1
      {"ds_grid_create", "ds_grid_read", "ds_grid_write", "5A0200000000010000000100"},  // 65536 x 65536
      {"ds_grid_create", "ds_grid_read", "ds_grid_write", "5A020000FFFFFF7F02000000"},  // product overflows 32 bits
      {"ds_grid_create", "ds_grid_read", "ds_grid_write", "5A020000640000006400000000000000"},  // 10000 cells, 4 bytes
      // One string value whose byte count is negative; one array with a huge row count.
      {"ds_list_create", "ds_list_read", "ds_list_write", "2E0100000100000001000000FFFFFFFF"},
      {"ds_list_create", "ds_list_read", "ds_list_write", "2E0100000100000002000000FFFFFF7F"},
      {"ds_list_create", "ds_list_read", "ds_list_write", "2E010000010000000200000001000000FFFFFF7F"},
      // An array whose row of 10 values takes all 40 bytes left, and a nested array in it that asks
      // for those bytes again: each level could otherwise ask for every byte left, 64 levels deep.
      {"ds_list_create", "ds_list_read", "ds_list_write",
       "2E01000001000000" "02000000" "01000000" "0A000000" "02000000" "01000000" "07000000"
       "00000000000000000000000000000000000000000000000000000000"},
  };
  for (const Case& c : cases) {
    // A 2 x 2 grid has four cells to lose, so a read that cleared or resized it before refusing
    // the text would change what is written.
    const Val index = std::string(c.create) == "ds_grid_create" ? Call(c.create, {2, 2}) : Call(c.create, {});
    const std::string before = Call(c.write, {index}).str();
    Call(c.read, {index, c.text});
    // Comparing the written texts covers sizes and contents at once, for every kind of container
    // in the table.
    EXPECT_EQ(Call(c.write, {index}).str(), before) << c.read << " " << c.text;
  }
  // The map is emptied before its text is looked at, and stays empty.
  const Val m = Call("ds_map_create", {});
  Call("ds_map_add", {m, "k", 1});
  Call("ds_map_read", {m, "92010000FFFFFF7F"});
  EXPECT_EQ(Call("ds_map_size", {m}).num(), 0);
}

// Nested arrays packed as tightly as values go (4 bytes for an undefined one) still read back.
TEST_F(DsTextFormTest, TightlyPackedNestedArraysReadBack) {
  // In the first text, 02 01 02 opens an array of one row with two values, 02 01 01 05 is the
  // inner array with its undefined value, and the last 05 is the outer row's second value. No byte
  // is left over, so a size check that reckoned more than 4 bytes per value would refuse it. In
  // the second text an empty row is just its length 0.
  const char* texts[] = {
      // [[undefined], undefined]
      "2E01000001000000" "02000000" "01000000" "02000000" "02000000" "01000000" "01000000" "05000000" "05000000",
      // [[], [undefined, [[undefined]]]] over two rows, then a second list value
      "2E01000002000000" "02000000" "02000000" "00000000" "02000000" "05000000" "02000000" "01000000" "01000000"
      "02000000" "01000000" "01000000" "05000000" "05000000",
  };
  for (const char* text : texts) {
    const Val list = Call("ds_list_create", {});
    Call("ds_list_read", {list, text});
    EXPECT_EQ(Call("ds_list_write", {list}).str(), text);
  }
}

// A text may give a grid 2^31-1 columns and no rows: no cells, so it reads and writes back at once
// instead of walking every empty column.
TEST_F(DsTextFormTest, AGridWithoutRowsReadsAndWritesBackWhateverItsWidth) {
  const Val grid = Call("ds_grid_create", {2, 2});
  // The width is 0x7FFFFFFF, the largest positive 32-bit number. Times a height of 0 it asks for
  // no cells, so the size is accepted although the text ends right after it.
  Call("ds_grid_read", {grid, "5A020000FFFFFF7F00000000"});
  EXPECT_EQ(Call("ds_grid_width", {grid}).num(), 2147483647);
  EXPECT_EQ(Call("ds_grid_height", {grid}).num(), 0);
  EXPECT_EQ(Call("ds_grid_write", {grid}).str(), "5A020000FFFFFF7F00000000");
}

TEST_F(DsTextFormTest, ShortTextReadsZerosAndTheBytesLeft) {
  const Val list = Call("ds_list_create", {});
  // Two values announced, the second a string of 9 bytes with only 2 present.
  Call("ds_list_read", {list, "2E01000002000000" "00000000" "0000000000000840" "01000000" "09000000" "6869"});
  // Both announced values are kept although the text stops inside the second one. A short last
  // value does not make the read fail, unlike a count that cannot fit.
  ASSERT_EQ(Call("ds_list_size", {list}).num(), 2);
  EXPECT_EQ(Call("ds_list_find_value", {list, 0}).num(), 3);
  // The announced length of 9 is cut to the 2 bytes that are there, so the string has no padding.
  EXPECT_EQ(Call("ds_list_find_value", {list, 1}).str(), "hi");
}

// The writer cuts arrays below the depth limit to no rows; the reader takes back what it wrote.
TEST_F(DsTextFormTest, TheWritersCutOfDeepArraysReadsBack) {
  // One level below the limit, on it, one above it and well beyond, to catch a writer and a reader
  // that count their levels differently by one.
  for (const int depth : {DS_MAX_ARRAY_DEPTH - 1, DS_MAX_ARRAY_DEPTH, DS_MAX_ARRAY_DEPTH + 1, 80}) {
    const Val nested = NestedArrays(depth);
    const Val list = Call("ds_list_create", {});
    Call("ds_list_add", {list, nested});
    const std::string text = Call("ds_list_write", {list}).str();
    const Val back = Call("ds_list_create", {});
    // The 5 shows whether the read was taken: after a refusal, element 0 would still be a number
    // and not an array.
    Call("ds_list_add", {back, 5});
    Call("ds_list_read", {back, text.c_str()});
    EXPECT_EQ(Call("ds_list_find_value", {back, 0}).kind(), VALUE_ARRAY) << depth;
    // The cut array comes back as an array with no rows, so writing the copy meets nothing more to
    // cut and must give the same text.
    EXPECT_EQ(Call("ds_list_write", {back}).str(), text) << depth;
  }
}

// An array that holds itself is written with no rows where it comes round again. Cut only at the
// depth limit, an array holding itself twice doubled the text at every level, 2^64 values.
TEST_F(DsTextFormTest, AnArrayThatHoldsItselfIsCutWhereItComesRoundAgain) {
  struct Case {
    int references;
    const char* text;
  };
  // After version and count, the outer array is 02 01 with its row length. Each reference to
  // itself then becomes 02 00, an array of no rows. One reference gives one such pair and two give
  // two, so the text grows with the references, not with powers of two.
  const Case cases[] = {
      {1, "2E010000" "01000000" "02000000" "01000000" "01000000" "02000000" "00000000"},
      {2, "2E010000" "01000000" "02000000" "01000000" "02000000" "02000000" "00000000" "02000000" "00000000"},
  };
  for (const Case& c : cases) {
    Val self;
    RValue_SetNewArray(self.get());
    for (int i = 0; i < c.references; ++i) RValue_ArraySetElement(self.get(), self.get(), i);
    // The rest of the test needs a true cycle. Had storing the array in itself made a copy, there
    // would be nothing that comes round again.
    ASSERT_EQ(self.get()->pArray->rows[0].items[0].pArray, self.get()->pArray);
    const Val list = Call("ds_list_create", {});
    Call("ds_list_add", {list, self});
    const std::string text = Call("ds_list_write", {list}).str();
    // Undone before the checks, so that the array is freed whatever they find.
    for (int i = 0; i < c.references; ++i) RValue_ArraySetElement(self.get(), Val(0).get(), i);
    ASSERT_EQ(text, c.text) << c.references;
    // The copy holds ordinary empty arrays where the original pointed back to itself, so it has no
    // cycle and needs no undoing.
    const Val back = Call("ds_list_create", {});
    Call("ds_list_read", {back, text.c_str()});
    EXPECT_EQ(Call("ds_list_write", {back}).str(), text) << c.references;
  }
}

TEST_F(DsTextFormTest, DeeplyNestedArraysAreRefused) {
  std::string text = "2E01000001000000";
  // Each piece is an array of one row with one value, which is the next array: 200 levels, far
  // beyond what the writer would produce.
  for (int i = 0; i < 200; ++i) text += "02000000" "01000000" "01000000";
  text += "0000000000000000";
  const Val list = Call("ds_list_create", {});
  Call("ds_list_add", {list, 5});
  Call("ds_list_read", {list, text.c_str()});
  // Too deep a text is refused as a whole, not cut as the writer cuts it, so the list still holds
  // its 5.
  EXPECT_EQ(Call("ds_list_find_value", {list, 0}).num(), 5);
}

// Texts as an edited or damaged save holds them: valid versions with random values (nested
// arrays, counted texts that claim more bytes than follow, kinds no reader takes, marked kind
// words), then cut short or with one bit flipped. Every reader takes them without a fault, and a
// current-version text it accepted writes a text that reads back to itself.
TEST_F(DsTextFormTest, DamagedTextsReadWithoutFaultAndWhatIsReadWritesBackStably) {
  struct Kind {
    const char* prefix;
    int32_t version;
  };
  const Kind kinds[] = {{"stack", 102}, {"queue", 202}, {"list", 302}, {"map", 402}, {"priority", 502}, {"grid", 602}};
  std::mt19937 random(46);
  std::string record;
  const auto put = [&](int32_t v) { record.append(reinterpret_cast<const char*>(&v), sizeof v); };
  std::function<void(int)> value = [&](int depth) {
    // The last two words are kinds 0 and 1 with a mark bit on top. The switch below masks the bits
    // off, so they still get the payload of a number and a string.
    const uint32_t kindWords[] = {0, 1, 2, 3, 5, 7, 10, 13, 4, 6, 11, 12, 14, 99, 0x40000000u, 0x80000001u};
    const uint32_t kindWord = kindWords[random() % 16];
    put(static_cast<int32_t>(kindWord));
    switch (kindWord & VALUE_KIND_MASK) {
      case 0: case 13: {
        const double d = static_cast<double>(random() % 100);
        record.append(reinterpret_cast<const char*>(&d), sizeof d);
        break;
      }
      case 1: {
        // One string in ten claims 1000 bytes but is followed by at most 5. The other lengths, 0
        // to 4, are honest.
        const int32_t length = random() % 10 == 0 ? 1000 : static_cast<int32_t>(random() % 5);
        put(length);
        record.append(std::string(std::min(length, 5), 'a'));
        break;
      }
      case 2: {
        // From depth 4 on arrays have no rows, which ends the recursion.
        const int32_t rows = depth > 3 ? 0 : static_cast<int32_t>(random() % 3);
        put(rows);
        for (int32_t r = 0; r < rows; ++r) {
          const int32_t length = static_cast<int32_t>(random() % 3);
          put(length);
          for (int32_t i = 0; i < length; ++i) value(depth + 1);
        }
        break;
      }
      case 3:
      case 10:
        put(static_cast<int32_t>(random()));
        put(static_cast<int32_t>(random()));
        break;
      case 7: put(static_cast<int32_t>(random())); break;
      default: break;
    }
  };
  for (int run = 0; run < 4000; ++run) {
    const Kind& kind = kinds[random() % 6];
    const bool earlier = random() % 2 == 0;
    record.clear();
    // Only the version word changes for an earlier text. The values keep the current payloads, so
    // a reader of the earlier layout finds, say, the four bytes after a kind 7 where it expects
    // the next kind word.
    put(kind.version - (earlier ? 1 : 0));
    int32_t values = static_cast<int32_t>(random() % 4);
    if (kind.version == 202) {
      const int32_t capacity = static_cast<int32_t>(random() % 5);
      // Keeps 0 <= head <= tail <= capacity, so that the undamaged header is one the reader
      // accepts. With capacity 4 and head 1, tail falls between 1 and 4. The fields go out as
      // tail, head, capacity.
      const int32_t head = static_cast<int32_t>(random() % (capacity + 1));
      put(head + static_cast<int32_t>(random() % (capacity - head + 1)));
      put(head);
      put(values = capacity);
    } else if (kind.version == 602) {
      const int32_t width = static_cast<int32_t>(random() % 3), height = static_cast<int32_t>(random() % 3);
      put(width);
      put(height);
      values = width * height;
    } else {
      put(values);
      // These two kinds store a pair per counted entry, key and value or priority and value, so a
      // count of 3 is followed by six values.
      if (kind.version == 402 || kind.version == 502) values *= 2;
    }
    for (int32_t i = 0; i < values; ++i) value(0);
    // The record holds at least the version here, so the remainder is defined. The new size is
    // smaller than the old one and can be 0, which is why the bit flip below checks for an empty
    // record.
    if (random() % 4 == 0) record.resize(random() % record.size());
    if (random() % 4 == 0 && !record.empty()) {
      record[random() % record.size()] ^= static_cast<char>(1 << (random() % 8));
    }
    std::string text;
    // Appends two characters per byte, high half first: 0x2E gives "2E". The byte has to be
    // unsigned, or values from 0x80 up would give a negative index.
    for (const unsigned char c : record) text += {"0123456789ABCDEF"[c >> 4], "0123456789ABCDEF"[c & 15]};

    const std::string prefix = std::string("ds_") + kind.prefix;
    const auto create = [&] {
      return kind.version == 602 ? Call((prefix + "_create").c_str(), {1, 1}) : Call((prefix + "_create").c_str(), {});
    };
    const Val first = create();
    if (random() % 8 == 0) {
      // One read in eight takes the text as legacy, although its values were not built that way,
      // so the lengths it finds are more or less random.
      Call((prefix + "_read").c_str(), {first, text.c_str(), 1});
    } else {
      Call((prefix + "_read").c_str(), {first, text.c_str()});
    }
    const Val written = Call((prefix + "_write").c_str(), {first});
    const Val second = create();
    // What the first container wrote is read without the legacy argument, since the writer gives
    // the current layout whatever was read.
    Call((prefix + "_read").c_str(), {second, written});
    // Earlier records keep kinds that the current one writes bare; a map keeps the first of equal keys.
    if (!earlier && kind.version != 402) {
      EXPECT_EQ(Call((prefix + "_write").c_str(), {second}).str(), written.str()) << prefix << " " << text;
    }
    Call((prefix + "_destroy").c_str(), {first});
    Call((prefix + "_destroy").c_str(), {second});
    // Drops the captured messages, which would otherwise pile up over 4000 runs.
    console.Clear();
  }
}

// A second writer of the record layout, kept apart from the runner's: little-endian fields, each
// value as its kind word (marks dropped) and the payload of that kind.
struct Record {
  std::string bytes;
  // Copies the bytes as they lie in memory, which gives the little-endian order of the record on a
  // little-endian host.
  void Int32(int32_t v) { bytes.append(reinterpret_cast<const char*>(&v), sizeof v); }
  void Int64(int64_t v) { bytes.append(reinterpret_cast<const char*>(&v), sizeof v); }
  void Double(double v) { bytes.append(reinterpret_cast<const char*>(&v), sizeof v); }
  void Value(const RValue* v) {
    // The mask leaves the plain kind, so a marked element is expected in the text as an ordinary
    // number or string.
    const uint32_t kind = v->kind & VALUE_KIND_MASK;
    Int32(static_cast<int32_t>(kind));
    switch (kind) {
      case VALUE_REAL:
      case VALUE_BOOL: Double(v->val); break;
      case VALUE_STRING: {
        // A string value without text counts as length 0, and the append below uses "" in its
        // place. The length comes from the counted string, not from a search for a terminator.
        const int32_t length = RValue_GetText(v) != nullptr ? v->pString->length : 0;
        Int32(length);
        bytes.append(RValue_GetText(v) != nullptr ? RValue_GetText(v) : "", static_cast<size_t>(length));
        break;
      }
      case VALUE_ARRAY: {
        const CountedArray* array = v->pArray;
        // A null array is written like one with no rows, and the loop condition repeats the null
        // test before it touches rowCount.
        Int32(array != nullptr ? array->rowCount : 0);
        for (int32_t r = 0; array != nullptr && r < array->rowCount; ++r) {
          Int32(array->rows[r].length);
          for (int32_t i = 0; i < array->rows[r].length; ++i) Value(&array->rows[r].items[i]);
        }
        break;
      }
      case VALUE_PTR:
      case VALUE_INT64: Int64(v->v64); break;
      case VALUE_INT32: Int32(v->v32); break;
      // Kinds with no payload, such as undefined, are complete with the kind word alone.
      default: break;
    }
  }
  void Values(const RValue* values, int32_t n) {
    for (int32_t i = 0; i < n; ++i) Value(&values[i]);
  }
  std::string Hex() const {
    std::string text;
    for (const unsigned char c : bytes) text += {"0123456789ABCDEF"[c >> 4], "0123456789ABCDEF"[c & 15]};
    return text;
  }
};

// Containers filled and thinned out at random with values of every kind the text carries: each
// writer gives what the second writer makes of the container's own fields, and a container read
// from that text writes it again unchanged.
TEST_F(DsTextFormTest, WritersFollowTheRecordLayoutAndReadersTakeBackWhatTheyWrite) {
  std::mt19937 random(58);
  const auto value = [&](bool arrays) -> Val {
    // Cases 7 and 8 are the arrays. With arrays false the remainder is at most 6, so a caller that
    // cannot use them gets none.
    switch (random() % (arrays ? 9 : 7)) {
      // Most sevenths have no exact binary form, so the full 64 bits of the double matter in the
      // text.
      case 0: return Val(static_cast<double>(random() % 2000) / 7.0 - 100.0);
      case 1: return Val(std::string(random() % 4, static_cast<char>('a' + random() % 26)).c_str());
      case 2: return Val::Int32(static_cast<int32_t>(random()));
      // The result can use 56 bits, more than the 53 a double holds exactly, so a detour through a
      // double would be noticed.
      case 3: return Val::Int64(static_cast<int64_t>(random()) << 24 | random());
      case 4: {
        Val b;
        RValue_SetBool(b.get(), random() % 2 == 0);
        return b;
      }
      case 5: {
        Val p;
        // An arbitrary bit pattern for the text to carry; nothing in the test follows the pointer.
        RValue_SetPtr(p.get(), reinterpret_cast<void*>(static_cast<uintptr_t>(random()) << 8));
        return p;
      }
      case 6: return Val();
      case 7: return NestedArrays(static_cast<int>(random() % 4));
      default: {
        Val a;
        RValue_SetNewArray(a.get());
        for (int i = 0, n = static_cast<int>(random() % 5); i < n; ++i) {
          // Even i go to row 0 and odd i to row 1, each at column i. With n = 4, row 0 holds
          // columns 0 and 2 and row 1 holds columns 1 and 3, so the rows differ in length and have
          // gaps that were not set. With n = 0 the array stays empty.
          RValue_ArraySetElement(a.get(), Val(std::to_string(i).c_str()).get(), ARRAY_INDEX_STRIDE * (i % 2) + i);
        }
        return a;
      }
    }
  };
  const auto as = [](const Val& index) { return static_cast<int32_t>(index.num()); };
  for (int run = 0; run < 200; ++run) {
    const Val list = Call("ds_list_create", {}), stack = Call("ds_stack_create", {});
    const Val queue = Call("ds_queue_create", {}), priority = Call("ds_priority_create", {});
    const Val map = Call("ds_map_create", {});
    const Val grid = Call("ds_grid_create", {static_cast<int>(random() % 5), static_cast<int>(random() % 5)});
    for (int i = 0, n = static_cast<int>(random() % 40); i < n; ++i) {
      Call("ds_list_add", {list, value(true)});
      Call("ds_stack_push", {stack, value(true)});
      Call("ds_queue_enqueue", {queue, value(true)});
      Call("ds_priority_add", {priority, value(true), value(false)});
      // Array keys are found by identity, which a text cannot carry.
      Call("ds_map_set", {map, value(false), value(true)});
      // Removals leave the fields in states that adding alone does not reach, such as a queue
      // whose head is past 0. The list position can lie beyond a short list, and the console check
      // at the end of the run expects no report for that either.
      if (random() % 3 == 0) {
        Call("ds_list_delete", {list, static_cast<int>(random() % 4)});
        Call("ds_stack_pop", {stack});
        Call("ds_queue_dequeue", {queue});
        Call(random() % 2 == 0 ? "ds_priority_delete_max" : "ds_priority_delete_min", {priority});
      }
    }
    // Points into the live grid, as the lookups further down do for the other containers. They
    // hold until DS_DestroyAll at the end of the run.
    const CDS_Grid* cells = DsGrid_Lookup(as(grid));
    for (int x = 0; x < cells->width; ++x) {
      for (int y = 0; y < cells->height; ++y) Call("ds_grid_set", {grid, x, y, value(true)});
    }

    std::vector<std::pair<const char*, std::string>> expected;
    Record r;
    const CDS_List* l = DsList_Lookup(as(list));
    r.Int32(302), r.Int32(l->count), r.Values(l->items, l->count);
    expected.emplace_back("list", r.Hex());
    // The record only ever grows, so it starts afresh for each container.
    r = Record{};
    const CDS_Stack* s = DsStack_Lookup(as(stack));
    r.Int32(102), r.Int32(s->count), r.Values(s->items, s->count);
    expected.emplace_back("stack", r.Hex());
    r = Record{};
    const CDS_Queue* q = DsQueue_Lookup(as(queue));
    // Takes the whole capacity, so slots before head and after tail are expected in the text with
    // whatever they hold.
    r.Int32(202), r.Int32(q->tail), r.Int32(q->head), r.Int32(q->capacity), r.Values(q->items, q->capacity);
    expected.emplace_back("queue", r.Hex());
    r = Record{};
    const CDS_Priority* p = DsPriority_Lookup(as(priority));
    // The priorities form one block and the values a second one; they are not interleaved by
    // entry.
    r.Int32(502), r.Int32(p->count), r.Values(p->priorities, p->count), r.Values(p->values, p->count);
    expected.emplace_back("priority", r.Hex());
    r = Record{};
    r.Int32(602), r.Int32(cells->width), r.Int32(cells->height);
    // Cells go column by column: a 2 x 3 grid gives (0,0), (0,1), (0,2), then (1,0) and so on.
    for (int x = 0; x < cells->width; ++x) {
      for (int y = 0; y < cells->height; ++y) r.Value(cells->Cell(x, y));
    }
    expected.emplace_back("grid", r.Hex());
    r = Record{};
    const CDS_Map* m = DsMap_Lookup(as(map));
    r.Int32(402), r.Int32(m->Size());
    // The mask is the last valid bucket number, hence <=: a mask of 7 means eight buckets. Entries
    // are expected in bucket order and, within a bucket, in chain order, so a change to the
    // hashing or the table size also changes the text.
    for (int32_t b = 0; b <= m->table->mask; ++b) {
      for (const DsHashNode* node = m->table->buckets[b].first; node != nullptr; node = node->next) {
        r.Value(&node->entry.key), r.Value(&node->entry.value);
      }
    }
    expected.emplace_back("map", r.Hex());

    const std::map<std::string, Val> made = {{"list", list}, {"stack", stack}, {"queue", queue},
                                             {"priority", priority}, {"grid", grid}, {"map", map}};
    for (const auto& [kind, text] : expected) {
      const std::string prefix = std::string("ds_") + kind;
      EXPECT_EQ(Call((prefix + "_write").c_str(), {made.at(kind)}).str(), text) << kind;
      const Val back = std::string(kind) == "grid" ? Call("ds_grid_create", {1, 1}) : Call((prefix + "_create").c_str(), {});
      Call((prefix + "_read").c_str(), {back, text.c_str()});
      // For the map this also asks that reading rebuilds the same order of buckets and chains.
      EXPECT_EQ(Call((prefix + "_write").c_str(), {back}).str(), text) << kind << " read back";
    }
    // Every kind made here is one the text carries, so neither writing nor reading has anything to
    // report.
    EXPECT_EQ(console.Main(), "");
    DS_DestroyAll();
  }
}

// One value as a record holds it: the kind word and its payload (arrays by rows).
struct RecordValue {
  // The number, the integer and the text are filled whatever the kind is, because the legacy
  // layout writes a double and a text for each value. The other layouts use only the member that
  // fits the kind.
  uint32_t kind = VALUE_UNDEFINED;
  double number = 0;
  int64_t integer = 0;
  std::string text;
  std::vector<std::vector<RecordValue>> rows;
};

// Records of every reader built from values, written in the current layout, the earlier one
// (only numbers, strings and arrays carry a payload) or the legacy one (kind, double and text each):
// what each container holds afterwards is what the mode makes of each value.
TEST_F(DsTextFormTest, ReadersDecodeEachModeAsTheRecordSays) {
  enum Mode { kCurrent, kEarlier, kLegacy };
  std::mt19937 random(5802);
  std::function<RecordValue(int)> make = [&](int depth) {
    static const uint32_t kKinds[] = {VALUE_REAL, VALUE_STRING, VALUE_ARRAY, VALUE_PTR, VALUE_UNDEFINED,
                                      VALUE_INT32, VALUE_INT64, VALUE_BOOL, VALUE_OBJECT, VALUE_VEC3,
                                      VALUE_NULL, VALUE_ITERATOR, 99};
    RecordValue v;
    v.kind = kKinds[random() % std::size(kKinds)];
    // Arrays can occur at depths 0 to 2 only, which keeps the recursion finite.
    if (v.kind == VALUE_ARRAY && depth > 2) v.kind = VALUE_REAL;
    // Eighths are exact in binary, so the doubles can be compared with == after the read.
    v.number = static_cast<double>(random() % 1000) / 8.0;
    v.integer = static_cast<int64_t>(random()) << 16 | random();
    v.text = std::string(random() % 4, static_cast<char>('a' + random() % 26));
    // An int32 record carries only the low 32 bits, so the model is narrowed the same way, sign
    // included, before it is compared.
    if (v.kind == VALUE_INT32) v.integer = static_cast<int32_t>(v.integer);
    if (v.kind == VALUE_ARRAY) {
      v.rows.resize(random() % 3);
      for (auto& row : v.rows) {
        for (int i = 0, n = static_cast<int>(random() % 3); i < n; ++i) row.push_back(make(depth + 1));
      }
    }
    return v;
  };
  std::string bytes;
  const auto put32 = [&](int32_t x) { bytes.append(reinterpret_cast<const char*>(&x), sizeof x); };
  const auto put64 = [&](int64_t x) { bytes.append(reinterpret_cast<const char*>(&x), sizeof x); };
  const auto putDouble = [&](double x) { bytes.append(reinterpret_cast<const char*>(&x), sizeof x); };
  std::function<void(const RecordValue&, Mode)> encode = [&](const RecordValue& v, Mode mode) {
    put32(static_cast<int32_t>(v.kind));
    // The kind does not matter for the layout here: even an array is written as a kind word, a
    // double and a counted text, and its rows are left out.
    if (mode == kLegacy) {
      putDouble(v.number);
      put32(static_cast<int32_t>(v.text.size()));
      bytes += v.text;
      return;
    }
    switch (v.kind) {
      case VALUE_REAL: putDouble(v.number); return;
      case VALUE_STRING:
        put32(static_cast<int32_t>(v.text.size()));
        bytes += v.text;
        return;
      case VALUE_ARRAY:
        put32(static_cast<int32_t>(v.rows.size()));
        for (const auto& row : v.rows) {
          put32(static_cast<int32_t>(row.size()));
          for (const RecordValue& item : row) encode(item, mode);
        }
        return;
      default: break;
    }
    // Kinds other than number, string and array end after the kind word in the earlier layout. In
    // the current one, those that none of the lines below name do so too.
    if (mode == kEarlier) return;
    if (v.kind == VALUE_BOOL) putDouble(v.number);
    if (v.kind == VALUE_PTR || v.kind == VALUE_INT64) put64(v.integer);
    if (v.kind == VALUE_INT32) put32(static_cast<int32_t>(v.integer));
  };
  // What the container holds for a value read in the mode.
  std::function<::testing::AssertionResult(const RValue*, const RecordValue&, Mode)> same =
      [&](const RValue* got, const RecordValue& v, Mode mode) -> ::testing::AssertionResult {
    const auto fail = [&](const char* what) {
      return ::testing::AssertionFailure() << what << " (kind " << v.kind << ", read kind " << got->kind << ")";
    };
    // Whatever kind the record names, 99 included, a legacy read must give a string.
    if (mode == kLegacy) {
      if (got->kind != VALUE_STRING || v.text != (RValue_GetText(got) != nullptr ? RValue_GetText(got) : "")) {
        return fail("a legacy value is its text");
      }
      return ::testing::AssertionSuccess();
    }
    const bool payload = v.kind == VALUE_REAL || v.kind == VALUE_STRING || v.kind == VALUE_ARRAY || mode == kCurrent;
    // The earlier reader keeps every kind up to VALUE_ITERATOR, even without a payload, and the
    // current one turns those it cannot carry into undefined. An object thus stays an object with
    // zero bits in a 301 list but becomes undefined in a 302 one. The kind 99 is undefined in
    // both.
    const bool kept = mode == kEarlier ? v.kind <= VALUE_ITERATOR
                                       : v.kind != VALUE_OBJECT && v.kind != VALUE_VEC3 && v.kind != VALUE_NULL &&
                                             v.kind != VALUE_ITERATOR && v.kind != 99;
    if (got->kind != (kept ? v.kind : VALUE_UNDEFINED)) return fail("kind");
    if (!kept || v.kind == VALUE_UNDEFINED) return ::testing::AssertionSuccess();
    // Checks all 64 bits, so no bytes of the next value may have slipped into one that has no
    // payload.
    if (!payload) return got->v64 == 0 ? ::testing::AssertionSuccess() : fail("an earlier record gives no payload");
    switch (v.kind) {
      case VALUE_REAL:
      case VALUE_BOOL:
        return got->val == v.number ? ::testing::AssertionSuccess() : fail("double");
      case VALUE_STRING:
        return v.text == (RValue_GetText(got) != nullptr ? RValue_GetText(got) : "") ? ::testing::AssertionSuccess()
                                                                                      : fail("text");
      case VALUE_INT32: return got->v32 == v.integer ? ::testing::AssertionSuccess() : fail("int32");
      case VALUE_PTR:
      case VALUE_INT64: return got->v64 == v.integer ? ::testing::AssertionSuccess() : fail("64 bits");
      case VALUE_ARRAY: {
        const CountedArray* array = got->pArray;
        if (array == nullptr || array->rowCount != static_cast<int32_t>(v.rows.size())) return fail("rows");
        for (size_t r = 0; r < v.rows.size(); ++r) {
          if (array->rows[r].length != static_cast<int32_t>(v.rows[r].size())) return fail("row length");
          for (size_t i = 0; i < v.rows[r].size(); ++i) {
            const auto item = same(&array->rows[r].items[i], v.rows[r][i], mode);
            // Hands the inner failure up as it is, so the message names the kinds of the nested
            // item and not of the array around it.
            if (!item) return item;
          }
        }
        return ::testing::AssertionSuccess();
      }
      default: return fail("unexpected kind");
    }
  };
  const char* const kinds[] = {"list", "stack", "queue", "priority", "grid"};
  // Runs parallel to the names above, with k as the index into both; the tests for k equal to 2, 3
  // and 4 below rely on this order. There is no map, which merges equal keys, so its values could
  // not be matched by position.
  const int32_t versions[] = {302, 102, 202, 502, 602};
  for (int run = 0; run < 600; ++run) {
    const int k = static_cast<int>(random() % std::size(kinds));
    const Mode mode = static_cast<Mode>(random() % 3);
    // The legacy argument is tried with both version words, since it decides how values are read
    // under either of them.
    const bool earlierVersion = mode == kEarlier || (mode == kLegacy && random() % 2 == 0);
    int32_t width = static_cast<int32_t>(random() % 4), height = static_cast<int32_t>(random() % 4);
    int32_t count = static_cast<int32_t>(random() % 6), head = 0, tail = count;
    if (k == 2) {
      head = static_cast<int32_t>(random() % (count + 1));
      tail = head + static_cast<int32_t>(random() % (count - head + 1));
    }
    // The number of values that follow the header: two per entry for a priority queue, one per
    // cell for a grid, and one per slot for a queue, live or not.
    const int32_t values = k == 3 ? 2 * count : k == 4 ? width * height : count;
    std::vector<RecordValue> model;
    for (int32_t i = 0; i < values; ++i) model.push_back(make(0));
    bytes.clear();
    put32(versions[k] - (earlierVersion ? 1 : 0));
    if (k == 2) {
      put32(tail), put32(head), put32(count);
    } else if (k == 4) {
      put32(width), put32(height);
    } else {
      put32(count);
    }
    for (const RecordValue& v : model) encode(v, mode);
    std::string text;
    for (const unsigned char c : bytes) text += {"0123456789ABCDEF"[c >> 4], "0123456789ABCDEF"[c & 15]};

    const std::string prefix = std::string("ds_") + kinds[k];
    const Val index = k == 4 ? Call("ds_grid_create", {1, 1}) : Call((prefix + "_create").c_str(), {});
    if (mode == kLegacy) {
      Call((prefix + "_read").c_str(), {index, text.c_str(), 1});
    } else {
      Call((prefix + "_read").c_str(), {index, text.c_str()});
    }
    // Collects pointers to the stored values in the order of the record, so that read[i] belongs
    // to model[i].
    std::vector<const RValue*> read;
    const int32_t at = static_cast<int32_t>(index.num());
    if (k == 0) {
      const CDS_List* l = DsList_Lookup(at);
      // The sizes are asserted before anything is indexed, because the loops run to the count of
      // the model and not to that of the container.
      ASSERT_EQ(l->count, count);
      for (int32_t i = 0; i < count; ++i) read.push_back(&l->items[i]);
    } else if (k == 1) {
      const CDS_Stack* s = DsStack_Lookup(at);
      ASSERT_EQ(s->count, count);
      for (int32_t i = 0; i < count; ++i) read.push_back(&s->items[i]);
    } else if (k == 2) {
      const CDS_Queue* q = DsQueue_Lookup(at);
      ASSERT_EQ(q->capacity, count);
      EXPECT_EQ(q->head, head);
      EXPECT_EQ(q->tail, tail);
      for (int32_t i = 0; i < count; ++i) read.push_back(&q->items[i]);
    } else if (k == 3) {
      const CDS_Priority* p = DsPriority_Lookup(at);
      ASSERT_EQ(p->count, count);
      // All priorities come before the first value, as in the record.
      for (int32_t i = 0; i < count; ++i) read.push_back(&p->priorities[i]);
      for (int32_t i = 0; i < count; ++i) read.push_back(&p->values[i]);
    } else {
      const CDS_Grid* g = DsGrid_Lookup(at);
      ASSERT_EQ(g->width, width);
      ASSERT_EQ(g->height, height);
      // The column is the outer loop here too; with the loops swapped, cells of a grid with
      // several rows and columns would be compared with the wrong values.
      for (int32_t x = 0; x < width; ++x) {
        for (int32_t y = 0; y < height; ++y) read.push_back(g->Cell(x, y));
      }
    }
    for (size_t i = 0; i < model.size(); ++i) {
      EXPECT_TRUE(same(read[i], model[i], mode)) << prefix << " value " << i << " mode " << mode << " " << text;
    }
    // Frees the values that the collected pointers refer to, so it has to come after the
    // comparisons.
    DS_DestroyAll();
    console.Clear();
  }
}

}  // namespace ds_text_form_test
