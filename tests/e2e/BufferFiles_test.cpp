// The real executable writes a buffer of mixed values, saves it through the file built-ins, loads
// it back into a new buffer and reads every value again; the saved file's bytes are checked too.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/BytecodeFixture.h"
#include "e2e/E2ESupport.h"
#include "tools/datafile/DataFile.h"

namespace buffer_files_e2e_test {

// Strings: 0 "out.bin", 1 "hello", 2 "size", 3 "u32", 4 "f64".
// Buffer 0: u32 123456, string "hello", f64 2.5; saved, deleted, loaded again as buffer 0, read back
// value by value, and its md5 taken over all 18 bytes (offset 0, size -1).
const char* const kCreate = R"(
    push.d 1
    conv.d.v
    push.d 1
    conv.d.v
    push.d 4
    conv.d.v
    call.i buffer_create 3
    popz.v
    push.d 123456
    conv.d.v
    push.d 5
    conv.d.v
    push.d 0
    conv.d.v
    call.i buffer_write 3
    popz.v
    push.s 1
    conv.s.v
    push.d 11
    conv.d.v
    push.d 0
    conv.d.v
    call.i buffer_write 3
    popz.v
    push.d 2.5
    conv.d.v
    push.d 9
    conv.d.v
    push.d 0
    conv.d.v
    call.i buffer_write 3
    popz.v
    push.s 0
    conv.s.v
    push.d 0
    conv.d.v
    call.i buffer_save 2
    popz.v
    push.d 0
    conv.d.v
    call.i buffer_delete 1
    popz.v
    push.s 0
    conv.s.v
    call.i buffer_load 1
    popz.v
    push.d 0
    conv.d.v
    call.i buffer_get_size 1
    push.s 2
    conv.s.v
    call.i fixture_say 2
    popz.v
    push.d 5
    conv.d.v
    push.d 0
    conv.d.v
    call.i buffer_read 2
    push.s 3
    conv.s.v
    call.i fixture_say 2
    popz.v
    push.d 11
    conv.d.v
    push.d 0
    conv.d.v
    call.i buffer_read 2
    call.i fixture_say 1
    popz.v
    push.d 9
    conv.d.v
    push.d 0
    conv.d.v
    call.i buffer_read 2
    push.s 4
    conv.s.v
    call.i fixture_say 2
    popz.v
    push.d -1
    conv.d.v
    push.d 0
    conv.d.v
    push.d 0
    conv.d.v
    call.i buffer_md5 3
    call.i fixture_say 1
    popz.v
    push.d 5
    conv.d.v
    call.i fixture_end 1
    popz.v)";

TEST(BufferFilesE2ETest, SaveAndLoadKeepEveryValue) {
  e2e::ScratchDir dir("e2e_buffer_files");
  std::string error;
  const std::vector<uint8_t> game =
      e2e::OneEventGame("BufferFilesE2E", "obj_buf", "rm_buf", 0, "xyl_Object_obj_buf_Create_0", kCreate, &error,
                        {"out.bin", "hello", "size", "u32", "f64"});
  ASSERT_FALSE(game.empty()) << error;
  ASSERT_TRUE(datafile::WriteFile((dir.path() / "game.win").string(), game, &error)) << error;
  const e2e::RunResult run =
      e2e::RunIn(dir.path(), "env KW_FIXTURE_BYTECODE=1 XDG_DATA_HOME='" + dir.path().string() + "' '" +
                                 KW_FIXTURE_EXECUTABLE "' -game game.win -headless -debugoutput debug.log");
  const std::string log = e2e::ReadText(dir.path() / "debug.log");
  EXPECT_EQ(run.exitCode, 5) << run.output << log;
  const std::vector<std::string> lines = e2e::FixtureLines(log);
  const std::vector<std::string> expected = {
      "fixture: size 18 room=rm_buf id=100001 step=0",
      "fixture: u32 123456 room=rm_buf id=100001 step=0",
      "fixture: hello room=rm_buf id=100001 step=0",
      "fixture: f64 2.5 room=rm_buf id=100001 step=0",
      "fixture: 18d8d1e4184893f7efda8d57f1db75ea room=rm_buf id=100001 step=0",
  };
  EXPECT_EQ(lines, expected) << run.output << log;
  // The file lies in the game's save area: the u32, "hello" with its zero, the double, little-endian.
  std::ifstream file(dir.path() / "BufferFilesE2E" / "out.bin", std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const std::vector<uint8_t> want = {0x40, 0xE2, 0x01, 0x00, 'h', 'e', 'l', 'l', 'o', 0x00,
                                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x40};
  EXPECT_EQ(bytes, want);
}

}  // namespace buffer_files_e2e_test
