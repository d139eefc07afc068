#include "runner/Runner/CodeChunks.h"

#include <gmock/gmock.h>

#include <cstring>

#include "runner/Code/CCode.h"
#include "runner/Code/CodeSeams.h"
#include "runner/Runner/LoadGameFixture.h"
#include "tools/datafile/BackgroundChunk.h"
#include "tools/datafile/FontChunk.h"
#include "tools/datafile/ObjectChunk.h"
#include "tools/datafile/OptionsChunk.h"
#include "tools/datafile/PathChunk.h"
#include "tools/datafile/RoomChunk.h"
#include "tools/datafile/ScriptChunks.h"
#include "tools/datafile/SoundChunks.h"
#include "tools/datafile/SpriteChunk.h"
#include "tools/datafile/TimelineChunk.h"

namespace code_chunks_test {

using ::testing::HasSubstr;

void NoOp(RValue*, CInstance*, CInstance*, int, RValue*) {}

uint32_t WordAt(const std::vector<uint8_t>& image, uint32_t offset) {
  uint32_t w;
  std::memcpy(&w, image.data() + offset, 4);
  return w;
}
uint32_t ImageWord(uint32_t offset) {
  uint32_t w;
  std::memcpy(&w, g_GameFile.image + offset, 4);
  return w;
}

// Two units of four instruction pairs; the top nibble of every operand word is 0xA.
std::vector<datafile::CodeDef> Units() {
  std::vector<uint8_t> code(32, 0);
  for (size_t i = 4; i < 32; i += 8) code[i + 3] = 0xA0;
  return {datafile::CodeDef{"gml_Script_a", code}, datafile::CodeDef{"gml_Script_b", code}};
}

class CodeChunksTest : public LoadGameFixture {};

TEST_F(CodeChunksTest, VariableAndFunctionChainsAreBound) {
  auto w = MinimalWriter();
  datafile::AddCodeChunk(w, Units());
  datafile::VariablesDef vars;
  vars.globalCount = 4;
  vars.instanceCount = 3;
  vars.maxLocals = 1;
  vars.variables = {{"score", -5, 3, {{0, 0}, {1, 8}, {1, 16}}}, {"hp", -1, 1, {{0, 8}}}};
  datafile::AddVariableChunk(w, vars);
  datafile::FunctionsDef funcs;
  funcs.functions = {{"test_fn", {{0, 16}, {1, 0}}}};
  funcs.locals = {{std::string("gml_Script_a"), {std::string("i")}}};
  datafile::AddFunctionChunk(w, funcs);
  datafile::DataFile file = Finish(w);
  RegisterBuiltinFunction("test_fn", NoOp, 0);
  int fn = -1;
  ASSERT_TRUE(Code_Function_Find("test_fn", &fn));

  ASSERT_TRUE(Load(file.bytes)) << console_.Main();
  const uint32_t a = *file.layout.Name("CODE/0/bytecode");
  const uint32_t b = *file.layout.Name("CODE/1/bytecode");
  for (uint32_t at : {a + 4, b + 12, b + 20}) EXPECT_EQ(ImageWord(at), 0xA0000000u | 100003u) << at;
  EXPECT_EQ(ImageWord(a + 12), 0xA0000000u | 100001u);
  EXPECT_EQ(ImageWord(a + 20), static_cast<uint32_t>(fn));
  EXPECT_EQ(ImageWord(b + 4), static_cast<uint32_t>(fn));
  EXPECT_EQ(g_VariableCounts.globals, 4);
  EXPECT_EQ(g_VariableCounts.instances, 3);
  EXPECT_THAT(console_.Silent(), HasSubstr("VARI_Load()\ngot 4 global variables\ngot 3 instance variables\n"
                                           "got 1 local variables\n"));
  EXPECT_EQ(g_GameFile.codeNames.size(), 2u);
  EXPECT_STREQ(g_GameFile.codeNames[1], "gml_Script_b");
  EXPECT_EQ(LocalNameTable.count, 1);
  EXPECT_EQ(Variable_Global_SlotCount(), 4);
}

TEST_F(CodeChunksTest, InstanceCountZeroMeansTwo) {
  auto w = MinimalWriter();
  datafile::VariablesDef vars;
  vars.variables = {{"x1", -1, 0, {}}};
  datafile::AddVariableChunk(w, vars);
  ASSERT_TRUE(Load(Finish(w).bytes));
  EXPECT_EQ(g_VariableCounts.instances, 2);
}

// Under the object model the lookup entry "arguments" is the instance variable above every slot.
TEST_F(CodeChunksTest, ArgumentsLookupBindsAboveTheSlotsUnderTheObjectModel) {
  datafile::DataFileWriter w;
  datafile::HeaderDef h;
  h.formatVersion = 17;
  h.optionFlags = 0x8000;
  datafile::AddHeaderChunk(w, h);
  w.AddStringChunk();
  datafile::AddCodeChunk(w, Units());
  datafile::VariablesDef vars;
  vars.variables = {{"arguments", -6, -6, {{0, 0}}}};
  datafile::AddVariableChunk(w, vars);
  datafile::DataFile file = Finish(w);
  ASSERT_TRUE(Load(file.bytes)) << console_.Main();
  const uint32_t a = *file.layout.Name("CODE/0/bytecode");
  EXPECT_EQ(ImageWord(a + 4), 0xA0000000u | static_cast<uint32_t>(100000 + kArgumentsVariableId));
}

TEST_F(CodeChunksTest, UnknownFunctionEndsTheProcessWithItsMessage) {
  auto w = MinimalWriter();
  datafile::AddCodeChunk(w, Units());
  datafile::AddFunctionChunk(w, datafile::FunctionsDef{{{"no_such_fn", {{0, 0}}}}, {}});
  EXPECT_FALSE(Load(Finish(w).bytes));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Error on load\nUnable to find function no_such_fn\n"}));
  EXPECT_EQ(errors().ExitCodes(), (std::vector<int>{1}));
  EXPECT_EQ(g_RunnerState.exitCode, 1);
}

TEST_F(CodeChunksTest, UnknownLookupVariableEndsTheProcessWithItsMessage) {
  auto w = MinimalWriter();
  datafile::AddCodeChunk(w, Units());
  datafile::VariablesDef vars;
  vars.variables = {{"no_such_var", -6, -6, {{0, 0}}}};
  datafile::AddVariableChunk(w, vars);
  EXPECT_FALSE(Load(Finish(w).bytes));
  EXPECT_THAT(console_.Main(), HasSubstr("Error on load\nUnable to find variable no_such_var\n"));
  EXPECT_EQ(errors().ExitCodes(), (std::vector<int>{1}));
}

// The exit code 1 is the process's: it is given when no game runs after this one, and left alone
// when the launching game runs again.
TEST_F(CodeChunksTest, AfterAGameChangeOnlyTheGameEnds) {
  struct Case {
    const char* returnGame;
    int exitCode;
  };
  for (const Case& c : {Case{"", 1}, Case{"launcher.win", 0}}) {
    SCOPED_TRACE(c.returnGame);
    static int ended = 0;
    ended = 0;
    g_RunnerState.exitCode = 0;
    g_RunnerState.launchedByGameChange = true;
    g_CommandLine.exitGameFile = c.returnGame;
    Code_Seams().gameEnd = [] { ++ended; };
    auto w = MinimalWriter();
    datafile::AddFunctionChunk(w, datafile::FunctionsDef{{{"no_such_fn", {}}}, {}});
    EXPECT_FALSE(Load(Finish(w).bytes));
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(errors().ExitCodes().empty());
    EXPECT_EQ(g_RunnerState.exitCode, c.exitCode);
    Reset();
  }
  g_CommandLine.exitGameFile.clear();
}

TEST_F(CodeChunksTest, ChainLeavingTheFileIsDamage) {
  auto w = MinimalWriter();
  datafile::AddCodeChunk(w, Units());
  datafile::VariablesDef vars;
  vars.variables = {{"score", -5, 0, {{0, 0}, {0, 8}}}};
  datafile::AddVariableChunk(w, vars);
  datafile::DataFile file = Finish(w);
  const uint32_t a = *file.layout.Name("CODE/0/bytecode");
  datafile::PatchU32(file.bytes, a + 4, 0x07FFFFF0u);  // distance far past the end
  EXPECT_FALSE(Load(file.bytes));
  EXPECT_THAT(console_.Main(), HasSubstr("VARI: occurrence of score lies outside the file"));
}

// Counts and slots size the name lists and the global object: out of range they are damage,
// never an allocation of gigabytes or a list that doubles past the largest count.
struct VariableDamage {
  const char* name;
  uint32_t globals, instances, locals;
  int32_t scope, id;
  const char* message;
};

class VariableDamageTest : public LoadGameFixture, public ::testing::WithParamInterface<VariableDamage> {};

TEST_P(VariableDamageTest, IsReportedAsDamage) {
  const VariableDamage& c = GetParam();
  auto w = MinimalWriter();
  datafile::VariablesDef vars;
  vars.globalCount = c.globals;
  vars.instanceCount = c.instances;
  vars.maxLocals = c.locals;
  vars.variables = {{"score", c.scope, c.id, {}}};
  datafile::AddVariableChunk(w, vars);
  EXPECT_FALSE(Load(Finish(w).bytes));
  EXPECT_EQ(console_.Main(), std::string("Game data file is damaged: VARI: ") + c.message + "\n");
  // Nothing was sized by the damaged values.
  EXPECT_LE(Variable_Global_SlotCount(), 16);
  EXPECT_LE(Code_Variable_GlobalNames.capacity, 16);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VariableDamageTest,
    ::testing::Values(
        VariableDamage{"GlobalsHuge", 100000000, 3, 0, -5, 0, "variable counts 100000000, 3, 0 are out of range"},
        VariableDamage{"GlobalsNegative", 0xFFFFFFFFu, 3, 0, -5, 0, "variable counts -1, 3, 0 are out of range"},
        VariableDamage{"InstancesHuge", 4, 0x7FFFFFFFu, 0, -5, 0, "variable counts 4, 2147483647, 0 are out of range"},
        VariableDamage{"LocalsNegative", 4, 3, 0x80000000u, -5, 0,
                       "variable counts 4, 3, -2147483648 are out of range"},
        VariableDamage{"GlobalSlotPastTheTop", 4, 3, 0, -5, 1 << 30, "slot 1073741824 of score is out of range"},
        VariableDamage{"GlobalSlotNegative", 4, 3, 0, -5, -2, "slot -2 of score is out of range"},
        VariableDamage{"InstanceSlotPastTheTop", 4, 3, 0, -1, 0x7FFFFFFF, "slot 2147483647 of score is out of range"},
        // A local slot becomes 100000 + slot too: past the top it would overflow, below 0 name a built-in.
        VariableDamage{"LocalSlotPastTheTop", 4, 3, 1, -7, 0x7FFFFFFF, "slot 2147483647 of score is out of range"},
        VariableDamage{"LocalSlotNegative", 4, 3, 1, -7, -2, "slot -2 of score is out of range"},
        // Only the instance variable "arguments" lives at that id; as a global slot it would size the list.
        VariableDamage{"GlobalSlotAtTheArgumentsId", 4, 3, 0, -5, 10000000, "slot 10000000 of score is out of range"}),
    [](const auto& info) { return std::string(info.param.name); });

// A bound occurrence keeps the top four bits of its word: over the file's last NUL, the binding
// takes the end of the last text, which the next name then runs into.
TEST_F(CodeChunksTest, AChainOverTheLastTextsEndLeavesEveryTextEndingInTheImage) {
  auto put = [](std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); };
  // The header (format 17), two variables, then the strings "aa" and "bbbb" and three bytes
  // that are not NUL: the NUL after "bbbb" is the file's last.
  std::vector<uint8_t> header(132, 0);
  header[1] = 17;
  put(header, 44, 1);
  const uint32_t variAt = 8 + 8 + 132, strgAt = variAt + 8 + 52, recordA = strgAt + 8 + 12, recordB = recordA + 7;
  const uint32_t lastNul = recordB + 4 + 4;
  std::vector<uint8_t> vari(52, 0);
  put(vari, 0, 4);
  put(vari, 4, 4);
  put(vari, 8, 1);
  // "aa": one occurrence, whose next word is the last NUL and the three bytes after it.
  for (const auto& [at, v] : std::vector<std::pair<size_t, uint32_t>>{
           {12, recordA + 4}, {16, 0xFFFFFFFFu}, {20, 0}, {24, 1}, {28, lastNul - 4},
           {32, recordB + 4}, {36, 0xFFFFFFFFu}, {40, 1}, {44, 0}, {48, 0}})
    put(vari, at, v);
  std::vector<uint8_t> strg(12, 0);
  put(strg, 0, 2);
  put(strg, 4, recordA);
  put(strg, 8, recordB);
  for (const char* text : {"aa", "bbbb"}) {
    const uint32_t length = static_cast<uint32_t>(std::strlen(text));
    strg.resize(strg.size() + 4);
    put(strg, strg.size() - 4, length);
    strg.insert(strg.end(), text, text + length + 1);
  }
  strg.insert(strg.end(), 3, 0x11);
  std::vector<uint8_t> bytes = {'F', 'O', 'R', 'M', 0, 0, 0, 0};
  for (const auto& [tag, payload] : {std::pair{"GEN8", &header}, {"VARI", &vari}, {"STRG", &strg}}) {
    bytes.insert(bytes.end(), tag, tag + 4);
    bytes.resize(bytes.size() + 4);
    put(bytes, bytes.size() - 4, static_cast<uint32_t>(payload->size()));
    bytes.insert(bytes.end(), payload->begin(), payload->end());
  }
  put(bytes, 4, static_cast<uint32_t>(bytes.size() - 8));
  ASSERT_EQ(bytes.size(), lastNul + 4u);
  ASSERT_EQ(bytes[lastNul], 0);
  EXPECT_FALSE(Load(bytes));
  EXPECT_THAT(console_.Main(), HasSubstr("STRG: string table lies outside the file"));
}

TEST_F(CodeChunksTest, SlotsUpToTheLimitAreTaken) {
  auto w = MinimalWriter();
  datafile::VariablesDef vars;
  vars.globalCount = 1 << 20;
  vars.instanceCount = 3;
  vars.variables = {{"far", -5, (1 << 20) - 1, {}}};
  datafile::AddVariableChunk(w, vars);
  ASSERT_TRUE(Load(Finish(w).bytes)) << console_.Main();
  EXPECT_STREQ(NameList_Get(&Code_Variable_GlobalNames, (1 << 20) - 1), "far");
}

// Chains that run over the same instructions again and again cost no more than one walk of the
// file: together they cannot claim more occurrences than the file has instruction pairs.
TEST_F(CodeChunksTest, ChainsTogetherClaimingMoreOccurrencesThanTheFileHoldsAreDamage) {
  RegisterBuiltinFunction("test_fn", NoOp, 0);
  int fn = -1;
  ASSERT_TRUE(Code_Function_Find("test_fn", &fn));
  ASSERT_EQ(fn, 0);  // the bound index is the next distance: 0 keeps each chain on one instruction
  auto w = MinimalWriter();
  datafile::AddCodeChunk(w, Units());
  datafile::FunctionsDef funcs;
  for (int i = 0; i < 40; ++i) funcs.functions.push_back({"test_fn", {{0, 0}, {0, 8}}});
  datafile::AddFunctionChunk(w, funcs);
  datafile::DataFile file = Finish(w);
  const uint32_t a = *file.layout.Name("CODE/0/bytecode");
  datafile::PatchU32(file.bytes, a + 4, 0);
  // Each chain claims a tenth of what the file can hold; forty of them claim four times that.
  const uint32_t claim = static_cast<uint32_t>(file.bytes.size() / 80);
  const uint32_t entries = file.layout.Find("FUNC")->payloadOffset + 4;
  for (uint32_t i = 0; i < 40; ++i) datafile::PatchU32(file.bytes, entries + i * 12 + 4, claim);
  EXPECT_FALSE(Load(file.bytes));
  EXPECT_EQ(console_.Main(), "Game data file is damaged: FUNC: occurrence count of test_fn is too large\n");
}

// Code, variable, function and asset names may share one text, but a chunk whose entries name one
// long text over and over would read and copy it far past the file's size: that is damage. A couple
// sharing it load as usual.
TEST_F(CodeChunksTest, NamesAddingUpToFarMoreTextThanTheFileHoldsAreDamage) {
  const std::string longName(16 * 1024, 'n');
  struct Case {
    const char* name;
    uint8_t version;
    void (*add)(datafile::DataFileWriter& w, const std::string& text, int entries);
    const char* message;
  };
  auto variables = [](datafile::DataFileWriter& w, const std::string& text, int entries) {
    datafile::VariablesDef vars;
    vars.instanceCount = static_cast<uint32_t>(entries);
    for (int i = 0; i < entries; ++i) vars.variables.push_back({text, -1, i, {}});
    datafile::AddVariableChunk(w, vars);
  };
  const Case cases[] = {
      {"code units", 17,
       [](datafile::DataFileWriter& w, const std::string& text, int entries) {
         std::vector<datafile::CodeDef> units;
         for (int i = 0; i < entries; ++i) units.push_back(datafile::CodeDef{text, std::vector<uint8_t>(8, 0)});
         datafile::AddCodeChunk(w, units);
       },
       "CODE: names add up to more text than the file holds"},
      {"variables", 17, variables, "VARI: names add up to more text than the file holds"},
      {"variables, old format", 14, variables, "VARI: names add up to more text than the file holds"},
      {"code locals", 17,
       [](datafile::DataFileWriter& w, const std::string& text, int entries) {
         datafile::FunctionsDef funcs;
         funcs.locals = {{std::string("gml_Script_a"), {}}};
         for (int i = 0; i < entries; ++i) funcs.locals[0].names.emplace_back(text);
         datafile::AddFunctionChunk(w, funcs);
       },
       "FUNC: Locals chunk names more text than the game data holds"},
      {"function names", 17,
       [](datafile::DataFileWriter& w, const std::string& text, int entries) {
         // A script of that name, so every entry is found and read whole.
         datafile::AddScriptChunk(w, {datafile::ScriptDef{text, -1, std::string()}});
         datafile::FunctionsDef funcs;
         for (int i = 0; i < entries; ++i) funcs.functions.push_back({text, {}});
         datafile::AddFunctionChunk(w, funcs);
       },
       "FUNC: names add up to more text than the file holds"},
      {"script names", 17,
       [](datafile::DataFileWriter& w, const std::string& text, int entries) {
         std::vector<std::optional<datafile::ScriptDef>> scripts;
         for (int i = 0; i < entries; ++i) scripts.emplace_back(datafile::ScriptDef{text, -1, std::string()});
         datafile::AddScriptChunk(w, scripts);
       },
       "SCPT: names add up to more text than the file holds"},
      {"script sources", 17,
       [](datafile::DataFileWriter& w, const std::string& text, int entries) {
         std::vector<std::optional<datafile::ScriptDef>> scripts;
         for (int i = 0; i < entries; ++i) scripts.emplace_back(datafile::ScriptDef{"scr", -1, text});
         datafile::AddScriptChunk(w, scripts);
       },
       "SCPT: names add up to more text than the file holds"},
      {"sprite names", 17,
       [](datafile::DataFileWriter& w, const std::string& text, int entries) {
         datafile::SpriteDef sprite;
         sprite.name = text;
         std::vector<std::optional<datafile::SpriteDef>> sprites(static_cast<size_t>(entries), sprite);
         datafile::AddSpriteChunk(w, sprites, true);
       },
       "SPRT: names add up to more text than the file holds"},
      {"audio group names", 17,
       [](datafile::DataFileWriter& w, const std::string& text, int entries) {
         datafile::OptionsDef options;
         options.bits |= 1u << 2;  // the audio system, which reads the groups
         datafile::AddOptionsChunk(w, options);
         datafile::AddAudioGroupChunk(w, std::vector<std::optional<std::string>>(static_cast<size_t>(entries), text));
       },
       "AGRP: names add up to more text than the file holds"},
      {"background names", 17,
       [](datafile::DataFileWriter& w, const std::string& text, int entries) {
         datafile::BackgroundDef background;
         background.name = text;
         datafile::AddBackgroundChunk(w,
             std::vector<std::optional<datafile::BackgroundDef>>(static_cast<size_t>(entries), background));
       },
       "BGND: names add up to more text than the file holds"},
      {"font names", 17,
       [](datafile::DataFileWriter& w, const std::string& text, int entries) {
         datafile::FontDef font;
         font.name = text;
         datafile::AddFontChunk(w, std::vector<std::optional<datafile::FontDef>>(static_cast<size_t>(entries), font));
       },
       "FONT: names add up to more text than the file holds"},
      {"path names", 17,
       [](datafile::DataFileWriter& w, const std::string& text, int entries) {
         datafile::PathDef path;
         path.name = text;
         datafile::AddPathChunk(w, std::vector<std::optional<datafile::PathDef>>(static_cast<size_t>(entries), path));
       },
       "PATH: names add up to more text than the file holds"},
      {"time line names", 17,
       [](datafile::DataFileWriter& w, const std::string& text, int entries) {
         datafile::TimelineDef timeline;
         timeline.name = text;
         datafile::AddTimelineChunk(w,
             std::vector<std::optional<datafile::TimelineDef>>(static_cast<size_t>(entries), timeline));
       },
       "TMLN: names add up to more text than the file holds"},
  };
  for (const Case& c : cases) {
    for (const int entries : {2, 64}) {
      console_.Clear();
      Reset();
      auto w = MinimalWriter(c.version);
      c.add(w, longName, entries);
      const bool loaded = Load(Finish(w).bytes);
      if (entries == 2) {
        EXPECT_TRUE(loaded) << c.name << ": " << console_.Main();
      } else {
        EXPECT_FALSE(loaded) << c.name;
        EXPECT_THAT(console_.Main(), HasSubstr(c.message)) << c.name;
      }
    }
  }
}

TEST_F(CodeChunksTest, CodeEntryOutsideTheFileIsDamage) {
  auto w = MinimalWriter();
  datafile::AddCodeChunk(w, Units());
  datafile::DataFile file = Finish(w);
  datafile::PatchU32(file.bytes, file.layout.Find("CODE")->payloadOffset + 4, 0xFFFFFFF0u);
  EXPECT_FALSE(Load(file.bytes));
  EXPECT_THAT(console_.Main(), HasSubstr("CODE: entry 0 lies outside the file"));
}

// The units the other readers make point into the table the code chunk bound: a second code
// chunk would rebind it under them (and convert shared old bytecode twice).
TEST_F(CodeChunksTest, ASecondCodeChunkIsDamage) {
  CompiledCode_Register("gml_Script_a", [](CInstance*, CInstance*, RValue* r, int, RValue**) { return r; });
  CompiledCodeLink link{nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr};
  CompiledCode_Install(&link);
  auto w = MinimalWriter();
  datafile::AddCodeChunk(w, Units());
  datafile::DataFile file = Finish(w);
  const datafile::ChunkInfo* code = file.layout.Find("CODE");
  const std::vector<uint8_t> again(file.bytes.begin() + code->offset,
                                   file.bytes.begin() + code->payloadOffset + code->size);
  file.bytes.insert(file.bytes.end(), again.begin(), again.end());
  datafile::PatchFormSize(file.bytes, static_cast<uint32_t>(file.bytes.size() - 8));
  EXPECT_FALSE(Load(file.bytes));
  EXPECT_EQ(console_.Main(), "Game data file is damaged: CODE: a second code chunk\n");
  CompiledCode_ClearRegistry();
}

TEST_F(CodeChunksTest, OldOpcodesAreConverted) {
  struct Case {
    uint32_t oldOpcode;
    uint32_t newOpcode;
    uint32_t comparison;  // bits 8..15 for the comparison opcode
  };
  const Case cases[] = {{0, 0, 0}, {1, 5, 0}, {16, 20, 0}, {17, 21, 1}, {22, 21, 6}, {23, 22, 0}, {30, 29, 0}, {31, 31, 0}};
  for (const Case& c : cases) {
    const uint32_t word = (0x20u << 24) | (c.oldOpcode << 24) | 0x0000AB00u;
    uint8_t bytes[4];
    std::memcpy(bytes, &word, 4);
    Code_ConvertOldOpcodes(bytes, 4);
    uint32_t out;
    std::memcpy(&out, bytes, 4);
    EXPECT_EQ((out >> 24) & 0x1F, c.newOpcode) << c.oldOpcode;
    EXPECT_EQ(out & 0x20000000u, 0x20000000u);
    EXPECT_EQ((out >> 8) & 0xFF, c.newOpcode == 21 ? c.comparison : 0xABu) << c.oldOpcode;
  }
}

TEST_F(CodeChunksTest, OperandsAreSkippedByTheirType) {
  // push.d with an 8-byte operand whose bytes look like opcode 1, then opcode 1.
  uint32_t words[4] = {(0x40u | 3u) << 24 | (0u << 16), 0x01000000u, 0x01000000u, 0x01000000u};
  Code_ConvertOldOpcodes(reinterpret_cast<uint8_t*>(words), sizeof words);
  EXPECT_EQ(words[1], 0x01000000u);
  EXPECT_EQ(words[2], 0x01000000u);
  EXPECT_EQ(words[3], 0x05000000u);
}

TEST_F(CodeChunksTest, OperandSizeFollowsTheFirstType) {
  // Every word after the instruction looks like opcode 1: the operand words stay as they are and
  // the first word past them is converted.
  struct Case {
    uint32_t type;
    bool operandBit;
    uint32_t operandWords;
  };
  const Case cases[] = {{7, true, 1},  {0, true, 2},  {1, true, 1},  {2, true, 1},  {3, true, 2},  {4, true, 1},
                        {5, true, 1},  {6, true, 1},  {8, true, 0},  {9, true, 0},  {15, true, 0}, {0, false, 0},
                        {7, false, 0}};
  for (const Case& c : cases) {
    uint32_t words[4] = {(c.operandBit ? 0x40000000u : 0u) | (c.type << 16), 0x01000000u, 0x01000000u, 0x01000000u};
    Code_ConvertOldOpcodes(reinterpret_cast<uint8_t*>(words), sizeof words);
    for (uint32_t k = 1; k <= c.operandWords; ++k) EXPECT_EQ(words[k], 0x01000000u) << "type " << c.type;
    EXPECT_EQ(words[1 + c.operandWords], 0x05000000u) << "type " << c.type << " operand bit " << c.operandBit;
  }
}

TEST_F(CodeChunksTest, OldFormatRoundTrip) {
  auto w = MinimalWriter(14);
  datafile::AddCodeChunk(w, Units());
  datafile::VariablesDef vars;
  vars.variables = {{"speed_x", -1, 0, {{1, 8}}}};
  datafile::AddVariableChunk(w, vars);
  datafile::DataFile file = Finish(w);
  ASSERT_TRUE(Load(file.bytes)) << console_.Main();
  const uint32_t b = *file.layout.Name("CODE/1/bytecode");
  EXPECT_EQ(ImageWord(b + 12) & 0x0FFFFFFFu, static_cast<uint32_t>(Code_Variable_FindOrAdd("speed_x")));
  EXPECT_EQ(WordAt(file.bytes, b + 12) >> 28, ImageWord(b + 12) >> 28);
}

// The rooms make a code unit for each creation code they name. Those units point into the file
// image, which the end of the pass frees, and the debugger link and the profiler walk the list of
// units in the next pass: none may outlive the pass.
TEST_F(CodeChunksTest, ThePassEndFreesTheCodeUnitsThatTheRoomsMade) {
  auto w = MinimalWriter();
  datafile::AddCodeChunk(w, Units());
  datafile::ObjectDef object;
  object.name = "obj_a";
  datafile::AddObjectChunk(w, {object});
  datafile::RoomDef room;
  room.name = "rm_a";
  room.creationCode = 1;
  datafile::InstanceDef placed;
  placed.object = 0;
  placed.id = 100001;
  placed.creationCode = 0;
  room.instances = {placed};
  datafile::AddRoomChunk(w, {room});
  ASSERT_TRUE(Load(Finish(w).bytes)) << console_.Main();
  ASSERT_NE(Code_ListHead(), nullptr);
  RunnerStep* freeTables = FindStep(RunnerPhase::kFreeAll, "ConstantsFunctionsCodeVariables");
  ASSERT_NE(freeTables, nullptr);
  freeTables->run();
  EXPECT_EQ(Code_ListHead(), nullptr);
  EXPECT_EQ(Code_TableCount(), 0);
}

}  // namespace code_chunks_test
