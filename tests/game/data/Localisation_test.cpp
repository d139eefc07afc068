// The localisation tables, read back through the runner's CSV reader and the lookup the game
// does (ds_grid_value_y over the whole grid, then the cell of the current language).
#include <gtest/gtest.h>

#include "game/dialogue/DialogueRows.h"
#include "game/story/EpilogueTexts.h"
#include "gamedata/generator/Localisation.h"
#include "gamedata/generator/Manifest.h"
#include "runner/Support/Csv.h"
#include "testkit/GameHarness.h"

namespace gamedata {
namespace {

using xyl::Value;

std::string ToText(const Value& v) {
  const char* text = v.text();
  return text != nullptr ? text : "";
}

class LocalisationTables : public xyl::test::GameTest {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(LoadManifest(KW_MANIFEST_DIR, &manifest_, &error)) << error;
    ASSERT_TRUE(BuildLocalisation(manifest_, &files_, &error)) << error;
    ASSERT_EQ(files_.size(), 3u);
  }
  // The table as the game loads it: its grid.
  Value Grid(const char* name) {
    for (const TextFile& f : files_) {
      if (f.name == name) return Value(Csv_LoadFromText(f.text.data(), f.text.size()));
    }
    return Value(-1);
  }
  std::string Cell(const Value& grid, int column, int row) { return ToText(game.Call("ds_grid_get", {grid, Value(column), Value(row)})); }
  int Width(const Value& grid) { return static_cast<int>(game.Call("ds_grid_width", {grid}).real()); }
  int Height(const Value& grid) { return static_cast<int>(game.Call("ds_grid_height", {grid}).real()); }
  // The game's translation: the first row holding the text anywhere, searched from column 0.
  int RowOf(const Value& grid, const std::string& text) {
    return static_cast<int>(
        game.Call("ds_grid_value_y", {grid, Value(0), Value(0), Value(Width(grid) - 1), Value(Height(grid) - 1), Value(text.c_str())}).real());
  }

  Manifest manifest_;
  std::vector<TextFile> files_;
};

TEST_F(LocalisationTables, EveryTextFindsItsOwnRowInEveryLanguage) {
  struct Table {
    const char* name;
    const std::vector<std::string>* texts;
  };
  for (const Table& t : {Table{kMasterTable, &manifest_.masterTexts}, Table{kKeyNameTable, &manifest_.keyNames}}) {
    SCOPED_TRACE(t.name);
    const Value grid = Grid(t.name);
    ASSERT_GE(grid.real(), 0);
    ASSERT_EQ(Height(grid), static_cast<int>(t.texts->size()));
    ASSERT_EQ(Width(grid), 9);
    for (int row = 0; row < Height(grid); ++row) {
      const std::string english = (*t.texts)[static_cast<size_t>(row)];
      ASSERT_EQ(Cell(grid, 0, row), english);
      EXPECT_EQ(RowOf(grid, english), row) << english;
      for (int language = 1; language < 9; ++language) {
        const std::string cell = Cell(grid, language, row);
        if (!english.empty()) {
          EXPECT_NE(cell, english);  // the empty text is empty in every language
        }
        EXPECT_EQ(RowOf(grid, cell), row) << cell;  // no cell is another row's text
      }
    }
  }
}

TEST_F(LocalisationTables, TextsKeepTheirQuotesBlanksAndCharacters) {
  const Value grid = Grid(kMasterTable);
  const struct {
    const char* text;
  } cases[] = {
      {" November 19, 2048"},  // leading blank
      {"Sound: "},             // trailing blank
      {"Dodor's Apartment"},
      {"\"Good evening, and welcome to tonight's news bulletin.\""},  // the quotes are part of the text
  };
  for (const auto& c : cases) EXPECT_GE(RowOf(grid, c.text), 0) << c.text;
  const int news = RowOf(grid, cases[3].text);
  EXPECT_EQ(Cell(grid, 0, news).size(), 55u);
  EXPECT_EQ(Cell(grid, 5, news), std::string("[рус] ") + cases[3].text);
}

TEST_F(LocalisationTables, KeywordsOccurInEveryLanguageOfTheirLine) {
  const Value words = Grid(kKeywordTable);
  const Value master = Grid(kMasterTable);
  ASSERT_GE(Width(words), 32);
  for (int row = 0; row < Height(words); ++row) {
    for (int language = 0; language < 9; ++language) {
      const std::string keyword = Cell(words, 14 + language, row);
      EXPECT_FALSE(Cell(words, 23 + language, row).empty());
      bool found = false;
      for (int line = 0; line < Height(master); ++line) found = found || Cell(master, language, line).find(keyword) != std::string::npos;
      EXPECT_TRUE(found) << keyword << " in language " << language;
    }
    for (int column = 2; column <= 13; ++column) EXPECT_EQ(Cell(words, column, row), "0");
  }
}

// The conversations look every message and answer up as it is stored: each has its row, and a
// text that several nodes share has one.
TEST_F(LocalisationTables, EveryDialogueTextHasItsRowInTheMasterTable) {
  const Value master = Grid(kMasterTable);
  ASSERT_GE(master.real(), 0);
  for (const xyl::DialogueSectionRow& section : xyl::DialogueDatabaseSections()) {
    for (const xyl::DialogueMessageRow& row : section.messages) {
      std::vector<std::string> texts = {row.text};
      for (const xyl::DialogueAnswerRow& answer : row.answers) {
        if (answer.text != nullptr) texts.push_back(answer.text);
      }
      for (const std::string& text : texts) {
        const int found = RowOf(master, text);
        ASSERT_GE(found, 0) << section.key << ": " << text;
        EXPECT_EQ(Cell(master, 0, found), text);
        EXPECT_EQ(Cell(master, 1, found), "[fr] " + text);
      }
    }
  }
  // The speakers' names shown over a conversation or a message box are looked up too.
  for (const char* name : {"Zudez", "Dodor", "Ziv", "Vudodu", "Vaz", "Malik", "Zirozu", "Ziduv", "Zez", "Deza", "Mason",
                           "Ray", "Curtis", "Zazizov", "Dozudov", "Duzozi", "Announcer"}) {
    EXPECT_GE(RowOf(master, name), 0) << name;
  }
}

// The epilogue's lines are looked up whole by its message boxes, its witness groups and frame
// pieces by the epilogue itself: each has a row, blanks at either end kept.
TEST_F(LocalisationTables, EveryEpilogueTextHasItsRowInTheMasterTable) {
  const Value master = Grid(kMasterTable);
  ASSERT_GE(master.real(), 0);
  for (const char* text : xyl::epilogue_text::all()) {
    const int found = RowOf(master, text);
    ASSERT_GE(found, 0) << text;
    EXPECT_EQ(Cell(master, 0, found), text);
    EXPECT_EQ(Cell(master, 3, found), std::string("[de] ") + text);
  }
}

// The keyboard screen and the prompts show a key by the name the key tables give its code,
// upper-cased, looked up in the key-name table: every code's name has its own row.
TEST_F(LocalisationTables, EveryKeyNameHasItsRowInTheKeyNameTable) {
  ASSERT_TRUE(game.Load());
  game.Start();
  game.RunScript("controls_test_key_names");
  const Value keys = Grid(kKeyNameTable);
  ASSERT_GE(keys.real(), 0);
  for (int code = 0; code < 256; ++code) {
    const std::string name = ToText(game.Call("string_upper", {game.RunScript("keyboard_key_name", {Value(code)})}));
    ASSERT_FALSE(name.empty()) << code;
    const int row = RowOf(keys, name);
    if (row < 0) {
      ADD_FAILURE() << "no row for " << name << " (code " << code << ")";
      continue;
    }
    EXPECT_EQ(Cell(keys, 0, row), name);
  }
}

TEST(LocalisationRules, TextsTheReaderCannotTakeBackAreRefused) {
  const struct {
    std::vector<std::string> texts;
    const char* error;
  } cases[] = {
      {{"one", "two\nlines"}, "master_localization_7.csv: the text \"two\nlines\" holds a line break"},
      {{"\"Stop\", he said."}, "master_localization_7.csv: the text \"\"Stop\", he said.\" holds a quote followed by a comma"},
      {{"same", "same"}, "master_localization_7.csv: the text \"same\" has two rows"},
      {{"", ""}, "master_localization_7.csv: the text \"\" has two rows"},
  };
  for (const auto& c : cases) {
    Manifest m;
    m.masterTexts = c.texts;
    std::vector<TextFile> files;
    std::string error;
    EXPECT_FALSE(BuildLocalisation(m, &files, &error));
    EXPECT_EQ(error, c.error);
  }
  Manifest m;
  m.masterTexts = {"plain"};
  m.keywords = {{"Glasswire", "A drug."}};
  std::vector<TextFile> files;
  std::string error;
  EXPECT_FALSE(BuildLocalisation(m, &files, &error));
  EXPECT_EQ(error, "keyword_localization_12.csv: the keyword \"Glasswire\" occurs in no text");
  m.keywords = {{"", "A drug."}};
  EXPECT_FALSE(BuildLocalisation(m, &files, &error));
  EXPECT_EQ(error, "keyword_localization_12.csv: the text \"\" is empty");
}

// The audio menu looks up its unlabelled buttons row, the empty text, whenever it relabels (at the
// title too): the text has its row, and stays empty in every language.
TEST_F(LocalisationTables, TheEmptyTextHasARowThatStaysEmptyInEveryLanguage) {
  const Value grid = Grid(kMasterTable);
  const int row = RowOf(grid, "");
  ASSERT_GE(row, 0);
  for (int language = 0; language < 9; ++language) EXPECT_EQ(Cell(grid, language, row), "") << language;
}

}  // namespace
}  // namespace gamedata
