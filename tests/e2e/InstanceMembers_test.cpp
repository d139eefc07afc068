// An object-reference game through the real executable: instance_create gives the new instance
// as an object value, and its built-in variables read and write through that value's members
// while the collector runs every step.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "e2e/BytecodeFixture.h"
#include "e2e/E2ESupport.h"
#include "runner/Support/GameFile.h"

namespace instance_members_test {

// Strings, interned first: 0 "x", 1 "x@", 2 "image_index", 3 "image_index@", 4 "id", 5 "hp@".
// Create keeps instance_create(10, 20, obj_target) in `target`.
const char* const kCreate = R"(
    push.d 1
    conv.d.v
    push.d 20
    conv.d.v
    push.d 10
    conv.d.v
    call.i instance_create 3
    pop.v.v -1:target)";

// Each step: say target.x, then target.x += 1 and say the field through the instance's id. At
// step 3: image_index and the game's own variable hp through the member and the read-only id;
// then kWriteId (when asked) and the end.
const char* const kStep = R"(
    push.v -1:target
    push.v -9:x
    push.s 0
    conv.s.v
    call.i fixture_say 2
    popz.v
    push.v -1:target
    push.v -9:x
    push.e 1
    add.e.v
    push.v -1:target
    pop.v.v -9:x
    push.v @11:x
    push.s 1
    conv.s.v
    call.i fixture_say 2
    popz.v
    call.i fixture_step 0
    push.d 3
    set.lt.d.v
    bt out
    push.d 2.5
    push.v -1:target
    pop.v.d -9:image_index
    push.v -1:target
    push.v -9:image_index
    push.s 2
    conv.s.v
    call.i fixture_say 2
    popz.v
    push.v @11:image_index
    push.s 3
    conv.s.v
    call.i fixture_say 2
    popz.v
    push.d 3
    pop.v.d @11:hp
    push.v -1:target
    push.v -9:hp
    push.e 1
    add.e.v
    push.v -1:target
    pop.v.v -9:hp
    push.v @11:hp
    push.s 5
    conv.s.v
    call.i fixture_say 2
    popz.v
    push.v -1:target
    push.v -9:id
    push.s 4
    conv.s.v
    call.i fixture_say 2
    popz.v)";

// A write of the read-only id through the member.
const char* const kWriteId = R"(
    push.d 5
    push.v -1:target
    pop.v.d -9:id)";

const char* const kEnd = R"(
    push.d 7
    conv.d.v
    call.i fixture_end 1
    popz.v
  out:)";

std::vector<uint8_t> Game(bool writeId, std::string* error) {
  datafile::DataFileWriter w;
  for (const char* s : {"x", "x@", "image_index", "image_index@", "id", "hp@"}) w.Strings().Intern(s);
  datafile::HeaderDef h;
  h.gameName = "InstanceMembersE2E";
  h.majorVersion = 2;
  h.lastInstanceId = 100010;
  h.roomOrder = {0};
  h.optionFlags = kHeader_ObjectModel;
  datafile::AddHeaderChunk(w, h);
  const std::string step = std::string(kStep) + (writeId ? kWriteId : "") + kEnd;
  e2e::AssembledUnits code =
      e2e::AssembleUnits({{"xyl_Object_obj_probe_Create_0", kCreate}, {"xyl_Object_obj_probe_Step_0", step}});
  if (!code.error.empty()) {
    *error = code.error;
    return {};
  }
  datafile::AddCodeChunk(w, code.units);
  datafile::VariablesDef vars;
  vars.instanceCount = 2;
  vars.maxLocals = 1;
  // The game's own variables take slots; the built-in ones are looked up by name.
  const std::map<std::string, int32_t> slots = {{"target", 0}, {"hp", 1}};
  for (auto& [name, at] : code.variables) {
    const auto slot = slots.find(name);
    vars.variables.push_back({name, -1, slot != slots.end() ? slot->second : -6, at});
  }
  datafile::AddVariableChunk(w, vars);
  datafile::AddFunctionChunk(w, e2e::FunctionsOf(code));
  datafile::ObjectDef probe, target;
  probe.name = "obj_probe";
  probe.events = {{0, 0, {0}}, {3, 0, {1}}};
  target.name = "obj_target";
  datafile::AddObjectChunk(w, {probe, target});
  datafile::AddRoomChunk(w, {e2e::OneInstanceRoom("rm_probe")});
  w.AddStringChunk();
  datafile::DataFile file = w.Finish();
  if (!file.ok()) {
    *error = file.error;
    return {};
  }
  return file.bytes;
}

// The run ends at fixture_end (7) with the world torn down under the sanitizers, or, when the
// game writes id, with the interpreter's fatal exit (-1) and the read-only report.
TEST(InstanceMembersE2ETest, BuiltinVariablesReadAndWriteThroughTheInstanceValue) {
  const std::vector<std::string> said = {
      "fixture: x 10",          "fixture: x@ 11",          "fixture: x 11",      "fixture: x@ 12",
      "fixture: x 12",          "fixture: x@ 13",          "fixture: image_index 2.5",
      "fixture: image_index@ 2.5", "fixture: hp@ 4",       "fixture: id 100011",
  };
  for (const bool writeId : {false, true}) {
    SCOPED_TRACE(writeId ? "writing id" : "reading only");
    e2e::ScratchDir dir("e2e_instance_members");
    std::string error;
    const std::vector<uint8_t> game = Game(writeId, &error);
    ASSERT_FALSE(game.empty()) << error;
    ASSERT_TRUE(datafile::WriteFile((dir.path() / "game.win").string(), game, &error)) << error;
    const e2e::RunResult run = e2e::RunIn(dir.path(), "env KW_FIXTURE_BYTECODE=1 '" KW_FIXTURE_EXECUTABLE
                                                      "' -game game.win -headless -debugoutput debug.log");
    const std::string log = e2e::ReadText(dir.path() / "debug.log");
    EXPECT_EQ(run.exitCode, writeId ? 255 : 7) << run.output << log;
    EXPECT_EQ(run.output.find("Variable set failed id - read only variable?") != std::string::npos, writeId)
        << run.output;
    EXPECT_EQ(run.output.find("Sanitizer"), std::string::npos) << run.output;
    EXPECT_EQ(e2e::FixtureSays(log), said) << run.output << log;
  }
}

}  // namespace instance_members_test
