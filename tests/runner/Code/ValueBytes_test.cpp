// Byte encoding of values: round trips for every kind and refusal of bad data.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ValueTestSupport.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/ValueBytes.h"
#include "testkit/ChildProcess.h"

namespace value_bytes_test {

// Returns void because ASSERT_TRUE needs that. A failed read leaves only this helper, so the
// caller's own checks still run, on whatever out then holds.
void RoundTrip(const RValue* in, RValue* out) {
  ValueMemoryStream stream;
  RValue_WriteToBuffer(in, &stream);
  stream.Rewind();
  ASSERT_TRUE(RValue_ReadFromBuffer(out, &stream));
  // Bytes left over would mean the reader takes fewer bytes than the writer made, which would
  // shift every value stored after this one.
  EXPECT_EQ(stream.Remaining(), 0u);
}

TEST(ValueBytes, ScalarRoundTrips) {
  struct Case {
    uint32_t kind;
    double number;
  } cases[] = {{VALUE_REAL, -2.75}, {VALUE_BOOL, 1}, {VALUE_INT32, -123456}, {VALUE_INT64, 1e15},
               {VALUE_UNDEFINED, 0}, {VALUE_UNSET, 0}, {VALUE_NULL, 0}, {VALUE_ITERATOR, 0}};
  for (const Case& c : cases) {
    TestValue in;
    MakeValue(&in.v, c.kind, c.number);
    RValue out{};
    RoundTrip(&in.v, &out);
    EXPECT_EQ(out.kind, in.v.kind);
    // Comparing the eight payload bytes as one integer covers each kind in the table, and for
    // reals it checks the exact bits rather than a rounded value.
    EXPECT_EQ(out.v64, in.v.v64) << c.kind;
  }
  TestValue marked;
  MakeValue(&marked.v, VALUE_REAL, 7);
  marked.v.kind |= VALUE_MARK_DS_LIST;  // a marked number keeps only its kind word
  RValue out{};
  RoundTrip(&marked.v, &out);
  // The whole kind word is compared, since the mark sits in bits beside the plain kind. The
  // payload 7 is not stored, so 0.0 comes back.
  EXPECT_EQ(out.kind, VALUE_REAL | VALUE_MARK_DS_LIST);
  EXPECT_EQ(out.val, 0.0);
}

TEST(ValueBytes, StringsAndNestedArrays) {
  TestValue in, out;
  RValue_SetString(RValue_ArrayElementForWrite(&in.v, 1), "text");
  // An index is row * ARRAY_INDEX_STRIDE + column, so this is row 2, column 0. Row 0 gets length 2
  // from the string at column 1, and row 1 exists with length 0, which gives the three rows
  // checked below.
  RValue* inner = RValue_ArrayElementForWrite(&in.v, ARRAY_INDEX_STRIDE * 2);
  RValue_SetInt32(RValue_ArrayElementForWrite(inner, 2), 42);
  RoundTrip(&in.v, &out.v);
  ASSERT_EQ(RValue_Kind(&out.v), VALUE_ARRAY);
  // The owner is an address, so it can't come from the bytes: the reader must point it at the
  // value it has just filled.
  EXPECT_EQ(out.v.pArray->owner, &out.v);
  EXPECT_EQ(out.v.pArray->rowCount, 3);
  EXPECT_EQ(RValue_ArrayElementOrNull(&out.v, 0)->val, 0.0);
  EXPECT_STREQ(RValue_GetText(RValue_ArrayElementOrNull(&out.v, 1)), "text");
  EXPECT_EQ(out.v.pArray->rows[1].length, 0);
  RValue* innerOut = RValue_ArrayElementOrNull(&out.v, ARRAY_INDEX_STRIDE * 2);
  ASSERT_EQ(RValue_Kind(innerOut), VALUE_ARRAY);
  EXPECT_EQ(RValue_ArrayElementOrNull(innerOut, 2)->v32, 42);

  // An array value without a record is written as an array with no rows. Reading it gives a real
  // record with rowCount 0, not a null pointer.
  TestValue noRecord, back;
  noRecord.v.kind = VALUE_ARRAY;
  noRecord.v.pArray = nullptr;
  RoundTrip(&noRecord.v, &back.v);
  ASSERT_EQ(RValue_Kind(&back.v), VALUE_ARRAY);
  EXPECT_EQ(back.v.pArray->rowCount, 0);
}

TEST(ValueBytes, PointersAreWrittenWholeAndNeverRevived) {
  TestValue in;
  int target = 0;
  RValue_SetPtr(&in.v, &target);
  ValueMemoryStream stream;
  RValue_WriteToBuffer(&in.v, &stream);
  // Four bytes of kind word and eight of address. The address is written at full width, but
  // reading gives a null pointer of the same kind, because an address means nothing once the data
  // is loaded elsewhere.
  ASSERT_EQ(stream.Size(), 12u);
  int64_t written = 0;
  std::memcpy(&written, stream.Data() + 4, 8);
  EXPECT_EQ(written, reinterpret_cast<intptr_t>(&target));
  stream.Rewind();
  RValue out{};
  ASSERT_TRUE(RValue_ReadFromBuffer(&out, &stream));
  EXPECT_EQ(RValue_Kind(&out), VALUE_PTR);
  EXPECT_EQ(out.ptr, nullptr);

  TestValue object;
  // The writer must not look inside the object: this address really leads to an int. An object is
  // stored as its kind word alone, hence the 4 bytes below.
  RValue_SetObject(&object.v, reinterpret_cast<TBObjectBase*>(&target));
  ValueMemoryStream objects;
  RValue_WriteToBuffer(&object.v, &objects);
  EXPECT_EQ(objects.Size(), 4u);
  objects.Rewind();
  ASSERT_TRUE(RValue_ReadFromBuffer(&out, &objects));
  EXPECT_EQ(RValue_Kind(&out), VALUE_OBJECT);
  EXPECT_EQ(out.pObject, nullptr);
}

// Each row is a list of 32-bit words: kind, then payload, or for an array the row count, then each
// row's length and elements. Counts that are negative or larger than the data could fill are
// refused by their own message, before any element is read.
TEST(ValueBytes, BadDataIsRefused) {
  struct Case {
    std::vector<int32_t> words;
    const char* failure;
  } cases[] = {
      {{}, "value data ends early"},
      {{VALUE_REAL, 0}, "value data ends early"},
      {{VALUE_ARRAY}, "value data ends early"},
      {{VALUE_ARRAY, -1}, "value data has a bad array row count"},
      {{VALUE_ARRAY, 0x7FFFFFFF}, "value data has a bad array row count"},
      {{VALUE_ARRAY, 1, 1000000}, "value data has a bad array row length"},
      {{VALUE_ARRAY, 1, 2, VALUE_INT32, 5, VALUE_INT64}, "value data ends early"},
      {{VALUE_INT64, 1}, "value data ends early"},
  };
  for (const Case& c : cases) {
    // For the empty row the size is 0 and data() may be null, so the reader has to fail on the
    // size alone.
    ValueMemoryStream stream(reinterpret_cast<const uint8_t*>(c.words.data()), c.words.size() * 4);
    TestValue out;
    EXPECT_FALSE(RValue_ReadFromBuffer(&out.v, &stream));
    EXPECT_STREQ(stream.failure, c.failure);
  }
  // A string without its NUL.
  const uint8_t unterminated[] = {1, 0, 0, 0, 'a', 'b'};
  // The first four bytes are the string kind in little-endian order. The text runs to the end of
  // the data without a terminator, and the value must then read as empty text, not as "ab".
  ValueMemoryStream stream(unterminated, sizeof unterminated);
  TestValue out;
  EXPECT_FALSE(RValue_ReadFromBuffer(&out.v, &stream));
  EXPECT_STREQ(RValue_GetText(&out.v), "");
  // Arrays nested past the limit.
  std::vector<int32_t> deep;
  // Each level is an array of one row with one element, three words in all. The closing undefined
  // makes the data complete, so the depth is the only ground for refusal.
  for (int i = 0; i < 600; ++i) deep.insert(deep.end(), {VALUE_ARRAY, 1, 1});
  deep.push_back(VALUE_UNDEFINED);
  ValueMemoryStream nested(reinterpret_cast<const uint8_t*>(deep.data()), deep.size() * 4);
  TestValue deepOut;
  EXPECT_FALSE(RValue_ReadFromBuffer(&deepOut.v, &nested));
  EXPECT_STREQ(nested.failure, "value data nests arrays too deeply");
}

// A saved game writes every variable: an array holding itself must write, and load back.
TEST(ValueBytes, ArrayHoldingItselfWritesAndReadsBack) {
  // Runs in a child process because endless recursion would overflow the stack and end the whole
  // test program. Each failed check returns its own exit code, which tells them apart in the
  // parent.
  const testkit::ChildResult run = testkit::RunInChild([] {
    RValue a;
    RValue_InitUnset(&a);
    RValue_SetReal(RValue_ArrayElementForWrite(&a, 1), 7);
    // Storing the array in itself comes last: an ordinary element write to an array that is
    // already held elsewhere may copy it, and the cycle would be lost.
    RValue_ArraySetElement(&a, &a, 0);
    ValueMemoryStream stream;
    RValue_WriteToBuffer(&a, &stream);
    stream.Rewind();
    RValue out{};
    if (!RValue_ReadFromBuffer(&out, &stream) || stream.Remaining() != 0) return 1;
    // The array met again inside itself is written as undefined.
    const RValue* innermost = nullptr;
    if (NestedArrayLevels(&out, &innermost) != 1) return 2;
    if (innermost == nullptr || RValue_Kind(innermost) != VALUE_UNDEFINED) return 3;
    if (RValue_ArrayElementOrNull(&out, 1)->val != 7) return 4;
    return 0;
  });
  EXPECT_EQ(run.exitCode, 0) << "signal " << run.signal << "\n" << run.output;
}

// Held twice, a cycle would double the data at every level down to the nesting limit.
TEST(ValueBytes, ArrayHoldingItselfTwiceWritesEachOnce) {
  const testkit::ChildResult run = testkit::RunInChild([] {
    RValue a;
    RValue_InitUnset(&a);
    RValue shared;
    RValue_InitUnset(&shared);
    RValue_SetReal(RValue_ArrayElementForWrite(&shared, 0), 3);
    RValue_ArraySetElement(&a, &shared, 3);
    RValue_ArraySetElement(&a, &shared, 2);
    RValue_ArraySetElement(&a, &a, 0);
    // Straight into the row: a script write would copy the array it is held in.
    RValue_Assign(RValue_ArrayElementOrNull(&a, 1), RValue_ArrayElementOrNull(&a, 0));
    // Checks the setup, not the writer: if element 1 held a copy, the array would not contain
    // itself twice and the checks below would prove little.
    if (RValue_ArrayElementOrNull(&a, 1)->pArray != a.pArray) return 5;
    ValueMemoryStream stream;
    RValue_WriteToBuffer(&a, &stream);
    stream.Rewind();
    RValue out{};
    if (!RValue_ReadFromBuffer(&out, &stream) || stream.Remaining() != 0) return 1;
    for (int32_t i : {0, 1})
      if (RValue_Kind(RValue_ArrayElementOrNull(&out, i)) != VALUE_UNDEFINED) return 2;
    // A container beside itself, not inside, is written in full both times.
    for (int32_t i : {2, 3}) {
      RValue* copy = RValue_ArrayElementOrNull(&out, i);
      if (RValue_Kind(copy) != VALUE_ARRAY || RValue_ArrayElementOrNull(copy, 0)->val != 3) return 3;
    }
    return 0;
  });
  EXPECT_EQ(run.exitCode, 0) << "signal " << run.signal << "\n" << run.output;
}

// Whatever is written reads back; within the limit it reads back exactly, deeper arrays come
// back as undefined at the limit.
TEST(ValueBytes, NestedArraysAlwaysReadBack) {
  constexpr int kLimit = VALUE_ARRAY_NESTING_LIMIT;
  for (int levels : {1, 2, kLimit - 1, kLimit, kLimit + 1, 600}) {
    SCOPED_TRACE(levels);
    TestValue in, out;
    MakeNestedArrays(&in.v, levels);
    ValueMemoryStream stream;
    RValue_WriteToBuffer(&in.v, &stream);
    stream.Rewind();
    ASSERT_TRUE(RValue_ReadFromBuffer(&out.v, &stream)) << stream.failure;
    EXPECT_EQ(stream.Remaining(), 0u);
    const RValue* innermost = nullptr;
    // With kLimit + 1 levels the writer replaces the innermost array by undefined, so kLimit
    // arrays come back and the reader, which refuses deeper data, accepts the stream.
    EXPECT_EQ(NestedArrayLevels(&out.v, &innermost), levels < kLimit ? levels : kLimit);
    if (levels <= kLimit) {
      EXPECT_EQ(innermost, nullptr);  // the innermost empty array
    } else {
      ASSERT_NE(innermost, nullptr);
      EXPECT_EQ(innermost->kind, VALUE_UNDEFINED);
    }
    // What was read writes the same bytes again.
    ValueMemoryStream again;
    RValue_WriteToBuffer(&out.v, &again);
    ASSERT_EQ(again.Size(), stream.Size());
    EXPECT_EQ(std::memcmp(again.Data(), stream.Data(), stream.Size()), 0);
  }
}

// Only arrays count towards the limit: other values at that depth, and an array one level
// above it, are written as they are.
TEST(ValueBytes, TheLimitCutsOnlyArrays) {
  constexpr int kLimit = VALUE_ARRAY_NESTING_LIMIT;
  TestValue in, out;
  MakeNestedArrays(&in.v, kLimit);
  // Goes down through element 0 until an array has none, which is the empty array at level kLimit.
  // Its elements lie one step deeper than any array may.
  RValue* deepest = &in.v;
  while (RValue* first = RValue_ArrayElementOrNull(deepest, 0)) deepest = first;
  RValue_SetString(RValue_ArrayElementForWrite(deepest, 0), "deep");
  RValue_SetInt64(RValue_ArrayElementForWrite(deepest, 1), 1234567890123LL);
  ValueMemoryStream stream;
  RValue_WriteToBuffer(&in.v, &stream);
  stream.Rewind();
  ASSERT_TRUE(RValue_ReadFromBuffer(&out.v, &stream)) << stream.failure;
  EXPECT_EQ(NestedArrayLevels(&out.v), kLimit);
  RValue* level = &out.v;
  // Starts at 1 because out.v is itself the first level, so kLimit - 1 steps reach the deepest
  // array.
  for (int i = 1; i < kLimit; ++i) level = RValue_ArrayElementOrNull(level, 0);
  EXPECT_STREQ(RValue_GetText(RValue_ArrayElementOrNull(level, 0)), "deep");
  EXPECT_EQ(RValue_ArrayElementOrNull(level, 1)->kind, VALUE_INT64);
  EXPECT_EQ(RValue_ArrayElementOrNull(level, 1)->v64, 1234567890123LL);
}

}  // namespace value_bytes_test
