// The real executable runs a bytecode Create event that reads its own command line, the
// environment and a shipped file through the file built-ins, then ends with exit code 5.
#include <gtest/gtest.h>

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

std::vector<uint8_t> Game() {
  datafile::DataFileWriter w;
  for (const char* s : {"count", "KW_E2E_FILES", "shipped.txt", "exists", "missing.txt"}) w.Strings().Intern(s);
  datafile::HeaderDef h;
  h.gameName = "FilesE2E";
  h.majorVersion = 2;
  h.lastInstanceId = 100010;
  h.roomOrder = {0};
  datafile::AddHeaderChunk(w, h);
  datafile::AssembledCode code = datafile::AssembleBytecode(kCreate);
  EXPECT_TRUE(code.ok()) << code.error;
  datafile::CodeDef unit;
  unit.name = "xyl_Object_obj_files_Create_0";
  unit.bytecode = code.bytes;
  unit.localCount = 1;
  datafile::AddCodeChunk(w, {unit});
  datafile::AddFunctionChunk(w, e2e::FunctionsOf(code));
  datafile::ObjectDef object;
  object.name = "obj_files";
  object.events = {{0, 0, {0}}};
  datafile::AddObjectChunk(w, {object});
  datafile::AddRoomChunk(w, {e2e::OneInstanceRoom("rm_files")});
  w.AddStringChunk();
  datafile::DataFile file = w.Finish();
  EXPECT_TRUE(file.ok()) << file.error;
  return file.bytes;
}

TEST(FileBuiltinsE2ETest, ParametersEnvironmentAndFilesFromTheRealExecutable) {
  e2e::ScratchDir dir("e2e_files");
  std::string error;
  ASSERT_TRUE(datafile::WriteFile((dir.path() / "game.win").string(), Game(), &error)) << error;
  ASSERT_TRUE(datafile::WriteFile((dir.path() / "shipped.txt").string(), {'x'}, &error)) << error;
  const e2e::RunResult run = e2e::RunIn(
      dir.path(), "env KW_FIXTURE_BYTECODE=1 KW_E2E_FILES='from the environment' '" KW_FIXTURE_EXECUTABLE
                  "' -game game.win -headless -debugoutput debug.log 'two words' \"it's\"");
  const std::string log = e2e::ReadText(dir.path() / "debug.log");
  EXPECT_EQ(run.exitCode, 5) << run.output << log;
  std::vector<std::string> lines;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("fixture: ", 0) == 0) lines.push_back(line);
  }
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
