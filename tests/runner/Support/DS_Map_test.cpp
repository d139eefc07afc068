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

namespace ds_map_test {

using DsMapTest = DsTest;

TEST_F(DsMapTest, KeyHashesAndBuckets) {
  struct Case {
    Val key;
    uint32_t hash;
  };
  const std::vector<Case> cases = {{"abc", 0xCADBBE3Du}, {1.0, 0x3807EC16u}, {"", 0xFFFFFFFFu}};
  for (const Case& c : cases) EXPECT_EQ(DsMap_HashKey(c.key.get()), c.hash);
  EXPECT_EQ(DsMap_HashKey(Val("abc").get()) & 255, 61u);
  EXPECT_EQ(DsMap_HashKey(Val(1.0).get()) & 255, 22u);
  EXPECT_EQ(DsMap_HashKey(Val("a").get()) & 255, 188u);
  EXPECT_EQ(DsMap_HashKey(Val("b").get()) & 255, 6u);
  EXPECT_EQ(DsMap_HashKey(Val().get()), 0u);
  EXPECT_EQ(DsMap_HashKey(Val::Int32(3).get()), DsMap_HashKey(Val(3).get()));
  EXPECT_EQ(DsMap_HashKey(Val::Int64(3).get()), DsMap_HashKey(Val(3).get()));
}

TEST_F(DsMapTest, InsertKeepsTheFirstValueAndSetReplaces) {
  CDS_Map map;
  bool inserted = false;
  map.Insert(Val("a").get(), Val(1).get(), &inserted);
  EXPECT_TRUE(inserted);
  map.Insert(Val("a").get(), Val(2).get(), &inserted);
  EXPECT_FALSE(inserted);
  EXPECT_EQ(map.Find(Val("a").get())->value.val, 1);
  Val old;
  map.Set(Val("a").get(), Val(2).get(), old.get());
  EXPECT_EQ(old.num(), 1);
  EXPECT_EQ(map.Find(Val("a").get())->value.val, 2);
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
  EXPECT_EQ(map.Find(Val(0.3).get()), nullptr);
}

TEST_F(DsMapTest, IterationVisitsEveryEntryOnceInBucketOrder) {
  CDS_Map map;
  for (int i = 0; i < 300; ++i) map.Insert(Val(i).get(), Val(i).get(), nullptr);
  std::set<double> seen;
  uint32_t lastBucket = 0;
  for (DsMapEntry* e = map.First(); e != nullptr; e = map.NextAfter(&e->key)) {
    const uint32_t bucket = DsMap_HashKey(&e->key) & 255;
    EXPECT_GE(bucket, lastBucket);
    lastBucket = bucket;
    EXPECT_TRUE(seen.insert(e->key.val).second);
  }
  EXPECT_EQ(seen.size(), 300u);
  EXPECT_EQ(map.NextAfter(&map.Last()->key), nullptr);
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
  ASSERT_EQ(map.Size(), static_cast<int32_t>(keys.size()) - 1) << "int32 1 meets 1";
  const size_t n = static_cast<size_t>(map.Size());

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
  for (const Walk& walk : {Walk{"copies forward", true, true}, Walk{"copies backward", true, false},
                           Walk{"own keys forward", false, true}, Walk{"own keys backward", false, false}}) {
    std::vector<const DsMapEntry*> seen;
    const DsMapEntry* e = walk.forward ? map.First() : map.Last();
    while (e != nullptr && seen.size() <= 2 * n) {
      seen.push_back(e);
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
  for (const Val& k : keys) Call("ds_map_add", {m, k, 0});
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
  const Val m = Call("ds_map_create", {});
  Call("ds_map_add", {m, "a", 1});  // bucket 188
  Call("ds_map_add", {m, 1, 2});    // bucket 22
  Call("ds_map_add", {m, "b", 3});  // bucket 6
  EXPECT_EQ(Call("ds_map_find_first", {m}).str(), "b");
  EXPECT_EQ(Call("ds_map_find_next", {m, "1"}).str(), "a") << "\"1\" stands for the entry of 1";
  EXPECT_EQ(Call("ds_map_find_previous", {m, "1"}).str(), "b");
  EXPECT_EQ(Call("ds_map_find_next", {m, 1 + 1e-10}).str(), "a") << "within the tolerance";
  Call("ds_map_delete", {m, 1});
  EXPECT_TRUE(Call("ds_map_find_next", {m, 1}).undefined());
  EXPECT_TRUE(Call("ds_map_find_previous", {m, "1"}).undefined());
  EXPECT_EQ(Call("ds_map_find_next", {m, "b"}).str(), "a");
}

// A text form may hold one key twice; a walk over the map's own key objects still sees both once.
TEST_F(DsMapTest, OwnKeyWalkPassesRepeatedKeys) {
  CDS_Map map;
  map.Insert(Val("before").get(), Val(0).get(), nullptr);
  const uint32_t hash = DsMap_HashKey(Val("twice").get());
  map.LinkNew(Val("twice").get(), Val(1).get(), hash);
  map.LinkNew(Val("twice").get(), Val(2).get(), hash);
  map.Insert(Val("after").get(), Val(3).get(), nullptr);
  std::multiset<double> values;
  size_t steps = 0;
  for (const DsMapEntry* e = map.First(); e != nullptr && steps <= 8; e = map.NextAfter(&e->key), ++steps) {
    values.insert(e->value.val);
  }
  EXPECT_EQ(steps, 4u);
  EXPECT_EQ(values, (std::multiset<double>{0, 1, 2, 3}));
}

TEST_F(DsMapTest, DeleteLeavesCollidingKeysInPlace) {
  CDS_Map map(1);  // one bucket: every key collides
  for (int i = 0; i < 5; ++i) map.Insert(Val(i).get(), Val(i * 10).get(), nullptr);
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
  const DsMapPair pairs[] = {{"status", 1, nullptr}, {"status", 2, nullptr}, {"url", 0, "http://x"}};
  const int32_t index = DsMap_CreateFromPairs(3, pairs);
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
  EXPECT_EQ(errors.ExitCodes(), std::vector<int>{1});
}

TEST_F(DsMapTest, SizedCreateRoundsToAPowerOfTwo) {
  for (int32_t asked : {-5, 0, 1, 3, 100, 1 << 30}) {
    const int32_t index = DsMap_CreateSized(asked);
    DsLockGuard lock;
    const int32_t buckets = DsMap_Lookup(index)->table->mask + 1;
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
  EXPECT_EQ(Call("ds_map_replace", {m, "new", 5}).num(), 0);
  EXPECT_EQ(Call("ds_map_replace", {m, "new", 6}).num(), 1);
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
  EXPECT_EQ(Call("ds_map_find_first", {m}).kind(), VALUE_INT32);
  EXPECT_EQ(Call("ds_map_find_value", {m, Val::Int32(5)}).str(), "FIVE");
  EXPECT_EQ(Call("ds_map_exists", {m, "5"}).num(), 0);
}

TEST_F(DsMapTest, NestedListIsDestroyedByClearButNotByDelete) {
  const Val m = Call("ds_map_create", {});
  const Val list = Call("ds_list_create", {});
  EXPECT_EQ(Call("ds_map_add_list", {m, "l", list}).num(), 1);
  EXPECT_EQ(Call("ds_map_find_value", {m, "l"}).kind(), VALUE_REAL) << "found values lose their marks";
  Call("ds_map_delete", {m, "l"});
  EXPECT_EQ(Call("ds_exists", {list, DS_KIND_LIST}).num(), 1);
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
  const std::vector<Case> cases = {
      {"ds_map_add_list", Val("3"), 0, "Invalid list index for value"},
      {"ds_map_add_list", Val(40), 0, "Invalid list index for value"},
      {"ds_map_add_map", Val(m), 0, "Unable to use same map for replace"},
      {"ds_map_add_map", Val(7), 0, "Invalid map index for value"},
      {"ds_map_replace_map", Val(m), 0, "Unable to use same map for replace"},
      {"ds_map_replace_list", Val::Int32(50), 0, "Invalid list index for value"},
  };
  for (const Case& c : cases) {
    console.Clear();
    EXPECT_EQ(Call(c.name, {m, "key", c.value}).num(), c.result) << c.name;
    EXPECT_TRUE(Reported(c.message)) << c.name << " " << console.Main();
  }
  EXPECT_EQ(Call("ds_map_size", {m}).num(), 0);
  console.Clear();
  Call("ds_map_replace_list", {m, "key", Val::Int32(static_cast<int32_t>(l3.num()))});
  EXPECT_EQ(console.Main(), "");
  Call("ds_map_destroy", {m});
  EXPECT_EQ(Call("ds_exists", {l3, DS_KIND_LIST}).num(), 0) << "int32 index kept its kind and gained the mark";
}

TEST_F(DsMapTest, DestroyOfAnEmptySlotIsSilentBeyondTheTableIsReported) {
  const Val m = Call("ds_map_create", {});
  Call("ds_map_destroy", {m});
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
  EXPECT_FALSE(DsMap_InsertReal(static_cast<int32_t>(m.num()), "t", 2));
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
  auto next = [&state] { return state = state * 1103515245u + 12345u; };
  for (int step = 0; step < 20000; ++step) {
    const std::string key = "k" + std::to_string((next() >> 8) % 3000);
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
    if ((DsMap_HashKey(Val(candidate.c_str()).get()) & 0x3FFu) == 0x3FFu) wrapping = candidate;
  }
  CDS_Map map;
  const uint32_t hash = DsMap_HashKey(Val(wrapping.c_str()).get());
  for (int copy = 1; copy <= 3; ++copy) map.LinkNew(Val(wrapping.c_str()).get(), Val(copy).get(), hash);
  for (int i = 0; i < 400; ++i) {
    map.Replace(Val(("other" + std::to_string(i)).c_str()).get(), Val(i).get());
    // Looked at after every few, so every size the index passes through is seen.
    if (i % 5 == 0) {
      ASSERT_EQ(map.Find(Val(wrapping.c_str()).get())->value.val, 1) << "after " << i + 1;
    }
  }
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
    EXPECT_EQ(Call("ds_map_write", {read}).str(), text.str()) << run;
    const Val copy = Call("ds_map_create", {});
    Call("ds_map_copy", {copy, m});
    EXPECT_EQ(Call("ds_map_write", {copy}).str(), text.str()) << run;
    DS_DestroyAll();
  }
  EXPECT_EQ(console.Main(), "");
}

}  // namespace ds_map_test
