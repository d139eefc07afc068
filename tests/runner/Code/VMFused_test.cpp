// Fused sequences: which ones the tables choose, and that the plain loop running them gives the
// same result, the same error text (offset and line) and the same breakpoints as the debugger-aware
// loop, which runs every instruction by itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>

#include "runner/Code/VMInternal.h"
#include "tests/runner/Code/VMTestSupport.h"

namespace vm_fused_test {

using ::testing::HasSubstr;
using vmtest::Program;

// Each row is only assembled and given its tables, never run. A program here may therefore start
// on an empty stack, as "add.v.v" does, or branch to a label with nothing after it.
struct FuseCase {
  const char* name;
  const char* program;
  bool fused;  // instruction 0 heads a fused sequence
};

// Many rows differ from a neighbour in one detail that decides the choice. A local mod 1e-10 is
// fused, while the same code with 1e-11, 0 or -0 stays general; division by 0 is fused all the
// same. Only instruction 0 is judged, so the sequence under test has to open the program.
const FuseCase kFuseCases[] = {
    {"local compared, bf", "push.v -7:100000\npush.d 2\nset.lt.d.v\nbf e\ne:", true},
    {"argument compared, bt", "push.v -13:0\npush.i 2\nset.ge.i.v\nbt e\ne:", true},
    {"a double constant read as int32 is general", "push.v -7:100000\npush.d 2\nset.lt.i.v\nbf e\ne:", false},
    {"self is looked up", "push.v -1:100000\npush.d 2\nset.lt.d.v\nbf e\ne:", false},
    {"local minus constant", "push.v -13:0\npush.d 1\nsub.d.v", true},
    {"local plus counter, stored", "push.v -7:100001\npush.e 1\nadd.e.v\npop.v.v -7:100001", true},
    {"a counter taken by mul is general", "push.v -7:100001\npush.e 1\nmul.e.v", false},
    {"constant mod", "push.d 7\nmod.d.v", true},
    // Pushes whose word gives no operand push nothing: no constant to fold.
    {"a double push without its operand", "word 0x80000000\nadd.d.d", false},
    {"a counter push without its operand", "word 0x80020000\nadd.i.v", false},
    {"mod by a zero constant is general", "push.d 0\nmod.d.v", false},
    {"local mod a zero constant is general", "push.v -7:100000\npush.d 0\nmod.d.v", false},
    {"local mod a zero constant, stored, is general", "push.v -7:100000\npush.d 0\nmod.d.v\npop.v.v -7:100001",
     false},
    {"argument mod a zero constant passed to a script is general",
     "push.v -13:0\npush.d 0\nmod.d.v\ncall.i 100000 1", false},
    {"local mod a tiny constant is general", "push.v -7:100000\npush.d 1e-11\nmod.d.v", false},
    {"local mod a negative zero is general", "push.v -7:100000\npush.d -0\nmod.d.v", false},
    {"local mod a small constant", "push.v -7:100000\npush.d 1e-10\nmod.d.v", true},
    {"local divided by a zero constant", "push.v -7:100000\npush.d 0\ndiv.d.v", true},
    {"add stored to a local", "add.v.v\npop.v.v -7:100000", true},
    {"add stored to self is general", "add.v.v\npop.v.v -1:100000", false},
    {"a string constant", "push.s 0\nadd.v.v", false},
    {"argument returned", "push.v -13:0\nret.v", true},
    {"a typed return is general", "push.v -13:0\nret.d", false},
    {"sum returned", "add.v.v\nret.v", true},
    {"argument minus constant passed to a script", "push.v -13:0\npush.d 1\nsub.d.v\ncall.i 100000 1", true},
};

// googletest finds this overload through the argument's namespace and prints the row's name for
// the parameter. Without it a failure would show the raw bytes of the struct, which are mainly
// pointers.
void PrintTo(const FuseCase& c, std::ostream* os) { *os << c.name; }

class VMFusedTablesTest : public ::testing::TestWithParam<FuseCase> {};

// Builds the tables for one row and checks two independent results: whether a sequence was chosen
// at the first instruction, and that choosing it left the per-instruction handler table as it
// would be without fusing.
TEST_P(VMFusedTablesTest, ChoosesTheSequencesAndKeepsEveryHandler) {
  datafile::AssembledCode code = datafile::AssembleBytecode(GetParam().program);
  ASSERT_TRUE(code.ok()) << code.error;
  // The checks after this point are EXPECTs, so a failing row still reaches VMBuffer_Free at the
  // end. An ASSERT would return from the test early and skip it.
  VMBuffer* plain = VMBuffer_Wrap(code.bytes.data(), static_cast<int32_t>(code.bytes.size()));
  VMBuffer_BuildTables(plain);
  // A kind of 0 means that no sequence starts at this instruction. The test does not pin down
  // which non-zero kind was picked, so kinds can be renumbered freely as long as 0 keeps its
  // meaning.
  const bool fused = plain->fusedKinds[0] != 0;
  EXPECT_EQ(fused, GetParam().fused) << GetParam().name;
  // The handlers stay those of the instructions themselves.
  for (int32_t i = 0; i < plain->instructionCount; ++i) {
    // Handlers are indexed by instruction but VM_CheckedHandler wants a byte offset, so the offset
    // is found by walking from the start. Instructions differ in length: with an 8-byte operand on
    // the first one, the second starts at 4 + 8 = 12. The walk is repeated for each i, which is
    // cheap for programs of a few instructions.
    int32_t at = 0;
    for (int32_t k = 0; k < i; ++k) {
      uint32_t w;
      // The word is copied out because the code is a byte vector; reading it through a uint32_t
      // pointer would break the aliasing rules.
      std::memcpy(&w, code.bytes.data() + at, 4);
      at += 4 + static_cast<int32_t>(VM_OperandSize(w));
    }
    uint32_t word;
    std::memcpy(&word, code.bytes.data() + at, 4);
    // Every position is compared, including those in the middle of a sequence. A loop that ignores
    // fusedKinds, or a branch that lands inside a sequence, needs the plain handler there.
    EXPECT_EQ(plain->handlers[i], VM_CheckedHandler(plain, at, word)) << GetParam().name << " #" << i;
  }
  // The handler table has one entry more than there are instructions, and that last entry must be
  // null.
  EXPECT_EQ(plain->handlers[plain->instructionCount], nullptr);
  VMBuffer_Free(plain);
}

// The generated test names carry the row's position, not its name, so a row inserted in the middle
// renumbers those after it. The name from PrintTo identifies a row reliably.
INSTANTIATE_TEST_SUITE_P(Table, VMFusedTablesTest, ::testing::ValuesIn(kFuseCases));

// A line table over the program text: instruction k is on the k-th line that is not a label.
struct Lines {
  // Raw int32 pairs in native byte order, one per instruction: the offset in the code, then the
  // position in the source where its line starts.
  std::vector<uint8_t> table;
  // The unit's text pointer is aimed at this string's buffer, so the Lines object has to stay
  // alive and unchanged for as long as the unit may report an error.
  std::string source;
};

Lines LinesOf(const std::string& text, const std::vector<uint8_t>& bytes) {
  Lines lines;
  lines.source = text;
  std::vector<int32_t> starts;
  std::istringstream in(text);
  std::string line;
  int32_t position = 0;
  while (std::getline(in, line)) {
    // Labels and empty lines assemble to nothing, so they give no start, yet they still move the
    // position on. If a label were counted, every later instruction would be paired with the line
    // before its own.
    if (!line.empty() && line.back() != ':') starts.push_back(position);
    // The extra one stands for the newline, which getline removes from the line it returns.
    position += static_cast<int32_t>(line.size()) + 1;
  }
  int32_t at = 0;
  // Stops at whichever runs out first, the lines or the code. The second condition also ensures
  // that four whole bytes are left before a word is read.
  for (size_t k = 0; k < starts.size() && at + 4 <= static_cast<int32_t>(bytes.size()); ++k) {
    uint32_t word;
    std::memcpy(&word, bytes.data() + at, 4);
    const int32_t pair[2] = {at, starts[k]};
    lines.table.insert(lines.table.end(), reinterpret_cast<const uint8_t*>(pair),
                       reinterpret_cast<const uint8_t*>(pair) + sizeof pair);
    at += 4 + static_cast<int32_t>(VM_OperandSize(word));
  }
  return lines;
}

// A result as the comparison sees it: a string's text, else the payload's bits and the flags.
std::string Shown(const RValue& v) {
  // A string's payload is a pointer, which may differ between two runs that produce equal text, so
  // strings are compared by their characters.
  if (RValue_Kind(&v) == VALUE_STRING) return vmtest::Text(v);
  char text[64];
  // Printing the bits is stricter than comparing numbers: 0 and -0 give different text, and a NaN
  // equals itself when its bits match, where == on the doubles would fail.
  std::snprintf(text, sizeof text, "%016llx/%x", static_cast<unsigned long long>(v.v64), v.flags);
  return text;
}

// A row carries no expected result, because its program is run in both loops and the two outcomes
// are held against each other. What the right answer is has to be checked by the separate tests
// further down.
struct RunCase {
  const char* name;
  const char* program;
  // Rows that leave this out run with an argument count of 0, which is how the "missing argument"
  // rows meet a read of argument 0 that was never passed.
  bool argument = false;  // argument 0 is the number 4
};

// x (local 100000) and y (100001) are set first, then a fused sequence meets them.
const RunCase kRunCases[] = {
    {"less, number", "push.d 1\npop.v.d -7:100000\npush.v -7:100000\npush.d 2\nset.lt.d.v\nbf no\npush.d 1\nret.v\nno:\npush.d 0\nret.v"},
    {"less, equal within epsilon", "push.d 2.000000001\npop.v.d -7:100000\npush.v -7:100000\npush.d 2\nset.lt.d.v\nbf no\npush.d 1\nret.v\nno:\npush.d 0\nret.v"},
    {"greater or equal, bt", "push.d 3\npop.v.d -7:100000\npush.v -7:100000\npush.d 2\nset.ge.d.v\nbt yes\npush.d 0\nret.v\nyes:\npush.d 1\nret.v"},
    {"equal, int32 variable", "push.i 2\nconv.i.v\npop.v.v -7:100000\npush.v -7:100000\npush.i 2\nset.eq.i.v\nbf no\npush.d 1\nret.v\nno:\npush.d 0\nret.v"},
    {"not equal, int32 variable and number", "push.i 2\nconv.i.v\npop.v.v -7:100000\npush.v -7:100000\npush.d 2.5\nset.ne.d.v\nbf no\npush.d 1\nret.v\nno:\npush.d 0\nret.v"},
    {"int32 variable below a number past the int64 range", "push.i 2\nconv.i.v\npop.v.v -7:100000\npush.v -7:100000\npush.d 1e300\nset.lt.d.v\nbf no\npush.d 1\nret.v\nno:\npush.d 0\nret.v"},
    {"an int32 variable read as double", "push.i 2\nconv.i.v\npop.v.v -7:100000\npush.v -7:100000\npush.d 2.5\nset.lt.d.d\nbf no\npush.d 1\nret.v\nno:\npush.d 0\nret.v"},
    {"a string variable compared", "push.s 0\npop.v.s -7:100000\npush.v -7:100000\npush.d 2\nset.lt.d.v\nbf no\npush.d 1\nret.v\nno:\npush.d 0\nret.v"},
    {"a numeric string compared", "push.s 1\npop.v.s -7:100000\npush.v -7:100000\npush.d 2\nset.eq.d.v\nbf no\npush.d 1\nret.v\nno:\npush.d 0\nret.v"},
    {"an unset variable compared", "push.v -7:100000\npush.d 2\nset.lt.d.v\nbf no\npush.d 1\nret.v\nno:\npush.d 0\nret.v"},
    {"number minus constant", "push.d 5\npop.v.d -7:100000\npush.v -7:100000\npush.d 1\nsub.d.v\nret.v"},
    {"int32 minus constant", "push.i 5\nconv.i.v\npop.v.v -7:100000\npush.v -7:100000\npush.d 1\nsub.d.v\nret.v"},
    {"string minus constant", "push.s 0\npop.v.s -7:100000\npush.v -7:100000\npush.d 1\nsub.d.v\nret.v"},
    {"string times constant", "push.s 0\npop.v.s -7:100000\npush.v -7:100000\npush.d 3\nmul.d.v\nret.v"},
    {"counter stored", "push.d 5\npop.v.d -7:100001\npush.v -7:100001\npush.e 1\nadd.e.v\npop.v.v -7:100001\npush.v -7:100001\nret.v"},
    {"counter on a string", "push.s 0\npop.v.s -7:100001\npush.v -7:100001\npush.e 1\nadd.e.v\npop.v.v -7:100001\npush.v -7:100001\nret.v"},
    {"constant mod on a number", "push.d 23\npush.d 7\nmod.d.v\nret.v"},
    {"constant mod on a negative number", "push.d -21\npush.d 7\nmod.d.v\nret.v"},
    {"constant division", "push.d 1\npush.d 4\ndiv.d.v\nret.v"},
    {"constant add on a string", "push.s 0\nconv.s.v\npush.d 7\nadd.d.v\nret.v"},
    {"mod by zero constant", "push.d 23\npush.d 0\nmod.d.v\nret.v"},
    {"local mod zero constant", "push.d 5\npop.v.d -7:100000\npush.v -7:100000\npush.d 0\nmod.d.v\nret.v"},
    {"local mod zero constant stored",
     "push.d 5\npop.v.d -7:100000\npush.v -7:100000\npush.d 0\nmod.d.v\npop.v.v -7:100001\npush.v -7:100001\nret.v"},
    {"argument mod zero constant passed to a script", "push.v -13:0\npush.d 0\nmod.d.v\ncall.i 100050 1\nret.v",
     true},
    {"local mod tiny constant", "push.d 5\npop.v.d -7:100000\npush.v -7:100000\npush.d 1e-11\nmod.d.v\nret.v"},
    {"local mod small constant", "push.d 5\npop.v.d -7:100000\npush.v -7:100000\npush.d 1e-10\nmod.d.v\nret.v"},
    {"local divided by zero constant",
     "push.d 5\npop.v.d -7:100000\npush.v -7:100000\npush.d 0\ndiv.d.v\nret.v"},
    {"sum stored", "push.d 2\npush.d 3\nadd.v.v\npop.v.v -7:100000\npush.v -7:100000\nret.v"},
    {"strings joined and stored", "push.s 0\nconv.s.v\npush.s 1\nconv.s.v\nadd.v.v\npop.v.v -7:100000\npush.v -7:100000\nret.v"},
    {"mod by zero stored", "push.d 2\npush.d 0\nmod.v.v\npop.v.v -7:100000\npush.v -7:100000\nret.v"},
    {"an empty stack under a fused constant", "push.d 7\nmod.d.v\nret.v"},
    {"argument returned", "push.v -13:0\nret.v", true},
    {"a missing argument returned", "push.v -13:0\nret.v"},
    {"a string local returned", "push.s 0\npop.v.s -7:100000\npush.v -7:100000\nret.v"},
    {"an int32 local returned", "push.i 3\nconv.i.v\npop.v.v -7:100000\npush.v -7:100000\nret.v"},
    {"sum returned", "push.d 2\npush.d 3\nadd.v.v\nret.v"},
    {"product of a string returned", "push.s 0\nconv.s.v\npush.d 3\nmul.v.v\nret.v"},
    {"mod by zero returned", "push.d 2\npush.d 0\nmod.v.v\nret.v"},
    {"argument compared", "push.v -13:0\npush.d 2\nset.gt.d.v\nbf no\npush.d 1\nret.v\nno:\npush.d 0\nret.v", true},
    {"argument minus constant", "push.v -13:0\npush.d 1\nsub.d.v\nret.v", true},
    {"a missing argument compared", "push.v -13:0\npush.d 2\nset.gt.d.v\nbf no\npush.d 1\nret.v\nno:\npush.d 0\nret.v"},
    {"a missing argument minus constant", "push.v -13:0\npush.d 1\nsub.d.v\nret.v"},
    {"a comparison falling through to a returned local",
     "push.d 1\npop.v.d -7:100000\npush.v -7:100000\npush.d 2\nset.lt.d.v\nbf no\npush.v -7:100000\nret.v\nno:\npush.d 0\nret.v"},
    {"a comparison branching past a returned local",
     "push.d 3\npop.v.d -7:100000\npush.v -7:100000\npush.d 2\nset.lt.d.v\nbf no\npush.v -7:100000\nret.v\nno:\npush.d 0\nret.v"},
    {"a comparison falling through to a returned string local",
     "push.s 0\npop.v.s -7:100001\npush.d 1\npop.v.d -7:100000\npush.v -7:100000\npush.d 2\nset.lt.d.v\nbf no\npush.v -7:100001\nret.v\nno:\npush.d 0\nret.v"},
    {"an argument compared and returned", "push.v -13:0\npush.d 5\nset.lt.d.v\nbf no\npush.v -13:0\nret.v\nno:\npush.d 0\nret.v", true},
    {"two comparisons in a row", "push.d 1\npop.v.d -7:100000\npush.v -7:100000\npush.d 2\nset.lt.d.v\nbf no\npush.v -7:100000\npush.d 0\nset.gt.d.v\nbf no\npush.d 1\nret.v\nno:\npush.d 0\nret.v"},
    {"argument minus constant passed to a missing script", "push.v -13:0\npush.d 1\nsub.d.v\ncall.i 100050 1\nret.v", true},
    {"argument minus constant passed with too few arguments", "push.v -13:0\npush.d 1\nsub.d.v\ncall.i 100050 2\nret.v", true},
    {"a missing argument minus constant passed to a script", "push.v -13:0\npush.d 1\nsub.d.v\ncall.i 100050 1\nret.v"},
    // Kinds the steps were not made for: bools, int64 values, undefined and a negative zero.
    {"a bool local compared", "push.b 1\nconv.b.v\npop.v.v -7:100000\npush.v -7:100000\npush.d 0.5\nset.gt.d.v\nbf no\npush.d 1\nret.v\nno:\npush.d 0\nret.v"},
    {"a bool local compared with a counter", "push.b 1\nconv.b.v\npop.v.v -7:100000\npush.v -7:100000\npush.i 1\nset.eq.i.v\nbf no\npush.d 1\nret.v\nno:\npush.d 0\nret.v"},
    {"a bool local minus constant", "push.b 1\nconv.b.v\npop.v.v -7:100000\npush.v -7:100000\npush.d 3\nsub.d.v\nret.v"},
    {"a bool local plus counter, stored", "push.b 1\nconv.b.v\npop.v.v -7:100001\npush.v -7:100001\npush.e 1\nadd.e.v\npop.v.v -7:100001\npush.v -7:100001\nret.v"},
    {"a bool local returned", "push.b 1\nconv.b.v\npop.v.v -7:100000\npush.v -7:100000\nret.v"},
    {"an int64 local compared", "push.l 5000000000\nconv.l.v\npop.v.v -7:100000\npush.v -7:100000\npush.d 2\nset.gt.d.v\nbf no\npush.d 1\nret.v\nno:\npush.d 0\nret.v"},
    {"an int64 local times constant, stored", "push.l 5000000000\nconv.l.v\npop.v.v -7:100000\npush.v -7:100000\npush.d 2\nmul.d.v\npop.v.v -7:100001\npush.v -7:100001\nret.v"},
    {"an int64 local returned", "push.l 5000000000\nconv.l.v\npop.v.v -7:100000\npush.v -7:100000\nret.v"},
    {"an undefined local compared", "pop.v.u -7:100000\npush.v -7:100000\npush.d 2\nset.ne.d.v\nbf no\npush.d 1\nret.v\nno:\npush.d 0\nret.v"},
    {"an undefined local returned", "pop.v.u -7:100000\npush.v -7:100000\nret.v"},
    {"bools summed and stored", "push.b 1\nconv.b.v\npush.b 1\nconv.b.v\nadd.v.v\npop.v.v -7:100000\npush.v -7:100000\nret.v"},
    {"int64 values summed and returned", "push.l 5000000000\nconv.l.v\npush.l 1\nconv.l.v\nadd.v.v\nret.v"},
    {"a negative zero local plus zero, stored", "push.d -0\npop.v.d -7:100000\npush.v -7:100000\npush.d 0\nadd.d.v\npop.v.v -7:100001\npush.v -7:100001\nret.v"},
    {"a negative zero local mod a constant", "push.d -0\npop.v.d -7:100000\npush.v -7:100000\npush.d 3\nmod.d.v\nret.v"},
    // Numbers at the edges of the comparison: a NaN orders with nothing (not equal included), two
    // infinities of one sign are equal, the int32 minimum is an ordinary int32.
    {"a NaN local compared not equal", "push.d nan\npop.v.d -7:100000\npush.v -7:100000\npush.d 1\nset.ne.d.v\nbf no\npush.d 1\nret.v\nno:\npush.d 0\nret.v"},
    {"a NaN local compared equal with a counter, bt", "push.d nan\npop.v.d -7:100000\npush.v -7:100000\npush.i 1\nset.eq.i.v\nbt yes\npush.d 0\nret.v\nyes:\npush.d 1\nret.v"},
    {"a NaN local times constant returned", "push.d nan\npop.v.d -7:100000\npush.v -7:100000\npush.d 2\nmul.d.v\nret.v"},
    {"an infinite local compared equal with an infinite constant", "push.d inf\npop.v.d -7:100000\npush.v -7:100000\npush.d inf\nset.eq.d.v\nbf no\npush.d 1\nret.v\nno:\npush.d 0\nret.v"},
    {"an infinite local above a large constant", "push.d inf\npop.v.d -7:100000\npush.v -7:100000\npush.d 1e300\nset.gt.d.v\nbf no\npush.d 1\nret.v\nno:\npush.d 0\nret.v"},
    {"infinite locals subtracted, stored", "push.d inf\npop.v.d -7:100000\npush.v -7:100000\npush.v -7:100000\nsub.v.v\npop.v.v -7:100001\npush.v -7:100001\nret.v"},
    {"an int32 minimum local below a counter", "push.i -2147483648\nconv.i.v\npop.v.v -7:100000\npush.v -7:100000\npush.i -1\nset.lt.i.v\nbf no\npush.d 1\nret.v\nno:\npush.d 0\nret.v"},
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface is used here because VMTest already brings the googletest fixture base;
// TestWithParam would bring in a second one.
class VMFusedRunTest : public vmtest::VMTest, public ::testing::WithParamInterface<RunCase> {
 protected:
  // The kind is kept beside the value because Shown leaves it out: a real 0 and an undefined
  // result with a zero payload would otherwise print the same.
  struct Outcome {
    uint32_t kind;
    std::string value;
    size_t errors;
    std::string error;
  };
  // Runs the row once, from a newly assembled Program, and reduces what happened to plain values
  // that outlive the unit. The flag picks the loop through the debugger seam; everything else is
  // the same for both runs.
  Outcome RunIn(bool debugger) {
    const bool withArgument = GetParam().argument;
    if (debugger) Code_Seams().debuggerConnected = [] { return true; };
    Program p(GetParam().program);
    Lines lines = LinesOf(GetParam().program, p.bytes);
    p.unit->lineTable = VMBuffer_Wrap(lines.table.data(), static_cast<int32_t>(lines.table.size()));
    p.unit->text = lines.source.c_str();
    // The list of exit codes keeps growing over both runs of a test, so the errors of this run are
    // counted as the difference from here.
    const size_t before = errors_.ExitCodes().size();
    RValue result;
    // Payload and flags are cleared as well as the kind, since Shown prints them. A program that
    // stops on an error before its return would otherwise compare whatever bytes were on the
    // stack.
    result.v64 = 0;
    result.flags = 0;
    result.kind = VALUE_UNDEFINED;
    RValue argument;
    argument.val = 4;
    argument.flags = 0;
    argument.kind = VALUE_REAL;
    // The argument's address is passed in either case; the count of 0 or 1 alone tells the code
    // whether argument 0 exists.
    VM_ExecCodeWith(p.unit.get(), nullptr, nullptr, &result, nullptr, withArgument ? 1 : 0, &argument, nullptr);
    // The outcome copies the text out of the result, so it has to be built before RValue_Free
    // below gives the string up.
    Outcome o{RValue_Kind(&result), Shown(result), errors_.ExitCodes().size() - before, ""};
    // The last error is read only if this run reported one, because the text could otherwise be
    // left from an earlier run.
    if (o.errors != 0) o.error = Error_GetLast();
    RValue_Free(&result);
    VMBuffer_Free(p.unit->lineTable);
    // The buffer was wrapped here and is freed here. The pointer is cleared so that the unit does
    // not go into its own destruction holding a freed table.
    p.unit->lineTable = nullptr;
    // Without this reset the debugger would still count as connected afterwards, and a later plain
    // run would compare the debugger-aware loop with itself.
    Code_ResetSeams();
    return o;
  }
};

TEST_P(VMFusedRunTest, ThePlainLoopMatchesTheDebuggerLoop) {
  // In the rows, push.s 0 gives "abc", which is not a number, and push.s 1 gives "2", which reads
  // as one. The table has to live through both runs.
  vmtest::StringTable strings({"abc", "2"});
  const Outcome plain = RunIn(false);
  const Outcome stepped = RunIn(true);
  EXPECT_EQ(plain.kind, stepped.kind) << GetParam().name;
  EXPECT_EQ(plain.value, stepped.value) << GetParam().name;
  // The count matters beside the text, as the text is only that of the last error: a loop
  // reporting the same error twice would otherwise pass.
  EXPECT_EQ(plain.errors, stepped.errors) << GetParam().name;
  EXPECT_EQ(plain.error, stepped.error) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Table, VMFusedRunTest, ::testing::ValuesIn(kRunCases));

// These tests state the expected outcome themselves. The table above shows only that the loops
// agree, which they would also do if both were wrong in the same way.
class VMFusedTest : public vmtest::VMTest {};

TEST_F(VMFusedTest, AnErrorInsideASequenceNamesItsOwnLine) {
  vmtest::StringTable strings({"abc"});
  const char* const text = "push.s 0\npop.v.s -7:100000\npush.v -7:100000\npush.d 2\nset.lt.d.v\nbf no\npush.d 1\nret.v\nno:\npush.d 0\nret.v";
  Program p(text);
  Lines lines = LinesOf(text, p.bytes);
  p.unit->lineTable = VMBuffer_Wrap(lines.table.data(), static_cast<int32_t>(lines.table.size()));
  p.unit->text = lines.source.c_str();
  RunProgram(p);
  ASSERT_TRUE(Failed());
  // The comparison (line 5) fails, not the push that heads the sequence.
  EXPECT_THAT(LastError(), HasSubstr("(line 5) - set.lt.d.v"));
  VMBuffer_Free(p.unit->lineTable);
  p.unit->lineTable = nullptr;
}

// A variable mod a constant that counts as zero reports as mod does, whatever follows it.
TEST_F(VMFusedTest, AVariableModAZeroConstantIsReported) {
  // The programs put a return, a store to a local and a script call after the mod, as each of
  // these could extend a fused sequence. The last one uses -1e-11 to show that a tiny negative
  // constant counts as zero too.
  for (const char* const text : {
           "push.d 5\npop.v.d -7:100000\npush.v -7:100000\npush.d 0\nmod.d.v\nret.v",
           "push.d 5\npop.v.d -7:100000\npush.v -7:100000\npush.d 0\nmod.d.v\npop.v.v -7:100001\npush.d 1\nret.d",
           "push.d 5\npop.v.d -7:100000\npush.v -7:100000\npush.d 0\nmod.d.v\ncall.i 100050 1\nret.v",
           "push.d 5\npop.v.d -7:100000\npush.v -7:100000\npush.d -1e-11\nmod.d.v\nret.v",
       }) {
    SCOPED_TRACE(text);
    const size_t before = errors_.ExitCodes().size();
    Run(text);
    EXPECT_EQ(errors_.ExitCodes().size(), before + 1);
    // LastError is looked at only when this program added an error; otherwise the text of the
    // previous program could satisfy the check.
    if (errors_.ExitCodes().size() > before) {
      EXPECT_THAT(LastError(), HasSubstr("DoMod :: Divide by zero"));
    }
  }
}

TEST_F(VMFusedTest, ArgumentsAreReadInPlace) {
  // The shape a recursive script takes: its argument compared, then the argument less one.
  const char* const text = "push.v -13:0\npush.d 2\nset.lt.d.v\nbf big\npush.d 1\nret.v\nbig:\npush.v -13:0\npush.d 1\nsub.d.v\nret.v";
  // With the argument 10 the comparison 10 < 2 is false, so bf jumps to "big", where the argument
  // is read again and 10 - 1 = 9 is returned. An argument damaged by the first read would show in
  // that 9.
  Program p(text);
  RValue result;
  result.v64 = 0;
  result.flags = 0;
  result.kind = VALUE_UNDEFINED;
  RValue argument;
  argument.val = 10;
  argument.flags = 0;
  argument.kind = VALUE_REAL;
  VM_ExecCodeWith(p.unit.get(), nullptr, nullptr, &result, nullptr, 1, &argument, nullptr);
  EXPECT_FALSE(Failed()) << LastError();
  EXPECT_EQ(RValue_Kind(&result), VALUE_REAL);
  EXPECT_EQ(result.val, 9.0);
}

TEST_F(VMFusedTest, ABreakpointInsideASequenceBreaksThere) {
  // A static can be used by the handler below without a capture, which keeps the lambda
  // convertible to a plain function pointer. It outlives the test, so it is set back to 0 on each
  // run.
  static int waits = 0;
  waits = 0;
  Code_Seams().debuggerConnected = [] { return true; };
  VM_SetBreakHandler([] { ++waits; });
  Program p("push.d 1\npop.v.d -7:100000\npush.v -7:100000\npush.d 2\nset.lt.d.v\nbf no\npush.d 1\nret.v\nno:\npush.d 0\nret.v");
  // On the comparison, instruction 4: inside the push, push, set, bf sequence.
  int32_t at = 0;
  // Steps over the four instructions before the comparison (push.d, pop, push.v, push.d), which
  // leaves the offset on set.lt.d.v.
  for (int k = 0; k < 4; ++k) {
    uint32_t w;
    std::memcpy(&w, p.bytes.data() + at, 4);
    at += 4 + static_cast<int32_t>(VM_OperandSize(w));
  }
  // The breakpoint is an address inside p.bytes, so the patches and the breakpoint have to be
  // removed while p is still alive.
  VM_SetBreakpoint(p.bytes.data() + at, nullptr, 0);
  VM_ApplyBreakpointPatches();
  RValue result = RunProgram(p);
  EXPECT_FALSE(Failed()) << LastError();
  // Exactly one stop: none for the push at the head of the sequence and no second one when the
  // comparison is resumed. The run then goes on as normal, 1 < 2 holds and 1 is returned.
  EXPECT_EQ(waits, 1);
  EXPECT_EQ(result.val, 1.0);
  VM_RemoveBreakpointPatches();
  VM_ClearAllBreakpoints();
  VM_SetBreakHandler(nullptr);
}

}  // namespace vm_fused_test
