// Node loading: the conversation's variables after dialog_init and dialog_load, the answer
// translation, the substring test and what a missing section or node does.
#include <gtest/gtest.h>

#include <string>

#include "game/dialogue/DialogueGame.h"

namespace xyl::test {
namespace {

// Runs dialog_init and dialog_load on a small node database and checks the variables they leave on
// self. SetUp loads the game first, then fills the translation grid, its globals and the database.
// The tests start a script through Run, then read per-answer arrays with At and single variables
// with game.Get. SetUp runs again before each test, so grid and database start out the same.
class DialogLoadTest : public DialogueGameTest {
 protected:
  void SetUp() override {
    LoadGame();
    game.SetGlobal("language_index", 0);
    // Localisation: English, French, ... one row per text.
    const Value table = game.Call("ds_grid_create", {3, 3});
    // Rows 0 and 2 share their English text but differ in the other columns, so a translation
    // shows which row was matched: French gives "[Partir.]" for row 0 and "[Quitter.]" for row 2.
    // The empty cell in row 1 covers a text with no translation.
    const char* cells[3][3] = {{"[Leave.]", "[Partir.]", "[Irse.]"},
                               {"\"Yes.\"", "\"Oui.\"", ""},
                               {"[Leave.]", "[Quitter.]", "[Marcharse.]"}};
    // The array is indexed row first, while ds_grid_set takes the column first. Swapping x and y
    // would turn languages into texts.
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 3; ++x) game.Call("ds_grid_set", {table, x, y, cells[y][x]});
    }
    game.SetGlobal("local_csv", table);
    game.SetGlobal("local_csv_width", 3);
    game.SetGlobal("local_csv_height", 3);
    // Each answer lists its text, three requirements, three triggers and its destination.
    // Message12 stores its answer in French on purpose, so that a match outside the English column
    // can be tested.
    SetDatabase({{"talk",
                  {{"Init", InitNode("Message9")},
                   {"Message9", MessageNode("\"Well?\"", {{"\"Yes.\"", {}, {"", "@c 2=0", ""}, "Message12"},
                                                          {"[Leave.]", {"", "", ""}, {}, "Exit1"}})},
                   {"Message12", MessageNode("*Sigh.* \"Go.\"", {{"[Partir.]", {}, {}, "Exit1"}})},
                   {"Exit1", ExitNode(1)}}},
                 {"no_messages", {{"Init", InitNode(0)}}}});
  }
};

TEST_F(DialogLoadTest, InitStartsAtTheFirstNodeItNames) {
  EXPECT_EQ(Run("dialog_init", {"file", "talk"}).real(), 0);
  EXPECT_STREQ(game.Get(self, "message").text(), "\"Well?\"");
  EXPECT_EQ(game.Get(self, "dia_numanswers").real(), 2);
  EXPECT_STREQ(At("dia_answer", 0).text(), "\"Yes.\"");
  EXPECT_STREQ(At("dia_answer", 1).text(), "[Leave.]");
  EXPECT_STREQ(At("dia_trigger2", 0).text(), "@c 2=0");
  // dia_dest[0] ends as the first answer's destination.
  EXPECT_STREQ(At("dia_dest", 0).text(), "Message12");
  EXPECT_STREQ(At("dia_dest", 1).text(), "Exit1");
  // n ends at 10, the number of answer slots, although this node fills only two of them.
  EXPECT_EQ(game.Get(self, "n").real(), 10);
}

TEST_F(DialogLoadTest, OneAnswerLeavesNinePlaceholderAnswersLeadingToZero) {
  Run("dialog_load", {"file", "talk", "Message12"});
  EXPECT_EQ(game.Get(self, "dia_numanswers").real(), 1);
  EXPECT_STREQ(game.Get(self, "message").text(), "*Sigh.* \"Go.\"");
  for (int i = 1; i < 10; ++i) {
    EXPECT_STREQ(At("dia_answer", i).text(), "Enter an answer here") << i;
    // The type is checked apart from the value, so a destination stored as text fails here
    // whatever real() makes of it.
    EXPECT_TRUE(At("dia_dest", i).is_number()) << i;
    EXPECT_EQ(At("dia_dest", i).real(), 0) << i;
    for (const char* v : {"dia_req1", "dia_req2", "dia_req3", "dia_trigger1", "dia_trigger2", "dia_trigger3"}) {
      EXPECT_STREQ(At(v, i).text(), "") << v << i;
    }
  }
  EXPECT_EQ(game.Get(self, "n").real(), 10);
}

TEST_F(DialogLoadTest, AnExitNodeChangesOnlySlideIn) {
  Run("dialog_load", {"file", "talk", "Message9"});
  // Message9 sets slide_in aside from its answers; the 1 written here makes the exit node's change
  // to 0 visible.
  game.Set(self, "slide_in", 1);
  Run("dialog_load", {"file", "talk", "Exit1"});
  EXPECT_EQ(game.Get(self, "slide_in").real(), 0);
  EXPECT_STREQ(game.Get(self, "message").text(), "\"Well?\"");
  EXPECT_STREQ(At("dia_answer", 0).text(), "\"Yes.\"");
  EXPECT_EQ(game.Get(self, "dia_numanswers").real(), 2);
  EXPECT_EQ(game.Get(self, "n").real(), 10);
}

// For language 2, Message12 holds "[Partir.]", which is found in column 1 of row 0; column 2 of
// that same row then gives "[Irse.]".
TEST_F(DialogLoadTest, AnswersAreTranslatedFromTheRowWhereTheyAreFound) {
  struct Case {
    int language;
    const char* node;
    int answer;
    const char* expected;
  } cases[] = {
      {0, "Message9", 1, "[Leave.]"},         // English: the stored text exactly
      {0, "Message9", 0, "\"Yes.\""},
      {1, "Message9", 1, "[Partir.]"},        // the topmost English match decides
      {2, "Message9", 1, "[Irse.]"},
      {2, "Message9", 0, ""},                 // an empty cell empties the answer
      {2, "Message12", 0, "[Irse.]"},         // found in the French column: that row
      {1, "Message9", 2, "Enter an answer here"},  // not in the table: stays
  };
  for (const Case& c : cases) {
    game.SetGlobal("language_index", c.language);
    Run("dialog_load", {"file", "talk", c.node});
    EXPECT_STREQ(At("dia_answer", c.answer).text(), c.expected) << c.language << " " << c.node << " " << c.answer;
  }
}

TEST_F(DialogLoadTest, TheNodeGridIsDestroyedBeforeEachScriptReturns) {
  // A freed index is handed out again, so the probe marks the number that the next grid gets. A
  // grid left behind by either script would hold that number and push the later create to another
  // one.
  const Value probe = game.Call("ds_grid_create", {1, 1});
  game.Call("ds_grid_destroy", {probe});
  Run("dialog_init", {"file", "talk"});
  Run("dialog_load", {"file", "talk", "Exit1"});
  // The first free index is still the one the probe had.
  const Value next = game.Call("ds_grid_create", {1, 1});
  EXPECT_EQ(next.real(), probe.real());
  EXPECT_EQ(game.Call("ds_exists", {probe.real() + 1, 2}).real(), 0);
}

TEST_F(DialogLoadTest, StringContainsIsExactAndCaseSensitive) {
  struct Case {
    const char* text;
    const char* part;
    int expected;
  } cases[] = {{"Message12", "Message", 1}, {"Exit1", "exit", 0}, {"", "Exit", 0}, {"Exit1", "Exit", 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(Run("string_contains", {c.text, c.part}).real(), c.expected) << c.text << " / " << c.part;
  }
}

TEST_F(DialogLoadTest, AMissingSectionOrNodeEndsTheConversationCleanly) {
  struct Case {
    const char* script;
    std::vector<Value> arguments;
    const char* line;
  } cases[] = {
      {"dialog_init", {"file", "nowhere"}, "Dialogue node not found: \"nowhere\" / \"Init\": the conversation ends"},
      {"dialog_load", {"file", "talk", "Message77"},
       "Dialogue node not found: \"talk\" / \"Message77\": the conversation ends"},
      // A section whose Init names the number 0.
      {"dialog_init", {"file", "no_messages"}, "Dialogue node not found: \"no_messages\" / \"0\": the conversation ends"},
  };
  for (const Case& c : cases) {
    // Set before every case, so that the 0 expected below comes from this run and not from the one
    // before.
    game.Set(self, "slide_in", 1);
    game.console().Clear();
    Run(c.script, c.arguments);
    EXPECT_EQ(game.Get(self, "slide_in").real(), 0) << c.line;
    EXPECT_NE(game.console().Main().find(c.line), std::string::npos) << game.console().Main();
    EXPECT_EQ(game.LastError(), "");
  }
}

}  // namespace
}  // namespace xyl::test
