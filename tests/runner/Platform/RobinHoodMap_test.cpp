// The Robin Hood map template behind MemberHash, NameIndexMap and IntHashMap.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "runner/Base/MurmurHash3.h"
#include "runner/Platform/RobinHoodMap.h"

namespace robin_hood_map_test {

RValue* Cell(intptr_t n) { return reinterpret_cast<RValue*>(n * 16); }

// Every key lands on one hash: only the key comparison keeps them apart.
struct ConstantHashTraits {
  // Any constant would do, but 5 also makes a table of 8 wrap: the home is position 5, so four
  // keys have to fill 5, 6, 7 and 0.
  static uint32_t Hash(int32_t) { return 5; }
  static bool Equal(int32_t a, int32_t b) { return a == b; }
};
using CollidingMap = RobinHoodMap<int32_t, int32_t, ConstantHashTraits>;

// Ties Create and Destroy to a scope, so the table is released even when a failed ASSERT leaves
// the test early. The this-> is needed because the base class depends on the template parameter.
template <typename Map>
struct Owned : Map {
  explicit Owned(int32_t capacity) { this->Create(capacity); }
  ~Owned() { this->Destroy(); }
};

// Every used entry is reachable from its home position without passing an entry that sits
// closer to its own home than the probe has walked.
template <typename Map>
void ExpectRobinHoodOrder(const Map& map) {
  // A hash of 0 marks an unused position. For each used one, the walk starts at its home and wraps
  // with the mask: with capacity 8, home 6 and p = 1 it passes 6, 7 and 0, with walked at 0, 1 and
  // 2. A hole on the way, or an entry nearer its own home than walked, would let a search stop too
  // early.
  for (int32_t p = 0; p < map.capacity; ++p) {
    if (map.entries[p].hash == 0) continue;
    const int32_t home = static_cast<int32_t>(map.entries[p].hash & static_cast<uint32_t>(map.mask));
    for (int32_t q = home, walked = 0; q != p; q = (q + 1) & map.mask, ++walked) {
      ASSERT_NE(map.entries[q].hash, 0u) << "hole before entry at " << p;
      ASSERT_GE(map.DistanceAt(q), walked) << "entry at " << p << " is out of order";
    }
  }
}

// Each threshold is six tenths of the capacity, rounded down: 16 gives 9.6 and so 9, 128 gives
// 76.8 and so 76. The mask works as capacity - 1 because the capacities are powers of two.
TEST(RobinHoodMap, GrowThresholdsInSinglePrecision) {
  struct Case {
    int32_t capacity;
    int32_t threshold;
  } cases[] = {{8, 4}, {16, 9}, {32, 19}, {128, 76}, {256, 153}, {512, 307}};
  for (const Case& c : cases) {
    Owned<MemberHash> map(c.capacity);
    EXPECT_EQ(map.growThreshold, c.threshold) << c.capacity;
    EXPECT_EQ(map.mask, c.capacity - 1);
    EXPECT_EQ(map.count, 0);
  }
}

// The threshold for 8 is 4, yet five ids fit: growth comes when the count before an insert is
// already above the threshold. The sixth insert finds 5 > 4 and doubles the table, after which
// every earlier id must be found under the new mask.
TEST(RobinHoodMap, MemberHashGrowsOnTheSixthId) {
  Owned<MemberHash> map(8);
  for (int32_t id = 0; id < 5; ++id) map.Insert(id * 7, Cell(id + 1));
  EXPECT_EQ(map.capacity, 8);
  EXPECT_EQ(map.count, 5);
  map.Insert(100, Cell(99));
  EXPECT_EQ(map.capacity, 16);
  EXPECT_EQ(map.growThreshold, 9);
  EXPECT_EQ(map.count, 6);
  for (int32_t id = 0; id < 5; ++id) {
    ASSERT_NE(map.FindSlot(id * 7), nullptr);
    EXPECT_EQ(map.FindSlot(id * 7)->value, Cell(id + 1));
  }
  EXPECT_EQ(map.FindSlot(100)->value, Cell(99));
}

// Replacing must neither raise the count nor disturb the neighbour: after three inserts there are
// two entries, and id 11 keeps its own cell.
TEST(RobinHoodMap, InsertingAPresentIdReplacesTheCell) {
  Owned<MemberHash> map(8);
  map.Insert(3, Cell(1));
  map.Insert(11, Cell(2));
  map.Insert(3, Cell(3));
  EXPECT_EQ(map.count, 2);
  EXPECT_EQ(map.FindSlot(3)->value, Cell(3));
  EXPECT_EQ(map.FindSlot(11)->value, Cell(2));
}

// The hash is 1 - k * 0x61C8864F in unsigned 32-bit arithmetic, so key -1 gives 1 + 0x61C8864F.
// The traits version drops the top bit, turning 0x9E3779B2 into 0x1E3779B2.
TEST(RobinHoodMap, IntHashIsComputedWithWrapAround) {
  EXPECT_EQ(IntHashMap_Hash(0), 1u);
  EXPECT_EQ(IntHashMap_Hash(1), 0x9E3779B2u);
  EXPECT_EQ(IntHashMap_Hash(-1), 0x61C88650u);
  EXPECT_EQ(IntHashMap_Hash(INT32_MAX), 1u - 0x7FFFFFFFu * 0x61C8864Fu);
  EXPECT_EQ(IntKeyTraits::Hash(1), 0x1E3779B2u);
}

TEST(RobinHoodMap, KeyWhoseHashReadsAsEmptyIsStillStored) {
  // 1 - k * 0x61C8864F has its low 31 bits clear for this key.
  const int32_t key = 1903481007;
  // Guards the premise: should the hash function change, this fails first, instead of the test
  // passing with a key that no longer hashes to the empty mark of 0.
  ASSERT_EQ(IntHashMap_Hash(key) & 0x7FFFFFFFu, 0u);
  Owned<IntHashMap<int32_t>> map(8);
  map.Insert(key, 42);
  map.Insert(0x7FFFFFFF, 43);
  EXPECT_EQ(map.count, 2);
  ASSERT_NE(map.FindEntry(key), nullptr);
  EXPECT_EQ(map.FindEntry(key)->value, 42);
  EXPECT_EQ(map.FindEntry(0x7FFFFFFF)->value, 43);
}

TEST(RobinHoodMap, SharedHashesStayApartByKey) {
  Owned<CollidingMap> map(8);
  for (int32_t k = 0; k < 4; ++k) map.Insert(k, k * 10);
  EXPECT_EQ(map.count, 4);
  for (int32_t k = 0; k < 4; ++k) {
    ASSERT_GE(map.FindIndex(k), 0) << k;
    EXPECT_EQ(map.entries[map.FindIndex(k)].value, k * 10);
  }
  // Key 9 shares its hash with all four stored keys, so the search has to compare and reject them
  // before it answers -1.
  EXPECT_EQ(map.FindIndex(9), -1);
  map.Insert(2, 99);
  EXPECT_EQ(map.count, 4);
  EXPECT_EQ(map.entries[map.FindIndex(2)].value, 99);
}

// All names are built before the first c_str() is taken, so no later push_back can move the
// strings while the map is in use. With a threshold of 76, the 77th insert still fits and the next
// one doubles the table.
TEST(RobinHoodMap, NameMapGrowsOnThe78thName) {
  std::vector<std::string> names;
  for (int i = 0; i < 80; ++i) names.push_back("name_" + std::to_string(i));
  Owned<NameIndexMap> map(128);
  for (int i = 0; i < 77; ++i) map.Insert(names[i].c_str(), i);
  EXPECT_EQ(map.capacity, 128);
  map.Insert(names[77].c_str(), 77);
  EXPECT_EQ(map.capacity, 256);
  EXPECT_EQ(map.count, 78);
  for (int i = 0; i < 78; ++i) EXPECT_EQ(map.entries[map.FindIndex(names[i].c_str())].value, i);
}

TEST(RobinHoodMap, SameNameTwiceUpdatesTheValue) {
  Owned<NameIndexMap> map(128);
  const char* name = "speed";
  map.Insert(name, 1);
  map.Insert(name, 2);
  EXPECT_EQ(map.count, 1);
  EXPECT_EQ(map.entries[map.FindIndex("speed")].value, 2);
  // An equal text at another address is the same name.
  std::string copy = "speed";
  map.Insert(copy.c_str(), 3);
  EXPECT_EQ(map.count, 1);
  EXPECT_EQ(map.entries[map.FindIndex(name)].value, 3);
}

TEST(RobinHoodMap, NamesWithTheSameHashAreBothFound) {
  // Found by search: the two names share their 31-bit hash.
  const char* a = "var_120";
  const char* b = "var_22307";
  ASSERT_EQ(String_Hash(a) & 0x7FFFFFFFu, String_Hash(b) & 0x7FFFFFFFu);
  Owned<NameIndexMap> map(128);
  map.Insert(a, 1);
  // Asked while only the other name is stored: an equal hash must not pass for an equal name, so
  // the texts have to be compared.
  EXPECT_EQ(map.FindIndex(b), -1);
  map.Insert(b, 2);
  EXPECT_EQ(map.count, 2);
  EXPECT_EQ(map.entries[map.FindIndex(a)].value, 1);
  EXPECT_EQ(map.entries[map.FindKey(b)].value, 2);
}

// Numbering follows table positions, not the order of insertion, so the expected order comes from
// a direct scan of the entries. Valid numbers run from 0 to count - 1; -1 and count itself both
// give null.
TEST(RobinHoodMap, EntryAtWalksInTableOrder) {
  Owned<MemberHash> map(16);
  for (int32_t id : {4, 9, 1, 30}) map.Insert(id, Cell(id));
  std::vector<int32_t> order;
  for (int32_t p = 0; p < map.capacity; ++p) {
    if (map.entries[p].hash != 0) order.push_back(map.entries[p].key);
  }
  ASSERT_EQ(order.size(), 4u);
  for (int32_t n = 0; n < 4; ++n) EXPECT_EQ(map.EntryAt(n)->key, order[n]);
  EXPECT_EQ(map.EntryAt(map.count), nullptr);
  EXPECT_EQ(map.EntryAt(map.count - 1)->key, order.back());
  EXPECT_EQ(map.EntryAt(-1), nullptr);
  int32_t key = -1;
  EXPECT_NE(map.GetNth(2, &key), nullptr);
  EXPECT_EQ(key, order[2]);
}

TEST(RobinHoodMap, CursorsVisitEveryUsedEntryOnce) {
  Owned<MemberHash> map(8);
  // Keys chosen so one lands in the last position of the table.
  for (int32_t id = 0; id < 5; ++id) map.Insert(id, Cell(id + 1));
  // NextUsed moves the position on by itself and returns null at the end, so the loop relies on
  // cells that are not null. That is why id 0 was stored with Cell(1).
  std::vector<int32_t> seen;
  int32_t position = 0;
  int32_t key;
  while (map.NextUsed(&position, &key) != nullptr) seen.push_back(key);
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(map.NextUsed(&position, &key), nullptr);  // stays at the end, reads nothing past it
  position = map.capacity + 3;
  EXPECT_EQ(map.NextUsed(&position, &key), nullptr);

  // TakeNextEntry removes what it returns, so a full pass must leave the count at 0 and every hash
  // cleared, not merely visit the entries.
  int32_t cursor = 0;
  int taken = 0;
  while (map.TakeNextEntry(&cursor) != nullptr) ++taken;
  EXPECT_EQ(taken, 5);
  EXPECT_EQ(map.count, 0);
  for (int32_t p = 0; p < map.capacity; ++p) EXPECT_EQ(map.entries[p].hash, 0u);
}

// Two steps insert and the third removes, which makes 4000 inserts and 2000 removals over 10001
// possible keys. Many of the removals meet an absent key, and the result must then be false, as
// erase returns 0. The fixed seed repeats the same run each time.
TEST(RobinHoodMap, MatchesAReferenceMapThroughInsertsAndRemovals) {
  Owned<IntHashMap<int32_t>> map(8);
  std::unordered_map<int32_t, int32_t> reference;
  std::mt19937 random(1234);
  std::uniform_int_distribution<int32_t> keys(-5000, 5000);
  for (int step = 0; step < 6000; ++step) {
    const int32_t key = keys(random);
    if (step % 3 == 2) {
      EXPECT_EQ(map.Remove(key), reference.erase(key) == 1) << key;
    } else {
      map.Insert(key, step);
      reference[key] = step;
    }
  }
  EXPECT_EQ(map.count, static_cast<int32_t>(reference.size()));
  for (const auto& [key, value] : reference) {
    ASSERT_NE(map.FindEntry(key), nullptr) << key;
    EXPECT_EQ(map.FindEntry(key)->value, value);
  }
  // These keys lie outside the range that was drawn, so each search must end at -1 in a
  // well-filled table.
  for (int32_t key = 6000; key < 6100; ++key) EXPECT_EQ(map.FindIndex(key), -1);
  ExpectRobinHoodOrder(map);
}

// The first map never had Create called, so a search must notice that there is no table before it
// probes. The second has a table with no entries, where removing must report false.
TEST(RobinHoodMap, EmptyOrUncreatedMapFindsNothing) {
  NameIndexMap map;
  EXPECT_EQ(map.FindIndex("x"), -1);
  Owned<NameIndexMap> created(128);
  EXPECT_EQ(created.FindIndex("x"), -1);
  EXPECT_FALSE(created.Remove("x"));
}

}  // namespace robin_hood_map_test
