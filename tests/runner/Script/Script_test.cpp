// The script table read from the SCPT chunk, its lookups and the GLOB reader.
#include "runner/Script/Script.h"

#include <gtest/gtest.h>

#include <string>

#include "runner/Code/Function.h"
#include "runner/Code/VariableNames.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Script/ScriptTestSupport.h"

namespace script_test {

using datafile::ScriptDef;

class ScriptTableTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    // Compiled-code mode with an empty function table is enough here: loading only stores the code
    // indices, such as 4 and 9, and binds nothing.
    LinkCompiled({});
  }
};

TEST_F(ScriptTableTest, EmptySlotsHaveNoScriptAndAnUndefinedName) {
  ScriptImage image({ScriptDef{"scr_a", 4, std::nullopt}, std::nullopt, ScriptDef{"scr_b", 9, std::nullopt}});
  // The preset text shows that a successful load writes null to the error pointer instead of
  // leaving it alone.
  const char* error = "unset";
  ASSERT_TRUE(image.Load(&error));
  EXPECT_EQ(error, nullptr);
  EXPECT_EQ(Script_GetCount(), 3);
  EXPECT_TRUE(Script_Exists(0));
  EXPECT_FALSE(Script_Exists(1));
  EXPECT_TRUE(Script_Exists(2));
  EXPECT_STREQ(Script_GetName(0), "scr_a");
  EXPECT_STREQ(Script_GetName(2), "scr_b");
  // These are the index below the table, the empty slot and the first index past the end; all
  // three give the same placeholder name.
  for (int32_t index : {-1, 1, 3}) {
    EXPECT_STREQ(Script_GetName(index), "<undefined>") << index;
  }
  EXPECT_EQ(Script_Data(-1), nullptr);
  EXPECT_EQ(Script_Data(1), nullptr);
  EXPECT_EQ(Script_Data(3), nullptr);
  ASSERT_NE(Script_Data(2), nullptr);
  EXPECT_EQ(Script_Data(2)->code, 9);
  EXPECT_EQ(Script_Data(2)->source, nullptr);
  // The record's name points into the image; the table keeps its own copy.
  const char* inImage = Script_Data(2)->name;
  EXPECT_TRUE(inImage >= reinterpret_cast<const char*>(image.Image()) &&
              inImage < reinterpret_cast<const char*>(image.End()));
  EXPECT_NE(Script_GetName(2), inImage);
  // From the runner's allocator: a tracked block, or a pool item when the pools are on.
  EXPECT_TRUE(MemoryManager_IsTracked(Script_GetName(2)) || MemoryManager_FindPool(Script_GetName(2)) != nullptr);
}

TEST_F(ScriptTableTest, FindGivesTheHighestSlotOfAName) {
  // "scr_dup" stands in slots 0 and 2, and the lookup must give 2. Slot 3 is empty.
  ScriptImage image({ScriptDef{"scr_dup", 0, std::nullopt}, ScriptDef{"scr_x", 1, std::nullopt},
                     ScriptDef{"scr_dup", 2, std::nullopt}, std::nullopt});
  ASSERT_TRUE(image.Load());
  EXPECT_EQ(Script_Find("scr_dup"), 2);
  EXPECT_EQ(Script_Find("scr_x"), 1);
  // The whole name has to match; a prefix is not enough.
  EXPECT_EQ(Script_Find("scr_du"), -1);
  EXPECT_EQ(Script_Find(nullptr), -1);
  // Script_GetName returns this text for the empty slot 3, but it is no script's name and cannot
  // be looked up.
  EXPECT_EQ(Script_Find("<undefined>"), -1);
}

TEST_F(ScriptTableTest, FunctionRegistryFindsScriptsThroughTheTable) {
  ScriptImage image({ScriptDef{"scr_move", 0, std::nullopt}, ScriptDef{"scr_jump", 1, std::nullopt}});
  ASSERT_TRUE(image.Load());
  int index = 0;
  EXPECT_TRUE(Code_Function_Find("scr_jump", &index));
  // The registry reports a script as 100000 plus its slot, so slot 1 gives 100001.
  EXPECT_EQ(index, 100001);
  EXPECT_FALSE(Code_Function_Find("scr_fly", &index));
  // Compiled scripts have no code unit to share.
  EXPECT_EQ(Script_FindCodeOwner("scr_move"), nullptr);
}

TEST_F(ScriptTableTest, LoadingAgainReplacesTheTable) {
  ScriptImage first({ScriptDef{"scr_a", 0, std::nullopt}, ScriptDef{"scr_b", 1, std::nullopt}});
  ScriptImage second({ScriptDef{"scr_c", 0, std::nullopt}});
  ASSERT_TRUE(first.Load());
  // No Script_Free comes between the two loads; the second one has to drop both scripts of the
  // first by itself.
  ASSERT_TRUE(second.Load());
  EXPECT_EQ(Script_GetCount(), 1);
  EXPECT_EQ(Script_Find("scr_a"), -1);
  EXPECT_STREQ(Script_GetName(0), "scr_c");
  Script_DeleteAll();
  EXPECT_EQ(Script_GetCount(), 0);
}

TEST_F(ScriptTableTest, RecordWithoutNameGivesANamelessScript) {
  ScriptImage image({ScriptDef{"scr_a", 3, std::nullopt}});
  // "SCPT/0" labels the name field of the first record, and a zero offset there means no name. The
  // slot still exists, unlike an empty one, although both give "<undefined>" as their name.
  image.PutU32(*image.file.layout.Name("SCPT/0"), 0);
  ASSERT_TRUE(image.Load());
  ASSERT_TRUE(Script_Exists(0));
  EXPECT_EQ(Script_Data(0)->name, nullptr);
  EXPECT_STREQ(Script_GetName(0), "<undefined>");
}

// ---- damaged chunks ----------------------------------------------------------------------

struct DamageCase {
  const char* label;
  // Runs on the finished image before it is loaded, and may change its bytes or the chunk size
  // that Load passes on.
  void (*damage)(ScriptImage* image);
  // Makes the test body shorten the image once damage has run.
  bool truncate;
  const char* error;
};

class ScriptDamageTest : public ScriptTableTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(ScriptDamageTest, BadDataFailsTheLoadAndLeavesNoTable) {
  const DamageCase& c = GetParam();
  ScriptImage image({ScriptDef{"scr_a", 1, std::nullopt}, ScriptDef{"scr_b", 2, std::nullopt}});
  c.damage(&image);
  if (c.truncate) {
    // Cut the image just inside the last name so it has no terminator.
    const uint32_t b = *image.file.layout.StringOffset("scr_b");
    // Three bytes of the name remain. End() is computed from the vector, so the loader sees the
    // shorter image as well.
    image.file.bytes.resize(b + 3);
  }
  const char* error = nullptr;
  EXPECT_FALSE(image.Load(&error));
  ASSERT_NE(error, nullptr);
  EXPECT_STREQ(error, c.error);
  EXPECT_EQ(Script_GetCount(), 0);
  EXPECT_EQ(Script_Data(0), nullptr);
}

// The payload starts with the count, followed by 4-byte record offsets, so payload + 8 is the
// offset of script 1. A count of 1000 would need 4004 bytes. A count of 0xFFFFFFFF would need 4 +
// 4 * count, which wraps to 0 in 32 bits, so a size check done that way would let it pass.
INSTANTIATE_TEST_SUITE_P(
    Damage, ScriptDamageTest,
    ::testing::Values(
        DamageCase{"countTooLarge", [](ScriptImage* i) { i->PutU32(i->payload, 1000); }, false,
                   "SCPT chunk too small for its script count"},
        DamageCase{"countWraps", [](ScriptImage* i) { i->PutU32(i->payload, 0xFFFFFFFFu); }, false,
                   "SCPT chunk too small for its script count"},
        DamageCase{"recordOutside", [](ScriptImage* i) { i->PutU32(i->payload + 8, 0x7FFFFFF0u); }, false,
                   "SCPT chunk: script record or text outside the game data"},
        DamageCase{"nameOutside",
                   [](ScriptImage* i) { i->PutU32(*i->file.layout.Name("SCPT/1"), 0xFFFFFFFFu); }, false,
                   "SCPT chunk: script record or text outside the game data"},
        DamageCase{"nameUnterminated", [](ScriptImage*) {}, true,
                   "SCPT chunk: script record or text outside the game data"},
        DamageCase{"chunkPastImage", [](ScriptImage* i) { i->size = static_cast<uint32_t>(i->file.bytes.size()); },
                   false, "SCPT chunk lies outside the game data"},
        DamageCase{"chunkTooSmall", [](ScriptImage* i) { i->size = 2; }, false,
                   "SCPT chunk lies outside the game data"}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.label); });

TEST_F(ScriptTableTest, PayloadOutsideTheImageIsRefused) {
  ScriptImage image({ScriptDef{"scr_a", 1, std::nullopt}});
  const char* error = nullptr;
  // The count of 1 fits into these 8 bytes, so the load is refused because of where the block
  // lies, not because of its size.
  const uint8_t elsewhere[8] = {1, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_FALSE(Script_Load(elsewhere, sizeof elsewhere, image.Image(), image.End(), &error));
  EXPECT_STREQ(error, "SCPT chunk lies outside the game data");
}

// ---- source-text scripts -----------------------------------------------------------------

TEST_F(ScriptTest, WithoutCompiledCodeOrCodeChunkTheRecordNamesTheSourceText) {
  // The plain ScriptTest fixture installs no compiled code and hasCode is off, so the record is
  // read as naming source text.
  ScriptImage image({ScriptDef{"scr_src", -1, std::string("return argument0;")}});
  ASSERT_TRUE(image.Load());
  CScript* script = Script_Data(0);
  ASSERT_NE(script, nullptr);
  ASSERT_NE(script->source, nullptr);
  EXPECT_STREQ(script->source, "return argument0;");
  char* text = CScript_GetText(script);
  EXPECT_STREQ(text, "return argument0;");
  // CScript_GetText hands over a block that the caller has to release, separate from
  // script->source.
  MemoryManager_Free(text);
  // A script that has only source text has nothing to bind to.
  EXPECT_FALSE(script->Bind());
}

TEST_F(ScriptTableTest, CompiledScriptsHaveNoText) {
  ScriptImage image({ScriptDef{"scr_a", 0, std::nullopt}});
  ASSERT_TRUE(image.Load());
  // Without source the text is an empty string and not null, and it is released in the same way.
  char* text = CScript_GetText(Script_Data(0));
  EXPECT_STREQ(text, "");
  MemoryManager_Free(text);
  EXPECT_EQ(CScript_GetCode(Script_Data(0)), nullptr);
  CScript_Delete(nullptr);
}

// ---- GLOB --------------------------------------------------------------------------------

TEST_F(ScriptTest, GlobalInitListIsReadAndCheckedAgainstItsSize) {
  // Little-endian numbers: the count 2, then the code indices 5 and 7, 12 bytes in all.
  const uint8_t good[] = {2, 0, 0, 0, 5, 0, 0, 0, 7, 0, 0, 0};
  EXPECT_TRUE(Script_LoadGlobalInit(good, sizeof good));
  EXPECT_EQ(Script_GlobalInitCount(), 2);
  const char* error = nullptr;
  // 8 bytes hold the count and one index where two are announced. The failed load also drops the
  // list read before, so the count falls from 2 to 0.
  EXPECT_FALSE(Script_LoadGlobalInit(good, 8, &error));
  EXPECT_STREQ(error, "GLOB chunk too small for its code count");
  EXPECT_EQ(Script_GlobalInitCount(), 0);
  // 3 bytes cannot hold even the 4-byte count, which has an error text of its own.
  EXPECT_FALSE(Script_LoadGlobalInit(good, 3, &error));
  EXPECT_STREQ(error, "GLOB chunk too small");
  const uint8_t empty[] = {0, 0, 0, 0};
  // A count of zero is a valid, empty list.
  EXPECT_TRUE(Script_LoadGlobalInit(empty, sizeof empty));
  EXPECT_EQ(Script_GlobalInitCount(), 0);
}

}  // namespace script_test
