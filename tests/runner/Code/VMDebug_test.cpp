// The pre-decoded tables, breakpoints, line tables, source lines and the listing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "runner/Code/VMInternal.h"
#include "runner/Code/VariableNames.h"
#include "tests/runner/Code/VMTestSupport.h"

namespace vm_debug_test {

using ::testing::HasSubstr;
using vmtest::Program;

std::vector<uint8_t> Bytes(const char* text) {
  datafile::AssembledCode code = datafile::AssembleBytecode(text);
  EXPECT_TRUE(code.ok()) << code.error;
  return code.bytes;
}

struct TablesCase {
  const char* name;
  const char* program;
  VMHandler handler;
};

const TablesCase kTablesCases[] = {
    {"pop.v.v to a local", "pop.v.v -7:100000", VM_PopLocalFast},
    {"pop.v.v to self", "pop.v.v -1:100000", DoPop},
    {"popv to a local has no operand", "popv.v.v -7", DoPop},
    {"conv.i.v", "conv.i.v", VM_ConvIntToValueFast},
    {"conv.i.v with mode bit 8", "conv.i.v mode=1", DoConv},
    {"call.i 99999", "call.i 99999 0", VM_CallBuiltinFast},
    {"call.i 100000", "call.i 100000 0", VM_CallScriptFast},
    {"call.i 500000", "call.i 500000 0", VM_CallScriptFast},
    {"call.i 499999", "call.i 499999 0", DoCall},
    {"call.i 500001", "call.i 500001 0", DoCall},
    {"add", "add.d.d", DoAdd},
    {"break", "break -1", DoPopNull},
    {"popz", "popz.v", DoPopNull},
    {"pushint", "pushint 3", DoPushImmediate},
};

class VMTablesTest : public ::testing::TestWithParam<TablesCase> {};

TEST_P(VMTablesTest, ChoosesTheHandler) {
  std::vector<uint8_t> bytes = Bytes(GetParam().program);
  VMBuffer* buffer = VMBuffer_Wrap(bytes.data(), static_cast<int32_t>(bytes.size()));
  VMBuffer_BuildTables(buffer);
  EXPECT_EQ(buffer->handlers[0], GetParam().handler) << GetParam().name;
  EXPECT_EQ(buffer->handlers[1], nullptr);
  VMBuffer_Free(buffer);
}

INSTANTIATE_TEST_SUITE_P(Table, VMTablesTest, ::testing::ValuesIn(kTablesCases));

TEST(VMBufferTest, AnEmptyBufferHasOneNullHandlerAndOneIndex) {
  VMBuffer* buffer = VMBuffer_Wrap(nullptr, 0);
  VMBuffer_BuildTables(buffer);
  EXPECT_EQ(buffer->instructionCount, 0);
  EXPECT_EQ(buffer->handlers[0], nullptr);
  EXPECT_EQ(buffer->indexTable[0], 0);
  VMBuffer_Free(buffer);
}

TEST(VMBufferTest, OperandWordsHaveIndexZero) {
  std::vector<uint8_t> bytes = Bytes("push.d 1\npush.i 2\nadd.i.d");
  VMBuffer* buffer = VMBuffer_Wrap(bytes.data(), static_cast<int32_t>(bytes.size()));
  VMBuffer_BuildTables(buffer);
  const std::vector<int32_t> expected = {0, 0, 0, 1, 0, 2, 0};
  EXPECT_EQ(std::vector<int32_t>(buffer->indexTable, buffer->indexTable + 7), expected);
  EXPECT_TRUE(VMBuffer_IsInstructionStart(buffer, 12));
  EXPECT_FALSE(VMBuffer_IsInstructionStart(buffer, 4));
  EXPECT_TRUE(VMBuffer_IsInstructionStart(buffer, 24));
  VMBuffer_Free(buffer);
}

// ---- breakpoints -----------------------------------------------------------------------------

class VMBreakpointTest : public vmtest::VMTest {
 protected:
  void SetUp() override {
    VMTest::SetUp();
    VM_Init();
  }
  void TearDown() override {
    VM_ClearAllBreakpoints();
    VM_SetConditionEvaluator(nullptr);
    VM_SetBreakHandler(nullptr);
    VMTest::TearDown();
  }
  static uint32_t WordAt(const uint8_t* p) {
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
  }
};

TEST_F(VMBreakpointTest, TheTableKeepsOneEntryPerAddressAndAtMost256) {
  std::vector<uint8_t> code(4 * 300, 0);
  VM_SetBreakpoint(code.data(), nullptr, 0);
  VM_SetBreakpoint(code.data(), nullptr, 0);
  for (int i = 1; i < 300; ++i) VM_SetBreakpoint(code.data() + 4 * i, nullptr, 0);
  int used = 0;
  for (int i = 0; i < 300; ++i) used += VM_FindBreakpoint(code.data() + 4 * i) != nullptr ? 1 : 0;
  EXPECT_EQ(used, 256);
  EXPECT_EQ(VM_FindBreakpoint(code.data() + 4 * 256), nullptr);
}

TEST_F(VMBreakpointTest, PatchesArmAndDisarm) {
  std::vector<uint8_t> code = Bytes("push.d 1\nret.d");
  const uint32_t original = WordAt(code.data() + 12);
  VM_SetBreakpoint(code.data() + 12, nullptr, 0);
  VM_ApplyBreakpointPatches();
  EXPECT_EQ(WordAt(code.data() + 12), kVMBreakWord);
  VM_RemoveBreakpointPatches();
  EXPECT_EQ(WordAt(code.data() + 12), original);
  VM_SetBreakpointsSuspended(true);
  VM_ApplyBreakpointPatches();
  EXPECT_EQ(WordAt(code.data() + 12), original);
  VM_SetBreakpointsSuspended(false);
}

TEST_F(VMBreakpointTest, ClearingAnArmedBreakpointPutsTheInstructionBack) {
  std::vector<uint8_t> code = Bytes("push.d 1\nret.d");
  const uint32_t original = WordAt(code.data() + 12);
  VM_SetBreakpoint(code.data() + 12, nullptr, 0);
  VM_ApplyBreakpointPatches();
  VM_ClearBreakpoint(code.data() + 12);
  EXPECT_EQ(WordAt(code.data() + 12), original);
  VM_ApplyBreakpointPatches();
  EXPECT_EQ(WordAt(code.data() + 12), original);
}

// The real word: the saved one where an armed break word stands, else what the code holds.
TEST_F(VMBreakpointTest, TheRealWordIsTheSavedOneWhereABreakpointIsArmed) {
  std::vector<uint8_t> code = Bytes("push.d 1\nret.d\nword 0xffff0000\nret.d");
  const uint32_t push = WordAt(code.data());
  const uint32_t ret = WordAt(code.data() + 12);
  VM_SetBreakpoint(code.data(), nullptr, 0);
  VM_SetBreakpoint(code.data() + 16, nullptr, 0);  // over a break word of the code's own
  struct Case {
    const char* what;
    int32_t offset;
    bool armed;
    uint32_t word;
  };
  const Case cases[] = {
      {"an armed breakpoint", 0, true, push},
      {"the same breakpoint, disarmed", 0, false, push},
      {"no breakpoint", 12, true, ret},
      {"the code's own break word under a breakpoint", 16, true, kVMBreakWord},
      {"the code's own break word, disarmed", 16, false, kVMBreakWord},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.armed) {
      VM_ApplyBreakpointPatches();
    } else {
      VM_RemoveBreakpointPatches();
    }
    EXPECT_EQ(VM_RealWord(code.data() + c.offset), c.word);
  }
  VM_RemoveBreakpointPatches();
}

TEST_F(VMBreakpointTest, ABreakWithADebuggerPausesAndThenRunsTheReplacedInstruction) {
  static int waits = 0;
  waits = 0;
  Code_Seams().debuggerConnected = [] { return true; };
  VM_SetBreakHandler([] { ++waits; });
  Program p("push.d 1\npush.d 2\nadd.d.d\nret.d");
  VM_SetBreakpoint(p.bytes.data() + 24, nullptr, 0);
  VM_ApplyBreakpointPatches();
  RValue result = RunProgram(p);
  EXPECT_FALSE(Failed()) << LastError();
  EXPECT_EQ(waits, 1);
  EXPECT_EQ(result.val, 3.0);
  // Re-armed after the break.
  EXPECT_EQ(WordAt(p.bytes.data() + 24), kVMBreakWord);
}

// While a break holds the game, the debugger can run code (a watch) that meets a break of its own.
// That inner break must not arm the breakpoints again: the held break would then find its own
// break word where the replaced instruction is, take it for a break the code holds and skip it.
TEST_F(VMBreakpointTest, CodeRunWhileABreakHoldsLeavesTheHeldInstructionToRun) {
  static int waits = 0;
  static Program* watch = nullptr;
  waits = 0;
  Program held("push.d 1\npush.d 2\nadd.d.d\nret.d");
  Program inner("word 0xffff0000\npush.d 9\nret.d");
  watch = &inner;
  Code_Seams().debuggerConnected = [] { return true; };
  // The link holds the game only once: a break in what it runs itself goes on at once.
  VM_SetBreakHandler([] {
    if (++waits > 1) return;
    RValue value = Execute(*watch);
    EXPECT_EQ(value.val, 9.0);
  });
  VM_SetBreakpoint(held.bytes.data() + 24, nullptr, 0);
  VM_ApplyBreakpointPatches();
  RValue result = RunProgram(held);
  EXPECT_FALSE(Failed()) << LastError();
  EXPECT_EQ(waits, 2);
  EXPECT_EQ(result.val, 3.0);
  EXPECT_EQ(WordAt(held.bytes.data() + 24), kVMBreakWord);
}

// A break word of the code's own (not a patch) with an 8-byte operand: running on skips the
// operand, in the plain loop and in the debugger-aware one (an instruction budget runs it).
TEST_F(VMBreakpointTest, ABreakTheCodeHoldsStepsOverItsOperand) {
  for (const int64_t budget : {int64_t{0}, int64_t{1000}}) {
    SCOPED_TRACE(budget);
    Program p("word 0xff000000\nword 0xb0b0b0b0\nword 0xc0c0c0c0\npush.d 3\nret.d");
    VM_SetInstructionLimit(budget);
    RValue result = RunProgram(p);
    VM_SetInstructionLimit(0);
    EXPECT_FALSE(Failed()) << LastError();
    EXPECT_EQ(result.val, 3.0);
  }
}

// Code entries that share bytes: the owner's code at 0 and a script's entry 16 bytes in (push.d 2
// at 16, push.d 3 at 28, add at 40, ret at 44).
const char* const kSharedCode = "push.d 1\nret.d\npush.d 2\npush.d 3\nadd.d.d\nret.d";

// A unit whose tables are first built while a breakpoint inside its bytes is armed: they are built
// from the real words, so the break runs the replaced instruction and the code goes on from it.
TEST_F(VMBreakpointTest, AUnitFirstRunWhileArmedRunsTheRealInstructions) {
  struct Case {
    const char* what;
    int32_t entry;   // the unit's entry offset in the bytes
    int32_t offset;  // the breakpoint's
    double result;
  };
  const Case cases[] = {
      {"at an entry inside shared bytes, over an operand", 16, 16, 5.0},
      {"inside the entry's code, over an operand", 16, 28, 5.0},
      {"over a word without operands", 16, 40, 5.0},
      {"at the last word", 16, 44, 5.0},
      {"over an operand, in a unit of its own", 0, 0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    static int waits = 0;
    waits = 0;
    Code_Seams().debuggerConnected = [] { return true; };
    VM_SetBreakHandler([] { ++waits; });
    std::vector<uint8_t> bytes = Bytes(kSharedCode);
    const uint32_t original = WordAt(bytes.data() + c.offset);
    CCode unit(-1, 0);
    unit.name = "xyl_Script_child";
    unit.codeBytes = bytes.data();
    unit.codeLength = static_cast<uint32_t>(bytes.size());
    unit.entryOffset = c.entry;
    unit.localCount = 4;
    const size_t errorsBefore = errors_.ExitCodes().size();
    VM_SetBreakpoint(bytes.data() + c.offset, nullptr, 0);
    VM_ApplyBreakpointPatches();
    RValue result;
    RValue_InitUnset(&result);
    VM_ExecCode(&unit, nullptr, nullptr, &result);
    EXPECT_EQ(errors_.ExitCodes().size(), errorsBefore) << LastError();
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(RValue_Kind(&result), VALUE_REAL);
    EXPECT_EQ(result.val, c.result);
    // The build left the breakpoint armed, and the tables hold the real instruction.
    EXPECT_EQ(WordAt(bytes.data() + c.offset), kVMBreakWord);
    EXPECT_TRUE(VMBuffer_IsInstructionStart(unit.bytecode, c.offset));
    VM_RemoveBreakpointPatches();
    EXPECT_EQ(WordAt(bytes.data() + c.offset), original);
    VM_ClearAllBreakpoints();
  }
}

TEST_F(VMBreakpointTest, AFalseConditionRunsTheInstructionWithoutPausing) {
  static int waits = 0;
  waits = 0;
  static const uint8_t kCondition[2] = {1, 2};
  Code_Seams().debuggerConnected = [] { return true; };
  VM_SetBreakHandler([] { ++waits; });
  VM_SetConditionEvaluator([](const uint8_t*, int32_t length) { return length != 2; });
  Program p("push.d 1\npush.d 2\nadd.d.d\nret.d");
  VM_SetBreakpoint(p.bytes.data() + 24, kCondition, 2);
  VM_ApplyBreakpointPatches();
  RValue result = RunProgram(p);
  EXPECT_EQ(waits, 0);
  EXPECT_EQ(result.val, 3.0);
}

TEST_F(VMBreakpointTest, AStepIntoRequestBreaksAtTheNextLine) {
  static int waits = 0;
  waits = 0;
  Code_Seams().debuggerConnected = [] { return true; };
  VM_SetBreakHandler([] { ++waits; });
  Program p("push.d 1\npush.d 2\nadd.d.d\nret.d");
  static const char kSource[] = "a = 1\nb = 2\nreturn a + b\n";
  const int32_t pairs[] = {0, 0, 12, 6, 24, 12};
  std::vector<uint8_t> table(sizeof pairs);
  std::memcpy(table.data(), pairs, sizeof pairs);
  p.unit->lineTable = VMBuffer_Wrap(table.data(), static_cast<int32_t>(table.size()));
  p.unit->text = kSource;
  g_VMStepRequest.mode = 0;
  g_VMStepRequest.source = nullptr;
  g_VMStepRequest.line = -1;
  RValue result = RunProgram(p);
  EXPECT_EQ(waits, 1);
  EXPECT_EQ(g_VMStepRequest.mode, -1);
  EXPECT_EQ(result.val, 3.0);
}

// ---- line tables and source lines ------------------------------------------------------------

TEST(VMLineTableTest, FindsTheLastPairNotAfterTheOffset) {
  const int32_t pairs[] = {8, 0, 16, 10, 40, 20};
  VMBuffer* table = VMBuffer_Wrap(reinterpret_cast<const uint8_t*>(pairs), sizeof pairs);
  LineTablePair pair{};
  EXPECT_FALSE(LineTable_Find(table, 4, &pair));
  ASSERT_TRUE(LineTable_Find(table, 8, &pair));
  EXPECT_EQ(pair.sourcePosition, 0);
  ASSERT_TRUE(LineTable_Find(table, 39, &pair));
  EXPECT_EQ(pair.sourcePosition, 10);
  ASSERT_TRUE(LineTable_Find(table, 1000, &pair));
  EXPECT_EQ(pair.sourcePosition, 20);
  EXPECT_FALSE(LineTable_Find(nullptr, 0, &pair));
  VMBuffer_Free(table);
}

TEST(VMLineTableTest, SourceLinesCountNewlinesAndFollowLineDirectives) {
  const char* source = "one\ntwo\nthree\n";
  LineTablePair pair{0, 0};
  EXPECT_EQ(Code_GetSourceLine(&pair, source, nullptr), 1);
  pair.sourcePosition = 5;
  EXPECT_EQ(Code_GetSourceLine(&pair, source, nullptr), 2);
  EXPECT_STREQ(Code_GetSourceLineText(&pair, source), "two");
  // Past the end: clamped to the last character.
  pair.sourcePosition = 1000;
  EXPECT_EQ(Code_GetSourceLine(&pair, source, nullptr), 3);
  EXPECT_EQ(Code_GetSourceLine(nullptr, source, nullptr), -1);
  EXPECT_STREQ(Code_GetSourceLineText(nullptr, source), "<unknown source line>");

  const char* directed = "x\n#line scr_other 40\ny\nz";
  pair.sourcePosition = 24;
  char* file = nullptr;
  // The newlines before the directive (0) + its number - 1.
  EXPECT_EQ(Code_GetSourceLine(&pair, directed, &file), 39);
  ASSERT_NE(file, nullptr);
  EXPECT_STREQ(file, "scr_other");
  MemFree(file);
}

// Source positions count characters: a line after two- and three-byte characters is found at its
// character position, which lies well before its byte offset.
TEST(VMLineTableTest, SourcePositionsCountCharactersNotBytes) {
  struct Case {
    const char* source;
    int32_t position;
    int32_t line;
    const char* text;
  };
  const Case kCases[] = {
      {"\xC3\xA9=1\n\xE4\xB8\xAD\xE6\x96\x87 x\ny", 4, 2, "\xE4\xB8\xAD\xE6\x96\x87 x"},
      {"\xC3\xA9=1\n\xE4\xB8\xAD\xE6\x96\x87 x\ny", 7, 2, "\xE4\xB8\xAD\xE6\x96\x87 x"},
      {"\xC3\xA9=1\n\xE4\xB8\xAD\xE6\x96\x87 x\ny", 9, 3, "y"},
      // The directive follows the first newline, the second character.
      {"\xE4\xB8\xAD\n#line scr_b 20\nz", 3, 19, "#line scr_b 20"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.position);
    LineTablePair pair{0, c.position};
    EXPECT_EQ(Code_GetSourceLine(&pair, c.source, nullptr), c.line);
    EXPECT_STREQ(Code_GetSourceLineText(&pair, c.source), c.text);
  }
}

TEST(VMLineTableTest, TheLineTextIsCutAt255Bytes) {
  std::string source(400, 'a');
  LineTablePair pair{0, 10};
  EXPECT_EQ(std::strlen(Code_GetSourceLineText(&pair, source.c_str())), 255u);
}

// The report of an error names the script a line directive gives, and takes the action number
// from it; without a directive the code's own name is shown and the action number is the event's.
struct VMErrorPlaceCase {
  const char* name;
  const char* source;
  const char* at;
  const char* action;
};

const VMErrorPlaceCase kVMErrorPlaceCases[] = {
    {"directive", "x\n#line xyl_Object_obj_a_Step_3 10\ny = x mod 0\n",
     " at xyl_Object_obj_a_Step_3 (line 9) - y = x mod 0\n", "action number 3\n"},
    {"no directive", "x\ny = x mod 0\n", " at xyl_Object_obj_b_Step_0 (line 2) - y = x mod 0\n",
     "action number 1\n"},
};

class VMErrorPlaceTest : public vmtest::VMTest, public ::testing::WithParamInterface<VMErrorPlaceCase> {};

TEST_P(VMErrorPlaceTest, TheReportNamesTheScriptHoldingTheLine) {
  const VMErrorPlaceCase& c = GetParam();
  Program p("push.d 5\npush.d 0\nmod.d.d\nret.v", "xyl_Object_obj_b_Step_0");
  const std::string source = c.source;
  const int32_t pairs[] = {0, static_cast<int32_t>(source.find("y ="))};
  p.unit->lineTable = VMBuffer_Wrap(reinterpret_cast<const uint8_t*>(pairs), sizeof pairs);
  p.unit->text = source.c_str();
  RunProgram(p);
  EXPECT_THAT(LastError(), ::testing::HasSubstr(c.at));
  EXPECT_THAT(LastError(), ::testing::HasSubstr(c.action));
  VMBuffer_Free(p.unit->lineTable);
  p.unit->lineTable = nullptr;
  p.unit->text = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Table, VMErrorPlaceTest, ::testing::ValuesIn(kVMErrorPlaceCases),
                         [](const ::testing::TestParamInfo<VMErrorPlaceCase>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             if (ch == ' ') ch = '_';
                           }
                           return name;
                         });

// ---- listing -----------------------------------------------------------------------------------

// The lines the listing writes of the program.
std::vector<std::string> ListingOf(const char* program) {
  ConsoleCapture consoles;
  std::vector<uint8_t> bytes = Bytes(program);
  VMBuffer* buffer = VMBuffer_Wrap(bytes.data(), static_cast<int32_t>(bytes.size()));
  VM_Disassemble("xyl_Script_test", buffer, DebugConsole);
  VMBuffer_Free(buffer);
  return consoles.DebugConsoleCapture().Outputs();
}

TEST(VMListingTest, OneLinePerInstructionWithMnemonicsAndOperands) {
  const std::vector<std::string> lines =
      ListingOf("push.d 1.5\npush.v stack:100000\nadd.v.d\nb end\nend:\npushint -3\nret.v");
  ASSERT_EQ(lines.size(), 6u);
  // "[address] offset : bytes", the mnemonic at column 36, the operand at column 46.
  const std::string& first = lines[0];
  const size_t colon = first.find(" : ");
  ASSERT_NE(colon, std::string::npos);
  EXPECT_EQ(first.substr(colon - 8, 8), "00000000");
  EXPECT_THAT(first, HasSubstr(" : 000000c0000000000000f83f "));
  EXPECT_EQ(first.substr(colon + 3 + 25, 6), "push.d");
  EXPECT_EQ(first.substr(colon + 3 + 35), "1.500000\n");
  EXPECT_THAT(lines[1], HasSubstr("push.v    $unknown$"));
  EXPECT_THAT(lines[2], HasSubstr("add.v.d"));
  EXPECT_THAT(lines[3], HasSubstr("b         0x0000001c"));
  EXPECT_THAT(lines[4], HasSubstr("push.i.e"));
  EXPECT_THAT(lines[5], HasSubstr("ret.v"));
}

// A debug-string push lists no operand bytes, but its index where the code holds one; as the
// last word of the code it has none to show.
TEST(VMListingTest, ADebugStringPushAtTheEndShowsNoIndex) {
  const std::vector<std::string> lines = ListingOf("push.d 1\nword 0xc0070000");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_THAT(lines[1], HasSubstr("push.ds"));
  EXPECT_EQ(lines[1].find('"'), std::string::npos) << lines[1];
}

// A string operand is listed with its whole text, however long the line gets.
TEST(VMListingTest, AStringOperandIsListedWhole) {
  const std::string longText(300, 'q');
  vmtest::StringTable strings({"short", longText});
  const std::vector<std::string> lines = ListingOf("push.s 1\npush.s 0\nadd.s.s");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_THAT(lines[0], HasSubstr("push.s    \"" + longText + "\"\n"));
  EXPECT_THAT(lines[1], HasSubstr("push.s    \"short\"\n"));
}

TEST(VMListingTest, NamesAndSuffixes) {
  EXPECT_STREQ(VM_OpcodeName(0x45), "pop");
  EXPECT_STREQ(VM_OpcodeName(0xD9), "call");
  EXPECT_STREQ(VM_OpcodeName(0x17), "unknown");
  EXPECT_STREQ(VM_TypeSuffix(7), ".ds");
  EXPECT_STREQ(VM_TypeSuffix(15), ".e");
  EXPECT_STREQ(VM_TypeSuffix(12), "");
  EXPECT_EQ(VM_TypeSize(0), 8);
  EXPECT_EQ(VM_TypeSize(6), 4);
  EXPECT_EQ(VM_TypeSize(7), 0);
}

TEST_F(VMBreakpointTest, TheListingSwitchWritesTheUnitBeforeItRuns) {
  VM_SetListing(true);
  Run("push.d 1\nret.d");
  VM_SetListing(false);
  EXPECT_THAT(consoles_.Debug(), HasSubstr("ret.d"));
}

// A local in the listing is named from the locals of the unit listed, not of the unit running:
// the listing switch lists a unit before its frame exists.
TEST_F(VMBreakpointTest, TheListingNamesLocalsFromTheListedUnit) {
  // A locals chunk with one table: "xyl_Script_scr_move" with locals "speed" and "dir".
  std::vector<uint8_t> image(4, 0);
  auto text = [&](const char* s) {
    const auto at = static_cast<uint32_t>(image.size());
    image.insert(image.end(), s, s + std::strlen(s) + 1);
    return at;
  };
  const uint32_t code = text("xyl_Script_scr_move");
  const uint32_t speed = text("speed");
  const uint32_t dir = text("dir");
  const uint32_t chunkWords[] = {1, code, 2, speed, dir};
  std::vector<uint8_t> chunk(sizeof chunkWords);
  std::memcpy(chunk.data(), chunkWords, chunk.size());
  const char* error = nullptr;
  ASSERT_TRUE(Code_Variable_LoadLocals(chunk.data(), chunk.size(), image.data(), image.size(), &error)) << error;
  struct Case {
    const char* what;
    const char* name;  // the unit listed
    bool bySwitch;     // listed by the listing switch as the unit starts
    const char* shown;
  };
  const Case cases[] = {
      {"listed by name", "xyl_Script_scr_move", false, "$dir$"},
      {"listed by the switch before it runs", "xyl_Script_scr_move", true, "$dir$"},
      {"a unit without locals", "xyl_Script_other", false, "$<unknown variable>$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    consoles_.Clear();
    Program p("push.v -7:100001\nret.v", c.name);
    if (c.bySwitch) {
      VM_SetListing(true);
      RunProgram(p);
      VM_SetListing(false);
    } else {
      VMBuffer* buffer = VMBuffer_Wrap(p.bytes.data(), static_cast<int32_t>(p.bytes.size()));
      VM_Disassemble(c.name, buffer, DebugConsole);
      VMBuffer_Free(buffer);
    }
    EXPECT_THAT(consoles_.Debug(), HasSubstr(std::string("push.v    ") + c.shown));
  }
  Code_Variable_LoadLocals(nullptr, 0, nullptr, 0, nullptr);
}

TEST_F(VMBreakpointTest, TraceNamesEveryRun) {
  VM_SetTrace(true);
  Run("push.d 1\nret.d");
  VM_SetTrace(false);
  EXPECT_THAT(consoles_.Debug(), HasSubstr("script = xyl_Script_test\n"));
}

}  // namespace vm_debug_test
