// The draw phase end to end: the draw events of an object in the order of a frame (views with
// Draw Begin, Draw, Draw End between Pre Draw and Post Draw, then the GUI events), and a frame
// that leaves a surface target set: the error, and no GUI events in that frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "e2e/E2ESupport.h"

#include <sstream>
#include <string>
#include <vector>

#include "tools/datafile/CodeChunks.h"
#include "tools/datafile/DataFile.h"
#include "tools/datafile/DataFileWriter.h"
#include "tools/datafile/HeaderChunk.h"
#include "tools/datafile/ObjectChunk.h"
#include "tools/datafile/RoomChunk.h"

namespace draw_order_test {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// The position of a name is its code unit's index, which the events in Game refer to: 0 to 7 are
// the draw events and 8 is the step. Moving a name here without changing Game ties an event to
// another unit.
const char* const kCodeNames[] = {
    "xyl_Object_obj_draws_Draw_76", "xyl_Object_obj_draws_Draw_72", "xyl_Object_obj_draws_Draw_0",
    "xyl_Object_obj_draws_Draw_73", "xyl_Object_obj_draws_Draw_77", "xyl_Object_obj_draws_Draw_74",
    "xyl_Object_obj_draws_Draw_64", "xyl_Object_obj_draws_Draw_75", "xyl_Object_obj_draws_Step_0",
};

// Builds the same one-instance game for either major version. The units carry no bytecode of their
// own; the fixture binds them by name.
std::vector<uint8_t> Game(uint32_t majorVersion) {
  datafile::DataFileWriter w;
  datafile::HeaderDef h;
  h.gameName = "DrawOrderE2E";
  h.majorVersion = majorVersion;
  h.gameSpeed = 60.0f;
  h.windowWidth = 32;
  h.windowHeight = 32;
  h.lastInstanceId = 100010;
  h.roomOrder = {0};
  datafile::AddHeaderChunk(w, h);
  datafile::AddCodeChunk(w, datafile::CompiledCodeUnits({std::begin(kCodeNames), std::end(kCodeNames)}));
  datafile::ObjectDef o;
  o.name = "obj_draws";
  // Runs parallel to the first eight entries of kCodeNames: k = 1 adds event type 8, number 72,
  // running unit 1, the name ending in Draw_72.
  const int32_t subtypes[] = {76, 72, 0, 73, 77, 74, 64, 75};
  for (int32_t k = 0; k < 8; ++k) o.events.push_back({8, subtypes[k], {k}});
  // The step draws nothing, but the line it prints is what FirstFrame uses to tell frames apart.
  o.events.push_back({3, 0, {8}});
  datafile::AddObjectChunk(w, {o});
  datafile::RoomDef r;
  r.name = "rm_draws";
  r.width = r.height = 32;
  r.speed = 60;
  datafile::InstanceDef i;
  i.object = 0;
  i.id = 100001;
  r.instances = {i};
  datafile::AddRoomChunk(w, {r});
  w.AddStringChunk();
  datafile::DataFile file = w.Finish();
  EXPECT_TRUE(file.ok()) << file.error;
  return file.bytes;
}

// The draw lines of the first frame after the first step.
std::vector<std::string> FirstFrame(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  bool stepped = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("fixture: ", 0) != 0) continue;
    // Keeps the word after the nine-character prefix: "fixture: Gui room=..." becomes "Gui". With
    // no later space the count is still huge, so substr takes the rest of the line.
    line = line.substr(9, line.find(' ', 9) - 9);
    if (line == "DrawsStep") {
      // The first step opens the frame and the second closes it; draw lines printed before any
      // step are dropped.
      if (stepped) break;
      stepped = true;
      continue;
    }
    if (stepped) lines.push_back(line);
  }
  return lines;
}

class DrawOrderE2ETest : public ::testing::Test {
 protected:
  // `env` goes among the arguments of the env command, so it must be NAME=value settings or empty.
  e2e::RunResult Run(uint32_t majorVersion, const std::string& env) {
    std::string error;
    EXPECT_TRUE(datafile::WriteFile((dir_ / "game.win").string(), Game(majorVersion), &error)) << error;
    return e2e::RunIn(dir_, "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + env +
                                " '" KW_FIXTURE_EXECUTABLE "' -game game.win -headless");
  }
  testkit::ScratchDir scratch_{"e2e_draw_order"};
  // Refers into scratch_, so it must stay declared after it: members are initialised in
  // declaration order.
  const fs::path& dir_ = scratch_.path();
};

TEST_F(DrawOrderE2ETest, EveryDrawEventRunsInTheOrderOfTheFrame) {
  for (uint32_t major : {1u, 2u}) {
    const e2e::RunResult run = Run(major, "");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(FirstFrame(run.output),
                ElementsAre("PreDraw", "DrawBegin", "Draw", "DrawEnd", "PostDraw", "GuiBegin", "Gui", "GuiEnd"))
        << "major version " << major << "\n" << run.output;
  }
}

TEST_F(DrawOrderE2ETest, ATargetLeftSetIsReportedAndTheGuiIsSkipped) {
  const e2e::RunResult run = Run(1, "KW_FIXTURE_UNBALANCED=1");
  // ElementsAre matches the whole list, so a single GUI line in this frame would fail the test.
  EXPECT_THAT(FirstFrame(run.output), ElementsAre("PreDraw", "DrawBegin", "Draw", "DrawEnd", "PostDraw"))
      << run.output;
  EXPECT_NE(run.output.find("Unbalanced surface stack. You MUST use surface_reset_target() for each set."),
            std::string::npos)
      << run.output;
}

}  // namespace draw_order_test
