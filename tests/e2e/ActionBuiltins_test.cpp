// The event actions and the online-service built-ins through the real executable, in a game of one
// room with no service behind it: lives reaching 0 runs its event once, the room tests see the only
// room as both first and last, the services answer 0, and the faults are reported as they arise.
#include <gtest/gtest.h>

#include "e2e/BytecodeFixture.h"
#include "e2e/E2ESupport.h"

#include <sstream>
#include <string>
#include <vector>

namespace action_builtins_test {

const char* const kCreate = R"(
    push.d 1
    conv.d.v
    call.i action_set_life 1
    popz.v
    push.d 0
    conv.d.v
    call.i action_set_life 1
    popz.v
    push.d 0
    conv.d.v
    call.i action_set_life 1
    popz.v
    call.i action_if_previous_room 0
    call.i show_debug_message 1
    popz.v
    call.i action_if_next_room 0
    call.i show_debug_message 1
    popz.v
    call.i achievement_available 0
    call.i show_debug_message 1
    popz.v
    call.i achievement_login_status 0
    call.i show_debug_message 1
    popz.v
        push.d 9
    conv.d.v
    call.i ads_get_display_width 1
    call.i show_debug_message 1
    popz.v
    push.d 5
    conv.d.v
    push.s 0
    conv.s.v
    call.i achievement_post 2
    call.i show_debug_message 1
    popz.v
    call.i cloud_synchronise 0
    call.i show_debug_message 1
    popz.v
    call.i ads_interstitial_available 0
    call.i show_debug_message 1
    popz.v
    call.i achievement_load_progress 0
    call.i show_debug_message 1
    popz.v
    push.d 0
    conv.d.v
    push.d 0
    conv.d.v
    call.i action_if_life 2
    call.i show_debug_message 1
    popz.v
    push.d 0
    conv.d.v
    push.d 1
    conv.d.v
    push.d 0
    conv.d.v
    call.i action_if_number 3
    call.i show_debug_message 1
    popz.v
    push.d 3
    conv.d.v
    push.s 0
    conv.s.v
    call.i action_move 2
    popz.v
    call.i action_next_room 0
    popz.v)";

const char* const kNoLives = R"(
    push.s 1
    conv.s.v
    call.i show_debug_message 1
    popz.v)";

std::vector<uint8_t> Game(std::string* error) {
  datafile::DataFileWriter w;
  w.Strings().Intern("abcd");
  w.Strings().Intern("NO MORE LIVES");
  e2e::AddOneRoomHeader(w, "ActionBuiltins");
  datafile::AssembledCode a = datafile::AssembleBytecode(kCreate);
  datafile::AssembledCode b = datafile::AssembleBytecode(kNoLives);
  if (!a.ok() || !b.ok()) {
    *error = a.error + b.error;
    return {};
  }
  datafile::CodeDef da, db;
  da.name = "xyl_Object_obj_p_Create_0";
  da.bytecode = a.bytes;
  da.localCount = 1;
  db.name = "xyl_Object_obj_p_Other_6";
  db.bytecode = b.bytes;
  db.localCount = 1;
  datafile::AddCodeChunk(w, {da, db});
  datafile::FunctionsDef fa = e2e::FunctionsOf(a, 0), fb = e2e::FunctionsOf(b, 1);
  for (auto& f : fb.functions) {
    bool merged = false;
    for (auto& g : fa.functions) {
      if (g.name == f.name) {
        g.occurrences.insert(g.occurrences.end(), f.occurrences.begin(), f.occurrences.end());
        merged = true;
      }
    }
    if (!merged) fa.functions.push_back(f);
  }
  datafile::AddFunctionChunk(w, fa);
  datafile::ObjectDef only;
  only.name = "obj_p";
  only.events = {{0, 0, {0}}, {7, 6, {1}}};
  datafile::AddObjectChunk(w, {only});
  datafile::AddRoomChunk(w, {e2e::OneInstanceRoom("rm_p")});
  w.AddStringChunk();
  datafile::DataFile file = w.Finish();
  if (!file.ok()) {
    *error = file.error;
    return {};
  }
  return file.bytes;
}

TEST(ActionBuiltinsE2ETest, ActionsAndServicesInAOneRoomGame) {
  e2e::ScratchDir dir("e2e_action_builtins");
  std::string error;
  const std::vector<uint8_t> bytes = Game(&error);
  ASSERT_FALSE(bytes.empty()) << error;
  e2e::WriteBytes(dir.path() / "p.win", bytes);
  const e2e::RunResult run =
      e2e::RunIn(dir.path(), "env KW_FIXTURE_BYTECODE=1 '" KW_FIXTURE_EXECUTABLE "' -game p.win -headless");
  // Moving on from the last room is fatal and ends the run.
  EXPECT_EQ(run.exitCode, 1) << run.output;
  std::vector<std::string> answers;
  int noMoreLives = 0;
  std::istringstream in(run.output);
  for (std::string line; std::getline(in, line);) {
    if (line == "0" || line == "1") answers.push_back(line);
    noMoreLives += line == "NO MORE LIVES" ? 1 : 0;
  }
  EXPECT_EQ(noMoreLives, 1) << run.output;
  // Previous and next room, achievements available and logged in, the ad width of a bad slot, a post,
  // cloud synchronise, an interstitial, progress, then lives == 0 and one instance of the object.
  const std::vector<std::string> expected = {"0", "0", "0", "0", "0", "0", "0", "0", "0", "1", "1"};
  EXPECT_EQ(answers, expected) << run.output;
  for (const char* text : {"Illegal advertising slot number", "Wrong argument to action_move().",
                           "Moving to next room after the last room."}) {
    EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
  }
}

}  // namespace action_builtins_test
