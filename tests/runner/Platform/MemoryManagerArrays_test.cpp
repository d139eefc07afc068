// The owned-pointer array and the text buffer growth rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "runner/Platform/MemoryManager.h"
#include "runner/Platform/TextBuffer.h"
#include "runner/Platform/cARRAY_CLASS.h"

namespace memory_manager_arrays_test {

// Drives the owned-pointer array and the text buffer through growth, shrinking and release, and
// checks what each step keeps. The array tests count destructor runs in one global counter, which
// is set back to zero before the steps being measured. Elements of the plain array are built in
// storage from MemAlloc, those of the virtual one with new. Resizing to zero destroys the elements
// and frees the storage, so each array test makes that call once it is done with the array.
int g_Destroyed = 0;

// Built in manager storage, destroyed by the plain variant.
struct Plain {
  explicit Plain(int v) : value(v) {}
  ~Plain() { ++g_Destroyed; }
  int value;
};

struct Base {
  virtual ~Base() { ++g_Destroyed; }
};
struct Derived : Base {
  ~Derived() override { ++g_Destroyed; }
};

Plain* NewPlain(int v) { return new (MemAlloc(sizeof(Plain))) Plain(v); }

class MemoryManagerArray : public ::testing::Test {
 protected:
  void SetUp() override { g_Destroyed = 0; }
  // A failed ASSERT here returns from Fill only, and the calling test goes on. Slot i holds the
  // value i, which lets a test tell which element it reads.
  void Fill(int n) {
    ASSERT_TRUE(array.cARRAY_CLASS_Resize(n));
    for (int i = 0; i < n; ++i) array.items[i] = NewPlain(i);
  }
  cARRAY_CLASS<Plain> array;
};

TEST_F(MemoryManagerArray, GrowsWithNullSlotsOfPointerSize) {
  Fill(3);
  ASSERT_TRUE(array.cARRAY_CLASS_Resize(40));
  EXPECT_EQ(array.count, 40);
  for (int i = 3; i < 40; ++i) EXPECT_EQ(array.items[i], nullptr) << i;
  EXPECT_EQ(array.items[2]->value, 2);
  // The storage holds count pointers.
  void** before = reinterpret_cast<void**>(array.items);
  // Reallocating to a size the block already covers gives the same pointer back, so a block too
  // small for 40 pointers would show here by moving.
  EXPECT_EQ(MemRealloc(before, 40 * sizeof(void*)), before);
  array.cARRAY_CLASS_Resize(0);
  EXPECT_EQ(g_Destroyed, 3);
}

TEST_F(MemoryManagerArray, SameCountDoesNothing) {
  Fill(4);
  Plain** storage = array.items;
  EXPECT_TRUE(array.cARRAY_CLASS_Resize(4));
  EXPECT_EQ(array.items, storage);
  EXPECT_EQ(g_Destroyed, 0);
  array.cARRAY_CLASS_Resize(0);
}

TEST_F(MemoryManagerArray, ZeroDeletesEveryElementAndFreesTheStorage) {
  Fill(5);
  array.items[1] = nullptr;  // an empty slot is skipped
  g_Destroyed = 0;
  EXPECT_TRUE(array.cARRAY_CLASS_Resize(0));
  EXPECT_EQ(g_Destroyed, 4);
  EXPECT_EQ(array.count, 0);
  EXPECT_EQ(array.items, nullptr);
}

TEST_F(MemoryManagerArray, SmallerCountKeepsStorageAndElements) {
  Fill(6);
  Plain** storage = array.items;
  Plain* kept = array.items[5];
  EXPECT_TRUE(array.cARRAY_CLASS_Resize(2));
  // Only the count drops: slots 2 to 5 still point at live elements, which is why no destructor
  // has run.
  EXPECT_EQ(array.count, 2);
  EXPECT_EQ(array.items, storage);
  EXPECT_EQ(array.items[5], kept);
  EXPECT_EQ(g_Destroyed, 0);
  // Growing again shows the elements still there.
  EXPECT_TRUE(array.cARRAY_CLASS_Resize(6));
  EXPECT_EQ(array.items[5]->value, 5);
  array.cARRAY_CLASS_Resize(0);
  EXPECT_EQ(g_Destroyed, 6);
}

TEST_F(MemoryManagerArray, NegativeCountIsRefused) {
  Fill(2);
  EXPECT_FALSE(array.cARRAY_CLASS_Resize(-1));
  EXPECT_EQ(array.count, 2);
  array.cARRAY_CLASS_Resize(0);
}

TEST_F(MemoryManagerArray, ElementsShowingTheFreedFillAreNotDeletedAgain) {
  Fill(2);
  Plain* stale = array.items[0];
  // The destructor is run by hand and the fill laid over the first four bytes, so the element
  // looks already freed while its block is still allocated.
  stale->~Plain();
  const uint32_t fill = 0xFEEEFEEEu;
  std::memcpy(static_cast<void*>(stale), &fill, sizeof fill);
  g_Destroyed = 0;
  array.cARRAY_CLASS_Resize(0);
  EXPECT_EQ(g_Destroyed, 1);
  // The array skipped this element, so its block is still the test's to free.
  MemFree(stale);
}

TEST(MemoryManagerArrayVirtual, DeletesThroughTheVirtualDestructor) {
  g_Destroyed = 0;
  cARRAY_CLASS<Base> array;
  ASSERT_TRUE(array.cARRAY_CLASS_ResizeVirtual(3));
  array.items[0] = new Derived;
  array.items[2] = new Base;
  EXPECT_TRUE(array.cARRAY_CLASS_ResizeVirtual(1));
  EXPECT_EQ(g_Destroyed, 0);
  // Slot 2 must be back under the count before the resize to zero, which then destroys slots 0 and
  // 2 and passes over the null slot 1.
  EXPECT_TRUE(array.cARRAY_CLASS_ResizeVirtual(3));
  EXPECT_TRUE(array.cARRAY_CLASS_ResizeVirtual(0));
  EXPECT_EQ(g_Destroyed, 3);  // Derived counts twice, Base once
  EXPECT_EQ(array.items, nullptr);
}

TEST(MemoryManagerTextBuffer, ReserveGrowthTable) {
  struct Case {
    int capacity;
    int length;
    int n;
    int expected;
  };
  // The rows fit one rule: take 3/2 of the capacity, rounded down, and if length + n exceeds that,
  // take 3/2 of length + n instead. For 100/90/60, 150 is enough for 150; for 100/91/60, 151 is
  // not, giving 226. Room already free does not stop the growth, as 100/10/20 shows.
  const Case cases[] = {
      {0, 0, 10, 15},    {100, 90, 100, 285}, {100, 10, 20, 150},
      {100, 90, 60, 150}, {100, 91, 60, 226},  {1, 0, 1, 1},
      {1, 1, 1, 3},       {0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    TextBuffer buffer;
    if (c.capacity > 0) {
      ASSERT_TRUE(buffer.Reserve(c.capacity));
      // Reserve would leave 150 for a request of 100, so a block of the exact capacity is put in
      // by hand.
      buffer.Release();
      buffer.data = static_cast<char*>(std::malloc(static_cast<size_t>(c.capacity)));
      std::memset(buffer.data, 'x', static_cast<size_t>(c.capacity));
      buffer.capacity = c.capacity;
    }
    buffer.length = c.length;
    ASSERT_TRUE(buffer.Reserve(c.n));
    EXPECT_EQ(buffer.capacity, c.expected) << c.capacity << "/" << c.length << "/" << c.n;
    if (c.capacity > 0) {
      // The whole old capacity must survive, not just the first length bytes.
      EXPECT_EQ(buffer.data[c.capacity - 1], 'x');
    }
    buffer.Release();
  }
}

TEST(MemoryManagerTextBuffer, ReserveKeepsTheText) {
  TextBuffer buffer;
  ASSERT_TRUE(buffer.Reserve(10));
  // Eight bytes take in the terminator, which the length of 7 leaves out; the string comparison
  // needs it to be carried over too.
  std::memcpy(buffer.data, "listing", 8);
  buffer.length = 7;
  ASSERT_TRUE(buffer.Reserve(100));
  EXPECT_STREQ(buffer.data, "listing");
  EXPECT_EQ(buffer.length, 7);
  buffer.Release();
  EXPECT_EQ(buffer.data, nullptr);
}

TEST(MemoryManagerTextBuffer, ImpossibleGrowthIsRefused) {
  TextBuffer buffer;
  ASSERT_TRUE(buffer.Reserve(10));
  char* data = buffer.data;
  // Only the number is raised, not the text: 2000000000 + 2000000000 does not fit in an int, so
  // the request has to be refused before any memory is touched.
  buffer.length = 2000000000;
  EXPECT_FALSE(buffer.Reserve(2000000000));
  EXPECT_FALSE(buffer.Reserve(-5));
  EXPECT_EQ(buffer.data, data);
  EXPECT_EQ(buffer.capacity, 15);
  buffer.Release();
}

}  // namespace memory_manager_arrays_test
