// The real executable runs a bytecode Create event that reads its own command line, the
// environment and a shipped file through the file built-ins, then ends with exit code 5.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "e2e/BytecodeFixture.h"
#include "e2e/E2ESupport.h"
#include "tools/datafile/DataFile.h"

namespace file_builtins_test {

// Strings: 0 "count", 1 "KW_E2E_FILES", 2 "shipped.txt", 3 "exists", 4 "missing.txt".
const char* const kCreate = R"(
    call.i parameter_count 0
    push.s 0
    conv.s.v
    call.i fixture_say 2
    popz.v
    push.d 6
    conv.d.v
    call.i parameter_string 1
    call.i fixture_say 1
    popz.v
    push.s 1
    conv.s.v
    call.i environment_get_variable 1
    call.i fixture_say 1
    popz.v
    push.s 2
    conv.s.v
    call.i file_exists 1
    push.s 3
    conv.s.v
    call.i fixture_say 2
    popz.v
    push.s 4
    conv.s.v
    call.i file_exists 1
    push.s 3
    conv.s.v
    call.i fixture_say 2
    popz.v
    push.d 5
    conv.d.v
    call.i fixture_end 1
    popz.v)";

TEST(FileBuiltinsE2ETest, ParametersEnvironmentAndFilesFromTheRealExecutable) {
  e2e::ScratchDir dir("e2e_files");
  std::string error;
  // The list's order fixes the numbers that push.s uses in kCreate, so a new string goes at the
  // end or the program's indices shift.
  const std::vector<uint8_t> game =
      e2e::OneEventGame("FilesE2E", "obj_files", "rm_files", 0, "xyl_Object_obj_files_Create_0", kCreate, &error,
                        {"count", "KW_E2E_FILES", "shipped.txt", "exists", "missing.txt"});
  ASSERT_FALSE(game.empty()) << error;
  ASSERT_TRUE(datafile::WriteFile((dir.path() / "game.win").string(), game, &error)) << error;
  // Only shipped.txt is put in the folder; missing.txt is never written, which is what makes the
  // second file_exists answer 0.
  ASSERT_TRUE(datafile::WriteFile((dir.path() / "shipped.txt").string(), {'x'}, &error)) << error;
  // RunIn puts "timeout" before this text, and timeout starts a program rather than reading shell
  // assignments, so the variables are set through env. The quotes keep 'two words' a single
  // argument.
  const e2e::RunResult run = e2e::RunIn(
      dir.path(), "env KW_FIXTURE_BYTECODE=1 KW_E2E_FILES='from the environment' '" KW_FIXTURE_EXECUTABLE
                  "' -game game.win -headless -debugoutput debug.log 'two words' \"it's\"");
  const std::string log = e2e::ReadText(dir.path() / "debug.log");
  // The 5 is what kCreate passes to fixture_end; a run that timed out or died by a signal gives -1
  // instead.
  EXPECT_EQ(run.exitCode, 5) << run.output << log;
  const std::vector<std::string> lines = e2e::FixtureLines(log);
  // The count is the executable plus seven arguments, 8 in all; with the executable as 0, "two
  // words" is parameter 6 and "it's" is 7.
  const std::vector<std::string> expected = {
      "fixture: count 8 room=rm_files id=100001 step=0",
      "fixture: two words room=rm_files id=100001 step=0",
      "fixture: from the environment room=rm_files id=100001 step=0",
      "fixture: exists 1 room=rm_files id=100001 step=0",
      "fixture: exists 0 room=rm_files id=100001 step=0",
  };
  EXPECT_EQ(lines, expected) << run.output << log;
}

}  // namespace file_builtins_test
