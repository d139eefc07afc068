// The input record: byte layout, round trip, and playback past the end.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "runner/IO/IO_Input.h"
#include "runner/IO/IO_Record.h"
#include "runner/Support/RunState.h"
#include "testkit/ConsoleCapture.h"

namespace io_record_test {

// Pins the input record at three levels: fixed byte offsets, encode and decode of one sample, and
// whole files written and replayed through IO_Init and IO_UpdateStep. At32 rebuilds a
// little-endian value byte by byte, since some fields sit at offsets that are not multiples of
// four, such as 5070. The playback tests choose their mode through the global g_CommandLine, which
// must be set before IO_Init and is cleared again by the fixture.
int32_t At32(const uint8_t* p) { return static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24); }

// Values sit at first, last and uneven indices and include negatives and a code point above 16
// bits, so a wrong stride, width or sign shows up in the layout test.
InputTables Sample() {
  InputTables t{};
  t.lastChar = 0x41;
  t.keyboardString[0] = 0x1F600;
  t.keyboardString[1] = 'z';
  t.lastKey = 70;
  t.currentKey = -2;
  t.keyDown[255] = 1;
  t.keyReleased[1] = 1;
  t.keyPressed[2] = 1;
  t.mouseLastButton[9] = 3;
  t.mouseButton[0] = 2;
  t.mouseDown[9][2] = 1;
  t.mouseReleased[0][0] = 1;
  t.mousePressed[1][1] = 1;
  t.wheelUp[3] = 1;
  t.wheelDown[9] = 1;
  t.cursorScreen[0] = -7;
  t.cursorScreen[1] = 8;
  t.mouseX = 1234;
  t.mouseY = -5678;
  return t;
}

TEST(IORecord, ByteLayout) {
  uint8_t bytes[kIO_RecordSize];
  // The non-zero fill keeps a byte the encoder skipped from passing for a written one.
  std::memset(bytes, 0xCC, sizeof bytes);
  IO_EncodeRecord(Sample(), bytes);
  EXPECT_EQ(At32(bytes + 0), 0x41);
  EXPECT_EQ(At32(bytes + 4), 0x1F600);
  EXPECT_EQ(At32(bytes + 8), 'z');
  // The string takes 1025 entries of 4 bytes after the first field: 4 + 4100 = 4104.
  EXPECT_EQ(At32(bytes + 4104), 70);
  EXPECT_EQ(At32(bytes + 4108), -2);
  EXPECT_EQ(bytes[4112 + 255], 1);
  EXPECT_EQ(bytes[4368 + 1], 1);
  EXPECT_EQ(bytes[4624 + 2], 1);
  EXPECT_EQ(At32(bytes + 4880 + 36), 3);
  EXPECT_EQ(At32(bytes + 4920), 2);
  // Three bytes per device: device 9, button 2 is 9 * 3 + 2 = 29, the last byte before the next
  // table at 4990.
  EXPECT_EQ(bytes[4960 + 9 * 3 + 2], 1);
  EXPECT_EQ(bytes[4990], 1);
  EXPECT_EQ(bytes[5020 + 4], 1);
  EXPECT_EQ(bytes[5050 + 3], 1);
  EXPECT_EQ(bytes[5060 + 9], 1);
  EXPECT_EQ(At32(bytes + 5070), -7);
  EXPECT_EQ(At32(bytes + 5074), 8);
  EXPECT_EQ(At32(bytes + 5078), 1234);
  EXPECT_EQ(At32(bytes + 5082), -5678);
}

TEST(IORecord, RoundTripAndBoundsChecks) {
  uint8_t bytes[kIO_RecordSize];
  const InputTables in = Sample();
  IO_EncodeRecord(in, bytes);
  InputTables out{};
  ASSERT_TRUE(IO_DecodeRecord(bytes, sizeof bytes, &out));
  uint8_t again[kIO_RecordSize];
  IO_EncodeRecord(out, again);
  // Comparing the two encodings covers the whole record without comparing the structs, whose
  // padding may differ.
  EXPECT_EQ(std::memcmp(bytes, again, sizeof bytes), 0);

  InputTables untouched{};
  // One byte too few is refused and the target keeps its old contents.
  EXPECT_FALSE(IO_DecodeRecord(bytes, sizeof bytes - 1, &untouched));
  EXPECT_EQ(untouched.mouseX, 0);
  // A string without terminator and with a code point outside Unicode stays safe to read.
  for (int i = 0; i < 1025; ++i) std::memcpy(bytes + 4 + 4 * i, "\x61\0\0\0", 4);
  // Puts 0x7FFFFFFF in entry 1, which must decode to 0. Entry 1024 must also become 0, although
  // the bytes hold a letter there.
  std::memcpy(bytes + 8, "\xff\xff\xff\x7f", 4);
  ASSERT_TRUE(IO_DecodeRecord(bytes, sizeof bytes, &out));
  EXPECT_EQ(out.keyboardString[1], 0);
  EXPECT_EQ(out.keyboardString[1024], 0);
}

class IOPlayback : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = ::testing::TempDir() + "io_playback_test.rec";
    IO_ResetAll();
    // With no key held and no cursor reported by the system, input comes only from what a test
    // posts or replays.
    IO_Seams().keyHeld = [](int) { return false; };
    IO_Seams().cursorScreen = [](int*, int*) { return false; };
  }
  void TearDown() override {
    IO_ResetAll();
    IO_ResetSeams();
    g_CommandLine.recordInput = g_CommandLine.playbackInput = false;
    g_CommandLine.inputFile.clear();
    std::remove(path_.c_str());
  }
  std::string path_;
};

TEST_F(IOPlayback, RecordThenPlayBackThenRunOutOfInput) {
  g_CommandLine.recordInput = true;
  g_CommandLine.inputFile = path_;
  IO_Init();
  ASSERT_TRUE(IO_IsRecording());
  IO_UpdateStep();  // the first update takes the step side's start values
  IO_PostKeyDown(65, false);
  IO_PostMouseMove(10, 20);
  IO_UpdateStep();
  // The third update records key 65 still held but no longer newly pressed, so the file holds
  // three steps.
  IO_UpdateStep();
  IO_Shutdown();

  IO_ResetAll();
  g_CommandLine.recordInput = true;  // playing back wins
  g_CommandLine.playbackInput = true;
  IO_Init();
  ASSERT_TRUE(IO_IsPlayingBack());
  ASSERT_FALSE(IO_IsRecording());
  // A planted value that the replayed pointer position has to overwrite.
  IO_StepSide.mouseWindowX[0] = 99;
  IO_PostKeyDown(66, false);  // live input is not used while playing back
  // Replays the start step, recorded before the key was posted, so key 65 is still up.
  IO_UpdateStep();
  EXPECT_FALSE(IO_KeyDown(65));
  IO_UpdateStep();
  EXPECT_TRUE(IO_KeyPressed(65));
  EXPECT_TRUE(IO_KeyDown(65));
  EXPECT_FALSE(IO_KeyDown(66));
  // The recorded pointer moves the window position the pointer built-ins read.
  EXPECT_EQ(IO_StepSide.mouseX, 10);
  EXPECT_EQ(IO_StepSide.mouseWindowX[0], 10);
  EXPECT_EQ(IO_StepSide.mouseWindowY[0], 20);
  IO_UpdateStep();
  EXPECT_FALSE(IO_KeyPressed(65));
  EXPECT_TRUE(IO_KeyDown(65));
  // The fourth update finds no record left, and the held key must not stay stuck down.
  IO_UpdateStep();  // past the end
  EXPECT_FALSE(IO_KeyDown(65));
  EXPECT_FALSE(IO_KeyPressed(65));
  EXPECT_EQ(IO_GetKey(), 0);
  IO_Shutdown();
}

TEST_F(IOPlayback, ShortTrailingRecordIsNotRead) {
  FILE* f = std::fopen(path_.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // The first four bytes of a record are the last character, so using this fragment would show up
  // as a non-zero IO_GetLastChar.
  std::vector<uint8_t> part(100, 1);
  std::fwrite(part.data(), 1, part.size(), f);
  std::fclose(f);
  g_CommandLine.playbackInput = true;
  g_CommandLine.inputFile = path_;
  IO_Init();
  IO_UpdateStep();
  EXPECT_FALSE(IO_KeyDown(0));
  EXPECT_EQ(IO_GetLastChar(), 0);
  IO_Shutdown();
}

// A run asked to replay or keep its input does not go on without: the start-up step fails.
TEST_F(IOPlayback, AFileThatCannotBeUsedFailsTheStartWithTheReason) {
  const std::string folder = ::testing::TempDir();
  const std::string missing = ::testing::TempDir() + "io_playback_absent.rec";
  const struct {
    bool playback;
    std::string file;
    std::string message;
  } cases[] = {
      {true, missing, "Cannot play back input from " + missing + ": No such file or directory\n"},
      {false, folder, "Cannot record input to " + folder + ": Is a directory\n"},
      {true, "", "-playback needs a file name\n"},
      {false, "", "-record needs a file name\n"},
  };
  // Each case needs its own console capture and a full reset, since the whole output is compared.
  // After a failed start neither mode may be left on.
  for (const auto& c : cases) {
    ConsoleCapture console;
    IO_ResetAll();
    g_CommandLine.playbackInput = c.playback;
    g_CommandLine.recordInput = !c.playback;
    g_CommandLine.inputFile = c.file;
    EXPECT_FALSE(IO_Init()) << c.message;
    EXPECT_EQ(console.Main(), c.message);
    EXPECT_FALSE(IO_IsPlayingBack());
    EXPECT_FALSE(IO_IsRecording());
    IO_Shutdown();
  }
  g_CommandLine.recordInput = g_CommandLine.playbackInput = false;
  // The file name is still empty from the last case, which matters only when recording or playback
  // is asked for.
  EXPECT_TRUE(IO_Init());
}

}  // namespace io_record_test
