// JSON.parse and JSON.stringify: the reader's errors, the shapes the values take, and random
// documents written by Python's json module, parsed, written again and compared by Python.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "runner/Javascript/JS_Standard.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Support/CDS_List.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/DS_Registry.h"
#include "runner/Support/Json.h"
#include "testkit/ScratchDir.h"
#include "tests/runner/Javascript/JSTestSupport.h"

// A namespace of its own, so that the names it takes from jstest stay in this file.
namespace js_json_test {

using jstest::Held;
using jstest::JSTest;
using jstest::Num;
using jstest::Str;
using ::testing::HasSubstr;

class JSJSONTest : public JSTest {
 protected:
  void Parse(const std::string& text, Held* out) {
    Str s(text.c_str());
    CallOn("JSON", "parse", {*s}, out);
  }
  std::string Stringify(RValue value) {
    Held out;
    CallOn("JSON", "stringify", {value}, &out);
    return out.Text();
  }
};

TEST_F(JSJSONTest, ParseShapes) {
  Held v;
  Parse("null", &v);
  EXPECT_EQ(v.Kind(), VALUE_UNDEFINED);
  Parse("true", &v);
  EXPECT_EQ(v.Kind(), VALUE_REAL);
  EXPECT_EQ(v.v.val, 1.0);
  Parse("12.5", &v);
  EXPECT_EQ(v.v.val, 12.5);
  Parse("\"h\\u00e9\"", &v);
  EXPECT_EQ(v.Text(), "h\xC3\xA9");

  Parse("[1,2,3]", &v);
  ASSERT_NE(v.Object(), nullptr);
  EXPECT_STREQ(v.Object()->className, "Array");
  EXPECT_EQ(GetNumber(v.Object(), "length"), 3.0);
  EXPECT_EQ(GetNumber(v.Object(), "2"), 3.0);

  Parse("{\"a\": {\"b\": [true]}}", &v);
  ASSERT_NE(v.Object(), nullptr);
  Held a;
  JS_GetOwnProperty(v.Object(), &a.v, "a");
  EXPECT_EQ(a.v.flags & RVALUE_ATTRIBUTE_MASK, JS_ATTR_ALL);
  Held b;
  Get(a.Object(), "b", &b);
  EXPECT_EQ(GetNumber(b.Object(), "0"), 1.0);
  EXPECT_TRUE(LastError().empty()) << LastError();
}

// Numbers keep their value, also integers beyond the reader's 64-bit integers (which it would
// otherwise clamp to the largest or smallest one) and minus zero.
TEST_F(JSJSONTest, ParseNumbersKeepTheirValue) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"99999999999999999999", 1e20},
      {"-99999999999999999999", -1e20},
      {"123456789012345678901234567890", 1.2345678901234568e29},
      {"18446744073709551615", 18446744073709551615.0},
      {"-9223372036854775808", -9223372036854775808.0},
      {"9007199254740993", 9007199254740992.0},
      {"-0", -0.0},
      {"12", 12.0},
      {"1.5e-400", 0.0},
  };
  for (const Case& c : cases) {
    Held v;
    Parse(c.text, &v);
    ASSERT_EQ(v.Kind(), VALUE_REAL) << c.text;
    EXPECT_EQ(v.v.val, c.value) << c.text;
    EXPECT_EQ(std::signbit(v.v.val), std::signbit(c.value)) << c.text;
  }
  // Inside containers, and a number's digits inside a string or a comment stay as they are.
  Held v;
  Parse("{\"a\": [-99999999999999999999, \"99999999999999999999\", -0], /* 99999999999999999999 */ \"b\": 7}",
        &v);
  ASSERT_NE(v.Object(), nullptr);
  Held a;
  Get(v.Object(), "a", &a);
  ASSERT_NE(a.Object(), nullptr);
  EXPECT_EQ(GetNumber(a.Object(), "0"), -1e20);
  EXPECT_EQ(GetText(a.Object(), "1"), "99999999999999999999");
  EXPECT_TRUE(std::signbit(GetNumber(a.Object(), "2")));
  EXPECT_EQ(GetNumber(v.Object(), "b"), 7.0);
  EXPECT_TRUE(LastError().empty()) << LastError();
  // The reader's NaN word (the runner's own JSON printer writes it) is the model's one NaN, the
  // global NaN's bits, inside an Array as on its own.
  const auto bitsOf = [](double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
  };
  Held nan;
  Parse("NaN", &nan);
  ASSERT_EQ(nan.Kind(), VALUE_REAL);
  EXPECT_EQ(bitsOf(nan.v.val), 0x7FFFFFFFFFFFFFFFull);
  Parse("[NaN]", &nan);
  ASSERT_NE(nan.Object(), nullptr);
  EXPECT_EQ(bitsOf(GetNumber(nan.Object(), "0")), 0x7FFFFFFFFFFFFFFFull);
  // An error still reports its offset in the text as given.
  Parse("[99999999999999999999] x", &v);
  EXPECT_THAT(TakeError(), HasSubstr("unexpected non-whitespace character at pos 23 of input"));
}

TEST_F(JSJSONTest, ParseErrors) {
  Held v;
  // The reader's stop offset (it reads the blanks after a value before it stops).
  Parse("[1,2] x", &v);
  EXPECT_THAT(TakeError(), HasSubstr("SyntaxError: JSON.parse - unexpected non-whitespace character at pos 6 of input"));
  Parse("[1]]", &v);
  EXPECT_THAT(TakeError(), HasSubstr("unexpected non-whitespace character at pos 3 of input"));
  Parse(" [1] ", &v);
  EXPECT_TRUE(LastError().empty()) << LastError();
  Parse("[1,2", &v);
  EXPECT_THAT(TakeError(), HasSubstr("SyntaxError: JSON.parse - error parsing input data"));
  Parse("{bad}", &v);
  EXPECT_THAT(TakeError(), HasSubstr("SyntaxError"));
  // Nesting deeper than the reader takes is an error, not a crash.
  Parse(std::string(5000, '[') + std::string(5000, ']'), &v);
  EXPECT_THAT(TakeError(), HasSubstr("SyntaxError"));
}

// Stringify writes the runner's JSON value tree in json_encode's printed form.
TEST_F(JSJSONTest, StringifyShapes) {
  struct Case {
    const char* what;
    RValue value;
    const char* text;
  };
  Str quote("a\"b");
  Str slash("a/b\n\x01\xC3\xA9");
  const Case cases[] = {
      {"undefined", jstest::Undefined(), "null"},
      {"null", jstest::Null(), "null"},
      {"unset", jstest::Unset(), "null"},
      {"whole number", Num(2), "2.000000"},
      {"fraction", Num(0.1), "0.100000"},
      {"negative", Num(-2.5), "-2.500000"},
      {"beyond six decimals", Num(1e-7), "0.000000"},
      {"NaN", Num(std::nan("")), "null"},
      {"infinity", Num(HUGE_VAL), "null"},
      {"minus infinity", Num(-HUGE_VAL), "null"},
      {"int32", jstest::Int32(-7), "-7"},
      {"int64", jstest::Int64(int64_t{1} << 40), "1099511627776"},
      {"true", jstest::Bool(true), "true"},
      {"false", jstest::Bool(false), "false"},
      {"quote", *quote, "\"a\\\"b\""},
      {"slash, line feed, control byte, UTF-8", *slash, "\"a\\/b\\n\\u0001\xC3\xA9\""},
  };
  for (const Case& c : cases) EXPECT_EQ(Stringify(c.value), c.text) << c.what;
}

TEST_F(JSJSONTest, StringifyObjectsAndArrays) {
  Held array;
  New("Array", {Num(1), jstest::Bool(true)}, &array);
  EXPECT_EQ(Stringify(array.v), "[ 1.000000, true ]");
  Held empty;
  New("Array", {}, &empty);
  EXPECT_EQ(Stringify(empty.v), "[ ]");
  EXPECT_EQ(Stringify(jstest::Obj(NewObject())), "{ }");

  TBObjectBase* o = NewObject();
  JS_DefineNumber(o, "x", 1, JS_ATTR_ALL);
  JS_DefineNumber(o, "hidden", 2, JS_ATTR_BUILTIN);  // not enumerable: left out
  JS_DefineObject(o, "self", o, JS_ATTR_ALL);        // a cycle ends in null
  const std::string written = Stringify(jstest::Obj(o));  // in member-hash order
  EXPECT_THAT(written,
              ::testing::AnyOf("{ \"x\": 1.000000, \"self\": null }", "{ \"self\": null, \"x\": 1.000000 }"));

  // An Array that holds itself: the inner one is null.
  Held loop;
  New("Array", {Num(3), Num(4)}, &loop);
  JS_Array_Append(loop.Object(), &loop.v, JS_ATTR_ALL);
  EXPECT_EQ(Stringify(loop.v), "[ 3.000000, 4.000000, null ]");
  // new Array(n) has n holes.
  Held holes;
  New("Array", {Num(2)}, &holes);
  EXPECT_EQ(Stringify(holes.v), "[ null, null ]");
}

// What JSON.parse makes comes back in the same shape: its Array elements are not enumerable, yet
// they are written; its object members are.
TEST_F(JSJSONTest, StringifyWritesWhatParseMade) {
  struct Case {
    const char* text;
    const char* written;
  };
  const Case cases[] = {
      {"[1,2,3]", "[ 1.000000, 2.000000, 3.000000 ]"},
      {"{\"a\": [true, null, \"s\"]}", "{ \"a\": [ 1.000000, null, \"s\" ] }"},
      {"[[], {}, [[0.5]]]", "[ [ ], { }, [ [ 0.500000 ] ] ]"},
      {"{\"n\": {\"m\": {}}}", "{ \"n\": { \"m\": { } } }"},
      {"\"x\"", "\"x\""},
      {"null", "null"},
  };
  for (const Case& c : cases) {
    Held parsed;
    Parse(c.text, &parsed);
    ASSERT_TRUE(LastError().empty()) << LastError() << " " << c.text;
    EXPECT_EQ(Stringify(parsed.v), c.written) << c.text;
  }
}

// Nesting deeper than any reader takes back is cut off where it passes the bound, not followed
// off the stack.
TEST_F(JSJSONTest, StringifyCutsOffDeepNesting) {
  TBObjectBase* outer = NewObject();
  TBObjectBase* at = outer;
  for (int i = 0; i < 1200; ++i) {
    TBObjectBase* inner = NewObject();
    JS_DefineObject(at, "a", inner, JS_ATTR_ALL);
    at = inner;
  }
  const std::string text = Stringify(jstest::Obj(outer));
  EXPECT_NE(text.find("\"a\": null"), std::string::npos);
  EXPECT_EQ(text.find("{ }"), std::string::npos);  // the innermost object is never reached
}

// json_encode goes through the same writer: under the object model a map's object value is
// written as the object's enumerable properties.
TEST_F(JSJSONTest, JsonEncodeWritesModelObjectsAsStringifyDoes) {
  const int32_t map = Json_DecodeText("{ }");
  ASSERT_GE(map, 0);
  TBObjectBase* o = NewObject();
  JS_DefineNumber(o, "shown", 4, JS_ATTR_ALL);
  JS_DefineNumber(o, "hidden", 5, JS_ATTR_BUILTIN);
  {
    Str key("o");
    RValue value = jstest::Obj(o);
    bool inserted = false;
    DsMap_Lookup(map)->Insert(&key, &value, &inserted);
  }
  char* text = Json_EncodeMap(map);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "{ \"o\": { \"shown\": 4.000000 } }");
  MemoryManager_Free(text);
  DS_DestroyAll();
}

TEST_F(JSJSONTest, RoundTripsAgainstPythonsJsonModule) {
  testkit::ScratchDir scratch("jsjson_python");
  const std::string script = scratch.File("check.py");
  std::ofstream(script) << R"PY(
import json, random, sys
mode, docs_path, ours_path = sys.argv[1], sys.argv[2], sys.argv[3]
rng = random.Random(1217)
ALPHABET = ['a', 'Z', ' ', '"', '\\', '/', '\b', '\t', '\n', '\x01', '\u00e9', '\u4e2d', '\U0001F600', '{', ':']
def text():
    return ''.join(rng.choice(ALPHABET) for _ in range(rng.randint(0, 8)))
def number():
    k = rng.randint(0, 2)
    if k == 0: return rng.randint(-2**31, 2**31)
    if k == 1: return rng.uniform(-1e9, 1e9) * 10 ** rng.randint(-20, 20)
    return rng.choice([0, 0.5, 1e-7, 123456789.125, -3])
def value(depth):
    k = rng.randint(0, 9 if depth < 5 else 5)
    if k <= 1: return number()
    if k <= 3: return text()
    if k == 4: return rng.choice([True, False])
    if k == 5: return None
    if k <= 7: return [value(depth + 1) for _ in range(rng.randint(0, 4))]
    return {text(): value(depth + 1) for _ in range(rng.randint(0, 4))}
# What a parse and a stringify give back: true and false become 1 and 0, null members stay null,
# numbers print with six decimals.
def expected(v):
    if v is True: return 1
    if v is False: return 0
    if isinstance(v, dict): return {k: expected(x) for k, x in v.items()}
    if isinstance(v, list): return [expected(x) for x in v]
    if isinstance(v, (int, float)): return float('%f' % float(v))
    return v
def same(a, b):
    if isinstance(a, dict): return isinstance(b, dict) and a.keys() == b.keys() and all(same(a[k], b[k]) for k in a)
    if isinstance(a, list): return isinstance(b, list) and len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    if isinstance(a, (int, float)) and not isinstance(a, bool):
        return isinstance(b, (int, float)) and not isinstance(b, bool) and float(a) == float(b)
    return a == b
if mode == 'write':
    with open(docs_path, 'w', encoding='utf-8') as f:
        for i in range(300):
            f.write(json.dumps(value(0), ensure_ascii=rng.choice([True, False])) + '\n')
    sys.exit(0)
bad = 0
with open(docs_path, encoding='utf-8') as d, open(ours_path, encoding='utf-8') as o:
    lines = list(zip(d, o))
    for n, (line, mine) in enumerate(lines):
        if not same(expected(json.loads(line)), json.loads(mine)):
            bad += 1
            if bad < 5: print('document', n, 'differs:\n ', line.strip(), '\n ', mine.strip())
sys.exit(1 if bad or len(lines) != 300 else 0)
)PY";
  const std::string docs = scratch.File("docs.json");
  const std::string ours = scratch.File("ours.json");
  const std::string run = "python3 '" + script + "' ";
  ASSERT_EQ(std::system((run + "write '" + docs + "' '" + ours + "'").c_str()), 0);
  std::ifstream in(docs);
  std::ofstream out(ours);
  for (std::string line; std::getline(in, line);) {
    Held parsed;
    Parse(line, &parsed);
    ASSERT_TRUE(LastError().empty()) << LastError() << "\n" << line;
    // A null document parses to undefined, which is written as null again.
    const std::string text = Stringify(parsed.v);
    ASSERT_EQ(text.find('\n'), std::string::npos);
    out << text << "\n";
  }
  out.close();
  EXPECT_EQ(std::system((run + "check '" + docs + "' '" + ours + "'").c_str()), 0);
}


// A key's toString that destroys the container being written and runs the collector: the values
// copied out of it are then held by the writer alone, and are still written whole. The container
// is the map of that key, or a list that holds the key's map before the value.
int32_t g_JSONDestroyed = -1;
bool g_JSONDestroyList = false;
void JSONDestroyCollectThenKey(RValue* result, CInstance*, CInstance*, int, RValue*) {
  if (g_JSONDestroyList) {
    DsList_DestroyIndex(g_JSONDestroyed);
  } else {
    DsMap_DestroyIndex(g_JSONDestroyed);
  }
  GC_CollectAll();
  JS_SetText(result, "k");
}
TEST_F(JSJSONTest, ValuesOutliveTheContainerDestroyedByAKeysConversion) {
  for (const bool list : {false, true}) {
    TBObjectBase* key = NewObject();
    JS_DefineMethod(key, "toString", &JSONDestroyCollectThenKey, 0);
    TBObjectBase* value = NewObject();
    JS_DefineNumber(value, "n", 4, JS_ATTR_ALL);
    const int32_t keyed = DsMap_Create();
    RValue k = jstest::Obj(key);
    RValue v = jstest::Obj(value);
    RValue one = Num(1);
    bool inserted = false;
    DsMap_Lookup(keyed)->Insert(&k, list ? &one : &v, &inserted);
    int32_t written = keyed;
    g_JSONDestroyed = keyed;
    if (list) {
      g_JSONDestroyed = DsList_Create();
      DsList_AddMapMarked(g_JSONDestroyed, keyed);
      DsList_Lookup(g_JSONDestroyed)->Add(&v);
      written = DsMap_Create();
      Str name("l");
      RValue marked = Num(g_JSONDestroyed);
      marked.kind |= VALUE_MARK_DS_LIST;
      DsMap_Lookup(written)->Insert(&name, &marked, &inserted);
    }
    g_JSONDestroyList = list;
    GC_SetEnabled(true);
    GC_Start(global_);
    {
      GC_RootValuesScope rooted(&k, 1);
      char* text = Json_EncodeMap(written);
      ASSERT_NE(text, nullptr);
      EXPECT_STREQ(text, list ? "{ \"l\": [ { \"k\": 1.000000 }, { \"n\": 4.000000 } ] }"
                              : "{ \"k\": { \"n\": 4.000000 } }");
      MemoryManager_Free(text);
    }
    GC_SetEnabled(false);
    EXPECT_TRUE(LastError().empty()) << LastError();
    DS_DestroyAll();
  }
}

}  // namespace js_json_test
