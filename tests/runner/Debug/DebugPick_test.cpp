// The debugger's instance pick while the game is held, and the conditions of breakpoints.
#include <gtest/gtest.h>

#include <vector>

#include "host/window/Messages.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Code/ErrorState.h"
#include "runner/Debug/DebugWatch.h"
#include "runner/Debug/Debugger.h"
#include "runner/Function/CollisionFixture.h"
#include "runner/Graphics/Window.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/IO/IO_Input.h"
#include "runner/Networking/NetFraming.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/RunState.h"
#include "tools/datafile/Bytecode.h"

namespace debug_pick_test {

namespace hw = host::window;

class DebugPickTest : public CollisionTest {
 protected:
  void SetUp() override {
    CollisionTest::SetUp();
    saved_ = g_GameFile.header;
    savedDebug_ = g_CommandLine.debug;
    savedMainThread_ = g_RunnerState.mainThreadId;
    Runner_RecordMainThread();
    g_GameFile.header.debuggerDisabled = 0;
    g_GameFile.header.debuggerPort = 0;
    g_CommandLine.debug = true;
    IO_ResetAll();
    Window_ResetState();
    WindowGeometry_Reset();  // presses map to the room through the window's geometry
  }
  void TearDown() override {
    Debugger_Shutdown();
    IO_ResetAll();
    Window_ResetState();
    g_RunnerGlobals.debuggerPaused = false;
    g_GameFile.header = saved_;
    g_CommandLine.debug = savedDebug_;
    g_RunnerState.mainThreadId = savedMainThread_;
    CollisionTest::TearDown();
  }

  // The picked-instance reply's id.
  static int32_t Picked() {
    std::vector<uint8_t> p(16);
    Net_WriteU32(p.data(), kNet_DebugMagic);
    Net_WriteU32(p.data() + 4, 44);
    Net_WriteU32(p.data() + 8, 16);
    Net_WriteU32(p.data() + 12, 15);
    Buffer_Standard reply(32, eBuffer_Grow, 1);
    ProcessDebugPacket(nullptr, &reply, p.data(), 16);
    return reply.m_Position == 16 ? static_cast<int32_t>(Net_ReadU32(reply.m_pData + 12)) : -99;
  }

  // The pointer moves to (x, y) in the window, as the window's messages tell it.
  static void Move(int x, int y) { Window_Proc(nullptr, hw::kMsgMouseMove, 0, hw::PackPoint(x, y)); }
  // The left button goes down at (x, y) in the window, and the link is ticked.
  static void Press(int x, int y) {
    Move(x, y);
    Window_Proc(nullptr, hw::kMsgLButtonDown, 0, hw::PackPoint(x, y));
    Debugger_Tick();
  }
  static void Release() {
    Window_Proc(nullptr, hw::kMsgLButtonUp, 0, 0);
    Debugger_Tick();
  }

  GameHeader saved_;
  bool savedDebug_ = false;
  uint64_t savedMainThread_ = 0;
};

TEST_F(DebugPickTest, APressWhileHeldPicksTheFirstInstanceWhoseMaskHoldsThePoint) {
  LoadAndBuild({Obj("o")});
  const int32_t s = AddBlock(4, 4, kSpriteCollision_Precise);
  SetMasks(s, {{"##..", "##..", "....", "...."}});
  CInstance* a = Make(0, 10, 10, s);
  CInstance* b = Make(0, 12, 12, s);
  Debugger_InitRemoteInterface();
  g_RunnerGlobals.debuggerPaused = true;
  EXPECT_EQ(Picked(), -1);

  struct Case {
    const char* what;
    int x, y;
    int32_t expected;
  };
  const Case cases[] = {
      {"inside a's mask", 11, 11, a->id},
      {"inside b's mask", 13, 13, b->id},
      {"inside a's box, outside its mask", 13, 10, -1},
      {"on nothing", 100, 100, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Press(c.x, c.y);
    EXPECT_EQ(Picked(), c.expected);
    Release();
  }
  // Only the press picks: moving with the button held changes nothing.
  Press(11, 11);
  Move(13, 13);
  Debugger_Tick();
  EXPECT_EQ(Picked(), a->id);
  Release();
  // A deactivated instance is not picked.
  a->instanceFlags |= INSTANCE_DEACTIVATED;
  Press(11, 11);
  EXPECT_EQ(Picked(), -1);
  Release();
  a->instanceFlags &= ~INSTANCE_DEACTIVATED;
  // While the game runs, presses pick nothing.
  g_RunnerGlobals.debuggerPaused = false;
  Press(13, 13);
  EXPECT_EQ(Picked(), -1);
}

// A condition as command 9 carries it: the compiled-expression structure without a watch id.
std::vector<uint8_t> Condition(const char* text) {
  const datafile::AssembledCode code = datafile::AssembleBytecode(text);
  EXPECT_TRUE(code.ok()) << code.error;
  std::vector<uint8_t> out(8 + code.bytes.size() + 16, 0);
  Net_WriteU32(out.data(), 0);  // the unused text
  Net_WriteU32(out.data() + 4, static_cast<uint32_t>(code.bytes.size()));
  std::copy(code.bytes.begin(), code.bytes.end(), out.begin() + 8);
  return out;  // then no fixups, no strings, no string sites
}

TEST_F(DebugPickTest, ConditionsBreakWhenTrueAndWhenTheyCannotBeEvaluated) {
  struct Case {
    const char* what;
    std::vector<uint8_t> condition;
    bool breaks;
  };
  const std::vector<uint8_t> whole = Condition("push.d 1\nret.v");
  const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2));
  const Case cases[] = {
      {"true", Condition("push.d 1\nret.v"), true},
      {"false", Condition("push.d 0\nret.v"), false},
      {"int 0", Condition("pushint 0\nret.v"), false},
      {"a fault", Condition("popz.v\nret.v"), true},
      {"no end", Condition("again:\nb again"), true},
      {"cut short", cut, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Debug_EvaluateCondition(c.condition.data(), static_cast<int32_t>(c.condition.size())), c.breaks);
    EXPECT_FALSE(g_ErrorState.suppressed);
    EXPECT_FALSE(g_ErrorState.pending);
  }
}

}  // namespace debug_pick_test
