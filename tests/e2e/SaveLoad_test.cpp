// game_save and game_load through the real executable: a bytecode game saves in one step, changes
// its instance and asks for the load in the next, and the load is made at the start of the step
// after, before its events, with the instance as it was saved.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/BytecodeFixture.h"
#include "e2e/E2ESupport.h"

namespace save_load_test {

// Strings: 0 "count", 1 "p.sav", 2 "visible".
const char* const kCreate = R"(
    push.d 0
    pop.v.d -1:count
    push.d 0
    pop.v.d -1:visible)";

// Each step: count += 1, then the step's count and visible; step 2 saves, step 3 sets count to
// 100 and visible to 1 and asks for the load; step 5 ends the game with code 3.
const char* const kStep = R"(
    call.i fixture_step 0
    pop.v.v -7:100000
    push.v -1:count
    push.e 1
    add.e.v
    pop.v.v -1:count
    push.v -1:count
    push.s 0
    conv.s.v
    call.i fixture_say 2
    popz.v
    push.v -1:visible
    push.s 2
    conv.s.v
    call.i fixture_say 2
    popz.v
    push.v -7:100000
    push.d 2
    set.eq.d.v
    bf not2
    push.s 1
    conv.s.v
    call.i game_save 1
    popz.v
  not2:
    push.v -7:100000
    push.d 3
    set.eq.d.v
    bf not3
    push.d 100
    pop.v.d -1:count
    push.d 1
    pop.v.d -1:visible
    push.s 1
    conv.s.v
    call.i game_load 1
    popz.v
  not3:
    push.v -7:100000
    push.d 5
    set.ge.d.v
    bf out
    push.d 3
    conv.d.v
    call.i fixture_end 1
    popz.v
  out:)";

std::vector<uint8_t> Game() {
  datafile::DataFileWriter w;
  for (const char* s : {"count", "p.sav", "visible"}) w.Strings().Intern(s);
  e2e::AddOneRoomHeader(w, "SaveLoadE2E");
  e2e::AssembledUnits code = e2e::AssembleUnits(
      {{"xyl_Object_obj_saver_Create_0", kCreate}, {"xyl_Object_obj_saver_Step_0", kStep}});
  EXPECT_EQ(code.error, "");
  datafile::AddCodeChunk(w, code.units);
  datafile::VariablesDef vars;
  vars.instanceCount = 1;
  vars.maxLocals = 1;
  // count is the game's instance variable in slot 0; visible the built-in, found by name (-6).
  vars.variables = {{"count", -1, 0, code.variables["count"]}, {"visible", -1, -6, code.variables["visible"]}};
  datafile::AddVariableChunk(w, vars);
  datafile::AddFunctionChunk(w, e2e::FunctionsOf(code));
  datafile::ObjectDef saver;
  saver.name = "obj_saver";
  saver.events = {{0, 0, {0}}, {3, 0, {1}}};
  datafile::AddObjectChunk(w, {saver});
  datafile::AddRoomChunk(w, {e2e::OneInstanceRoom("rm_save")});
  w.AddStringChunk();
  datafile::DataFile file = w.Finish();
  EXPECT_TRUE(file.ok()) << file.error;
  return file.bytes;
}

TEST(SaveLoadE2ETest, ALoadAskedForInAStepIsMadeAtTheStartOfTheNextWithTheInstanceAsSaved) {
  e2e::ScratchDir dir("e2e_saveload");
  std::string error;
  ASSERT_TRUE(datafile::WriteFile((dir.path() / "game.win").string(), Game(), &error)) << error;
  const e2e::RunResult run =
      e2e::RunIn(dir.path(), "env KW_FIXTURE_BYTECODE=1 XDG_DATA_HOME='" + dir.path().string() + "' '" +
                                 KW_FIXTURE_EXECUTABLE "' -game game.win -headless -debugoutput debug.log");
  const std::string log = e2e::ReadText(dir.path() / "debug.log");
  EXPECT_EQ(run.exitCode, 3) << run.output << log;
  std::vector<std::string> lines;
  for (const std::string& line : e2e::FixtureLines(log)) lines.push_back(line.substr(9, line.find(" room=") - 9));
  // Step 4 starts from the save of step 2: count 2 (then 3) and still invisible.
  const std::vector<std::string> expected = {"count 1", "visible 0", "count 2", "visible 0", "count 3", "visible 0",
                                             "count 3", "visible 0", "count 4", "visible 0"};
  EXPECT_EQ(lines, expected) << run.output << log;
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "SaveLoadE2E" / "p.sav"));
}

}  // namespace save_load_test
