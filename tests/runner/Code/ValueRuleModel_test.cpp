// Comparison, conversion and number text of scalar values against a direct model of their rules,
// over random values drawn from the edges of every rule; damaged value bytes read back stably.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <strings.h>

#include "ValueTestSupport.h"
#include "runner/Code/RealTruncate.h"
#include "runner/Code/ValueBytes.h"
#include "runner/Code/ValueCompare.h"
#include "runner/Code/ValueConvert.h"
#include "runner/Code/ValueText.h"
#include "runner/Platform/MemoryManager.h"

namespace value_rule_model_test {

// Checks the value functions by stating each rule a second time in plain C++ and comparing the two
// results on random input. A small description of a value is drawn first; it is built into a real
// RValue for the runtime, while the model works out the expected result from the description
// alone. Number text is modelled straight from a double. The last test has no model: it damages
// encoded bytes and asks that whatever can still be read encodes stably. Seeds are constants, and
// the three model tests stop after 20 mismatches to keep a broken rule readable.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Passed to RValue_Compare and used by the model, so both sides must take it from here. The bound
// is inclusive: 1.000001 and 1.0 compare equal, and so do 1e-5 and 0.0.
constexpr double kEpsilon = 0.00001;

// Neighbours around each limit: 0.5 and 0.51 for the bool threshold, 2147483648.0 just past int32,
// 16777217.0 as the first whole number a float cannot hold, and 4294967301.0, which is 2^32 + 5
// and so becomes 5 when cut to 32 bits.
const double kNumbers[] = {0.0, -0.0, 1.0, -1.0, 0.5, 0.51, 0.3, 0.1 + 0.2, 1e-5, -1e-5, 1.00001, 1.000001, 10.0,
                           16.0, 5.0, -3.0, -2.9, 2.5, 2147483647.0, 2147483648.0, -2147483648.0, -2147483649.0,
                           9.2e18, -9.3e18, 1e20, kInf, -kInf, kNaN, 16777217.0, 4294967301.0, 3.0000001, 2.99999};
// A null text and an empty text are separate cases: null counts as zero without an error, while ""
// fails to parse.
const char* const kTexts[] = {"10", "10.000001", " 5", "abc", "", nullptr, "0x10", "inf", "-inf", "nan", "true",
                              "FALSE", "4294967301", "-3", "1e400", "9999999999999999999", "0.5", "0.7", "\xC3", "a",
                              "b", "ab", "12abc", "  -2.9", "+1", "1", "0", "yes", "2147483648"};

// Int64 values also travel in the double, so an entry added for them must be exactly representable
// as one.
struct Pick {
  uint32_t kind;
  double number;      // real, bool, int32, int64 (already in range for the integer kinds)
  const char* text;   // string
  int pointer;        // ptr: index into a small table
};

// Only the addresses matter. As elements of one array they are ordered like their indices, so the
// model can compare indices instead of pointers.
int g_Cells[4];

Pick RandomPick(std::mt19937& rng) {
  // VALUE_REAL and VALUE_STRING are listed twice, so each is drawn 2 times in 11 and the string
  // and number rules meet more often.
  static const uint32_t kinds[] = {VALUE_REAL, VALUE_BOOL, VALUE_INT32, VALUE_INT64, VALUE_STRING,
                                   VALUE_UNDEFINED, VALUE_PTR, VALUE_NULL, VALUE_VEC3, VALUE_REAL, VALUE_STRING};
  Pick p{kinds[rng() % (sizeof kinds / sizeof kinds[0])], 0.0, nullptr, 0};
  const double n = kNumbers[rng() % (sizeof kNumbers / sizeof kNumbers[0])];
  switch (p.kind) {
    case VALUE_REAL:
    // Bools get the same doubles as reals, such as 2.5 or NaN, because the rules sometimes
    // truncate a bool's number and sometimes test it against 0.5.
    case VALUE_BOOL:
      p.number = n;
      break;
    case VALUE_INT32: {
      const int32_t ints[] = {0, 1, -1, 5, -3, 10, 16, 2147483647, INT32_MIN, 16777217, 3, 2};
      p.number = ints[rng() % (sizeof ints / sizeof ints[0])];
      break;
    }
    case VALUE_INT64: {
      // Each entry must lie inside the int64 range, since it is later cast back without any check;
      // 9.2e18 is just below 2^63.
      const double ints[] = {0, 1, -1, 5, -3, 10, 16, 2147483648.0, -2147483649.0, 4294967301.0, 9.2e18};
      p.number = ints[rng() % (sizeof ints / sizeof ints[0])];
      break;
    }
    case VALUE_STRING:
      p.text = kTexts[rng() % (sizeof kTexts / sizeof kTexts[0])];
      break;
    case VALUE_PTR:
      p.pointer = static_cast<int>(rng() % 4);
      break;
    default:
      break;
  }
  return p;
}

void Build(RValue* v, const Pick& p) {
  switch (p.kind) {
    case VALUE_STRING:
      RValue_SetString(v, p.text);
      break;
    case VALUE_PTR:
      RValue_SetPtr(v, &g_Cells[p.pointer]);
      break;
    case VALUE_INT64:
      MakeValue(v, VALUE_INT64, 0);
      v->v64 = static_cast<int64_t>(p.number);
      break;
    default:
      MakeValue(v, p.kind, p.number);
      break;
  }
}

template <typename T>
int Order(T a, T b) {
  // Both arguments are converted to T before comparing, so the T a caller names decides the width
  // at which the rule works.
  return a == b ? 0 : (a < b ? -1 : 1);
}

bool IsNumberOrBool(uint32_t k) { return k == VALUE_REAL || k == VALUE_BOOL; }

bool ModelParseReal(const char* text, double* out) {
  char* end = nullptr;
  *out = std::strtod(text, &end);
  // Success means at least one character was consumed; the rest is ignored. "12abc" gives 12 and
  // "0x10" gives 16, while "abc" and "" fail. The text must not be null.
  return end != text;
}
bool ModelParseInt64(const char* text, int64_t* out) {
  char* end = nullptr;
  *out = std::strtoll(text, &end, 10);
  // Base 10 stops at the first other character: "0x10" gives 0, "0.7" gives 0 and "1e400" gives 1,
  // all as successes. "inf" fails here although it parses as a real.
  return end != text;
}
bool ModelParseBool(const char* text, bool* out) {
  double d = 0;
  // The number reading comes first, so "0.5" is false, "0.7" is true and "nan" is a valid false.
  // Only text that is no number is tried as a word, in any letter case; "yes" fails.
  if (ModelParseReal(text, &d)) {
    *out = d > 0.5;
    return true;
  }
  *out = strcasecmp(text, "true") == 0;
  return *out || strcasecmp(text, "false") == 0;
}

// The comparison rule of a string (text s, left when stringLeft) with a number-like value; 2 when none.
int ModelStringWith(const char* s, const Pick& o, bool stringLeft, bool* parseFailed) {
  int r;
  switch (o.kind) {
    case VALUE_REAL: {
      double d = 0;
      // A null text skips parsing and keeps the zero, so it compares as 0 and is not a parse
      // failure.
      if (s != nullptr && !ModelParseReal(s, &d)) {
        *parseFailed = true;
        // Returned before the sign is turned at the end, so unparsable text gives 1 on whichever
        // side it stands. The NaN case below does the same.
        return 1;
      }
      if (std::isnan(d) || std::isnan(o.number)) return 1;
      // No epsilon here: "10.000001" against the real 10.0 gives 1, although two reals that close
      // compare equal.
      r = d == o.number ? 0 : (d < o.number ? -1 : 1);
      break;
    }
    case VALUE_BOOL: {
      bool b = false;
      if (s != nullptr && !ModelParseBool(s, &b)) {
        *parseFailed = true;
        return 1;
      }
      // The text becomes 0 or 1, but the other side is truncated, not tested against 0.5. "true"
      // against the bool 0.51 is 1 against 0 and gives 1; against 2.5 it is 1 against 2 and gives
      // -1.
      r = Order<int64_t>(b ? 1 : 0, Real_Truncate<int64_t>(o.number));
      break;
    }
    case VALUE_INT32:
    case VALUE_INT64: {
      int64_t n = 0;
      if (s != nullptr && !ModelParseInt64(s, &n)) {
        *parseFailed = true;
        return 1;
      }
      // For an int32 the parsed text is cut to 32 bits first: "4294967301" becomes 5 and equals an
      // int32 5. Against an int64 5 it stays whole and is greater.
      r = o.kind == VALUE_INT32 ? Order<int32_t>(static_cast<int32_t>(n), static_cast<int32_t>(o.number))
                                : Order<int64_t>(n, static_cast<int64_t>(o.number));
      break;
    }
    default:
      return 2;
  }
  // The order was worked out with the string on the left: "10" against 16.0 is -1, so 16.0 against
  // "10" is 1.
  return stringLeft ? r : -r;
}

int ModelCompare(const Pick& l, const Pick& r, bool* parseFailed) {
  // The first matching pair of kinds decides, so the order of these checks is part of the rules.
  // parseFailed is only ever set, so the caller must start it at false.
  const uint32_t lk = l.kind, rk = r.kind;
  if (IsNumberOrBool(lk) && IsNumberOrBool(rk)) {
    // Equal infinities need their own test: their difference is NaN, which would fall through to
    // 1.
    if (std::isinf(l.number) && l.number == r.number) return 0;
    const double d = l.number - r.number;
    if (std::fabs(d) <= kEpsilon) return 0;
    // A NaN difference fails both tests and gives 1, so NaN against NaN is 1, not 0.
    return d < 0 ? -1 : 1;
  }
  if ((lk == VALUE_INT32 && rk == VALUE_REAL) || (lk == VALUE_REAL && rk == VALUE_INT32)) {
    // This pair is compared as floats. Int32 2147483647 and real 2147483648.0 both round to
    // 2147483648.0f and are equal, though as doubles they differ by 1.
    const float d = static_cast<float>(lk == VALUE_INT32 ? static_cast<float>(static_cast<int32_t>(l.number))
                                                         : static_cast<float>(l.number)) -
                    static_cast<float>(rk == VALUE_INT32 ? static_cast<float>(static_cast<int32_t>(r.number))
                                                         : static_cast<float>(r.number));
    if (std::fabs(d) <= kEpsilon) return 0;
    return d < 0 ? -1 : 1;
  }
  // Against an int64 the real is truncated and no epsilon applies: 0.51 equals int64 0, while
  // against int32 0 the float rule above gives 1.
  if (IsNumberOrBool(lk) && rk == VALUE_INT64)
    return Order<int64_t>(Real_Truncate<int64_t>(l.number), static_cast<int64_t>(r.number));
  if (lk == VALUE_INT64 && IsNumberOrBool(rk))
    return Order<int64_t>(static_cast<int64_t>(l.number), Real_Truncate<int64_t>(r.number));
  if (lk == VALUE_BOOL && rk == VALUE_INT32)
    return Order<int32_t>(Real_Truncate<int32_t>(l.number), static_cast<int32_t>(r.number));
  if (lk == VALUE_INT32 && rk == VALUE_BOOL)
    return Order<int32_t>(static_cast<int32_t>(l.number), Real_Truncate<int32_t>(r.number));
  if ((lk == VALUE_INT32 || lk == VALUE_INT64) && (rk == VALUE_INT32 || rk == VALUE_INT64))
    return Order<int64_t>(static_cast<int64_t>(l.number), static_cast<int64_t>(r.number));
  if (lk == VALUE_STRING && rk == VALUE_STRING) {
    const char* a = l.text;
    const char* b = r.text;
    const bool aEmpty = a == nullptr || *a == '\0';
    const bool bEmpty = b == nullptr || *b == '\0';
    // Null equals an empty text but sorts after any other text: null against "abc" is 1, and "abc"
    // against null is -1.
    if (a == nullptr || b == nullptr) {
      if (aEmpty && bEmpty) return 0;
      return a == nullptr ? 1 : -1;
    }
    const int c = std::strcmp(a, b);
    // strcmp promises only a sign, so the result is brought to -1, 0 or 1. It compares bytes as
    // unsigned, which puts "\xC3" after "b".
    return c == 0 ? 0 : (c < 0 ? -1 : 1);
  }
  if (lk == VALUE_STRING) {
    const int m = ModelStringWith(l.text, r, true, parseFailed);
    if (m != 2) return m;
  } else if (rk == VALUE_STRING) {
    const int m = ModelStringWith(r.text, l, false, parseFailed);
    if (m != 2) return m;
  }
  if (lk == VALUE_PTR && rk == VALUE_PTR) return Order(l.pointer, r.pointer);
  if (lk == VALUE_UNDEFINED && rk == VALUE_UNDEFINED) return 0;
  // Pairs without a rule of their own are not ordered: a real on the left gives -1 and anything
  // else gives 1, so two nulls give 1 in either order.
  return lk == VALUE_REAL ? -1 : 1;
}

std::string Describe(const Pick& p) {
  char text[128];
  if (p.kind == VALUE_STRING)
    std::snprintf(text, sizeof text, "string '%s'", p.text != nullptr ? p.text : "(none)");
  else if (p.kind == VALUE_PTR)
    std::snprintf(text, sizeof text, "ptr #%d", p.pointer);
  else
    std::snprintf(text, sizeof text, "kind %u %.17g", p.kind, p.number);
  return text;
}

class ValueRuleModelTest : public ::testing::Test {
 protected:
  ValueErrorCapture errors;
};

TEST_F(ValueRuleModelTest, RandomPairsCompareAsTheRulesSay) {
  std::mt19937 rng(0x5EED57);
  TestValue a, b;
  int mismatches = 0;
  for (int n = 0; n < 40000 && mismatches < 20; ++n) {
    const Pick l = RandomPick(rng);
    const Pick r = RandomPick(rng);
    Build(&a.v, l);
    Build(&b.v, r);
    bool parseFailed = false;
    const int expected = ModelCompare(l, r, &parseFailed);
    // Odd rounds ask for error reports and even ones do not, so a failed parse must report exactly
    // once in the first case and stay silent in the second.
    const bool report = (n & 1) != 0;
    errors.Clear();
    const int got = RValue_Compare(&a.v, &b.v, kEpsilon, report);
    const int reported = errors.Count();
    if (got != expected || reported != (report && parseFailed ? 1 : 0)) {
      ++mismatches;
      ADD_FAILURE() << Describe(l) << " vs " << Describe(r) << ": got " << got << " want " << expected
                    << ", errors " << reported << " report " << report;
    }
  }
}

// The number text: the whole number when it survives a round trip through a 64-bit integer, else two
// decimals, as printf gives them.
std::string ModelNumberText(double d) {
  // Tested first because NaN equals nothing; it would otherwise reach printf, which spells it
  // differently.
  if (std::isnan(d)) return "NaN";
  // The longest text is a double near 1.8e308 with two decimals: 309 digits, a sign, a point and 2
  // digits, 313 characters in all.
  char text[400];
  const int64_t whole = Real_Truncate<int64_t>(d);
  // 3.0 prints as "3" and -0.0 as "0", since it equals whole zero. 1e20 does not fit in an int64,
  // so it takes the other branch and prints with ".00".
  if (static_cast<double>(whole) == d)
    std::snprintf(text, sizeof text, "%" PRId64, whole);
  else
    std::snprintf(text, sizeof text, "%.2f", d);
  return text;
}

TEST_F(ValueRuleModelTest, RandomNumbersPrintAsPrintfDoes) {
  std::mt19937_64 rng(57);
  TestValue v;
  int mismatches = 0;
  for (int n = 0; n < 20000 && mismatches < 20; ++n) {
    double d;
    switch (n % 4) {
      case 0: {
        // Any bit pattern, so NaN, infinities and denormals turn up as well.
        const uint64_t bits = rng();
        std::memcpy(&d, &bits, sizeof d);
        break;
      }
      case 1:
        // A 53-bit whole number divided by up to 2^59, which gives fractions of many sizes.
        d = std::ldexp(static_cast<double>(rng() >> 11), -static_cast<int>(rng() % 60));
        break;
      case 2:
        // Thousandths from -1000 to 1000 shifted by 0.005, so that many values lie close to a tie
        // when rounded to two decimals.
        d = static_cast<double>(static_cast<int64_t>(rng() % 2000001) - 1000000) / 1000.0 + 0.005;
        break;
      default:
        // Whole numbers up to about 2^92, on both sides of the int64 limit.
        d = std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 40)) * ((rng() & 1) ? -1 : 1);
        break;
    }
    MakeValue(&v.v, VALUE_REAL, d);
    const std::string want = ModelNumberText(d);
    const std::string got = TextOf(&v.v);
    if (got != want) {
      ++mismatches;
      ADD_FAILURE() << "%.17g " << d << ": got " << got << " want " << want;
    }
  }
  EXPECT_EQ(errors.Count(), 0);
}

TEST_F(ValueRuleModelTest, ScalarConversionsFollowTheirKindRows) {
  std::mt19937 rng(0xC0DE57);
  TestValue v;
  int mismatches = 0;
  for (int n = 0; n < 20000 && mismatches < 20; ++n) {
    const Pick p = RandomPick(rng);
    if (p.kind != VALUE_REAL && p.kind != VALUE_BOOL && p.kind != VALUE_INT32 && p.kind != VALUE_INT64 &&
        p.kind != VALUE_STRING)
      continue;
    Build(&v.v, p);
    bool wantBool = false;
    int32_t wantI32 = 0;
    int64_t wantI64 = 0;
    double wantReal = 0;
    intptr_t wantPtr = 0;
    int wantErrors = 0;
    switch (p.kind) {
      case VALUE_REAL:
      case VALUE_BOOL:
        wantBool = p.number > 0.5;
        wantI32 = Real_Truncate<int32_t>(p.number);
        wantI64 = Real_Truncate<int64_t>(p.number);
        wantReal = p.number;
        wantPtr = static_cast<intptr_t>(Real_Truncate<int64_t>(p.number));
        break;
      case VALUE_INT32:
        wantBool = p.number > 0;
        wantI32 = static_cast<int32_t>(p.number);
        wantI64 = wantI32;
        wantReal = wantI32;
        wantPtr = wantI32;
        break;
      case VALUE_INT64: {
        const int64_t x = static_cast<int64_t>(p.number);
        wantBool = x > 0;
        // An int64 keeps its low 32 bits, so 4294967301 becomes 5, while the same number as text
        // is clamped to INT32_MAX further down.
        wantI32 = static_cast<int32_t>(x);
        wantI64 = x;
        wantReal = static_cast<double>(x);
        wantPtr = static_cast<intptr_t>(x);
        break;
      }
      default: {
        // Null text converts to false and zeros without reporting an error.
        if (p.text == nullptr) break;
        if (!ModelParseBool(p.text, &wantBool)) ++wantErrors;
        char* end = nullptr;
        const long long i = std::strtoll(p.text, &end, 10);
        // Counted here for the int32 conversion and again below for the int64 one, as each reports
        // for itself. "abc" thus expects 4 errors, with bool and real, and "true" expects 3.
        if (end == p.text) ++wantErrors;
        wantI32 = i > INT32_MAX ? INT32_MAX : (i < INT32_MIN ? INT32_MIN : static_cast<int32_t>(i));
        wantI64 = i;
        if (end == p.text) ++wantErrors;
        if (!ModelParseReal(p.text, &wantReal)) {
          ++wantErrors;
          wantReal = 0;
        }
        // Pointers are read in base 16 and add no error: "10" gives 16 and "abc" gives 2748.
        wantPtr = static_cast<intptr_t>(std::strtoll(p.text, nullptr, 16));
        break;
      }
    }
    errors.Clear();
    const bool gotBool = RValue_ToBool(&v.v);
    const int32_t gotI32 = RValue_ToInt32(&v.v);
    const int64_t gotI64 = RValue_ToInt64(&v.v);
    const double gotReal = RValue_ToReal(&v.v);
    const intptr_t gotPtr = RValue_ToPtr(&v.v);
    const bool realSame = gotReal == wantReal || (std::isnan(gotReal) && std::isnan(wantReal));
    if (gotBool != wantBool || gotI32 != wantI32 || gotI64 != wantI64 || !realSame || gotPtr != wantPtr ||
        errors.Count() != wantErrors) {
      ++mismatches;
      ADD_FAILURE() << Describe(p) << ": bool " << gotBool << "/" << wantBool << " i32 " << gotI32 << "/" << wantI32
                    << " i64 " << gotI64 << "/" << wantI64 << " real " << gotReal << "/" << wantReal << " ptr "
                    << gotPtr << "/" << wantPtr << " errors " << errors.Count() << "/" << wantErrors;
    }
  }
}

// A random value of scalars, strings and nested arrays.
void RandomValue(std::mt19937& rng, RValue* v, int depth) {
  // Picks 6 to 8 make an array, so one value in three nests. From depth 4 on only the scalar picks
  // remain, which ends the recursion.
  const unsigned pick = rng() % (depth < 4 ? 9 : 6);
  switch (pick) {
    case 0: MakeValue(v, VALUE_REAL, kNumbers[rng() % (sizeof kNumbers / sizeof kNumbers[0])]); break;
    case 1: MakeValue(v, VALUE_BOOL, rng() % 3); break;
    case 2: MakeValue(v, VALUE_INT32, static_cast<int32_t>(rng() % 100000)); break;
    case 3: MakeValue(v, VALUE_INT64, 0); v->v64 = static_cast<int64_t>(rng()) << 20; break;
    case 4: RValue_SetString(v, kTexts[rng() % (sizeof kTexts / sizeof kTexts[0])]); break;
    case 5: MakeValue(v, rng() % 2 ? VALUE_UNDEFINED : VALUE_UNSET, 0); break;
    default: {
      RValue_SetNewArray(v);
      const int rows = static_cast<int>(rng() % 3);
      for (int r = 0; r < rows; ++r) {
        const int length = static_cast<int>(rng() % 4);
        for (int i = 0; i < length; ++i) {
          RValue item;
          RValue_InitUnset(&item);
          RandomValue(rng, &item, depth + 1);
          // The index packs row and column into one number. The array keeps its own hold on what
          // is stored, so the item is freed right after.
          RValue_ArraySetElement(v, &item, r * ARRAY_INDEX_STRIDE + i);
          RValue_Free(&item);
        }
      }
      break;
    }
  }
}

std::vector<uint8_t> Encode(const RValue* v) {
  ValueMemoryStream stream;
  RValue_WriteToBuffer(v, &stream);
  // The bytes are copied out because the stream ends with this function.
  return std::vector<uint8_t>(stream.Data(), stream.Data() + stream.Size());
}

// Damaged value bytes are refused or read as a value that writes and reads back to the same bytes.
TEST_F(ValueRuleModelTest, DamagedValueBytesReadToAStableValueOrAreRefused) {
  std::mt19937 rng(0xB17E57);
  int refused = 0;
  int read = 0;
  for (int n = 0; n < 4000; ++n) {
    TestValue original;
    RandomValue(rng, &original.v, 0);
    std::vector<uint8_t> bytes = Encode(&original.v);
    // Zero is possible, so undamaged bytes are read too. The loop also stops once a cut has
    // emptied the bytes, as there is no position left to draw.
    const int damage = static_cast<int>(rng() % 4);
    for (int d = 0; d < damage && !bytes.empty(); ++d) {
      const size_t at = rng() % bytes.size();
      switch (rng() % 4) {
        case 0: bytes[at] ^= static_cast<uint8_t>(1u << (rng() % 8)); break;
        case 1: bytes.resize(at); break;
        case 2: bytes[at] = static_cast<uint8_t>(rng()); break;
        // An inserted byte shifts everything behind it, so later fields are read from the wrong
        // place.
        default: bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<uint8_t>(rng() % 16)); break;
      }
    }
    ValueMemoryStream stream(bytes.data(), bytes.size());
    TestValue back;
    if (!RValue_ReadFromBuffer(&back.v, &stream)) {
      ++refused;
      EXPECT_NE(stream.failure, nullptr);
      continue;
    }
    ++read;
    // The comparison is with this second encoding, not with the damaged input, which may hold
    // bytes the writer would never produce. Comparing bytes also works for NaN, which is unequal
    // to itself.
    const std::vector<uint8_t> again = Encode(&back.v);
    ValueMemoryStream second(again.data(), again.size());
    TestValue backAgain;
    ASSERT_TRUE(RValue_ReadFromBuffer(&backAgain.v, &second)) << n;
    // The reader must use up exactly what the writer wrote.
    EXPECT_EQ(second.Remaining(), 0u) << n;
    EXPECT_EQ(Encode(&backAgain.v), again) << n;
  }
  // Both outcomes must occur, or one half of the loop would have checked nothing.
  EXPECT_GT(refused, 0);
  EXPECT_GT(read, 0);
}

}  // namespace value_rule_model_test
