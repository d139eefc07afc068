// The damaged-file sweep: a small game with every chunk the runner reads, cut at every chunk
// boundary and given impossible counts in every chunk header, each started through the runner's
// own entry in a child process. Every one must end with "Game data file is damaged: ..." and
// exit code 1, within a second of processor time and half a gigabyte of memory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/Runner/Runner_Main.h"
#include "runner/Runner/Subsystems.h"
#include "testkit/ChildProcess.h"
#include "testkit/ScratchDir.h"
#include "tools/datafile/DataFile.h"
#include "tools/datafile/HeaderChunk.h"
#include "tools/datafile/SampleGame.h"

namespace {

using ::testing::HasSubstr;

struct Damage {
  std::string name;
  std::vector<uint8_t> bytes;
  std::string message;  // expected after "Game data file is damaged: "
};

// Count fields of each chunk the runner reads (payload offsets): the list counts, and for the
// code chunks the variable counts and the first entry's occurrence count. The paths chunk is
// not read yet (its module is a stub), so its count cannot be damage the runner sees.
std::vector<std::pair<std::string, uint32_t>> CountFields() {
  return {{"GEN8", datafile::HeaderRoomOrderOffset(17)},
          {"STRG", 0},
          {"CODE", 0},
          {"VARI", 0},
          {"VARI", 4},
          {"VARI", 8},
          {"VARI", 12 + 12},
          {"FUNC", 0},
          {"FUNC", 4 + 4},
          {"SCPT", 0},
          {"GLOB", 0},
          {"GMEN", 0},
          {"OBJT", 0},
          {"ROOM", 0}};
}

std::vector<Damage> Sweep(const datafile::DataFile& game) {
  std::vector<Damage> cases;
  const std::vector<uint8_t>& whole = game.bytes;
  for (const datafile::ChunkInfo& c : game.layout.chunks) {
    // Cut at the chunk's start: the container's size no longer matches.
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + c.offset);
    cases.push_back({"cut before " + c.tag, cut, "FORM size"});
    // (What the cut hides decides which reader notices first: any damage text will do.)
    // Cut inside its header or its payload, with a container size that matches the cut.
    for (const uint32_t at : {c.offset + 4, c.payloadOffset + c.size / 2}) {
      if (at >= c.payloadOffset + c.size || at <= c.offset) continue;
      std::vector<uint8_t> inside(whole.begin(), whole.begin() + at);
      datafile::PatchFormSize(inside, static_cast<uint32_t>(inside.size() - 8));
      cases.push_back({"cut inside " + c.tag + " at " + std::to_string(at - c.offset), inside, ""});
    }
    for (const uint32_t size : {0x7FFFFFFFu, 0xFFFFFFFFu}) {
      std::vector<uint8_t> bytes = whole;
      datafile::PatchChunkSize(bytes, c, size);
      cases.push_back({c.tag + " size " + std::to_string(size), bytes, ""});
    }
  }
  // Only the container's header is left: no header chunk.
  std::vector<uint8_t> bare(whole.begin(), whole.begin() + 8);
  datafile::PatchFormSize(bare, 0);
  cases.push_back({"FORM alone", bare, "no header chunk (GEN8)"});
  for (const auto& [tag, field] : CountFields()) {
    const datafile::ChunkInfo* c = game.layout.Find(tag);
    if (c == nullptr) continue;
    for (const uint32_t count : {0x7FFFFFFFu, 0xFFFFFFFFu}) {
      std::vector<uint8_t> bytes = whole;
      datafile::PatchU32(bytes, c->payloadOffset + field, count);
      cases.push_back({tag + " field " + std::to_string(field) + " = " + std::to_string(count), bytes, tag});
    }
  }
  return cases;
}

// The runner's own entry, as the executable starts it, without the window and the display
// device: they are not what is tested, and creating a device costs more than the load itself.
int StartRunner(const std::string& game) {
  for (RunnerPhase phase : {RunnerPhase::kStartUp, RunnerPhase::kGraphics}) {
    for (RunnerStep& step : Runner_Phase(phase)) {
      for (const char* skipped : {"CreateGameWindow", "GraphicsDeviceInit", "StartFrame"}) {
        if (std::strcmp(step.name, skipped) == 0) step.run = [] { return true; };
      }
    }
  }
  std::string exe = "kestrune", headless = "-headless", option = "-game", path = game;
  char* argv[] = {exe.data(), headless.data(), option.data(), path.data()};
  return Runner_Main(4, argv);
}

class DamagedFileTest : public ::testing::Test {
 protected:
  testkit::ScratchDir scratch_{"damaged"};
  std::string path_ = (scratch_.path() / "game.win").string();
  void Write(const std::vector<uint8_t>& bytes) {
    std::string error;
    ASSERT_TRUE(datafile::WriteFile(path_, bytes, &error)) << error;
  }
};

TEST_F(DamagedFileTest, TheUndamagedSampleGameStarts) {
  const datafile::DataFile game = datafile::SampleGame();
  ASSERT_TRUE(game.ok()) << game.error;
  Write(game.bytes);
  // The game has no code to end it: it is stopped once it runs.
  testkit::ChildLimits limits;
  limits.wall = std::chrono::seconds(5);
  const testkit::ChildResult run = testkit::RunInChild([&] { return StartRunner(path_); }, limits);
  EXPECT_THAT(run.output, HasSubstr("Entering main loop.")) << run.output;
  EXPECT_THAT(run.output, ::testing::Not(HasSubstr("damaged"))) << run.output;
}

TEST_F(DamagedFileTest, EveryCutAndImpossibleCountIsRefusedQuicklyAndCheaply) {
  const datafile::DataFile game = datafile::SampleGame();
  ASSERT_TRUE(game.ok()) << game.error;
  for (const Damage& d : Sweep(game)) {
    Write(d.bytes);
    const testkit::ChildResult run = testkit::RunInChild([&] { return StartRunner(path_); });
    EXPECT_EQ(run.exitCode, 1) << d.name << " (signal " << run.signal << ")\n" << run.output;
    EXPECT_THAT(run.output, HasSubstr("Game data file is damaged: ")) << d.name << "\n" << run.output;
    const size_t at = run.output.find("Game data file is damaged: ");
    if (at != std::string::npos) {
      const std::string line = run.output.substr(at, run.output.find('\n', at) - at);
      EXPECT_THAT(line, HasSubstr(d.message)) << d.name;
    }
    EXPECT_FALSE(run.timedOut) << d.name;
    EXPECT_FALSE(run.overMemory) << d.name;
    EXPECT_LT(run.cpuSeconds, 1.0) << d.name;
    EXPECT_LT(run.peakGrowth, uint64_t{512} << 20) << d.name;
  }
}

}  // namespace
