// The global object's values and functions, the built-in object `lw`, and Math.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runner/Code/Constants.h"
#include "runner/Code/Function.h"
#include "runner/Code/Variable_Registry.h"
#include "tests/runner/Javascript/JSTestSupport.h"

// A namespace of its own, so that the names it takes from jstest stay in this file.
namespace js_global_test {

using jstest::Held;
using jstest::JSTest;
using jstest::Num;
using jstest::Str;
using ::testing::HasSubstr;

// Helpers that call a function of the global object or of Math by name and hand back its number.
// ParseInt, ParseFloat and MathOf all go through CallNumber, so a result of the wrong kind is
// reported in one place under the function's name. The calls start from `global_`, which one test
// below replaces with a fresh instance before it sets the model up again.
class JSGlobalTest : public JSTest {
 protected:
  // Uses EXPECT and not ASSERT because ASSERT needs a function that returns void. After a wrong
  // kind the test therefore goes on with whatever `val` holds, and a second failure may follow the
  // first.
  double CallNumber(TBObjectBase* self, const char* name, std::vector<RValue> args) {
    Held h;
    CallMethod(self, name, std::move(args), &h);
    EXPECT_EQ(h.Kind(), VALUE_REAL) << name;
    return h.v.val;
  }
  // With `more` empty, parseInt gets exactly one argument, which is how the cases without a radix
  // are made. `s` lives until the call has returned, so the text behind the argument is there
  // throughout.
  double ParseInt(const char* text, std::vector<RValue> more = {}) {
    Str s(text);
    std::vector<RValue> args{*s};
    args.insert(args.end(), more.begin(), more.end());
    return CallNumber(global_, "parseInt", args);
  }
  double ParseFloat(const char* text) {
    Str s(text);
    return CallNumber(global_, "parseFloat", {*s});
  }
  double MathOf(const char* name, std::vector<RValue> args) { return CallNumber(Global("Math"), name, std::move(args)); }
};

TEST_F(JSGlobalTest, ParseInt) {
  // An empty `radix` means that the argument is not passed at all, which differs from passing 0 or
  // NaN. An `expected` of NaN asks for any NaN.
  struct Case {
    const char* text;
    std::vector<RValue> radix;
    double expected;
  };
  const double nan = std::nan("");
  // Digits are read up to the first one the radix lacks: "0x1A" in radix 10 stops at the x and
  // gives 0, and "zz" in radix 36 is 35 * 36 + 35 = 1295. The answer wraps to 32 bits, so
  // 4294967297 (2^32 + 1) gives 1. The radix is made an integer the same way: 4.9 becomes 4, so
  // "123" is 16 + 8 + 3 = 27, and 4294967306 becomes 10. Space, tab and newline are skipped in
  // front, but a vertical tab is not.
  const Case cases[] = {
      {"0x1A", {}, 26},           {"0x1A", {Num(16)}, 26},     {"0x1A", {Num(10)}, 0},
      {"12", {Num(1)}, nan},      {"12", {Num(37)}, nan},      {"-12abc", {}, -12},
      {"", {}, nan},              {"   ", {}, nan},            {"\v12", {}, nan},
      {" \t\n12", {}, 12},        {"4294967297", {}, 1},       {"+7", {}, 7},
      {"zz", {Num(36)}, 1295},    {"ZZ", {Num(36)}, 1295},     {"101", {Num(2)}, 5},
      {"2", {Num(2)}, nan},
      // Answers node gives too.
      {"-0x1A", {}, -26},         {"0x1A", {Num(0)}, 26},      {"1A", {Num(16)}, 26},
      {"123", {Num(4.9)}, 27},    {"123", {Num(4294967306.0)}, 123},  {"123", {Num(nan)}, 123},
      {"12.9", {}, 12},           {"1e3", {}, 1},              {"0b11", {}, 0},
      {"0x10", {Num(8)}, 0},      {"-", {}, nan},              {"0x", {}, nan},
      {"10", {Num(36)}, 36},
  };
  for (const Case& c : cases) {
    const double got = ParseInt(c.text, c.radix);
    // NaN is unequal to itself, so EXPECT_EQ would fail even on the right answer.
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(got)) << c.text;
    } else {
      EXPECT_EQ(got, c.expected) << c.text;
    }
  }
}

TEST_F(JSGlobalTest, ParseFloatAndTests) {
  // The longest numeric prefix counts and the rest is ignored, so trailing letters are no error.
  EXPECT_EQ(ParseFloat("  3.25abc"), 3.25);
  EXPECT_EQ(ParseFloat("-1e3"), -1000.0);
  EXPECT_TRUE(std::isnan(ParseFloat("1e400")));  // beyond the doubles
  EXPECT_EQ(ParseFloat("Infinity"), HUGE_VAL);
  // The short spelling is accepted here, although the language itself knows only "Infinity".
  EXPECT_EQ(ParseFloat("-inf"), -HUGE_VAL);
  EXPECT_TRUE(std::isnan(ParseFloat("x1")));
  EXPECT_EQ(ParseFloat("\v1"), 1.0);  // not skipped here, but the platform's reader skips it
  // Answers node gives too.
  const struct {
    const char* text;
    double value;
  } floats[] = {
      {".5", 0.5},   {"-.5", -0.5},           {"1e", 1},        {"1e+", 1},           {"-1e-3x", -0.001},
      {"+Infinity", HUGE_VAL}, {"1.5.5", 1.5}, {"12e3.5", 12000}, {"00.5", 0.5},       {"5e-324", 5e-324},
      {"1e-400", 0}, {"0.0000001", 1e-7},
  };
  // Exact comparison is right here: both sides must be the double nearest to the text. 5e-324 is
  // the smallest positive double, and 1e-400 lies below it and becomes 0, while a number too large
  // above became NaN.
  for (const auto& f : floats) EXPECT_EQ(ParseFloat(f.text), f.value) << f.text;
  EXPECT_TRUE(std::isnan(ParseFloat("+-1")));
  // Called directly because the ParseFloat helper always passes a text.
  Held none;
  CallMethod(global_, "parseFloat", {}, &none);
  EXPECT_TRUE(std::isnan(none.v.val));

  Str text("abc");
  Held answer;
  // The text is converted to a number first; "abc" becomes NaN, hence the answer 1. Only `val` is
  // compared in these four checks, not the kind of the answer.
  CallMethod(global_, "isNaN", {*text}, &answer);
  EXPECT_EQ(answer.v.val, 1.0);
  CallMethod(global_, "isNaN", {Num(1)}, &answer);
  EXPECT_EQ(answer.v.val, 0.0);
  CallMethod(global_, "isFinite", {Num(HUGE_VAL)}, &answer);
  EXPECT_EQ(answer.v.val, 0.0);
  CallMethod(global_, "isFinite", {Num(2)}, &answer);
  EXPECT_EQ(answer.v.val, 1.0);

  EXPECT_TRUE(std::isnan(GetNumber(global_, "NaN")));
  EXPECT_EQ(GetNumber(global_, "Infinity"), HUGE_VAL);
  Held undefined;
  Get(global_, "undefined", &undefined);
  EXPECT_EQ(undefined.Kind(), VALUE_UNDEFINED);
  Held self;
  Get(global_, "global", &self);
  EXPECT_EQ(self.Object(), global_);

  // Both names exist on the global object and can be called, but a call throws. With no handler
  // around it the exception ends up in the error report, where TakeError finds it.
  for (const char* name : {"encodeURIComponent", "decodeURI"}) {
    Held h;
    CallMethod(global_, name, {}, &h);
    EXPECT_THAT(TakeError(), HasSubstr("ReferenceError: unimplemented function")) << name;
  }
}

// A text or radix whose conversion throws ends parseInt and parseFloat: that exception goes on
// alone, with no TypeError thrown over it and no number as the answer.
void GlobalTestThrows(RValue*, CInstance*, CInstance*, int, RValue*) { JS_ThrowTypeError("inside"); }

TEST_F(JSGlobalTest, AThrowingArgumentEndsTheParse) {
  TBObjectBase* thrower = NewObject();
  // Both conversions throw, so the test does not depend on which one a function tries first.
  JS_DefineMethod(thrower, "toString", &GlobalTestThrows, 0);
  JS_DefineMethod(thrower, "valueOf", &GlobalTestThrows, 0);
  Str twelve("12");
  // The second case has a good text, so that parseInt gets as far as converting the radix. The
  // argument count in the failure messages tells the two parseInt cases apart.
  const struct {
    const char* name;
    std::vector<RValue> args;
  } cases[] = {
      {"parseInt", {jstest::Obj(thrower)}},
      {"parseInt", {*twelve, jstest::Obj(thrower)}},
      {"parseFloat", {jstest::Obj(thrower)}},
  };
  for (const auto& c : cases) {
    // Only the difference is compared, so throws from earlier cases do not matter. A difference of
    // 2 would mean that the other conversion method was tried after the first threw, or that a new
    // error was thrown over it.
    const uint32_t before = JS_ThrowCount();
    Held out;
    CallMethod(global_, c.name, c.args, &out);
    EXPECT_EQ(JS_ThrowCount() - before, 1u) << c.name << " " << c.args.size();
    EXPECT_EQ(out.Kind(), VALUE_UNSET) << c.name << " " << c.args.size();
    EXPECT_THAT(TakeError(), HasSubstr("TypeError: inside")) << c.name;
  }
}

TEST_F(JSGlobalTest, MathFunctions) {
  struct Case {
    const char* name;
    std::vector<RValue> args;
    double expected;
  };
  const double nan = std::nan("");
  // Rules that differ from the language or from C's pow are held here. round takes ties to the
  // even neighbour (2.5 gives 2, 3.5 gives 4) and answers 0 for NaN or a value beyond 32 bits,
  // such as 3e9. pow of 1 to infinity is NaN. A negative base needs an integer exponent within 32
  // bits: -2 to -2147483648 underflows to 0, but to -2147483649 it is NaN. max and min without
  // arguments give the infinity that any number replaces.
  const Case cases[] = {
      {"round", {Num(2.5)}, 2},     {"round", {Num(3.5)}, 4},      {"round", {Num(-2.5)}, -2},
      {"round", {Num(2.6)}, 3},     {"round", {Num(nan)}, 0},      {"round", {Num(3e9)}, 0},
      {"max", {}, -HUGE_VAL},       {"min", {}, HUGE_VAL},         {"max", {Num(1), Num(nan), Num(3)}, nan},
      {"max", {Num(1), Num(3)}, 3}, {"min", {Num(1), Num(3)}, 1},  {"pow", {Num(nan), Num(0)}, 1},
      {"pow", {Num(-8), Num(1.0 / 3)}, nan}, {"pow", {Num(-2), Num(3)}, -8}, {"pow", {Num(1), Num(HUGE_VAL)}, nan},
      {"pow", {Num(0.5), Num(-HUGE_VAL)}, HUGE_VAL}, {"pow", {Num(-HUGE_VAL), Num(3)}, -HUGE_VAL},
      {"pow", {Num(-2), Num(5e9)}, nan}, {"abs", {Num(-3)}, 3},     {"sqrt", {Num(9)}, 3},
      // The lowest 32-bit integer is an even integer exponent like any other.
      {"pow", {Num(-1), Num(-2147483648.0)}, 1}, {"pow", {Num(-2), Num(-2147483648.0)}, 0},
      {"pow", {Num(-0.5), Num(-2147483648.0)}, HUGE_VAL}, {"pow", {Num(-2), Num(-2147483649.0)}, nan},
      {"floor", {Num(-1.5)}, -2},   {"atan2", {Num(1), Num(1)}, std::atan2(1.0, 1.0)},
      {"sin", {}, nan},             {"atan2", {Num(1)}, nan},
      // Answers node gives too.
      {"round", {Num(0.49999999999999994)}, 0}, {"round", {Num(-2147483648.5)}, -2147483648.0},
      {"round", {Num(1.5)}, 2},     {"min", {Num(nan)}, nan},      {"min", {Num(HUGE_VAL), Num(-HUGE_VAL)}, -HUGE_VAL},
      {"pow", {Num(0), Num(-3)}, HUGE_VAL},   {"pow", {Num(-0.0), Num(-3)}, -HUGE_VAL},
      {"pow", {Num(-0.0), Num(-2)}, HUGE_VAL}, {"pow", {Num(2), Num(-1074)}, 5e-324},
      {"pow", {Num(2), Num(1024)}, HUGE_VAL},  {"pow", {Num(-27), Num(1.0 / 3)}, nan},
      {"pow", {Num(HUGE_VAL), Num(0)}, 1},     {"pow", {Num(-1), Num(HUGE_VAL)}, nan},
      {"pow", {Num(4), Num(0.5)}, 2},          {"pow", {Num(-HUGE_VAL), Num(2)}, HUGE_VAL},
      {"atan2", {Num(0), Num(-0.0)}, 3.141592653589793},  {"atan2", {Num(-0.0), Num(-0.0)}, -3.141592653589793},
      {"atan2", {Num(-1), Num(-HUGE_VAL)}, -3.141592653589793},
      {"atan2", {Num(HUGE_VAL), Num(-HUGE_VAL)}, 2.356194490192345},
  };
  for (const Case& c : cases) {
    const double got = MathOf(c.name, c.args);
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(got)) << c.name;
    } else {
      EXPECT_EQ(got, c.expected) << c.name;
    }
  }
  // EXPECT_EQ takes -0.0 and 0.0 as equal, so the table above cannot see the sign of a zero. An
  // odd exponent keeps the sign of the base and an even one drops it.
  EXPECT_TRUE(std::signbit(MathOf("pow", {Num(-0.0), Num(3)})));
  EXPECT_TRUE(std::signbit(MathOf("abs", {Num(-0.0)})) == false);
  // Signed zeros node gives too.
  EXPECT_TRUE(std::signbit(MathOf("atan2", {Num(-0.0), Num(0)})));
  EXPECT_FALSE(std::signbit(MathOf("atan2", {Num(0), Num(0)})));
  EXPECT_TRUE(std::signbit(MathOf("pow", {Num(-HUGE_VAL), Num(-3)})));
  EXPECT_FALSE(std::signbit(MathOf("pow", {Num(-HUGE_VAL), Num(-2)})));
  EXPECT_TRUE(std::signbit(MathOf("ceil", {Num(-0.5)})));
  EXPECT_TRUE(std::signbit(MathOf("floor", {Num(-0.0)})));
  // The upper bound checked is 32767, not the 1 that the language gives for Math.random.
  for (int i = 0; i < 200; ++i) {
    const double r = MathOf("random", {});
    EXPECT_GE(r, 0.0);
    EXPECT_LT(r, 32767.0);
  }
  EXPECT_EQ(GetNumber(Global("Math"), "PI"), 3.141592653589793);
  EXPECT_STREQ(Global("Math")->className, "Math");

  // Without a prototype the object inherits neither valueOf nor toString, so max finds no
  // primitive value to turn into a number and throws.
  TBObjectBase* stubborn = NewObject();
  stubborn->prototype = nullptr;
  Held h;
  CallMethod(Global("Math"), "max", {jstest::Obj(stubborn)}, &h);
  EXPECT_THAT(TakeError(), HasSubstr("TypeError: NoMessage"));
}

// The NaNs the global functions and Math answer carry the model's one bit pattern, the global
// NaN's: their bytes are what a buffer written with them stores.
TEST_F(JSGlobalTest, TheirNaNsHaveTheModelsBits) {
  // Comparing doubles cannot tell one NaN from another, so the bytes are copied into an integer.
  // memcpy does this without breaking the aliasing rules.
  const auto bitsOf = [](double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
  };
  // Sign bit clear, with all exponent and fraction bits set. The quiet NaN that math libraries
  // usually give has only the top fraction bit set (0x7FF8000000000000), so passing a library's
  // answer through unchanged would fail here.
  constexpr uint64_t kModelNaN = 0x7FFFFFFFFFFFFFFFull;
  struct Case {
    const char* function;
    std::vector<const char*> texts;
  };
  const Case parses[] = {
      {"parseInt", {}}, {"parseInt", {"x"}}, {"parseInt", {""}}, {"parseFloat", {}}, {"parseFloat", {"x"}},
      {"parseFloat", {"1e400"}}, {"parseFloat", {"nan"}}, {"parseFloat", {"-NaN"}},
  };
  for (const Case& c : parses) {
    // The texts must outlive the call, and each sits behind a pointer so that growth of the vector
    // does not move it.
    std::vector<std::unique_ptr<Str>> held;
    std::vector<RValue> args;
    for (const char* t : c.texts) {
      held.push_back(std::make_unique<Str>(t));
      // The first star reaches the Str behind the unique_ptr, the second takes its RValue.
      args.push_back(**held.back());
    }
    const char* text = c.texts.empty() ? "()" : c.texts[0];
    EXPECT_EQ(bitsOf(CallNumber(global_, c.function, args)), kModelNaN) << c.function << " " << text;
  }
  // A refused radix leaves parseInt on another path than a text without digits, so its NaN is
  // checked as well.
  EXPECT_EQ(bitsOf(ParseInt("12", {Num(1)})), kModelNaN);
  struct MathCase {
    const char* name;
    std::vector<RValue> args;
  };
  // Covers missing arguments, NaN operands, the cases that pow refuses itself and NaNs coming from
  // the math library.
  const MathCase maths[] = {
      {"sin", {}},
      {"atan2", {Num(1)}},
      {"pow", {Num(1)}},
      {"pow", {Num(2), Num(std::nan(""))}},
      {"pow", {Num(std::nan("")), Num(2)}},
      {"pow", {Num(1), Num(HUGE_VAL)}},
      {"pow", {Num(-8), Num(1.0 / 3)}},
      // The library's NaNs too, some of which carry the sign bit.
      {"sqrt", {Num(-1)}},
      {"log", {Num(-1)}},
      {"acos", {Num(2)}},
      {"sin", {Num(HUGE_VAL)}},
      {"atan2", {Num(-std::nan("")), Num(1)}},
      {"floor", {Num(-std::nan(""))}},
  };
  for (const MathCase& c : maths) {
    EXPECT_EQ(bitsOf(MathOf(c.name, c.args)), kModelNaN) << c.name << " " << c.args.size();
  }
}

bool g_Called = false;
// Answers the number of arguments it received, so the caller can check that none was dropped or
// added on the way.
KW_BUILTIN(F_TestMarker) {
  g_Called = true;
  RValue_SetReal(result, argc);
}

TEST_F(JSGlobalTest, TheBuiltinObjectHoldsRegisteredFunctionsAndGlobalVariables) {
  // Registries of their own for this test.
  Code_Function_Free();
  // Both registries are emptied before anything is registered, and filled before JS_Init runs,
  // because the checks below look for the new entries on the object that JS_Init sets up.
  Variable_BuiltIn_Free();
  // The 2 in the row is the declared argument count, read back below as the function's "length".
  const BuiltinRow rows[] = {{"js_test_marker", &F_TestMarker, 2}};
  RegisterBuiltinRows(rows);
  RegisterBuiltinVariable("x", nullptr, nullptr);  // an instance variable: not on the object
  // The getter's 42 must come out of a plain property read of `lw`, which shows that the read runs
  // the getter.
  RegisterBuiltinVariable("score", [](CInstance*, int32_t, RValue* out) {
    RValue_SetReal(out, 42);
    return true;
  }, nullptr);
  // The constant table is shared with other tests: it is emptied afterwards only when it was empty.
  const bool ownConstants = Code_Constant_Count() == 0;
  Code_Constant_AddReal("js_test_constant", 17);
  if (ownConstants) Code_Constant_AddReal("global", 1);  // never shadows the global object's name
  // The model again on a fresh global instance, now that both are registered.
  global_ = TBObjectBase_Alloc(16, VALUE_UNSET, true);
  // JS_Init takes no argument, so the new instance has to be installed as the global object first;
  // otherwise the model would be set up on the old one.
  Variable_Global_SetInstance(global_, 16);
  JS_Init();
  Held lw;
  Get(global_, "lw", &lw);
  ASSERT_NE(lw.Object(), nullptr);
  Held marker;
  Get(lw.Object(), "js_test_marker", &marker);
  ASSERT_TRUE(JS_IsCallable(&marker.v));
  EXPECT_EQ(GetNumber(marker.Object(), "length"), 2.0);
  g_Called = false;
  Held answer;
  // Passes three arguments to a function declared with two: the answer 3 shows that the declared
  // count does not cut the list. The temporary vector lives until the end of the statement, so its
  // data stays valid for the call.
  JS_CallFunction(nullptr, &answer.v, marker.Object(), 3, std::vector<RValue>{Num(1), Num(2), Num(3)}.data());
  EXPECT_TRUE(g_Called);
  EXPECT_EQ(answer.v.val, 3.0);
  EXPECT_EQ(GetNumber(lw.Object(), "score"), 42.0);
  EXPECT_EQ(GetNumber(lw.Object(), "js_test_constant"), 17.0);
  Held globalName;
  JS_GetOwnProperty(lw.Object(), &globalName.v, "global");
  EXPECT_EQ(globalName.Kind(), VALUE_UNSET);
  if (ownConstants) Code_Constant_Free();
  // The global object falls back to the built-in object, which ends the chain.
  EXPECT_EQ(global_->prototype, lw.Object());
  EXPECT_EQ(lw.Object()->prototype, nullptr);
  // "x" was registered with neither getter nor setter, and must be absent rather than present and
  // undefined.
  Held x;
  JS_GetProperty(lw.Object(), &x.v, "x");
  EXPECT_EQ(x.Kind(), VALUE_UNSET);
  Variable_BuiltIn_Free();
  Code_Function_Free();
}

// The names of the game-wide built-in variables: every listed one (exact, case-sensitive) and
// no other.
TEST_F(JSGlobalTest, GlobalBuiltinVariableNames) {
  const char* const listed[] = {
      "application_surface", "argument", "argument0", "argument7", "argument15", "argument_count",
      "argument_relative", "async_load", "background_alpha", "background_yscale", "browser_width",
      "caption_score", "current_year", "cursor_sprite", "debug_mode", "delta_time", "display_aa",
      "error_occurred", "event_type", "fps", "fps_real", "game_display_name", "game_save_id",
      "loamwright_version", "health", "iap_data", "keyboard_string", "lives", "mouse_y", "os_version",
      "pointer_null", "program_directory", "room", "room_width", "score", "secure_mode", "show_score",
      "temp_directory", "transition_color", "transition_kind", "transition_steps", "undefined",
      "view_angle", "view_surface_id", "view_camera", "view_vborder", "view_yview",
  };
  for (const char* name : listed) EXPECT_TRUE(JS_IsGlobalBuiltinVariable(name)) << name;
  // Mostly near misses: an index one past argument15, other letter case, another spelling, a
  // trailing space and a name with one character too many. A match by prefix or without regard to
  // case would accept some of them.
  const char* const others[] = {
      "", "x", "layer", "view", "argument16", "Room", "ROOM", "transition_colour", "loamwright_version ",
      "a", "zzz", "view_yview2",
  };
  for (const char* name : others) EXPECT_FALSE(JS_IsGlobalBuiltinVariable(name)) << name;
  EXPECT_FALSE(JS_IsGlobalBuiltinVariable(nullptr));
  // The names tried above are only part of the table; the total catches one added or lost outside
  // them.
  EXPECT_EQ(JS_GlobalBuiltinVariableCount(), 127);
}

// `resource` is an enumerable property of the global object; each asset name an enumerable
// number, a later asset of the same name taking over the earlier one's value.
TEST_F(JSGlobalTest, ResourceObject) {
  // The row without a name sits before both "shared" rows, so the test also shows that such a row
  // does not end the loop over the assets.
  const JS_AssetName assets[] = {{"obj_player", 0}, {"spr_player", 3}, {nullptr, 9}, {"shared", 1}, {"shared", 4}};
  JS_Resource_Init(assets, sizeof assets / sizeof assets[0]);
  Held resource;
  // An own lookup, so that a property found through the prototype chain would not pass.
  JS_GetOwnProperty(global_, &resource.v, "resource");
  ASSERT_NE(resource.Object(), nullptr);
  // The whole attribute mask is compared, so a writable property would fail as well as one that is
  // not enumerable.
  EXPECT_EQ(resource.v.flags & RVALUE_ATTRIBUTE_MASK, MEMBER_ENUMERABLE);
  struct Case {
    const char* name;
    double index;
  };
  for (const Case& c : {Case{"obj_player", 0}, Case{"spr_player", 3}, Case{"shared", 4}}) {
    Held p;
    JS_GetOwnProperty(resource.Object(), &p.v, c.name);
    ASSERT_EQ(p.Kind(), VALUE_REAL) << c.name;
    EXPECT_EQ(p.v.val, c.index) << c.name;
    EXPECT_EQ(p.v.flags & RVALUE_ATTRIBUTE_MASK, MEMBER_ENUMERABLE) << c.name;
  }
}

}  // namespace js_global_test
