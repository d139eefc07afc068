/*
 * Writes code, variable and function chunks from one small sample and checks the fields at offsets
 * worked out by hand. The chunks depend on each other: variable and function records point into
 * the bytecode, and their occurrences are chained through its operand words, so a change to the
 * sample's units moves numbers in several tests. Version 17 stands for the new layout and 14 for
 * the old one. The last test feeds in definitions that must end in an exact error text.
 */
#include "tools/datafile/CodeChunks.h"

#include <gtest/gtest.h>

#include "tools/datafile/DataFileWriter.h"
#include "tools/datafile/TestFileReader.h"

namespace datafile {
namespace {

using datafile_test::TestFileReader;
using datafile_test::Words;

std::vector<CodeDef> SampleUnits() {
  // The second and fourth words are operand words. Their top four bits are set so that the chain
  // test can see them kept.
  CodeDef a{"xyl_Script_a", Words({0x11111111u, 0xF0000000u, 0x22222222u, 0xF0000000u}), 3, 2, 5,
            -1, 0};
  CodeDef b{"xyl_Object_b_Step_0", Words({0x33333333u, 0xA0000000u, 0x44444444u, 0x12345678u}), 0,
            0, 0, -1, 0};
  // Has no bytecode of its own: it shares that of unit 0 and enters it at byte 8.
  CodeDef shared{"xyl_Script_a_inner", {}, 1, 0, 0, 0, 8};
  return {a, b, shared};
}

// Occurrences are pairs of unit index and byte offset of the instruction. hp runs over both units,
// so its chain has to cross from one to the other; the second variable has none, which tests the
// empty chain.
VariablesDef SampleVariables() {
  return {5, 7, 2, {{"hp", -1, 3, {{0, 0}, {0, 8}, {1, 0}}}, {"unused", -5, 4, {}}}};
}

// The one call sits at byte 8 of unit 1, whose operand word starts as 0x12345678 so that
// overwriting it shows. The second locals entry lacks both names, which are then written as 0.
FunctionsDef SampleFunctions() {
  return {{{"show_debug_message", {{1, 8}}}},
          {{"xyl_Script_a", {"i", "j"}}, {std::nullopt, {std::nullopt}}}};
}

// The version is set before the chunks are added. Errors are left in the returned file's error
// text, so callers check ok() or compare that text.
DataFile Write(uint8_t version, std::vector<CodeDef> units, VariablesDef vars, FunctionsDef funcs) {
  DataFileWriter w;
  w.SetFormatVersion(version);
  AddCodeChunk(w, std::move(units));
  AddVariableChunk(w, std::move(vars));
  AddFunctionChunk(w, std::move(funcs));
  w.AddStringChunk();
  return w.Finish();
}

// The count and three offsets take 16 bytes and an entry takes 20, so entries start at 16, 36 and
// 56 and the bytecode at 76. Two stretches of 16 bytes follow, not three, as the last unit shares
// the first one's: 76 + 32 = 108.
TEST(DatafileCodeChunks, NewFormatEntriesPointAtTheirBytecode) {
  DataFile f = Write(17, SampleUnits(), SampleVariables(), SampleFunctions());
  ASSERT_TRUE(f.ok()) << f.error;
  TestFileReader r(f.bytes);
  const uint32_t p = f.layout.Find("CODE")->payloadOffset;
  EXPECT_EQ(r.U32(p), 3u);
  EXPECT_EQ(r.U32(p + 4), p + 16);
  EXPECT_EQ(r.U32(p + 8), p + 36);
  EXPECT_EQ(r.U32(p + 12), p + 56);
  struct Entry {
    uint32_t at;
    const char* name;
    uint32_t length;
    uint16_t locals;
    // The argument count fills the low 13 bits and the flags the top three: 2 and 5 give 0xA002.
    uint16_t argsFlags;
    // Distance from this field itself to the bytecode. For the first entry the field is at p + 28
    // and the bytecode at p + 76, so 48; the sharing unit's field at p + 68 gives 8.
    int32_t rel;
    uint32_t entryOffset;
  };
  const Entry entries[] = {{p + 16, "xyl_Script_a", 16, 3, 2 | (5 << 13), 48, 0},
                           {p + 36, "xyl_Object_b_Step_0", 16, 0, 0, 44, 0},
                           {p + 56, "xyl_Script_a_inner", 16, 1, 0, 8, 8}};
  for (const auto& e : entries) {
    EXPECT_EQ(r.String(r.U32(e.at)), e.name);
    EXPECT_EQ(r.U32(e.at + 4), e.length) << e.name;
    EXPECT_EQ(r.U16(e.at + 8), e.locals) << e.name;
    EXPECT_EQ(r.U16(e.at + 10), e.argsFlags) << e.name;
    EXPECT_EQ(r.I32(e.at + 12), e.rel) << e.name;
    EXPECT_EQ(r.U32(e.at + 16), e.entryOffset) << e.name;
  }
  EXPECT_EQ(f.layout.Name("CODE/0/bytecode"), p + 76);
  EXPECT_EQ(f.layout.Name("CODE/2/bytecode"), p + 76);
  EXPECT_EQ(f.layout.Name("CODE/1/bytecode"), p + 92);
  EXPECT_EQ(r.U32(p + 76), 0x11111111u);
  EXPECT_EQ(f.layout.Find("CODE")->size, 108u);
}

// A variable record holds the number of occurrences and the file offset of the first instruction;
// the operand words lead on from there. Three header words and two records of 20 bytes make the 52
// bytes of the chunk.
TEST(DatafileCodeChunks, OccurrenceChainsAreLinkedThroughTheBytecode) {
  DataFile f = Write(17, SampleUnits(), SampleVariables(), SampleFunctions());
  ASSERT_TRUE(f.ok()) << f.error;
  TestFileReader r(f.bytes);
  const uint32_t code = f.layout.Find("CODE")->payloadOffset;
  const uint32_t u0 = code + 76, u1 = code + 92;
  const uint32_t v = f.layout.Find("VARI")->payloadOffset;
  EXPECT_EQ(r.U32(v), 5u);
  EXPECT_EQ(r.U32(v + 4), 7u);
  EXPECT_EQ(r.U32(v + 8), 2u);
  EXPECT_EQ(r.String(r.U32(v + 12)), "hp");
  EXPECT_EQ(r.I32(v + 16), -1);
  EXPECT_EQ(r.I32(v + 20), 3);
  EXPECT_EQ(r.U32(v + 24), 3u);
  EXPECT_EQ(r.U32(v + 28), u0);
  EXPECT_EQ(r.String(r.U32(v + 32)), "unused");
  EXPECT_EQ(r.I32(v + 36), -5);
  EXPECT_EQ(r.U32(v + 44), 0u);
  EXPECT_EQ(r.U32(v + 48), 0u);
  EXPECT_EQ(f.layout.Find("VARI")->size, 52u);
  // Top four bits kept, low 28 bits the distance to the next occurrence.
  EXPECT_EQ(r.U32(u0 + 4), 0xF0000008u);
  // This link crosses units: from u0 + 8 to u1, which is u0 + 16, so 8 again.
  EXPECT_EQ(r.U32(u0 + 12), 0xF0000008u);
  // The last occurrence has distance 0 and keeps only its top bits.
  EXPECT_EQ(r.U32(u1 + 4), 0xA0000000u);
  // Functions: the whole word; the last occurrence gets 0.
  const uint32_t fn = f.layout.Find("FUNC")->payloadOffset;
  EXPECT_EQ(r.U32(fn), 1u);
  EXPECT_EQ(r.String(r.U32(fn + 4)), "show_debug_message");
  EXPECT_EQ(r.U32(fn + 8), 1u);
  EXPECT_EQ(r.U32(fn + 12), u1 + 8);
  EXPECT_EQ(r.U32(u1 + 12), 0u);
  // Locals table after the function list.
  EXPECT_EQ(f.layout.Name("FUNC/locals"), fn + 16);
  EXPECT_EQ(r.U32(fn + 16), 2u);
  EXPECT_EQ(r.String(r.U32(fn + 20)), "xyl_Script_a");
  EXPECT_EQ(r.U32(fn + 24), 2u);
  EXPECT_EQ(r.String(r.U32(fn + 28)), "i");
  EXPECT_EQ(r.String(r.U32(fn + 32)), "j");
  EXPECT_EQ(r.U32(fn + 36), 0u);
  EXPECT_EQ(r.U32(fn + 40), 1u);
  EXPECT_EQ(r.U32(fn + 44), 0u);
  EXPECT_EQ(f.layout.Find("FUNC")->size, 48u);
}

// The old layout has no header words in the variable chunk, no count before the functions and no
// locals table, and its records shrink to name, occurrence count and first offset. Bytecode
// follows its unit's name and length directly: the first entry takes 12 to 36, the second 36 to
// 56.
TEST(DatafileCodeChunks, OldFormatInlinesBytecodeAndDropsCounts) {
  std::vector<CodeDef> units = SampleUnits();
  // The sharing unit has to go, since this version refuses shared bytecode.
  units.pop_back();
  units[1].bytecode.resize(10);  // padded to 12 in the file, length stays 10
  DataFile f = Write(14, units, {0, 0, 0, {{"hp", -1, 3, {{0, 0}}}}},
                     {{{"show_debug_message", {{1, 0}}}}, {{"ignored", {}}}});
  ASSERT_TRUE(f.ok()) << f.error;
  TestFileReader r(f.bytes);
  const uint32_t p = f.layout.Find("CODE")->payloadOffset;
  EXPECT_EQ(r.U32(p), 2u);
  EXPECT_EQ(r.U32(p + 4), p + 12);
  EXPECT_EQ(r.U32(p + 8), p + 36);
  EXPECT_EQ(r.String(r.U32(p + 12)), "xyl_Script_a");
  EXPECT_EQ(r.U32(p + 16), 16u);
  EXPECT_EQ(r.U32(p + 20), 0x11111111u);
  EXPECT_EQ(r.U32(p + 40), 10u);
  EXPECT_EQ(f.layout.Find("CODE")->size, 56u);
  const uint32_t v = f.layout.Find("VARI")->payloadOffset;
  EXPECT_EQ(r.String(r.U32(v)), "hp");
  EXPECT_EQ(r.U32(v + 4), 1u);
  EXPECT_EQ(r.U32(v + 8), p + 20);
  EXPECT_EQ(f.layout.Find("VARI")->size, 12u);
  const uint32_t fn = f.layout.Find("FUNC")->payloadOffset;
  EXPECT_EQ(r.String(r.U32(fn)), "show_debug_message");
  // Unit 1 starts at p + 36, and its bytecode comes after two words.
  EXPECT_EQ(r.U32(fn + 8), p + 44);
  EXPECT_EQ(f.layout.Find("FUNC")->size, 12u);
}

// The whole error text is compared, so the unit and occurrence numbers in it, which count from 0,
// are checked too. No functions are passed, which leaves units and variables as the only source of
// an error.
TEST(DatafileCodeChunks, BadDefinitionsAreRefused) {
  struct Case {
    const char* name;
    uint8_t version;
    std::vector<CodeDef> units;
    VariablesDef vars;
    const char* error;
  };
  std::vector<CodeDef> chained = SampleUnits();
  // Shares with unit 2, which itself borrows from unit 0; sharing goes one step only.
  chained.push_back({"x", {}, 0, 0, 0, 2, 4});
  std::vector<CodeDef> tooManyArgs = SampleUnits();
  // 0x2000 is the first count that needs bit 13, where the flags begin.
  tooManyArgs[0].argumentCount = 0x2000;
  const Case cases[] = {
      {"occurrence past the bytecode", 17, SampleUnits(), {0, 0, 0, {{"hp", -1, 0, {{1, 12}}}}},
       "variable hp: occurrence 0 lies outside the bytecode of code unit 1"},
      {"occurrence in a missing unit", 17, SampleUnits(), {0, 0, 0, {{"hp", -1, 0, {{9, 0}}}}},
       "unbound label CODE/9/bytecode"},
      {"sharing a sharing unit", 17, chained, {},
       "CODE: code unit 3 shares the bytecode of a unit without its own"},
      {"argument count too large", 17, tooManyArgs, {},
       "CODE: code unit 0 has an argument count or flags out of range"},
      {"shared bytecode in the old format", 14, SampleUnits(), {},
       "CODE: code unit 2: shared bytecode needs format version 15"},
  };
  for (const auto& c : cases) {
    DataFile f = Write(c.version, c.units, c.vars, {});
    EXPECT_EQ(f.error, c.error) << c.name;
  }
}

}  // namespace
}  // namespace datafile
