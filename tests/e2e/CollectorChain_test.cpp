// An object-reference game through the real executable: an object the placed instance holds keeps
// a chain of script objects that grows at its front every step while garbage is made beside it, so
// the collector climbs through its generations and moves the holder up, and the young front is
// held by an older object only; the whole chain must still be there to walk at every step. Each
// step switches the collector's thread on or off at random, and a restart halfway makes the game
// start a new chain after the full collection.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "e2e/BytecodeFixture.h"
#include "e2e/E2ESupport.h"
#include "runner/Support/GameFile.h"

namespace collector_chain_test {

// Strings: 0 "n", 1 "MultithreadGCOff", 2 "MultithreadGCOn".
const char* const kCreate = R"(
    call.i @@NewObject@@ 0
    pop.v.v -1:box
    push.d 0
    push.v -1:box
    pop.v.d -9:list)";

// The thread switched at random; 40 new objects in front of the chain (each p.next = box.list;
// p.v = k; box.list = p) and two thrown away, one of them holding the chain; then the chain walked
// to the number it ends in, its length said; a restart after step 60, the end after step 120.
const char* const kStep = R"(
    push.d 7
    call.i irandom 1
    push.d 3
    set.lt.d.v
    bt threadon
    push.s 1
    conv.s.v
    call.i debug_event 1
    popz.v
    b go
  threadon:
    push.s 2
    conv.s.v
    call.i debug_event 1
    popz.v
  go:
    push.d 0
    pop.v.d -1:k
  make:
    call.i @@NewObject@@ 0
    pop.v.v -1:p
    push.v -1:box
    push.v -9:list
    push.v -1:p
    pop.v.v -9:next
    push.v -1:k
    push.v -1:p
    pop.v.v -9:v
    push.v -1:p
    push.v -1:box
    pop.v.v -9:list
    call.i @@NewObject@@ 0
    popz.v
    call.i @@NewObject@@ 0
    pop.v.v -1:junk
    push.v -1:box
    push.v -9:list
    push.v -1:junk
    pop.v.v -9:next
    push.d 0
    pop.v.d -1:junk
    push.v -1:k
    push.e 1
    add.e.v
    pop.v.v -1:k
    push.v -1:k
    push.d 40
    set.lt.d.v
    bt make
    push.d 0
    pop.v.d -1:n
    push.v -1:box
    push.v -9:list
    pop.v.v -1:p
  walk:
    push.v -1:p
    call.i is_real 1
    bt walked
    push.v -1:n
    push.e 1
    add.e.v
    pop.v.v -1:n
    push.v -1:p
    push.v -9:next
    pop.v.v -1:p
    b walk
  walked:
    push.v -1:n
    push.s 0
    conv.s.v
    call.i fixture_say 2
    popz.v
    call.i fixture_step 0
    dup.v 0
    push.d 60
    set.eq.d.v
    bf norestart
    call.i game_restart 0
    popz.v
  norestart:
    push.d 120
    set.lt.d.v
    bt out
    push.d 7
    conv.d.v
    call.i fixture_end 1
    popz.v
  out:)";

std::vector<uint8_t> Game(std::string* error) {
  datafile::DataFileWriter w;
  w.Strings().Intern("n");
  w.Strings().Intern("MultithreadGCOff");
  w.Strings().Intern("MultithreadGCOn");
  datafile::HeaderDef h;
  h.gameName = "CollectorChainE2E";
  h.majorVersion = 2;
  h.lastInstanceId = 100010;
  h.roomOrder = {0};
  h.optionFlags = kHeader_ObjectModel;
  datafile::AddHeaderChunk(w, h);
  e2e::AssembledUnits code =
      e2e::AssembleUnits({{"xyl_Object_obj_probe_Create_0", kCreate}, {"xyl_Object_obj_probe_Step_0", kStep}});
  if (!code.error.empty()) {
    *error = code.error;
    return {};
  }
  datafile::AddCodeChunk(w, code.units);
  datafile::VariablesDef vars;
  const std::map<std::string, int32_t> slots = {{"list", 0}, {"next", 1}, {"v", 2}, {"k", 3},
                                                {"p", 4},    {"n", 5},    {"junk", 6}, {"box", 7}};
  vars.instanceCount = static_cast<uint32_t>(slots.size());
  vars.maxLocals = 1;
  for (auto& [name, at] : code.variables) vars.variables.push_back({name, -1, slots.at(name), at});
  datafile::AddVariableChunk(w, vars);
  datafile::AddFunctionChunk(w, e2e::FunctionsOf(code));
  datafile::ObjectDef probe;
  probe.name = "obj_probe";
  probe.events = {{0, 0, {0}}, {3, 0, {1}}};
  datafile::AddObjectChunk(w, {probe});
  datafile::AddRoomChunk(w, {e2e::OneInstanceRoom("rm_probe")});
  w.AddStringChunk();
  datafile::DataFile file = w.Finish();
  if (!file.ok()) {
    *error = file.error;
    return {};
  }
  return file.bytes;
}

TEST(CollectorChainE2ETest, AChainAnOlderObjectHoldsSurvivesEveryGeneration) {
  e2e::ScratchDir dir("e2e_collector_chain");
  std::string error;
  const std::vector<uint8_t> game = Game(&error);
  ASSERT_FALSE(game.empty()) << error;
  ASSERT_TRUE(datafile::WriteFile((dir.path() / "game.win").string(), game, &error)) << error;
  const e2e::RunResult run = e2e::RunIn(dir.path(), "env KW_FIXTURE_BYTECODE=1 '" KW_FIXTURE_EXECUTABLE
                                                    "' -game game.win -headless -debugoutput debug.log");
  const std::string log = e2e::ReadText(dir.path() / "debug.log");
  EXPECT_EQ(run.exitCode, 7) << run.output << log;
  EXPECT_EQ(run.output.find("Sanitizer"), std::string::npos) << run.output;
  std::vector<std::string> said;
  for (int step = 1; step <= 120; ++step) said.push_back("fixture: n " + std::to_string(40 * ((step - 1) % 60 + 1)));
  EXPECT_EQ(e2e::FixtureSays(log), said) << run.output.substr(0, 4000) << log.substr(0, 4000);
}

}  // namespace collector_chain_test
