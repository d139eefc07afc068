/*
 * Exercises the script map at two levels: the CDS_Map object and its key hash directly, and the
 * ds_map built-ins by name through the fixture's Call. One rule carries most expectations: the low
 * bits of a key's hash pick a bucket, a new entry joins the end of that bucket's chain, and
 * iteration runs bucket by bucket along the chains, so an expected order can be worked out from
 * the hashes. Shorter tests pin single behaviours with fixed keys, while the long ones play
 * pseudo-random runs against a std::map, a vector of buckets or a Python script. Their seeds are
 * fixed, so a failing run can be repeated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "runner/Support/CDS_Map.h"
#include "runner/Support/DS_TestSupport.h"
#include "testkit/PythonReference.h"
#include "testkit/ScratchDir.h"

namespace ds_map_test {

using DsMapTest = DsTest;

// Pins exact hash values because iteration order depends on them, and scripts can see that order.
// A change to the hash would reorder every walk even if lookups still worked.
TEST_F(DsMapTest, KeyHashesAndBuckets) {
  struct Case {
    Val key;
    uint32_t hash;
  };
  // The empty string gives all ones, the CRC register's starting value, so the result is the
  // register as it stands, with no final inversion.
  const std::vector<Case> cases = {{"abc", 0xCADBBE3Du}, {1.0, 0x3807EC16u}, {"", 0xFFFFFFFFu}};
  for (const Case& c : cases) EXPECT_EQ(DsMap_HashKey(c.key.get()), c.hash);
  // With 256 buckets the low eight bits choose the bucket: 0xCADBBE3D ends in 0x3D, which is 61.
  // The walk tests below rely on these numbers, with "b" in 6 coming before 1 in 22 and "a" in
  // 188.
  EXPECT_EQ(DsMap_HashKey(Val("abc").get()) & 255, 61u);
  EXPECT_EQ(DsMap_HashKey(Val(1.0).get()) & 255, 22u);
  EXPECT_EQ(DsMap_HashKey(Val("a").get()) & 255, 188u);
  EXPECT_EQ(DsMap_HashKey(Val("b").get()) & 255, 6u);
  EXPECT_EQ(DsMap_HashKey(Val().get()), 0u);
  // Integer kinds must hash as the equal real does. Lookup compares hashes before keys, so a
  // different hash would keep int32 3 from ever finding an entry stored under 3.
  EXPECT_EQ(DsMap_HashKey(Val::Int32(3).get()), DsMap_HashKey(Val(3).get()));
  EXPECT_EQ(DsMap_HashKey(Val::Int64(3).get()), DsMap_HashKey(Val(3).get()));
}

TEST_F(DsMapTest, InsertKeepsTheFirstValueAndSetReplaces) {
  CDS_Map map;
  bool inserted = false;
  map.Insert(Val("a").get(), Val(1).get(), &inserted);
  EXPECT_TRUE(inserted);
  // A second Insert of a held key clears the flag and leaves the stored value at 1. Set below
  // overwrites it and hands the previous value back through its third argument.
  map.Insert(Val("a").get(), Val(2).get(), &inserted);
  EXPECT_FALSE(inserted);
  EXPECT_EQ(map.Find(Val("a").get())->value.val, 1);
  Val old;
  map.Set(Val("a").get(), Val(2).get(), old.get());
  EXPECT_EQ(old.num(), 1);
  EXPECT_EQ(map.Find(Val("a").get())->value.val, 2);
  // Three calls with one key leave one entry, so neither the refused Insert nor Set linked a
  // second.
  EXPECT_EQ(map.Size(), 1);
}

TEST_F(DsMapTest, NumericKindsMeetButStringsDoNot) {
  CDS_Map map;
  map.Insert(Val(3).get(), Val("three").get(), nullptr);
  EXPECT_NE(map.Find(Val::Int32(3).get()), nullptr);
  EXPECT_NE(map.Find(Val::Int64(3).get()), nullptr);
  EXPECT_EQ(map.Find(Val("3").get()), nullptr);
  // 0.1 + 0.2 compares equal to 0.3 but hashes differently: different keys.
  map.Insert(Val(0.1 + 0.2).get(), Val(1).get(), nullptr);
  // The sum is 0.30000000000000004, whose bytes differ from those of 0.3. Lookup needs equal
  // hashes as well as a tolerant comparison, so closeness alone does not find the entry.
  EXPECT_EQ(map.Find(Val(0.3).get()), nullptr);
}

TEST_F(DsMapTest, IterationVisitsEveryEntryOnceInBucketOrder) {
  CDS_Map map;
  // 300 keys in 256 buckets force at least one bucket to hold two or more, so the walk has to step
  // along a chain as well as from bucket to bucket.
  for (int i = 0; i < 300; ++i) map.Insert(Val(i).get(), Val(i).get(), nullptr);
  std::set<double> seen;
  uint32_t lastBucket = 0;
  for (DsMapEntry* e = map.First(); e != nullptr; e = map.NextAfter(&e->key)) {
    const uint32_t bucket = DsMap_HashKey(&e->key) & 255;
    // Equal buckets are allowed because neighbours in one chain share a bucket; only a step back
    // to a lower bucket is wrong.
    EXPECT_GE(bucket, lastBucket);
    lastBucket = bucket;
    EXPECT_TRUE(seen.insert(e->key.val).second);
  }
  EXPECT_EQ(seen.size(), 300u);
  EXPECT_EQ(map.NextAfter(&map.Last()->key), nullptr);
  // An absent key gives null just as the last entry does, so a caller cannot tell the end of a
  // walk from a key that is not there.
  EXPECT_EQ(map.NextAfter(Val("absent").get()), nullptr);
  EXPECT_EQ(map.PreviousBefore(&map.First()->key), nullptr);
}

// Keys that compare equal under different hashes (1 and "1"; two numbers within the tolerance) are
// separate entries; a walk by key, as a script makes it with copies of the keys, must still visit
// each once in the map's own order and end. Capped at 2n steps so a walk that loops fails.
TEST_F(DsMapTest, WalksByKeyVisitEveryEntryOnceWhenKeysCompareEqual) {
  CDS_Map map;
  const std::vector<Val> keys = {1, "1", 2, "2", 0.3, 0.1 + 0.2, "a", "b", Val::Int64(7), "7", Val::Int32(1), "x"};
  for (size_t i = 0; i < keys.size(); ++i) map.Insert(keys[i].get(), Val(static_cast<int>(i)).get(), nullptr);
  // Twelve keys give eleven entries: int32 1 has the hash of the real 1 and compares equal to it,
  // so its Insert is refused. The others stay apart, "1" and 1 included, because their hashes
  // differ.
  ASSERT_EQ(map.Size(), static_cast<int32_t>(keys.size()) - 1) << "int32 1 meets 1";
  const size_t n = static_cast<size_t>(map.Size());

  // Holds entry addresses rather than keys, since several keys here compare equal and only the
  // address tells which entry a walk reached. The addresses stay good because nothing is added to
  // or deleted from the map afterwards.
  std::vector<const DsMapEntry*> order;  // bucket by bucket, each chain in link order
  for (int32_t b = 0; b <= map.table->mask; ++b) {
    for (const DsHashNode* node = map.table->buckets[b].first; node != nullptr; node = node->next) {
      order.push_back(&node->entry);
    }
  }
  ASSERT_EQ(order.size(), n);

  struct Walk {
    const char* name;
    bool byCopy;
    bool forward;
  };
  // Copies and own keys are walked separately because an own key can be recognised by its address,
  // while a copy can only be matched by hash and comparison, which is where equal keys could send
  // a walk to the wrong entry.
  for (const Walk& walk : {Walk{"copies forward", true, true}, Walk{"copies backward", true, false},
                           Walk{"own keys forward", false, true}, Walk{"own keys backward", false, false}}) {
    std::vector<const DsMapEntry*> seen;
    const DsMapEntry* e = walk.forward ? map.First() : map.Last();
    while (e != nullptr && seen.size() <= 2 * n) {
      seen.push_back(e);
      // The copy is made anew on each step and dies with it; only the entry the map returns is
      // carried to the next step.
      const Val copy = Val::Copy(&e->key);
      const RValue* key = walk.byCopy ? copy.get() : &e->key;
      e = walk.forward ? map.NextAfter(key) : map.PreviousBefore(key);
    }
    std::vector<const DsMapEntry*> expected = order;
    if (!walk.forward) std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(seen, expected) << walk.name;
  }

  // Through the built-ins, as a script walks.
  const Val m = Call("ds_map_create", {});
  // Builds a second map from the same keys in the same order, so its chains match those recorded
  // in order above. Here too int32 1 is refused, because ds_map_add keeps the entry already held.
  for (const Val& k : keys) Call("ds_map_add", {m, k, 0});
  // Entries of two different maps cannot be compared by address, so keys are compared as text with
  // a kind prefix. The prefix keeps "1" from 1, and 17 significant digits keep 0.3 from
  // 0.30000000000000004, which a shorter format would print alike.
  auto describe = [](const RValue* key) {
    char text[64];
    if (RValue_Kind(key) == VALUE_STRING) return std::string("s:") + RValue_GetText(key);
    if (RValue_Kind(key) == VALUE_INT64) return "i:" + std::to_string(key->v64);
    std::snprintf(text, sizeof text, "r:%.17g", key->val);
    return std::string(text);
  };
  std::vector<std::string> visited;
  for (Val k = Call("ds_map_find_first", {m}); !k.undefined() && visited.size() <= 2 * n;
       k = Call("ds_map_find_next", {m, k})) {
    visited.push_back(describe(k.get()));
  }
  std::vector<std::string> expected;
  for (const DsMapEntry* e : order) expected.push_back(describe(&e->key));
  EXPECT_EQ(visited, expected);
}

// A key the map does not hold under its own hash still answers from the first entry equal to it,
// and a key deleted mid-walk with no equal entry left ends the walk.
TEST_F(DsMapTest, WalkFromAKeyHeldOnlyAsAnEqualKeyOrDeleted) {
  // The order is "b", 1, "a" by bucket, whatever the order of adding, so 1 has a neighbour on both
  // sides and a wrong step in either direction shows.
  const Val m = Call("ds_map_create", {});
  Call("ds_map_add", {m, "a", 1});  // bucket 188
  Call("ds_map_add", {m, 1, 2});    // bucket 22
  Call("ds_map_add", {m, "b", 3});  // bucket 6
  EXPECT_EQ(Call("ds_map_find_first", {m}).str(), "b");
  EXPECT_EQ(Call("ds_map_find_next", {m, "1"}).str(), "a") << "\"1\" stands for the entry of 1";
  EXPECT_EQ(Call("ds_map_find_previous", {m, "1"}).str(), "b");
  // 1 + 1e-10 has another hash than 1, so the lookup by hash misses and the search by comparison
  // settles on the entry of 1, whose next is "a".
  EXPECT_EQ(Call("ds_map_find_next", {m, 1 + 1e-10}).str(), "a") << "within the tolerance";
  Call("ds_map_delete", {m, 1});
  // With 1 gone, neither 1 nor "1" has an equal entry, so the position is lost and both directions
  // answer undefined rather than starting over. Walking on from "b", which is still held, passes
  // straight to "a".
  EXPECT_TRUE(Call("ds_map_find_next", {m, 1}).undefined());
  EXPECT_TRUE(Call("ds_map_find_previous", {m, "1"}).undefined());
  EXPECT_EQ(Call("ds_map_find_next", {m, "b"}).str(), "a");
}

// A text form may hold one key twice; a walk over the map's own key objects still sees both once.
TEST_F(DsMapTest, OwnKeyWalkPassesRepeatedKeys) {
  CDS_Map map;
  map.Insert(Val("before").get(), Val(0).get(), nullptr);
  // LinkNew takes the hash from its caller and does not look for an existing entry, which is how
  // the same key gets in twice. The hash passed must be that of the key, or lookups would search
  // elsewhere.
  const uint32_t hash = DsMap_HashKey(Val("twice").get());
  map.LinkNew(Val("twice").get(), Val(1).get(), hash);
  map.LinkNew(Val("twice").get(), Val(2).get(), hash);
  map.Insert(Val("after").get(), Val(3).get(), nullptr);
  std::multiset<double> values;
  size_t steps = 0;
  // Passes the entry's own key object, whose address tells the two "twice" entries apart; their
  // values compare equal. The step limit turns an endless walk into a failed count instead of a
  // hang.
  for (const DsMapEntry* e = map.First(); e != nullptr && steps <= 8; e = map.NextAfter(&e->key), ++steps) {
    values.insert(e->value.val);
  }
  EXPECT_EQ(steps, 4u);
  EXPECT_EQ(values, (std::multiset<double>{0, 1, 2, 3}));
}

TEST_F(DsMapTest, DeleteLeavesCollidingKeysInPlace) {
  CDS_Map map(1);  // one bucket: every key collides
  for (int i = 0; i < 5; ++i) map.Insert(Val(i).get(), Val(i * 10).get(), nullptr);
  // The chain starts as 0, 1, 2, 3, 4, so these deletions unlink from the middle, the head and the
  // tail in turn. What remains is 1 then 3, and First and Last must have followed the changed
  // ends.
  map.Delete(Val(2).get());
  map.Delete(Val(0).get());
  map.Delete(Val(4).get());
  EXPECT_EQ(map.Size(), 2);
  EXPECT_EQ(map.Find(Val(1).get())->value.val, 10);
  EXPECT_EQ(map.Find(Val(3).get())->value.val, 30);
  EXPECT_EQ(map.First()->key.val, 1);
  EXPECT_EQ(map.Last()->key.val, 3);
}

TEST_F(DsMapTest, CreateFromPairsKeepsTheFirstOfARepeatedKey) {
  // A pair with a text pointer stores that text, and a null pointer stores the number instead, so
  // the 0 given for "url" is not used.
  const DsMapPair pairs[] = {{"status", 1, nullptr}, {"status", 2, nullptr}, {"url", 0, "http://x"}};
  const int32_t index = DsMap_CreateFromPairs(3, pairs);
  // The lock is held for as long as the raw map pointer is in use, here to the end of the test.
  DsLockGuard lock;
  CDS_Map* map = DsMap_Get(index);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->Size(), 2);
  EXPECT_EQ(map->Find(Val("status").get())->value.val, 1);
  EXPECT_STREQ(RValue_GetText(&map->Find(Val("url").get())->value), "http://x");
}

TEST_F(DsMapTest, AddByIndexOnADestroyedMapIsFatal) {
  const int32_t index = DsMap_Create();
  DsMap_DestroyIndex(index);
  DsMap_AddByIndex(index, Val("k").get(), Val(1).get());
  EXPECT_TRUE(Reported("Data structure with index 0, does not exist"));
  // The recorded list holds exactly one code, so the call asked to exit once with 1. The fixture
  // notes the request without ending the process, which lets the test go on to look at it.
  EXPECT_EQ(errors.ExitCodes(), std::vector<int>{1});
}

TEST_F(DsMapTest, SizedCreateRoundsToAPowerOfTwo) {
  // Covers sizes below one, an exact power, a size that needs rounding and one far above the
  // limit.
  for (int32_t asked : {-5, 0, 1, 3, 100, 1 << 30}) {
    const int32_t index = DsMap_CreateSized(asked);
    DsLockGuard lock;
    const int32_t buckets = DsMap_Lookup(index)->table->mask + 1;
    // A power of two has a single bit set, so clearing the lowest bit gives 0: 128 & 127 is 0,
    // while 100 & 99 is 96. The count must have this form because hash & mask can reach every
    // bucket only when the mask is all ones.
    EXPECT_EQ(buckets & (buckets - 1), 0) << asked;
    EXPECT_GE(buckets, 1);
    EXPECT_LE(buckets, 65536);
  }
}

// ---- built-ins ----

TEST_F(DsMapTest, FindFirstAndNextFollowTheBuckets) {
  const Val m = Call("ds_map_create", {});
  Call("ds_map_add", {m, "a", 1});
  Call("ds_map_add", {m, "b", 2});
  // "a" was added first, yet "b" leads because bucket 6 comes before 188. The order of adding
  // matters only within one bucket.
  EXPECT_EQ(Call("ds_map_find_first", {m}).str(), "b");
  EXPECT_EQ(Call("ds_map_find_next", {m, "b"}).str(), "a");
  EXPECT_TRUE(Call("ds_map_find_next", {m, "a"}).undefined());
  EXPECT_EQ(Call("ds_map_find_last", {m}).str(), "a");
  EXPECT_EQ(Call("ds_map_find_previous", {m, "a"}).str(), "b");
}

TEST_F(DsMapTest, AddReplaceAndSetResults) {
  const Val m = Call("ds_map_create", {});
  EXPECT_EQ(Call("ds_map_add", {m, "k", 1}).num(), 1);
  EXPECT_EQ(Call("ds_map_add", {m, "k", 2}).num(), 0);
  EXPECT_EQ(Call("ds_map_find_value", {m, "k"}).num(), 1);
  // The result of replace tells whether the key was already there, not whether the value was
  // stored: an absent key gives 0 and is still added, which is why the second call gives 1.
  EXPECT_EQ(Call("ds_map_replace", {m, "new", 5}).num(), 0);
  EXPECT_EQ(Call("ds_map_replace", {m, "new", 6}).num(), 1);
  // The post form returns the value held before the call, or the new one when there was none: 7
  // for the absent key, then 7 again while 8 is stored. The pre form returns the new value.
  EXPECT_EQ(Call("ds_map_set_post", {m, "absent", 7}).num(), 7);
  EXPECT_EQ(Call("ds_map_set_post", {m, "absent", 8}).num(), 7);
  EXPECT_EQ(Call("ds_map_set_pre", {m, "absent", 9}).num(), 9);
  EXPECT_EQ(Call("ds_map_set_pre", {99, "x", 4}).num(), 4) << "set before the map is checked";
  EXPECT_TRUE(Reported("Data structure with index does not exist."));
}

TEST_F(DsMapTest, SetReplacesTheStoredKeyKind) {
  const Val m = Call("ds_map_create", {});
  Call("ds_map_set", {m, 5, "five"});
  Call("ds_map_set", {m, Val::Int32(5), "FIVE"});
  // Set overwrites the key along with the value, so the real 5 becomes an int32. Replace, by
  // contrast, leaves the stored key alone, as the bucket model further down spells out.
  EXPECT_EQ(Call("ds_map_find_first", {m}).kind(), VALUE_INT32);
  EXPECT_EQ(Call("ds_map_find_value", {m, Val::Int32(5)}).str(), "FIVE");
  EXPECT_EQ(Call("ds_map_exists", {m, "5"}).num(), 0);
}

TEST_F(DsMapTest, NestedListIsDestroyedByClearButNotByDelete) {
  const Val m = Call("ds_map_create", {});
  const Val list = Call("ds_list_create", {});
  EXPECT_EQ(Call("ds_map_add_list", {m, "l", list}).num(), 1);
  // The stored value is marked as a list so that the map can destroy it later, but a script that
  // reads it gets a plain real.
  EXPECT_EQ(Call("ds_map_find_value", {m, "l"}).kind(), VALUE_REAL) << "found values lose their marks";
  Call("ds_map_delete", {m, "l"});
  EXPECT_EQ(Call("ds_exists", {list, DS_KIND_LIST}).num(), 1);
  // Adding the list again works because the delete removed only the entry and left the list alive.
  // This time clear meets the marked value and destroys the list with it.
  Call("ds_map_add_list", {m, "l", list});
  Call("ds_map_clear", {m});
  EXPECT_EQ(Call("ds_exists", {list, DS_KIND_LIST}).num(), 0);
}

TEST_F(DsMapTest, NestedIndexRefusals) {
  const Val m = Call("ds_map_create", {});
  const Val l1 = Call("ds_list_create", {});
  const Val l2 = Call("ds_list_create", {});
  const Val l3 = Call("ds_list_create", {});
  (void)l1, (void)l2;
  struct Case {
    const char* name;
    Val value;
    double result;
    const char* message;
  };
  // Each of these must report its message, return 0 and store nothing; the size check after the
  // loop proves the last part. A map nested in itself is refused, and so is a string even where it
  // spells a number.
  const std::vector<Case> cases = {
      {"ds_map_add_list", Val("3"), 0, "Invalid list index for value"},
      {"ds_map_add_list", Val(40), 0, "Invalid list index for value"},
      {"ds_map_add_map", Val(m), 0, "Unable to use same map for replace"},
      {"ds_map_add_map", Val(7), 0, "Invalid map index for value"},
      {"ds_map_replace_map", Val(m), 0, "Unable to use same map for replace"},
      {"ds_map_replace_list", Val::Int32(50), 0, "Invalid list index for value"},
  };
  for (const Case& c : cases) {
    // Several cases expect the same text, so the output is emptied before each one.
    console.Clear();
    EXPECT_EQ(Call(c.name, {m, "key", c.value}).num(), c.result) << c.name;
    EXPECT_TRUE(Reported(c.message)) << c.name << " " << console.Main();
  }
  EXPECT_EQ(Call("ds_map_size", {m}).num(), 0);
  console.Clear();
  // An int32 index is accepted like a real one. Destroying the map then takes the list with it,
  // which happens only if the stored value carries the list mark.
  Call("ds_map_replace_list", {m, "key", Val::Int32(static_cast<int32_t>(l3.num()))});
  EXPECT_EQ(console.Main(), "");
  Call("ds_map_destroy", {m});
  EXPECT_EQ(Call("ds_exists", {l3, DS_KIND_LIST}).num(), 0) << "int32 index kept its kind and gained the mark";
}

TEST_F(DsMapTest, DestroyOfAnEmptySlotIsSilentBeyondTheTableIsReported) {
  const Val m = Call("ds_map_create", {});
  Call("ds_map_destroy", {m});
  // The second destroy finds a slot within the table that is already empty and says nothing,
  // whereas the index below lies outside the table and is reported.
  Call("ds_map_destroy", {m});
  EXPECT_EQ(console.Main(), "");
  Call("ds_map_destroy", {1 << 20});  // past any table the tests before this one grew
  EXPECT_TRUE(Reported("Data structure with index does not exist."));
}

TEST_F(DsMapTest, CopyOntoItselfAndEntryPoints) {
  const Val m = Call("ds_map_create", {});
  DsMapCall_AddReal(static_cast<int32_t>(m.num()), "r", 1.5);
  DsMapCall_AddInt64(static_cast<int32_t>(m.num()), "i", 1LL << 40);
  DsMapCall_AddString(static_cast<int32_t>(m.num()), "s", "text");
  EXPECT_TRUE(DsMap_InsertText(static_cast<int32_t>(m.num()), "t", "v"));
  // "t" already holds a text, so this insert is refused. That leaves four entries, "r", "i", "s"
  // and "t", for the size checks that follow.
  EXPECT_FALSE(DsMap_InsertReal(static_cast<int32_t>(m.num()), "t", 2));
  // Copying a map onto itself must leave it as it was; emptying the target before reading the
  // source would lose all four entries.
  Call("ds_map_copy", {m, m});
  EXPECT_EQ(Call("ds_map_size", {m}).num(), 4);
  EXPECT_EQ(Call("ds_map_find_value", {m, "i"}).kind(), VALUE_INT64);
  EXPECT_EQ(Call("ds_map_find_value", {m, "s"}).str(), "text");
  const Val copy = Call("ds_map_create", {});
  Call("ds_map_copy", {copy, m});
  EXPECT_EQ(Call("ds_map_size", {copy}).num(), 4);
  DsMapCall_Clear(static_cast<int32_t>(m.num()));
  EXPECT_EQ(Call("ds_map_size", {m}).num(), 0);
  DsMap_DestroyByIndex(static_cast<int32_t>(m.num()));
  EXPECT_EQ(Call("ds_exists", {m, DS_KIND_MAP}).num(), 0);
}

// Many keys in few buckets: lookups, replacements and deletions must agree with a plain model while
// the lookup index grows and shifts entries, and iteration keeps every entry exactly once.
TEST_F(DsMapTest, LookupsMatchAModelThroughGrowthAndDeletion) {
  CDS_Map map(4);
  std::map<std::string, double> model;
  uint32_t state = 12345;
  // A small generator with a fixed seed. Its callers drop the low eight bits because in a
  // generator modulo a power of two the low bits repeat after very few steps.
  auto next = [&state] { return state = state * 1103515245u + 12345u; };
  for (int step = 0; step < 20000; ++step) {
    const std::string key = "k" + std::to_string((next() >> 8) % 3000);
    // One action in four deletes, often a key that is absent, and the rest add or overwrite. The
    // map therefore grows to a large share of the 3000 keys while entries keep leaving from
    // between others.
    const int action = static_cast<int>((next() >> 8) % 4);
    if (action == 0) {
      map.Delete(Val(key.c_str()).get());
      model.erase(key);
    } else {
      map.Replace(Val(key.c_str()).get(), Val(step).get());
      model[key] = step;
    }
  }
  ASSERT_EQ(map.Size(), static_cast<int32_t>(model.size()));
  for (int k = 0; k < 3000; ++k) {
    const std::string key = "k" + std::to_string(k);
    const DsMapEntry* found = map.Find(Val(key.c_str()).get());
    auto it = model.find(key);
    // Checks presence both ways, so a key lost by the map and a deleted key that still answers
    // both fail.
    ASSERT_EQ(found != nullptr, it != model.end()) << key;
    if (found != nullptr) {
      EXPECT_EQ(found->value.val, it->second) << key;
    }
  }
  std::set<std::string> seen;
  for (const DsMapEntry* e = map.First(); e != nullptr; e = map.NextAfter(&e->key)) {
    EXPECT_TRUE(seen.insert(RValue_GetText(&e->key)).second);
  }
  EXPECT_EQ(seen.size(), model.size());
}

// Entries linked without a duplicate check (as a text form may hold) are found first-linked first,
// and the second appears once the first is deleted.
TEST_F(DsMapTest, RepeatedKeysAreFoundInLinkOrder) {
  CDS_Map map;
  const uint32_t hash = DsMap_HashKey(Val("twice").get());
  map.LinkNew(Val("twice").get(), Val(1).get(), hash);
  map.LinkNew(Val("twice").get(), Val(2).get(), hash);
  EXPECT_EQ(map.Find(Val("twice").get())->value.val, 1);
  // Delete removes one entry, the first match, not every entry with that key. The second then
  // answers with 2, and another delete is needed before the key is gone.
  map.Delete(Val("twice").get());
  EXPECT_EQ(map.Find(Val("twice").get())->value.val, 2);
  map.Delete(Val("twice").get());
  EXPECT_EQ(map.Find(Val("twice").get()), nullptr);
  EXPECT_EQ(map.Size(), 0);
}

// Copies of one key whose hash sits in the index's last slot at every size: their cluster wraps
// round to the index's start, and each growth must still keep them in link order.
TEST_F(DsMapTest, RepeatedKeysKeepLinkOrderThroughGrowthAcrossTheIndexEnd) {
  std::string wrapping;
  for (int i = 0; wrapping.empty(); ++i) {
    const std::string candidate = "w" + std::to_string(i);
    // Ten low bits all set stay all set under any smaller power-of-two mask: 0x3FF & 63 is 63, the
    // last of 64 slots. About one candidate in 1024 fits, so the search ends quickly.
    if ((DsMap_HashKey(Val(candidate.c_str()).get()) & 0x3FFu) == 0x3FFu) wrapping = candidate;
  }
  CDS_Map map;
  const uint32_t hash = DsMap_HashKey(Val(wrapping.c_str()).get());
  // The copies share one hash and so want the same last slot; the second and third have to go on
  // from slot 0. Rebuilding a larger index by reading slots from 0 upwards would meet those two
  // before the first copy.
  for (int copy = 1; copy <= 3; ++copy) map.LinkNew(Val(wrapping.c_str()).get(), Val(copy).get(), hash);
  for (int i = 0; i < 400; ++i) {
    map.Replace(Val(("other" + std::to_string(i)).c_str()).get(), Val(i).get());
    // Looked at after every few, so every size the index passes through is seen.
    if (i % 5 == 0) {
      ASSERT_EQ(map.Find(Val(wrapping.c_str()).get())->value.val, 1) << "after " << i + 1;
    }
  }
  // Find must answer with copies 1, 2 and 3 in turn as each is deleted, which shows that the order
  // of all three survived, not just that of the first.
  for (int copy = 1; copy <= 3; ++copy) {
    const DsMapEntry* found = map.Find(Val(wrapping.c_str()).get());
    ASSERT_NE(found, nullptr) << copy;
    EXPECT_EQ(found->value.val, copy);
    map.Delete(Val(wrapping.c_str()).get());
  }
  EXPECT_EQ(map.Find(Val(wrapping.c_str()).get()), nullptr);
  EXPECT_EQ(map.Size(), 400);
}

// Random runs of the map built-ins over keys of mixed kinds (numbers, int32, int64, bools, strings
// that read as those numbers, numbers within the tolerance, -0, undefined) against a plain bucket
// model: an entry matches on equal hash and a tolerant comparison, so 3, int32 3 and int64 3 meet
// while "3", 0.1 + 0.2 against 0.3 and -0 against 0 stay apart. Then a script walk, the text form
// and a copy must give the entries in the model's order.
TEST_F(DsMapTest, MixedKindKeysAgreeWithABucketModel) {
  std::vector<Val> keys;
  for (int i = 0; i < 4; ++i) {
    keys.insert(keys.end(), {Val(i), Val::Int32(i), Val::Int64(i), Val(std::to_string(i).c_str())});
  }
  // These are the near misses. 1.000000001 is within the tolerance of 1, and -0 equals 0, but
  // their bytes differ and so do their hashes, which makes them keys of their own.
  keys.insert(keys.end(), {Val(0.1 + 0.2), Val(0.3), Val(-0.0), Val(1.000000001), Val(""), Val("a"), Val()});
  for (bool b : {true, false}) {
    Val v;
    RValue_SetBool(v.get(), b);
    keys.push_back(v);
  }
  struct Entry {
    uint32_t hash;
    Val key;
    Val value;
  };
  std::mt19937 random(20270103);
  for (int run = 0; run < 100; ++run) {
    const Val m = Call("ds_map_create", {});
    std::vector<std::vector<Entry>> buckets(256);
    // Finds the model's bucket for a key and the matching entry in it, or the bucket's end. The
    // iterator is good only until that bucket changes, so each action below reads from it before
    // adding or erasing.
    const auto slot = [&](const Val& key) {
      const uint32_t hash = DsMap_HashKey(key.get());
      std::vector<Entry>& bucket = buckets[hash & 255];
      auto it = std::find_if(bucket.begin(), bucket.end(), [&](const Entry& e) {
        return e.hash == hash && DsCompare(e.key.get(), key.get()) == 0;
      });
      return std::make_pair(&bucket, it);
    };
    for (int step = 0; step < 200; ++step) {
      const std::string where = std::to_string(run) + ":" + std::to_string(step);
      const Val& key = keys[random() % keys.size()];
      // The step number serves as the value, so a stale value from an earlier step cannot pass for
      // the current one.
      const Val value(step);
      auto [bucket, it] = slot(key);
      const bool present = it != bucket->end();
      switch (random() % 5) {
        case 0:
          ASSERT_EQ(Call("ds_map_add", {m, key, value}).num(), present ? 0 : 1) << where;
          if (!present) bucket->push_back({DsMap_HashKey(key.get()), key, value});
          break;
        case 1:
          ASSERT_EQ(Call("ds_map_set_post", {m, key, value}).num(), present ? it->value.num() : step) << where;
          if (present) {
            // Set also takes over the new key's kind, whereas the replace case below changes the
            // value only. Without this line the kind check in the closing walk would fail after
            // int32 3 is set over 3.
            it->key = key;
            it->value = value;
          } else {
            bucket->push_back({DsMap_HashKey(key.get()), key, value});
          }
          break;
        case 2:
          ASSERT_EQ(Call("ds_map_replace", {m, key, value}).num(), present ? 1 : 0) << where;
          if (present) {
            it->value = value;
          } else {
            bucket->push_back({DsMap_HashKey(key.get()), key, value});
          }
          break;
        case 3:
          Call("ds_map_delete", {m, key});
          if (present) bucket->erase(it);
          break;
        default: {
          const Val found = Call("ds_map_find_value", {m, key});
          if (present) {
            ASSERT_EQ(found.num(), it->value.num()) << where;
          } else {
            ASSERT_TRUE(found.undefined()) << where;
          }
          ASSERT_EQ(Call("ds_map_exists", {m, key}).num(), present ? 1 : 0) << where;
          break;
        }
      }
    }
    std::vector<const Entry*> order;
    for (const auto& bucket : buckets) {
      for (const Entry& e : bucket) order.push_back(&e);
    }
    ASSERT_EQ(Call("ds_map_size", {m}).num(), order.size()) << run;
    // Walks with the keys the built-ins return, as a script would, and compares kind and hash as
    // well as the key, since a tolerant comparison alone would accept a neighbour such as 0.3 for
    // 0.1 + 0.2.
    Val key = Call("ds_map_find_first", {m});
    for (size_t i = 0; i < order.size(); ++i) {
      ASSERT_EQ(key.kind(), order[i]->key.kind()) << run << ":" << i;
      ASSERT_EQ(DsMap_HashKey(key.get()), order[i]->hash) << run << ":" << i;
      ASSERT_EQ(DsCompare(key.get(), order[i]->key.get()), 0) << run << ":" << i;
      key = Call("ds_map_find_next", {m, key});
    }
    EXPECT_TRUE(key.undefined()) << run;
    const Val text = Call("ds_map_write", {m});
    const Val read = Call("ds_map_create", {});
    Call("ds_map_read", {read, text});
    // Equal texts mean that the map read back has the same entries, kinds and order as the one
    // written; the copy is held to the same measure.
    EXPECT_EQ(Call("ds_map_write", {read}).str(), text.str()) << run;
    const Val copy = Call("ds_map_create", {});
    Call("ds_map_copy", {copy, m});
    EXPECT_EQ(Call("ds_map_write", {copy}).str(), text.str()) << run;
    // Frees the three maps of this run so that they do not pile up over the hundred runs.
    DS_DestroyAll();
  }
  EXPECT_EQ(console.Main(), "");
}

// Python's model of the map: the key hash (the CRC register built from its polynomial), 256
// buckets linked at the tail, key equality as numbers, int32, int64, bools and strings meet (equal
// hash, then equal within the tolerance), set taking the given key's kind, the walks from a key
// and the written text, compared byte for byte after random runs of every map built-in.
TEST_F(DsMapTest, RunsAgreeWithAPythonModelOfHashesBucketsAndTexts) {
  testkit::ScratchDir scratch("map_model");
  // Writes one line per case, with steps separated by semicolons and words by spaces, each step
  // carrying the expected result: "add n3.0 n7.0 1" adds 7 under 3 and expects 1. A word is a kind
  // letter and its payload, so no key may contain a space or semicolon. No string key spells a
  // number, which lets the model treat strings and numbers as never equal. The walk steps look a
  // key up by hash first and only then take the first equal entry in map order.
  const char* const script = R"PY(
import random, struct, sys
rng = random.Random(20270106)
out = open(sys.argv[1], 'w')
TABLE = []
for n in range(256):
    c = n
    for _ in range(8): c = (c >> 1) ^ 0xEDB88320 if c & 1 else c >> 1
    TABLE.append(c)
def crc(data):
    r = 0xFFFFFFFF
    for b in data: r = (r >> 8) ^ TABLE[(r ^ b) & 0xFF]
    return r
def f32(x): return struct.unpack('<f', struct.pack('<f', x))[0]
# Keys: (kind, payload): 'n' number, 'i' int32, 'l' int64, 'b' bool, 's' string.
KEYS = [('n', float(i)) for i in range(4)] + [('i', i) for i in range(4)] + [('l', i) for i in range(4)]
KEYS += [('n', 0.1 + 0.2), ('n', 0.3), ('n', -0.0), ('n', 1.000000001), ('b', 1.0), ('b', 0.0)]
KEYS += [('s', t) for t in ['', 'a', 'b', 'abc', 'status', 'k7']]
def num(k): return float(k[1])
def khash(k):
    if k[0] == 's': return crc(k[1].encode())
    return crc(struct.pack('<d', num(k)))
EPS = 1e-08
def equal(a, b):
    ka, kb = a[0], b[0]
    if ka == 's' or kb == 's': return ka == kb and a[1] == b[1]
    real = ('n', 'b')
    if ka in real and kb in real: return abs(a[1] - b[1]) <= EPS
    if set([ka, kb]) == set(['i', 'n']):
        d = f32(f32(float(a[1])) - f32(float(b[1])))
        return abs(d) <= EPS
    if ka in real or kb in real:  # with an int64, or a bool with an int32
        x, y = (a, b) if ka in real else (b, a)
        return int(x[1]) == y[1]
    return a[1] == b[1]
def enc(k):
    kind, v = k
    if kind == 'n': return struct.pack('<id', 0, v)
    if kind == 'b': return struct.pack('<id', 13, v)
    if kind == 'i': return struct.pack('<ii', 7, v)
    if kind == 'l': return struct.pack('<iq', 10, v)
    t = v.encode(); return struct.pack('<ii', 1, len(t)) + t
def word(k):
    kind, v = k
    if kind in ('n', 'b'): return kind + repr(v)
    return kind + str(v)
class Map:
    def __init__(s): s.buckets = [[] for _ in range(256)]
    def order(s): return [e for b in s.buckets for e in b]
    def find(s, k):
        h = khash(k)
        for e in s.buckets[h & 255]:
            if e[0] == h and equal(e[1], k): return e
        return None
    def link(s, k, v):
        h = khash(k); s.buckets[h & 255].append([h, k, v])
    def delete(s, k):
        e = s.find(k)
        if e: s.buckets[e[0] & 255].remove(e)
    def own(s, k):
        e = s.find(k)
        if e: return e
        return next((e for e in s.order() if equal(e[1], k)), None)
    def step(s, k, d):
        e = s.own(k)
        if e is None: return None
        o = s.order(); i = next(i for i, x in enumerate(o) if x is e) + d
        return o[i] if 0 <= i < len(o) else None
    def write(s):
        o = s.order()
        return (struct.pack('<ii', 402, len(o)) + b''.join(enc(e[1]) + enc(('n', e[2])) for e in o)).hex().upper()
for case in range(300):
    m, ops = Map(), []
    for step in range(rng.randint(1, 120)):
        k = rng.choice(KEYS); kw = word(k); v = float(step); e = m.find(k)
        r = rng.randint(0, 13)
        if r == 0:
            ops.append('add %s n%r %d' % (kw, v, 0 if e else 1))
            if not e: m.link(k, v)
        elif r == 1:
            ops.append('setpost %s n%r n%r' % (kw, v, e[2] if e else v))
            if e: e[1], e[2] = k, v
            else: m.link(k, v)
        elif r == 2:
            ops.append('replace %s n%r %d' % (kw, v, 1 if e else 0))
            if e: e[2] = v
            else: m.link(k, v)
        elif r == 3:
            m.delete(k); ops.append('delete ' + kw)
        elif r == 4:
            ops.append('value %s %s' % (kw, 'n%r' % e[2] if e else 'u'))
        elif r in (5, 6):
            n = m.step(k, 1 if r == 5 else -1)
            ops.append('%s %s %s' % ('next' if r == 5 else 'prev', kw, word(n[1]) if n else 'u'))
        elif r == 7:
            o = m.order()
            ops.append('ends %s %s' % (word(o[0][1]) if o else 'u', word(o[-1][1]) if o else 'u'))
        elif r == 8:
            ops.append('copy' if rng.random() < 0.5 else 'read')
        elif r == 9 and rng.random() < 0.2:
            m = Map(); ops.append('clear')
        else:
            ops.append('write ' + m.write())
    ops.append('write ' + m.write())
    out.write(';'.join(ops) + '\n')
)PY";
  // Turns a word of the script back into a value: "i3" becomes int32 3, a lone "s" the empty
  // string and "u" undefined.
  const auto value = [](const std::string& w) {
    const std::string rest = w.substr(1);
    switch (w[0]) {
      case 'n': return Val(std::stod(rest));
      case 'i': return Val::Int32(std::stoi(rest));
      case 'l': return Val::Int64(std::stoll(rest));
      case 's': return Val(rest.c_str());
      case 'b': {
        Val v;
        RValue_SetBool(v.get(), std::stod(rest) != 0);
        return v;
      }
      default: return Val();
    }
  };
  // Formats results for comparison with the kind in front. Expected words are parsed and pass
  // through here too, because Python writes 3.0 where this format gives 3.
  const auto shown = [](const Val& v) {
    char text[40];
    switch (v.kind()) {
      case VALUE_UNDEFINED: return std::string("u");
      case VALUE_STRING: return "s" + v.str();
      case VALUE_INT32: return "i" + std::to_string(v.get()->v32);
      case VALUE_INT64: return "l" + std::to_string(v.get()->v64);
      case VALUE_BOOL: std::snprintf(text, sizeof text, "b%.17g", v.num()); return std::string(text);
      default: std::snprintf(text, sizeof text, "n%.17g", v.num()); return std::string(text);
    }
  };
  const std::vector<std::string> lines = testkit::LinesFromPython(scratch, script);
  int failures = 0;
  for (const std::string& line : lines) {
    Val m = Call("ds_map_create", {});
    std::string wrong;
    for (const std::string& op : SplitOn(line, ';')) {
      const std::vector<std::string> w = SplitOn(op, ' ');
      std::string got, want;
      if (w[0] == "add" || w[0] == "replace") {
        got = shown(Call(("ds_map_" + w[0]).c_str(), {m, value(w[1]), value(w[2])}));
        want = shown(Val(std::stoi(w[3])));
      } else if (w[0] == "setpost") {
        got = shown(Call("ds_map_set_post", {m, value(w[1]), value(w[2])}));
        want = shown(value(w[3]));
      } else if (w[0] == "delete") {
        Call("ds_map_delete", {m, value(w[1])});
      } else if (w[0] == "value") {
        got = shown(Call("ds_map_find_value", {m, value(w[1])}));
        want = shown(value(w[2]));
      } else if (w[0] == "next" || w[0] == "prev") {
        got = shown(Call(w[0] == "next" ? "ds_map_find_next" : "ds_map_find_previous", {m, value(w[1])}));
        want = shown(value(w[2]));
      } else if (w[0] == "ends") {
        got = shown(Call("ds_map_find_first", {m})) + " " + shown(Call("ds_map_find_last", {m}));
        want = shown(value(w[1])) + " " + shown(value(w[2]));
      } else if (w[0] == "copy" || w[0] == "read") {
        // The model's map does not change on these steps, but the run continues on the copy or the
        // map read back. An entry, kind or order lost on the way therefore shows up in later steps
        // as well.
        const Val fresh = Call("ds_map_create", {});
        if (w[0] == "copy") {
          Call("ds_map_copy", {fresh, m});
        } else {
          Call("ds_map_read", {fresh, Call("ds_map_write", {m})});
        }
        // The old map has to go before m is overwritten, since m holds the only index to it.
        Call("ds_map_destroy", {m});
        m = fresh;
      } else if (w[0] == "clear") {
        Call("ds_map_clear", {m});
      } else if (w[0] == "write") {
        got = Call("ds_map_write", {m}).str();
        want = w[1];
      }
      // Keeps only the first mismatch of a case, as later ones may merely follow from it. Delete
      // and clear leave both texts empty and are judged by what later steps see; the write that
      // ends each case catches what is left.
      if (got != want && wrong.empty()) wrong = op + " gave " + got;
    }
    // Details are printed for ten failing cases at most, but the count goes on, so the total
    // checked at the end is complete.
    if (!wrong.empty() && ++failures <= 10) ADD_FAILURE() << wrong << "\nin " << line.substr(0, 2000);
    Call("ds_map_destroy", {m});
  }
  // Without this count, a script that produced no lines would let the test pass with nothing
  // compared.
  EXPECT_EQ(lines.size(), 300u);
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(console.Main(), "");
}

}  // namespace ds_map_test
