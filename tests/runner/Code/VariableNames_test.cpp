// Variable-name tables: slots by name, names by index, code names and local names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/Base/MurmurHash3.h"
#include "runner/Code/CodeSeams.h"
#include "runner/Code/GC.h"
#include "runner/Code/RValue.h"
#include "runner/Code/VariableNames.h"
#include "runner/Platform/RobinHoodMap.h"
#include "runner/Platform/ScriptObjectTestSupport.h"

namespace variable_names_test {

bool Getter(CInstance*, int32_t, RValue*) { return true; }
bool On() { return true; }

class VariableNamesTest : public ScriptObjectTest {
 protected:
  void SetUp() override {
    ScriptObjectTest::SetUp();
    Code_Variable_Init(4, 4);
    RegisterBuiltinVariable("x", &Getter, nullptr);
    RegisterBuiltinVariable("y", &Getter, nullptr);
  }
};

// A little-endian image builder for locals chunks.
struct Bytes {
  std::vector<uint8_t> data;
  uint32_t Text(const char* text) {
    const auto at = static_cast<uint32_t>(data.size());
    Append(text, std::strlen(text) + 1);
    return at;
  }
  void U32(uint32_t v) {
    const uint8_t le[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                           static_cast<uint8_t>(v >> 24)};
    Append(le, sizeof le);
  }
  // Grow, then copy: inlined into a test body, the growth paths of insert and push_back draw a
  // false buffer-overflow warning from the optimiser.
  void Append(const void* bytes, size_t count) {
    const size_t at = data.size();
    data.resize(at + count);
    std::memcpy(data.data() + at, bytes, count);
  }
};

TEST_F(VariableNamesTest, FindOrAddGivesStableIndices) {
  // The code names list lives for the whole run: positions count on from earlier tests.
  static int run = 0;
  const std::string hp = "hp_" + std::to_string(run);
  const std::string mana = "mana_" + std::to_string(run++);
  const int32_t first = Code_Variable_FindOrAdd(hp.c_str());
  EXPECT_EQ(first, 100000 + Code_Variable_CodeNameCount() - 1);
  EXPECT_EQ(Code_Variable_FindOrAdd(mana.c_str()), first + 1);
  EXPECT_EQ(Code_Variable_FindOrAdd(hp.c_str()), first);
  EXPECT_EQ(Code_Variable_FindOrAdd("y"), 1);
}

TEST_F(VariableNamesTest, RegisteredInstanceSlotRoundTrips) {
  EXPECT_EQ(Code_Variable_Register("hp", VARIABLE_SCOPE_SELF, 7), 100007);
  EXPECT_EQ(Code_Variable_FindInstanceSlot("hp"), 7);
  EXPECT_STREQ(Code_Variable_GetName(nullptr, VARIABLE_SCOPE_SELF, 100007), "hp");
  EXPECT_STREQ(Code_Variable_GetName(nullptr, VARIABLE_SCOPE_SELF, 100008), "<unknown variable>");
  // Slot 7 lies past the instance list's capacity of 4: the name comes from the map.
  EXPECT_EQ(NameList_Get(&Code_Variable_InstanceNames, 7), nullptr);
  for (int32_t scope : {VARIABLE_SCOPE_INSTANCE_BYTECODE, VARIABLE_SCOPE_INSTANCE_CHAIN, 100001}) {
    EXPECT_STREQ(Code_Variable_GetName(nullptr, scope, 100007), "hp") << scope;
  }
  Code_Variable_Register("sp", VARIABLE_SCOPE_SELF, 2);
  EXPECT_STREQ(NameList_Get(&Code_Variable_InstanceNames, 2), "sp");
  EXPECT_EQ(Code_Variable_InstanceNames.count, 3);
}

TEST_F(VariableNamesTest, GlobalRegistrationIsCheckedAgainstCapacity) {
  EXPECT_EQ(Code_Variable_Register("score_total", VARIABLE_SCOPE_GLOBAL, 1), 100001);
  EXPECT_EQ(Code_Variable_Register("far_global", VARIABLE_SCOPE_GLOBAL, 20), 100020);
  EXPECT_GE(Code_Variable_GlobalNames.capacity, 21);
  EXPECT_EQ(Code_Variable_GlobalNames.count, 21);
  EXPECT_EQ(Code_Variable_FindGlobal("far_global"), 20);
  EXPECT_STREQ(Code_Variable_GetName(nullptr, VARIABLE_SCOPE_GLOBAL, 100001), "score_total");
  EXPECT_STREQ(Code_Variable_GetName(nullptr, VARIABLE_SCOPE_GLOBAL, 100005), "<unknown variable>");
  EXPECT_STREQ(Code_Variable_GetName(nullptr, VARIABLE_SCOPE_GLOBAL, 100021), "<unknown variable>");
  // Storing at a used position replaces the name.
  Code_Variable_Register("renamed", VARIABLE_SCOPE_GLOBAL, 1);
  EXPECT_EQ(Code_Variable_FindGlobal("score_total"), -1);
  EXPECT_EQ(Code_Variable_FindGlobal("renamed"), 1);
}

TEST_F(VariableNamesTest, OtherScopesStoreNothing) {
  EXPECT_EQ(Code_Variable_Register("ignored", -7, 3), 100003);
  EXPECT_EQ(Code_Variable_Register("negative", VARIABLE_SCOPE_GLOBAL, -2), 99998);
  EXPECT_EQ(Code_Variable_FindGlobal("ignored"), -1);
  EXPECT_EQ(Code_Variable_FindInstanceSlot("ignored"), -1);
  EXPECT_EQ(Code_Variable_FindGlobal("negative"), -1);
}

TEST_F(VariableNamesTest, LookupScopeRegistersNothing) {
  Code_Variable_Register("g", VARIABLE_SCOPE_GLOBAL, 2);
  Code_Variable_Register("i", VARIABLE_SCOPE_SELF, 3);
  struct Case {
    const char* name;
    int32_t expected;
  } cases[] = {{"g", 100002}, {"i", 100003}, {"y", 1}, {"nothing", -1}};
  for (const Case& c : cases) EXPECT_EQ(Code_Variable_Register(c.name, VARIABLE_SCOPE_LOOKUP, 9), c.expected) << c.name;
  EXPECT_EQ(Code_Variable_FindInstanceSlot("nothing"), -1);
}

// The runtime has no collector yet: the global instance's new names stay among the globals.
TEST_F(VariableNamesTest, FindOrAddSlotOnTheGlobalInstanceWithoutACollector) {
  TBObjectBase* global = TBObjectBase_Alloc(4, VALUE_UNSET, true);
  Variable_Global_SetInstance(global, 4);
  Code_Variable_Register("taken", VARIABLE_SCOPE_GLOBAL, 0);

  EXPECT_EQ(Code_Variable_FindOrAddSlot(global, "fresh"), 1);
  EXPECT_EQ(Code_Variable_FindOrAddSlot(global, "fresh"), 1);
  EXPECT_EQ(Code_Variable_FindGlobal("fresh"), 1);
  EXPECT_EQ(Code_Variable_FindInstanceSlot("fresh"), -1);
  EXPECT_EQ(Code_Variable_FindSlot(global, "fresh"), 1);

  ASSERT_FALSE(GC_IsEnabled());
  EXPECT_EQ(Code_Variable_FindSlot(global, "other"), -1);
  const int32_t slot = Code_Variable_FindOrAddSlot(global, "other");
  EXPECT_EQ(slot, 2);
  EXPECT_EQ(Code_Variable_FindGlobal("other"), slot);
  EXPECT_EQ(Code_Variable_FindInstanceSlot("other"), -1);
}

TEST_F(VariableNamesTest, InstanceListGrowsForNewNames) {
  TBObjectBase* object = TBObjectBase_Alloc(0, VALUE_UNSET, false);
  for (int i = 0; i < 40; ++i) {
    const std::string name = "member_" + std::to_string(i);
    EXPECT_EQ(Code_Variable_FindOrAddSlot(object, name.c_str()), i);
  }
  EXPECT_GE(Code_Variable_InstanceNames.capacity, 40);
  EXPECT_EQ(Code_Variable_FindSlot(object, "member_39"), 39);
  EXPECT_STREQ(Code_Variable_GetName(nullptr, VARIABLE_SCOPE_SELF, 100039), "member_39");
}

TEST_F(VariableNamesTest, NamesSharingAHashAreBothFound) {
  ASSERT_EQ(String_Hash("var_120") & 0x7FFFFFFFu, String_Hash("var_22307") & 0x7FFFFFFFu);
  Code_Variable_Register("var_120", VARIABLE_SCOPE_SELF, 1);
  EXPECT_EQ(Code_Variable_FindInstanceSlot("var_22307"), -1);
  Code_Variable_Register("var_22307", VARIABLE_SCOPE_SELF, 2);
  EXPECT_EQ(Code_Variable_FindInstanceSlot("var_120"), 1);
  EXPECT_EQ(Code_Variable_FindInstanceSlot("var_22307"), 2);
  NameIndexMap* map = Code_Variable_InstanceMap();
  EXPECT_GE(map->FindKey("var_120"), 0);
  EXPECT_NE(map->FindKey("var_120"), map->FindKey("var_22307"));
}

TEST_F(VariableNamesTest, ResolveNameByKind) {
  Code_Variable_Register("both", VARIABLE_SCOPE_GLOBAL, 1);
  Code_Variable_Register("both", VARIABLE_SCOPE_SELF, 2);
  Code_Variable_Register("only_global", VARIABLE_SCOPE_GLOBAL, 3);
  struct Case {
    const char* name;
    int32_t kind;
    int32_t expected;
  } cases[] = {
      {"x", VARIABLE_KIND_LOCAL, 0},           {"both", VARIABLE_KIND_INSTANCE, 100002},
      {"both", VARIABLE_KIND_GLOBAL, 100001},  {"both", VARIABLE_KIND_ANY, 100002},
      {"only_global", VARIABLE_KIND_ANY, 100003}, {"only_global", VARIABLE_KIND_INSTANCE, -1},
      {"none", VARIABLE_KIND_ANY, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(Code_Variable_ResolveName(c.name, c.kind), c.expected) << c.name << c.kind;
}

TEST_F(VariableNamesTest, BuiltinAndUnknownNames) {
  EXPECT_STREQ(Code_Variable_GetName(nullptr, VARIABLE_SCOPE_SELF, 1), "y");
  EXPECT_STREQ(Code_Variable_GetName(nullptr, VARIABLE_SCOPE_SELF, -1), "<unknown built-in variable>");
  EXPECT_STREQ(Code_Variable_GetName(nullptr, -8, 100000), "<unknown variable>");
  const int32_t coded = Code_Variable_FindOrAdd("coded");
  Code_Seams().olderCodeListFormat = &On;
  EXPECT_STREQ(Code_Variable_GetName(nullptr, -8, coded), "coded");
  EXPECT_STREQ(Code_Variable_GetName(nullptr, -8, 100000 + Code_Variable_CodeNameCount()), "<unknown variable>");
}

TEST_F(VariableNamesTest, LocalNamesFromTheLocalsChunk) {
  Bytes image;
  image.U32(0);  // offset 0 means no name
  const uint32_t code = image.Text("xyl_Script_scr_move");
  const uint32_t other = image.Text("xyl_Object_obj_a_Step_0");
  const uint32_t speed = image.Text("speed");
  const uint32_t dir = image.Text("dir");
  Bytes chunk;
  chunk.U32(2);
  chunk.U32(code);
  chunk.U32(2);
  chunk.U32(speed);
  chunk.U32(dir);
  chunk.U32(other);
  chunk.U32(1);
  chunk.U32(0);
  const char* error = "unset";
  ASSERT_TRUE(Code_Variable_LoadLocals(chunk.data.data(), chunk.data.size(), image.data.data(),
                                       image.data.size(), &error));
  EXPECT_EQ(error, nullptr);
  ASSERT_EQ(LocalNameTable.count, 2);
  EXPECT_STREQ(Code_Variable_GetName("xyl_Script_scr_move", VARIABLE_SCOPE_LOCAL, 100001), "dir");
  EXPECT_STREQ(Code_Variable_GetName("xyl_Script_scr_move", VARIABLE_SCOPE_LOCAL_ALT, 100000), "speed");
  EXPECT_STREQ(Code_Variable_GetName("xyl_Script_scr_move", VARIABLE_SCOPE_LOCAL, 100002), "<unknown variable>");
  EXPECT_STREQ(Code_Variable_GetName("xyl_Object_obj_a_Step_0", VARIABLE_SCOPE_LOCAL, 100000), "<unknown variable>");
  EXPECT_STREQ(Code_Variable_GetName("missing", VARIABLE_SCOPE_LOCAL, 100000), "<unknown variable>");

  // Without a collector (the runtime has none yet) a code name outside the table names no locals.
  ASSERT_FALSE(GC_IsEnabled());
  EXPECT_STREQ(Code_Variable_GetName("gml_scr_move", VARIABLE_SCOPE_LOCAL, 100001), "<unknown variable>");

  // Locals resolve by the running code unit; without an interpreter no unit is running.
  EXPECT_EQ(Code_Variable_ResolveName("dir", VARIABLE_KIND_LOCAL), -1);
  EXPECT_EQ(Code_Variable_ResolveName("dir", VARIABLE_KIND_ANY), -1);
  EXPECT_EQ(Code_Variable_ResolveName("dir", VARIABLE_KIND_INSTANCE), -1);
  Code_Variable_LoadLocals(nullptr, 0, nullptr, 0, nullptr);  // empties the table
  EXPECT_EQ(LocalNameTable.count, 0);
}

TEST_F(VariableNamesTest, DamagedLocalsChunksAreRefused) {
  Bytes image;
  image.U32(0);
  const uint32_t name = image.Text("name");
  struct Case {
    const char* what;
    std::vector<uint32_t> words;
    const char* error;
  } cases[] = {
      {"count beyond the chunk", {0x40000000u}, "Locals chunk is truncated"},
      {"local count beyond the chunk", {1, name, 0x7FFFFFFFu}, "Locals chunk is truncated"},
      {"missing local names", {1, name, 3, name}, "Locals chunk is truncated"},
      {"name outside the image", {1, 5000, 0}, "Locals chunk names a text outside the game data"},
      {"unterminated name", {1, static_cast<uint32_t>(image.data.size() - 1), 0}, nullptr},
  };
  // The last case points at the final NUL: that is an empty name, not an error.
  for (const Case& c : cases) {
    Bytes chunk;
    for (uint32_t w : c.words) chunk.U32(w);
    const char* error = nullptr;
    const bool ok = Code_Variable_LoadLocals(chunk.data.data(), chunk.data.size(), image.data.data(),
                                             image.data.size(), &error);
    EXPECT_EQ(ok, c.error == nullptr) << c.what;
    if (c.error != nullptr) {
      EXPECT_STREQ(error, c.error) << c.what;
      EXPECT_EQ(LocalNameTable.count, 0) << c.what;
    }
  }
  Bytes unterminated;
  unterminated.data = {'a', 'b', 'c'};
  Bytes chunk;
  chunk.U32(1);
  chunk.U32(1);
  chunk.U32(0);
  const char* error = nullptr;
  EXPECT_FALSE(Code_Variable_LoadLocals(chunk.data.data(), chunk.data.size(), unterminated.data.data(),
                                        unterminated.data.size(), &error));
  EXPECT_STREQ(error, "Locals chunk names a text outside the game data");
}

TEST_F(VariableNamesTest, NameListResizeAndGet) {
  NameList list;
  NameList_Resize(&list, 3);
  EXPECT_EQ(list.capacity, 3);
  EXPECT_EQ(NameList_Get(&list, 0), nullptr);
  EXPECT_EQ(NameList_Get(&list, 3), nullptr);
  EXPECT_EQ(NameList_Get(&list, -1), nullptr);
  NameList_Resize(&list, 3);
  NameList_Resize(&list, 0);
  EXPECT_EQ(list.names, nullptr);
  EXPECT_EQ(list.count, 0);
}

TEST_F(VariableNamesTest, FreeReleasesEveryNameTable) {
  Code_Variable_Register("score", VARIABLE_SCOPE_GLOBAL, 2);
  Code_Variable_Register("hp", VARIABLE_SCOPE_SELF, 1);
  Code_Variable_FindOrAdd("free_test_name");
  Bytes image;
  image.U32(0);
  const uint32_t code = image.Text("xyl_Script_a");
  Bytes chunk;
  chunk.U32(1);
  chunk.U32(code);
  chunk.U32(0);
  ASSERT_TRUE(Code_Variable_LoadLocals(chunk.data.data(), chunk.data.size(), image.data.data(), image.data.size(),
                                       nullptr));
  Code_Variable_Free();
  EXPECT_EQ(Code_Variable_GlobalNames.capacity, 0);
  EXPECT_EQ(Code_Variable_GlobalNames.names, nullptr);
  EXPECT_EQ(Code_Variable_InstanceNames.capacity, 0);
  EXPECT_EQ(Code_Variable_InstanceMap(), nullptr);
  EXPECT_EQ(Code_Variable_CodeNameCount(), 0);
  EXPECT_EQ(LocalNameTable.count, 0);
  EXPECT_EQ(Code_Variable_FindInstanceSlot("hp"), -1);
  // The tables are set up again by the next load.
  Code_Variable_Init(4, 4);
  EXPECT_EQ(Code_Variable_Register("hp", VARIABLE_SCOPE_SELF, 1), kVariableSlotBase + 1);
  EXPECT_EQ(Code_Variable_FindInstanceSlot("hp"), 1);
}

// Names of an old-format file are found by hashing: many of them keep their positions and are
// found again (a list scan for each would cost the square of their number).
TEST_F(VariableNamesTest, ManyCodeNamesKeepTheirPositions) {
  Code_Variable_Free();
  std::vector<int32_t> ids;
  for (int i = 0; i < 20000; ++i) ids.push_back(Code_Variable_FindOrAdd(("v" + std::to_string(i)).c_str()));
  EXPECT_EQ(Code_Variable_CodeNameCount(), 20000);
  for (int i = 0; i < 20000; i += 997) {
    EXPECT_EQ(ids[i], kVariableSlotBase + i);
    EXPECT_EQ(Code_Variable_FindOrAdd(("v" + std::to_string(i)).c_str()), ids[i]);
  }
  EXPECT_EQ(Code_Variable_FindOrAdd("x"), BuiltinVariable_Find("x"));
  EXPECT_EQ(Code_Variable_CodeNameCount(), 20000);
}

}  // namespace variable_names_test
