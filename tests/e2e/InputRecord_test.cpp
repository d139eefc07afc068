// "-record" writes one input record per step and "-playback" feeds them back, so a run with input
// can be repeated exactly: the fixture game reports the A key's press event.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/E2ESupport.h"
#include "runner/IO/IO_Input.h"
#include "runner/IO/IO_Record.h"
#include "tools/datafile/DataFile.h"

namespace {

// A one-room game of one obj_keys instance: Key Press A (event 9, key 65) and a Step that ends the
// game with exit code 3 on the fourth step.
std::vector<uint8_t> KeysGame() {
  datafile::DataFileWriter w;
  datafile::HeaderDef h;
  h.gameName = "InputRecordE2E";
  h.gameSpeed = 60.0f;
  h.lastInstanceId = 100010;
  h.roomOrder = {0};
  datafile::AddHeaderChunk(w, h);
  // Events refer to handlers by position in this list: 0 is the key press and 1 the Step, as the
  // events of obj_keys name them below. Reordering the names without changing those indices would
  // swap the two handlers.
  datafile::AddCodeChunk(w, datafile::CompiledCodeUnits({"xyl_Object_obj_keys_KeyPress_65", "xyl_Object_obj_keys_Step_0"}));
  datafile::ObjectDef keys;
  keys.name = "obj_keys";
  keys.events = {{9, 65, {0}}, {3, 0, {1}}};
  datafile::AddObjectChunk(w, {keys});
  datafile::RoomDef room;
  room.name = "rm_keys";
  room.speed = 60;
  datafile::InstanceDef instance;
  instance.object = 0;
  instance.id = 100001;
  // Creation code is also given as a position in the code list, so -1 stands for none; 0 would
  // name the key press handler.
  instance.creationCode = -1;
  instance.preCreationCode = -1;
  room.instances = {instance};
  datafile::AddRoomChunk(w, {room});
  w.AddStringChunk();
  datafile::DataFile file = w.Finish();
  // A fatal ASSERT needs a function that returns void, so a failed build is only reported here and
  // the bytes are returned all the same.
  EXPECT_TRUE(file.ok()) << file.error;
  return file.bytes;
}

// Playback records: nothing but A held and pressed in the second step.
std::vector<uint8_t> PressAInStepTwo(int steps) {
  std::vector<uint8_t> bytes(kIO_RecordSize * static_cast<size_t>(steps));
  auto tables = std::make_unique<InputTables>();
  // The tables are emptied at the top of each pass, so the press does not carry over into later
  // records. With steps = 4, records 0, 2 and 3 are empty; with steps = 1 the press is never
  // reached.
  for (int step = 0; step < steps; ++step) {
    *tables = InputTables{};
    if (step == 1) {
      tables->keyDown[65] = 1;
      tables->keyPressed[65] = 1;
      tables->lastKey = 65;
      tables->currentKey = 65;
    }
    IO_EncodeRecord(*tables, bytes.data() + kIO_RecordSize * static_cast<size_t>(step));
  }
  return bytes;
}

// Cuts the 9 characters of the "fixture: " prefix from each line; substr would throw on a shorter
// one. The e2e:: qualifier in the loop is needed, as without it the function would call itself.
std::vector<std::string> FixtureLines(const std::string& output) {
  std::vector<std::string> lines;
  for (const std::string& line : e2e::FixtureLines(output)) lines.push_back(line.substr(9));
  return lines;
}

// A failed ASSERT leaves only this helper, so the calling test still goes on to run the game.
void Write(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
  std::string error;
  ASSERT_TRUE(datafile::WriteFile(file.string(), bytes, &error)) << error;
}

// The trailing space lets a test append its own option directly. File names are relative, so the
// command has to run in the scratch directory.
const char* const kRun = "'" KW_FIXTURE_EXECUTABLE "' -game game.win -headless -debugoutput debug.log ";

TEST(InputRecordE2ETest, RecordWritesOneRecordPerStep) {
  e2e::ScratchDir dir("record");
  Write(dir.path() / "game.win", KeysGame());
  const e2e::RunResult run = e2e::RunIn(dir.path(), std::string(kRun) + "-record input.rec");
  EXPECT_EQ(run.exitCode, 3) << run.output;
  const std::string recorded = e2e::ReadText(dir.path() / "input.rec");
  // An empty recording would pass the remainder check below, since 0 divides evenly by any record
  // size.
  ASSERT_FALSE(recorded.empty());
  EXPECT_EQ(recorded.size() % kIO_RecordSize, 0u);
  EXPECT_GE(recorded.size() / kIO_RecordSize, 4u);
  EXPECT_THAT(FixtureLines(e2e::ReadText(dir.path() / "debug.log")),
              ::testing::Not(::testing::Contains(::testing::HasSubstr("KeyPressA"))));
}

TEST(InputRecordE2ETest, PlaybackRepeatsTheRecordedInput) {
  e2e::ScratchDir dir("playback");
  Write(dir.path() / "game.win", KeysGame());
  // Four records cover the four steps the game lives for, so this playback does not run out.
  Write(dir.path() / "input.rec", PressAInStepTwo(4));
  std::vector<std::vector<std::string>> transcripts;
  for (int run = 0; run < 2; ++run) {
    std::filesystem::remove(dir.path() / "debug.log");  // the debug output file is appended to
    const e2e::RunResult result = e2e::RunIn(dir.path(), std::string(kRun) + "-playback input.rec");
    EXPECT_EQ(result.exitCode, 3) << result.output;
    transcripts.push_back(FixtureLines(e2e::ReadText(dir.path() / "debug.log")));
  }
  // The press is read at the start of the second step, before its Step event.
  const std::vector<std::string> expected = {
      "KeysStep room=rm_keys id=100001 step=1",
      "KeyPressA room=rm_keys id=100001 step=1",
      "KeysStep room=rm_keys id=100001 step=2",
      "KeysStep room=rm_keys id=100001 step=3",
      "KeysStep room=rm_keys id=100001 step=4",
  };
  // The press sits in record 1, yet its line says step=1: the Step handler has counted only once
  // when the press is reported. Comparing the second run with the first then shows that the same
  // file gives the same transcript.
  EXPECT_EQ(transcripts[0], expected);
  EXPECT_EQ(transcripts[1], transcripts[0]);
}

TEST(InputRecordE2ETest, PlaybackPastTheEndGivesNoInput) {
  e2e::ScratchDir dir("short");
  Write(dir.path() / "game.win", KeysGame());
  Write(dir.path() / "input.rec", PressAInStepTwo(1));  // one empty record, then nothing
  const e2e::RunResult result = e2e::RunIn(dir.path(), std::string(kRun) + "-playback input.rec");
  EXPECT_EQ(result.exitCode, 3) << result.output;
  EXPECT_THAT(FixtureLines(e2e::ReadText(dir.path() / "debug.log")),
              ::testing::Not(::testing::Contains(::testing::HasSubstr("KeyPressA"))));
}

TEST(InputRecordE2ETest, AMissingPlaybackFileEndsTheStartWithItsReason) {
  e2e::ScratchDir dir("noplayback");
  Write(dir.path() / "game.win", KeysGame());
  // A directory under the recording's name makes opening it for writing fail, while absent.rec is
  // simply never created.
  std::filesystem::create_directories(dir.path() / "folder.rec");
  const struct {
    const char* option;
    const char* message;
  } cases[] = {
      {"-playback absent.rec", "Cannot play back input from absent.rec: No such file or directory"},
      {"-record folder.rec", "Cannot record input to folder.rec: Is a directory"},
  };
  for (const auto& c : cases) {
    const e2e::RunResult result = e2e::RunIn(dir.path(), std::string(kRun) + c.option);
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_THAT(result.output, ::testing::HasSubstr(c.message));
    // Exit code 1 instead of the game's own 3, and no fixture lines, show that no step ran. The
    // log is not removed between the cases, so a line from the first would fail the second too.
    EXPECT_THAT(FixtureLines(e2e::ReadText(dir.path() / "debug.log")), ::testing::IsEmpty()) << c.option;
  }
}

}  // namespace
