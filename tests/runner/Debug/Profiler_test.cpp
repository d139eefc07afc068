// The call-tree profiler on a clock the test moves: scopes, nodes per call path, suspension, the
// debugger reply and the dump file.
#include "runner/Debug/Profiler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "runner/Buffer/IBuffer.h"
#include "runner/Code/CodeSeams.h"
#include "runner/Code/ProfilerScope.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ScratchDir.h"

namespace profiler_test {

// Runs the profiler against a counter the tests advance by hand, so expected times are exact
// numbers of microseconds. The fixture resets the counter and installs it as the clock before a
// test, then releases the profiler afterwards, because neither belongs to the fixture object. A
// typical test initialises the profiler, switches it on, brackets its work between a frame begin
// and a frame end, and then reads the node tree, the reply bytes or the dump text. Nodes are
// addressed by index, with the root at 0.
uint64_t g_Clock = 1000;
uint64_t TestClock() { return g_Clock; }

class ProfilerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_Clock = 1000;
    Profiler_SetClock(TestClock);
  }
  // The tree is released while the test clock is still installed; only then is the clock
  // withdrawn.
  void TearDown() override {
    Profiler_Free();
    Profiler_SetClock(nullptr);
  }
  // A scope that takes `us` microseconds.
  // One line of the dump as the format gives it.
  static std::string Line(const char* format, const char* label, double value) {
    char text[256];
    // The value arrives as a double, and passing a double for %d is undefined in a variadic call,
    // so integer formats get a cast. "%-30s %d" with 2 gives the label padded to 30 columns, a
    // space and 2.
    if (std::strstr(format, "%d") != nullptr) {
      std::snprintf(text, sizeof text, format, label, static_cast<int>(value));
    } else {
      std::snprintf(text, sizeof text, format, label, value);
    }
    return std::string(text) + "\n";
  }
  // The clock moves while the scope is open, so the time also counts towards every scope still
  // open around it.
  static void Timed(int32_t category, int32_t index, uint64_t us) {
    Profiler_Enter(category, index);
    g_Clock += us;
    Profiler_Leave();
  }
  ConsoleCapture console_;
};

TEST_F(ProfilerTest, PhaseNamesCoverTheTable) {
  EXPECT_STREQ(Profiler_PhaseName(kPhase_HandleCollision), "HandleCollision");
  EXPECT_STREQ(Profiler_PhaseName(kPhase_SoundTick), "SoundTick");
  EXPECT_STREQ(Profiler_PhaseName(kPhase_DoAStep), "DoAStep");
  EXPECT_STREQ(Profiler_PhaseName(kPhase_EndFrame), "End_Frame");
  // The count is one past the last phase and -1 is below the first; both must give null, not a
  // neighbouring entry.
  EXPECT_EQ(Profiler_PhaseName(kPhase_Count), nullptr);
  EXPECT_EQ(Profiler_PhaseName(-1), nullptr);
}

TEST_F(ProfilerTest, OffByDefaultAndWithoutADumpPath) {
  Profiler_FrameBegin();
  EXPECT_FALSE(g_ProfilerActive);
  Profiler_Init(nullptr, 0, false);
  EXPECT_FALSE(Profiler_Enabled());
  Profiler_FrameBegin();
  EXPECT_FALSE(g_ProfilerActive);
  // Ending a frame that never became active must not raise the frame count.
  Profiler_FrameEnd();
  EXPECT_EQ(Profiler_FrameCount(), 0);
}

TEST_F(ProfilerTest, OneScriptTwiceIsOneNodeAndAnotherPathIsAnother) {
  Profiler_Init(nullptr, 0, false);
  Profiler_SetEnabled(true);
  Profiler_FrameBegin();
  ASSERT_TRUE(g_ProfilerActive);
  Profiler_StepBegin();
  Timed(kProfileCategoryCode, 7, 100);
  Timed(kProfileCategoryCode, 7, 50);
  Profiler_StepEnd();
  Profiler_Enter(kProfileCategoryPhase, kPhase_DrawRoom);
  Timed(kProfileCategoryCode, 7, 30);
  Profiler_Leave();
  Profiler_FrameEnd();
  EXPECT_EQ(Profiler_FrameCount(), 1);
  // root, DoAStep, code 7 under it, DrawRoom, code 7 under that.
  ASSERT_EQ(Profiler_NodeCount(), 5);
  const ProfilerNode* step = Profiler_Node(1);
  // An id packs the category above bit 28 and the index below it, so code 7 is 0x10000007 wherever
  // it is called from.
  EXPECT_EQ(step->id, (6u << 28) | kPhase_DoAStep);
  EXPECT_EQ(step->calls, 1u);
  // 100 + 50: the clock stands still outside the two script calls, so the step and the script
  // total the same.
  EXPECT_EQ(step->time, 150u);
  const ProfilerNode* script = Profiler_Node(2);
  EXPECT_EQ(script->id, (1u << 28) | 7u);
  EXPECT_EQ(script->calls, 2u);
  EXPECT_EQ(script->time, 150u);
  // Links are node indices in order of creation: root to 1, then 1 to its sibling 3, whose child
  // is 4.
  EXPECT_EQ(Profiler_Node(0)->firstChild, 1);
  EXPECT_EQ(step->nextSibling, 3);
  EXPECT_EQ(Profiler_Node(3)->firstChild, 4);
  EXPECT_EQ(Profiler_Node(4)->calls, 1u);
}

// A recursion 20,000 scripts deep: a node per level, each called once, each timing the levels
// below it.
TEST_F(ProfilerTest, ADeepRecursionIsANodeChainWithEveryLevelTimed) {
  constexpr int kDepth = 20000;
  Profiler_Init(nullptr, 0, false);
  Profiler_SetEnabled(true);
  Profiler_FrameBegin();
  for (int i = 0; i < kDepth; ++i) {
    Profiler_Enter(kProfileCategoryCode, 7);
    g_Clock += 1;
  }
  // The clock is not moved while unwinding, so a level's time is the number of ticks made after it
  // was entered.
  for (int i = 0; i < kDepth; ++i) Profiler_Leave();
  Profiler_FrameEnd();
  ASSERT_EQ(Profiler_NodeCount(), kDepth + 1);
  for (int level : {1, 2, kDepth / 2, kDepth}) {
    const ProfilerNode* node = Profiler_Node(level);
    EXPECT_EQ(node->calls, 1u) << level;
    // Level 1 sees all 20000 ticks, and level 20000 sees only its own, 20000 - 20000 + 1 = 1.
    EXPECT_EQ(node->time, static_cast<uint32_t>(kDepth - level + 1)) << level;
    EXPECT_EQ(node->firstChild, level < kDepth ? level + 1 : -1) << level;
  }
}

TEST_F(ProfilerTest, ASuspendedFrameIsNotCounted) {
  Profiler_Init(nullptr, 0, false);
  Profiler_SetEnabled(true);
  Profiler_FrameBegin();
  // Suspending in mid-frame takes effect at once and discards the open frame. Resuming does not
  // revive it: counting needs a new frame begin.
  Profiler_SetSuspended(true);
  EXPECT_FALSE(g_ProfilerActive);
  Profiler_FrameEnd();
  EXPECT_EQ(Profiler_FrameCount(), 0);
  Profiler_FrameBegin();
  EXPECT_FALSE(g_ProfilerActive);
  Profiler_SetSuspended(false);
  Profiler_FrameBegin();
  Profiler_FrameEnd();
  EXPECT_EQ(Profiler_FrameCount(), 1);
}

TEST_F(ProfilerTest, APhaseScopeOpensOnlyWhileActive) {
  Profiler_Init(nullptr, 0, false);
  // The scope object reaches the profiler through these hooks, so without them the second half
  // would record no node.
  Code_Seams().profilerEnter = Profiler_Enter;
  Code_Seams().profilerLeave = Profiler_Leave;
  { ProfilerScope scope(kPhase_SoundTick); }
  EXPECT_EQ(Profiler_NodeCount(), 1);
  Profiler_SetEnabled(true);
  Profiler_FrameBegin();
  {
    ProfilerScope scope(kPhase_SoundTick);
    g_Clock += 12;
  }
  Profiler_FrameEnd();
  // The hooks are global, so they are reset before the ASSERT below, which could leave the test
  // early.
  Code_ResetSeams();
  ASSERT_EQ(Profiler_NodeCount(), 2);
  EXPECT_EQ(Profiler_Node(1)->id, (6u << 28) | kPhase_SoundTick);
  EXPECT_EQ(Profiler_Node(1)->time, 12u);
}

TEST_F(ProfilerTest, TheDebuggerReplyCarriesTheTreeAndResets) {
  Profiler_Init(nullptr, 0, false);
  Profiler_SetEnabled(true);
  IBuffer empty(64, eBuffer_Grow, 1);
  Profiler_WriteToBuffer(&empty);
  ASSERT_EQ(empty.m_Position, 4);
  int32_t word = -1;
  std::memcpy(&word, empty.m_pData, 4);
  EXPECT_EQ(word, 0);

  Profiler_FrameBegin();
  // Time outside any scope belongs to the frame alone: 2000 + 500 microseconds make the 2.5 ms
  // read back below.
  g_Clock += 2000;
  Timed(kProfileCategoryBuiltin, 3, 500);
  Profiler_FrameEnd();
  IBuffer reply(64, eBuffer_Grow, 1);
  Profiler_WriteToBuffer(&reply);
  // s32 frames, three f32 totals, s32 node count, 2 nodes of five words, u32 0 (no samples).
  ASSERT_EQ(reply.m_Position, 4 * 5 + 2 * 20 + 4);
  // The reply is 20 + 40 + 4 = 64 bytes, exactly 16 words: header 0 to 4, root 5 to 9, script
  // function 10 to 14, sample marker 15.
  uint32_t words[16];
  std::memcpy(words, reply.m_pData, sizeof words);
  EXPECT_EQ(words[0], 1u);
  float frameMs = 0;
  std::memcpy(&frameMs, &words[1], 4);
  EXPECT_FLOAT_EQ(frameMs, 2.5f);
  EXPECT_EQ(words[4], 2u);
  EXPECT_EQ(words[10], 3u);    // category 0 * 100000 + 3
  EXPECT_EQ(words[11], 1u);    // calls
  EXPECT_EQ(words[12], 500u);  // microseconds
  EXPECT_EQ(words[15], 0u);
  // Writing the reply also clears the profile, leaving no frames and a bare root.
  EXPECT_EQ(Profiler_FrameCount(), 0);
  EXPECT_EQ(Profiler_NodeCount(), 1);
}

TEST_F(ProfilerTest, FirstGenerationGamesSampleEachFrame) {
  Profiler_Init(nullptr, 0, true);
  Profiler_SetEnabled(true);
  Profiler_FrameBegin();
  Timed(kProfileCategoryCode, 2, 40);
  // These 10 microseconds fall after the script, so the frame sample is 50 while the script's
  // stays 40. The step time is 0 as no step was opened.
  g_Clock += 10;
  Profiler_FrameEnd();
  IBuffer reply(64, eBuffer_Grow, 1);
  Profiler_WriteToBuffer(&reply);
  // Header and nodes, then u32 1 and the frame's samples: frame time, step time, node count, then
  // three words per node.
  const int32_t samplesAt = 4 * 5 + 2 * 20;
  // 60 + 4 + 36 = 100 bytes. In the sample, words 3 to 5 are the root and 6 to 8 the script.
  ASSERT_EQ(reply.m_Position, samplesAt + 4 + 4 * (3 + 2 * 3));
  uint32_t words[9];
  std::memcpy(words, reply.m_pData + samplesAt + 4, sizeof words);
  EXPECT_EQ(words[0], 50u);
  EXPECT_EQ(words[1], 0u);
  EXPECT_EQ(words[2], 2u);
  EXPECT_EQ(words[6], 100002u);
  EXPECT_EQ(words[7], 40u);
  EXPECT_EQ(words[8], 0xFFFFFFFFu);  // no sibling, no child
}

TEST_F(ProfilerTest, TheDumpListsRowsByTime) {
  testkit::ScratchDir dir("profiler");
  const std::string path = dir.File("profile.txt");
  Profiler_Init(path.c_str(), 0, false);
  // A dump path alone switches the profiler on; no separate enable call is made here.
  EXPECT_TRUE(Profiler_Enabled());
  for (int frame = 0; frame < 2; ++frame) {
    Profiler_FrameBegin();
    Profiler_StepBegin();
    Timed(kProfileCategoryCode, 999, 1000);
    Profiler_StepEnd();
    Profiler_FrameEnd();
  }
  Profiler_Dump();
  EXPECT_EQ(console_.Debug(), "Dumping profile data to " + path + "\n");
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const std::string dump = text.str();
  EXPECT_NE(dump.find(" (Win32)\n\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find(Line("%-30s %d", "Frame Count:", 2)), std::string::npos) << dump;
  EXPECT_NE(dump.find(Line("%-30s %d", "Frame total ms:", 2)), std::string::npos) << dump;
  EXPECT_NE(dump.find(Line("%-30s %.2f", "Average frame time(ms):", 1.0)), std::string::npos) << dump;
  char header[256];
  std::snprintf(header, sizeof header, "%-50s %-12s %-12s %s\n", "CALL", "MS/FRAME", "MS/CALL", "CALLS/FRAME");
  EXPECT_NE(dump.find(header), std::string::npos) << dump;
  const size_t step = dump.find("[DoAStep]");
  const size_t code = dump.find("<?>");
  ASSERT_NE(step, std::string::npos) << dump;
  ASSERT_NE(code, std::string::npos) << dump;
  EXPECT_LT(step, code);  // equal times keep their order; the step came first
  char row[256];
  // 2 ms over two frames with one call each gives 1.000 in all three columns.
  std::snprintf(row, sizeof row, "%-50s %-12.3f %-12.3f %.3f\n", "[DoAStep]", 1.0, 1.0, 1.0);
  EXPECT_NE(dump.find(row), std::string::npos) << dump;
}

TEST_F(ProfilerTest, ADumpOfNoFramesPrintsZeroes) {
  testkit::ScratchDir dir("profiler");
  const std::string path = dir.File("empty.txt");
  Profiler_Init(path.c_str(), 0, false);
  Profiler_Dump();
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find(Line("%-30s %d", "Frame Count:", 0)), std::string::npos);
  // With no frames the average has a zero divisor, yet the row must still read 0.00.
  EXPECT_NE(text.str().find(Line("%-30s %.2f", "Average step time(ms):", 0.0)), std::string::npos);
}

TEST_F(ProfilerTest, AnUnwritableDumpSaysSo) {
  Profiler_Init("/nonexistent-dir/profile.txt", 0, false);
  Profiler_Dump();
  // The announcement is printed before the file is opened, so a failure shows both lines.
  EXPECT_EQ(console_.Debug(), "Dumping profile data to /nonexistent-dir/profile.txt\n...FAILED to open file\n");
}

}  // namespace profiler_test
