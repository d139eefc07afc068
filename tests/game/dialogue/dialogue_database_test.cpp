// The shipped dialogue database: decoded before the first room, in the three node layouts, with
// every answer leading to a node of its own section.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/dialogue/DialogueDatabase.h"
#include "game/dialogue/DialogueRows.h"
#include "game/dialogue/DialogueGame.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_SCRIPT(dialogue_decode_probe) {
  dialogue_map_decode(argument[0]);
  return 0;
}

namespace test {
namespace {

class DialogueDatabaseTest : public DialogueGameTest {
 protected:
  void SetUp() override {
    game.AddGlobalScript("xyl_GlobalScript_1");
    game.AddScript("dialogue_decode_probe");
    game.AddObject({"obj_dialogue_probe"});
    ASSERT_TRUE(game.Load());
    // Before the first room starts.
    ASSERT_TRUE(game.GlobalExists("Dialogue_Map"));
    game.Start();
    self = game.Create("obj_dialogue_probe");
  }
  Value Node(const char* section, const char* key) {
    const Value map = game.MapGet(game.Global("Dialogue_Map"), section);
    return map.is_undefined() ? map : game.MapGet(map, key);
  }
  // A 25 x 9 grid filled from the node's text; the caller destroys it.
  Value Read(const char* section, const char* key) {
    const Value grid = game.Call("ds_grid_create", {25, 9});
    game.Call("ds_grid_read", {grid, Node(section, key)});
    return grid;
  }
  Value Cell(const Value& grid, int x, int y) { return game.Call("ds_grid_get", {grid, x, y}); }
  int Width(const Value& grid) { return game.Call("ds_grid_width", {grid}).int32(); }
  int Height(const Value& grid) { return game.Call("ds_grid_height", {grid}).int32(); }
};

TEST_F(DialogueDatabaseTest, TheInitNodeTextIsTheGridWritersTextOfItsCells) {
  // Version 602, 3 x 1, the numbers -726 and 108, the string "Message1".
  EXPECT_STREQ(Node("level16_start", "Init").text(),
               "5A0200000300000001000000000000000000000000B086C0000000000000000000005B4001000000080000004D65737361676531");
}

TEST_F(DialogueDatabaseTest, EverySectionOfTheRowsIsAMapOfItsNodes) {
  std::set<std::string> sections;
  int nodes = 0;
  for (const DialogueNodeRow& row : DialogueDatabaseRows()) {
    sections.insert(row.section);
    ++nodes;
    EXPECT_TRUE(Node(row.section, row.key).is_string()) << row.section << " " << row.key;
  }
  EXPECT_EQ(game.MapSize(game.Global("Dialogue_Map")), static_cast<int>(sections.size()));
  int mapped = 0;
  for (const std::string& s : sections) mapped += game.MapSize(game.MapGet(game.Global("Dialogue_Map"), s.c_str()));
  EXPECT_EQ(mapped, nodes);
}

TEST_F(DialogueDatabaseTest, SectionsMayStartAtAnyMessageNode) {
  struct Case {
    const char* section;
    const char* first;
  } cases[] = {{"level3_1", "Message2"}, {"level16_start", "Message1"}};
  for (const Case& c : cases) {
    const Value grid = Read(c.section, "Init");
    EXPECT_EQ(Width(grid), 3);
    EXPECT_EQ(Height(grid), 1);
    EXPECT_STREQ(Cell(grid, 2, 0).text(), c.first) << c.section;
    game.Call("ds_grid_destroy", {grid});
  }
}

TEST_F(DialogueDatabaseTest, TheSectionWithoutMessagesHoldsOnlyAnInitNamingTheNumberZero) {
  const Value section = game.MapGet(game.Global("Dialogue_Map"), "level16_end_1");
  EXPECT_EQ(game.MapSize(section), 1);
  const Value grid = Read("level16_end_1", "Init");
  EXPECT_TRUE(Cell(grid, 2, 0).is_number());
  EXPECT_EQ(Cell(grid, 2, 0).real(), 0);
  game.Call("ds_grid_destroy", {grid});
}

TEST_F(DialogueDatabaseTest, AMessageNodeFillsItsUnusedColumnsWithThePlaceholderAnswer) {
  const Value grid = Read("level16_start", "Message3");
  ASSERT_EQ(Width(grid), 25);
  ASSERT_EQ(Height(grid), 9);
  EXPECT_EQ(Cell(grid, 1, 0).real(), 3);
  EXPECT_STREQ(Cell(grid, 2, 0).text(), "");
  EXPECT_EQ(Cell(grid, 5, 0).real(), 3);
  EXPECT_STREQ(Cell(grid, 1, 1).text(), "[Select Ziv.]");
  EXPECT_STREQ(Cell(grid, 1, 6).text(), "char_pick=ziv");
  EXPECT_STREQ(Cell(grid, 1, 7).text(), "focus_ziv");
  EXPECT_STREQ(Cell(grid, 1, 8).text(), "Message4");
  for (int x = 3; x < 25; ++x) {
    EXPECT_STREQ(Cell(grid, x, 1).text(), "Enter an answer here") << x;
    for (int y = 2; y <= 7; ++y) EXPECT_STREQ(Cell(grid, x, y).text(), "") << x << "," << y;
    EXPECT_TRUE(Cell(grid, x, 8).is_number()) << x;
    EXPECT_EQ(Cell(grid, x, 8).real(), 0) << x;
  }
  for (int x = 6; x < 25; ++x) EXPECT_EQ(Cell(grid, x, 0).real(), 0) << x;
  game.Call("ds_grid_destroy", {grid});
}

TEST_F(DialogueDatabaseTest, ExitNodesReadAsThreeByOne) {
  const Value grid = Read("level3_1", "Exit1");
  EXPECT_EQ(Width(grid), 3);
  EXPECT_EQ(Height(grid), 1);
  EXPECT_EQ(Cell(grid, 2, 0).real(), 1);
  game.Call("ds_grid_destroy", {grid});
}

// Every text one line of 7-bit ASCII; every answer leads to a node of its section; every section
// with messages has "Exit1"; the Init names an existing message node.
TEST_F(DialogueDatabaseTest, EveryTextIsOneAsciiLineAndEveryDestinationExists) {
  auto ascii_line = [](const char* t) {
    for (const char* c = t; *c != '\0'; ++c) {
      if (static_cast<unsigned char>(*c) > 127 || *c == '\n' || *c == '\r') return false;
    }
    return true;
  };
  std::set<std::string> keys;
  for (const DialogueNodeRow& row : DialogueDatabaseRows()) keys.insert(std::string(row.section) + "/" + row.key);
  for (const DialogueNodeRow& row : DialogueDatabaseRows()) {
    const std::string prefix = std::string(row.section) + "/";
    if (row.kind == DialogueNodeKind::Init && row.text != nullptr) {
      EXPECT_TRUE(keys.count(prefix + row.text)) << prefix << row.text;
      EXPECT_TRUE(keys.count(prefix + "Exit1")) << row.section;
    }
    if (row.kind != DialogueNodeKind::Message) continue;
    EXPECT_TRUE(ascii_line(row.text)) << row.text;
    for (const DialogueAnswerRow& a : row.answers) {
      if (a.text == nullptr) continue;
      EXPECT_TRUE(ascii_line(a.text)) << a.text;
      EXPECT_TRUE(keys.count(prefix + a.dest)) << prefix << a.dest;
    }
  }
}

TEST_F(DialogueDatabaseTest, AStageDirectionOpensOneMessageText) {
  const Value grid = Read("level3_1", "Message3");
  const std::string text = Cell(grid, 0, 0).text();
  EXPECT_EQ(text.rfind("*Sigh.* \"", 0), 0u) << text;
  EXPECT_EQ(text.back(), '"');
  game.Call("ds_grid_destroy", {grid});
}

TEST_F(DialogueDatabaseTest, ATextThatDoesNotParseStopsTheGameWithAClearError) {
  const Value before = game.Global("Dialogue_Map");
  game.RunScript("dialogue_decode_probe", {"this is no database"}, self);
  EXPECT_NE(game.LastError().find("The dialogue database text does not parse"), std::string::npos)
      << game.LastError();
  EXPECT_EQ(game.Global("Dialogue_Map").real(), before.real());
}

}  // namespace
}  // namespace test
}  // namespace xyl
