// Time-line moments whose code is bytecode of the game data file, run by the interpreter: a moment
// that edits or deletes its own time line keeps running on code that stays alive to its end.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runner/Code/CCode.h"
#include "runner/Code/CodeSeams.h"
#include "runner/Code/CompiledCode.h"
#include "runner/Code/VM.h"
#include "runner/Function/Function_Resource.h"
#include "runner/Object/PerformEvent.h"
#include "runner/Support/GameFile.h"
#include "runner/Timeline/Timeline.h"
#include "tests/runner/Code/VMTestSupport.h"
#include "tools/datafile/DataFileWriter.h"
#include "tools/datafile/TimelineChunk.h"

namespace timeline_bytecode_test {

class TimelineBytecodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TimelineResource_RegisterBuiltins();
    TimeLine_Init();
    g_GameFile.hasCode = true;
    Code_Seams().describe = [](int32_t index, CodeUnitData* out) {
      if (index < 0 || static_cast<size_t>(index) >= tlbcCode.size()) return false;
      out->name = "xyl_Timeline_moment";
      out->bytecode = tlbcCode[static_cast<size_t>(index)].data();
      out->length = static_cast<uint32_t>(tlbcCode[static_cast<size_t>(index)].size());
      out->localCount = 2;
      return true;
    };
  }
  void TearDown() override {
    TimeLine_FreeAll();
    tlbcCode.clear();
    g_GameFile.hasCode = false;
    Code_ResetSeams();
    VM_Free();
  }

  // Time line 0 with one moment at step 0 running `text`.
  void LoadMoment(const std::string& text) {
    tlbcCode.push_back(vmtest::AssembleWithBuiltins(text).bytes);
    datafile::TimelineDef line;
    line.name = "tl";
    line.moments.push_back({0, {0}});
    datafile::DataFileWriter w;
    w.AddStringChunk();
    datafile::AddTimelineChunk(w, {line});
    file_ = w.Finish();
    ASSERT_TRUE(file_.ok()) << file_.error;
    const datafile::ChunkInfo* chunk = file_.layout.Find("TMLN");
    const uint8_t* image = file_.bytes.data();
    ASSERT_TRUE(TimeLine_LoadChunk(image + chunk->payloadOffset, chunk->size, image, image + file_.bytes.size()));
  }

  static inline std::vector<std::vector<uint8_t>> tlbcCode;
  datafile::DataFile file_;
  ErrorCapture errors_;
  ConsoleCapture consoles_;
};

TEST_F(TimelineBytecodeTest, AMomentThatRemovesItselfRunsOnToItsEnd) {
  // Each call frees the moment's event while its code is still running (arguments are pushed last
  // first: the last case puts script 3 at step 0); the code after it then adds a time line, which
  // shows that the rest of the moment ran.
  struct Case {
    const char* removal;
    bool exists;   // time line 0 afterwards
    int32_t size;  // its moments
  };
  const Case cases[] = {
      {"push.d 0\nconv.d.v\ncall.i timeline_delete 1\npopz.v\n", false, -1},
      {"push.d 0\nconv.d.v\ncall.i timeline_clear 1\npopz.v\n", true, 0},
      {"push.d 0\nconv.d.v\npush.d 0\nconv.d.v\ncall.i timeline_moment_clear 2\npopz.v\n", true, 0},
      {"push.d 3\nconv.d.v\npush.d 0\nconv.d.v\npush.d 0\nconv.d.v\ncall.i timeline_moment_add_script 3\n"
       "popz.v\n",
       true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.removal);
    TimeLine_FreeAll();
    tlbcCode.clear();
    LoadMoment(std::string(c.removal) + "call.i timeline_add 0\npopz.v\npush.d 7\nconv.d.v\nret.v\n");
    TimeLine_RunMoment(nullptr, nullptr, 0, 0);
    EXPECT_EQ(TimeLine_Count(), 2) << "the moment's code ran on after the removal";
    EXPECT_EQ(TimeLine_Exists(0), c.exists);
    const CTimeLine* t = TimeLine_Get(0);
    EXPECT_EQ(t != nullptr ? CTimeLine_GetMomentCount(t) : -1, c.size);
    if (c.size == 1) {
      EXPECT_EQ(CTimeLine_GetMomentEvent(t, 0), uintptr_t{3 * 2 + 1}) << "script 3's word took the event's place";
    }
  }
}

}  // namespace timeline_bytecode_test
