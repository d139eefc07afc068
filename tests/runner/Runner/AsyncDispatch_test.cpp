// The request list and its delivery: posted events, progress reports, the walk's order and
// restarts, async_load inside and after the event, buffers deleted after their event, ids.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/BufferAsync.h"
#include "runner/Platform/AsyncRequests.h"
#include "runner/Room/RoomWorld.h"
#include "runner/Runner/AsyncResults.h"
#include "runner/Support/CDS_Map.h"

namespace async_dispatch_test {

using ::testing::ElementsAre;

class AsyncDispatchTest : public RoomWorldTest {
 protected:
  void SetUp() override {
    RoomWorldTest::SetUp();
    Async_ResetForTests();
  }
  void TearDown() override {
    Async_ResetForTests();
    Buffer_FreeAll();
    RoomWorldTest::TearDown();
  }
  // A map {"n": n}.
  static int32_t NumberMap(double n) {
    const DsMapPair pair{"n", n, nullptr};
    return DsMap_CreateFromPairs(1, &pair);
  }
  // The number under key in the map async_load names, or -1000.
  static double LoadValue(const char* key) {
    CDS_Map* map = DsMap_Get(Async_GetLoadMap());
    if (map == nullptr) return -1000;
    RValue k{};
    RValue_SetString(&k, key);
    DsMapEntry* entry = map->Find(&k);
    RValue_Free(&k);
    return entry != nullptr ? entry->value.val : -1000;
  }
  static std::string LoadText(const char* key) {
    CDS_Map* map = DsMap_Get(Async_GetLoadMap());
    if (map == nullptr) return "<none>";
    RValue k{};
    RValue_SetString(&k, key);
    DsMapEntry* entry = map->Find(&k);
    RValue_Free(&k);
    const char* text = entry != nullptr ? RValue_GetText(&entry->value) : nullptr;
    return text != nullptr ? text : "<none>";
  }
};

TEST_F(AsyncDispatchTest, PostedEventsReachEveryInstanceInPostingOrder) {
  LoadAndBuild({Obj("obj_a", -1, {Ev(7, 75, 0)}), Obj("obj_b", -1, {Ev(7, 75, 1), Ev(7, 72, 2)})});
  CInstance* a = Make(0);
  CInstance* b = Make(1);
  std::vector<double> seen;
  std::vector<int32_t> maps;
  for (int code : {0, 1, 2}) {
    actions[code] = [&](CInstance*, CInstance*) {
      seen.push_back(LoadValue("n"));
      maps.push_back(Async_GetLoadMap());
    };
  }
  const int32_t first = NumberMap(1);
  const int32_t second = NumberMap(2);
  Async_PostEvent(first, 75);
  Async_PostEvent(second, 72);
  EXPECT_TRUE(log.empty());  // nothing runs before the asynchronous phase
  AsyncEvent_Dispatch();
  EXPECT_THAT(log, ElementsAre(EventRecord{7, 75, a->id, a->id, 0}, EventRecord{7, 75, b->id, b->id, 1},
                               EventRecord{7, 72, b->id, b->id, 1}));
  EXPECT_THAT(seen, ElementsAre(1, 1, 2));
  EXPECT_THAT(maps, ElementsAre(first, first, second));
  // After the event the map is gone and async_load is -1.
  EXPECT_EQ(Async_GetLoadMap(), -1);
  EXPECT_EQ(DsMap_Get(first), nullptr);
  EXPECT_EQ(DsMap_Get(second), nullptr);
  EXPECT_EQ(g_pHttpHead, nullptr);
  log.clear();
  AsyncEvent_Dispatch();
  EXPECT_TRUE(log.empty());
}

// A sub-type the runner does not perform, or one below 60, fires nothing; its map still goes.
TEST_F(AsyncDispatchTest, SubtypesWithoutAnEventOnlyLoseTheirMap) {
  LoadAndBuild({Obj("obj_a", -1, {Ev(7, 59, 0), Ev(7, 65, 1), Ev(7, 63, 2)})});
  Make(0);
  const int32_t low = NumberMap(1);
  const int32_t unused = NumberMap(2);
  Async_PostEvent(low, 59);
  Async_PostEvent(unused, 65);
  AsyncEvent_Dispatch();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(DsMap_Get(low), nullptr);
  EXPECT_EQ(DsMap_Get(unused), nullptr);
  // A posted event whose map does not exist still runs, with that index in async_load.
  std::vector<int32_t> maps;
  actions[2] = [&](CInstance*, CInstance*) { maps.push_back(Async_GetLoadMap()); };
  Async_PostEvent(9999, 63);
  AsyncEvent_Dispatch();
  EXPECT_THAT(maps, ElementsAre(9999));
}

// A receiving record ahead of two complete ones reports progress on every pass of the walk,
// which starts again from the head after each delivery: three times in one step.
TEST_F(AsyncDispatchTest, ProgressIsReportedOnEveryPass) {
  LoadAndBuild({Obj("obj_a", -1, {Ev(7, 62, 0), Ev(7, 74, 1)})});
  Make(0);
  std::vector<std::string> progress;
  actions[0] = [&](CInstance*, CInstance*) {
    progress.push_back(std::to_string(static_cast<int>(LoadValue("id"))) + " " +
                       std::to_string(static_cast<int>(LoadValue("status"))) + " " + LoadText("url") + " " +
                       std::to_string(static_cast<int>(LoadValue("contentLength"))) + " " +
                       std::to_string(static_cast<int>(LoadValue("sizeDownloaded"))));
  };
  Async_PostEvent(NumberMap(1), 74);
  Async_PostEvent(NumberMap(2), 74);
  auto process = [](HTTP_REQ_CONTEXT*, void*, int32_t*) -> int32_t { return 62; };
  auto* receiving = new HTTP_REQ_CONTEXT("http://localhost/x", 16, process, nullptr, nullptr, false);
  EXPECT_EQ(receiving->data[0], 0xFF);
  EXPECT_EQ(receiving->data[15], 0xFF);
  receiving->status = kRequest_Receiving;
  receiving->contentLength = 100;
  receiving->received = 40;
  AsyncEvent_Dispatch();
  const std::string line = std::to_string(receiving->id) + " 1 http://localhost/x 100 40";
  EXPECT_THAT(progress, ElementsAre(line, line, line));
  EXPECT_EQ(log.size(), 5u);  // three progress reports and two events 74
  EXPECT_EQ(g_pHttpHead, receiving);
  EXPECT_EQ(receiving->next, nullptr);
  // An inactive record is passed over.
  receiving->active = false;
  progress.clear();
  AsyncEvent_Dispatch();
  EXPECT_TRUE(progress.empty());
}

TEST_F(AsyncDispatchTest, RecordsCompleteThroughTheirRoutines) {
  LoadAndBuild({Obj("obj_a", -1, {Ev(7, 63, 0)})});
  Make(0);
  static int cleaned;
  static int polled;
  cleaned = 0;
  polled = 0;
  auto process = [](HTTP_REQ_CONTEXT* record, void* user, int32_t* map) -> int32_t {
    const DsMapPair pairs[] = {{"id", static_cast<double>(record->id), nullptr}, {"result", 0, static_cast<const char*>(user)}};
    *map = DsMap_CreateFromPairs(2, pairs);
    return 63;
  };
  auto cleanup = [](HTTP_REQ_CONTEXT*) { ++cleaned; };
  auto* record = new HTTP_REQ_CONTEXT(nullptr, 0, process, cleanup, const_cast<char*>("yes"), false);
  record->poll = [](HTTP_REQ_CONTEXT* r) {
    if (++polled == 2) r->status = kRequest_Complete;
  };
  const int32_t id = record->id;
  std::vector<std::string> results;
  actions[0] = [&](CInstance*, CInstance*) { results.push_back(std::to_string(static_cast<int>(LoadValue("id"))) + LoadText("result")); };
  AsyncEvent_Dispatch();
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(polled, 1);
  AsyncEvent_Dispatch();  // the poll completes it and it is delivered in the same pass
  EXPECT_THAT(results, ElementsAre(std::to_string(id) + "yes"));
  EXPECT_EQ(cleaned, 1);
  EXPECT_EQ(g_pHttpHead, nullptr);
}

TEST_F(AsyncDispatchTest, ResponseHeadersKeepTheFirstValueOfAKey) {
  auto* record = new HTTP_REQ_CONTEXT("http://localhost/", 0, nullptr, nullptr, nullptr, false);
  Http_StoreResponseHeaders(record, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nX-A: 1\nX-A: 2\r\nBroken:line\r\n");
  CDS_Map* headers = DsMap_Get(record->responseHeaders);
  ASSERT_NE(headers, nullptr);
  EXPECT_EQ(headers->Size(), 2);
  RValue key{};
  RValue_SetString(&key, "X-A");
  EXPECT_STREQ(RValue_GetText(&headers->Find(&key)->value), "1");
  RValue_Free(&key);
  const int32_t map = record->responseHeaders;
  record->status = kRequest_Complete;
  AsyncEvent_Dispatch();
  EXPECT_EQ(DsMap_Get(map), nullptr);  // freed with its record
}

// A game that destroys a kept async_load index again frees whatever took that slot since, here a
// pending request's headers map; the map it then makes there gets none of the response's headers.
TEST_F(AsyncDispatchTest, HeadersGoOnlyIntoTheRecordsOwnMap) {
  const int32_t kept = NumberMap(1);
  DsMap_DestroyIndex(kept);
  auto* record = new HTTP_REQ_CONTEXT("http://localhost/", 0, nullptr, nullptr, nullptr, false);
  ASSERT_EQ(record->responseHeaders, kept);
  DsMap_DestroyIndex(kept);
  const int32_t mine = DsMap_Create();
  ASSERT_EQ(mine, kept);
  Http_StoreResponseHeaders(record, "HTTP/1.1 200 OK\r\nX-A: 1\r\n");
  EXPECT_EQ(DsMap_Get(mine)->Size(), 0);
  record->status = kRequest_Complete;
  AsyncEvent_Dispatch();
  EXPECT_NE(DsMap_Get(mine), nullptr);
  DsMap_DestroyIndex(mine);
}

TEST_F(AsyncDispatchTest, AnEventsBufferIsGoneAfterTheEvent) {
  LoadAndBuild({Obj("obj_a", -1, {Ev(7, 73, 0)})});
  Make(0);
  const int32_t buffer = Buffer_Create(16, 1, 1);
  bool existedDuring = false;
  actions[0] = [&](CInstance*, CInstance*) { existedDuring = Buffer_Get(buffer) != nullptr; };
  Async_PostEventWithBuffer(NumberMap(3), buffer, 73);
  AsyncEvent_Dispatch();
  EXPECT_TRUE(existedDuring);
  EXPECT_EQ(Buffer_Get(buffer), nullptr);
}

TEST_F(AsyncDispatchTest, IdsNeverRepeatAcrossKinds) {
  std::set<int32_t> ids;
  for (int i = 0; i < 5; ++i) {
    const int32_t expected = Http_NextRequestId();
    Async_PostEvent(NumberMap(i), 75);
    auto* request = new HTTP_REQ_CONTEXT("http://localhost/", 0, nullptr, nullptr, nullptr, false);
    EXPECT_EQ(request->id, expected + 1);
    request->status = kRequest_Complete;
    ids.insert(expected);
    ids.insert(request->id);
  }
  EXPECT_EQ(ids.size(), 10u);
  AsyncEvent_Dispatch();
  EXPECT_EQ(g_pHttpHead, nullptr);
}

}  // namespace async_dispatch_test
namespace async_dispatch_test {

// An event that destroys async_load, or the record's headers map, and makes maps of its own gets
// their slots back: what the dispatch destroys afterwards is only the maps it made.
TEST_F(AsyncDispatchTest, MapsAnEventMakesInTheSlotsOfItsOwnSurvive) {
  LoadAndBuild({Obj("obj_a", -1, {Ev(7, 75, 0)})});
  Make(0);
  const int32_t posted = NumberMap(1);
  Async_PostEvent(posted, 75);
  const int32_t headers = posted + 1;  // the record's headers map follows the posted one
  ASSERT_NE(DsMap_Get(headers), nullptr);
  std::vector<int32_t> made;
  actions[0] = [&](CInstance*, CInstance*) {
    DsMap_DestroyIndex(Async_GetLoadMap());
    DsMap_DestroyIndex(headers);
    made.push_back(DsMap_Create());
    made.push_back(DsMap_Create());
  };
  AsyncEvent_Dispatch();
  EXPECT_THAT(made, ElementsAre(posted, headers));
  EXPECT_NE(DsMap_Get(posted), nullptr);
  EXPECT_NE(DsMap_Get(headers), nullptr);
  DsMap_DestroyIndex(posted);
  DsMap_DestroyIndex(headers);
  // Left alone, both maps go with the event.
  const int32_t second = NumberMap(2);
  Async_PostEvent(second, 75);
  actions[0] = [](CInstance*, CInstance*) {};
  AsyncEvent_Dispatch();
  EXPECT_EQ(DsMap_Get(second), nullptr);
  EXPECT_EQ(DsMap_Get(second + 1), nullptr);
}

}  // namespace async_dispatch_test
namespace async_dispatch_test {

// A game that keeps async_load and destroys it again a step later frees whatever map has taken
// that slot since, here the next posted event's; the map it then makes there is its own and
// outlives that event.
TEST_F(AsyncDispatchTest, AMapMadeInAPostedEventsFreedSlotSurvivesTheEvent) {
  LoadAndBuild({Obj("obj_a", -1, {Ev(7, 75, 0)})});
  Make(0);
  std::vector<int32_t> loads;
  actions[0] = [&](CInstance*, CInstance*) { loads.push_back(Async_GetLoadMap()); };
  Async_PostEvent(NumberMap(1), 75);
  AsyncEvent_Dispatch();
  ASSERT_EQ(loads.size(), 1u);
  const int32_t kept = loads[0];
  const int32_t posted = NumberMap(2);
  ASSERT_EQ(posted, kept);
  Async_PostEvent(posted, 75);
  DsMap_DestroyIndex(kept);
  const int32_t mine = DsMap_Create();
  ASSERT_EQ(mine, kept);
  AsyncEvent_Dispatch();
  EXPECT_THAT(loads, ElementsAre(kept, kept));
  EXPECT_NE(DsMap_Get(mine), nullptr);
  EXPECT_EQ(Async_GetLoadMap(), -1);
}

}  // namespace async_dispatch_test
namespace async_dispatch_test {

// Worker threads post while the main thread delivers: every event arrives once, each thread's in
// its posting order, and no map is left behind.
TEST_F(AsyncDispatchTest, EventsPostedFromOtherThreadsArriveOnceInTheirOrder) {
  LoadAndBuild({Obj("obj_a", -1, {Ev(7, 75, 0)})});
  Make(0);
  constexpr int kThreads = 4;
  constexpr int kEach = 300;
  // The first free map slot: a map left behind would take it.
  const int32_t firstFree = DsMap_Create();
  DsMap_DestroyIndex(firstFree);
  std::vector<double> seen;
  actions[0] = [&](CInstance*, CInstance*) { seen.push_back(LoadValue("n")); };
  std::atomic<int> finished{0};
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([t, &finished] {
      for (int i = 0; i < kEach; ++i) Async_PostEvent(NumberMap(t * 1000 + i), 75);
      ++finished;
    });
  }
  while (finished.load() < kThreads) AsyncEvent_Dispatch();
  for (std::thread& p : posters) p.join();
  AsyncEvent_Dispatch();
  ASSERT_EQ(seen.size(), static_cast<size_t>(kThreads * kEach));
  std::vector<int> next(kThreads, 0);
  for (double n : seen) {
    const int t = static_cast<int>(n) / 1000;
    ASSERT_GE(t, 0);
    ASSERT_LT(t, kThreads);
    EXPECT_EQ(static_cast<int>(n) % 1000, next[t]++) << "thread " << t;
  }
  EXPECT_EQ(g_pHttpHead, nullptr);
  const int32_t again = DsMap_Create();
  EXPECT_EQ(again, firstFree);
  DsMap_DestroyIndex(again);
}

}  // namespace async_dispatch_test
