// A game whose events are bytecode runs through the real executable with the same transcript as
// the compiled-function version of the same game (the fixture's obj_vm).
#include <gtest/gtest.h>

#include "e2e/BytecodeFixture.h"
#include "e2e/E2ESupport.h"

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/datafile/Bytecode.h"
#include "tools/datafile/CodeChunks.h"
#include "tools/datafile/DataFile.h"
#include "tools/datafile/DataFileWriter.h"
#include "tools/datafile/HeaderChunk.h"
#include "tools/datafile/ObjectChunk.h"
#include "tools/datafile/RoomChunk.h"
#include "tools/datafile/ScriptChunks.h"
#include "tools/datafile/BytecodeSamples.h"

namespace bytecode_test {

// Strings 0 "Create", 1 "Step fib", 2 "count": interned first, so these are their indices.
const char* const kCreate = R"(
    push.d 0
    pop.v.d -1:count
    push.s 0
    conv.s.v
    call.i fixture_say 1
    popz.v)";

const char* const kStep = R"(
    call.i fixture_step 0
    pop.v.v -7:100000
    push.d 10
    conv.d.v
    call.i scr_fib 1
    push.s 1
    conv.s.v
    call.i fixture_say 2
    popz.v
    push.i 0
    pushenv end
  body:
    push.v -1:count
    push.e 1
    add.e.v
    pop.v.v -1:count
  end:
    popenv body
    push.v -1:count
    push.s 2
    conv.s.v
    call.i fixture_say 2
    popz.v
    push.v -7:100000
    push.d 6
    set.ge.d.v
    bf out
    push.d 7
    conv.d.v
    call.i fixture_end 1
    popz.v
  out:)";

const std::string kFib = datafile::FibProgram("scr_fib");

enum Code { kCodeCreate, kCodeStep, kCodeFib, kCodeCount };
const char* const kCodeNames[kCodeCount] = {"xyl_Object_obj_vm_Create_0", "xyl_Object_obj_vm_Step_0",
                                            "xyl_Script_scr_fib"};

// The game: one room with two obj_vm. With `bytecode` the units carry the programs above and
// their variable and function names; otherwise they are placeholders the fixture binds by name.
std::vector<uint8_t> Game(bool bytecode) {
  datafile::DataFileWriter w;
  w.Strings().Intern("Create");
  w.Strings().Intern("Step fib");
  w.Strings().Intern("count");
  e2e::AddOneRoomHeader(w, "BytecodeE2E");
  datafile::AddScriptChunk(w, {datafile::ScriptDef{"scr_fib", kCodeFib, std::nullopt}});
  if (bytecode) {
    e2e::AssembledUnits code = e2e::AssembleUnits(
        {{kCodeNames[0], kCreate}, {kCodeNames[1], kStep}, {kCodeNames[2], kFib}});
    EXPECT_EQ(code.error, "");
    code.units[kCodeFib].argumentCount = 1;
    datafile::AddCodeChunk(w, code.units);
    datafile::VariablesDef vars;
    vars.instanceCount = 4;
    vars.maxLocals = 1;
    vars.variables = {{"count", -1, 0, code.variables["count"]}};
    datafile::AddVariableChunk(w, vars);
    datafile::AddFunctionChunk(w, e2e::FunctionsOf(code));
  } else {
    datafile::AddCodeChunk(w, datafile::CompiledCodeUnits({std::begin(kCodeNames), std::end(kCodeNames)}));
  }
  datafile::ObjectDef vm;
  vm.name = "obj_vm";
  vm.events = {{0, 0, {kCodeCreate}}, {3, 0, {kCodeStep}}};
  datafile::AddObjectChunk(w, {vm});
  datafile::RoomDef room;
  room.name = "rm_vm";
  room.speed = 60;
  for (int32_t id : {100001, 100002}) {
    datafile::InstanceDef placed;
    placed.object = 0;
    placed.id = id;
    room.instances.push_back(placed);
  }
  datafile::AddRoomChunk(w, {room});
  w.AddStringChunk();
  datafile::DataFile file = w.Finish();
  EXPECT_TRUE(file.ok()) << file.error;
  return file.bytes;
}

struct Transcript {
  int exitCode;
  std::vector<std::string> lines;  // the fixture's lines
  std::string all;
  std::string debug;  // the debug console's file
};

Transcript RunGame(bool bytecode, const std::string& options = "") {
  e2e::ScratchDir dir(bytecode ? "vm_bytecode" : "vm_compiled");
  std::string error;
  EXPECT_TRUE(datafile::WriteFile((dir.path() / "game.win").string(), Game(bytecode), &error)) << error;
  const std::string env = bytecode ? "env KW_FIXTURE_BYTECODE=1 " : "";
  const e2e::RunResult run =
      e2e::RunIn(dir.path(), env + "'" KW_FIXTURE_EXECUTABLE "' -game game.win -headless -debugoutput debug.log" + options);
  const std::string debug = e2e::ReadText(dir.path() / "debug.log");
  Transcript t{run.exitCode, {}, run.output + debug, debug};
  t.lines = e2e::FixtureLines(debug);
  return t;
}

TEST(BytecodeE2ETest, BytecodeEventsGiveTheCompiledGamesTranscript) {
  const Transcript compiled = RunGame(false);
  const Transcript bytecode = RunGame(true);
  EXPECT_EQ(compiled.exitCode, 7) << compiled.all;
  EXPECT_EQ(bytecode.exitCode, 7) << bytecode.all;
  // Two Creates, then three steps of two instances, each printing fib(10) and its count.
  ASSERT_EQ(compiled.lines.size(), 14u) << compiled.all;
  EXPECT_EQ(compiled.lines[0], "fixture: Create room=rm_vm id=100001 step=0");
  EXPECT_EQ(compiled.lines[2], "fixture: Step fib 55 room=rm_vm id=100001 step=1");
  EXPECT_EQ(compiled.lines[3], "fixture: count 1 room=rm_vm id=100001 step=1");
  EXPECT_EQ(compiled.lines[13], "fixture: count 6 room=rm_vm id=100002 step=6");
  EXPECT_EQ(bytecode.lines, compiled.lines) << bytecode.all;
  EXPECT_EQ(bytecode.all.find("ERROR"), std::string::npos) << bytecode.all;
}

// "-trace" names every code unit the interpreter runs and every script it calls, on the debug
// console; the game itself runs as without it.
TEST(BytecodeE2ETest, TraceNamesTheUnitsAndScriptsThatRun) {
  const Transcript plain = RunGame(true);
  const Transcript traced = RunGame(true, " -trace");
  EXPECT_EQ(traced.exitCode, 7) << traced.all;
  EXPECT_EQ(traced.lines, plain.lines) << traced.all;
  EXPECT_EQ(plain.all.find("script = "), std::string::npos) << plain.all;
  auto count = [&](const std::string& text) {
    size_t n = 0;
    for (size_t at = traced.debug.find(text); at != std::string::npos; at = traced.debug.find(text, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("script = xyl_Object_obj_vm_Create_0\n"), 2u) << traced.all;
  EXPECT_EQ(count("script = xyl_Object_obj_vm_Step_0\n"), 6u) << traced.all;
  EXPECT_GE(count("script call = scr_fib\n"), 6u) << traced.all;
}

// A game of one room holding one obj_vm, whose event (type, number 0) runs the source: game.win in
// the folder.
void WriteOneEventGame(const std::filesystem::path& folder, const char* gameName, int32_t eventType,
                       const char* unitName, const char* source) {
  std::string error;
  const std::vector<uint8_t> bytes =
      e2e::OneEventGame(gameName, "obj_vm", "rm_vm", eventType, unitName, source, &error);
  ASSERT_FALSE(bytes.empty()) << error;
  ASSERT_TRUE(datafile::WriteFile((folder / "game.win").string(), bytes, &error)) << error;
}

TEST(BytecodeE2ETest, ABytecodeFaultEndsTheRunWithItsReport) {
  // The Step divides by zero: the report names the error and the run ends with the frame's code.
  e2e::ScratchDir dir("vm_fault");
  ASSERT_NO_FATAL_FAILURE(WriteOneEventGame(dir.path(), "BytecodeFault", 3, "xyl_Object_obj_vm_Step_0",
                                            "push.i 1\npush.i 0\ndiv.i.i\npopz.i"));
  const e2e::RunResult run = e2e::RunIn(
      dir.path(), "env KW_FIXTURE_BYTECODE=1 '" KW_FIXTURE_EXECUTABLE "' -game game.win -headless -debugoutput debug.log");
  EXPECT_NE(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("DoDiv :: Divide by zero"), std::string::npos) << run.output;
}

// A fatal error that a built-in reports in the middle of an event ends the process there, with the
// report and exit code 1: nothing of the game's world may be torn down under it on the way out (the
// sanitizers' exit-time checks would report the rooms lost and end the run with a crash of its own).
TEST(BytecodeE2ETest, AFatalBuiltinErrorEndsTheProcessAtOnceWithCodeOne) {
  struct Case {
    const char* name;
    int32_t eventType;
    const char* unit;
    const char* options;
  } cases[] = {
      {"step, headless", 3, "xyl_Object_obj_vm_Step_0", "-headless"},
      {"draw, headless", 8, "xyl_Object_obj_vm_Draw_0", "-headless"},
      {"step, with a window", 3, "xyl_Object_obj_vm_Step_0", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::ScratchDir dir("vm_fatal");
    ASSERT_NO_FATAL_FAILURE(WriteOneEventGame(dir.path(), "BuiltinFault", c.eventType, c.unit,
                                              "push.d 99\nconv.d.v\ncall.i buffer_tell 1\npopz.v"));
    const e2e::RunResult run = e2e::RunIn(
        dir.path(), std::string("env KW_FIXTURE_BYTECODE=1 '" KW_FIXTURE_EXECUTABLE "' -game game.win ") + c.options);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("Illegal Buffer Index 99"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Exception detected"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Sanitizer"), std::string::npos) << run.output;
  }
}

// show_error with its abort flag ends the game through a quit request: the process still exits with
// 1, as after any fatal report, and not with the 0 of a game that ended well.
TEST(BytecodeE2ETest, AnAbortingShowErrorEndsTheProcessWithCodeOne) {
  e2e::ScratchDir dir("vm_show_error");
  std::string error;
  const std::vector<uint8_t> bytes =
      e2e::OneEventGame("ShowError", "obj_vm", "rm_vm", 3, "xyl_Object_obj_vm_Step_0",
                        "push.d 1\nconv.d.v\npush.s 0\nconv.s.v\ncall.i show_error 2\npopz.v", &error,
                        {"stopped by the game"});
  ASSERT_FALSE(bytes.empty()) << error;
  ASSERT_TRUE(datafile::WriteFile((dir.path() / "game.win").string(), bytes, &error)) << error;
  const e2e::RunResult run =
      e2e::RunIn(dir.path(), "env KW_FIXTURE_BYTECODE=1 '" KW_FIXTURE_EXECUTABLE "' -game game.win -headless");
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("stopped by the game"), std::string::npos) << run.output;
}

}  // namespace bytecode_test
