/*
 * Checks the life cycle of the ds_* containers: which index a create hands out, when a destroy or
 * clear takes nested containers along, and what a global wipe resets. Most tests drive the
 * built-ins by name through Call and then ask ds_exists what is still alive; a few use the C++
 * functions directly for table marks, locking and value visits. Containers are known by small
 * integer indices, counted separately per kind, so a nested container is just a number plus a mark
 * on the element that holds it. Two tests compare the runtime with a simple model over long
 * pseudo-random sequences, and the last one feeds the built-ins bad arguments. Expected indices
 * start at 0, so the tests depend on starting with no live containers.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "runner/Base/Random.h"
#include "runner/Networking/Networking.h"
#include "runner/Platform/AsyncRequests.h"
#include "runner/Platform/TBObjectBase.h"
#include "runner/Support/CDS_List.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/DS_Registry.h"
#include "runner/Support/DS_TestSupport.h"

namespace ds_registry_test {

constexpr int kMap = DS_KIND_MAP;
constexpr int kList = DS_KIND_LIST;

using DsRegistryTest = DsTest;

TEST_F(DsRegistryTest, LowestFreeIndexIsReusedAndExistsFollowsIt) {
  EXPECT_EQ(Call("ds_list_create", {}).num(), 0);
  EXPECT_EQ(Call("ds_list_create", {}).num(), 1);
  EXPECT_EQ(Call("ds_list_create", {}).num(), 2);
  // Freeing the middle of 0, 1, 2 leaves a hole below a live slot, so the next create has to
  // return 1 rather than 3.
  Call("ds_list_destroy", {1});
  EXPECT_EQ(Call("ds_exists", {1, kList}).num(), 0);
  EXPECT_EQ(Call("ds_exists", {2, kList}).num(), 1);
  EXPECT_EQ(Call("ds_list_create", {}).num(), 1);
  EXPECT_EQ(Call("ds_exists", {1, kList}).num(), 1);
  EXPECT_EQ(DsList_CountLive(), 3);
  // Each kind has its own index space.
  EXPECT_EQ(Call("ds_map_create", {}).num(), 0);
  EXPECT_EQ(Call("ds_exists", {0, kMap}).num(), 1);
}

// Random makes and destroys of every kind, after a DS_DestroyAll too: each make takes the lowest
// free index of its kind.
TEST_F(DsRegistryTest, EveryMakeTakesTheLowestFreeIndexOfItsKind) {
  const char* const make[] = {"ds_list_create", "ds_map_create", "ds_stack_create", "ds_queue_create",
                              "ds_priority_create"};
  const char* const destroy[] = {"ds_list_destroy", "ds_map_destroy", "ds_stack_destroy", "ds_queue_destroy",
                                 "ds_priority_destroy"};
  // The indices the test believes to be live, one set per kind, in the same order as the make and
  // destroy arrays: live[0] is lists, live[1] is maps.
  std::vector<std::set<int>> live(5);
  uint32_t seed = 12345;
  // Linear congruential step on a uint32_t, where wrapping is well defined. The low 8 bits are
  // dropped because they repeat quickly; with an odd factor and an odd increment the lowest bit
  // merely alternates. n must not be 0.
  const auto next = [&seed](uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  for (int step = 0; step < 6000; ++step) {
    // Wiping both sides halfway shows that creates start again from 0 even though the tables have
    // been in use.
    if (step == 3000) {
      DS_DestroyAll();
      for (std::set<int>& kind : live) kind.clear();
    }
    const uint32_t kind = next(5);
    std::set<int>& used = live[kind];
    // At most 12 live of a kind: the tables keep their high-water marks for the tests after.
    if (used.empty() || (used.size() < 12 && next(2) != 0)) {
      // With indices 0, 1 and 3 live the loop stops at 2, which is what the create has to return.
      int lowest = 0;
      while (used.count(lowest) != 0) ++lowest;
      ASSERT_EQ(Call(make[kind], {}).num(), lowest) << make[kind] << " at step " << step;
      used.insert(lowest);
    } else {
      // A set has no random access, so the iterator is walked to the chosen index. The set cannot
      // be empty here, since an empty one takes the create branch, and so next is not given 0.
      auto it = used.begin();
      std::advance(it, next(static_cast<uint32_t>(used.size())));
      Call(destroy[kind], {*it});
      used.erase(it);
    }
  }
  EXPECT_EQ(DsList_CountLive(), static_cast<int32_t>(live[0].size()));
  EXPECT_EQ(DsMap_CountLive(), static_cast<int32_t>(live[1].size()));
}

TEST_F(DsRegistryTest, TablePastSixteenSlotsKeepsHandingOutIndices) {
  for (int i = 0; i < 40; ++i) EXPECT_EQ(Call("ds_stack_create", {}).num(), i);
  // The table keeps the high-water mark earlier tests reached.
  int32_t count = 0;
  CDS_Stack** slots = DsStack_GetTable(&count);
  // An ASSERT rather than an EXPECT, because slots[39] is read next and would lie outside a
  // shorter table.
  ASSERT_GE(count, 40);
  EXPECT_NE(slots[39], nullptr);
  const int32_t highWater = count;
  // The topmost index this test made is the one whose removal would tempt a table to shrink; the
  // live count falls from 40 to 39 while the reported slot count stays put.
  Call("ds_stack_destroy", {39});
  EXPECT_EQ(DsStack_CountLive(), 39);
  DsStack_GetTable(&count);
  EXPECT_EQ(count, highWater) << "destroying never lowers the high-water mark";
}

TEST_F(DsRegistryTest, ExistsRejectsOtherKindsAndIndicesWithoutError) {
  Call("ds_list_create", {});
  // Kinds 0 and 7 lie just outside the range 1 to 6, indices -1 and 5 name no list, and the last
  // pair asks for index 0 as a map when it is live just as a list.
  for (auto [index, kind] : std::vector<std::pair<int, int>>{{0, 0}, {0, 7}, {-1, kList}, {5, kList}, {0, kMap}}) {
    EXPECT_EQ(Call("ds_exists", {index, kind}).num(), 0) << index << "," << kind;
  }
  // A miss is an ordinary answer of 0: ds_exists must neither end the run nor print anything.
  EXPECT_FALSE(errors.ExitCodes().size());
  EXPECT_EQ(console.Main(), "");
}

TEST_F(DsRegistryTest, DestroyingAListDestroysTheMapItsElementMarks) {
  const Val list = Call("ds_list_create", {});
  const Val map = Call("ds_map_create", {});
  // The list stores just the map's number here. Both containers have index 0, so it takes the mark
  // on the next line to say that the number names a map and that the list is to destroy it.
  Call("ds_list_add", {list, map});
  EXPECT_EQ(Call("ds_list_mark_as_map", {list, 0}).num(), map.num());
  Call("ds_list_destroy", {list});
  EXPECT_EQ(Call("ds_exists", {map, kMap}).num(), 0);
}

TEST_F(DsRegistryTest, DeletingAMarkedElementLeavesTheNestedMapAlive) {
  const Val list = Call("ds_list_create", {});
  const Val map = Call("ds_map_create", {});
  Call("ds_list_add", {list, map});
  Call("ds_list_mark_as_map", {list, 0});
  // The mark goes away with the element, so the later destroy finds nothing to follow. The map
  // then lives on until something destroys it by its own index.
  Call("ds_list_delete", {list, 0});
  Call("ds_list_destroy", {list});
  EXPECT_EQ(Call("ds_exists", {map, kMap}).num(), 1);
}

// The nesting mark belongs to the element, not to its position: a shuffle carries it along.
TEST_F(DsRegistryTest, ShuffledElementsKeepTheirNestingMarks) {
  const Val list = Call("ds_list_create", {});
  const Val marked = Call("ds_map_create", {});
  const Val unmarked = Call("ds_map_create", {});
  const Val nested = Call("ds_list_create", {});
  // The elements to be marked sit at positions 0 and 3. The map at position 2 stays unmarked as a
  // control: it is in the list too, but must outlive it.
  Call("ds_list_add", {list, marked, 7, unmarked, nested, 8, 9});
  Call("ds_list_mark_as_map", {list, 0});
  Call("ds_list_mark_as_list", {list, 3});
  // A fixed seed makes the shuffle repeatable, which the two position checks below depend on.
  Random_SetSeed(5);
  Call("ds_list_shuffle", {list});
  // Had the marked map stayed at position 0, the test would pass even if marks stuck to positions,
  // so the run stops here in that case.
  ASSERT_NE(Call("ds_list_find_index", {list, marked}).num(), 0) << "the seed should move the marked map";
  ASSERT_NE(Call("ds_list_find_index", {list, nested}).num(), 3) << "the seed should move the marked list";
  Call("ds_list_destroy", {list});
  EXPECT_EQ(Call("ds_exists", {marked, kMap}).num(), 0);
  EXPECT_EQ(Call("ds_exists", {nested, kList}).num(), 0);
  EXPECT_EQ(Call("ds_exists", {unmarked, kMap}).num(), 1);
  Call("ds_map_destroy", {unmarked});
}

TEST_F(DsRegistryTest, CascadeReachesThroughSeveralLevels) {
  const Val outer = Call("ds_map_create", {});
  const Val middle = Call("ds_list_create", {});
  const Val inner = Call("ds_map_create", {});
  // ds_map_add_list stores the index and marks it in one call, whereas ds_list_add stores a bare
  // number that needs ds_list_mark_as_map afterwards.
  Call("ds_map_add_list", {outer, "items", middle});
  Call("ds_list_add", {middle, inner});
  Call("ds_list_mark_as_map", {middle, 0});
  // Clearing, unlike destroying, keeps the outer map itself. The middle list goes because the map
  // entry is marked, and the inner map goes because destroying that list follows its own mark.
  Call("ds_map_clear", {outer});
  EXPECT_EQ(Call("ds_exists", {middle, kList}).num(), 0);
  EXPECT_EQ(Call("ds_exists", {inner, kMap}).num(), 0);
  EXPECT_EQ(Call("ds_exists", {outer, kMap}).num(), 1);
}

TEST_F(DsRegistryTest, MarkNamingADestroyedContainerIsSkippedSilently) {
  const Val map = Call("ds_map_create", {});
  const Val list = Call("ds_list_create", {});
  // Takes index 1, next to the list at index 0 that is about to be destroyed. The stale mark for
  // index 0 must be skipped without touching this neighbour.
  const Val other = Call("ds_list_create", {});
  Call("ds_map_add_list", {map, "k", list});
  Call("ds_list_destroy", {list});
  Call("ds_map_clear", {map});
  EXPECT_EQ(Call("ds_exists", {other, kList}).num(), 1);
  EXPECT_EQ(console.Main(), "");
}

TEST_F(DsRegistryTest, CycleOfMarksIsDestroyedOnceWithoutFault) {
  // map -> list -> the same map: destroying either must not come back into the one being cleared.
  const Val map = Call("ds_map_create", {});
  const Val list = Call("ds_list_create", {});
  Call("ds_map_add_list", {map, "l", list});
  Call("ds_list_add", {list, map});
  Call("ds_list_mark_as_map", {list, 0});
  // The destroy goes from the map to the list and from there back to the map's index, where it has
  // to stop because that map is already being taken down.
  Call("ds_map_destroy", {map});
  EXPECT_EQ(Call("ds_exists", {map, kMap}).num(), 0);
  EXPECT_EQ(Call("ds_exists", {list, kList}).num(), 0);
  // A list marking itself.
  const Val self = Call("ds_list_create", {});
  Call("ds_list_add", {self, self});
  Call("ds_list_mark_as_list", {self, 0});
  // The marked element names the very list being cleared. A clear empties a container but keeps
  // its index, so the list must not be destroyed through its own element.
  Call("ds_list_clear", {self});
  EXPECT_EQ(Call("ds_exists", {self, kList}).num(), 1);
}

TEST_F(DsRegistryTest, CopiedMarksShareTheChildren) {
  const Val a = Call("ds_list_create", {});
  const Val b = Call("ds_list_create", {});
  const Val child = Call("ds_map_create", {});
  Call("ds_list_add", {a, child});
  Call("ds_list_mark_as_map", {a, 0});
  // The copy duplicates the number and its mark, not the map behind it, so both lists now claim
  // the same child and whichever is cleared first destroys it.
  Call("ds_list_copy", {b, a});
  Call("ds_list_clear", {a});
  EXPECT_EQ(Call("ds_exists", {child, kMap}).num(), 0);
  Call("ds_list_clear", {b});  // marks a destroyed map: skipped
  EXPECT_EQ(console.Main(), "");
}

TEST_F(DsRegistryTest, PrecisionIsTheAbsoluteValue) {
  Call("ds_set_precision", {-0.5});
  EXPECT_DOUBLE_EQ(DsPrecision, 0.5);
  const Val list = Call("ds_list_create", {});
  Call("ds_list_add", {list, 1.0, 2.0});
  // With a precision of 0.5, 2.4 is 0.4 away from the element 2.0 and matches at position 1, while
  // 2.6 is 0.6 away and matches nothing.
  EXPECT_EQ(Call("ds_list_find_index", {list, 2.4}).num(), 1);
  EXPECT_EQ(Call("ds_list_find_index", {list, 2.6}).num(), -1);
}

// Kept outside the test because the hook is a lambda without captures and can reach the counter no
// other way.
int g_HookRuns = 0;

TEST_F(DsRegistryTest, DestroyAllEmptiesEveryKindAndRunsTheHooks) {
  DS_AddDestroyAllHook([] { ++g_HookRuns; });
  Call("ds_list_create", {});
  Call("ds_map_create", {});
  Call("ds_stack_create", {});
  Call("ds_queue_create", {});
  Call("ds_grid_create", {2, 2});
  Call("ds_priority_create", {});
  // Measuring the difference keeps the check independent of earlier hook runs.
  const int before = g_HookRuns;
  DS_DestroyAll();
  EXPECT_EQ(g_HookRuns, before + 1);
  // Each container above is the first of its kind, so index 0 is the one to look for under every
  // kind number.
  for (int kind = 1; kind <= 6; ++kind) EXPECT_EQ(Call("ds_exists", {0, kind}).num(), 0) << kind;
  // The tables keep their high-water marks: destroyed slots are reused from 0.
  EXPECT_EQ(Call("ds_list_create", {}).num(), 0);
}

// The maps that async_load and the networking events name are gone with everything else.
TEST_F(DsRegistryTest, DestroyAllForgetsTheEventMapIndices) {
  Network_PostConnectEvent(0, 1, 6510, 6511, "127.0.0.1", true);
  // Confirms that the connect event left a map index behind, so that the -1 after the wipe is a
  // real change.
  EXPECT_GE(Network_EventMap(), 0);
  Async_SetLoadMap(Call("ds_map_create", {}).num());
  // Slots are reused from 0, so an event index that survived the wipe would soon name some
  // unrelated new map.
  DS_DestroyAll();
  EXPECT_EQ(Async_GetLoadMap(), -1);
  EXPECT_EQ(Network_EventMap(), -1);
}

TEST_F(DsRegistryTest, DsMutexIsRecursiveAndGuardsMapsAcrossThreads) {
  // With a mutex that is not recursive the second lock on the same thread could block for good.
  // Both levels are released before the worker starts, since a level still held here would keep
  // other threads out.
  DsLock();
  DsLock();
  DsUnlock();
  DsUnlock();
  const int32_t map = DsMap_Create();
  std::atomic<bool> go{false};
  std::thread worker([&] {
    // The worker spins until the main thread is ready, so that the two loops overlap instead of
    // one finishing while the thread is still starting.
    while (!go) {
    }
    for (int i = 0; i < 2000; ++i) DsMap_AddRealByIndex(map, ("w" + std::to_string(i)).c_str(), i);
  });
  go = true;
  // The prefixes w and m keep the two key sets apart, so the map must end with exactly 2000 + 2000
  // entries; a lost insert would show as a smaller size.
  for (int i = 0; i < 2000; ++i) DsMap_InsertReal(map, ("m" + std::to_string(i)).c_str(), i);
  worker.join();
  DsLockGuard lock;
  EXPECT_EQ(DsMap_Lookup(map)->Size(), 4000);
}

TEST_F(DsRegistryTest, CollectorVisitsObjectAccessorAndArrayValues) {
  const Val list = Call("ds_list_create", {});
  Call("ds_list_add", {list, 1, "text"});
  // Filled in by hand, with a zero payload: the value is to be visited because of its kind, not
  // because of what it points to.
  RValue accessor;
  accessor.v64 = 0;
  accessor.flags = 0;
  accessor.kind = VALUE_ACCESSOR;
  DsList_Lookup(0)->Add(&accessor);
  // An array may hold objects of its own.
  RValue array;
  RValue_InitUnset(&array);
  RValue_SetNewArray(&array);
  DsList_Lookup(0)->Add(&array);
  // The local reference is dropped before the visit, so the count below also depends on the list
  // keeping the array alive by itself.
  RValue_Free(&array);
  int visits = 0;
  // The counter travels through the void pointer because the callback captures nothing. Of the
  // four elements the number and the string are passed over, leaving the accessor and the array,
  // hence 2.
  DS_VisitObjectValues([](RValue*, void* n) { ++*static_cast<int*>(n); }, &visits);
  EXPECT_EQ(visits, 2);
}

// A struct equals only itself: it is found again as an element or key, and another struct is not.
TEST_F(DsRegistryTest, SearchesAndKeysFindTheSameObject) {
  auto* object = new TBObjectBase(0, VALUE_UNSET);
  auto* other = new TBObjectBase(0, VALUE_UNSET);
  {
    Val s, t;
    RValue_SetObject(s.get(), object);
    RValue_SetObject(t.get(), other);
    const Val list = Call("ds_list_create", {});
    Call("ds_list_add", {list, 1, s});
    EXPECT_EQ(Call("ds_list_find_index", {list, s}).num(), 1);
    EXPECT_EQ(Call("ds_list_find_index", {list, t}).num(), -1);
    const Val map = Call("ds_map_create", {});
    EXPECT_EQ(Call("ds_map_add", {map, s, 5}).num(), 1);
    // Adding under a key that is present returns 0 and leaves the old value, so the lookup below
    // still finds 5 and not 6.
    EXPECT_EQ(Call("ds_map_add", {map, s, 6}).num(), 0);
    EXPECT_EQ(Call("ds_map_find_value", {map, s}).num(), 5);
    EXPECT_TRUE(Call("ds_map_find_value", {map, t}).undefined());
    const Val priority = Call("ds_priority_create", {});
    Call("ds_priority_add", {priority, s, 3});
    EXPECT_EQ(Call("ds_priority_find_priority", {priority, s}).num(), 3);
    // The containers hold the object until this call, and s and t hold theirs until the block
    // closes. Both have to be gone before the deletes, or they would refer to freed memory.
    DS_DestroyAll();
  }
  delete object;
  delete other;
}

// What the cascade rules leave alive, kept by index: an element marked as a map (bit 31, which wins
// over the list bit) or as a list destroys what that index names when its owner is cleared or
// destroyed, unless that container is the one being cleared; a destroyed slot is reused first.
struct Nested {
  // A double because list elements are plain numbers; Release casts it to int before using it as
  // an index.
  double index;
  int marks;  // 1 list, 2 map
};
// A key present in lists or maps means that index is live. Release is where the recursion happens:
// the Clear and Destroy methods hand it each element, and it calls DestroyMap or DestroyList for
// marked ones. The two clearing sets hold the containers currently being emptied, which is what
// ends a cycle.
struct CascadeModel {
  std::map<int, std::vector<Nested>> lists;
  std::map<int, std::map<std::string, Nested>> maps;
  std::set<int> clearingLists, clearingMaps;

  // The index the next create must return: keys 0 and 2 give 1, an empty table gives 0.
  template <class T>
  static int Lowest(const std::map<int, T>& table) {
    int i = 0;
    while (table.count(i) != 0) ++i;
    return i;
  }
  void Release(const Nested& e) {
    const int i = static_cast<int>(e.index);
    // The map bit decides alone. An element with both bits (3) whose map is not live releases
    // nothing, even if a list with that index exists.
    if ((e.marks & 2) != 0) {
      if (maps.count(i) != 0 && clearingMaps.count(i) == 0) DestroyMap(i);
    } else if ((e.marks & 1) != 0 && lists.count(i) != 0 && clearingLists.count(i) == 0) {
      DestroyList(i);
    }
  }
  // The list must be live: operator[] would add an entry for a missing index, and the model would
  // then count it as a live list.
  void ClearList(int l) {
    if (!clearingLists.insert(l).second) return;
    // Walks a copy, so nothing the cascade does to the tables can disturb the loop.
    for (const Nested& e : std::vector<Nested>(lists[l])) Release(e);
    if (lists.count(l) != 0) lists[l].clear();
    clearingLists.erase(l);
  }
  void ClearMap(int m) {
    if (!clearingMaps.insert(m).second) return;
    for (const auto& [key, e] : std::map<std::string, Nested>(maps[m])) Release(e);
    if (maps.count(m) != 0) maps[m].clear();
    clearingMaps.erase(m);
  }
  void DestroyList(int l) {
    const std::vector<Nested> items = lists[l];
    // The list leaves the table before its children are released, so a cascade that returns to
    // this index finds no list. ClearList differs in that the entry stays and is emptied last.
    lists.erase(l);
    clearingLists.insert(l);
    for (const Nested& e : items) Release(e);
    clearingLists.erase(l);
  }
  // Follows the same order as DestroyList: copy the entries, free the slot, then release. For a
  // map 0 holding a list that marks map 0, Release finds no live map 0 and stops.
  void DestroyMap(int m) {
    const std::map<std::string, Nested> entries = maps[m];
    maps.erase(m);
    clearingMaps.insert(m);
    for (const auto& [key, e] : entries) Release(e);
    clearingMaps.erase(m);
  }
};

TEST_F(DsRegistryTest, RandomNestingAndCascadesAgreeWithAModel) {
  uint32_t state = 777;
  auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 8; };
  for (int round = 0; round < 400; ++round) {
    // A new model starts with no containers, which matches the runtime because each round ends
    // with DS_DestroyAll.
    CascadeModel model;
    for (int step = 0; step < 80; ++step) {
      const int op = static_cast<int>(next() % 14);
      // Drawing from just six indices makes reuse, shared children, stale marks and cycles common
      // within 80 steps.
      const int l = static_cast<int>(next() % 6), m = static_cast<int>(next() % 6);
      const int other = static_cast<int>(next() % 6);
      const std::string key = "k" + std::to_string(next() % 3);
      const bool haveList = model.lists.count(l) != 0, haveMap = model.maps.count(m) != 0;
      const bool otherList = model.lists.count(other) != 0, otherMap = model.maps.count(other) != 0;
      const bool nestList = next() % 2 == 0;
      switch (op) {
        case 0:
          ASSERT_EQ(Call("ds_list_create", {}).num(), CascadeModel::Lowest(model.lists));
          // operator[] on an absent key inserts an empty list, which is how the model records the
          // index as live.
          model.lists[CascadeModel::Lowest(model.lists)];
          break;
        case 1:
          ASSERT_EQ(Call("ds_map_create", {}).num(), CascadeModel::Lowest(model.maps));
          model.maps[CascadeModel::Lowest(model.maps)];
          break;
        case 2:
          if (!haveList) break;
          Call("ds_list_add", {l, other});
          // The number goes in unmarked and need not name a live container, so a later mark can
          // point at nothing, or at whatever has since been created under that index.
          model.lists[l].push_back({static_cast<double>(other), 0});
          break;
        case 3: {
          // An empty list has no position to mark, and its size is the divisor on the next line.
          if (!haveList || model.lists[l].empty()) break;
          const int position = static_cast<int>(next() % model.lists[l].size());
          Call(nestList ? "ds_list_mark_as_list" : "ds_list_mark_as_map", {l, position});
          // Marks add up: an element marked first as a list and then as a map holds 3, and Release
          // treats it as a map.
          model.lists[l][position].marks |= nestList ? 1 : 2;
          break;
        }
        case 4:
        case 5: {
          // add (only a new key) or replace, nesting a live list or another live map
          if (!haveMap || (nestList ? !otherList : !otherMap || other == m)) break;
          if (op == 4 && model.maps[m].count(key) != 0) break;
          const char* name = nestList ? (op == 4 ? "ds_map_add_list" : "ds_map_replace_list")
                                      : (op == 4 ? "ds_map_add_map" : "ds_map_replace_map");
          Call(name, {m, key.c_str(), other});
          // Overwriting an entry releases nothing: after a replace, the container the key named
          // before stays alive but is no longer tied to this map.
          model.maps[m][key] = {static_cast<double>(other), nestList ? 1 : 2};
          break;
        }
        case 6:
          if (!haveList) break;
          Call("ds_list_destroy", {l});
          model.DestroyList(l);
          break;
        case 7:
          if (!haveMap) break;
          Call("ds_map_destroy", {m});
          model.DestroyMap(m);
          break;
        case 8:
          if (!haveList) break;
          Call("ds_list_clear", {l});
          model.ClearList(l);
          break;
        case 9:
          if (!haveMap) break;
          Call("ds_map_clear", {m});
          model.ClearMap(m);
          break;
        case 10:
          // copies share the marks and destroy nothing
          if (!haveList || !otherList || l == other) break;
          Call("ds_list_copy", {l, other});
          model.lists[l] = model.lists[other];
          break;
        case 11:
          if (!haveMap || !otherMap || m == other) break;
          Call("ds_map_copy", {m, other});
          model.maps[m] = model.maps[other];
          break;
        case 12: {
          // a read clears (cascading) and brings the elements back unmarked
          if (!haveList || !otherList) break;
          const std::string text = Call("ds_list_write", {other}).str();
          // The text and this copy are taken before the read because clearing l can destroy other,
          // and empties it when the two are the same list.
          std::vector<Nested> plain = model.lists[other];
          for (Nested& e : plain) e.marks = 0;
          Call("ds_list_read", {l, text.c_str()});
          model.ClearList(l);
          if (model.lists.count(l) != 0) model.lists[l] = plain;
          break;
        }
        case 13: {
          if (!haveMap || !otherMap) break;
          const std::string text = Call("ds_map_write", {other}).str();
          // As with lists, the source is captured first: m may equal other, and then the map is
          // emptied and refilled from its own text, with the marks gone.
          std::map<std::string, Nested> plain = model.maps[other];
          for (auto& [k, e] : plain) e.marks = 0;
          Call("ds_map_read", {m, text.c_str()});
          model.ClearMap(m);
          if (model.maps.count(m) != 0) model.maps[m] = plain;
          break;
        }
      }
      // Operations choose indices 0 to 5, but creates are not capped and can go past that, so two
      // further slots are compared as well.
      for (int i = 0; i < 8; ++i) {
        const bool list = model.lists.count(i) != 0, map = model.maps.count(i) != 0;
        ASSERT_EQ(Call("ds_exists", {i, kList}).num(), list ? 1 : 0) << round << " " << step << " list " << i;
        ASSERT_EQ(Call("ds_exists", {i, kMap}).num(), map ? 1 : 0) << round << " " << step << " map " << i;
        if (list) {
          ASSERT_EQ(Call("ds_list_size", {i}).num(), model.lists[i].size()) << round << " " << step;
        }
        if (map) {
          ASSERT_EQ(Call("ds_map_size", {i}).num(), model.maps[i].size()) << round << " " << step;
        }
      }
    }
    DS_DestroyAll();
  }
  EXPECT_EQ(console.Main(), "");
}

// Calls of every container built-in in random order and with hostile arguments (bad and destroyed
// indices, NaN and huge numbers, strings, arrays, missing arguments, texts of one kind fed to the
// reader of another and damaged): none may fault, and the tables empty when everything is destroyed.
TEST_F(DsRegistryTest, HostileCallsAcrossAllKindsRunCleanAndLeaveNothingBehind) {
  // Names are resolved to built-in indices during the run, and the first one that cannot be found
  // stops the test.
  static const char* const kNames[] = {
      "ds_exists", "ds_grid_add", "ds_grid_add_disk", "ds_grid_add_grid_region", "ds_grid_add_region",
      "ds_grid_clear", "ds_grid_copy", "ds_grid_create", "ds_grid_destroy", "ds_grid_get", "ds_grid_get_disk_max",
      "ds_grid_get_disk_mean", "ds_grid_get_disk_min", "ds_grid_get_disk_sum", "ds_grid_get_max", "ds_grid_get_mean",
      "ds_grid_get_min", "ds_grid_get_sum", "ds_grid_height", "ds_grid_multiply", "ds_grid_multiply_disk",
      "ds_grid_multiply_grid_region", "ds_grid_multiply_region", "ds_grid_read", "ds_grid_resize", "ds_grid_set",
      "ds_grid_set_disk", "ds_grid_set_grid_region", "ds_grid_set_post", "ds_grid_set_pre", "ds_grid_set_region",
      "ds_grid_shuffle", "ds_grid_sort", "ds_grid_value_disk_exists", "ds_grid_value_disk_x", "ds_grid_value_disk_y",
      "ds_grid_value_exists", "ds_grid_value_x", "ds_grid_value_y", "ds_grid_width", "ds_grid_write", "ds_list_add",
      "ds_list_clear", "ds_list_copy", "ds_list_create", "ds_list_delete", "ds_list_destroy", "ds_list_empty",
      "ds_list_find_index", "ds_list_find_value", "ds_list_insert", "ds_list_mark_as_list", "ds_list_mark_as_map",
      "ds_list_read", "ds_list_replace", "ds_list_set", "ds_list_shuffle", "ds_list_size", "ds_list_sort",
      "ds_list_write", "ds_map_add", "ds_map_add_list", "ds_map_add_map", "ds_map_clear", "ds_map_copy",
      "ds_map_create", "ds_map_delete", "ds_map_destroy", "ds_map_empty", "ds_map_exists", "ds_map_find_first",
      "ds_map_find_last", "ds_map_find_next", "ds_map_find_previous", "ds_map_find_value", "ds_map_read",
      "ds_map_replace", "ds_map_replace_list", "ds_map_replace_map", "ds_map_set", "ds_map_set_post",
      "ds_map_set_pre", "ds_map_size", "ds_map_write", "ds_priority_add", "ds_priority_change_priority",
      "ds_priority_clear", "ds_priority_copy", "ds_priority_create", "ds_priority_delete_max",
      "ds_priority_delete_min", "ds_priority_delete_value", "ds_priority_destroy", "ds_priority_empty",
      "ds_priority_find_max", "ds_priority_find_min", "ds_priority_find_priority", "ds_priority_read",
      "ds_priority_size", "ds_priority_write", "ds_queue_clear", "ds_queue_copy", "ds_queue_create",
      "ds_queue_dequeue", "ds_queue_destroy", "ds_queue_empty", "ds_queue_enqueue", "ds_queue_head", "ds_queue_read",
      "ds_queue_size", "ds_queue_tail", "ds_queue_write", "ds_stack_clear", "ds_stack_copy", "ds_stack_create",
      "ds_stack_destroy", "ds_stack_empty", "ds_stack_pop", "ds_stack_push", "ds_stack_read", "ds_stack_size",
      "ds_stack_top", "ds_stack_write"};
  // Small whole numbers are mixed in so that many calls reach live containers and get past the
  // index checks; the rest is there to be the wrong kind, range or format.
  std::vector<Val> pool = {0, 1, 2, 3, -1, 0.5, 2.7, 1e10, -1e10, std::nan(""), HUGE_VAL, "abc", "",
                           Val::Int32(1), Val::Int64(2), NestedArrays(2), Val(), "1:616263,3FF0000000000000",
                           "3:61:62", "1:6", "2E010000020000000000000000000000000000F03F0100000003000000616263"};
  // The first 21 entries stay as they are for the whole run; the entries after them are for texts
  // produced by the write built-ins.
  const size_t fixedValues = pool.size();
  // The standard fixes the output of mt19937 for a given seed but not that of the distributions,
  // so plain modulo keeps the sequence the same on every platform.
  std::mt19937 random(51);
  for (int call = 0; call < 40000; ++call) {
    const std::string name = kNames[random() % std::size(kNames)];
    std::vector<Val> args;
    for (int i = 0, argc = static_cast<int>(random() % 9); i < argc; ++i) {
      // One argument in five is a number from 0 to 5, which raises the share of usable indices;
      // the others come from the pool. The count runs from 0 to 8, so calls with missing and with
      // surplus arguments both occur.
      args.push_back(random() % 5 == 0 ? Val(static_cast<int>(random() % 6)) : pool[random() % pool.size()]);
    }
    // Sizes and positions stay small: a grid or list of 10^10 slots is refused elsewhere, not here.
    const bool sized = name == "ds_grid_create" || name == "ds_grid_resize";
    // For ds_grid_resize argument 0 is the grid's index and may stay hostile, so the loop starts
    // at 1; for ds_grid_create every argument is replaced.
    for (size_t i = name == "ds_grid_resize" ? 1 : 0; sized && i < args.size(); ++i) {
      args[i] = Val(static_cast<int>(random() % 6));
    }
    if ((name == "ds_list_set" || name == "ds_list_insert") && args.size() > 1) {
      args[1] = Val(static_cast<int>(random() % 8));
    }
    // Just NaN and the infinities are replaced here; a finite 1e10 still goes through to the disk
    // functions.
    if (name.find("disk") != std::string::npos && args.size() > 3 && !std::isfinite(args[3].num())) args[3] = Val(3);
    int index = -1;
    ASSERT_TRUE(Code_Function_Find(name.c_str(), &index)) << name;
    // Collected after the last change to args, which owns the values and must stay as it is until
    // the call returns.
    std::vector<RValue*> pointers;
    for (Val& a : args) pointers.push_back(a.get());
    Val result;
    CallBuiltinByIndex(nullptr, nullptr, result.get(), static_cast<int>(pointers.size()), index, pointers.data());
    // Written texts come back as arguments, now and then with one digit changed.
    if (name.find("_write") != std::string::npos && result.kind() == VALUE_STRING && result.str().size() < 400) {
      std::string text = result.str();
      // The replacement may equal the character it overwrites, so some of these texts come back
      // undamaged.
      if (!text.empty() && random() % 2 == 0) text[random() % text.size()] = "0123456789ABCDEF"[random() % 16];
      // The first 32 texts are appended, and later ones overwrite a random one of those, so the
      // pool stops at 53 entries and texts do not crowd out the fixed values.
      if (pool.size() < fixedValues + 32) {
        pool.emplace_back(text.c_str());
      } else {
        pool[fixedValues + random() % 32] = Val(text.c_str());
      }
    }
    // Bad calls may print messages, so the captured output is dropped every 1000 calls to keep it
    // from growing through the whole run.
    if (call % 1000 == 0) console.Clear();
  }
  const DsKind kinds[] = {DS_KIND_MAP, DS_KIND_LIST, DS_KIND_GRID, DS_KIND_STACK, DS_KIND_QUEUE, DS_KIND_PRIORITY};
  // Without live containers of each kind at this point, the zero counts after DS_DestroyAll would
  // prove nothing.
  for (const DsKind kind : kinds) EXPECT_GT(DS_CountLive(kind), 0) << "the run made no container of kind " << kind;
  DS_DestroyAll();
  for (const DsKind kind : kinds) EXPECT_EQ(DS_CountLive(kind), 0) << kind;
}

}  // namespace ds_registry_test
