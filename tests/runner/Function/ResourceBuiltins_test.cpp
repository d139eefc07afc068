// The time-line, font, script, sound, texture and asset built-ins: results and the exact console
// lines and runtime errors of missing assets.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runner/Background/Background.h"
#include "runner/Code/CodeSeams.h"
#include "runner/Code/Constants.h"
#include "runner/Font/CFontLW.h"
#include "runner/Font/Font.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Object/Object.h"
#include "runner/Path/PathTable.h"
#include "runner/Room/CRoom.h"
#include "runner/Runner/Subsystems.h"
#include "runner/Sound/LegacySound.h"
#include "runner/Sprite/Sprite.h"
#include "runner/Support/OptionsRecord.h"
#include "runner/Timeline/Timeline.h"
#include "tests/runner/Function/ResourceBuiltinsFixture.h"
#include "tests/runner/Sprite/SpriteFixture.h"

namespace resource_builtins_test {

// ---- time lines ----------------------------------------------------------------------------------

class TimelineBuiltinsTest : public ResourceBuiltinTest {
 protected:
  // The tests rely on starting from an empty table: the first time line made must get index 0 and
  // the name built from it, and index 4 must be missing.
  void SetUp() override {
    ResourceBuiltinTest::SetUp();
    TimeLine_Init();
  }
  void TearDown() override {
    TimeLine_FreeAll();
    ResourceBuiltinTest::TearDown();
  }
};

TEST_F(TimelineBuiltinsTest, MomentsBySizeAndLastStep) {
  const double t = CallReal("timeline_add", {});
  EXPECT_EQ(t, 0);
  EXPECT_EQ(CallText("timeline_get_name", {Real(t)}), "__newtimeline0");
  EXPECT_EQ(CallText("timeline_name", {Real(t)}), "__newtimeline0");
  // An existing time line without moments answers 0; a missing one answers -1, as the next test
  // checks.
  EXPECT_EQ(CallReal("timeline_max_moment", {Real(t)}), 0);  // no moments yet
  // The steps go in out of order on purpose, so that the moment lookup below can tell order by
  // step from order of arrival.
  for (double step : {10, 5, 20}) Call("timeline_moment_add_script", {Real(t), Real(step), Real(3)});
  Call("timeline_moment_add_script", {Real(t), Real(10), Real(4)});  // replaces the script at 10
  EXPECT_EQ(CallReal("timeline_size", {Real(t)}), 3);
  // Moments are kept by step as 5, 10, 20, so position 1 is step 10. A script is stored as twice
  // its index plus one: script 4 gives 9, and a 7 here would mean that script 3 had not been
  // replaced.
  EXPECT_EQ(CTimeLine_GetMomentEvent(TimeLine_Get(0), 1), uintptr_t{4 * 2 + 1});
  Call("timeline_moment_clear", {Real(t), Real(10)});
  // Step 7 has no moment, so this call changes nothing and the size drops only from 3 to 2.
  Call("timeline_moment_clear", {Real(t), Real(7)});
  EXPECT_EQ(CallReal("timeline_size", {Real(t)}), 2);
  EXPECT_EQ(CallReal("timeline_max_moment", {Real(t)}), 20);
  // The deprecated call prints its line and adds no moment, so the size stays 2 with step 30
  // absent.
  Call("timeline_moment_add", {Real(t), Real(30), Real(0)});
  EXPECT_EQ(DebugText(), "timeline_moment_add :: deprecated function\n");
  EXPECT_EQ(CallReal("timeline_size", {Real(t)}), 2);
  Call("timeline_clear", {Real(t)});
  EXPECT_EQ(CallReal("timeline_size", {Real(t)}), 0);
  EXPECT_EQ(Errors(), "");
}

TEST_F(TimelineBuiltinsTest, MissingTimeLines) {
  struct Case {
    const char* name;
    double result;
  };
  // The existence check answers 0 for a missing index, while the two queries use -1, because 0 is
  // a real answer for an empty time line.
  for (const Case& c : {Case{"timeline_exists", 0}, Case{"timeline_size", -1}, Case{"timeline_max_moment", -1}}) {
    EXPECT_EQ(CallReal(c.name, {Real(4)}), c.result) << c.name;
  }
  EXPECT_EQ(CallText("timeline_get_name", {Real(-1)}), "<undefined>");
  // Clearing a missing time line or editing its moments does nothing and reports nothing; of the
  // calls tried here, only the delete raises an error.
  Call("timeline_clear", {Real(4)});
  Call("timeline_moment_clear", {Real(4), Real(1)});
  Call("timeline_moment_add_script", {Real(4), Real(1), Real(1)});
  EXPECT_EQ(Errors(), "");
  EXPECT_EQ(CallReal("timeline_delete", {Real(4)}), 0);
  EXPECT_TRUE(Reported("Trying to delete non-existing timeline."));
  // The expected error is cleared so that the final check covers only the successful add and
  // delete.
  ClearErrors();
  const double t = CallReal("timeline_add", {});
  EXPECT_EQ(CallReal("timeline_delete", {Real(t)}), 1);
  EXPECT_EQ(CallReal("timeline_exists", {Real(t)}), 0);
  EXPECT_EQ(Errors(), "");
}

// ---- fonts ---------------------------------------------------------------------------------------

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FontBuiltinsTest : public ResourceBuiltinTest {
 protected:
  // Fonts, sprites and texture pages start empty, which is what makes index 40 a missing font and
  // index 9 a missing sprite. The two settings are set outright, so the test that reads them does
  // not depend on what ran before.
  void SetUp() override {
    ResourceBuiltinTest::SetUp();
    Font_Init();
    Sprite_FreeTable();
    TexturePages_Reset();
    Font_SetGlyphPageSize(1024);
    Font_SetAddAntiAlias(true);
  }
  // Fonts go before the sprites they may have been made from, then the pages and the textures.
  void TearDown() override {
    Font_Init();
    // The settings are the process's: later tests read the defaults.
    Font_SetGlyphPageSize(1024);
    Font_SetAddAntiAlias(true);
    Sprite_FreeAll();
    TexturePages_Reset();
    Texture_FreeAll();
    // The corruption text is global and LoadSprite prints it on failure, so old text must not
    // reach a later test.
    g_GameFile.corruption.clear();
    ResourceBuiltinTest::TearDown();
  }
  // One data-file sprite of two 4 x 4 frames.
  void LoadSprite() {
    file_.sprites = {sprfix::Strip("spr_digits", 4, 4, 0, 2)};
    // The page is 8 x 4 pixels and the two items split it side by side: the first frame starts at
    // x 0 and the second at x 4.
    file_.pages = {{0, 0, datafile::RawImage(8, 4, texfix::Numbered(8, 4))}};
    file_.items = {{0, 0, 4, 4, 0, 0, 4, 4, 4, 4, 0}, {4, 0, 4, 4, 0, 0, 4, 4, 4, 4, 0}};
    // The file has to be built before it can be loaded. A failed ASSERT leaves only this helper,
    // not the test that called it, though the failure is still recorded.
    ASSERT_TRUE(file_.Build()) << file_.file.error;
    ASSERT_TRUE(file_.Load()) << g_GameFile.corruption;
  }
  sprfix::SpriteFile file_;
};

TEST_F(FontBuiltinsTest, AddQueryAndDeleteAFontFile) {
  // The arguments are file, size, bold, italic and the first and last character; the getters below
  // must give each of them back.
  const double f = CallReal("font_add", {Str(kFontFile), Real(14), Real(1), Real(0), Real(32), Real(127)});
  // The result is used as an index in all the calls that follow, so a negative one ends the test
  // here.
  ASSERT_GE(f, 0);
  EXPECT_EQ(CallReal("font_exists", {Real(f)}), 1);
  char name[32];
  // A font made at run time is named after its index: index 0 gives "__newfont0".
  std::snprintf(name, sizeof name, "__newfont%d", static_cast<int>(f));
  EXPECT_EQ(CallText("font_get_name", {Real(f)}), name);
  EXPECT_EQ(CallReal("font_get_size", {Real(f)}), 14);
  EXPECT_EQ(CallReal("font_get_bold", {Real(f)}), 1);
  EXPECT_EQ(CallReal("font_get_italic", {Real(f)}), 0);
  EXPECT_EQ(CallReal("font_get_first", {Real(f)}), 32);
  EXPECT_EQ(CallReal("font_get_last", {Real(f)}), 127);
  EXPECT_EQ(CallReal("font_delete", {Real(f)}), 1);
  EXPECT_EQ(CallReal("font_exists", {Real(f)}), 0);
  EXPECT_EQ(Errors(), "");
}

// The size is a single: another kind is reported with the single reader's words.
TEST_F(FontBuiltinsTest, ASizeOfAnotherKindIsReportedAsASingle) {
  // Arguments are counted from one in the message, so the size is argument 2. The result is
  // ignored, as only the wording is under test.
  Call("font_add", {Str(kFontFile), Undefined(), Real(0), Real(0), Real(32), Real(127)});
  EXPECT_TRUE(SawError("font_add argument 2 incorrect type (undefined) expecting a Number (TBGF)")) << Errors();
}

TEST_F(FontBuiltinsTest, MissingFontsAndSprites) {
  struct Case {
    const char* name;
    double result;
  };
  // For a missing font the size and style answer 0, but the character range answers -1. None of
  // these queries reports an error.
  for (const Case& c : {Case{"font_exists", 0}, Case{"font_get_size", 0}, Case{"font_get_bold", 0},
                        Case{"font_get_italic", 0}, Case{"font_get_first", -1}, Case{"font_get_last", -1}}) {
    EXPECT_EQ(CallReal(c.name, {Real(40)}), c.result) << c.name;
  }
  EXPECT_EQ(CallText("font_get_name", {Real(40)}), "<undefined>");
  // The two name queries differ for a missing font: one answers a marker text, the other an empty
  // string.
  EXPECT_EQ(CallText("font_get_fontname", {Real(40)}), "");
  EXPECT_EQ(Errors(), "");

  EXPECT_EQ(CallReal("font_delete", {Real(40)}), 0);
  EXPECT_TRUE(Reported("Trying to delete non-existing font.")) << Errors();
  ClearErrors();
  // A failed creation answers -1 rather than 0, because 0 is a valid font index.
  EXPECT_EQ(CallReal("font_add_sprite", {Real(9), Real(32), Real(1), Real(1)}), -1);
  EXPECT_TRUE(Reported("Trying to create font from non-existing sprite.")) << Errors();
  ClearErrors();
  EXPECT_EQ(CallReal("font_add_sprite_ext", {Real(9), Str("ab"), Real(1), Real(1)}), -1);
  EXPECT_TRUE(Reported("Trying to create font from non-existing sprite.")) << Errors();
}

TEST_F(FontBuiltinsTest, SpriteFontsReplaceIntoEmptySlots) {
  LoadSprite();
  const double f = CallReal("font_add_sprite", {Real(0), Real(48), Real(1), Real(1)});
  ASSERT_GE(f, 0);
  // The pointer is kept only to be compared later: the same address in the slot shows that the
  // font was not swapped for another.
  const CFontLW* before = Font_Data(static_cast<int32_t>(f));
  // An existing font with a missing sprite: reported, unchanged.
  EXPECT_EQ(CallReal("font_replace_sprite", {Real(f), Real(5), Real(32), Real(1), Real(1)}), 0);
  EXPECT_TRUE(Reported("Trying to replace font from non-existing sprite.")) << Errors();
  // The font exists and only the sprite is missing, so just the sprite's message may appear.
  EXPECT_FALSE(Reported("Trying to replace non-existing font."));
  EXPECT_EQ(Font_Data(static_cast<int32_t>(f)), before) << "the font is unchanged";
  ClearErrors();
  // A deleted font: reported, and the empty slot takes the new font.
  EXPECT_EQ(CallReal("font_delete", {Real(f)}), 1);
  // Here an error and a success go together: the missing font is reported, yet the call answers 1
  // and the index exists again.
  EXPECT_EQ(CallReal("font_replace_sprite", {Real(f), Real(0), Real(32), Real(1), Real(1)}), 1);
  EXPECT_TRUE(Reported("Trying to replace non-existing font.")) << Errors();
  EXPECT_EQ(CallReal("font_exists", {Real(f)}), 1);
  ClearErrors();
  // The slot is filled again, so this replacement reports nothing. The text has two characters,
  // one for each of the sprite's two frames.
  EXPECT_EQ(CallReal("font_replace_sprite_ext", {Real(f), Real(0), Str("xy"), Real(0), Real(0)}), 1);
  EXPECT_EQ(Errors(), "");
}

TEST_F(FontBuiltinsTest, SettingsOfFontsAddedLater) {
  EXPECT_EQ(CallReal("font_get_dynamic_texture_size", {}), 1024);
  EXPECT_EQ(CallReal("font_add_get_enable_aa", {}), 1);
  Call("font_set_dynamic_texture_size", {Real(2048)});
  Call("font_add_enable_aa", {Real(0)});
  EXPECT_EQ(CallReal("font_get_dynamic_texture_size", {}), 2048);
  // The built-in and the font module must share one setting, so the value is also read back
  // without going through a built-in.
  EXPECT_EQ(Font_GetGlyphPageSize(), 2048);  // what font_texture_page_size reads
  EXPECT_EQ(CallReal("font_add_get_enable_aa", {}), 0);
  EXPECT_EQ(CallReal("font_set_cache_size", {Real(0), Real(9)}), 0);
}

// ---- scripts and sounds --------------------------------------------------------------------------

TEST_F(ResourceBuiltinTest, MissingScripts) {
  EXPECT_EQ(CallReal("script_exists", {Real(3)}), 0);
  EXPECT_EQ(CallText("script_get_name", {Real(3)}), "<undefined>");
  EXPECT_EQ(CallText("script_get_text", {Real(3)}), "");
  // script_execute resolves to the interpreter's own call in bytecode games: call the row.
  BuiltinRoutine routine = nullptr;
  // The row is set to null on each pass, so running off the end of the table fails the assertion
  // instead of looping on with the row before.
  for (int i = 0; routine == nullptr; ++i) {
    BuiltinFunctionEntry* row = nullptr;
    Code_Function_GetEntry(i, &row, nullptr, nullptr);
    ASSERT_NE(row, nullptr);
    if (std::string(row->name) == "script_execute") routine = row->function;
  }
  // The result starts at 77, a value the routine has no reason to produce, so finding it
  // afterwards shows that nothing was written.
  RValue* result = Real(77);
  RValue* args[] = {Real(3), Real(1)};
  // The routine takes its arguments as one contiguous array, while the helpers hand out separate
  // pointers, so the values are copied side by side. Both are plain numbers with nothing to
  // release.
  RValue argv[2] = {*args[0], *args[1]};
  routine(result, nullptr, nullptr, 2, argv);
  EXPECT_EQ(result->val, 77) << "the result is left as it was";
  EXPECT_TRUE(Reported("Trying to execute non-existing script.")) << Errors();
}

class SoundBuiltinsTest : public ResourceBuiltinTest {
 protected:
  void TearDown() override {
    // The option bits are global. Left set, this one would switch later tests away from the legacy
    // sound table.
    g_Options.bits &= ~kOption_AudioSystem;
    ResourceBuiltinTest::TearDown();
  }
};

TEST_F(SoundBuiltinsTest, LegacyTableMissingSounds) {
  // With the bit clear, the sound calls work on the legacy table, in which index 50 is missing.
  g_Options.bits &= ~kOption_AudioSystem;
  EXPECT_EQ(CallReal("sound_exists", {Real(50)}), 0);
  EXPECT_EQ(CallText("sound_get_name", {Real(50)}), "<undefined>");
  EXPECT_EQ(CallReal("sound_get_kind", {Real(50)}), -1);
  EXPECT_EQ(CallReal("sound_get_preload", {Real(50)}), 0);
  EXPECT_EQ(CallReal("sound_replace", {Real(50), Str("x.wav"), Real(0), Real(1)}), 0);
  EXPECT_EQ(Errors(), "") << "a missing sound is replaced without a message";
  EXPECT_EQ(CallReal("sound_delete", {Real(50)}), 0);
  EXPECT_TRUE(Reported("Trying to delete non-existing sound.")) << Errors();
  ClearErrors();
  // Both delete names must behave alike; the errors were cleared first so that this report is
  // known to come from the second call.
  EXPECT_EQ(CallReal("audio_delete", {Real(50)}), 0);
  EXPECT_TRUE(Reported("Trying to delete non-existing sound.")) << Errors();
}

TEST_F(SoundBuiltinsTest, AudioEngineLeavesTheLegacyCallsAlone) {
  // With the audio engine on, the deletes and the add leave their result undefined, where the
  // deletes answered 0 and reported an error before. The kind query still answers a number.
  g_Options.bits |= kOption_AudioSystem;
  for (const char* name : {"sound_delete", "audio_delete"}) {
    EXPECT_EQ(Call(name, {Real(50)})->kind, VALUE_UNDEFINED) << name;
  }
  EXPECT_EQ(Call("sound_add", {Str("x.wav"), Real(0), Real(1)})->kind, VALUE_UNDEFINED);
  EXPECT_EQ(CallReal("sound_get_kind", {Real(0)}), -1);
  EXPECT_EQ(Errors(), "");
}

// ---- textures ------------------------------------------------------------------------------------

TEST_F(ResourceBuiltinTest, TextureGroupsThatDoNotExist) {
  EXPECT_EQ(CallReal("texture_is_ready", {Str("Nowhere")}), 0);
  EXPECT_EQ(DebugText(), "texture_is_ready(): Texture group Nowhere not found\n");
  EXPECT_EQ(CallReal("texture_prefetch", {Str("Nowhere")}), -1);
  EXPECT_EQ(CallReal("texture_flush", {Str("Nowhere")}), -1);
  // A group given by number answers -1 like a missing name but prints no line, so the text below
  // has only three lines. The debug text adds up from call to call, which is why the first line is
  // in it again.
  EXPECT_EQ(CallReal("texture_flush", {Real(12345)}), -1);
  EXPECT_EQ(DebugText(), "texture_is_ready(): Texture group Nowhere not found\n"
                         "texture_prefetch(): Texture group Nowhere not found\n"
                         "texture_flush(): Texture group Nowhere not found\n");
  EXPECT_EQ(CallReal("texture_is_ready", {Real(12345)}), 0);
  RValue* empty = Call("texturegroup_get_sprites", {Str("Nowhere")});
  ASSERT_EQ(empty->kind, VALUE_ARRAY);
  const int rows = empty->pArray->rowCount;
  // Either form of empty list passes here; the row count is tested first because an array without
  // rows has no row 0 to measure. The next test demands exactly one row.
  EXPECT_TRUE(rows == 0 || RowLength(empty, 0) == 0);
  EXPECT_EQ(Errors(), "");
  EXPECT_EQ(CallReal("texturegroup_get_sprites", {}), -1);
  EXPECT_EQ(Errors(), "ERROR!!! :: texturegroup_get_sprites() - needs the name of the texture group\n");
  ClearErrors();
  // Two arguments are refused like none at all: the call wants exactly one.
  EXPECT_EQ(CallReal("texturegroup_get_tilesets", {Str("a"), Str("b")}), -1);
  EXPECT_EQ(Errors(), "ERROR!!! :: texturegroup_get_tilesets() - needs the name of the texture group\n");
}

// The lists are one row, empty for a group that has none: they go straight into the residency
// lists, which take an empty row and answer 0 without a line.
TEST_F(ResourceBuiltinTest, GroupListsOfAMissingGroupAreOneEmptyRow) {
  for (const char* list : {"texturegroup_get_textures", "texturegroup_get_sprites", "texturegroup_get_fonts",
                           "texturegroup_get_tilesets"}) {
    RValue* empty = Call(list, {Str("Nowhere")});
    ASSERT_EQ(empty->kind, VALUE_ARRAY) << list;
    // The row count is asserted before the length is read, so a list without rows stops the test
    // rather than being measured.
    ASSERT_EQ(empty->pArray->rowCount, 1) << list;
    EXPECT_EQ(RowLength(empty, 0), 0) << list;
    for (const char* residency : {"sprite_prefetch_multi", "sprite_flush_multi", "background_prefetch_multi",
                                  "background_flush_multi"}) {
      // The array is passed on exactly as it came, giving sixteen pairs of list and residency
      // call.
      EXPECT_EQ(CallReal(residency, {empty}), 0) << list << " into " << residency;
    }
  }
  EXPECT_EQ(DebugText(), "");
  EXPECT_EQ(Errors(), "");
}

TEST_F(ResourceBuiltinTest, TextureDebugMessagesStoresTheLevel) {
  EXPECT_EQ(CallReal("texture_debug_messages", {Real(2)}), -1);
  EXPECT_EQ(g_TextureDebugLevel, 2);
  // The level is a global that outlives the test, so setting it back to 0 is cleanup as well as a
  // check.
  Call("texture_debug_messages", {Real(0)});
  EXPECT_EQ(g_TextureDebugLevel, 0);
}

// ---- assets --------------------------------------------------------------------------------------

class AssetBuiltinsTest : public ResourceBuiltinTest {
 protected:
  // The seams are reset before the lookups are installed, so the installed lookups are the ones in
  // force during a test. The tables are emptied so that names built from an index, such as
  // "__newtimeline0", are predictable.
  void SetUp() override {
    ResourceBuiltinTest::SetUp();
    Code_ResetSeams();
    Runner_InstallAssetLookups();
    Sprite_FreeTable();
    Background_FreeTable();
    Path_ResetTable();
    Font_Init();
    TexturePages_Reset();
    TimeLine_Init();
  }
  // Objects and rooms are cleared only here and not in SetUp, so a test that makes them depends on
  // the one before having finished this.
  void TearDown() override {
    Object_FreeAll();
    Room_FreeAll();
    Font_Init();
    Path_ResetTable();
    Background_FreeAll();
    Sprite_FreeAll();
    TexturePages_Reset();
    Texture_FreeAll();
    TimeLine_FreeAll();
    Code_ResetSeams();
    g_GameFile.corruption.clear();
    ResourceBuiltinTest::TearDown();
  }
  sprfix::SpriteFile file_;
};

TEST_F(AssetBuiltinsTest, KindsAreSearchedInEachLookupsOwnOrder) {
  // A sprite and an object share a name; the sprite is slot 1, the object index 0.
  file_.sprites = {sprfix::Strip("spr_other", 2, 2, 0, 1), sprfix::Strip("shared", 2, 2, 0, 1)};
  // Both sprites show the same single 2 x 2 item; only their names and slots matter to this test.
  file_.pages = {{0, 0, datafile::RawImage(2, 2, texfix::Numbered(2, 2))}};
  file_.items = {{0, 0, 2, 2, 0, 0, 2, 2, 2, 2, 0}};
  ASSERT_TRUE(file_.Build()) << file_.file.error;
  ASSERT_TRUE(file_.Load()) << g_GameFile.corruption;
  const int32_t object = Object_AddNew();
  Object_FindByIndex(object)->SetName("shared");
  const int32_t room = Room_AddNew();
  const int32_t timeline = TimeLine_Add();

  // The two lookups disagree on purpose about a shared name: 1 is the sprite's slot, while type 0
  // means an object, whose index would have been 0. Making both searches use one order would break
  // one of these lines.
  EXPECT_EQ(CallReal("asset_get_index", {Str("shared")}), 1);  // sprites first
  EXPECT_EQ(CallReal("asset_get_type", {Str("shared")}), 0);   // objects first
  char name[32];
  std::snprintf(name, sizeof name, "__newroom%d", room);
  EXPECT_EQ(CallReal("asset_get_type", {Str(name)}), 3);
  EXPECT_EQ(CallReal("asset_get_index", {Str(name)}), room);
  EXPECT_EQ(CallReal("asset_get_type", {Str("__newtimeline0")}), 8);
  EXPECT_EQ(CallReal("asset_get_index", {Str("__newtimeline0")}), timeline);
  EXPECT_EQ(CallReal("asset_get_type", {Str("SHARED")}), -1);  // exact names
  EXPECT_EQ(CallReal("asset_get_index", {Str("SHARED")}), -1);
  EXPECT_EQ(CallReal("asset_get_type", {Str("no_such_asset")}), -1);
}

// The name an asset made at run time gets finds it until it is deleted, and the names of the
// others of its kind made around it still find theirs: a delete must take only its own entry.
TEST_F(AssetBuiltinsTest, NamesOfRunTimeAssetsFindThemUntilDeleted) {
  // The extra arguments are numbers only, which is why font_add, whose first argument is a file
  // name, has its list filled in separately below.
  struct Family {
    const char* add;
    std::vector<double> addArgs;
    const char* remove;
    const char* getName;
    double type;
  };
  const Family families[] = {
      {"sprite_create_from_screen", {0, 0, 1, 1, 0, 0, 0, 0}, "sprite_delete", "sprite_get_name", 1},
      {"background_create_colour", {2, 2, 0}, "background_delete", "background_get_name", 4},
      {"path_add", {}, "path_delete", "path_get_name", 5},
      {"font_add", {}, "font_delete", "font_get_name", 7},
      {"object_add", {}, "object_delete", "object_get_name", 0},
      {"timeline_add", {}, "timeline_delete", "timeline_get_name", 8},
  };
  for (const Family& f : families) {
    SCOPED_TRACE(f.add);
    double made[3];
    std::string names[3];
    // Three are made so that the one deleted first has a neighbour on each side.
    for (int k = 0; k < 3; ++k) {
      std::vector<RValue*> args;
      if (std::string(f.add) == "font_add") {
        // The file does not exist, yet the font must still get an index and a name that can be
        // found, without an error.
        args = {Str("no_such_font.ttf"), Real(12), Real(0), Real(0), Real(32), Real(128)};
      }
      for (double v : f.addArgs) args.push_back(Real(v));
      made[k] = CallReal(f.add, args);
      names[k] = CallText(f.getName, {Real(made[k])});
    }
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(CallReal("asset_get_index", {Str(names[k].c_str())}), made[k]) << names[k];
      EXPECT_EQ(CallReal("asset_get_type", {Str(names[k].c_str())}), f.type) << names[k];
    }
    EXPECT_EQ(CallReal(f.remove, {Real(made[1])}), 1);
    // After the delete both lookups must miss the old name, and the index must no longer have a
    // name.
    EXPECT_EQ(CallReal("asset_get_index", {Str(names[1].c_str())}), -1);
    EXPECT_EQ(CallReal("asset_get_type", {Str(names[1].c_str())}), -1);
    EXPECT_EQ(CallText(f.getName, {Real(made[1])}), "<undefined>");
    EXPECT_EQ(CallReal("asset_get_index", {Str(names[0].c_str())}), made[0]);
    EXPECT_EQ(CallReal("asset_get_index", {Str(names[2].c_str())}), made[2]);
    // Removing a second entry checks that the last one is still found once both made before it are
    // gone.
    EXPECT_EQ(CallReal(f.remove, {Real(made[0])}), 1);
    EXPECT_EQ(CallReal("asset_get_index", {Str(names[2].c_str())}), made[2]);
    // A slot is never given out again: the next one made has a name of its own.
    std::vector<RValue*> args;
    if (std::string(f.add) == "font_add") {
      args = {Str("no_such_font.ttf"), Real(12), Real(0), Real(0), Real(32), Real(128)};
    }
    for (double v : f.addArgs) args.push_back(Real(v));
    const double next = CallReal(f.add, args);
    // With 0, 1 and 2 made and 1 and 0 deleted, the next index must be above 2 although two slots
    // are empty. Reusing one would give a new asset the name of a deleted one.
    EXPECT_GT(next, made[2]);
    // The text returned by the inner call lives until the whole expression ends, so its characters
    // stay valid during the lookup.
    EXPECT_EQ(CallReal("asset_get_index", {Str(CallText(f.getName, {Real(next)}).c_str())}), next);
  }
  EXPECT_EQ(Errors(), "");
}

TEST_F(AssetBuiltinsTest, ConstantsAnswerWhenNoAssetHasTheName) {
  Code_Constant_RegisterBuiltins();
  RValue value{};
  RValue_SetString(&value, "a text constant");
  Code_Constant_Define("kw_test_constant", &value);
  // The local value is released before the lookup, so the constant must still give its text
  // without it.
  RValue_Free(&value);
  EXPECT_EQ(CallText("asset_get_index", {Str("kw_test_constant")}), "a text constant");
  // This constant's value is 3, the same number asset_get_type gives for a room.
  EXPECT_EQ(CallReal("asset_get_index", {Str("asset_room")}), 3);
  EXPECT_EQ(CallReal("asset_get_type", {Str("asset_room")}), -1) << "constants are no assets";
  // The fixture's TearDown does not touch the constants, so the test registers the built-in ones
  // again itself.
  Code_Constant_RegisterBuiltins();
}

}  // namespace resource_builtins_test
