// The shipped dialogue database: decoded before the first room, in the three node layouts, with
// every answer leading to a node of its own section.
#include <gtest/gtest.h>

#include <string>

#include "game/dialogue/DialogueDatabase.h"
#include "game/dialogue/DialogueRows.h"
#include "game/dialogue/DialogueGame.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Hands text straight to dialogue_map_decode through a probe script, and loads a small game whose
// global Dialogue_Map the tests read. The fixture's helpers form one path: Node looks up a node's
// text by section and key, Read turns that text into a grid, and Cell, Width and Height query the
// grid. In a message node's grid the columns are answers: row 1 holds their text, rows 6 and 7
// their triggers and row 8 their destination, while row 0 carries the message text and the answer
// count. Some tests take their expectations from DialogueDatabaseSections, others from literals
// written here.
KW_SCRIPT(dialogue_decode_probe) {
  dialogue_map_decode(argument[0]);
  return 0;
}

namespace test {
namespace {

class DialogueDatabaseTest : public DialogueGameTest {
 protected:
  // The order matters: scripts and the object are registered before Load, the map is looked for
  // between Load and Start, and the probe instance is created after Start. A failed ASSERT here
  // ends SetUp, and googletest then skips the test body, so no test runs with self unset.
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
  // A missing section comes back as the undefined value itself, so the second lookup is not made
  // on something that is no map. Callers see undefined for an unknown section and whatever MapGet
  // gives for an unknown key.
  Value Node(const char* section, const char* key) {
    const Value map = game.MapGet(game.Global("Dialogue_Map"), section);
    return map.is_undefined() ? map : game.MapGet(map, key);
  }
  // A 25 x 9 grid filled from the node's text; the caller destroys it.
  Value Read(const char* section, const char* key) {
    // The starting size does not last: ds_grid_read takes the size from the text, which is why the
    // tests below can read 3 by 1 from an Init or Exit node and 25 by 9 from a message node.
    const Value grid = game.Call("ds_grid_create", {25, 9});
    game.Call("ds_grid_read", {grid, Node(section, key)});
    return grid;
  }
  // The column comes first and the row second, so Cell(grid, 2, 0) is the third cell of the top
  // row.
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
  const Value database = game.Global("Dialogue_Map");
  // The size is compared before the loop because the loop looks up known keys only. An extra
  // section in the map, or two rows sharing one key, would show up here and not there.
  EXPECT_EQ(game.MapSize(database), static_cast<int>(DialogueDatabaseSections().size()));
  for (const DialogueSectionRow& section : DialogueDatabaseSections()) {
    const Value map = game.MapGet(database, section.key);
    // This has to be fatal, as the lines below measure and search the map that was just looked up.
    ASSERT_FALSE(map.is_undefined()) << section.key;
    // One Init node, the messages and the exits make up the whole map. A section with 16 messages
    // and 2 exits, such as "level3_3", must hold 1 + 16 + 2 = 19 nodes; a stray key would raise
    // the count.
    EXPECT_EQ(game.MapSize(map), 1 + static_cast<int>(section.messages.size()) + section.exits) << section.key;
    EXPECT_TRUE(Node(section.key, "Init").is_string()) << section.key;
    for (const DialogueMessageRow& row : section.messages) {
      const std::string key = "Message" + std::to_string(row.number);
      EXPECT_TRUE(Node(section.key, key.c_str()).is_string()) << section.key << " " << key;
    }
    for (int exit = 1; exit <= section.exits; ++exit) {
      const std::string key = "Exit" + std::to_string(exit);
      EXPECT_TRUE(Node(section.key, key.c_str()).is_string()) << section.key << " " << key;
    }
  }
}

TEST_F(DialogueDatabaseTest, SectionsMayStartAtAnyMessageNode) {
  // Six of these sections open at a message other than 1 or, like the last two, at Message1, so a
  // decoder or loader that assumed Message1 would fail on the others.
  struct Case {
    const char* section;
    const char* first;
  } cases[] = {{"level3_1", "Message2"},        {"level3_duzozi", "Message10"},  {"level2_kill_low", "Message8"},
               {"level2_kill_med", "Message9"}, {"level3_2", "Message6"},        {"tutorial_medkill", "Message9"},
               {"tutorial_highkill", "Message9"}, {"level16_start", "Message1"}, {"zudez_dodor_prologue", "Message1"}};
  for (const Case& c : cases) {
    const Value grid = Read(c.section, "Init");
    EXPECT_EQ(Width(grid), 3);
    EXPECT_EQ(Height(grid), 1);
    // Column 2 of an Init node names the node the conversation opens at.
    EXPECT_STREQ(Cell(grid, 2, 0).text(), c.first) << c.section;
    game.Call("ds_grid_destroy", {grid});
  }
}

TEST_F(DialogueDatabaseTest, TheSectionWithoutMessagesHoldsOnlyAnInitNamingTheNumberZero) {
  const Value section = game.MapGet(game.Global("Dialogue_Map"), "level16_end_1");
  // With no messages and no exits, the Init node is the one entry left.
  EXPECT_EQ(game.MapSize(section), 1);
  const Value grid = Read("level16_end_1", "Init");
  // The type is checked along with the value, because in the other sections this cell holds a
  // string such as "Message1".
  EXPECT_TRUE(Cell(grid, 2, 0).is_number());
  EXPECT_EQ(Cell(grid, 2, 0).real(), 0);
  game.Call("ds_grid_destroy", {grid});
}

TEST_F(DialogueDatabaseTest, AMessageNodeFillsItsUnusedColumnsWithThePlaceholderAnswer) {
  const Value grid = Read("level16_start", "Message3");
  ASSERT_EQ(Width(grid), 25);
  ASSERT_EQ(Height(grid), 9);
  // This node has three answers, so columns 0 to 2 are in use and the loops below start at column
  // 3. Column 1 is the second answer, read here from its text down to its destination.
  EXPECT_EQ(Cell(grid, 1, 0).real(), 3);
  EXPECT_STREQ(Cell(grid, 2, 0).text(), "");
  EXPECT_EQ(Cell(grid, 5, 0).real(), 3);
  EXPECT_STREQ(Cell(grid, 1, 1).text(), "[Select Ziv.]");
  EXPECT_STREQ(Cell(grid, 1, 6).text(), "char_pick=ziv");
  EXPECT_STREQ(Cell(grid, 1, 7).text(), "focus_ziv");
  EXPECT_STREQ(Cell(grid, 1, 8).text(), "Message4");
  // An unused column is not blank throughout: row 1 has the placeholder text, rows 2 to 7 hold
  // empty strings, and row 8 holds the number 0 where a used column has a node name.
  for (int x = 3; x < 25; ++x) {
    EXPECT_STREQ(Cell(grid, x, 1).text(), "Enter an answer here") << x;
    for (int y = 2; y <= 7; ++y) EXPECT_STREQ(Cell(grid, x, y).text(), "") << x << "," << y;
    EXPECT_TRUE(Cell(grid, x, 8).is_number()) << x;
    EXPECT_EQ(Cell(grid, x, 8).real(), 0) << x;
  }
  // Row 0 describes the message rather than the answers, so its tail is filled with the number 0
  // instead of the placeholder.
  for (int x = 6; x < 25; ++x) EXPECT_EQ(Cell(grid, x, 0).real(), 0) << x;
  game.Call("ds_grid_destroy", {grid});
}

TEST_F(DialogueDatabaseTest, ExitNodesReadAsThreeByOne) {
  struct Case {
    const char* section;
    const char* key;
    int number;
  } cases[] = {{"level3_1", "Exit1", 1}, {"level3_3", "Exit1", 1}, {"level3_3", "Exit2", 2}};
  for (const Case& c : cases) {
    const Value grid = Read(c.section, c.key);
    EXPECT_EQ(Width(grid), 3) << c.section << " " << c.key;
    EXPECT_EQ(Height(grid), 1) << c.section << " " << c.key;
    // An exit node keeps its own number in the column where an Init node keeps the first node's
    // name, so "Exit2" must read 2.
    EXPECT_EQ(Cell(grid, 2, 0).real(), c.number) << c.section << " " << c.key;
    game.Call("ds_grid_destroy", {grid});
  }
}

// Counted in the decoded map, as the conversations find them.
TEST_F(DialogueDatabaseTest, TheDecodedDatabaseHoldsSixtySectionsOf936Nodes) {
  const Value database = game.Global("Dialogue_Map");
  // Fatal, so that a wrong section count is reported by itself and not as a puzzling node total.
  ASSERT_EQ(game.MapSize(database), 60);
  int nodes = 0;
  for (const DialogueSectionRow& section : DialogueDatabaseSections()) nodes += game.MapSize(game.MapGet(database, section.key));
  // The total is made up of 60 Init nodes, 816 messages and 60 exits.
  EXPECT_EQ(nodes, 936);
}

TEST_F(DialogueDatabaseTest, AShippedNodeOfFourAnswersFillsColumnsZeroToThree) {
  const Value grid = Read("level3_4", "Message1");
  EXPECT_EQ(Cell(grid, 1, 0).real(), 4);
  // Two answers may lead to the same node: the first and the last both go to Message2. Row 8 must
  // therefore be compared by column and not as a set of names.
  const char* dests[4] = {"Message2", "Message3", "Message4", "Message2"};
  for (int x = 0; x < 4; ++x) EXPECT_STREQ(Cell(grid, x, 8).text(), dests[x]) << x;
  for (int x = 4; x < 25; ++x) {
    EXPECT_STREQ(Cell(grid, x, 1).text(), "Enter an answer here") << x;
    EXPECT_EQ(Cell(grid, x, 8).real(), 0) << x;
  }
  game.Call("ds_grid_destroy", {grid});
}

TEST_F(DialogueDatabaseTest, AStageDirectionOpensOneMessageText) {
  const Value grid = Read("level3_1", "Message3");
  const std::string text = Cell(grid, 0, 0).text();
  // Calling rfind with position 0 tries a match at the start of the text only, so the result 0
  // means "begins with". The same idiom is used in the tests below.
  EXPECT_EQ(text.rfind("*Sigh.* \"", 0), 0u) << text;
  EXPECT_EQ(text.back(), '"');
  game.Call("ds_grid_destroy", {grid});
}

// The first conversation of the game loads from the shipped database as the phone call opens it.
TEST_F(DialogueDatabaseTest, ThePrologueCallOpensAtItsFirstNode) {
  game.SetGlobal("language_index", 0);
  // The console is emptied first, so the search below sees just what dialog_init wrote.
  game.console().Clear();
  game.RunScript("dialog_init", {"file", "zudez_dodor_prologue"}, self);
  EXPECT_EQ(game.console().Debug().find("Dialogue node not found"), std::string::npos) << game.console().Debug();
  EXPECT_EQ(std::string(game.Get(self, "message").text()).rfind("\"Dodor? It's Zudez.", 0), 0u);
  EXPECT_EQ(game.Get(self, "dia_numanswers").real(), 3);
  // Index 2 is the last of the three answers. Checking its text together with its destination
  // shows that both arrays were filled in the same order.
  EXPECT_STREQ(game.Get(self, "dia_answer").at(2).text(), "[Say nothing.]");
  EXPECT_STREQ(game.Get(self, "dia_dest").at(2).text(), "Message4");
}

// A few nodes of each section, cell by cell: message, answers, triggers and destinations.
TEST_F(DialogueDatabaseTest, NodesHoldTheirLinesAnswersTriggersAndDestinations) {
  struct Answer {
    const char* text;
    const char* trigger2;
    const char* trigger3;
    const char* dest;
  };
  // Long message texts are given by their opening words, while the chosen answer is compared in
  // full. The answer count also serves as a column number further down.
  struct Case {
    const char* section;
    const char* node;
    const char* message_start;  // the message text begins so
    int answers;
    Answer answer;              // one of them
    int column;                 // its column
  } cases[] = {
      {"zudez_dodor_prologue", "Message4", "\"Please don't hang up. I'm Ziduv Hubbard's lawyer.", 2,
       {"[Hang up.]", "end call", "", "Exit1"}, 1},
      {"zudez_dodor_prologue", "Message5", "*Sigh.* \"Of course they are.", 2,
       {"\"Who would want him gone?\"", "", "", "Message7"}, 0},
      {"zudez_dodor_prologue", "Message14", "\"A private firm watches the building at night.", 2,
       {"\"Armed men. That tells me more than you think.\"", "", "", "Message16"}, 1},
      {"zudez_dodor_prologue", "Message15", "\"I'll rest when Ziduv is out of that cell.", 1,
       {"[End call.]", "end call", "", "Exit1"}, 0},
      {"level1_kill_high", "Message7", "\"I hope so. For his sake, and for yours.", 1,
       {"[End call.]", "end call", "", "Exit1"}, 0},
      {"level2_kill_high", "Message12", "\"Gangsters.", 2,
       {"\"I'll take my chances alone.\"", "@c 2=2", "@c13=5", "Message15"}, 0},
      {"level3_1", "Message3", "*Sigh.* \"Fine, don't talk.", 2, {"[Leave.]", "", "", "Exit1"}, 1},
      {"level3_4", "Message10", "\"No, wait!", 2, {"[Kill him.]", "kill", "@c 3=1", "Exit1"}, 0},
      {"level4_kill_high", "Message27", "\"Please. I only sign the papers.", 2,
       {"[Kill him.]", "kill", "@c 4=1", "Exit1"}, 0},
      {"level7_end", "Message29", "\"Disappear. Yes.", 1, {"[Leave.]", "leave", "@c 7=0", "Exit1"}, 0},
      {"level9_end", "Message19", "\"You're leaving me here?", 2,
       {"\"Hmm. See you around, Vuve.\"", "leave", "@c 9=1", "Exit1"}, 0},
      {"level11_end", "Message17", "\"The Path.", 4, {"\"You keep your chair.\"", "", "", "Message21"}, 3},
      {"level11_end", "Message21", "\"Keep it?", 1, {"\"Keep it, and end this war.\"", "@c10=3", "", "Message22"}, 0},
      {"level12_start_3", "Message5", "\"All three.", 1, {"[Continue.]", "phone_ring", "", "Exit1"}, 0},
      {"level12_start_5", "Message10", "\"That's what I need to find out.", 1,
       {"\"Vudodu could trace it.\"", "focus_spider", "", "Message12"}, 0},
      {"level13_end_malik", "Message9", "\"Yourself.", 1, {"\"It won't.\"", "@c13=4", "", "Message12"}, 0},
      {"level16_end_1_spider", "Message21", "\"Perhaps not.", 4,
       {"\"I'll take your offer.\"", "@c16=3", "", "Message28"}, 3},
      {"level16_end_1_ziv", "Message13", "\"Your daughter volunteered", 2,
       {"[Say nothing.]", "", "", "Message42"}, 1},
      {"level16_start", "Message3", "\"That means that only one of you", 3,
       {"[Select Vudodu.]", "char_pick=spider", "focus_spider", "Message5"}, 2},
      {"level16_start", "Message7", "\"One of us should handle surveillance", 1,
       {"[Continue.]", "focus_vaz", "", "Message3"}, 0},
  };
  for (const Case& c : cases) {
    const Value grid = Read(c.section, c.node);
    const std::string where = std::string(c.section) + " " + c.node;
    // Fatal, because the column numbers used below make sense only in a grid of full width.
    ASSERT_EQ(Width(grid), 25) << where;
    EXPECT_EQ(std::string(Cell(grid, 0, 0).text()).rfind(c.message_start, 0), 0u) << where << ": " << Cell(grid, 0, 0).text();
    EXPECT_EQ(Cell(grid, 1, 0).real(), c.answers) << where;
    EXPECT_STREQ(Cell(grid, c.column, 1).text(), c.answer.text) << where;
    // Rows 2 to 5 are empty in the answers listed here; their triggers sit in rows 6 and 7.
    for (int y = 2; y <= 5; ++y) EXPECT_STREQ(Cell(grid, c.column, y).text(), "") << where << " row " << y;
    EXPECT_STREQ(Cell(grid, c.column, 6).text(), c.answer.trigger2) << where;
    EXPECT_STREQ(Cell(grid, c.column, 7).text(), c.answer.trigger3) << where;
    EXPECT_STREQ(Cell(grid, c.column, 8).text(), c.answer.dest) << where;
    // Answers are numbered from 0, so the count is also the first unused column. With 2 answers,
    // column 2 must hold the placeholder, which confirms the count against the cells themselves.
    EXPECT_STREQ(Cell(grid, c.answers, 1).text(), "Enter an answer here") << where;
    game.Call("ds_grid_destroy", {grid});
  }
}

TEST_F(DialogueDatabaseTest, ATextThatDoesNotParseStopsTheGameWithAClearError) {
  // The map is held as a number, so the value saved here is enough to tell later whether the
  // global still names the same map.
  const Value before = game.Global("Dialogue_Map");
  game.RunScript("dialogue_decode_probe", {"this is no database"}, self);
  EXPECT_NE(game.LastError().find("The dialogue database text does not parse"), std::string::npos)
      << game.LastError();
  // The failed decode must leave the global as it was, still naming the map decoded at load, and
  // not an empty or half-filled one.
  EXPECT_EQ(game.Global("Dialogue_Map").real(), before.real());
}

}  // namespace
}  // namespace test
}  // namespace xyl
