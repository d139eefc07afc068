// The debugger's step commands and call stack over real bytecode: scripts with source texts and
// line tables run in the debugger-aware loop; at every stop the test answers as the debugger would,
// with the next step command through ProcessDebugPacket.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runner/Buffer/IBuffer.h"
#include "runner/Code/VMInternal.h"
#include "runner/Debug/DebugPacket.h"
#include "runner/Debug/DebugWatch.h"
#include "runner/Debug/DebugWriters.h"
#include "runner/Debug/Debugger.h"
#include "runner/Networking/NetFraming.h"
#include "runner/Platform/TBObjectBase.h"
#include "runner/Support/RunState.h"
#include "tests/runner/Code/VMTestSupport.h"
#include "tests/runner/Script/ScriptTestSupport.h"

namespace debug_step_test {

// A code unit written line by line: each source line with the instructions compiled from it.
struct SourceLine {
  const char* text;
  std::vector<const char*> instructions;
};

struct BuiltUnit {
  std::string source;
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> lineTable;  // {code offset, source position} pairs
  std::vector<std::vector<int32_t>> offsets;  // per line, the offset of each instruction
};

bool IsLabel(const char* instruction) {
  const size_t n = std::strlen(instruction);
  return n > 0 && instruction[n - 1] == ':';
}

BuiltUnit Build(const std::vector<SourceLine>& lines) {
  BuiltUnit unit;
  std::string assembly;
  for (const SourceLine& line : lines) {
    for (const char* instruction : line.instructions) assembly += std::string(instruction) + "\n";
  }
  datafile::AssembledCode code = datafile::AssembleBytecode(assembly);
  EXPECT_TRUE(code.ok()) << code.error;
  unit.bytes = code.bytes;
  // The instructions in order, by walking the words and their operands.
  std::vector<int32_t> starts;
  for (size_t at = 0; at + 4 <= unit.bytes.size();) {
    starts.push_back(static_cast<int32_t>(at));
    uint32_t word;
    std::memcpy(&word, unit.bytes.data() + at, 4);
    at += 4 + VM_OperandSize(word);
  }
  std::vector<int32_t> pairs;
  size_t next = 0;
  for (const SourceLine& line : lines) {
    unit.offsets.emplace_back();
    for (const char* instruction : line.instructions) {
      if (IsLabel(instruction)) continue;
      EXPECT_LT(next, starts.size());
      unit.offsets.back().push_back(next < starts.size() ? starts[next] : -1);
      ++next;
    }
    pairs.push_back(unit.offsets.back().front());
    pairs.push_back(static_cast<int32_t>(unit.source.size()));
    unit.source += std::string(line.text) + "\n";
  }
  EXPECT_EQ(next, starts.size());
  unit.lineTable.resize(pairs.size() * 4);
  std::memcpy(unit.lineTable.data(), pairs.data(), unit.lineTable.size());
  return unit;
}

VMBuffer* LineTableOf(const BuiltUnit& unit) {
  return VMBuffer_Wrap(unit.lineTable.data(), static_cast<int32_t>(unit.lineTable.size()));
}

// Script 0: twice(n).
const std::vector<SourceLine> kTwice = {
    {"var x = argument0 * 2;", {"push.v -13:0", "push.d 2", "mul.d.v", "pop.v.v -7:100000"}},
    {"return x;", {"push.v -7:100000", "ret.v"}},
};
// Script 1: relay(n) runs the nested activation and gives its argument back.
const std::vector<SourceLine> kRelay = {
    {"nested();", {"call.i 0 0", "popz.v"}},
    {"return argument0;", {"push.v -13:0", "ret.v"}},
};
// Script 2: down(n) calls itself down to 0, where it runs the nested activation.
const std::vector<SourceLine> kDown = {
    {"if (argument0 == 0) { nested(); return 0; }",
     {"push.v -13:0", "push.d 0", "set.eq.d.v", "bf deeper", "call.i 0 0", "popz.v", "push.d 0", "ret.d"}},
    {"return down(argument0 - 1);", {"deeper:", "push.v -13:0", "push.d 1", "sub.d.v", "call.i 100002 1", "ret.v"}},
};
// The code that the built-in nested() runs in an activation of its own.
const std::vector<SourceLine> kInner = {
    {"y = 5;", {"push.d 5", "pop.v.d -7:100000"}},
    {"exit;", {"push.d 0", "ret.d"}},
};
// The unit the tests run: a script call, then the nested activation.
const std::vector<SourceLine> kMain = {
    {"a = 1;", {"push.d 1", "pop.v.d -7:100000"}},
    {"b = twice(a);", {"push.v -7:100000", "call.i 100000 1", "pop.v.v -7:100001"}},
    {"nested();", {"call.i 0 0", "popz.v"}},
    {"return b + 1;", {"push.v -7:100001", "push.d 1", "add.d.v", "ret.v"}},
};

constexpr int32_t kScriptCount = 3;
constexpr int32_t kMainIndex = 60;
constexpr int32_t kInnerIndex = 61;
constexpr int32_t kOuterIndex = 62;
constexpr int32_t kOwnerIndex = 63;
constexpr int32_t kSharedEntry = 16;  // where script 0 starts in the bytes it shares
const char* const kScriptNames[kScriptCount] = {"xyl_Script_twice", "xyl_Script_relay", "xyl_Script_down"};

std::vector<uint8_t> Packet(int32_t command, const std::vector<uint32_t>& words) {
  std::vector<uint8_t> p(16 + words.size() * 4);
  Net_WriteU32(p.data(), kNet_DebugMagic);
  Net_WriteU32(p.data() + 4, 44);
  Net_WriteU32(p.data() + 8, static_cast<uint32_t>(p.size()));
  Net_WriteU32(p.data() + 12, static_cast<uint32_t>(command));
  for (size_t i = 0; i < words.size(); ++i) Net_WriteU32(p.data() + 16 + i * 4, words[i]);
  return p;
}

void Send(int32_t command, const std::vector<uint32_t>& words = {}) {
  Buffer_Standard reply(64, eBuffer_Grow, 1);
  const std::vector<uint8_t> p = Packet(command, words);
  ProcessDebugPacket(nullptr, &reply, p.data(), static_cast<int32_t>(p.size()));
}

// Where the held code is, as "name:line@offset".
std::string Position(const VMFrame* frame) {
  LineTablePair pair;
  const int32_t line = LineTable_Find(VM_FrameLineTable(frame), frame->currentOffset, &pair)
                           ? Code_GetSourceLine(&pair, VM_FrameSource(frame), nullptr)
                           : -1;
  return std::string(VM_FrameName(frame)) + ":" + std::to_string(line) + "@" + std::to_string(frame->currentOffset);
}

class DebugStepTest : public vmtest::VMTest {
 protected:
  void SetUp() override {
    VMTest::SetUp();
    current_ = this;
    // Watches run only on the runner's main thread; an earlier test may have recorded another.
    savedMainThread_ = g_RunnerState.mainThreadId;
    Runner_RecordMainThread();
    Code_Function_Free();
    RegisterBuiltinFunction("nested", [](RValue*, CInstance*, CInstance*, int, RValue*) {
      RValue result;
      RValue_InitUnset(&result);
      VM_ExecCode(current_->inner_.get(), nullptr, nullptr, &result);
      RValue_Free(&result);
    }, 0);
    Script_Free();
    Code_Main_Free();
    scripts_[0] = Build(kTwice);
    scripts_[1] = Build(kRelay);
    scripts_[2] = Build(kDown);
    g_GameFile.hasCode = true;
    Code_Seams().describe = [](int32_t index, CodeUnitData* out) {
      if (index < 0 || index >= kScriptCount) return false;
      out->name = kScriptNames[index];
      out->bytecode = current_->scripts_[index].bytes.data();
      out->length = static_cast<uint32_t>(current_->scripts_[index].bytes.size());
      out->sourceText = current_->scripts_[index].source.c_str();
      out->localCount = 2;
      return true;
    };
    image_ = std::make_unique<ScriptImage>(std::vector<std::optional<datafile::ScriptDef>>{
        datafile::ScriptDef{"twice", 0, std::nullopt}, datafile::ScriptDef{"relay", 1, std::nullopt},
        datafile::ScriptDef{"down", 2, std::nullopt}});
    ASSERT_TRUE(image_->Load());
    for (int32_t i = 0; i < kScriptCount; ++i) {
      ASSERT_TRUE(Script_Data(i)->Bind());
      CCode* unit = CScript_GetCode(Script_Data(i));
      ASSERT_NE(unit, nullptr);
      unit->lineTable = LineTableOf(scripts_[i]);
    }
    main_ = Adopt(&mainUnit_, kMain, "xyl_Script_main", kMainIndex);
    inner_ = Adopt(&innerUnit_, kInner, "xyl_Script_inner", kInnerIndex);
    Code_Seams().debuggerConnected = [] { return true; };
    VM_SetBreakHandler(Stopped);
    g_VMStepRequest = VMStepRequest{};
    stops_.clear();
    answers_.clear();
    g_RunnerGlobals.debuggerPaused = false;
  }
  void TearDown() override {
    VM_SetBreakHandler(nullptr);
    VM_RemoveBreakpointPatches();
    Debug_ClearBreakpoints();
    // The packets sent leave the link's state behind (the breakpoint list marked as received).
    Debugger_Shutdown();
    g_VMStepRequest = VMStepRequest{};
    g_RunnerGlobals.debuggerPaused = false;
    Script_Free();
    Code_Main_Free();
    g_GameFile.hasCode = false;
    Code_Function_Free();
    main_.reset();
    inner_.reset();
    owner_.reset();
    current_ = nullptr;
    g_RunnerState.mainThreadId = savedMainThread_;
    VMTest::TearDown();
  }

  // A unit of the code list over the built bytes, with its source and line table.
  static std::unique_ptr<CCode> Adopt(BuiltUnit* built, const std::vector<SourceLine>& lines, const char* name,
                                      int32_t index) {
    *built = Build(lines);
    auto unit = std::make_unique<CCode>(index, 0);
    unit->name = name;
    unit->codeBytes = built->bytes.data();
    unit->codeLength = static_cast<uint32_t>(built->bytes.size());
    unit->localCount = 8;
    unit->text = built->source.c_str();
    unit->lineTable = LineTableOf(*built);
    return unit;
  }

  // A breakpoint as the debugger sets it: the unit's code handle plus the instruction's offset.
  static void SetBreakpoint(int32_t codeIndex, int32_t offset) {
    const uint64_t handle = Debug_CodeHandle(codeIndex) + static_cast<uint32_t>(offset);
    Send(9, {1, static_cast<uint32_t>(handle), static_cast<uint32_t>(handle >> 32), 1});
    ASSERT_NE(VM_FindBreakpoint(CodeOf(codeIndex) + offset), nullptr);
    // The frame applies the patches before code runs.
    VM_ApplyBreakpointPatches();
  }
  static const uint8_t* CodeOf(int32_t codeIndex) {
    for (CCode* unit = Code_ListHead(); unit != nullptr; unit = unit->next) {
      if (unit->index == codeIndex) return unit->codeBytes;
    }
    return nullptr;
  }

  static RValue Execute(CCode* unit, CInstance* self = nullptr, CInstance* other = nullptr) {
    RValue result;
    RValue_InitUnset(&result);
    VM_ExecCode(unit, self, other, &result);
    return result;
  }

  // A stop: the position is noted and the debugger answers with its next command (a step kind,
  // or a resume once the list is used up).
  static void Stopped() {
    // As the link's own hold: a break met by code an evaluation runs never holds the game.
    if (Debug_Evaluating()) return;
    DebugStepTest* t = current_;
    t->stops_.push_back(Position(g_VMCurrentFrame));
    if (t->onStop_) t->onStop_();
    if (t->answers_.empty()) {
      Send(4);
      return;
    }
    const int32_t kind = t->answers_.front();
    t->answers_.erase(t->answers_.begin());
    Send(6, {static_cast<uint32_t>(kind)});
  }

  std::string At(const BuiltUnit& unit, const char* name, int32_t line, int32_t instruction = 0) const {
    return std::string(name) + ":" + std::to_string(line) + "@" +
           std::to_string(unit.offsets[static_cast<size_t>(line - 1)][static_cast<size_t>(instruction)]);
  }
  std::string Main(int32_t line, int32_t instruction = 0) const { return At(mainUnit_, "xyl_Script_main", line, instruction); }
  std::string Twice(int32_t line) const { return At(scripts_[0], "xyl_Script_twice", line); }
  std::string Inner(int32_t line) const { return At(innerUnit_, "xyl_Script_inner", line); }

  RValue RunMain() { return Execute(main_.get()); }

  // Script 0's code moved 16 bytes into bytes that a unit of its own owns from offset 0, as the
  // data file gives a script whose entry lies inside code that another entry starts.
  void ShareTwiceBytes() {
    datafile::AssembledCode head = datafile::AssembleBytecode("push.d 9\nret.d");
    ASSERT_TRUE(head.ok()) << head.error;
    ASSERT_EQ(head.bytes.size(), static_cast<size_t>(kSharedEntry));
    shared_ = head.bytes;
    shared_.insert(shared_.end(), scripts_[0].bytes.begin(), scripts_[0].bytes.end());
    sharedLines_ = scripts_[0].lineTable;
    for (size_t at = 0; at + 8 <= sharedLines_.size(); at += 8) {
      int32_t offset;
      std::memcpy(&offset, sharedLines_.data() + at, 4);
      offset += kSharedEntry;
      std::memcpy(sharedLines_.data() + at, &offset, 4);
    }
    owner_ = std::make_unique<CCode>(kOwnerIndex, 0);
    owner_->name = "xyl_Script_owner";
    owner_->codeBytes = shared_.data();
    owner_->codeLength = static_cast<uint32_t>(shared_.size());
    CCode* twice = CScript_GetCode(Script_Data(0));
    ASSERT_NE(twice, nullptr);
    ASSERT_EQ(twice->bytecode, nullptr);
    twice->codeBytes = shared_.data();
    twice->codeLength = static_cast<uint32_t>(shared_.size());
    twice->entryOffset = kSharedEntry;
    VMBuffer_Free(twice->lineTable);
    twice->lineTable = VMBuffer_Wrap(sharedLines_.data(), static_cast<int32_t>(sharedLines_.size()));
  }
  static void SendBreakpoint(uint64_t handle) {
    Send(9, {1, static_cast<uint32_t>(handle), static_cast<uint32_t>(handle >> 32), 1});
  }

  static inline DebugStepTest* current_ = nullptr;
  BuiltUnit scripts_[kScriptCount];
  BuiltUnit mainUnit_, innerUnit_;
  std::unique_ptr<CCode> main_, inner_, owner_;
  std::vector<uint8_t> shared_, sharedLines_;
  std::unique_ptr<ScriptImage> image_;
  std::vector<std::string> stops_;
  std::vector<int32_t> answers_;
  void (*onStop_)() = nullptr;
  uint64_t savedMainThread_ = 0;
};

constexpr int32_t kInto = 0;
constexpr int32_t kOver = 1;
constexpr int32_t kOut = 2;

TEST_F(DebugStepTest, StepsStopAtNewLinesAtTheLevelsTheirKindAsksFor) {
  struct Case {
    const char* what;
    std::vector<int32_t> answers;  // after the first stop
    std::vector<std::string> stops;
  };
  const std::vector<Case> cases = {
      {"into goes line by line through the called script and the nested activation",
       {kInto, kInto, kInto, kInto, kInto, kInto, kInto, kInto, kInto},
       {Main(1), Main(2), Twice(1), Twice(2), Main(2, 2), Main(3), Inner(1), Inner(2), Main(3, 1), Main(4)}},
      {"over stays on the level and passes over the call and the activation",
       {kOver, kOver, kOver},
       {Main(1), Main(2), Main(3), Main(4)}},
      {"out of a called script stops in its caller", {kInto, kInto, kOut, kOver},
       {Main(1), Main(2), Twice(1), Main(2, 2), Main(3)}},
      {"over at a script's last line stops back in its caller", {kInto, kInto, kOver, kOver},
       {Main(1), Main(2), Twice(1), Twice(2), Main(2, 2)}},
      {"out of the nested activation stops in the code that ran it", {kOver, kOver, kInto, kOut, kOver},
       {Main(1), Main(2), Main(3), Inner(1), Main(3, 1), Main(4)}},
      {"over inside the nested activation", {kOver, kOver, kInto, kOver, kOver},
       {Main(1), Main(2), Main(3), Inner(1), Inner(2), Main(3, 1)}},
      {"out of the outermost level runs to the end", {kOut}, {Main(1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stops_.clear();
    answers_ = c.answers;
    // Held outside any code: the first step into stops at the first line that runs.
    g_RunnerGlobals.debuggerPaused = true;
    Send(6, {static_cast<uint32_t>(kInto)});
    EXPECT_FALSE(g_RunnerGlobals.debuggerPaused);
    RValue result = RunMain();
    EXPECT_FALSE(Failed()) << LastError();
    EXPECT_EQ(result.val, 3.0);
    EXPECT_EQ(stops_, c.stops);
    EXPECT_TRUE(answers_.empty());
    g_VMStepRequest = VMStepRequest{};
  }
}

// A script first called while a breakpoint at its entry inside shared bytes is armed: its tables
// are built from the real words, so it stops there and then runs its own instructions.
TEST_F(DebugStepTest, AScriptFirstCalledWhileArmedInsideSharedBytesRunsItsRealInstructions) {
  ShareTwiceBytes();
  SendBreakpoint(Debug_CodeHandle(kOwnerIndex) + kSharedEntry);
  ASSERT_NE(VM_FindBreakpoint(shared_.data() + kSharedEntry), nullptr) << consoles_.Debug();
  VM_ApplyBreakpointPatches();
  RValue result = RunMain();
  EXPECT_FALSE(Failed()) << LastError();
  EXPECT_EQ(result.val, 3.0);
  EXPECT_EQ(stops_, std::vector<std::string>{"xyl_Script_twice:1@16"});
}

// The SCRT section of the game-structure packet: per script its code index, its code identity and
// where it starts (identity + offset in shared bytes; 0 without code); and whether the CODE section
// sent the bytes of the code index given.
struct ScriptEntry {
  int32_t code = -1;
  uint64_t identity = 0, start = 0;
};
struct Structure {
  std::map<std::string, ScriptEntry> scripts;
  std::map<int32_t, std::vector<uint8_t>> codeBytes;
  bool failed = true;
};
Structure ReadStructure() {
  Buffer_Standard reply(256, eBuffer_Grow, 1);
  Debug_SendGameStructure(nullptr, &reply);
  Structure out;
  DebugPacketReader in(reply.m_pData, reply.m_Position, 24);
  std::string text;
  EXPECT_EQ(in.U32(), 0x434F4445u);  // CODE
  const uint32_t codes = in.U32();
  for (uint32_t i = 0; i < codes && !in.Failed(); ++i) {
    const int32_t index = in.S32();
    in.Text(&text);
    const uint32_t n = in.U32();
    const uint8_t* bytes = nullptr;
    if (!in.Bytes((n + 3) & ~3u, &bytes)) break;
    if (n > 0) out.codeBytes[index].assign(bytes, bytes + n);
  }
  EXPECT_EQ(in.U32(), 0x4F424A5Fu);  // OBJ_
  EXPECT_EQ(in.U32(), 0u);           // no objects here
  EXPECT_EQ(in.U32(), 0x53435254u);  // SCRT
  const uint32_t scripts = in.U32();
  for (uint32_t i = 0; i < scripts && !in.Failed(); ++i) {
    ScriptEntry e;
    e.code = in.S32();
    if (e.code >= 0) {
      e.identity = in.U64();
      e.start = in.U64();
    }
    in.Text(&text);
    out.scripts[text] = e;
  }
  EXPECT_EQ(in.U32(), 0x46554E43u);  // FUNC follows
  out.failed = in.Failed();
  return out;
}

// The held state's code identity and pc.
uint64_t g_HeldCode = 0;
uint32_t g_HeldPc = 0;
void WriteTheHeldPosition() {
  Buffer_Standard reply(64, eBuffer_Grow, 1);
  Debug_WritePausedState(&reply, 0);
  DebugPacketReader in(reply.m_pData, reply.m_Position, 0);
  g_HeldCode = in.U64();
  g_HeldPc = in.U32();
}

// A script whose entry lies inside bytes another entry owns is known by the owner's identity:
// announced at that identity + its entry offset, a breakpoint there is taken, and the held state
// names the same place.
TEST_F(DebugStepTest, AScriptInsideSharedBytesIsKnownByTheIdentityOfTheirOwner) {
  ShareTwiceBytes();
  const uint64_t owner = Debug_CodeHandle(kOwnerIndex);
  const Structure structure = ReadStructure();
  ASSERT_FALSE(structure.failed);
  ASSERT_EQ(structure.scripts.count("twice"), 1u);
  const ScriptEntry& twice = structure.scripts.at("twice");
  EXPECT_EQ(twice.code, 0);
  EXPECT_EQ(twice.identity, owner);
  EXPECT_EQ(twice.start, owner + kSharedEntry);
  // The owner's entry carries the bytes; the script's carries none.
  EXPECT_EQ(structure.codeBytes.count(0), 0u);
  ASSERT_EQ(structure.codeBytes.count(kOwnerIndex), 1u);
  EXPECT_EQ(structure.codeBytes.at(kOwnerIndex), shared_);
  // Scripts that own their bytes keep their own identity.
  ASSERT_EQ(structure.scripts.count("relay"), 1u);
  EXPECT_EQ(structure.scripts.at("relay").identity, Debug_CodeHandle(1));
  EXPECT_EQ(structure.scripts.at("relay").start, Debug_CodeHandle(1));

  consoles_.Clear();
  SendBreakpoint(twice.start);
  EXPECT_EQ(consoles_.Debug().find("names no instruction"), std::string::npos) << consoles_.Debug();
  ASSERT_NE(VM_FindBreakpoint(shared_.data() + kSharedEntry), nullptr);
  VM_ApplyBreakpointPatches();
  onStop_ = WriteTheHeldPosition;
  g_HeldCode = 0;
  RValue result = RunMain();
  EXPECT_FALSE(Failed()) << LastError();
  EXPECT_EQ(result.val, 3.0);
  ASSERT_EQ(stops_.size(), 1u);
  EXPECT_EQ(g_HeldCode, owner);
  EXPECT_EQ(g_HeldCode + g_HeldPc, twice.start);
}

TEST_F(DebugStepTest, TheStepRecordsTheHeldPositionAsTheStopTestMeasuresIt) {
  static VMStepRequest recorded;
  onStop_ = [] {
    Send(6, {static_cast<uint32_t>(kOver)});
    recorded = g_VMStepRequest;
  };
  // Held in the called script: its source and line 1, two levels in one activation.
  SetBreakpoint(0, 0);
  RValue result = RunMain();
  EXPECT_FALSE(Failed()) << LastError();
  EXPECT_EQ(result.val, 3.0);
  ASSERT_FALSE(stops_.empty());
  EXPECT_EQ(stops_[0], Twice(1));
  EXPECT_EQ(recorded.mode, kOver);
  EXPECT_EQ(recorded.source, scripts_[0].source.c_str());
  EXPECT_EQ(recorded.line, 1);
  EXPECT_EQ(recorded.depth, 2);
  EXPECT_FALSE(recorded.pendingBreak);

  // Held in the nested activation: its own level plus the two of the activation that ran it.
  stops_.clear();
  VM_RemoveBreakpointPatches();
  Debug_ClearBreakpoints();
  SetBreakpoint(kInnerIndex, innerUnit_.offsets[1][0]);
  result = RunMain();
  EXPECT_FALSE(Failed()) << LastError();
  EXPECT_EQ(result.val, 3.0);
  ASSERT_FALSE(stops_.empty());
  EXPECT_EQ(stops_[0], Inner(2));
  EXPECT_EQ(recorded.source, innerUnit_.source.c_str());
  EXPECT_EQ(recorded.line, 2);
  EXPECT_EQ(recorded.depth, 2);

  // Outside any code: no source, no line, no level.
  Send(6, {static_cast<uint32_t>(kOut)});
  EXPECT_EQ(g_VMStepRequest.mode, kOut);
  EXPECT_EQ(g_VMStepRequest.source, nullptr);
  EXPECT_EQ(g_VMStepRequest.line, -1);
  EXPECT_EQ(g_VMStepRequest.depth, 0);
}

// ---- the call stack ----------------------------------------------------------------------------

struct Level {
  uint64_t code = 0;
  uint32_t pc = 0;
  uint32_t self = 0, other = 0;
  std::vector<double> args;
  std::vector<std::pair<int32_t, double>> locals;
};

struct CallStack {
  std::vector<double> args;
  std::vector<Level> levels;
  int32_t left = -1;
  bool failed = false;
};

constexpr double kUnset = -999;

// A number, or kUnset for an unset value (its kind word alone).
double NumberValue(DebugPacketReader* in) {
  const uint32_t kind = in->U32() & 0x0FFFFFFFu;
  if (kind == VALUE_REAL || kind == VALUE_BOOL) return in->F64();
  if (kind == VALUE_INT32) return in->S32();
  if (kind == VALUE_UNSET) return kUnset;
  ADD_FAILURE() << "a value of kind " << kind;
  return -1;
}

CallStack ReadCallStack(const IBuffer& reply) {
  DebugPacketReader in(reply.m_pData, reply.m_Position, 0);
  CallStack out;
  const uint32_t argc = in.U32();
  for (uint32_t i = 0; i < argc && !in.Failed(); ++i) out.args.push_back(NumberValue(&in));
  const uint32_t count = in.U32();
  for (uint32_t l = 0; l < count && !in.Failed(); ++l) {
    Level level;
    level.code = in.U64();
    level.pc = in.U32();
    level.self = in.U32();
    level.other = in.U32();
    const uint32_t n = in.U32();
    for (uint32_t i = 0; i < n && !in.Failed(); ++i) level.args.push_back(NumberValue(&in));
    const uint32_t locals = in.U32();
    for (uint32_t i = 0; i < locals && !in.Failed(); ++i) {
      const int32_t key = in.S32();
      const double value = NumberValue(&in);
      if (value != kUnset) level.locals.emplace_back(key, value);
    }
    out.levels.push_back(std::move(level));
  }
  out.failed = in.Failed();
  out.left = in.Remaining();
  return out;
}

CallStack g_Written;

// At the stop: the call stack the debugger would get, read back into g_Written.
void WriteTheCallStack() {
  Buffer_Standard reply(64, eBuffer_Grow, 1);
  Debug_WriteCallStack(&reply, g_VMCurrentFrame, true);
  g_Written = ReadCallStack(reply);
}

TEST_F(DebugStepTest, TheCallStackHasTheCallingScriptsOfEveryActivation) {
  // outer: a = 4; relay(7) -> nested() -> inner, held at inner's first line.
  BuiltUnit built;
  std::unique_ptr<CCode> outer = Adopt(
      &built, {{"a = 4; return relay(7);", {"push.d 4", "pop.v.d -7:100003", "push.d 7", "conv.d.v", "call.i 100001 1", "ret.v"}}},
      "xyl_Script_outer", kOuterIndex);
  onStop_ = WriteTheCallStack;
  SetBreakpoint(kInnerIndex, 0);
  RValue result = Execute(outer.get());
  EXPECT_FALSE(Failed()) << LastError();
  EXPECT_EQ(result.val, 7.0);
  ASSERT_EQ(stops_.size(), 1u);
  const CallStack& stack = g_Written;
  ASSERT_FALSE(stack.failed);
  EXPECT_EQ(stack.left, 0);
  EXPECT_TRUE(stack.args.empty());  // the held level's own arguments: none
  ASSERT_EQ(stack.levels.size(), 2u);
  // The activation that ran nested(): its running level (relay, after the built-in call) ...
  const Level& relay = stack.levels[0];
  EXPECT_EQ(relay.code, Debug_CodeHandle(1));
  EXPECT_EQ(relay.pc, static_cast<uint32_t>(scripts_[1].offsets[0][1]));
  EXPECT_EQ(relay.args, std::vector<double>{7});
  // ... then the level that called relay, from its call record.
  const Level& caller = stack.levels[1];
  EXPECT_EQ(caller.code, Debug_CodeHandle(kOuterIndex));
  EXPECT_EQ(caller.pc, static_cast<uint32_t>(built.offsets[0][5]));  // the ret after the call
  EXPECT_TRUE(caller.args.empty());
  EXPECT_EQ(caller.self, 0u);
  EXPECT_EQ(caller.other, 0u);
  // Its "Locals" object, of which one slot is set.
  EXPECT_EQ(caller.locals, (std::vector<std::pair<int32_t, double>>{{3, 4.0}}));
}

// Room creation code and the game-end scripts run with the global object as self, and a with over
// a struct makes a plain object self: neither is an instance, and the held state and its call
// stack name them as no instance, without reading an instance id past their end.
uint32_t g_HeldSelf = 1, g_HeldOther = 1;
TEST_F(DebugStepTest, AHeldStateWhoseSelfIsNoInstanceNamesNoInstance) {
  BuiltUnit built;
  std::unique_ptr<CCode> outer = Adopt(
      &built, {{"a = 4; return relay(7);", {"push.d 4", "pop.v.d -7:100003", "push.d 7", "conv.d.v", "call.i 100001 1", "ret.v"}}},
      "xyl_Script_outer", kOuterIndex);
  onStop_ = [] {
    WriteTheCallStack();
    Buffer_Standard reply(64, eBuffer_Grow, 1);
    Debug_WritePausedState(&reply, 0);
    DebugPacketReader in(reply.m_pData, reply.m_Position, 0);
    in.U64();
    in.U32();
    g_HeldSelf = in.U32();
    g_HeldOther = in.U32();
  };
  SetBreakpoint(kInnerIndex, 0);
  TBObjectBase* global = TBObjectBase_Alloc(8, VALUE_UNSET, true);
  TBObjectBase* plain = TBObjectBase_Alloc(0, VALUE_UNSET, false);
  RValue result = Execute(outer.get(), reinterpret_cast<CInstance*>(global), reinterpret_cast<CInstance*>(plain));
  EXPECT_FALSE(Failed()) << LastError();
  EXPECT_EQ(result.val, 7.0);
  ASSERT_EQ(stops_.size(), 1u);
  EXPECT_EQ(g_HeldSelf, 0u);
  EXPECT_EQ(g_HeldOther, 0u);
  ASSERT_FALSE(g_Written.failed);
  ASSERT_EQ(g_Written.levels.size(), 2u);
  for (const Level& level : g_Written.levels) {
    EXPECT_EQ(level.self, 0u);
    EXPECT_EQ(level.other, 0u);
  }
  // Held in the outer code itself, whose running level has them as self and other.
  stops_.clear();
  VM_RemoveBreakpointPatches();
  Debug_ClearBreakpoints();
  SetBreakpoint(kOuterIndex, 0);
  g_HeldSelf = g_HeldOther = 1;
  result = Execute(outer.get(), reinterpret_cast<CInstance*>(global), reinterpret_cast<CInstance*>(plain));
  EXPECT_FALSE(Failed()) << LastError();
  ASSERT_EQ(stops_.size(), 1u);
  EXPECT_EQ(g_HeldSelf, 0u);
  EXPECT_EQ(g_HeldOther, 0u);
  // The outer unit's bytes go with this test: its patch must not outlive them.
  VM_RemoveBreakpointPatches();
  Debug_ClearBreakpoints();
  delete global;
  delete plain;
}

TEST_F(DebugStepTest, TheCallStackTakesAtMostAHundredRecordsOfAnActivation) {
  // down(400) calls itself 400 times (the stack block grows on the way) and then runs nested().
  BuiltUnit built;
  std::unique_ptr<CCode> outer = Adopt(
      &built, {{"return down(400);", {"push.d 400", "conv.d.v", "call.i 100002 1", "ret.v"}}}, "xyl_Script_outer",
      kOuterIndex);
  onStop_ = WriteTheCallStack;
  SetBreakpoint(kInnerIndex, 0);
  RValue result = Execute(outer.get());
  EXPECT_FALSE(Failed()) << LastError();
  EXPECT_EQ(result.val, 0.0);
  const CallStack& stack = g_Written;
  ASSERT_FALSE(stack.failed);
  EXPECT_EQ(stack.left, 0);
  // The running level down(0), then the callers down(1) ... down(100).
  ASSERT_EQ(stack.levels.size(), 1u + kDebugCallRecordLimit);
  for (size_t i = 0; i < stack.levels.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(stack.levels[i].code, Debug_CodeHandle(2));
    EXPECT_EQ(stack.levels[i].args, std::vector<double>{static_cast<double>(i)});
  }
  EXPECT_EQ(stack.levels[0].pc, static_cast<uint32_t>(scripts_[2].offsets[0][5]));  // after nested()
  EXPECT_EQ(stack.levels[1].pc, static_cast<uint32_t>(scripts_[2].offsets[1][4]));  // after down()
}

TEST_F(DebugStepTest, TheCallStackWithItsFlagClearIsOneMissingMarker) {
  onStop_ = [] {
    Buffer_Standard reply(64, eBuffer_Grow, 1);
    Debug_WriteCallStack(&reply, g_VMCurrentFrame, false);
    DebugPacketReader in(reply.m_pData, reply.m_Position, 0);
    EXPECT_EQ(in.U32(), kDebugMissing);
    EXPECT_EQ(in.Remaining(), 0);
  };
  SetBreakpoint(0, 0);
  RunMain();
  EXPECT_EQ(stops_.size(), 1u);
}

// Held three levels deep, state requests with every flag combination and watches of random words
// (pushes, pops and local fixups against the held levels, never a call) are answered as whole
// packets, leave errors unsuppressed, and the held code goes on to its own result.
void AnswerRandomRequestsWhileHeld() {
  uint64_t state = 0x2545F4914F6CDD1Dull;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<uint32_t>(state >> 11);
  };
  const uint32_t pool[] = {0,           1,           2,           0x7F,        0xFFFFFFFFu, 0x80000000u, 100000,
                           100003,      0xC0070000u, 0xFFFF0000u, 0x84000000u, 0x9C000000u, 0x45000000u,
                           0xC1000000u, 0xC0000000u, 0x80000000u, 0x05000000u, 0x9D000000u, 0x45550000u,
                           0xC0550000u, 0x80FFFFF9u, 0x0000FFF9u, 0xA00186A3u, 0x600186A0u};
  auto word = [&] {
    const uint32_t pick = next() % 4;
    const uint32_t w = pick == 0 ? next() : pick == 1 ? next() % 8 : pool[next() % std::size(pool)];
    return (w & 0xBF000000u) == 0x99000000u ? w & 0x00FFFFFFu : w;
  };
  for (int i = 0; i < 3000; ++i) {
    SCOPED_TRACE(i);
    g_GameFile.header.majorVersion = next() % 2 == 0 ? 2 : 1;
    int32_t command = 11;
    std::vector<uint32_t> w;
    if (next() % 3 == 0) {
      w.push_back(next() & 0x7F);
    } else {
      // One watch: id, text, code, a fixup of the local "a" (any scope kind), no functions, strings
      // or string sites.
      command = 10;
      const uint32_t codeWords = 1 + next() % 10;
      w.insert(w.end(), {1, next(), 0, codeWords * 4});
      for (uint32_t c = 0; c < codeWords; ++c) w.push_back(word());
      if (next() % 2 == 0) {
        w.insert(w.end(), {1, 4, 'a', 1, next() % 4, (next() % codeWords) * 4});
      } else {
        w.push_back(0);
      }
      w.insert(w.end(), {0, 0, 0});
    }
    Buffer_Standard reply(64, eBuffer_Grow, 1);
    const std::vector<uint8_t> p = Packet(command, w);
    ProcessDebugPacket(nullptr, &reply, p.data(), static_cast<int32_t>(p.size()));
    ASSERT_GE(reply.m_Position, 12) << "command " << command;
    ASSERT_EQ(Net_ReadU32(reply.m_pData + 4), static_cast<uint32_t>(reply.m_Position)) << "command " << command;
    ASSERT_FALSE(g_ErrorState.suppressed);
  }
}

TEST_F(DebugStepTest, RandomRequestsWhileHeldAreAnsweredWholeAndTheHeldCodeGoesOn) {
  BuiltUnit built;
  std::unique_ptr<CCode> outer = Adopt(
      &built, {{"a = 4; return relay(7);", {"push.d 4", "pop.v.d -7:100003", "push.d 7", "conv.d.v", "call.i 100001 1", "ret.v"}}},
      "xyl_Script_outer", kOuterIndex);
  onStop_ = AnswerRandomRequestsWhileHeld;
  g_RunnerGlobals.debuggerPaused = true;
  SetBreakpoint(kInnerIndex, 0);
  const auto savedVersion = g_GameFile.header.majorVersion;
  RValue result = Execute(outer.get());
  g_GameFile.header.majorVersion = savedVersion;
  EXPECT_FALSE(Failed()) << LastError();
  EXPECT_EQ(result.val, 7.0);
  EXPECT_EQ(stops_.size(), 1u);
}

}  // namespace debug_step_test
