// The debugger's instance pick while the game is held, and the conditions of breakpoints.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/window/Messages.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/RValue.h"
#include "runner/Debug/DebugPacket.h"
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

// A compiled expression as the debugger sends it, each part of which a case can damage.
struct Expression {
  std::vector<uint8_t> code;
  uint32_t codeLength = 0xFFFFFFFF;  // as sent; all ones: the code's own length
  std::vector<std::pair<std::string, std::vector<std::pair<uint32_t, uint32_t>>>> variables;
  std::vector<std::pair<std::string, std::vector<uint32_t>>> functions;
  std::vector<std::string> strings;
  uint32_t stringCount = 0xFFFFFFFF;  // as sent
  std::vector<uint32_t> sites;
  size_t cut = 0;  // bytes taken off the end

  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> out;
    auto word = [&](uint32_t w) {
      out.resize(out.size() + 4);
      Net_WriteU32(out.data() + out.size() - 4, w);
    };
    auto text = [&](const std::string& t) {
      word(static_cast<uint32_t>(t.size()));
      out.insert(out.end(), t.begin(), t.end());
    };
    text("");
    word(codeLength != 0xFFFFFFFF ? codeLength : static_cast<uint32_t>(code.size()));
    out.insert(out.end(), code.begin(), code.end());
    word(static_cast<uint32_t>(variables.size()));
    for (const auto& [name, sitesOf] : variables) {
      text(name);
      word(static_cast<uint32_t>(sitesOf.size()));
      for (const auto& [kind, offset] : sitesOf) {
        word(kind);
        word(offset);
      }
    }
    word(static_cast<uint32_t>(functions.size()));
    for (const auto& [name, offsets] : functions) {
      text(name);
      word(static_cast<uint32_t>(offsets.size()));
      for (uint32_t o : offsets) word(o);
    }
    word(stringCount != 0xFFFFFFFF ? stringCount : static_cast<uint32_t>(strings.size()));
    for (const std::string& t : strings) text(t);
    word(static_cast<uint32_t>(sites.size()));
    for (uint32_t o : sites) word(o);
    out.resize(out.size() - cut);
    return out;
  }
};

// What the debugger sends is checked part by part: a count or a length that the bytes do not
// hold refuses the whole expression; a fixup that lands outside the code or names nothing here
// leaves the code unusable (it is never run); only a sound one runs, with its strings.
TEST_F(DebugPickTest, DamagedCompiledExpressionsAreRefusedOrLeftUnusable) {
  const std::vector<uint8_t> code = datafile::AssembleBytecode("word 0\nword 0\nret.v").bytes;
  ASSERT_EQ(code.size(), 12u);
  Expression sound;
  sound.code = code;
  sound.strings = {"hello"};
  sound.sites = {4};  // the push goes in the word before the operand at 4
  struct Case {
    const char* what;
    Expression expression;
    bool read;
    bool usable;
  };
  std::vector<Case> cases;
  cases.push_back({"sound", sound, true, true});
  auto with = [&](const char* what, bool read, bool usable, auto change) {
    Expression e = sound;
    change(&e);
    cases.push_back({what, e, read, usable});
  };
  with("a string site at the start", true, false, [](Expression* e) { e->sites = {0}; });
  with("a string site past the code", true, false, [](Expression* e) { e->sites = {12}; });
  with("a string site not on a word", true, false, [](Expression* e) { e->sites = {6}; });
  with("a variable no scope knows", true, false, [](Expression* e) { e->variables = {{"no_such_name", {{0, 0}}}}; });
  with("a function fixup past the code", true, false, [](Expression* e) { e->functions = {{"nope", {0xFFFFFFF0u}}}; });
  with("code shorter than a word", true, false, [](Expression* e) {
    e->code = {0, 0};
    e->sites = {};
  });
  with("a code length past the bytes", false, false, [](Expression* e) { e->codeLength = 0x7FFFFFFF; });
  with("a string count past the bytes", false, false, [](Expression* e) { e->stringCount = 0x40000000; });
  with("cut inside the string sites", false, false, [](Expression* e) { e->cut = 2; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> bytes = c.expression.Bytes();
    DebugPacketReader in(bytes.data(), static_cast<int32_t>(bytes.size()), 0);
    DebugCompiledCode compiled;
    ASSERT_EQ(DebugCompiledCode_Read(&in, &compiled), c.read);
    if (!c.read) continue;
    EXPECT_EQ(compiled.usable, c.usable);
    RValue result;
    RValue_InitUnset(&result);
    EXPECT_EQ(Debug_EvaluateCode(compiled, &result), c.usable);
    if (c.usable) {
      EXPECT_STREQ(RValue_GetText(&result), "hello");
    }
    RValue_Free(&result);
    EXPECT_FALSE(g_ErrorState.suppressed);
  }
}

}  // namespace debug_pick_test
