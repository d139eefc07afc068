// json_encode and json_decode: the printed form byte for byte, the reading rules (null members,
// nesting marks, wrapping of arrays, numbers and plain text, the byte order mark, the depth bound),
// and a round trip against Python's json module on random documents.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "runner/Function/Function_Data.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Platform/TBObjectBase.h"
#include "runner/Support/CDS_List.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/DS_TestSupport.h"
#include "runner/Support/Json.h"
#include "testkit/PythonReference.h"
#include "testkit/ScratchDir.h"

namespace json_builtins_test {

class JsonTest : public DsTest {
 protected:
  void SetUp() override {
    DsTest::SetUp();
    int index = -1;
    if (!Code_Function_Find("json_encode", &index)) DataFiles_RegisterBuiltins();
  }
  static int32_t NewMap() { return static_cast<int32_t>(Call("ds_map_create", {}).num()); }
  static int32_t NewList() { return static_cast<int32_t>(Call("ds_list_create", {}).num()); }
  static std::string Encode(int32_t map) { return Call("json_encode", {map}).str(); }
  static int32_t Decode(const Val& v) { return static_cast<int32_t>(Call("json_decode", {v}).num()); }
  // A string value that holds no text at all (not even an empty one).
  static Val NoText() {
    Val v("");
    RValue_SetString(v.get(), nullptr);
    return v;
  }
  // Stores the index with a container mark as it is, whether or not it names a container.
  static void AddMarked(int32_t map, const char* key, int32_t index, uint32_t mark) {
    Val k(key);
    Val v(index);
    v.get()->kind |= mark;
    bool inserted = false;
    DsMap_Get(map)->Insert(k.get(), v.get(), &inserted);
    v.get()->kind = VALUE_REAL;
  }
};

TEST_F(JsonTest, EncodingPrintsThePlatformForm) {
  struct Case {
    const char* what;
    void (*fill)(int32_t map);
    const char* text;
  };
  const Case cases[] = {
      {"empty", [](int32_t) {}, "{ }"},
      {"one number", [](int32_t m) { Call("ds_map_add", {m, "a", 1}); }, "{ \"a\": 1.000000 }"},
      {"two entries",
       [](int32_t m) {
         Call("ds_map_add", {m, "x", -2.5});
         Call("ds_map_add", {m, "y", "hi"});
       },
       nullptr},
      {"nested list",
       [](int32_t m) {
         const int32_t l = NewList();
         Call("ds_list_add", {l, 1});
         Call("ds_list_add", {l, "x"});
         Call("ds_map_add_list", {m, "l", l});
       },
       "{ \"l\": [ 1.000000, \"x\" ] }"},
      {"empty list", [](int32_t m) { Call("ds_map_add_list", {m, "l", NewList()}); }, "{ \"l\": [ ] }"},
      {"nested map",
       [](int32_t m) {
         const int32_t inner = NewMap();
         Call("ds_map_add", {inner, "b", 0});
         Call("ds_map_add_map", {m, "a", inner});
       },
       "{ \"a\": { \"b\": 0.000000 } }"},
      {"escapes", [](int32_t m) { Call("ds_map_add", {m, "s", "q\"b\\s/\b\t\n\r\x01\x1f\xc3\xa9"}); },
       "{ \"s\": \"q\\\"b\\\\s\\/\\b\\t\\n\\r\\u0001\\u001f\xc3\xa9\" }"},
      {"int32",
       [](int32_t m) {
         Call("ds_map_add", {m, "i", Val::Int32(-5)});
       },
       "{ \"i\": -5 }"},
      {"int64 keeps all its bits", [](int32_t m) { Call("ds_map_add", {m, "j", Val::Int64((int64_t{1} << 32) + 7)}); },
       "{ \"j\": 4294967303 }"},
      {"negative int64", [](int32_t m) { Call("ds_map_add", {m, "k", Val::Int64(-76561198000000000)}); },
       "{ \"k\": -76561198000000000 }"},
      {"undefined", [](int32_t m) { Call("ds_map_add", {m, "u", Val()}); }, "{ \"u\": null }"},
      {"number keys", [](int32_t m) { Call("ds_map_add", {m, 3, 1}); }, "{ \"3\": 1.000000 }"},
      {"fractional key", [](int32_t m) { Call("ds_map_add", {m, 2.5, 1}); }, "{ \"2.50\": 1.000000 }"},
      {"large number", [](int32_t m) { Call("ds_map_add", {m, "n", 4294967296123.0}); },
       "{ \"n\": 4294967296123.000000 }"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t map = NewMap();
    c.fill(map);
    if (c.text != nullptr) {
      EXPECT_EQ(Encode(map), c.text);
    }
  }
  // Two entries print in the map's walk order, separated by ", ".
  const int32_t two = NewMap();
  Call("ds_map_add", {two, "x", -2.5});
  Call("ds_map_add", {two, "y", "hi"});
  const std::string text = Encode(two);
  EXPECT_TRUE(text == "{ \"x\": -2.500000, \"y\": \"hi\" }" || text == "{ \"y\": \"hi\", \"x\": -2.500000 }") << text;
}

TEST_F(JsonTest, EncodingEdges) {
  // No map: a string without text.
  const Val none = Call("json_encode", {9999});
  EXPECT_EQ(none.kind(), VALUE_STRING);
  EXPECT_EQ(RValue_GetText(none.get()), nullptr);
  // A mark naming no container prints null.
  const int32_t map = NewMap();
  AddMarked(map, "gone", 777, VALUE_MARK_DS_MAP);
  AddMarked(map, "lost", 778, VALUE_MARK_DS_LIST);
  const std::string text = Encode(map);
  EXPECT_NE(text.find("\"gone\": null"), std::string::npos) << text;
  EXPECT_NE(text.find("\"lost\": null"), std::string::npos) << text;
  // A map that holds itself is written once; where it comes round again it is null.
  const int32_t loop = NewMap();
  AddMarked(loop, "self", loop, VALUE_MARK_DS_MAP);
  EXPECT_EQ(Encode(loop), "{ \"self\": null }");
  DsMap_Get(loop)->Find(Val("self").get())->value.kind = VALUE_REAL;  // let the teardown free it once
  // A number key and a string key that print alike: the later one replaces the value in place.
  const int32_t clash = NewMap();
  Call("ds_map_add", {clash, 1, "number"});
  Call("ds_map_add", {clash, "1", "text"});
  const std::string clashText = Encode(clash);
  EXPECT_TRUE(clashText == "{ \"1\": \"text\" }" || clashText == "{ \"1\": \"number\" }") << clashText;
}

// A mark on a value that is not a plain number names the container of its integer, as a clear's
// cascade reads it: an int64 or int32 index wrote the map in slot 0 instead, and a number beyond
// the integers was converted out of range.
TEST_F(JsonTest, AMarkNamesTheContainerOfItsIntegerWhateverTheValueKind) {
  const int32_t first = NewMap();
  Call("ds_map_add", {first, "first", 0});
  const int32_t named = NewMap();
  Call("ds_map_add", {named, "named", 1});
  ASSERT_NE(first, named);
  const std::string namedText = "{ \"k\": { \"named\": 1.000000 } }";
  struct Case {
    const char* what;
    Val value;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"real", Val(named), namedText},
      {"int64", Val::Int64(named), namedText},
      {"int32", Val::Int32(named), namedText},
      {"text", Val(std::to_string(named).c_str()), namedText},
      {"beyond the integers", Val(1e20), "{ \"k\": null }"},
      {"NaN", Val(std::nan("")), "{ \"k\": null }"},
  };
  for (const Case& c : cases) {
    const int32_t map = NewMap();
    Val key("k");
    Val marked = c.value;
    marked.get()->kind |= VALUE_MARK_DS_MAP;
    DsMap_Get(map)->Insert(key.get(), marked.get(), nullptr);
    marked.get()->kind &= ~DS_MARK_BITS;
    EXPECT_EQ(Encode(map), c.text) << c.what;
    // Deleted rather than destroyed, which would take the named map with it.
    Call("ds_map_delete", {map, "k"});
  }
}

// NaN and the infinities print in spellings the reader takes back ("%lf" gave "-nan", "inf" and
// "-inf", and one of them made the whole text unreadable): they come back as they went.
TEST_F(JsonTest, NumbersThatAreNotFiniteComeBack) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {{nan, "NaN"}, {-nan, "NaN"}, {inf, "Infinity"}, {-inf, "-Infinity"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const int32_t map = NewMap();
    Call("ds_map_add", {map, "odd", c.value});
    const int32_t list = NewList();
    Call("ds_list_add", {list, c.value});
    Call("ds_map_add_list", {map, "l", list});
    const std::string text = Encode(map);
    EXPECT_NE(text.find(std::string("\"odd\": ") + c.text + " "), std::string::npos) << text;
    EXPECT_NE(text.find(std::string("[ ") + c.text + " ]"), std::string::npos) << text;
    const int32_t back = Decode(text.c_str());
    ASSERT_GE(back, 0);
    EXPECT_EQ(Call("ds_map_size", {back}).num(), 2) << text;
    const double odd = Call("ds_map_find_value", {back, "odd"}).num();
    const auto items = static_cast<int32_t>(Call("ds_map_find_value", {back, "l"}).num());
    ASSERT_EQ(Call("ds_list_size", {items}).num(), 1) << text;
    const double item = Call("ds_list_find_value", {items, 0}).num();
    for (const double got : {odd, item}) {
      if (std::isnan(c.value)) {
        EXPECT_TRUE(std::isnan(got)) << text;
      } else {
        EXPECT_EQ(got, c.value) << text;
      }
    }
  }
}

TEST_F(JsonTest, AStructIsWrittenAsAnObjectOfItsMembers) {
  TBObjectBase* object = TBObjectBase_Alloc(0, VALUE_UNDEFINED, false);
  object->AddStringMember("name", "Wren", MEMBER_ENUMERABLE);
  object->AddIntMember("hp", 3, MEMBER_ENUMERABLE);
  const int32_t map = NewMap();
  {
    Val key("s");
    RValue value;
    RValue_InitUnset(&value);
    value.pObject = object;
    value.kind = VALUE_OBJECT;
    bool inserted = false;
    DsMap_Get(map)->Insert(key.get(), &value, &inserted);
  }
  const std::string text = Encode(map);
  EXPECT_TRUE(text == "{ \"s\": { \"name\": \"Wren\", \"hp\": 3.000000 } }" ||
              text == "{ \"s\": { \"hp\": 3.000000, \"name\": \"Wren\" } }")
      << text;
  Call("ds_map_delete", {map, "s"});
  delete object;
}

TEST_F(JsonTest, DecodingFollowsTheReadingRules) {
  // An object: null members are left out, nested objects and arrays become marked containers.
  const int32_t map = Decode("{\"a\": null, \"b\": [1, null, true], \"o\": {\"p\": \"q\"}, \"f\": false, \"big\": 4294967296123}");
  ASSERT_GE(map, 0);
  EXPECT_EQ(MapValue(map, "a"), nullptr);
  const RValue* b = MapValue(map, "b");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->kind & VALUE_MARK_DS_LIST, VALUE_MARK_DS_LIST);
  const CDS_List* list = DsList_Lookup(static_cast<int32_t>(b->val));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Size(), 3);
  EXPECT_EQ(list->ItemAt(0)->val, 1.0);
  EXPECT_EQ(RValue_Kind(list->ItemAt(1)), VALUE_UNDEFINED);
  EXPECT_EQ(RValue_Kind(list->ItemAt(2)), VALUE_REAL);
  EXPECT_EQ(list->ItemAt(2)->val, 1.0);
  const RValue* o = MapValue(map, "o");
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->kind & VALUE_MARK_DS_MAP, VALUE_MARK_DS_MAP);
  EXPECT_STREQ(RValue_GetText(MapValue(static_cast<int32_t>(o->val), "p")), "q");
  EXPECT_EQ(MapValue(map, "f")->val, 0.0);
  EXPECT_EQ(RValue_Kind(MapValue(map, "big")), VALUE_REAL);
  EXPECT_EQ(MapValue(map, "big")->val, 4294967296123.0);  // not cut to 32 bits
  // Destroying the map takes the nested containers with it.
  const int32_t lists = DsList_CountLive();
  Call("ds_map_destroy", {map});
  EXPECT_EQ(DsList_CountLive(), lists - 1);
}

// Integers beyond the reader's 64-bit integers keep their value as a real, as far as a double holds
// it, in json_decode and in the secured map files alike; they were clamped to the largest or
// smallest 64-bit integer.
TEST_F(JsonTest, DecodingKeepsTheValueOfIntegersBeyond64Bits) {
  struct Case {
    const char* number;
    double value;
  };
  const Case cases[] = {
      {"99999999999999999999", 1e20},
      {"-99999999999999999999", -1e20},
      {"18446744073709551616", 18446744073709551616.0},
      {"-9223372036854775809", -9223372036854775808.0},
      {"123456789012345678901234567890", 1.2345678901234568e29},
      {"18446744073709551615", 18446744073709551615.0},
      {"9007199254740993", 9007199254740992.0},
      {"-12", -12.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    const std::string object = std::string("{\"n\": ") + c.number + ", \"l\": [" + c.number + "]}";
    const std::string array = std::string("[") + c.number + "]";
    for (const int32_t map : {Decode(Val(object.c_str())), Json_DecodeToMap(object.c_str(), -1)}) {
      ASSERT_GE(map, 0);
      ASSERT_NE(MapValue(map, "n"), nullptr);
      EXPECT_EQ(MapValue(map, "n")->val, c.value);
      const CDS_List* list = DsList_Lookup(static_cast<int32_t>(MapValue(map, "l")->val));
      ASSERT_NE(list, nullptr);
      EXPECT_EQ(list->ItemAt(0)->val, c.value);
      Call("ds_map_destroy", {map});
    }
    const int32_t wrapped = Decode(Val(array.c_str()));
    const CDS_List* list = DsList_Lookup(static_cast<int32_t>(MapValue(wrapped, "default")->val));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ItemAt(0)->val, c.value);
    Call("ds_map_destroy", {wrapped});
  }
  // The digits of a string stay a string.
  const int32_t text = Decode(Val("{\"s\": \"99999999999999999999\"}"));
  EXPECT_STREQ(RValue_GetText(MapValue(text, "s")), "99999999999999999999");
}

TEST_F(JsonTest, DecodingWrapsWhatIsNotAnObject) {
  struct Case {
    const char* what;
    Val input;
    const char* defaultText;  // null: "default" is a list
  };
  const std::vector<Case> cases = {
      {"number argument", Val(3.14159), "3.14"},
      {"negative number", Val(-2), "-2.00"},
      {"the text null", Val("null"), "null"},
      {"plain text with quotes and a backslash", Val("say \"hi\" \\ now"), "say \"hi\" \\ now"},
      {"text with a line break", Val("two\nlines"), "two\nlines"},
      {"broken object", Val("{ not json }"), "{ not json }"},
      {"broken array", Val("[1, 2"), "[1, 2"},
      {"empty string", Val(""), ""},
      {"blank text", Val(" \t\n"), " \t\n"},
      {"a string without text", NoText(), "0.00"},
      {"undefined", Val(), "0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t map = Decode(c.input);
    ASSERT_GE(map, 0);
    const RValue* value = MapValue(map, "default");
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(RValue_GetText(value), c.defaultText);
    EXPECT_EQ(Call("ds_map_size", {map}).num(), 1);
  }
  // An array becomes the list under "default".
  const int32_t wrapped = Decode(" [1, 2] \n");
  const RValue* list = MapValue(wrapped, "default");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->kind & VALUE_MARK_DS_LIST, VALUE_MARK_DS_LIST);
  const CDS_List* items = DsList_Lookup(static_cast<int32_t>(list->val));
  ASSERT_EQ(items->Size(), 2);
  EXPECT_EQ(items->ItemAt(1)->val, 2.0);
  // A byte order mark is skipped.
  const int32_t bom = Decode("\xEF\xBB\xBF{\"k\": 5}");
  ASSERT_NE(MapValue(bom, "k"), nullptr);
  EXPECT_EQ(MapValue(bom, "k")->val, 5.0);
}

TEST_F(JsonTest, NestingIsBoundedAt32Levels) {
  // The outer object is level 1: 31 arrays inside it still read, 32 do not.
  const auto nested = [](int arrays) { return "{\"a\":" + std::string(arrays, '[') + std::string(arrays, ']') + "}"; };
  EXPECT_GE(Json_DecodeToMap(nested(31).c_str(), -1), 0);
  EXPECT_EQ(Json_DecodeToMap(nested(32).c_str(), -1), -1);
  // json_decode then keeps the text itself as the "default" string.
  const std::string deep = nested(40);
  const int32_t map = Decode(Val(deep.c_str()));
  ASSERT_GE(map, 0);
  EXPECT_EQ(RValue_GetText(MapValue(map, "default")), deep);
  // A top-level array inside json_decode's wrapper counts that wrapper as a level.
  const std::string array31 = std::string(31, '[') + std::string(31, ']');
  const int32_t list = Decode(Val(array31.c_str()));
  EXPECT_EQ(MapValue(list, "default")->kind & VALUE_MARK_DS_LIST, VALUE_MARK_DS_LIST);
  const std::string array32 = std::string(32, '[') + std::string(32, ']');
  EXPECT_STREQ(RValue_GetText(MapValue(Decode(Val(array32.c_str())), "default")), array32.c_str());
}

TEST_F(JsonTest, DecodeToMapFillsAnExistingMapOrRefuses) {
  const int32_t map = NewMap();
  Call("ds_map_add", {map, "keep", 1});
  EXPECT_EQ(Json_DecodeToMap("{\"keep\": 2, \"new\": 3}", map), -1);
  EXPECT_EQ(MapValue(map, "keep")->val, 1.0);  // an existing key keeps its value
  EXPECT_EQ(MapValue(map, "new")->val, 3.0);
  EXPECT_EQ(Json_DecodeToMap("[1]", -1), -1);
  EXPECT_EQ(Json_DecodeToMap("not json", -1), -1);
  EXPECT_EQ(Json_DecodeToMap(nullptr, -1), -1);
}

// A chain of `depth` containers under one map, each held by the one before: 'm' a map (under "m"),
// 'l' a list (its one item), the kinds taken from `pattern` in turn. Returns the outer map.
int32_t BuildChain(int depth, const char* pattern) {
  const int32_t outer = static_cast<int32_t>(Call("ds_map_create", {}).num());
  int32_t at = outer;
  char atKind = 'm';
  for (int i = 0; i < depth; ++i) {
    const char kind = pattern[i % std::strlen(pattern)];
    const int32_t inner = static_cast<int32_t>(Call(kind == 'm' ? "ds_map_create" : "ds_list_create", {}).num());
    if (atKind == 'm') {
      Call(kind == 'm' ? "ds_map_add_map" : "ds_map_add_list", {at, "m", inner});
    } else {
      Call("ds_list_add", {at, inner});
      Call(kind == 'm' ? "ds_list_mark_as_map" : "ds_list_mark_as_list", {at, 0});
    }
    at = inner;
    atKind = kind;
  }
  return outer;
}

// The text of such a chain with its first `written` containers (the outer map counted) printed and
// the next one, when the chain goes on, cut off as null.
std::string ChainText(int depth, const char* pattern, int written) {
  std::string open;
  std::string close;
  char kind = 'm';
  for (int i = 0; i < written; ++i) {
    const char next = pattern[i % std::strlen(pattern)];
    if (i == depth) {
      open += kind == 'm' ? "{ }" : "[ ]";
      break;
    }
    open += kind == 'm' ? "{ \"m\": " : "[ ";
    close.insert(0, kind == 'm' ? " }" : " ]");
    if (i == written - 1) open += "null";
    kind = next;
  }
  return open + close;
}

// The deep chains below are built in a child process only: the index tables keep their size for
// the tests that follow, and some of them count on a small map table.

// Encoding a deeper chain of maps than the stack holds frames for cuts it off instead of crashing.
TEST_F(JsonTest, EncodingADeepMapChainDoesNotOverflowTheStack) {
  EXPECT_EXIT(
      {
        char* text = Json_EncodeMap(BuildChain(39999, "m"));
        std::_Exit(text != nullptr && std::string(text) == ChainText(39999, "m", 1000) ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

// Destroying such a chain takes every container in it, without recursing once per level.
TEST_F(JsonTest, DestroyingADeepChainDoesNotOverflowTheStack) {
  for (const char* pattern : {"m", "ml", "l"}) {
    SCOPED_TRACE(pattern);
    EXPECT_EXIT(
        {
          Call("ds_map_destroy", {BuildChain(39999, pattern)});
          std::_Exit(DsMap_CountLive() == 0 && DsList_CountLive() == 0 ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

// The release of nested containers, now done in turn rather than a call per level, still stops at
// a map being cleared further up and destroys a container marked twice only once.
TEST_F(JsonTest, DestroyingNestedContainersKeepsTheCascadeRules) {
  // A ring: a cleared map -> list -> map -> the cleared map again.
  const int32_t ring = NewMap();
  const int32_t list = NewList();
  const int32_t inner = NewMap();
  Call("ds_map_add_list", {ring, "l", list});
  Call("ds_list_add", {list, inner});
  Call("ds_list_mark_as_map", {list, 0});
  Call("ds_map_add_map", {inner, "back", ring});
  Call("ds_map_clear", {ring});
  EXPECT_EQ(Call("ds_exists", {ring, DS_KIND_MAP}).num(), 1);
  EXPECT_EQ(Call("ds_map_size", {ring}).num(), 0);
  EXPECT_EQ(Call("ds_exists", {list, DS_KIND_LIST}).num(), 0);
  EXPECT_EQ(Call("ds_exists", {inner, DS_KIND_MAP}).num(), 0);
  // A map held by two others below the one destroyed.
  const int32_t top = NewMap();
  const int32_t shared = NewMap();
  const int32_t side = NewMap();
  Call("ds_map_add_map", {top, "s", shared});
  Call("ds_map_add_map", {top, "t", side});
  Call("ds_map_add_map", {side, "s", shared});
  Call("ds_map_destroy", {top});
  EXPECT_EQ(DsMap_CountLive(), 1);  // the ring's map
  EXPECT_EQ(console.Main(), "");
}

// Nested maps and lists share the bound of script objects: 1000 containers deep (the outer map
// counted) print in full as before; the one past them is written as null.
TEST_F(JsonTest, NestedContainersAreCutOffPastTheObjectDepthBound) {
  struct Case {
    const char* what;
    int depth;  // containers below the outer map
    const char* pattern;
    int written;
  };
  const Case cases[] = {
      {"a few maps", 3, "m", 4},
      {"maps right at the bound", 999, "m", 1000},
      {"one map past the bound", 1000, "m", 1000},
      {"maps well past the bound", 5000, "m", 1000},
      {"lists right at the bound", 999, "l", 1000},
      {"one list past the bound", 1000, "l", 1000},
      {"maps and lists in turn past the bound", 3000, "lm", 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(
        {
          const int32_t outer = BuildChain(c.depth, c.pattern);
          const std::string text = Encode(outer);
          const std::string want = ChainText(c.depth, c.pattern, c.written);
          if (text != want) {
            const auto at = std::mismatch(text.begin(), text.end(), want.begin(), want.end()).first - text.begin();
            std::fprintf(stderr, "got %zu bytes, want %zu; they differ from byte %td\n", text.size(), want.size(),
                         at);
            std::_Exit(3);
          }
          Call("ds_map_destroy", {outer});
          std::_Exit(DsMap_CountLive() == 0 && DsList_CountLive() == 0 ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

// Value arrays count toward the same bound.
TEST_F(JsonTest, NestedValueArraysAreCutOffPastTheSameBound) {
  for (const int depth : {998, 999, 5000}) {
    SCOPED_TRACE(depth);
    const Val nested = NestedArrays(depth);
    const int32_t map = NewMap();
    Call("ds_map_add", {map, "a", nested});
    // The outer map is the first container: 999 arrays are written, the next is null.
    const int written = std::min(depth, 999);
    std::string want = "{ \"a\": ";
    for (int i = 0; i < written; ++i) want += "[ ";
    want += depth > written ? "null" : "7.000000";
    for (int i = 0; i < written; ++i) want += " ]";
    want += " }";
    EXPECT_EQ(Encode(map), want);
    Call("ds_map_destroy", {map});
  }
}

// Text nested far deeper than the reader takes is refused as any broken text is.
TEST_F(JsonTest, DecodingFarTooDeepTextFailsAsBrokenTextDoes) {
  const std::string arrays = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  std::string objects;
  for (int i = 0; i < 100000; ++i) objects += "{\"a\":";
  objects += "1" + std::string(100000, '}');
  for (const std::string& text : {arrays, objects}) {
    EXPECT_EQ(Json_DecodeToMap(text.c_str(), -1), -1);
    const int32_t map = Decode(Val(text.c_str()));
    ASSERT_GE(map, 0);
    EXPECT_EQ(RValue_GetText(MapValue(map, "default")), text);
  }
  const std::string topArray = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_EQ(RValue_GetText(MapValue(Decode(Val(topArray.c_str())), "default")), topArray);
}

// Python writes random documents; we decode each and encode it again; Python parses what we wrote
// and finds the same values (numbers to the six decimals we print, true and false as 1 and 0,
// null members left out).
TEST_F(JsonTest, RoundTripsAgainstPythonsJsonModule) {
  testkit::ScratchDir scratch("json_python");
  const char* const script = R"PY(
import json, random, sys
mode, docs_path, ours_path = sys.argv[1], sys.argv[2], sys.argv[3]
rng = random.Random(20261217)
ALPHABET = ['a', 'Z', ' ', '"', '\\', '/', '\b', '\t', '\n', '\r', '\x01', '\x1f', '\x7f', '\u00e9', '\u4e2d', '\U0001F600', '{', '[', ':', ',']
def text():
    return ''.join(rng.choice(ALPHABET) for _ in range(rng.randint(0, 8)))
def number():
    k = rng.randint(0, 3)
    if k == 0: return rng.randint(-2**31, 2**31)
    if k == 1: return rng.randint(-2**52, 2**52)
    if k == 2: return round(rng.uniform(-1e6, 1e6), rng.randint(0, 9))
    return rng.choice([0, -0.0, 0.5, 1e-7, 123456789.125])
def value(depth):
    k = rng.randint(0, 9 if depth < 5 else 5)
    if k <= 1: return number()
    if k <= 3: return text()
    if k == 4: return rng.choice([True, False])
    if k == 5: return None
    if k <= 7: return [value(depth + 1) for _ in range(rng.randint(0, 4))]
    return {text(): value(depth + 1) for _ in range(rng.randint(0, 4))}
def norm(v):
    if isinstance(v, dict): return {k: norm(x) for k, x in v.items() if x is not None}
    if isinstance(v, list): return [norm(x) for x in v]
    if isinstance(v, (int, float)): return round(float(v), 6) + 0.0
    return v
def boolnorm(v):
    if v is True: return 1.0
    if v is False: return 0.0
    if isinstance(v, dict): return {k: boolnorm(x) for k, x in v.items()}
    if isinstance(v, list): return [boolnorm(x) for x in v]
    return v
if mode == 'write':
    with open(docs_path, 'w', encoding='utf-8') as f:
        for i in range(300):
            doc = value(0) if i % 4 == 0 else {text(): value(1) for _ in range(rng.randint(0, 6))}
            if not isinstance(doc, (dict, list)): doc = [doc]
            f.write(json.dumps(doc, ensure_ascii=rng.choice([True, False]), separators=rng.choice([(',', ':'), (', ', ': ')])) + '\n')
    sys.exit(0)
bad = 0
with open(docs_path, encoding='utf-8') as d, open(ours_path, encoding='utf-8') as o:
    for n, (line, mine) in enumerate(zip(d, o)):
        want = json.loads(line)
        if isinstance(want, list): want = {'default': want}
        got = json.loads(mine)
        if norm(boolnorm(want)) != norm(got):
            bad += 1
            if bad < 5: print('document', n, 'differs:\n ', line.strip(), '\n ', mine.strip())
sys.exit(1 if bad else 0)
)PY";
  const int count = testkit::CheckAgainstPython(scratch, script, [](const std::string& line) {
    const int32_t map = Decode(Val(line.c_str()));
    EXPECT_GE(map, 0) << line;
    char* text = Json_EncodeMap(map);
    if (text == nullptr) {
      ADD_FAILURE() << line;
      return std::string();
    }
    const std::string encoded = text;
    EXPECT_EQ(encoded.find('\n'), std::string::npos);
    MemoryManager_Free(text);
    Call("ds_map_destroy", {map});
    return encoded;
  });
  EXPECT_EQ(count, 300);
}

}  // namespace json_builtins_test
