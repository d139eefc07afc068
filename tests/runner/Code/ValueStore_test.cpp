// Values, strings and arrays: copy, release, copy-on-write, growth and element access.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "ValueTestSupport.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/CountedString.h"
#include "runner/Code/GC.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Code/RValue.h"
#include "runner/Code/ValueBytes.h"
#include "runner/Platform/MemoryTestSupport.h"
#include "testkit/ChildProcess.h"

namespace value_store_test {

class ValueStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ArrayBoundsFailure = {false, 0, 0, 0, -1}; }
  ValueErrorCapture errors;
};

double ReadNumber(RValue* array, int32_t index) {
  RValue* element = RValue_ArrayElementOrNull(array, index);
  EXPECT_NE(element, nullptr);
  if (element == nullptr) return -12345.0;
  EXPECT_EQ(RValue_Kind(element), VALUE_REAL);
  return element->val;
}

void WriteNumber(RValue* array, int32_t index, double d) {
  RValue* element = RValue_ArrayElementForWrite(array, index);
  ASSERT_NE(element, nullptr);
  RValue_SetReal(element, d);
}

TEST_F(ValueStoreTest, LayoutAndUnset) {
  static_assert(sizeof(RValue) == 16);
  TestValue v;
  EXPECT_EQ(v.v.kind, VALUE_UNSET);
  EXPECT_EQ(v.v.flags, 0u);
  EXPECT_EQ(v.v.v64, 0);
  // A 64-bit pointer is kept whole.
  void* wide = reinterpret_cast<void*>(uintptr_t{0x123456789ABCDEF0});
  RValue_SetPtr(&v.v, wide);
  EXPECT_EQ(v.v.ptr, wide);
}

TEST_F(ValueStoreTest, CopyCarriesAttributeFlagsButNeverOwnership) {
  TestValue a, b;
  RValue_SetReal(&a.v, 4.5);
  a.v.flags = RVALUE_ATTRIBUTE_MASK | RVALUE_FLAG_OWNED;
  RValue_CopyConstruct(&b.v, &a.v);
  EXPECT_EQ(b.v.flags, RVALUE_ATTRIBUTE_MASK);
  EXPECT_EQ(b.v.val, 4.5);
  a.v.flags = 0;
  // The kind word is copied whole, mark bits included.
  a.v.kind = VALUE_REAL | VALUE_MARK_DS_MAP;
  RValue_Assign(&b.v, &a.v);
  EXPECT_EQ(b.v.kind, VALUE_REAL | VALUE_MARK_DS_MAP);
}

// An iterator's payload is a pointer on this platform: every copy keeps it whole.
TEST_F(ValueStoreTest, IteratorCopiesKeepTheWholePayload) {
  void* wide = reinterpret_cast<void*>(uintptr_t{0x123456789ABCDEF0});
  TestValue iterator;
  iterator.v.ptr = wide;
  iterator.v.flags = 0;
  iterator.v.kind = VALUE_ITERATOR;
  TestValue constructed;
  RValue_CopyConstruct(&constructed.v, &iterator.v);
  TestValue overString;
  RValue_SetString(&overString.v, "held before");
  RValue_Assign(&overString.v, &iterator.v);
  TestValue array;
  RValue_SetIndexed(&array.v, &iterator.v, 2);
  const RValue* element = RValue_ArrayElementOrNull(&array.v, 2);
  ASSERT_NE(element, nullptr);
  for (const RValue* copy : {static_cast<const RValue*>(&constructed.v), static_cast<const RValue*>(&overString.v), element}) {
    EXPECT_EQ(RValue_Kind(copy), VALUE_ITERATOR);
    EXPECT_EQ(copy->ptr, wide);
  }
}

TEST_F(ValueStoreTest, StringsShareOneRecord) {
  TestValue a, b;
  RValue_SetString(&a.v, "hello");
  ASSERT_EQ(RValue_Kind(&a.v), VALUE_STRING);
  EXPECT_EQ(a.v.pString->length, 5);
  EXPECT_EQ(a.v.pString->refCount, 1);
  RValue_Assign(&b.v, &a.v);
  EXPECT_EQ(b.v.pString, a.v.pString);
  EXPECT_EQ(a.v.pString->refCount, 2);
  RValue_SetReal(&b.v, 1.0);
  EXPECT_EQ(a.v.pString->refCount, 1);
  // Setting a value to its own text is safe.
  RValue_SetString(&a.v, RValue_GetText(&a.v));
  EXPECT_STREQ(RValue_GetText(&a.v), "hello");
  RValue_SetString(&a.v, nullptr);
  EXPECT_EQ(RValue_GetText(&a.v), nullptr);
  EXPECT_EQ(a.v.pString->length, 0);
}

TEST_F(ValueStoreTest, SetCountedStringAddsOneReference) {
  TestValue a, b;
  RValue_SetString(&a.v, "x");
  RValue_SetCountedString(&b.v, a.v.pString);
  EXPECT_EQ(a.v.pString->refCount, 2);
  RValue_SetCountedString(&b.v, nullptr);
  EXPECT_EQ(RValue_Kind(&b.v), VALUE_STRING);
  EXPECT_EQ(RValue_GetText(&b.v), nullptr);
  EXPECT_EQ(a.v.pString->refCount, 1);
}

TEST_F(ValueStoreTest, StringHelpers) {
  int32_t length = -1;
  EXPECT_EQ(String_Duplicate(nullptr), nullptr);
  EXPECT_EQ(String_DuplicateWithLength(nullptr, &length), nullptr);
  EXPECT_EQ(length, 0);
  char* ab = String_Concat("a", "b");
  char* onlyA = String_Concat("a", nullptr);
  char* onlyB = String_Concat(nullptr, "b");
  EXPECT_STREQ(ab, "ab");
  EXPECT_STREQ(onlyA, "a");
  EXPECT_STREQ(onlyB, "b");
  EXPECT_EQ(String_Concat(nullptr, nullptr), nullptr);
  for (char* p : {ab, onlyA, onlyB}) MemoryManager_Free(p);
}

// Repeats are filled by doubling: counts on either side of a power of two, and none at all.
TEST_F(ValueStoreTest, RepeatMakesExactlyTheCopiesAsked) {
  for (const size_t times : {size_t{0}, size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{8}, size_t{1000}}) {
    char* out = String_Repeat("abc", 3, times);
    std::string expected;
    for (size_t i = 0; i < times; ++i) expected += "abc";
    EXPECT_EQ(std::string(out), expected) << times;
    MemFree(out);
  }
  char* none = String_Repeat("", 0, 5);
  EXPECT_STREQ(none, "");
  MemFree(none);
}

TEST_F(ValueStoreTest, AssigningToItselfOrTheSameArrayKeepsCounts) {
  TestValue a, b;
  WriteNumber(&a.v, 0, 1.0);
  RValue_Assign(&a.v, &a.v);
  EXPECT_EQ(a.v.pArray->refCount, 1);
  RValue_Assign(&b.v, &a.v);
  EXPECT_EQ(a.v.pArray->refCount, 2);
  RValue_Assign(&b.v, &a.v);
  EXPECT_EQ(a.v.pArray->refCount, 2);
  EXPECT_EQ(b.v.pArray, a.v.pArray);
}

TEST_F(ValueStoreTest, WriteThroughCopyLeavesOwnerAlone) {
  TestValue a, b;
  WriteNumber(&a.v, 0, 1.0);
  ASSERT_EQ(a.v.pArray->owner, &a.v);
  RValue_Assign(&b.v, &a.v);
  WriteNumber(&b.v, 0, 99.0);
  EXPECT_NE(b.v.pArray, a.v.pArray);
  EXPECT_EQ(b.v.pArray->owner, &b.v);
  EXPECT_EQ(ReadNumber(&a.v, 0), 1.0);
  EXPECT_EQ(ReadNumber(&b.v, 0), 99.0);
  EXPECT_EQ(a.v.pArray->refCount, 1);
  EXPECT_EQ(b.v.pArray->refCount, 1);
}

TEST_F(ValueStoreTest, WriteThroughOwnerIsSeenByCopies) {
  TestValue a, b;
  WriteNumber(&a.v, 0, 1.0);
  RValue_Assign(&b.v, &a.v);
  WriteNumber(&a.v, 0, 7.0);
  EXPECT_EQ(b.v.pArray, a.v.pArray);
  EXPECT_EQ(ReadNumber(&b.v, 0), 7.0);
}

TEST_F(ValueStoreTest, DuplicateSharesNestedRecords) {
  TestValue a, b;
  RValue* element = RValue_ArrayElementForWrite(&a.v, 1);
  RValue_SetString(element, "inner");
  CountedString* inner = element->pString;
  RValue_Assign(&b.v, &a.v);
  WriteNumber(&b.v, 0, 3.0);  // b copies
  EXPECT_EQ(inner->refCount, 2);
  EXPECT_EQ(RValue_ArrayElementOrNull(&b.v, 1)->pString, inner);
}

TEST_F(ValueStoreTest, GrowthZeroFills) {
  TestValue a;
  WriteNumber(&a.v, 5, 9.0);
  ASSERT_EQ(a.v.pArray->rowCount, 1);
  EXPECT_EQ(a.v.pArray->rows[0].length, 6);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(ReadNumber(&a.v, i), 0.0) << i;
    EXPECT_EQ(RValue_ArrayElementOrNull(&a.v, i)->flags, 0u);
  }
  // Growing one row never changes the others.
  WriteNumber(&a.v, 2 * ARRAY_INDEX_STRIDE + 3, 4.0);
  EXPECT_EQ(a.v.pArray->rowCount, 3);
  EXPECT_EQ(a.v.pArray->rows[1].length, 0);
  EXPECT_EQ(a.v.pArray->rows[2].length, 4);
  EXPECT_EQ(ReadNumber(&a.v, 5), 9.0);
}

// Sizes past what a tracked block may hold are refused before anything is allocated; the row,
// the table and the caller's text stay as they were.
TEST_F(ValueStoreTest, GrowthTheManagerRefusesChangesNothing) {
  ScopedFailureHandler failures;
  TestValue a;
  WriteNumber(&a.v, 2, 7.0);
  CountedArray* array = a.v.pArray;
  ArrayRow* row = &array->rows[0];
  RValue* items = row->items;
  for (int32_t length : {int32_t{0x10000000}, INT32_MAX}) {
    EXPECT_FALSE(CountedArray_GrowRow(row, length)) << length;
    EXPECT_EQ(row->items, items);
    EXPECT_EQ(row->length, 3);
  }
  EXPECT_FALSE(CountedArray_GrowRows(array, INT32_MAX));
  EXPECT_EQ(array->rowCount, 1);
  EXPECT_EQ(array->rows, row);
  EXPECT_EQ(ReadNumber(&a.v, 2), 7.0);
  EXPECT_EQ(String_Repeat("ab", 2, size_t{3} << 30), nullptr);
  EXPECT_THAT(ScopedFailureHandler::reports(),
              ::testing::ElementsAre("1:Memory allocation failed: Attempting to allocate 4294967296 bytes\n",
                                     "1:Memory allocation failed: Attempting to allocate 34359738352 bytes\n",
                                     "1:Memory allocation failed: Attempting to allocate 34359738352 bytes\n",
                                     "1:Memory allocation failed: Attempting to allocate 6442450945 bytes\n"));
  // Growth the manager allows still works afterwards.
  WriteNumber(&a.v, 5, 1.0);
  EXPECT_EQ(a.v.pArray->rows[0].length, 6);
}

// A text of 2 GiB of 'a' in address space only: one 1 MiB run of the letters mapped over and
// over, then a page holding the terminator, so that joining two of them asks for a 4 GiB block
// while the process holds a megabyte.
class HugeText {
 public:
  HugeText() {
    fd_ = memfd_create("huge_text", 0);
    if (fd_ < 0 || ftruncate(fd_, kRun + kPage) != 0) return;
    void* fill = mmap(nullptr, kRun + kPage, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (fill == MAP_FAILED) return;
    std::memset(fill, 'a', kRun);
    static_cast<char*>(fill)[kRun] = '\0';
    munmap(fill, kRun + kPage);
    void* area = mmap(nullptr, kLength + kPage, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (area == MAP_FAILED) return;
    base_ = static_cast<char*>(area);
    for (size_t at = 0; at < kLength; at += kRun) {
      // The last run is mapped with the terminator's page behind it.
      const size_t length = at + kRun == kLength ? kRun + kPage : kRun;
      if (mmap(base_ + at, length, PROT_READ, MAP_SHARED | MAP_FIXED, fd_, 0) == MAP_FAILED) return;
    }
    ready_ = true;
  }
  ~HugeText() {
    if (base_ != nullptr) munmap(base_, kLength + kPage);
    if (fd_ >= 0) close(fd_);
  }
  HugeText(const HugeText&) = delete;
  HugeText& operator=(const HugeText&) = delete;

  const char* text() const { return ready_ ? base_ : nullptr; }
  static constexpr size_t kLength = size_t{1} << 31;

 private:
  static constexpr size_t kRun = size_t{1} << 20;
  static constexpr size_t kPage = 4096;
  int fd_ = -1;
  char* base_ = nullptr;
  bool ready_ = false;
};

TEST_F(ValueStoreTest, JoiningTextsPastWhatABlockHoldsGivesNull) {
  HugeText huge;
  ASSERT_NE(huge.text(), nullptr);
  ASSERT_EQ(huge.text()[HugeText::kLength - 1], 'a');
  ASSERT_EQ(huge.text()[HugeText::kLength], '\0');
  ScopedFailureHandler failures;
  EXPECT_EQ(String_Concat(huge.text(), huge.text()), nullptr);
  EXPECT_THAT(ScopedFailureHandler::reports(),
              ::testing::ElementsAre("1:Memory allocation failed: Attempting to allocate 4294967297 bytes\n"));
}

TEST_F(ValueStoreTest, PackedIndexSplitsWithTruncation) {
  struct Case {
    int32_t index, row, column;
  } cases[] = {{0, 0, 0}, {32000 * 2 + 3, 2, 3}, {-1, 0, -1}, {31999, 0, 31999}, {-32001, -1, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(ArrayIndex_Row(c.index), c.row) << c.index;
    EXPECT_EQ(ArrayIndex_Column(c.index), c.column) << c.index;
  }
}

TEST_F(ValueStoreTest, NegativeIndexStoresNothing) {
  TestValue a, s;
  WriteNumber(&a.v, 0, 1.0);
  EXPECT_EQ(RValue_ArrayElementForWrite(&a.v, -1), nullptr);
  RValue_SetReal(&s.v, 5.0);
  RValue_SetIndexed(&a.v, &s.v, -1);
  EXPECT_EQ(a.v.pArray->rows[0].length, 1);
  EXPECT_TRUE(ArrayBoundsFailure.pending);
  EXPECT_EQ(ArrayBoundsFailure.row, 0);
  EXPECT_EQ(ArrayBoundsFailure.column, -1);
  EXPECT_EQ(ArrayBoundsFailure.rowCount, 1);
  EXPECT_EQ(ArrayBoundsFailure.rowLength, 1);
}

TEST_F(ValueStoreTest, ElementRefReportsEachFault) {
  TestValue a, n;
  WriteNumber(&a.v, 0, 1.0);
  WriteNumber(&a.v, ARRAY_INDEX_STRIDE + 2, 1.0);  // row 1 has 3 elements
  RValue_SetReal(&n.v, 1.0);

  EXPECT_EQ(RValue_ArrayElementRef(&n.v, 0), &n.v);
  EXPECT_TRUE(errors.Saw("trying to index variable that is not an array"));
  EXPECT_EQ(RValue_ArrayElementRef(&a.v, 5 * ARRAY_INDEX_STRIDE), nullptr);
  EXPECT_TRUE(errors.Saw("first index out of bounds request 5 maximum size is 2"));
  EXPECT_EQ(RValue_ArrayElementRef(&a.v, ARRAY_INDEX_STRIDE + 5), nullptr);
  EXPECT_TRUE(errors.Saw("second index out of bounds request 1,5 maximum size is 3"));
  EXPECT_EQ(errors.Count(), 3);
  EXPECT_NE(RValue_ArrayElementRef(&a.v, ARRAY_INDEX_STRIDE + 2), nullptr);
  EXPECT_EQ(errors.Count(), 3);
}

TEST_F(ValueStoreTest, ElementOrNullNeverReportsExceptForUnset) {
  TestValue a, n, unset;
  WriteNumber(&a.v, 0, 1.0);
  RValue_SetReal(&n.v, 1.0);
  EXPECT_EQ(RValue_ArrayElementOrNull(&a.v, 1), nullptr);
  EXPECT_EQ(RValue_ArrayElementOrNull(&a.v, -1), nullptr);
  EXPECT_EQ(RValue_ArrayElementOrNull(&n.v, 0), nullptr);
  EXPECT_EQ(errors.Count(), 0);
  EXPECT_EQ(RValue_ArrayElementOrNull(&unset.v, 0), nullptr);
  EXPECT_TRUE(errors.Saw("ARRAY argument is unset"));
}

TEST_F(ValueStoreTest, GetIndexed) {
  TestValue a, out, n;
  WriteNumber(&a.v, 1, 8.0);
  EXPECT_TRUE(RValue_GetIndexed(&out.v, &a.v, 1));
  EXPECT_EQ(out.v.val, 8.0);

  RValue_SetString(&out.v, "old");
  EXPECT_FALSE(RValue_GetIndexed(&out.v, &a.v, ARRAY_INDEX_STRIDE + 4));
  EXPECT_EQ(RValue_Kind(&out.v), VALUE_REAL);
  EXPECT_EQ(out.v.val, 0.0);
  EXPECT_TRUE(ArrayBoundsFailure.pending);
  EXPECT_EQ(ArrayBoundsFailure.row, 1);
  EXPECT_EQ(ArrayBoundsFailure.column, 4);
  EXPECT_EQ(ArrayBoundsFailure.rowCount, 1);
  EXPECT_EQ(ArrayBoundsFailure.rowLength, -1);
  EXPECT_EQ(errors.Count(), 0);

  EXPECT_TRUE(RValue_GetIndexed(&out.v, &a.v, ARRAY_INDEX_NONE));
  EXPECT_EQ(out.v.pArray, a.v.pArray);

  RValue_SetReal(&n.v, 3.0);
  EXPECT_TRUE(RValue_GetIndexed(&out.v, &n.v, 0));
  EXPECT_TRUE(errors.Saw("trying to index a variable which is not an array"));
  EXPECT_EQ(out.v.val, 3.0);
}

TEST_F(ValueStoreTest, GetIndexedIntoTheSourceItself) {
  TestValue a;
  RValue* inner = RValue_ArrayElementForWrite(&a.v, 0);
  RValue_SetString(inner, "kept");
  // a = a[0]: the element outlives the array it came from.
  EXPECT_TRUE(RValue_GetIndexed(&a.v, &a.v, 0));
  ASSERT_EQ(RValue_Kind(&a.v), VALUE_STRING);
  EXPECT_STREQ(RValue_GetText(&a.v), "kept");
  EXPECT_EQ(a.v.pString->refCount, 1);
}

// An array's owner is always a value that still holds it: an owner left at an address the value no
// longer has would let the next value placed there write the shared array in place.
TEST_F(ValueStoreTest, AnOwnerThatIsGoneOrMovedIsNotKept) {
  {  // a = a[0]: the element that owned the inner array goes with the outer one.
    TestValue a;
    WriteNumber(RValue_ArrayElementForWrite(&a.v, 0), 0, 7.0);
    const RValue* element = RValue_ArrayElementOrNull(&a.v, 0);
    ASSERT_EQ(element->pArray->owner, element);
    EXPECT_TRUE(RValue_GetIndexed(&a.v, &a.v, 0));
    EXPECT_NE(a.v.pArray->owner, element);
    EXPECT_EQ(ReadNumber(&a.v, 0), 7.0);
  }
  {  // a[0] = a[0][0]: the source is released with the element it replaces.
    TestValue a;
    RValue* middle = RValue_ArrayElementForWrite(&a.v, 0);
    WriteNumber(RValue_ArrayElementForWrite(middle, 0), 0, 5.0);
    const RValue* source = RValue_ArrayElementOrNull(middle, 0);
    ASSERT_EQ(source->pArray->owner, source);
    RValue_ArraySetElement(&a.v, source, 0);
    const RValue* stored = RValue_ArrayElementOrNull(&a.v, 0);
    EXPECT_NE(stored->pArray->owner, source);
    EXPECT_EQ(ReadNumber(const_cast<RValue*>(stored), 0), 5.0);
  }
  {  // Growth moves the row: the element that owns its array owns it at its new address.
    TestValue a, shared;
    WriteNumber(RValue_ArrayElementForWrite(&a.v, 0), 0, 1.0);
    RValue_Assign(&shared.v, RValue_ArrayElementOrNull(&a.v, 0));
    WriteNumber(&a.v, 1000, 0.0);
    RValue* moved = RValue_ArrayElementOrNull(&a.v, 0);
    EXPECT_EQ(moved->pArray->owner, moved);
    // The owner still writes in place, as before the move.
    WriteNumber(moved, 0, 2.0);
    EXPECT_EQ(ReadNumber(&shared.v, 0), 2.0);
  }
  {  // a[1000] = a[0] with a[0]'s array ownerless: the source, moved by the growth, becomes its owner.
    TestValue a;
    {
      TestValue made;
      WriteNumber(&made.v, 0, 1.0);
      RValue_SetIndexed(&a.v, &made.v, 0);
    }
    ASSERT_EQ(RValue_ArrayElementOrNull(&a.v, 0)->pArray->owner, nullptr);
    RValue_SetIndexed(&a.v, RValue_ArrayElementOrNull(&a.v, 0), 1000);
    RValue* source = RValue_ArrayElementOrNull(&a.v, 0);
    EXPECT_EQ(source->pArray->owner, source);
    // As when no growth moved it: the owner writes in place and the copy sees the write.
    WriteNumber(source, 0, 3.0);
    EXPECT_EQ(ReadNumber(RValue_ArrayElementOrNull(&a.v, 1000), 0), 3.0);
  }
}

// The owner of an array is cleared or handed on when a store lets go of the holder it was.
TEST_F(ValueStoreTest, AStoreThatReplacesTheOwnersArrayLeavesNoOwnerBehind) {
  {  // b[0] = b with b's array shared and ownerless: b takes a copy, the old array goes in it.
    TestValue a, b, c;
    WriteNumber(&a.v, 0, 1.0);
    RValue_Assign(&b.v, &a.v);
    RValue_Assign(&c.v, &a.v);
    RValue_SetReal(&a.v, 0.0);
    ASSERT_EQ(c.v.pArray->owner, nullptr);
    RValue_SetIndexed(&b.v, &b.v, 0);
    ASSERT_EQ(RValue_ArrayElementOrNull(&b.v, 0)->pArray, c.v.pArray);
    EXPECT_NE(c.v.pArray->owner, &b.v);
    // b = c shares the old array again; b is no owner of it, so its write leaves c alone.
    RValue_Assign(&b.v, &c.v);
    WriteNumber(&b.v, 0, 99.0);
    EXPECT_EQ(ReadNumber(&c.v, 0), 1.0);
  }
  {  // a = a[1] where a[0], owner of the same inner array, goes with the outer one.
    TestValue a;
    WriteNumber(RValue_ArrayElementForWrite(&a.v, 0), 0, 4.0);
    RValue_SetIndexed(&a.v, RValue_ArrayElementOrNull(&a.v, 0), 1);
    const RValue* source = RValue_ArrayElementOrNull(&a.v, 1);
    ASSERT_EQ(source->pArray->owner, RValue_ArrayElementOrNull(&a.v, 0));
    EXPECT_TRUE(RValue_GetIndexed(&a.v, &a.v, 1));
    const RValue* owner = a.v.pArray->owner;
    EXPECT_TRUE(owner == nullptr || owner == &a.v);
    EXPECT_EQ(ReadNumber(&a.v, 0), 4.0);
  }
  {  // The same for an element store: a[0] = a[0][1] where a[0][0] owned the array.
    TestValue a;
    RValue* middle = RValue_ArrayElementForWrite(&a.v, 0);
    WriteNumber(RValue_ArrayElementForWrite(middle, 0), 0, 6.0);
    RValue_SetIndexed(middle, RValue_ArrayElementOrNull(middle, 0), 1);
    RValue_ArraySetElement(&a.v, RValue_ArrayElementOrNull(middle, 1), 0);
    const RValue* stored = RValue_ArrayElementOrNull(&a.v, 0);
    EXPECT_TRUE(stored->pArray->owner == nullptr || stored->pArray->owner == stored);
    EXPECT_EQ(ReadNumber(const_cast<RValue*>(stored), 0), 6.0);
  }
  {  // An array inside itself, written through that inner element: the element takes a copy, so the
     // copy of its own item must not leave it owning the original.
    TestValue a, b;
    WriteNumber(&a.v, 0, 1.0);
    RValue_SetIndexed(&a.v, &a.v, 1);
    RValue_Assign(&b.v, &a.v);
    RValue_SetReal(&a.v, 0.0);
    ASSERT_EQ(b.v.pArray->owner, nullptr);
    RValue* inner = RValue_ArrayElementOrNull(&b.v, 1);
    WriteNumber(inner, 0, 2.0);
    EXPECT_NE(b.v.pArray->owner, inner);
    EXPECT_EQ(ReadNumber(&b.v, 0), 1.0);
    RValue_SetReal(inner, 0.0);  // ends the cycle
  }
}

// Random stores, copies and element reads over a few values: every array is counted once for each
// value that holds it, and its owner, when it has one, is a value that holds it.
TEST_F(ValueStoreTest, RandomStoresKeepEveryOwnerAHolder) {
  struct Reachable {
    std::vector<RValue*> values;
    std::vector<CountedArray*> arrays;
    std::vector<const CountedArray*> path;
    std::vector<RValue*> cycleItems;  // items holding an array they lie inside
    void Visit(RValue* v) {
      values.push_back(v);
      if (RValue_Kind(v) != VALUE_ARRAY || v->pArray == nullptr) return;
      CountedArray* array = v->pArray;
      for (const CountedArray* outer : path) {
        if (outer == array) {
          cycleItems.push_back(v);
          return;
        }
      }
      for (const CountedArray* seen : arrays)
        if (seen == array) return;
      arrays.push_back(array);
      path.push_back(array);
      for (int32_t r = 0; r < array->rowCount; ++r)
        for (int32_t i = 0; i < array->rows[r].length; ++i) Visit(&array->rows[r].items[i]);
      path.pop_back();
    }
  };
  constexpr int kValues = 5;
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int32_t>((seed >> 8) % n);
  };
  for (int round = 0; round < 2000; ++round) {
    TestValue values[kValues];
    for (int step = 0; step < 40; ++step) {
      RValue* a = &values[next(kValues)].v;
      RValue* b = &values[next(kValues)].v;
      const int32_t i = next(4);
      RValue* element = RValue_ArrayElementOrNull(a, next(4));
      switch (next(10)) {
        case 0: RValue_Assign(a, b); break;
        case 1: {
          TestValue held;
          RValue_GetIndexed(&held.v, b, i);
          RValue_Assign(a, &held.v);
          break;
        }
        case 2: RValue_SetIndexed(a, b, i); break;
        case 3: if (element != nullptr) RValue_SetIndexed(a, element, i); break;
        case 4: WriteNumber(a, i, step); break;
        case 5: RValue_SetReal(a, step); break;
        case 6: if (element != nullptr) RValue_SetIndexed(element, b, i); break;
        case 7: if (element != nullptr) RValue_Assign(b, element); break;
        case 8: RValue_GetIndexed(a, b, i); break;
        default: if (element != nullptr) RValue_SetIndexed(a, element, next(3) * 16 + i); break;
      }
      Reachable reachable;
      for (TestValue& v : values) reachable.Visit(&v.v);
      for (CountedArray* array : reachable.arrays) {
        int holders = 0;
        bool ownerHolds = array->owner == nullptr;
        for (RValue* v : reachable.values) {
          if (RValue_Kind(v) != VALUE_ARRAY || v->pArray != array) continue;
          ++holders;
          ownerHolds = ownerHolds || v == array->owner;
        }
        ASSERT_EQ(array->refCount, holders) << "round " << round << " step " << step;
        ASSERT_TRUE(ownerHolds) << "round " << round << " step " << step;
      }
      // An array stored inside itself would never be freed: each such store is undone at once.
      for (RValue* v : reachable.cycleItems) RValue_SetReal(v, 0.0);
    }
  }
}

// Random copies, element writes, element reads and releases over a few values holding one-row
// arrays of numbers, against a model of the sharing rules: a copy shares the array and, when it
// has no owner once the destination has let go, makes the source its owner; the owner writes in
// place, any other holder of a shared array writes into a private copy that it owns.
TEST_F(ValueStoreTest, RandomCopiesAndWritesShareAsTheModelDoes) {
  struct Record {
    int holders = 1;
    int owner = -1;  // the value that owns it, -1 for none
    std::vector<double> items;
  };
  struct Held {
    int record = -1;  // -1: the number
    double number = 0.0;
  };
  constexpr int kValues = 5;
  uint32_t seed = 4321;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int32_t>((seed >> 8) % n);
  };
  for (int round = 0; round < 2000; ++round) {
    TestValue values[kValues];
    for (TestValue& v : values) RValue_SetReal(&v.v, 0.0);
    std::vector<Record> records;
    Held model[kValues];
    auto letGo = [&](int i) {
      if (model[i].record >= 0) {
        Record& r = records[model[i].record];
        --r.holders;
        if (r.owner == i) r.owner = -1;
      }
      model[i].record = -1;
    };
    for (int step = 0; step < 60; ++step) {
      const int a = next(kValues), b = next(kValues), k = next(4);
      const double d = next(100);
      switch (next(4)) {
        case 0: {  // a = b
          RValue_Assign(&values[a].v, &values[b].v);
          if (a == b) break;
          const Held source = model[b];
          if (source.record >= 0) ++records[source.record].holders;
          letGo(a);
          if (source.record >= 0 && records[source.record].owner < 0) records[source.record].owner = b;
          model[a] = source;
          break;
        }
        case 1: {  // a[k] = d
          WriteNumber(&values[a].v, k, d);
          if (model[a].record < 0) {
            records.push_back(Record{1, a, {}});
            model[a].record = static_cast<int>(records.size()) - 1;
          } else if (records[model[a].record].owner != a && records[model[a].record].holders != 1) {
            --records[model[a].record].holders;
            records.push_back(Record{1, a, records[model[a].record].items});
            model[a].record = static_cast<int>(records.size()) - 1;
          }
          std::vector<double>& items = records[model[a].record].items;
          if (static_cast<int>(items.size()) <= k) items.resize(k + 1, 0.0);
          items[k] = d;
          break;
        }
        case 2:  // a = d
          RValue_SetReal(&values[a].v, d);
          letGo(a);
          model[a].number = d;
          break;
        default: {  // a = b[k], inside the bounds
          if (model[b].record < 0 || k >= static_cast<int>(records[model[b].record].items.size())) break;
          TestValue item;
          ASSERT_TRUE(RValue_GetIndexed(&item.v, &values[b].v, k));
          Record& r = records[model[b].record];
          if (r.owner < 0) r.owner = b;
          RValue_Assign(&values[a].v, &item.v);
          const double number = r.items[k];
          letGo(a);
          model[a].number = number;
          break;
        }
      }
      for (int i = 0; i < kValues; ++i) {
        const RValue& v = values[i].v;
        if (model[i].record < 0) {
          ASSERT_EQ(RValue_Kind(&v), VALUE_REAL) << "round " << round << " step " << step;
          ASSERT_EQ(v.val, model[i].number) << "round " << round << " step " << step;
          continue;
        }
        const Record& r = records[model[i].record];
        ASSERT_EQ(RValue_Kind(&v), VALUE_ARRAY) << "round " << round << " step " << step;
        ASSERT_EQ(v.pArray->refCount, r.holders) << "round " << round << " step " << step;
        ASSERT_EQ(v.pArray->owner, r.owner < 0 ? nullptr : &values[r.owner].v) << "round " << round << " step " << step;
        ASSERT_EQ(v.pArray->rowCount, 1);
        ASSERT_EQ(v.pArray->rows[0].length, static_cast<int32_t>(r.items.size()));
        for (size_t e = 0; e < r.items.size(); ++e)
          ASSERT_EQ(ReadNumber(&values[i].v, static_cast<int32_t>(e)), r.items[e]) << "round " << round;
      }
    }
  }
}

TEST_F(ValueStoreTest, SetIndexedCreatesAndCopies) {
  TestValue a, b, s;
  RValue_SetString(&s.v, "text");
  RValue_SetString(&a.v, "was a string");
  RValue_SetIndexed(&a.v, &s.v, 2);
  ASSERT_EQ(RValue_Kind(&a.v), VALUE_ARRAY);
  EXPECT_EQ(a.v.pArray->owner, &a.v);
  EXPECT_EQ(RValue_ArrayElementOrNull(&a.v, 2)->pString, s.v.pString);
  EXPECT_EQ(s.v.pString->refCount, 2);

  RValue_Assign(&b.v, &a.v);
  RValue_SetIndexed(&b.v, &s.v, 0);
  EXPECT_NE(b.v.pArray, a.v.pArray);
  EXPECT_EQ(RValue_Kind(RValue_ArrayElementOrNull(&a.v, 0)), VALUE_REAL);

  RValue_SetIndexed(&b.v, &s.v, ARRAY_INDEX_NONE);
  EXPECT_EQ(RValue_Kind(&b.v), VALUE_STRING);
}

TEST_F(ValueStoreTest, StoringAnElementOfTheSameArrayWhileItGrows) {
  TestValue a;
  RValue_SetString(RValue_ArrayElementForWrite(&a.v, 0), "first");
  // The source lives in the row that the store reallocates.
  RValue_SetIndexed(&a.v, RValue_ArrayElementOrNull(&a.v, 0), 500);
  EXPECT_STREQ(RValue_GetText(RValue_ArrayElementOrNull(&a.v, 500)), "first");
  EXPECT_EQ(RValue_ArrayElementOrNull(&a.v, 0)->pString->refCount, 2);
}

TEST_F(ValueStoreTest, ReleasingTheLastHolderReleasesInnerArrays) {
  TestValue inner, outer;
  WriteNumber(&inner.v, 0, 1.0);
  RValue_SetIndexed(&outer.v, &inner.v, 0);
  RValue_SetIndexed(&outer.v, &inner.v, 1);
  EXPECT_EQ(inner.v.pArray->refCount, 3);
  RValue_SetUndefined(&outer.v);
  EXPECT_EQ(inner.v.pArray->refCount, 1);
  EXPECT_EQ(inner.v.pArray->owner, &inner.v);
}

TEST_F(ValueStoreTest, OwnerReleaseClearsOwner) {
  TestValue a, b;
  WriteNumber(&a.v, 0, 1.0);
  RValue_Assign(&b.v, &a.v);
  CountedArray* shared = a.v.pArray;
  RValue_SetReal(&a.v, 0.0);
  EXPECT_EQ(shared->owner, nullptr);
  EXPECT_EQ(shared->refCount, 1);
  // The sole holder now writes in place.
  WriteNumber(&b.v, 0, 2.0);
  EXPECT_EQ(b.v.pArray, shared);
}

int g_Deleted = 0;
struct Tracked : RValueOwned {
  ~Tracked() override { ++g_Deleted; }
};

TEST_F(ValueStoreTest, OwnedPointerIsDeletedOnlyByItsOwner) {
  g_Deleted = 0;
  {
    TestValue owner, copy;
    RValue_SetOwnedPtr(&owner.v, new Tracked);
    RValue_CopyConstruct(&copy.v, &owner.v);
    EXPECT_EQ(copy.v.flags & RVALUE_FLAG_OWNED, 0u);
    RValue_SetReal(&copy.v, 0.0);
    EXPECT_EQ(g_Deleted, 0);
  }
  EXPECT_EQ(g_Deleted, 1);
}

// Storing the owner into an array, at an index that stores nothing included, leaves its object to it.
TEST_F(ValueStoreTest, StoringAnOwnedPointerLeavesItToItsOwner) {
  const int32_t indices[] = {-1, 32000 * -1, 0, 32000 + 2};
  for (int32_t index : indices) {
    g_Deleted = 0;
    {
      TestValue owner, array;
      RValue_SetOwnedPtr(&owner.v, new Tracked);
      RValue_SetIndexed(&array.v, &owner.v, index);
      EXPECT_EQ(g_Deleted, 0) << index;
      EXPECT_NE(owner.v.flags & RVALUE_FLAG_OWNED, 0u) << index;
      RValue_Free(&array.v);
      RValue_InitUnset(&array.v);
      EXPECT_EQ(g_Deleted, 0) << index;
    }
    EXPECT_EQ(g_Deleted, 1) << index;
  }
}

// a = [a] in a loop builds a nest far deeper than the stack could follow one frame per level.
TEST_F(ValueStoreTest, ReleasingADeepNestFreesEveryLevel) {
  const testkit::ChildResult run = testkit::RunInChild([] {
    g_Deleted = 0;
    RValue a;
    RValue_InitUnset(&a);
    MakeNestedArrays(&a, 100000);
    RValue* innermost = &a;
    while (RValue* first = RValue_ArrayElementOrNull(innermost, 0)) innermost = first;
    RValue_SetOwnedPtr(RValue_ArrayElementForWrite(innermost, 0), new Tracked);
    RValue_Free(&a);
    return g_Deleted == 1 ? 0 : 1;
  });
  EXPECT_EQ(run.exitCode, 0) << "signal " << run.signal << "\n" << run.output;
}

// A nest whose every level holds [inner level, owned pointer]; level 0 is the innermost.
void MakeTrackedNest(RValue* outer, int levels, int heldLevel, RValue* held) {
  RValue_SetNewArray(outer);
  RValue_SetOwnedPtr(RValue_ArrayElementForWrite(outer, 1), new Tracked);
  if (heldLevel == 0) RValue_Assign(held, outer);
  for (int level = 1; level < levels; ++level) {
    TestValue next;
    RValue_ArraySetElement(&next.v, outer, 0);
    RValue_SetOwnedPtr(RValue_ArrayElementForWrite(&next.v, 1), new Tracked);
    RValue_Assign(outer, &next.v);
    if (level == heldLevel) RValue_Assign(held, outer);
  }
}

// Releasing a nest frees the levels nobody else holds, and only those; a level held elsewhere
// keeps everything inside it, with its counts as they were.
TEST_F(ValueStoreTest, ReleasingANestKeepsLevelsHeldElsewhere) {
  constexpr int kLevels = 6;
  struct Case {
    const char* name;
    int heldLevel;  // -1: none
    int deletedAtRelease;
  } cases[] = {
      {"no other holder", -1, kLevels},
      {"innermost held", 0, kLevels - 1},
      {"a middle level held", 3, kLevels - 4},
      {"the outermost held", kLevels - 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_Deleted = 0;
    TestValue held;
    {
      TestValue outer;
      MakeTrackedNest(&outer.v, kLevels, c.heldLevel, &held.v);
    }
    EXPECT_EQ(g_Deleted, c.deletedAtRelease);
    if (c.heldLevel >= 0) {
      ASSERT_EQ(RValue_Kind(&held.v), VALUE_ARRAY);
      EXPECT_EQ(held.v.pArray->refCount, 1);
      EXPECT_EQ(NestedArrayLevels(&held.v), c.heldLevel + 1);
      RValue_SetUndefined(&held.v);
    }
    EXPECT_EQ(g_Deleted, kLevels);
  }
}

// An owned pointer freed inside a release may release a nest of its own.
struct HoldsNest : RValueOwned {
  RValue nest;
  HoldsNest() {
    RValue_InitUnset(&nest);
    MakeTrackedNest(&nest, 3, -1, nullptr);
  }
  ~HoldsNest() override { RValue_Free(&nest); }
};

TEST_F(ValueStoreTest, ReleasesStartedDuringAReleaseFinish) {
  g_Deleted = 0;
  {
    TestValue outer;
    MakeNestedArrays(&outer.v, 4);
    RValue* innermost = &outer.v;
    while (RValue* first = RValue_ArrayElementOrNull(innermost, 0)) innermost = first;
    RValue_SetOwnedPtr(RValue_ArrayElementForWrite(innermost, 0), new HoldsNest);
    RValue_SetOwnedPtr(RValue_ArrayElementForWrite(innermost, 1), new Tracked);
  }
  EXPECT_EQ(g_Deleted, 4);
  // The next release on this thread starts afresh.
  TestValue single;
  RValue_SetOwnedPtr(RValue_ArrayElementForWrite(&single.v, 0), new Tracked);
  RValue_SetUndefined(&single.v);
  EXPECT_EQ(g_Deleted, 5);
}

// The runtime has no collector yet: object copies need no write barrier and share the object.
TEST_F(ValueStoreTest, ObjectCopiesShareTheObjectWithoutACollector) {
  ASSERT_FALSE(GC_IsEnabled());
  auto* object = reinterpret_cast<TBObjectBase*>(uintptr_t{0x1000});
  TestValue a, b;
  RValue_SetObject(&a.v, object);
  RValue_Assign(&b.v, &a.v);
  EXPECT_EQ(RValue_Kind(&b.v), VALUE_OBJECT);
  EXPECT_EQ(b.v.pObject, object);
  TestValue nothing;
  RValue_SetObject(&nothing.v, nullptr);
  RValue_Assign(&a.v, &nothing.v);
  EXPECT_EQ(RValue_Kind(&a.v), VALUE_OBJECT);
  EXPECT_EQ(a.v.pObject, nullptr);
}

// ---- nested arrays under random operations ---------------------------------------------------

// Roots and every array reachable from them; each holder of an array is a value met once in the walk.
struct HolderScan {
  std::map<CountedArray*, std::vector<const RValue*>> arrays;
  std::map<CountedString*, int32_t> strings;
  bool cycle = false;
};

void ScanValue(const RValue* v, HolderScan& scan, std::set<CountedArray*>& path) {
  if (RValue_Kind(v) == VALUE_STRING && v->pString != nullptr) ++scan.strings[v->pString];
  if (RValue_Kind(v) != VALUE_ARRAY || v->pArray == nullptr) return;
  CountedArray* a = v->pArray;
  if (path.count(a) != 0) scan.cycle = true;
  std::vector<const RValue*>& holders = scan.arrays[a];
  holders.push_back(v);
  if (holders.size() > 1) return;
  path.insert(a);
  for (int32_t r = 0; r < a->rowCount; ++r)
    for (int32_t i = 0; i < a->rows[r].length; ++i) ScanValue(&a->rows[r].items[i], scan, path);
  path.erase(a);
}

// Releases the roots and everything under them, an array that holds itself included.
void ReleaseAll(RValue* roots, int count) {
  HolderScan scan;
  std::set<CountedArray*> path;
  for (int i = 0; i < count; ++i) ScanValue(&roots[i], scan, path);
  for (auto& entry : scan.arrays) CountedArray_AddRef(entry.first);
  for (auto& entry : scan.arrays)
    for (int32_t r = 0; r < entry.first->rowCount; ++r)
      for (int32_t i = 0; i < entry.first->rows[r].length; ++i) RValue_SetReal(&entry.first->rows[r].items[i], 0);
  for (int i = 0; i < count; ++i) RValue_SetReal(&roots[i], 0);
  for (auto& entry : scan.arrays) CountedArray_Release(entry.first, nullptr);
}

// Random copies, element stores and reads, new arrays, strings and byte round trips, two levels
// deep, with sources inside their destinations: after every step each array and string counts
// exactly the values holding it, and an array's owner is one of them. A round ends at the first
// array that holds itself.
TEST_F(ValueStoreTest, RandomNestedOperationsKeepCountsAndOwnersExact) {
  constexpr int kRoots = 5;
  uint64_t seed = 99991;
  auto next = [&seed](uint32_t n) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int32_t>((seed >> 33) % n);
  };
  struct Place {
    int root;
    int depth;
    int32_t index[2];
  };
  auto place = [&] {
    Place p{next(kRoots), next(3), {0, 0}};
    for (int32_t& index : p.index) index = next(10) == 0 ? ARRAY_INDEX_STRIDE + next(3) : next(4);
    return p;
  };
  RValue roots[kRoots];
  auto read = [&](const Place& p) {
    RValue* v = &roots[p.root];
    for (int d = 0; d < p.depth && v != nullptr; ++d)
      v = RValue_Kind(v) == VALUE_ARRAY ? RValue_ArrayElementOrNull(v, p.index[d]) : nullptr;
    return v;
  };
  auto write = [&](const Place& p) {
    RValue* v = &roots[p.root];
    for (int d = 0; d < p.depth && v != nullptr; ++d) v = RValue_ArrayElementForWrite(v, p.index[d]);
    return v;
  };
  for (int round = 0; round < 400; ++round) {
    for (RValue& r : roots) {
      RValue_InitUnset(&r);
      RValue_SetReal(&r, 0);
    }
    for (int step = 0; step < 80; ++step) {
      Place a = place();
      Place b = place();
      // Mostly other roots as sources, so that rounds run long before an array holds itself.
      if (a.root == b.root && b.depth <= a.depth && next(8) != 0) b.root = (b.root + 1) % kRoots;
      const int32_t k = next(5);
      const int op = next(9);
      if (op <= 1) {  // a = b
        RValue* d = write(a);
        RValue* s = read(b);
        if (d != nullptr && s != nullptr) RValue_Assign(d, s);
      } else if (op == 2) {  // a[k] = b
        RValue* d = write(a);
        RValue* s = read(b);
        if (d != nullptr && s != nullptr) RValue_SetIndexed(d, s, k);
      } else if (op == 3) {  // a = b[k]
        RValue* d = write(a);
        RValue* s = read(b);
        if (d != nullptr && s != nullptr && RValue_Kind(s) == VALUE_ARRAY) RValue_GetIndexed(d, s, k);
      } else if (op == 4) {
        if (RValue* d = write(a)) RValue_SetReal(d, k);
      } else if (op == 5) {
        if (RValue* d = write(a)) RValue_SetString(d, k % 2 == 0 ? "x" : "yy");
      } else if (op == 6) {
        if (RValue* d = write(a)) RValue_SetNewArray(d);
      } else if (op == 7) {  // b = the bytes of a, read back
        ValueMemoryStream stream;
        RValue_WriteToBuffer(&roots[a.root], &stream);
        TestValue back;
        stream.Rewind();
        ASSERT_TRUE(RValue_ReadFromBuffer(&back.v, &stream)) << stream.failure;
        if (RValue* d = write(b)) RValue_Assign(d, &back.v);
      } else {  // element store by the array routine
        RValue* d = write(a);
        RValue* s = read(b);
        if (d != nullptr && s != nullptr) RValue_ArraySetElement(d, s, k);
      }
      HolderScan scan;
      std::set<CountedArray*> path;
      for (RValue& r : roots) ScanValue(&r, scan, path);
      if (scan.cycle) break;
      for (auto& [array, holders] : scan.arrays) {
        ASSERT_EQ(array->refCount, static_cast<int32_t>(holders.size())) << "round " << round << " step " << step;
        if (array->owner != nullptr) {
          ASSERT_NE(std::find(holders.begin(), holders.end(), array->owner), holders.end())
              << "round " << round << " step " << step;
        }
      }
      for (auto& [record, holders] : scan.strings)
        ASSERT_EQ(record->refCount, holders) << "round " << round << " step " << step;
    }
    ReleaseAll(roots, kRoots);
  }
}

}  // namespace value_store_test
