/*
 * Checks how the pointer list hands out indices and grows. PtrList_FindOrAdd returns the position
 * of a pointer already stored or appends it, and growth keeps the old entries in place, so an
 * index holds until the list is cleared or freed. The tests read count, capacity and items
 * directly and end by releasing the storage with PtrList_Free.
 */
#include "runner/Support/PtrList.h"

#include <gtest/gtest.h>

#include <vector>

namespace ptr_list_test {

TEST(PtrList, FindsOrAppendsInInsertionOrder) {
  ptrlist::PtrList list;
  ptrlist::PtrList_Init(&list);
  EXPECT_EQ(list.capacity, 32);
  EXPECT_EQ(list.count, 0);
  int a = 0, b = 0;
  EXPECT_EQ(ptrlist::PtrList_FindOrAdd(&list, &a), 0);
  EXPECT_EQ(ptrlist::PtrList_FindOrAdd(&list, &b), 1);
  EXPECT_EQ(ptrlist::PtrList_FindOrAdd(&list, &a), 0);  // one copy
  EXPECT_EQ(list.count, 2);
  ptrlist::PtrList_Clear(&list);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.capacity, 32);
  // &b held index 1 before the clear and gets 0 now: clearing forgets the entries but keeps the 32
  // slots.
  EXPECT_EQ(ptrlist::PtrList_FindOrAdd(&list, &b), 0);
  ptrlist::PtrList_Free(&list);
  EXPECT_EQ(list.items, nullptr);
}

TEST(PtrList, The33rdPointerDoublesTheCapacity) {
  ptrlist::PtrList list;
  ptrlist::PtrList_Init(&list);
  std::vector<int> cells(40);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(ptrlist::PtrList_FindOrAdd(&list, &cells[i]), i);
  EXPECT_EQ(list.capacity, 32);
  EXPECT_EQ(ptrlist::PtrList_FindOrAdd(&list, &cells[32]), 32);
  EXPECT_EQ(list.capacity, 64);
  for (int i = 0; i < 33; ++i) EXPECT_EQ(list.items[i], &cells[i]);
  ptrlist::PtrList_Free(&list);
}

TEST(PtrList, AFullListGrowsEvenWhenThePointerIsPresent) {
  ptrlist::PtrList list;
  ptrlist::PtrList_Init(&list);
  std::vector<int> cells(32);
  for (int& c : cells) ptrlist::PtrList_FindOrAdd(&list, &c);
  // Room is made before the search: at 32 of 32 the capacity doubles although the pointer is found
  // at 5.
  EXPECT_EQ(ptrlist::PtrList_FindOrAdd(&list, &cells[5]), 5);
  EXPECT_EQ(list.capacity, 64);
  EXPECT_EQ(list.count, 32);
  ptrlist::PtrList_Free(&list);
}

TEST(PtrList, AZeroedListStartsAt32) {
  ptrlist::PtrList list;
  int a = 0;
  EXPECT_EQ(ptrlist::PtrList_FindOrAdd(&list, &a), 0);
  EXPECT_EQ(list.capacity, 32);
  ptrlist::PtrList_Free(&list);
}

}  // namespace ptr_list_test
