/*
 * Checks how the Arg_ accessors convert, refuse and default the arguments of a built-in, and how
 * the scratch arena grows and gives space back. Accessor tests run inside a registered built-in:
 * Call builds the values, stores the test's lambda in a global and calls by index, and the
 * built-in hands its arguments to that lambda. Messages therefore carry a function name, and are
 * read back from the last stored error. The arena tests call the arena directly and start from an
 * empty one, because their expected capacities depend on it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "runner/Code/Arguments.h"
#include "runner/Code/CountedString.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Code/ScratchArena.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ErrorCapture.h"

// A namespace of its own: its Val is not the data-structure tests' Val.
namespace function_arguments_test {

// Calls the accessor inside a built-in named "probe_fn" so messages carry its name.
std::function<void(RValue*)> g_Body;
// Registered by address and so unable to capture anything, which is why the body travels through
// g_Body. It leaves the result untouched.
void Probe(RValue*, CInstance*, CInstance*, int, RValue* args) { g_Body(args); }

// An argument written as a short list. The kind decides which field Build reads: d for Real and
// Bool, i for the integers and Ptr, s for String. Fields fill in order, so an integer needs a 0
// for d first, as in {Val::Int32, 0, -7}.
struct Val {
  enum Kind { Real, Bool, Int32, Int64, String, NullString, Undefined, Array, Ptr } kind;
  double d = 0;
  int64_t i = 0;
  const char* s = nullptr;
};

// Starts from the unset state because Call passes array elements that it has not initialised
// itself.
void Build(RValue* v, const Val& val) {
  RValue_InitUnset(v);
  switch (val.kind) {
    case Val::Real: RValue_SetReal(v, val.d); break;
    // The payload is overwritten after the setter so that a bool can hold a value such as 0.3,
    // which the truth test needs.
    case Val::Bool: RValue_SetBool(v, true); v->val = val.d; break;
    case Val::Int32: RValue_SetInt32(v, static_cast<int32_t>(val.i)); break;
    case Val::Int64: RValue_SetInt64(v, val.i); break;
    case Val::String: RValue_SetString(v, val.s); break;
    // Still a string in kind, but made from a null text pointer; that is a different case from
    // Undefined.
    case Val::NullString: RValue_SetString(v, nullptr); break;
    case Val::Undefined: RValue_SetUndefined(v); break;
    case Val::Array: RValue_SetNewArray(v); break;
    case Val::Ptr: RValue_SetPtr(v, reinterpret_cast<void*>(static_cast<intptr_t>(val.i))); break;
  }
}

// The message part of the last report ("...\n\n\n<message>\n####").
std::string LastMessage() {
  // Cuts the message out of a full report: it starts after the first run of three newlines, which
  // closes the header, and stops at the newline before the hash line. Without such a run, as when
  // nothing was reported, the result is empty.
  std::string last = Error_GetLast();
  size_t begin = last.find("\n\n\n");
  if (begin == std::string::npos) return "";
  begin += 3;
  // If no hash line follows, the search gives npos and substr simply runs to the end of the text.
  size_t end = last.find("\n#", begin);
  return last.substr(begin, end - begin);
}

class FunctionArgs : public ::testing::Test {
 protected:
  // Emptying the table first makes probe_fn its first entry, and Call relies on that when it
  // passes index 0.
  void SetUp() override {
    Code_Function_Free();
    RegisterBuiltinFunction("probe_fn", &Probe, -1);
  }
  void TearDown() override {
    Code_Function_Free();
    ScratchArena_Free();
    // The stored lambda may hold references to locals of the finished test, so it is dropped here.
    g_Body = nullptr;
  }
  // Runs `body` on the values as the arguments of probe_fn and releases them afterwards.
  void Call(std::initializer_list<Val> vals, std::function<void(RValue*)> body) {
    // Room for four arguments and no check, so a test must not pass more. The second array exists
    // because the call takes pointers to the arguments, while the body receives them as one
    // indexable array.
    RValue values[4];
    RValue* pointers[4];
    int n = 0;
    for (const Val& v : vals) {
      Build(&values[n], v);
      pointers[n] = &values[n];
      ++n;
    }
    // Must be in place before the call below, since Probe runs whatever is stored at that moment.
    g_Body = std::move(body);
    RValue result;
    RValue_InitUnset(&result);
    CallBuiltinByIndex(nullptr, nullptr, &result, n, 0, pointers);
    // Only the first n slots were built, so only those are released. Texts that belong to an
    // argument must not be used after this point.
    for (int i = 0; i < n; ++i) RValue_Free(&values[i]);
  }
  ErrorCapture errors_;
  ConsoleCapture consoles_;
};

// One argument with the result expected from each numeric accessor, so a single row shows how the
// conversions differ.
struct NumberCase {
  const char* name;
  Val arg;
  double real;
  int32_t i32;
  uint32_t u32;
  int64_t i64;
};
// Keeps parameter bytes out of test names.
inline void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

class FunctionArgsNumbers : public FunctionArgs, public ::testing::WithParamInterface<NumberCase> {};

// An empty last error at the end proves that none of the five accessors complained.
TEST_P(FunctionArgsNumbers, ConvertWithoutReport) {
  const NumberCase& c = GetParam();
  Call({c.arg}, [&](RValue* args) {
    EXPECT_EQ(Arg_GetReal(args, 0), c.real);
    EXPECT_EQ(Arg_GetFloat(args, 0), static_cast<float>(c.real));
    EXPECT_EQ(Arg_GetInt32(args, 0), c.i32);
    EXPECT_EQ(Arg_GetUInt32(args, 0), c.u32);
    EXPECT_EQ(Arg_GetInt64(args, 0), c.i64);
  });
  EXPECT_STREQ(Error_GetLast(), "");
}

// Reals are cut toward zero, so -3.75 gives -3, or 0xFFFFFFFD when unsigned. Values too wide for
// 32 bits keep their low word: 4294967301 is 2^32 + 5 and gives 5, and 0x100000002 gives 2, while
// the 64-bit column keeps them whole.
INSTANTIATE_TEST_SUITE_P(
    FunctionArgsTable, FunctionArgsNumbers,
    ::testing::Values(
        NumberCase{"Real", {Val::Real, 3.75}, 3.75, 3, 3u, 3},
        NumberCase{"NegativeReal", {Val::Real, -3.75}, -3.75, -3, 0xFFFFFFFDu, -3},
        NumberCase{"RealBeyond32Bits", {Val::Real, 4294967301.0}, 4294967301.0, 5, 5u, 4294967301LL},
        NumberCase{"Bool", {Val::Bool, 1.0}, 1.0, 1, 1u, 1},
        NumberCase{"Int32", {Val::Int32, 0, -7}, -7.0, -7, 0xFFFFFFF9u, -7},
        NumberCase{"Int64", {Val::Int64, 0, 0x100000002LL}, 4294967298.0, 2, 2u, 0x100000002LL},
        NumberCase{"DigitString", {Val::String, 0, 0, "12"}, 12.0, 12, 12u, 12},
        NumberCase{"DigitStringWithSpaceAndExponent", {Val::String, 0, 0, "1.5e1 "}, 15.0, 15, 15u, 15},
        NumberCase{"HexString", {Val::String, 0, 0, "0x10"}, 16.0, 16, 16u, 16},
        // The model's text rules: hexadecimal gathers in a signed 32-bit integer, and any of its
        // white space (here a no-break space and a line separator) may follow the number.
        NumberCase{"HexStringWrapsAt32Bits", {Val::String, 0, 0, "0xFFFFFFFF"}, -1.0, -1, 0xFFFFFFFFu, -1},
        NumberCase{"HexStringBeyond32Bits", {Val::String, 0, 0, "0x100000005"}, 5.0, 5, 5u, 5},
        NumberCase{"DigitStringBeforeNoBreakSpace", {Val::String, 0, 0, "12\xC2\xA0"}, 12.0, 12, 12u, 12},
        NumberCase{"DigitStringBeforeLineSeparator", {Val::String, 0, 0, "7\xE2\x80\xA8"}, 7.0, 7, 7u, 7}),
    [](const ::testing::TestParamInfo<NumberCase>& info) { return info.param.name; });

// The call checks the fallback value itself, so a row covers both what the accessor returns after
// an error and what it reports.
struct ReportCase {
  const char* name;
  Val arg;
  std::function<void(RValue*)> call;
  const char* message;
};
// Keeps parameter bytes out of test names.
inline void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class FunctionArgsReports : public FunctionArgs, public ::testing::WithParamInterface<ReportCase> {};

// A valid number goes first, which puts the tested value at index 1. The message says "argument
// 2", so positions are printed counting from 1. The single exit code shows that the failure was
// reported once.
TEST_P(FunctionArgsReports, NameTheBuiltinPositionAndKind) {
  const ReportCase& c = GetParam();
  Call({Val{Val::Real, 0}, c.arg}, c.call);
  EXPECT_EQ(LastMessage(), c.message);
  EXPECT_EQ(errors_.ExitCodes(), std::vector<int>{1});
}

// The fallback is zero or false, except -1 for Arg_GetPtrOrNumber and empty text for
// Arg_GetString. Strings fail in two ways: "-12" is refused by type in Arg_GetReal, while "1abc"
// gets as far as conversion in Arg_GetInt32 and is reported with its text and nan. Arg_GetBool
// refuses even "1", and Arg_GetPtrOrNumber refuses a bool, which the other integer accessors
// convert.
INSTANTIATE_TEST_SUITE_P(
    FunctionArgsTable, FunctionArgsReports,
    ::testing::Values(
        ReportCase{"RealNegativeString", {Val::String, 0, 0, "-12"},
                   [](RValue* a) { EXPECT_EQ(Arg_GetReal(a, 1), 0.0); },
                   "probe_fn argument 2 incorrect type (string) expecting a Number (TBGR)"},
        ReportCase{"RealUndefined", {Val::Undefined}, [](RValue* a) { EXPECT_EQ(Arg_GetReal(a, 1), 0.0); },
                   "probe_fn argument 2 incorrect type (undefined) expecting a Number (TBGR)"},
        ReportCase{"FloatArray", {Val::Array}, [](RValue* a) { EXPECT_EQ(Arg_GetFloat(a, 1), 0.0f); },
                   "probe_fn argument 2 incorrect type (array) expecting a Number (TBGF)"},
        ReportCase{"BoolString", {Val::String, 0, 0, "1"}, [](RValue* a) { EXPECT_FALSE(Arg_GetBool(a, 1)); },
                   "probe_fn argument 2 incorrect type (string) expecting a Number (TBGB)"},
        ReportCase{"Int32Array", {Val::Array}, [](RValue* a) { EXPECT_EQ(Arg_GetInt32(a, 1), 0); },
                   "probe_fn argument 2 incorrect type (array) expecting a Number (TBGI32)"},
        ReportCase{"Int32NanString", {Val::String, 0, 0, "1abc"}, [](RValue* a) { EXPECT_EQ(Arg_GetInt32(a, 1), 0); },
                   "probe_fn argument 2 unable to convert to integer from provided string (1abc), result is nan"},
        ReportCase{"UInt32Undefined", {Val::Undefined}, [](RValue* a) { EXPECT_EQ(Arg_GetUInt32(a, 1), 0u); },
                   "probe_fn argument 2 incorrect type (undefined) expecting a Number (TBGU32)"},
        ReportCase{"Int64String", {Val::String, 0, 0, "x"}, [](RValue* a) { EXPECT_EQ(Arg_GetInt64(a, 1), 0); },
                   "probe_fn argument 2 incorrect type (string) expecting a Number"},
        ReportCase{"PtrOrNumberBool", {Val::Bool, 1.0}, [](RValue* a) { EXPECT_EQ(Arg_GetPtrOrNumber(a, 1), -1); },
                   "probe_fn argument 2 incorrect type (bool) expecting a Number or Pointer"},
        ReportCase{"PtrOrNumberString", {Val::String, 0, 0, "5"},
                   [](RValue* a) { EXPECT_EQ(Arg_GetPtrOrNumber(a, 1), -1); },
                   "probe_fn argument 2 incorrect type (string) expecting a Number or Pointer"},
        ReportCase{"StringUndefined", {Val::Undefined}, [](RValue* a) { EXPECT_STREQ(Arg_GetString(a, 1), ""); },
                   "probe_fn argument 2 incorrect type (undefined) expecting a String (TBGS)"}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return info.param.name; });

// The same 0.3 is true as a bool payload but false as a real, whereas 0.6 is true as a real.
// Merging the two branches would break one of these checks.
TEST_F(FunctionArgs, BoolReadsTheBoolPayloadButThresholdsNumbers) {
  Call({Val{Val::Bool, 0.3}, Val{Val::Real, 0.3}, Val{Val::Real, 0.6}, Val{Val::Undefined}}, [](RValue* a) {
    EXPECT_TRUE(Arg_GetBool(a, 0));
    EXPECT_FALSE(Arg_GetBool(a, 1));
    EXPECT_TRUE(Arg_GetBool(a, 2));
    EXPECT_FALSE(Arg_GetBool(a, 3));
  });
  EXPECT_STREQ(Error_GetLast(), "");  // undefined is false without a message
}

// The rule for integers is greater than zero, not different from zero, so -1 counts as false.
TEST_F(FunctionArgs, IntegerBoolsAreTrueOnlyAboveZero) {
  Call({Val{Val::Int32, 0, -1}, Val{Val::Int64, 0, 2}}, [](RValue* a) {
    EXPECT_FALSE(Arg_GetBool(a, 0));
    EXPECT_TRUE(Arg_GetBool(a, 1));
  });
}

// The signed 32-bit result follows from the 64-bit one: INT64_MIN has only its top bit set, so its
// low word is 0.
TEST_F(FunctionArgs, NanNumbersConvertToZeroOrTheLowestValue) {
  Call({Val{Val::Real, std::nan("")}}, [](RValue* a) {
    EXPECT_EQ(Arg_GetUInt32(a, 0), 0u);
    EXPECT_EQ(Arg_GetInt64(a, 0), INT64_MIN);
    EXPECT_EQ(Arg_GetInt32(a, 0), 0);  // low word of the lowest 64-bit value
  });
}

// 2^53 + 2^29 + 1 lies just above halfway between two floats: rounded once it goes up, while a
// detour through a double first lands on the halfway point and then rounds down to even.
TEST_F(FunctionArgs, Int64BecomesAFloatInOneRounding) {
  // Floats near 2^53 lie 2^30 apart, so the halfway point is 2^53 + 2^29 and the final 1 decides
  // the direction. Doubles lie 2 apart there and cannot hold that 1. The expected 0x1.000002p53 is
  // 2^53 + 2^30, the upper neighbour.
  const int64_t justAboveHalf = (int64_t{1} << 53) + (int64_t{1} << 29) + 1;
  Call({Val{Val::Int64, 0, justAboveHalf}, Val{Val::Int64, 0, -justAboveHalf}}, [](RValue* a) {
    EXPECT_EQ(Arg_GetFloat(a, 0), 0x1.000002p53f);
    EXPECT_EQ(Arg_GetFloat(a, 1), -0x1.000002p53f);
  });
}

// A pointer comes back as its address. Numbers are cut toward zero and to 32 bits: -2.9 gives -2
// and 0x100000005 gives 5.
TEST_F(FunctionArgs, PtrOrNumberGivesThePointerOrTheInteger) {
  Call({Val{Val::Ptr, 0, 0x1234}, Val{Val::Real, -2.9}, Val{Val::Int64, 0, 0x100000005LL}}, [](RValue* a) {
    EXPECT_EQ(Arg_GetPtrOrNumber(a, 0), 0x1234);
    EXPECT_EQ(Arg_GetPtrOrNumber(a, 1), -2);
    EXPECT_EQ(Arg_GetPtrOrNumber(a, 2), 5);
  });
}

// A whole real prints without decimals, and 2.5 prints with two. A string whose text is null reads
// as empty and is not an error.
TEST_F(FunctionArgs, StringGivesTextOfNumbersAndTheStringsOwnText) {
  Call({Val{Val::Real, 3}, Val{Val::Real, 2.5}, Val{Val::String, 0, 0, "own"}, Val{Val::NullString}},
       [](RValue* a) {
         EXPECT_STREQ(Arg_GetString(a, 0), "3");
         EXPECT_STREQ(Arg_GetString(a, 1), "2.50");
         // Compares addresses, not characters: a string argument must give its own text without a
         // copy.
         EXPECT_EQ(Arg_GetString(a, 2), a[2].pString->text);
         EXPECT_STREQ(Arg_GetString(a, 3), "");
       });
  EXPECT_STREQ(Error_GetLast(), "");
}

// Both texts are read only after the later allocations. A growth that moved old blocks, or one
// buffer shared by all conversions, would spoil the first.
TEST_F(FunctionArgs, ConvertedTextsSurviveArenaGrowth) {
  Call({Val{Val::Real, 1}, Val{Val::Int64, 0, 123456789}}, [](RValue* a) {
    const char* first = Arg_GetString(a, 0);
    ScratchArena_Alloc(ScratchArena_Capacity() * 4 + 100000);  // forces the arena to add a block
    const char* second = Arg_GetString(a, 1);
    ScratchArena_Alloc(1 << 20);
    EXPECT_STREQ(first, "1");
    EXPECT_STREQ(second, "123456789");
  });
}

// The converter is global and the fixture does not restore it, so the test must install null
// again. The second call shows that null brings back the built-in conversion, with "7" giving 7
// instead of 42.
TEST_F(FunctionArgs, ObjectModelToNumberIsInstallable) {
  Arg_SetToNumber([](const RValue*) { return 42.0; });
  Call({Val{Val::String, 0, 0, "7"}}, [](RValue* a) { EXPECT_EQ(Arg_GetReal(a, 0), 42.0); });
  Arg_SetToNumber(nullptr);
  Call({Val{Val::String, 0, 0, "7"}}, [](RValue* a) { EXPECT_EQ(Arg_GetReal(a, 0), 7.0); });
}

// With suppression on, three failing accessors still return their usual fallbacks and the body
// runs to its end; the pending flag is set and no exit is recorded.
TEST_F(FunctionArgs, SuppressedErrorsGiveTheFallbackResults) {
  g_ErrorState.suppressed = true;
  Call({Val{Val::Array}}, [](RValue* a) {
    EXPECT_EQ(Arg_GetReal(a, 0), 0.0);
    EXPECT_EQ(Arg_GetPtrOrNumber(a, 0), -1);
    EXPECT_STREQ(Arg_GetString(a, 0), "");
  });
  EXPECT_TRUE(g_ErrorState.pending);
  EXPECT_TRUE(errors_.ExitCodes().empty());
}

// ---- scratch arena ----------------------------------------------------------------------

class FunctionScratchArena : public ::testing::Test {
 protected:
  // Calls in earlier tests leave the arena grown.
  void SetUp() override { ScratchArena_Free(); }
  // Leaves nothing behind, so tests that follow do not inherit blocks or capacity from this one.
  void TearDown() override { ScratchArena_Free(); }
};

// Follows the growth rule step by step: a request that does not fit raises the capacity to the
// larger of 3/2 of itself and 3/2 of the used bytes plus the request.
TEST_F(FunctionScratchArena, GrowsByHalvesWithoutMovingEarlierAllocations) {
  char* a = static_cast<char*>(ScratchArena_Alloc(96));
  std::memset(a, 'a', 96);
  EXPECT_EQ(ScratchArena_Capacity(), 144u);  // 3/2 of the used bytes plus the request
  // 96 + 32 = 128 still fits in 144, so the capacity stays the same.
  char* b = static_cast<char*>(ScratchArena_Alloc(32));
  EXPECT_EQ(ScratchArena_Capacity(), 144u);
  char* c = static_cast<char*>(ScratchArena_Alloc(64));  // 128 + 64 > 144: grows to 3/2 of itself
  EXPECT_EQ(ScratchArena_Capacity(), 216u);
  char* d = static_cast<char*>(ScratchArena_Alloc(208));  // 324 < 192 + 208: 3/2 of the used plus request
  EXPECT_EQ(ScratchArena_Capacity(), 600u);
  std::memset(d, 'd', 208);
  // The older allocations are written only after the last growth, which shows that their addresses
  // are still good and that the regions do not overlap.
  std::memset(b, 'b', 32);
  std::memset(c, 'c', 64);
  EXPECT_EQ(a[95], 'a');
  EXPECT_EQ(b[0], 'b');
  EXPECT_EQ(c[63], 'c');
  // The sum of the requests, 96 + 32 + 64 + 208; capacity left unused in earlier steps is not
  // counted.
  EXPECT_EQ(ScratchArena_Used(), 400u);
}

TEST_F(FunctionScratchArena, ResetFreesEverythingAndKeepsTheCapacity) {
  ScratchArena_Alloc(100);
  ScratchArena_Alloc(1000);
  size_t capacity = ScratchArena_Capacity();
  ScratchArena_Reset();
  EXPECT_EQ(ScratchArena_Used(), 0u);
  EXPECT_EQ(ScratchArena_Capacity(), capacity);
  // Asks for the full capacity at once. If the space were still split over several blocks, this
  // request would force another growth.
  void* p = ScratchArena_Alloc(capacity);
  EXPECT_NE(p, nullptr);
  EXPECT_EQ(ScratchArena_Capacity(), capacity);  // one block of the whole capacity after a reset
}

// A mark is the number of bytes used at that moment, and releasing to it must undo later
// allocations both within a block and across blocks.
TEST_F(FunctionScratchArena, ReleaseKeepsWhatCameBeforeTheMark) {
  char* before = static_cast<char*>(ScratchArena_Alloc(32));
  std::memset(before, 'b', 32);
  const size_t mark = ScratchArena_Mark();
  const size_t capacity = ScratchArena_Capacity();
  // The first request of 32 gave a capacity of 48, so these 8 bytes need no new block.
  char* same = static_cast<char*>(ScratchArena_Alloc(8));  // fits the first block
  ScratchArena_Release(mark);
  EXPECT_EQ(ScratchArena_Used(), mark);
  EXPECT_EQ(ScratchArena_Alloc(8), same);  // the space after the mark is reused
  ScratchArena_Alloc(100000);              // a further block, given back whole
  // Drops the 8 bytes and the large block together, so the capacity falls back to its earlier
  // value while the bytes before the mark keep their content.
  ScratchArena_Release(mark);
  EXPECT_EQ(ScratchArena_Used(), mark);
  EXPECT_EQ(ScratchArena_Capacity(), capacity);
  EXPECT_EQ(before[0], 'b');
  EXPECT_EQ(before[31], 'b');
  // Releasing to 0 empties the arena, so the earlier pointers must not be used from here on.
  ScratchArena_Release(0);
  EXPECT_EQ(ScratchArena_Used(), 0u);
}

}  // namespace function_arguments_test
