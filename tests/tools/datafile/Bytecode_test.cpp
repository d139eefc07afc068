/*
 * Assembles short texts and compares the result word by word with hand-written encodings. Single
 * instructions come from a table; longer texts cover what depends on position, namely branch
 * distances, the offsets listed for names, and the line numbers in errors. The name lists matter
 * because the code chunks link occurrences by such offsets.
 */
#include "tools/datafile/Bytecode.h"

#include <gtest/gtest.h>

#include <cstring>

namespace datafile {
namespace {

// Copies whole words in the host's byte order, so the expected values hold on a little-endian
// machine. One to three bytes left over at the end would be dropped unseen.
std::vector<uint32_t> Words(const AssembledCode& code) {
  std::vector<uint32_t> words(code.bytes.size() / 4);
  std::memcpy(words.data(), code.bytes.data(), words.size() * 4);
  return words;
}

// One instruction and the words it becomes, operands after the opcode word. A 64-bit operand has
// its low half first: push.d 1.5 gives 0xC0000000, then 0x00000000 and 0x3FF80000.
struct WordCase {
  const char* text;
  std::vector<uint32_t> words;
};

// Word layout: opcode byte 24-31, type 2 in 20-23, type 1 in 16-19, mode 8-11, immediate 0-15.
const WordCase kCases[] = {
    {"add.i.d", {0x0C020000}},
    {"set.lt.i.v", {0x15520100}},
    {"conv.i.v mode=1", {0x07520100}},
    {"shr.i.i unsigned", {0x14228000}},
    {"push.i 42", {0xC0020000, 42}},
    {"push.e -1", {0xC00FFFFF}},
    {"push.d 1.5", {0xC0000000, 0x00000000, 0x3FF80000}},
    {"push.l -2", {0xC0030000, 0xFFFFFFFE, 0xFFFFFFFF}},
    {"push.b true", {0xC0040000, 1}},
    {"push.s 3", {0xC0060000, 3}},
    {"push.v -1:100002", {0xC005FFFF, 0xA00186A2}},
    {"push.v -7:100000[]", {0xC005FFF9, 0x200186A0}},
    {"push.v stack:100001", {0xC0050000, 0x800186A1}},
    {"push.v @3:100000", {0xC0050003, 0xE00186A0}},
    {"pushlocal -7:100001", {0xC105FFF9, 0xA00186A1}},
    {"pushint 7", {0x840F0007}},
    {"pop.v.d -1:100000", {0x4505FFFF, 0xA00186A0}},
    {"popv.v.v -7", {0x0555FFF9}},
    {"call.i 100000 2", {0xD9020002, 100000}},
    {"call.v 1", {0x99050001}},
    {"dup.v 0x0111", {0x86050111}},
    {"popz.v", {0x9E050000}},
    {"ret.v", {0x9C050000}},
    {"break -1", {0xFFFFFFFF}},
    {"popenv exit", {0xBBF00000}},
    {"word 0x12345678", {0x12345678}},
};

TEST(BytecodeAssemblerTest, EncodesEachForm) {
  for (const WordCase& c : kCases) {
    const AssembledCode code = AssembleBytecode(c.text);
    ASSERT_TRUE(code.ok()) << c.text << ": " << code.error;
    EXPECT_EQ(Words(code), c.words) << c.text;
  }
}

// push.d takes three words, so bt stands at 12 and both end and popenv at 24. The distance is
// (target - own offset) / 4 in the low 23 bits: bt to top is (0 - 12) / 4 = -3, stored as
// 0x7FFFFD. Bit 23 stays clear here, unlike in popenv exit.
TEST(BytecodeAssemblerTest, BranchesCountWordsFromTheirOwnOffset) {
  const AssembledCode code = AssembleBytecode("top:\npush.d 1\nbt top\nb end\npushenv end\nend:\npopenv top");
  ASSERT_TRUE(code.ok()) << code.error;
  const std::vector<uint32_t> w = Words(code);
  EXPECT_EQ(w[3], 0xB77FFFFDu);  // bt at 12: -3 words
  EXPECT_EQ(w[4], 0xB6000002u);  // b at 16: +2 words
  EXPECT_EQ(w[5], 0xBA000001u);  // pushenv at 20: +1 word
  EXPECT_EQ(w[6], 0xBB7FFFFAu);  // popenv at 24: -6 words
}

// Offsets are those of the instruction, not of the operand word four bytes on. Push and call take
// 8 bytes each, so the pop stands at 16. A name used twice is listed twice.
TEST(BytecodeAssemblerTest, NamesAreListedForTheirChunks) {
  const AssembledCode code = AssembleBytecode("push.v -1:hp\ncall.i show 1\npop.v.v -1:hp");
  ASSERT_TRUE(code.ok()) << code.error;
  ASSERT_EQ(code.variables.size(), 2u);
  EXPECT_EQ(code.variables[0].name, "hp");
  EXPECT_EQ(code.variables[0].offset, 0u);
  EXPECT_EQ(code.variables[1].offset, 16u);
  ASSERT_EQ(code.calls.size(), 1u);
  EXPECT_EQ(code.calls[0].name, "show");
  EXPECT_EQ(code.calls[0].offset, 8u);
}

// A call whose name the resolver knows gets its index in the operand word and is left off the call
// list, so nothing is linked over it later.
TEST(BytecodeAssemblerTest, AResolverGivesFunctionIndices) {
  const AssembledCode code = AssembleBytecode("call.i show 0", [](const std::string& name) -> std::optional<int32_t> {
    if (name == "show") return 12;
    return std::nullopt;
  });
  ASSERT_TRUE(code.ok()) << code.error;
  EXPECT_EQ(Words(code), (std::vector<uint32_t>{0xD9020000, 12}));
  EXPECT_TRUE(code.calls.empty());
}

// Lines count from 1. A label may stand after its branch, so an unknown one shows only once the
// whole text is read, yet the error still names the branch's line.
TEST(BytecodeAssemblerTest, MistakesNameTheirLine) {
  EXPECT_EQ(AssembleBytecode("push.d 1\nfrob.d").error, "line 2: unknown mnemonic frob");
  EXPECT_EQ(AssembleBytecode("b nowhere").error, "line 1: unknown label nowhere");
  EXPECT_EQ(AssembleBytecode("add.q.d").error, "line 1: bad type q");
  EXPECT_EQ(AssembleBytecode("push.v 12").error, "line 1: a variable is scope:id");
  EXPECT_EQ(AssembleBytecode("push.d x").error, "line 1: bad number x");
}

}  // namespace
}  // namespace datafile
