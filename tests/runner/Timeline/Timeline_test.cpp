// Time lines: the table, the moment lookups, the TMLN reader (written with the data-file writer)
// and the time-line phase of the step running moments on instances.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "runner/Object/EventRecorder.h"
#include "runner/Path/Path.h"
#include "runner/Timeline/Timeline.h"
#include "tools/datafile/TimelineChunk.h"

namespace timeline_test {

using datafile::TimelineDef;
using datafile::TimelineMomentDef;

class TimelineTest : public EventRecorderTest {
 protected:
  void SetUp() override {
    EventRecorderTest::SetUp();
    TimeLine_Init();
  }
  void TearDown() override {
    TimeLine_FreeAll();
    EventRecorderTest::TearDown();
  }

  // Writes the time lines into a TMLN chunk and reads it; the bytes stay alive for the names.
  bool LoadTimelines(std::vector<std::optional<TimelineDef>> timelines) {
    datafile::DataFileWriter w;
    w.AddStringChunk();
    datafile::AddTimelineChunk(w, std::move(timelines));
    file_ = w.Finish();
    EXPECT_TRUE(file_.ok()) << file_.error;
    return ReadChunk();
  }
  bool ReadChunk() {
    const datafile::ChunkInfo* chunk = file_.layout.Find("TMLN");
    const uint8_t* image = file_.bytes.data();
    return TimeLine_LoadChunk(image + chunk->payloadOffset, chunk->size, image, image + file_.bytes.size());
  }
  uint32_t PayloadOffset() const { return file_.layout.Find("TMLN")->payloadOffset; }
  void PutU32(uint32_t at, uint32_t value) { std::memcpy(file_.bytes.data() + at, &value, 4); }
  uint32_t GetU32(uint32_t at) const {
    uint32_t v = 0;
    std::memcpy(&v, file_.bytes.data() + at, 4);
    return v;
  }

  // One time line whose moments at the steps run code step % 64 (a time line of codes).
  static TimelineDef Line(const std::string& name, std::vector<int32_t> steps) {
    TimelineDef d;
    d.name = name;
    for (int32_t s : steps) d.moments.push_back({s, {s % kCodes}});
    return d;
  }

  // The instance runs time line `index` from position with speed.
  CInstance* Runner(int32_t index, double position, double speed, bool loop = false) {
    CInstance* i = Spawn(0);
    Path_SetInstanceField(i, kPathField_TimelineIndex, index);
    Path_SetInstanceField(i, kPathField_TimelinePosition, position);
    Path_SetInstanceField(i, kPathField_TimelinePositionPrevious, position);
    Path_SetInstanceField(i, kPathField_TimelineSpeed, speed);
    i->instanceFlags |= INSTANCE_TIMELINE_RUNNING;
    if (loop) i->instanceFlags |= INSTANCE_TIMELINE_LOOP;
    return i;
  }
  static double Position(CInstance* i) { return Path_GetInstanceField(i->pathState, kPathField_TimelinePosition); }
  std::vector<int> Steps() const {
    std::vector<int> steps;
    for (const EventRecord& r : log) steps.push_back(r.number);
    return steps;
  }

  datafile::DataFile file_;
};

TEST_F(TimelineTest, ScriptMomentsKeepStepOrderAndOneMomentPerStep) {
  CTimeLine* t = TimeLine_Get(TimeLine_Add());
  CTimeLine_AddMomentScript(t, 10, 1);
  CTimeLine_AddMomentScript(t, 5, 2);
  CTimeLine_AddMomentScript(t, 20, 3);
  ASSERT_EQ(CTimeLine_GetMomentCount(t), 3);
  EXPECT_EQ(CTimeLine_GetMomentTime(t, 0), 5);
  EXPECT_EQ(CTimeLine_GetMomentTime(t, 1), 10);
  EXPECT_EQ(CTimeLine_GetMomentTime(t, 2), 20);
  EXPECT_EQ(CTimeLine_GetMomentEvent(t, 1), uintptr_t{1 * 2 + 1});
  CTimeLine_AddMomentScript(t, 10, 7);  // an existing step: unchanged
  EXPECT_EQ(CTimeLine_GetMomentEvent(t, 1), uintptr_t{3});
  CTimeLine_SetMomentScript(t, 10, 7);
  EXPECT_EQ(CTimeLine_GetMomentCount(t), 3);
  EXPECT_EQ(CTimeLine_GetMomentEvent(t, 1), uintptr_t{7 * 2 + 1});
  EXPECT_EQ(CTimeLine_GetMomentEvent(t, 3), uintptr_t{0});
  EXPECT_EQ(CTimeLine_GetMomentTime(t, -1), 0);
}

TEST_F(TimelineTest, MomentLookupsCompareStepsWithRealPositions) {
  CTimeLine* t = TimeLine_Get(TimeLine_Add());
  EXPECT_EQ(CTimeLine_FirstMomentAtOrAfter(t, 3), 0);
  EXPECT_EQ(CTimeLine_LastMomentAtOrBefore(t, 3), -1);
  for (int32_t s : {5, 10, 20}) CTimeLine_AddMomentScript(t, s, 0);
  struct Case {
    double position;
    int first, last;
  };
  for (const Case& c : {Case{12.5, 2, 1}, Case{25, 3, 2}, Case{-3, 0, -1}, Case{4, 0, -1}, Case{10, 1, 1},
                        Case{20, 2, 2}, Case{5, 0, 0}}) {
    EXPECT_EQ(CTimeLine_FirstMomentAtOrAfter(t, c.position), c.first) << c.position;
    EXPECT_EQ(CTimeLine_LastMomentAtOrBefore(t, c.position), c.last) << c.position;
  }
  EXPECT_EQ(CTimeLine_FindMoment(t, 10), 1);
  EXPECT_EQ(CTimeLine_FindMoment(t, 11), -1);
}

TEST_F(TimelineTest, DeletingMomentsAndTimeLines) {
  CTimeLine* t = TimeLine_Get(TimeLine_Add());
  for (int32_t s : {5, 10, 20}) CTimeLine_AddMomentScript(t, s, 0);
  CTimeLine_DeleteMoment(t, 7);  // no moment at 7
  EXPECT_EQ(CTimeLine_GetMomentCount(t), 3);
  CTimeLine_DeleteMoment(t, 10);
  ASSERT_EQ(CTimeLine_GetMomentCount(t), 2);
  EXPECT_EQ(CTimeLine_GetMomentTime(t, 1), 20);
  CTimeLine_DeleteMoment(t, 99);  // past the last: the last is checked and kept
  EXPECT_EQ(CTimeLine_GetMomentCount(t), 2);
  CTimeLine_Clear(t);
  EXPECT_EQ(CTimeLine_GetMomentCount(t), 0);

  const int32_t second = TimeLine_Add();
  EXPECT_EQ(TimeLine_GetName(second), std::string("__newtimeline1"));
  EXPECT_TRUE(TimeLine_Delete(0));
  EXPECT_FALSE(TimeLine_Delete(0));
  EXPECT_FALSE(TimeLine_Exists(0));
  EXPECT_EQ(TimeLine_GetName(0), std::string("<undefined>"));
  EXPECT_EQ(TimeLine_Find("__newtimeline0"), -1);
  // Indices stay: the slot is left empty and the next time line appends.
  EXPECT_EQ(TimeLine_Count(), 2);
  EXPECT_EQ(TimeLine_CountDefined(), 1);
  EXPECT_EQ(TimeLine_Add(), 2);
  EXPECT_EQ(TimeLine_Find("__newtimeline2"), 2);
}

TEST_F(TimelineTest, ChunkReadsSlotsNamesAndTheFirstActionOfEachMoment) {
  TimelineDef first = Line("tl_patrol", {0, 3});
  first.moments[1].actions = {9, 12};  // only the first action's code runs
  ASSERT_TRUE(LoadTimelines({first, std::nullopt, Line("tl_Patrol", {})}));
  EXPECT_EQ(TimeLine_Count(), 3);
  EXPECT_EQ(TimeLine_CountDefined(), 2);
  EXPECT_EQ(TimeLine_Find("tl_patrol"), 0);
  EXPECT_EQ(TimeLine_Find("tl_Patrol"), 2);  // exact, case-sensitive
  EXPECT_EQ(TimeLine_Find("TL_PATROL"), -1);
  EXPECT_EQ(TimeLine_Find(""), -1);
  EXPECT_FALSE(TimeLine_Exists(1));
  EXPECT_EQ(TimeLine_Add(), 3);
  EXPECT_EQ(TimeLine_GetName(3), std::string("__newtimeline3"));
  EXPECT_TRUE(TimeLine_Prepare());

  LoadAndBuild({Obj("o")});
  CInstance* a = Spawn(0);
  g_EventState.type = EVENT_STEP;
  TimeLine_RunMoment(a, a, 0, 1);
  EXPECT_EQ(log, (std::vector<EventRecord>{{EVENT_TIMELINE_MOMENT, 3, a->id, a->id, 0}}));
  EXPECT_EQ(g_EventState.type, EVENT_STEP) << "the event globals are restored";
}

TEST_F(TimelineTest, DamagedChunksFailWithAReasonInsteadOfReadingOutside) {
  ASSERT_TRUE(LoadTimelines({Line("tl", {1, 2})}));
  const uint32_t payload = PayloadOffset();
  const uint32_t record = GetU32(payload + 4);
  const std::vector<uint8_t> good = file_.bytes;

  PutU32(payload, 0x40000000u);  // more slots than the chunk holds
  EXPECT_FALSE(ReadChunk());
  EXPECT_STREQ(TimeLine_LoadError(), "TMLN chunk lists more time lines than it holds");

  file_.bytes = good;
  PutU32(record + 4, 0x10000000u);  // more moments than the file holds
  EXPECT_FALSE(ReadChunk());
  EXPECT_STREQ(TimeLine_LoadError(), "time line 0 has more moments than the file holds");

  file_.bytes = good;
  PutU32(record + 12, 0xFFFFFFF0u);  // the first moment's action list
  EXPECT_FALSE(ReadChunk());
  EXPECT_STREQ(TimeLine_LoadError(), "time line 0 moment 0 has an action list outside the file");

  file_.bytes = good;
  PutU32(record, 0xFFFFFFF0u);  // the name
  EXPECT_FALSE(ReadChunk());
  EXPECT_STREQ(TimeLine_LoadError(), "time line 0 has no name inside the file");

  file_.bytes = good;
  EXPECT_TRUE(ReadChunk());
  EXPECT_EQ(CTimeLine_GetMomentCount(TimeLine_Get(0)), 2);
}

TEST_F(TimelineTest, ForwardPhaseRunsThePassedMomentsOncePerStep) {
  ASSERT_TRUE(LoadTimelines({Line("tl", {0, 1, 3, 4})}));
  LoadAndBuild({Obj("o")});
  CInstance* i = Runner(0, 0, 2);
  TimeLine_Run(i);
  EXPECT_EQ(Steps(), (std::vector<int>{0, 1}));
  EXPECT_EQ(Position(i), 2);
  EXPECT_EQ(Path_GetInstanceField(i->pathState, kPathField_TimelinePositionPrevious), 2) << "where the step left it";
  log.clear();
  TimeLine_Run(i);
  EXPECT_EQ(Steps(), (std::vector<int>{3}));
  log.clear();
  TimeLine_Run(i);
  TimeLine_Run(i);
  EXPECT_EQ(Steps(), (std::vector<int>{4}));
  EXPECT_EQ(Position(i), 8) << "without looping the position runs on";
  for (const EventRecord& r : log) EXPECT_EQ(r.type, EVENT_TIMELINE_MOMENT);
}

// The position is a single: a step whose sum rounds onto a moment's step leaves the position on
// that step, and the moment runs in one of the two steps only, not in both.
TEST_F(TimelineTest, FractionalSpeedsRunEachPassedMomentOnce) {
  struct Case {
    float position, speed;
    int steps;
  };
  const Case cases[] = {
      {2.9f, 0.1f, 3},    // 2.9 + 0.1 lies just above 3 and rounds down to it
      {3.1f, -0.1f, 3},   // 3.1 - 0.1 lies just below 3 and rounds up to it
      {0, 0.2f, 60},      // the sums reach 1 from just above
      {0, 1 / 3.0f, 40},  // 1, 2 and 9 likewise
  };
  LoadAndBuild({Obj("o")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    log.clear();
    ASSERT_TRUE(LoadTimelines({Line("tl", {1, 2, 3, 9})}));
    CInstance* i = Runner(0, c.position, c.speed);
    for (int n = 0; n < c.steps; ++n) TimeLine_Run(i);
    std::vector<int> passed;
    for (int s : {1, 2, 3, 9}) {
      const double from = c.position, to = Position(i);
      if (s >= std::min(from, to) && s <= std::max(from, to)) passed.push_back(s);
    }
    if (c.speed < 0) std::reverse(passed.begin(), passed.end());
    EXPECT_EQ(Steps(), passed);
  }
}

// A time line stopped by its speed after it moved runs only what a script then moves its position
// past: the moments the moving step ran stay run, also when one of them set the speed to 0.
TEST_F(TimelineTest, SpeedSetToZeroAfterAMoveRunsNoMomentAgain) {
  struct Case {
    const char* name;
    int32_t pausingMoment;  // -1: the speed is set to 0 between the steps
    double movedTo;         // -1: the position is not moved while paused
    std::vector<int> second;
  };
  const Case cases[] = {
      {"paused between steps", -1, -1, {}},
      {"paused by its own moment", 1, -1, {}},
      {"paused and moved on by a script", -1, 4, {2, 3}},
  };
  LoadAndBuild({Obj("o")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    for (auto& a : actions) a = nullptr;
    ASSERT_TRUE(LoadTimelines({Line("tl", {0, 1, 2, 3, 4})}));
    if (c.pausingMoment >= 0) {
      actions[c.pausingMoment] = [](CInstance* self, CInstance*) {
        Path_SetInstanceField(self, kPathField_TimelineSpeed, 0);
      };
    }
    CInstance* i = Runner(0, 0, 2);
    TimeLine_Run(i);
    EXPECT_EQ(Steps(), (std::vector<int>{0, 1}));
    ASSERT_EQ(Position(i), 2);
    log.clear();
    Path_SetInstanceField(i, kPathField_TimelineSpeed, 0);
    if (c.movedTo >= 0) Path_SetInstanceField(i, kPathField_TimelinePosition, c.movedTo);
    TimeLine_Run(i);
    EXPECT_EQ(Steps(), c.second);
    log.clear();
    TimeLine_Run(i);
    EXPECT_TRUE(log.empty());
  }
}

TEST_F(TimelineTest, MomentThatMovesThePositionStopsTheStep) {
  ASSERT_TRUE(LoadTimelines({Line("tl", {0, 1, 2})}));
  LoadAndBuild({Obj("o")});
  CInstance* i = Runner(0, 0, 3);
  actions[0] = [](CInstance* self, CInstance*) { Path_SetInstanceField(self, kPathField_TimelinePosition, 10); };
  TimeLine_Run(i);
  EXPECT_EQ(Steps(), (std::vector<int>{0}));
  EXPECT_EQ(Position(i), 10);
}

TEST_F(TimelineTest, BackwardLoopingAndScriptMovedPositions) {
  ASSERT_TRUE(LoadTimelines({Line("tl", {0, 2, 5})}));
  LoadAndBuild({Obj("o")});
  CInstance* back = Runner(0, 5, -3);
  TimeLine_Run(back);
  EXPECT_EQ(Steps(), (std::vector<int>{5}));
  EXPECT_EQ(Position(back), 2);
  log.clear();
  TimeLine_Run(back);  // from 2 down to -1: moments 2 and 0
  EXPECT_EQ(Steps(), (std::vector<int>{2, 0}));
  EXPECT_EQ(Position(back), -1);

  log.clear();
  CInstance* looping = Runner(0, 4, 2, true);
  TimeLine_Run(looping);
  EXPECT_EQ(Steps(), (std::vector<int>{5}));
  EXPECT_EQ(Position(looping), 0) << "past the last moment a looping time line starts again";
  CInstance* loopingBack = Runner(0, 1, -2, true);
  TimeLine_Run(loopingBack);
  EXPECT_EQ(Position(loopingBack), 5) << "below 0 it goes to the last moment";

  log.clear();
  CInstance* still = Runner(0, 0, 0);
  Path_SetInstanceField(still, kPathField_TimelinePosition, 3);  // moved by a script
  TimeLine_Run(still);
  EXPECT_EQ(Steps(), (std::vector<int>{0, 2}));
  EXPECT_EQ(Path_GetInstanceField(still->pathState, kPathField_TimelinePositionPrevious), 3);
  log.clear();
  TimeLine_Run(still);
  EXPECT_TRUE(log.empty());
}

TEST_F(TimelineTest, PhaseSkipsMissingAndEmptyTimeLinesAndStopsWhenAMomentDeletesIt) {
  ASSERT_TRUE(LoadTimelines({Line("tl", {0, 1}), Line("empty", {})}));
  LoadAndBuild({Obj("o")});
  CInstance* missing = Runner(7, 0, 1);
  CInstance* empty = Runner(1, 0, 1);
  TimeLine_Run(missing);
  TimeLine_Run(empty);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(Position(empty), 0) << "a time line without moments does not advance";

  CInstance* i = Runner(0, 0, 5);
  actions[0] = [](CInstance*, CInstance*) { TimeLine_Delete(0); };
  TimeLine_Run(i);
  EXPECT_EQ(Steps(), (std::vector<int>{0}));
}

// The moments left in the step are events of an instance that is gone, asleep or on another time
// line: none of them runs.
TEST_F(TimelineTest, WalkStopsWhenAMomentEndsTheInstanceOrGivesItAnotherTimeLine) {
  struct Case {
    const char* name;
    void (*act)(CInstance*);
  };
  const Case cases[] = {
      {"destroyed", [](CInstance* self) { self->instanceFlags |= INSTANCE_DEAD; }},
      {"deactivated", [](CInstance* self) { self->SetDeactivated(true); }},
      {"another time line", [](CInstance* self) { Path_SetInstanceField(self, kPathField_TimelineIndex, 1); }},
      {"no time line", [](CInstance* self) { Path_SetInstanceField(self, kPathField_TimelineIndex, -1); }},
  };
  LoadAndBuild({Obj("o")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    ASSERT_TRUE(LoadTimelines({Line("tl", {0, 1, 2}), Line("other", {0, 1, 2})}));
    actions[1] = [&c](CInstance* self, CInstance*) { c.act(self); };
    CInstance* i = Runner(0, 0, 3);
    TimeLine_Run(i);
    EXPECT_EQ(Steps(), (std::vector<int>{0, 1}));
    for (const EventRecord& r : log) EXPECT_EQ(r.object, 0);
  }
  actions[1] = nullptr;
}

TEST_F(TimelineTest, WalkGoesOnByStepWhenAMomentMovesTheOthers) {
  // The moment removes moments or adds them: the indices left to walk now name other steps (the
  // moment itself again, or one the position has not reached), also when the count stays. The
  // walk goes on from the step after the one that ran.
  constexpr int32_t kNone = INT32_MIN;
  struct Case {
    double position, speed;
    int32_t running, removed, added;
    std::vector<int> steps;
  };
  const Case cases[] = {
      {0, 3, 0, 2, -1, {0, 1}},        // same count: 2 is gone, -1 lies behind
      {2, -3, 2, 0, 5, {2, 1}},        // likewise downward
      {0, 3, 1, 1, kNone, {0, 1, 2}},  // removes itself: 2 is still passed
      {3, -4, 2, 2, kNone, {3, 2, 1, 0}},
      {0, 9, 0, 2, kNone, {0, 1, 3}},  // removes one ahead: the others still run
  };
  LoadAndBuild({Obj("o")});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.speed << " " << c.removed << " " << c.added);
    log.clear();
    for (auto& a : actions) a = nullptr;
    ASSERT_TRUE(LoadTimelines({Line("tl", {0, 1, 2, 3})}));
    actions[c.running] = [c](CInstance*, CInstance*) {
      if (c.removed != kNone) CTimeLine_DeleteMoment(TimeLine_Get(0), c.removed);
      if (c.added != kNone) CTimeLine_AddMomentScript(TimeLine_Get(0), c.added, 0);
    };
    CInstance* i = Runner(0, c.position, c.speed);
    TimeLine_Run(i);
    EXPECT_EQ(Steps(), c.steps);
    EXPECT_EQ(Position(i), c.position + c.speed);
  }
}

}  // namespace timeline_test
