// Runs the fixture executable (the real runner entry with the test game of tests/e2e/fixture) on
// data files whose code is the fixture's registered functions, and reads the event order, room
// changes and exit codes from its transcript.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "e2e/BytecodeFixture.h"
#include "e2e/E2ESupport.h"
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/datafile/CodeChunks.h"
#include "tools/datafile/DataFile.h"
#include "tools/datafile/DataFileWriter.h"
#include "tools/datafile/HeaderChunk.h"
#include "tools/datafile/ObjectChunk.h"
#include "tools/datafile/RoomChunk.h"

namespace frame_loop_test {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

struct RunResult {
  int exitCode;
  std::string output;
  std::string debugLog;
};

// Code indices of the fixture's functions, in the order the CODE chunk lists them.
enum Code {
  kPreCreate, kCreate, kBeginStep, kAlarm0, kStep, kEndStep, kGameStart, kRoomStart, kRoomEnd, kGameEnd,
  kEnderStep, kSpawnerStep, kJumperCreate, kInstCreate, kInstPreCreate, kRoomCC, kRoomCCEnds, kCodeCount
};
const char* const kCodeNames[kCodeCount] = {
    "xyl_Object_obj_test_PreCreate_0", "xyl_Object_obj_test_Create_0", "xyl_Object_obj_test_Step_1",
    "xyl_Object_obj_test_Alarm_0",     "xyl_Object_obj_test_Step_0",   "xyl_Object_obj_test_Step_2",
    "xyl_Object_obj_test_Other_2",     "xyl_Object_obj_test_Other_4",  "xyl_Object_obj_test_Other_5",
    "xyl_Object_obj_test_Other_3",     "xyl_Object_obj_ender_Step_0",  "xyl_Object_obj_spawner_Step_0",
    "xyl_Object_obj_jumper_Create_0",  "xyl_Inst_test_Create",         "xyl_Inst_test_PreCreate",
    "xyl_RoomCC_rm_test_Create",       "xyl_RoomCC_rm_end_Create",
};

// Objects: 0 obj_test, 1 obj_ender, 2 obj_spawner, 3 obj_jumper.
std::vector<std::optional<datafile::ObjectDef>> Objects() {
  auto obj = [](const char* name, std::vector<datafile::EventDef> events) {
    datafile::ObjectDef d;
    d.name = name;
    d.events = std::move(events);
    return std::optional<datafile::ObjectDef>(d);
  };
  return {
      obj("obj_test", {{14, 0, {kPreCreate}}, {0, 0, {kCreate}}, {3, 1, {kBeginStep}}, {2, 0, {kAlarm0}},
                       {3, 0, {kStep}}, {3, 2, {kEndStep}}, {7, 2, {kGameStart}}, {7, 4, {kRoomStart}},
                       {7, 5, {kRoomEnd}}, {7, 3, {kGameEnd}}}),
      obj("obj_ender", {{3, 0, {kEnderStep}}}),
      obj("obj_spawner", {{3, 0, {kSpawnerStep}}}),
      obj("obj_jumper", {{0, 0, {kJumperCreate}}}),
  };
}

datafile::InstanceDef Inst(int32_t object, int32_t id, int32_t creation = -1, int32_t preCreation = -1) {
  datafile::InstanceDef i;
  i.object = object;
  i.id = id;
  i.x = 20;
  i.y = 20;
  i.creationCode = creation;
  i.preCreationCode = preCreation;
  return i;
}

datafile::RoomDef Room(const char* name, std::vector<datafile::InstanceDef> instances, int32_t creationCode = -1) {
  datafile::RoomDef r;
  r.name = name;
  r.speed = 60;
  r.creationCode = creationCode;
  r.instances = std::move(instances);
  return r;
}

std::vector<uint8_t> Game(std::vector<std::optional<datafile::RoomDef>> rooms, uint32_t majorVersion = 1) {
  datafile::DataFileWriter w;
  datafile::HeaderDef h;
  h.gameName = "FrameLoopE2E";
  h.majorVersion = majorVersion;
  h.gameSpeed = 60.0f;
  h.lastInstanceId = 100010;
  for (size_t i = 0; i < rooms.size(); ++i) h.roomOrder.push_back(static_cast<int32_t>(i));
  datafile::AddHeaderChunk(w, h);
  datafile::AddCodeChunk(w, datafile::CompiledCodeUnits({std::begin(kCodeNames), std::end(kCodeNames)}));
  datafile::AddObjectChunk(w, Objects());
  datafile::AddRoomChunk(w, std::move(rooms));
  w.AddStringChunk();
  datafile::DataFile file = w.Finish();
  EXPECT_TRUE(file.ok()) << file.error;
  return file.bytes;
}

// The fixture's lines ("fixture: ...") and the main loop banner, in order, without the step count.
std::vector<std::string> Events(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    if (line == "Entering main loop.") lines.push_back(line);
    if (line.rfind("fixture: ", 0) != 0) continue;
    line = line.substr(9);
    const size_t step = line.find(" step=");
    if (step != std::string::npos) line.resize(step);
    lines.push_back(line);
  }
  return lines;
}

class FrameLoopE2ETest : public ::testing::Test {
 protected:
  RunResult Run(const std::vector<uint8_t>& bytes) {
    std::string error;
    EXPECT_TRUE(datafile::WriteFile((dir_ / "game.win").string(), bytes, &error)) << error;
    const e2e::RunResult run =
        e2e::RunIn(dir_, "'" KW_FIXTURE_EXECUTABLE "' -game game.win -headless -debugoutput debug.log");
    RunResult result{run.exitCode, run.output, {}};
    char buffer[4096];
    if (FILE* log = std::fopen((dir_ / "debug.log").c_str(), "rb")) {
      for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, log)) > 0;) result.debugLog.append(buffer, n);
      std::fclose(log);
    }
    return result;
  }
  testkit::ScratchDir scratch_{"e2e_loop"};
  const fs::path& dir_ = scratch_.path();
};

TEST_F(FrameLoopE2ETest, RoomStartStepOrderRoomChangeAndGameEndWithExitCode) {
  const RunResult r = Run(Game({Room("rm_first", {Inst(0, 100001, kInstCreate, kInstPreCreate)}),
                                Room("rm_second", {Inst(1, 100002)})}));
  EXPECT_EQ(r.exitCode, 7) << r.output;
  EXPECT_THAT(Events(r.output),
              ElementsAre("PreCreate room=rm_first id=100001", "PreCreationCode room=rm_first id=100001",
                          "Create room=rm_first id=100001", "InstanceCreationCode room=rm_first id=100001",
                          "GameStart room=rm_first id=100001", "RoomStart room=rm_first id=100001",
                          "Entering main loop.",
                          // Step 1; the alarm set to 2 in Create fires in the second step.
                          "BeginStep room=rm_first id=100001", "Step room=rm_first id=100001",
                          "EndStep room=rm_first id=100001",
                          "BeginStep room=rm_first id=100001", "Alarm0 room=rm_first id=100001",
                          "Step room=rm_first id=100001", "EndStep room=rm_first id=100001",
                          // The third Step asks for the next room: the step ends there.
                          "BeginStep room=rm_first id=100001", "Step room=rm_first id=100001",
                          "RoomEnd room=rm_first id=100001", "EnderStep room=rm_second id=100002"))
      << r.output;
  // Written by the fixture on the debug console, so the debug file holds it too.
  EXPECT_NE(r.debugLog.find("fixture: EnderStep room=rm_second"), std::string::npos) << r.debugLog;
}

TEST_F(FrameLoopE2ETest, HeadlessEndsRightAfterTheFirstRoomCreationCode) {
  struct Case {
    const char* name;
    int32_t creationCode;
    int exitCode;
    const char* line;
  };
  const Case cases[] = {
      {"plain creation code", kRoomCC, 0, "RoomCreationCode room=rm_first id=0"},
      {"creation code calling game_end(5)", kRoomCCEnds, 5, "RoomCreationCodeEnds room=rm_first id=0"},
  };
  for (const Case& c : cases) {
    const RunResult r = Run(Game({Room("rm_first", {Inst(0, 100001)}, c.creationCode), Room("rm_second", {})}));
    EXPECT_EQ(r.exitCode, c.exitCode) << c.name << r.output;
    // Creation of the instances and Game Start come first; Room Start and the loop never run.
    EXPECT_THAT(Events(r.output), ElementsAre("PreCreate room=rm_first id=100001", "Create room=rm_first id=100001",
                                              "GameStart room=rm_first id=100001", c.line))
        << c.name << r.output;
  }
}

TEST_F(FrameLoopE2ETest, StartEventsAskingForAnotherRoomSwitchBeforeTheLoop) {
  const RunResult r = Run(Game({Room("rm_first", {Inst(3, 100001)}), Room("rm_second", {Inst(1, 100002)})}));
  EXPECT_EQ(r.exitCode, 7) << r.output;
  const std::vector<std::string> events = Events(r.output);
  ASSERT_GE(events.size(), 3u) << r.output;
  EXPECT_EQ(events[0], "JumperCreate room=rm_first id=100001");
  EXPECT_EQ(events[1], "Entering main loop.");
  EXPECT_EQ(events[2], "EnderStep room=rm_second id=100002");
}

TEST_F(FrameLoopE2ETest, SecondGenerationInstanceMadeInStepGetsEndStepButNotThatStep) {
  const RunResult r = Run(Game({Room("rm_first", {Inst(2, 100001), Inst(1, 100002)})}, 2));
  EXPECT_EQ(r.exitCode, 7) << r.output;
  const std::vector<std::string> events = Events(r.output);
  // Step 1: the spawner makes an obj_test (id 100003) which gets End Step but not Step.
  EXPECT_THAT(std::vector<std::string>(events.begin(), events.begin() + std::min<size_t>(events.size(), 8)),
              ElementsAre("Entering main loop.", "EnderStep room=rm_first id=100002",
                          "SpawnerStep room=rm_first id=100001", "PreCreate room=rm_first id=100011",
                          "Create room=rm_first id=100011", "Spawned room=rm_first id=100011",
                          "EndStep room=rm_first id=100011", "BeginStep room=rm_first id=100011"))
      << r.output;
}

// The window closed (SIGTERM) while a room runs: the frame under way completes, then the game
// finishes with Room End and Game End and the process ends well, in a window or headless.
TEST_F(FrameLoopE2ETest, ClosingTheWindowEndsTheLoopAfterTheFrameAndTheGameStillFinishes) {
  std::string error;
  ASSERT_TRUE(datafile::WriteFile((dir_ / "game.win").string(),
                                  Game({Room("rm_first", {Inst(0, 100001)}), Room("rm_second", {Inst(0, 100002)})}),
                                  &error))
      << error;
  for (const char* mode : {"", " -headless"}) {
    SCOPED_TRACE(*mode != '\0' ? "headless" : "in a window");
    // Stopped once the second room has run a few whole steps.
    const e2e::RunResult run = e2e::RunUntil(
        dir_, "'" KW_FIXTURE_EXECUTABLE "' -game game.win" + std::string(mode),
        [](const std::string& out) { return out.find("EndStep room=rm_second id=100002 step=6") != std::string::npos; });
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> events = Events(run.output);
    ASSERT_GE(events.size(), 3u) << run.output;
    const std::vector<std::string> last(events.end() - 3, events.end());
    EXPECT_THAT(last, ElementsAre("EndStep room=rm_second id=100002", "RoomEnd room=rm_second id=100002",
                                  "GameEnd room=rm_second id=100002"))
        << run.output;
  }
}

// A game whose first instance restarts it from its Create event until the process has run 40 of
// them: each restart is carried out by the frame after it was asked for, ends the game and starts
// it again from its first room, and leaves the memory total where the restart before left it.
const char* const kRestartUntilForty = R"(
    call.i fixture_step 0
    push.d 40
    set.ge.d.v
    bf again
    push.d 6
    conv.d.v
    call.i fixture_end 1
    popz.v
    b out
  again:
    call.i game_restart 0
    popz.v
  out:)";

TEST_F(FrameLoopE2ETest, RepeatedRestartsStartTheGameAgainWithoutGrowing) {
  for (const int32_t major : {1, 2}) {
    SCOPED_TRACE(major == 1 ? "first generation" : "second generation");
    std::string error;
    const std::vector<uint8_t> bytes = e2e::OneEventGame("restarts", "obj_restarts", "rm_restarts", 0,
                                                         "xyl_Object_obj_restarts_Create_0", kRestartUntilForty,
                                                         &error, {}, major);
    ASSERT_FALSE(bytes.empty()) << error;
    ASSERT_TRUE(datafile::WriteFile((dir_ / "restarts.win").string(), bytes, &error)) << error;
    const e2e::RunResult run =
        e2e::RunIn(dir_, "env KW_FIXTURE_BYTECODE=1 '" KW_FIXTURE_EXECUTABLE "' -game restarts.win -headless");
    EXPECT_EQ(run.exitCode, 6) << run.output;
    // Every game start prints the memory total; the first frame's own allocations come after the
    // first of them.
    std::vector<std::string> totals;
    std::istringstream in(run.output);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("Total memory used = ", 0) == 0) totals.push_back(line);
    }
    ASSERT_EQ(totals.size(), 40u) << run.output;
    EXPECT_EQ(std::set<std::string>(totals.begin() + 1, totals.end()).size(), 1u) << run.output;
  }
}

}  // namespace frame_loop_test
