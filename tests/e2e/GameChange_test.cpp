// A game change through the real executable: game one makes a map and launches game two with
// tbg_player_run; game two, and game one when it is started again, find nothing of the game
// before them: no map, no object and no script beyond their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/BytecodeFixture.h"
#include "e2e/E2ESupport.h"
#include "tools/datafile/Bytecode.h"
#include "tools/datafile/CodeChunks.h"
#include "tools/datafile/DataFile.h"
#include "tools/datafile/DataFileWriter.h"
#include "tools/datafile/HeaderChunk.h"
#include "tools/datafile/ObjectChunk.h"
#include "tools/datafile/RoomChunk.h"
#include "tools/datafile/ScriptChunks.h"

namespace {

// What each game says in its Create event: the index of a new map, whether object 1 and script 1
// exist (each game has as many of them as `count`) and whether its global variable (slot 0 in both
// games) holds a value. Strings: 0 "<game> map", 1 "<game> object 1", 2 "<game> script 1",
// 3 "two", 4 "two.win", 5 the global's name, 6 "<game> global".
const char* const kReport = R"(
    call.i ds_map_create 0
    push.s 0
    conv.s.v
    call.i fixture_say 2
    popz.v
    push.d 1
    conv.d.v
    call.i object_exists 1
    push.s 1
    conv.s.v
    call.i fixture_say 2
    popz.v
    push.d 1
    conv.d.v
    call.i script_exists 1
    push.s 2
    conv.s.v
    call.i fixture_say 2
    popz.v
    push.s 5
    conv.s.v
    call.i variable_global_exists 1
    push.s 6
    conv.s.v
    call.i fixture_say 2
    popz.v
)";

// Game one sets its global, launches game two the first time and ends with 3 when it runs again.
const char* const kOne = R"(
    push.d 42
    pop.v.d -5:kept
    call.i tbg_player_restarted 0
    push.d 0.5
    set.gt.d.v
    bt again
    push.s 3
    conv.s.v
    push.s 4
    conv.s.v
    call.i tbg_player_run 2
    popz.v
    b out
  again:
    push.d 3
    conv.d.v
    call.i fixture_end 1
    popz.v
  out:)";

const char* const kTwo = R"(
    push.d 4
    conv.d.v
    call.i fixture_end 1
    popz.v)";

// `count` objects (the first placed in the room) and `count` scripts.
std::vector<uint8_t> Game(const char* name, const char* global, const std::string& tail, int count) {
  datafile::DataFileWriter w;
  for (const char* s : {" map", " object 1", " script 1"}) w.Strings().Intern(name + std::string(s));
  for (const char* s : {"two", "two.win", global}) w.Strings().Intern(s);
  w.Strings().Intern(name + std::string(" global"));
  e2e::AddOneRoomHeader(w, name);
  datafile::AssembledCode code = datafile::AssembleBytecode(std::string(kReport) + tail);
  EXPECT_TRUE(code.ok()) << code.error;
  std::vector<datafile::CodeDef> units(1);
  units[0].name = std::string("xyl_Object_obj_") + name + "_Create_0";
  units[0].bytecode = code.bytes;
  units[0].localCount = 1;
  const datafile::AssembledCode empty = datafile::AssembleBytecode("push.d 0\nconv.d.v\nret.v");
  for (int i = 0; i < count; ++i) {
    datafile::CodeDef script;
    script.name = std::string("xyl_Script_scr_") + name + std::to_string(i);
    script.bytecode = empty.bytes;
    script.localCount = 1;
    units.push_back(script);
  }
  datafile::AddCodeChunk(w, units);
  datafile::VariablesDef vars;
  vars.globalCount = 1;
  vars.maxLocals = 1;
  std::vector<datafile::CodeRef> globalUses;
  for (const auto& use : code.variables) globalUses.push_back({0, use.offset});
  vars.variables = {{global, -5, 0, globalUses}};
  datafile::AddVariableChunk(w, vars);
  datafile::AddFunctionChunk(w, e2e::FunctionsOf(code));
  std::vector<std::optional<datafile::ScriptDef>> scripts;
  for (int i = 0; i < count; ++i) scripts.push_back(datafile::ScriptDef{std::string("scr_") + name + std::to_string(i), 1 + i, {}});
  datafile::AddScriptChunk(w, scripts);
  std::vector<std::optional<datafile::ObjectDef>> objects(count);
  for (int i = 0; i < count; ++i) {
    objects[i].emplace();
    objects[i]->name = std::string("obj_") + name + (i == 0 ? "" : std::to_string(i));
  }
  objects[0]->events = {{0, 0, {0}}};
  datafile::AddObjectChunk(w, objects);
  datafile::AddRoomChunk(w, {e2e::OneInstanceRoom(std::string("rm_") + name)});
  w.AddStringChunk();
  datafile::DataFile file = w.Finish();
  EXPECT_TRUE(file.ok()) << file.error;
  return file.bytes;
}

TEST(GameChangeE2ETest, TheNextGameStartsWithNothingOfTheOneBefore) {
  e2e::ScratchDir dir("e2e_game_change");
  std::string error;
  ASSERT_TRUE(datafile::WriteFile((dir.path() / "one.win").string(), Game("one", "kept", kOne, 2), &error)) << error;
  ASSERT_TRUE(datafile::WriteFile((dir.path() / "two.win").string(), Game("two", "other", kTwo, 1), &error)) << error;
  const e2e::RunResult run =
      e2e::RunIn(dir.path(), "env KW_FIXTURE_BYTECODE=1 '" KW_FIXTURE_EXECUTABLE "' -game one.win -headless");
  EXPECT_EQ(run.exitCode, 3) << run.output;
  const std::vector<std::string> expected = {
      "fixture: one map 0",  "fixture: one object 1 1", "fixture: one script 1 1", "fixture: one global 0",
      "fixture: two map 0",  "fixture: two object 1 0", "fixture: two script 1 0", "fixture: two global 0",
      "fixture: one map 0",  "fixture: one object 1 1", "fixture: one script 1 1", "fixture: one global 0",
  };
  EXPECT_EQ(e2e::FixtureSays(run.output), expected) << run.output;
}

// One object whose Create event runs `program`; `strings` are interned first, in order.
std::vector<uint8_t> CreateOnlyGame(const char* name, const std::vector<std::string>& strings, const char* program) {
  const std::string object = std::string("obj_") + name;
  std::string error;
  std::vector<uint8_t> bytes = e2e::OneEventGame(name, object, std::string("rm_") + name, 0,
                                                 "xyl_Object_" + object + "_Create_0", program, &error, strings);
  EXPECT_FALSE(bytes.empty()) << error;
  return bytes;
}

// Game one ends by a fatal error and "-exit" starts game two: the end by an error was game one's,
// so game two's own reports are still shown.
TEST(GameChangeE2ETest, TheReturnGameStillReportsItsErrorsAfterAGameThatEndedByOne) {
  e2e::ScratchDir dir("e2e_return_errors");
  const char* const one = R"(
    push.d 1
    conv.d.v
    push.s 0
    conv.s.v
    call.i show_error 2
    popz.v)";
  const char* const two = R"(
    push.d 0
    conv.d.v
    push.s 0
    conv.s.v
    call.i show_error 2
    popz.v
    push.d 1
    conv.d.v
    push.s 1
    conv.s.v
    call.i show_error 2
    popz.v
    push.d 6
    conv.d.v
    call.i fixture_end 1
    popz.v)";
  std::string error;
  ASSERT_TRUE(
      datafile::WriteFile((dir.path() / "one.win").string(), CreateOnlyGame("one", {"one: fatal"}, one), &error))
      << error;
  ASSERT_TRUE(datafile::WriteFile((dir.path() / "two.win").string(),
                                  CreateOnlyGame("two", {"two: plain", "two: fatal"}, two), &error))
      << error;
  const e2e::RunResult run = e2e::RunIn(
      dir.path(), "env KW_FIXTURE_BYTECODE=1 '" KW_FIXTURE_EXECUTABLE "' -game one.win -headless -exit two.win");
  EXPECT_EQ(run.exitCode, 6) << run.output;
  std::vector<std::string> shown;
  // Each report's message stands after the two empty lines of its header.
  const std::string mark = "ERROR!!! :: ";
  for (size_t at = run.output.find(mark); at != std::string::npos; at = run.output.find(mark, at + 1)) {
    const size_t message = run.output.find("\n\n\n", at);
    if (message == std::string::npos) break;
    shown.push_back(run.output.substr(message + 3, run.output.find('\n', message + 3) - message - 3));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"one: fatal", "two: plain", "two: fatal"})) << run.output;
}

// Started from the folder of the game to return to, whose game to play lies below it under the
// same file name: "-exit" starts the game of that folder, not the one of that name below it.
TEST(GameChangeE2ETest, TheReturnGameIsTheOneInTheWorkingFolder) {
  e2e::ScratchDir dir("e2e_return_folder");
  const auto ending = [](int code) {
    return "push.d " + std::to_string(code) + "\n    conv.d.v\n    call.i fixture_end 1\n    popz.v";
  };
  std::filesystem::create_directories(dir.path() / "play");
  std::string error;
  ASSERT_TRUE(datafile::WriteFile((dir.path() / "play" / "data.win").string(),
                                  CreateOnlyGame("play", {}, ending(4).c_str()), &error))
      << error;
  ASSERT_TRUE(
      datafile::WriteFile((dir.path() / "data.win").string(), CreateOnlyGame("home", {}, ending(5).c_str()), &error))
      << error;
  const e2e::RunResult run = e2e::RunIn(
      dir.path(), "env KW_FIXTURE_BYTECODE=1 '" KW_FIXTURE_EXECUTABLE "' -game play/data.win -headless -exit data.win");
  EXPECT_EQ(run.exitCode, 5) << run.output;
}

}  // namespace
