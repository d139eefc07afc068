// The language fonts against the font files that ship with the game (cut from the Debian face the
// generator uses): which set each stored language loads, at which point sizes, what an already
// loaded set changes, and the Clean Up that deletes what was added.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "game/state/PersistGame.h"
#include "gamedata/generator/FontAssets.h"
#include "gamedata/generator/Manifest.h"
#include "runner/Font/Font.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "tools/datafile/DataFile.h"

namespace xyl::test {
namespace persist_language_fonts_test {

constexpr const char* kSizes[9] = {"16", "18", "20", "22", "24", "30", "34", "60", "80"};
// Pairs with kSizes by index, so both arrays must keep the same order. The number in a name is not
// the point size: "16" goes with 10 points and "24" with 18.
constexpr double kPoints[9] = {10, 12, 14, 16, 18, 20, 24, 42, 56};

// The three shipped files, by name, as the generator writes them beside the game.
const std::map<std::string, std::vector<uint8_t>>& ShippedFontFiles() {
  // A function-local static, so the faces are cut once at the first call and shared by all later
  // tests; the returned reference stays valid until the program ends.
  static const std::map<std::string, std::vector<uint8_t>> files = [] {
    std::map<std::string, std::vector<uint8_t>> cut;
    gamedata::Manifest manifest;
    std::string error;
    // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda has to return
    // a map.
    EXPECT_TRUE(gamedata::LoadManifest(KW_MANIFEST_DIR, &manifest, &error)) << error;
    for (const gamedata::FontFile& file : manifest.fontFiles) {
      const gamedata::FontFace* face = manifest.Face(file.face);
      EXPECT_NE(face, nullptr) << file.name;
      // A face the manifest does not know is reported and skipped, so that the null pointer is not
      // followed below.
      if (face == nullptr) continue;
      std::ifstream in(face->file, std::ios::binary);
      // The whole file is read because the wanted face is picked out of it by index.
      const std::vector<uint8_t> whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_TRUE(gamedata::ExtractFontFace(whole, face->index, &cut[file.name], &error)) << error;
    }
    return cut;
  }();
  return files;
}

class LanguageFontsTest : public PersistGameTest {
 protected:
  void SetUp() override {
    // Bold and italic arrive as real numbers and become booleans by GameMaker's rule that a value
    // above 0.5 is true.
    game.StandIn("font_add", [](const std::vector<Value>& a) {
      return Value(Font_Add(a[0].text(), static_cast<float>(a[1].real()), a[2].real() > 0.5, a[3].real() > 0.5,
                            a[4].int32(), a[5].int32()));
    });
    LoadGame();
    std::filesystem::create_directories(game.SaveArea());
    // Every test writes all the files anew, so one that deletes a file does not disturb the next.
    for (const auto& [name, bytes] : ShippedFontFiles()) {
      std::string error;
      ASSERT_TRUE(datafile::WriteFile(game.SaveArea() + "/" + name, bytes, &error)) << error;
    }
    // Gives all 3 x 9 = 27 font globals the value -1, which stands for no font until the
    // controller replaces it.
    for (const char* family : {"simp", "trad", "jp"}) {
      for (const char* size : kSizes) game.SetGlobal(Member(size, family), -1);
    }
  }
  static std::string Member(const char* size, const char* family) {
    return std::string("fnt_") + size + "_" + family;
  }
  // Size 16 speaks for the whole family here; the case test looks at all nine sizes.
  bool Loaded(const char* family) { return game.Call("font_exists", {game.Global(Member("16", family))}).real() > 0.5; }
  // Builds a settings map with the language as its one entry, then creates the controller. The
  // order matters, since a map set afterwards would come too late for Create.
  CInstance* StartWithLanguage(int language) {
    game.SetGlobal("Game_Settings_Map", game.Call("json_decode", {("{\"language\": " + std::to_string(language) + "}").c_str()}));
    return game.Create("obj_persist");
  }
  // One entry per recorded call in call order, so a set loaded twice would show as 18 names.
  std::vector<std::string> FilesAdded() {
    std::vector<std::string> files;
    for (const StandInCall& call : game.Calls("font_add")) files.push_back(call.arguments[0].text());
    return files;
  }
};

struct FontCase {
  int language;
  const char* family;  // nullptr: none
  const char* file;
};

class LanguageFontsCaseTest : public LanguageFontsTest, public ::testing::WithParamInterface<FontCase> {};

TEST_P(LanguageFontsCaseTest, EachLanguageLoadsItsSetFromItsFile) {
  const FontCase& c = GetParam();
  StartWithLanguage(c.language);
  // Languages without a set must make no call and leave the globals at -1. The return is needed
  // because the checks below build names from the family.
  if (c.family == nullptr) {
    EXPECT_TRUE(game.Calls("font_add").empty());
    for (const char* family : {"simp", "trad", "jp"}) EXPECT_EQ(game.Global(Member("16", family)).real(), -1);
    return;
  }
  // Nine equal names state two things at once: the number of calls, and that no size came from
  // another file.
  EXPECT_EQ(FilesAdded(), std::vector<std::string>(9, c.file));
  for (int i = 0; i < 9; ++i) {
    const Value font = game.Global(Member(kSizes[i], c.family));
    EXPECT_GT(game.Call("font_exists", {font}).real(), 0.5) << kSizes[i];
    EXPECT_EQ(game.Call("font_get_size", {font}).real(), kPoints[i]) << kSizes[i];
    // Arguments 4 and 5 of font_add are the first and last character of the range.
    EXPECT_EQ(game.Calls("font_add")[static_cast<size_t>(i)].arguments[4].real(), 32);
    EXPECT_EQ(game.Calls("font_add")[static_cast<size_t>(i)].arguments[5].real(), 128);
  }
  for (const char* other : {"simp", "trad", "jp"}) {
    // Made into a std::string so that the texts are compared and not the two pointers.
    if (std::string(other) != c.family) {
      EXPECT_FALSE(Loaded(other)) << other;
    }
  }
  // The set draws the script it is for.
  game.Call("draw_set_font", {game.Global(Member("24", c.family))});
  // Language 5 shares the "simp" set with language 6 but is tested with Cyrillic letters; a width
  // above 0 shows that the font has glyphs for the text.
  EXPECT_GT(game.Call("string_width", {c.language == 5 ? "Русский" : "中文"}).real(), 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageFontsCaseTest,
                         ::testing::Values(FontCase{0, nullptr, ""}, FontCase{1, nullptr, ""}, FontCase{2, nullptr, ""},
                                           FontCase{3, nullptr, ""}, FontCase{4, nullptr, ""},
                                           FontCase{5, "simp", "NotoSansSC-Regular.otf"},
                                           FontCase{6, "simp", "NotoSansSC-Regular.otf"},
                                           FontCase{7, "trad", "NotoSansTC-Regular.otf"},
                                           FontCase{8, "jp", "NotoSansJP-Regular.otf"}));

TEST_F(LanguageFontsTest, ALoadedSetIsNotAddedAgain) {
  CInstance* persist = StartWithLanguage(6);
  const Value first = game.Global("fnt_16_simp");
  game.RunEvent(persist, EVENT_CREATE, 0);
  // Still the nine calls of the first Create; loading the set again would make 18.
  EXPECT_EQ(game.Calls("font_add").size(), 9u);
  EXPECT_TRUE(game.Global("fnt_16_simp") == first);
}

TEST_F(LanguageFontsTest, TraditionalChineseBesideALoadedSimplifiedSetKeepsBothAndCleanUpDeletesBoth) {
  CInstance* persist = StartWithLanguage(6);
  // Changes the stored language through the game's own script while the first set stays loaded, so
  // the next Create meets both conditions.
  game.RunScript("game_settings_write", {"language", 7});
  game.RunEvent(persist, EVENT_CREATE, 0);
  // Nine fonts for language 6 and nine more for language 7.
  EXPECT_EQ(game.Calls("font_add").size(), 18u);
  EXPECT_TRUE(Loaded("simp"));
  EXPECT_TRUE(Loaded("trad"));
  EXPECT_FALSE(Loaded("jp"));
  // Language 7 is the stored one by now, so a Clean Up that went by the language alone would leave
  // the "simp" fonts behind.
  game.RunEvent(persist, EVENT_CLEANUP, 0);
  EXPECT_FALSE(Loaded("simp"));
  EXPECT_FALSE(Loaded("trad"));
  EXPECT_EQ(game.LastError(), "");
}

// A saved language whose file is missing adds nothing, so the display manager keeps the game's
// own fonts instead of nine that draw nothing; the next start with the file there adds the set.
TEST_F(LanguageFontsTest, ASetWhoseFileIsMissingIsNotAdded) {
  std::filesystem::remove(game.SaveArea() + "/NotoSansJP-Regular.otf");
  CInstance* persist = StartWithLanguage(8);
  EXPECT_TRUE(game.Calls("font_add").empty());
  // The global keeps -1, so the later Create still sees the set as not loaded.
  EXPECT_EQ(game.Global("fnt_16_jp").real(), -1);
  const std::vector<uint8_t>& bytes = ShippedFontFiles().at("NotoSansJP-Regular.otf");
  std::string error;
  ASSERT_TRUE(datafile::WriteFile(game.SaveArea() + "/NotoSansJP-Regular.otf", bytes, &error)) << error;
  game.RunEvent(persist, EVENT_CREATE, 0);
  // The list covers both starts, so exactly nine names also show that the first one added nothing.
  EXPECT_EQ(FilesAdded(), std::vector<std::string>(9, "NotoSansJP-Regular.otf"));
  EXPECT_TRUE(Loaded("jp"));
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace persist_language_fonts_test
}  // namespace xyl::test
