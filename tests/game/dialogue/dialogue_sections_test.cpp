// The shipped conversations as data: each section has the size, first node and exits the game's
// design gives it, every answer leads to a node of its own section, every conversation ends, and
// every text and trigger is one the database's vocabulary allows.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "game/dialogue/DialogueRows.h"

namespace xyl::test {
namespace {

// Checks the rows of DialogueDatabaseSections directly, without running a game. Tables kept here
// state what is allowed: each section's shape, the action answers, the triggers, and the choice
// slots with their values. Small helpers turn row numbers into node names and back and recognise
// the forms of texts and choice records. Each section is also treated as a graph, with messages as
// nodes and answers as edges, which one test walks depth first. The tests share no changing state,
// since the tables are constant and built on first use.
struct SectionShape {
  int messages;
  const char* first;  // nullptr: the Init node names the number 0
  int exits;
};

// Every section of the database with its number of message nodes, first node and exit nodes.
const std::map<std::string, SectionShape>& DesignedSections() {
  // Sections are looked up by key, so their order here need not match the order of the rows. The
  // number of entries counts too: another test compares it with the number of rows.
  static const std::map<std::string, SectionShape> sections = {
      {"zudez_dodor_prologue", {16, "Message1", 1}},
      {"level0", {11, "Message1", 1}},
      {"level1_kill_low", {5, "Message1", 1}},
      {"level1_kill_med", {8, "Message1", 1}},
      {"level1_kill_high", {7, "Message1", 1}},
      {"level2_kill_low", {11, "Message8", 1}},
      {"level2_kill_med", {14, "Message9", 1}},
      {"level2_kill_high", {17, "Message1", 1}},
      {"level3_1", {6, "Message2", 1}},
      {"level3_2", {6, "Message6", 1}},
      {"level3_3", {16, "Message1", 2}},
      {"level3_4", {11, "Message1", 1}},
      {"level3_duzozi", {10, "Message10", 1}},
      {"level4_kill_low", {32, "Message1", 1}},
      {"level4_kill_high", {32, "Message1", 1}},
      {"level5_start", {12, "Message1", 1}},
      {"level5_end_kill_low", {4, "Message1", 1}},
      {"level5_end_kill_high", {4, "Message1", 1}},
      {"level7_end", {29, "Message1", 1}},
      {"level8_start_1", {14, "Message1", 1}},
      {"level8_start_2", {5, "Message1", 1}},
      {"level8_start_3", {5, "Message1", 1}},
      {"level8_start_4", {11, "Message1", 1}},
      {"level8_start_5", {11, "Message1", 1}},
      {"level9_end", {21, "Message1", 1}},
      {"level9_end_2", {9, "Message1", 1}},
      {"level10_start_1", {10, "Message1", 1}},
      {"level10_start_2", {3, "Message1", 1}},
      {"level10_start_3", {7, "Message1", 1}},
      {"level11_end", {32, "Message1", 1}},
      {"level12_start_1", {6, "Message1", 1}},
      {"level12_start_2", {4, "Message1", 1}},
      {"level12_start_3", {5, "Message1", 1}},
      {"level12_start_4", {4, "Message1", 1}},
      {"level12_start_5", {21, "Message1", 1}},
      {"level12_start_6", {5, "Message1", 1}},
      {"level12_start_7", {4, "Message1", 1}},
      {"level12_start_8", {35, "Message1", 1}},
      {"level13_start_1", {3, "Message1", 1}},
      {"level13_start_2", {21, "Message1", 1}},
      {"level13_start_3", {38, "Message1", 1}},
      {"level13_end_malik", {13, "Message1", 1}},
      {"level13_end_zudez", {9, "Message1", 1}},
      {"level16_start", {7, "Message1", 1}},
      {"level16_start_dodor_low_kill", {9, "Message1", 1}},
      {"level16_start_dodor_med_kill", {9, "Message1", 1}},
      {"level16_start_dodor_high_kill", {9, "Message1", 1}},
      {"level16_start_ziv_low_kill", {9, "Message1", 1}},
      {"level16_start_ziv_med_kill", {9, "Message1", 1}},
      {"level16_start_ziv_high_kill", {9, "Message1", 1}},
      {"level16_start_spider_low_kill", {7, "Message1", 1}},
      {"level16_start_spider_med_kill", {7, "Message1", 1}},
      {"level16_start_spider_high_kill", {7, "Message1", 1}},
      {"level16_end_1", {0, nullptr, 0}},
      {"level16_end_1_dodor", {51, "Message1", 1}},
      {"level16_end_1_ziv", {51, "Message1", 1}},
      {"level16_end_1_spider", {51, "Message1", 1}},
      {"tutorial_lowkill", {8, "Message1", 1}},
      {"tutorial_medkill", {13, "Message9", 1}},
      {"tutorial_highkill", {13, "Message9", 1}},
  };
  return sections;
}

std::string MessageKey(int number) { return "Message" + std::to_string(number); }

// Returns a pointer into the section's own rows, or nullptr when no message has that name, which
// is also the answer for an exit. Whole names are compared, so "Message1" does not match message
// 12. The walks below use the nullptr to see that a path has left the messages.
const DialogueMessageRow* FindMessage(const DialogueSectionRow& section, std::string_view key) {
  for (const DialogueMessageRow& row : section.messages) {
    if (MessageKey(row.number) == key) return &row;
  }
  return nullptr;
}

// Exits are numbered from 1 up to the section's count, so a section with no exits accepts no name
// at all.
bool IsExit(const DialogueSectionRow& section, std::string_view key) {
  for (int exit = 1; exit <= section.exits; ++exit) {
    if ("Exit" + std::to_string(exit) == key) return true;
  }
  return false;
}

// Counts the leading run of answers and stops at the first null text, or at four. An answer after
// a gap would not be counted, which is why the graph test checks the remaining slots for null.
// Testing the index first keeps the read inside the array.
int AnswerCount(const DialogueMessageRow& row) {
  int count = 0;
  while (count < 4 && row.answers[count].text != nullptr) ++count;
  return count;
}

TEST(DialogueSections, EachSectionHasItsDesignedSizeFirstNodeAndExits) {
  std::set<std::string> seen;
  for (const DialogueSectionRow& section : DialogueDatabaseSections()) {
    // Unique keys here, a match in the table for each, and equal totals in the next test together
    // mean that no designed section is absent from the rows.
    EXPECT_TRUE(seen.insert(section.key).second) << section.key << " twice";
    const auto designed = DesignedSections().find(section.key);
    // Fatal, because the next line dereferences the entry that was found.
    ASSERT_NE(designed, DesignedSections().end()) << section.key;
    const SectionShape& shape = designed->second;
    EXPECT_EQ(static_cast<int>(section.messages.size()), shape.messages) << section.key;
    EXPECT_EQ(section.exits, shape.exits) << section.key;
    if (shape.first == nullptr) {
      EXPECT_EQ(section.first, nullptr) << section.key;
    } else {
      // Fatal, so the string comparison below is not handed a null pointer.
      ASSERT_NE(section.first, nullptr) << section.key;
      EXPECT_STREQ(section.first, shape.first) << section.key;
    }
    // Message numbers run 1 to the count without gaps.
    std::set<int> numbers;
    // The set drops repeated numbers. If its size equals the count, its smallest number is 1 and
    // its largest is the count, then nothing is missing: 1, 2, 4 has size 3 but a largest number
    // of 4 and fails.
    for (const DialogueMessageRow& row : section.messages) numbers.insert(row.number);
    EXPECT_EQ(static_cast<int>(numbers.size()), shape.messages) << section.key;
    if (!numbers.empty()) {
      EXPECT_EQ(*numbers.begin(), 1) << section.key;
      EXPECT_EQ(*numbers.rbegin(), shape.messages) << section.key;
    }
  }
}

TEST(DialogueSections, TheDatabaseHoldsSixtySectionsOf936Nodes) {
  int messages = 0;
  int nodes = 0;
  for (const DialogueSectionRow& section : DialogueDatabaseSections()) {
    messages += static_cast<int>(section.messages.size());
    // Each section adds its Init node, its messages and its exits. Over all sections that is 60 +
    // 816 + 60 = 936.
    nodes += 1 + static_cast<int>(section.messages.size()) + section.exits;
  }
  EXPECT_EQ(DialogueDatabaseSections().size(), DesignedSections().size());
  EXPECT_EQ(messages, 816);
  EXPECT_EQ(nodes, 936);
}

// Every destination names a node of its own section, every message node can be reached from the
// first node, and no path visits a node twice, so every conversation ends at an exit node.
TEST(DialogueSections, EveryAnswerLeadsToANodeOfItsSectionAndEveryConversationEnds) {
  for (const DialogueSectionRow& section : DialogueDatabaseSections()) {
    // A section without a first node has no conversation to walk.
    if (section.first == nullptr) continue;
    // Fatal, since the walk below dereferences the result of this same lookup.
    ASSERT_NE(FindMessage(section, section.first), nullptr) << section.key << " " << section.first;
    for (const DialogueMessageRow& row : section.messages) {
      const int answers = AnswerCount(row);
      EXPECT_GE(answers, 1) << section.key << " " << MessageKey(row.number);
      for (int i = 0; i < 4; ++i) {
        const DialogueAnswerRow& a = row.answers[i];
        if (i >= answers) {
          // Once AnswerCount has stopped, the slots left over must be null as well; otherwise an
          // answer would sit behind a gap and be left out by the loops that rely on the count.
          EXPECT_EQ(a.text, nullptr) << section.key << " " << MessageKey(row.number) << ": answers leave a gap";
          continue;
        }
        // Fatal, because the lookups below build a string_view from the destination, which must
        // not be null.
        ASSERT_NE(a.dest, nullptr) << section.key << " " << MessageKey(row.number);
        EXPECT_TRUE(FindMessage(section, a.dest) != nullptr || IsExit(section, a.dest))
            << section.key << " " << MessageKey(row.number) << " -> " << a.dest;
      }
    }
    // Depth-first walk: a node met again on the current path is a loop.
    std::set<std::string> reached;
    // Two sets are needed. Paths may split and meet again, so reaching a node twice is fine; only
    // a node that is still on the current path closes a loop.
    std::set<std::string> on_path;
    bool looped = false;
    std::function<void(const DialogueMessageRow&)> walk = [&](const DialogueMessageRow& row) {
      const std::string key = MessageKey(row.number);
      // This test must come before the one on reached. A node on the current path is in both sets,
      // so the other order would return quietly and never report the loop.
      if (on_path.count(key)) {
        looped = true;
        ADD_FAILURE() << section.key << ": a path visits " << key << " twice";
        return;
      }
      if (reached.count(key)) return;
      reached.insert(key);
      on_path.insert(key);
      for (int i = 0; i < AnswerCount(row); ++i) {
        // A destination that is an exit gives nullptr here, and that ends the path.
        if (const DialogueMessageRow* next = FindMessage(section, row.answers[i].dest)) walk(*next);
      }
      // Taken off again on the way back, so that a sibling answer may lead to this node without
      // being called a loop.
      on_path.erase(key);
    };
    walk(*FindMessage(section, section.first));
    // The walk began at the first node, so a smaller set means that some message is never led to.
    EXPECT_EQ(reached.size(), section.messages.size()) << section.key << ": a message node cannot be reached";
    // The depth search stores a result only after its answers are done, so on a loop it would call
    // itself without end.
    if (looped) continue;
    // The longest conversation visits 24 message nodes, in each of the three last confrontations.
    std::map<int, int> longest;  // message number -> message nodes on the longest path from it
    std::map<int, const DialogueMessageRow*> onward;
    std::function<int(const DialogueMessageRow&)> depth = [&](const DialogueMessageRow& row) {
      // Results are remembered by message number. Paths that meet again would otherwise be
      // measured anew from each side, which multiplies the work at every join.
      const auto known = longest.find(row.number);
      if (known != longest.end()) return known->second;
      int deepest = 0;
      // Stays null when the answers lead only to exits, and that null ends the loop that lists the
      // path.
      onward[row.number] = nullptr;
      for (int i = 0; i < AnswerCount(row); ++i) {
        if (const DialogueMessageRow* next = FindMessage(section, row.answers[i].dest)) {
          // The second call just reads the stored result. With equal depths the earlier answer is
          // kept, as only a greater depth replaces it.
          if (depth(*next) > deepest) {
            deepest = depth(*next);
            onward[row.number] = next;
          }
        }
      }
      // The node counts itself, so one whose answers all lead to exits has depth 1, and a node
      // leading to it has at least 2.
      return longest[row.number] = deepest + 1;
    };
    const DialogueMessageRow* first = FindMessage(section, section.first);
    const int path = depth(*first);
    std::string nodes;
    // Follows the chosen next nodes from the first one, so a failure message shows the whole
    // longest path by number.
    for (const DialogueMessageRow* row = first; row != nullptr; row = onward[row->number]) {
      nodes += " " + std::to_string(row->number);
    }
    EXPECT_LE(path, 24) << section.key << ":" << nodes;
    // For the three sections with this prefix the limit is also the exact length, so shortening
    // their longest path fails the test just as lengthening it does.
    if (std::string_view(section.key).starts_with("level16_end_1_")) {
      EXPECT_EQ(path, 24) << section.key;
    }
  }
}

// "level3_3" keeps an exit node that no answer names.
TEST(DialogueSections, NoAnswerLeadsToTheSecondExitOfLevel3_3) {
  for (const DialogueSectionRow& section : DialogueDatabaseSections()) {
    if (std::string_view(section.key) != "level3_3") continue;
    for (const DialogueMessageRow& row : section.messages) {
      for (int i = 0; i < AnswerCount(row); ++i) EXPECT_STRNE(row.answers[i].dest, "Exit2");
    }
  }
}

bool AsciiLine(std::string_view text) {
  for (char c : text) {
    // The cast matters where char is signed: bytes above 127 would be negative there and pass the
    // comparison.
    if (static_cast<unsigned char>(c) > 127 || c == '\n' || c == '\r') return false;
  }
  return true;
}

// Asking for two characters keeps a lone quotation mark from counting as both the opening and the
// closing one.
bool Quoted(std::string_view text) { return text.size() >= 2 && text.front() == '"' && text.back() == '"'; }

// A stage direction between asterisks, a space, then the quoted line ("*Sigh.* \"...\"").
bool StageDirection(std::string_view text) {
  if (text.empty() || text.front() != '*') return false;
  // The search starts at 1 to step over the opening asterisk. In "*Sigh.* \"No.\"" it finds the
  // closing asterisk at 6, and 6 + 2 is the position of the quotation mark, where the spoken line
  // begins.
  const size_t close = text.find("* \"", 1);
  return close != std::string_view::npos && Quoted(text.substr(close + 2));
}

// The action answers and how many answers of the whole database may be each of them.
const std::map<std::string, int>& ActionAnswers() {
  // The numbers are upper limits over the whole database, so a rarer use passes and a more
  // frequent one fails.
  static const std::map<std::string, int> actions = {
      {"[Say nothing.]", 88}, {"[Leave.]", 67},     {"[Continue.]", 46},         {"[Hang up.]", 16},
      {"[Kill her.]", 6},     {"[Kill him.]", 5},   {"[Grab him.]", 5},          {"[Hit him.]", 4},
      {"[End conversation.]", 4}, {"[Grab her.]", 3}, {"[End call.]", 3},        {"[Select Dodor.]", 1},
      {"[Select Ziv.]", 1},   {"[Select Vudodu.]", 1},
  };
  return actions;
}

// Texts are single ASCII lines of the database's lengths, in the forms it uses; none holds a quote
// followed by a comma, which the localisation table's reader would split.
TEST(DialogueSections, EveryTextIsAnAsciiLineInOneOfTheDatabasesForms) {
  int stage_directions = 0, other_messages = 0, lies = 0, other_answers = 0;
  std::map<std::string, int> actions;
  for (const DialogueSectionRow& section : DialogueDatabaseSections()) {
    for (const DialogueMessageRow& row : section.messages) {
      const std::string_view text = row.text;
      const std::string where = std::string(section.key) + " " + MessageKey(row.number);
      EXPECT_TRUE(AsciiLine(text)) << where;
      EXPECT_EQ(text.find("\","), std::string_view::npos) << where;
      EXPECT_GE(text.size(), 5u) << where;
      EXPECT_LE(text.size(), 457u) << where;
      if (StageDirection(text)) {
        ++stage_directions;
      } else if (!Quoted(text)) {
        // A text that is neither quoted nor a stage direction is not an error in itself; it is
        // counted, and the total is limited at the end.
        ++other_messages;
      }
      for (int i = 0; i < AnswerCount(row); ++i) {
        const std::string_view answer = row.answers[i].text;
        EXPECT_TRUE(AsciiLine(answer)) << where << " answer " << i;
        EXPECT_EQ(answer.find("\","), std::string_view::npos) << where << " answer " << i;
        EXPECT_GE(answer.size(), 6u) << where << " answer " << i;
        EXPECT_LE(answer.size(), 243u) << where << " answer " << i;
        // Actions are matched as whole answers and come first. What remains must be a quoted line,
        // or a quoted line behind "[Lie] ", whose six characters are cut off before the quotes are
        // checked.
        if (ActionAnswers().count(std::string(answer))) {
          ++actions[std::string(answer)];
        } else if (answer.rfind("[Lie] ", 0) == 0 && Quoted(answer.substr(6))) {
          ++lies;
        } else if (!Quoted(answer)) {
          ++other_answers;
          ADD_FAILURE() << where << ": answer in no form of the database: " << answer;
        }
        // Any other answer opening with a bracket is reported here by name, in addition to the
        // general failure above.
        EXPECT_FALSE(answer.front() == '[' && !ActionAnswers().count(std::string(answer)) &&
                     answer.rfind("[Lie] ", 0) != 0)
            << where << ": an action the database does not have: " << answer;
      }
    }
  }
  EXPECT_LE(stage_directions, 9);
  EXPECT_LE(other_messages, 4);
  EXPECT_LE(lies, 5);
  // Only actions that were met are in this map, and each of them came from the table, so the
  // lookup with at finds its entry.
  for (const auto& [action, count] : actions) EXPECT_LE(count, ActionAnswers().at(action)) << action;
}

// The cell limit counts trigger cells and not answers: trigger 2 and trigger 3 of one answer are
// two cells.
struct TriggerUse {
  int cells;                          // at most this many trigger cells of the database
  std::set<std::string> sections;     // empty: any section
};

const std::map<std::string, TriggerUse>& Triggers() {
  static const std::map<std::string, TriggerUse> triggers = {
      {"leave",
       {25,
        {"level3_4", "level4_kill_low", "level4_kill_high", "level7_end", "level9_end", "level11_end",
         "level16_end_1_dodor", "level16_end_1_ziv", "level16_end_1_spider"}}},
      {"focus_dodor", {19, {}}},
      {"focus_spider", {18, {}}},
      {"end call", {14, {"zudez_dodor_prologue", "level1_kill_low", "level1_kill_med", "level1_kill_high"}}},
      {"focus_vaz", {11, {}}},
      {"kill",
       {11,
        {"level3_4", "level4_kill_low", "level4_kill_high", "level7_end", "level11_end", "level16_end_1_dodor",
         "level16_end_1_ziv", "level16_end_1_spider"}}},
      {"focus_ziv", {2, {}}},
      {"phone_ring", {1, {"level12_start_3"}}},
      {"char_pick=dodor", {1, {"level16_start"}}},
      {"char_pick=ziv", {1, {"level16_start"}}},
      {"char_pick=spider", {1, {"level16_start"}}},
  };
  return triggers;
}

// Choice slots with the values each section may record there.
const std::map<int, std::map<std::string, std::set<int>>>& ChoiceSlots() {
  // Read from the outside in: slot, section, allowed values. A section can appear under more than
  // one slot: "level2_kill_high" may record 1 or 2 in slot 2 and 5 in slot 13.
  static const std::map<int, std::map<std::string, std::set<int>>> slots = {
      {2, {{"level2_kill_low", {0}}, {"level2_kill_med", {0}}, {"level2_kill_high", {1, 2}}}},
      {3, {{"level3_4", {0, 1}}}},
      {4, {{"level4_kill_low", {0, 1}}, {"level4_kill_high", {0, 1}}}},
      {7, {{"level7_end", {0, 1}}}},
      {9, {{"level9_end", {0, 1}}}},
      {10, {{"level11_end", {0, 1, 2, 3}}}},
      {11, {{"level11_end", {0, 1}}}},
      {13, {{"level13_end_zudez", {0}}, {"level13_end_malik", {2, 3, 4}}, {"level2_kill_high", {5}}}},
      {16, {{"level16_end_1_dodor", {0, 1, 2, 3}}, {"level16_end_1_ziv", {0, 1, 2, 3}}, {"level16_end_1_spider", {0, 1, 2, 3}}}},
  };
  return slots;
}

// "@c" + the slot in two characters (a leading space pads one digit) + "=" + one digit.
bool ChoiceRecord(std::string_view text, int* slot, int* value) {
  // The exact length makes the fixed positions below valid. "@c13=5" gives slot 13 and value 5,
  // and "@c 2=2" gives slot 2 and value 2.
  if (text.size() != 6 || text.substr(0, 2) != "@c" || text[4] != '=') return false;
  const char tens = text[2], ones = text[3], digit = text[5];
  // One-digit slots need the space, so "@c02=2" is refused. On any refusal slot and value keep
  // what they held before.
  if (!(tens == ' ' || (tens >= '1' && tens <= '9')) || ones < '0' || ones > '9' || digit < '0' || digit > '9') {
    return false;
  }
  *slot = (tens == ' ' ? 0 : (tens - '0') * 10) + (ones - '0');
  *value = digit - '0';
  return true;
}

TEST(DialogueSections, EveryTriggerIsOneTheDatabaseUsesWhereItUsesIt) {
  std::map<std::string, int> cells;
  int records = 0;
  int with_trigger3 = 0;
  for (const DialogueSectionRow& section : DialogueDatabaseSections()) {
    for (const DialogueMessageRow& row : section.messages) {
      for (int i = 0; i < AnswerCount(row); ++i) {
        const DialogueAnswerRow& a = row.answers[i];
        const std::string where = std::string(section.key) + " " + MessageKey(row.number) + " answer " + std::to_string(i);
        // Trigger 3 is used only together with trigger 2.
        if (*a.trigger3 != '\0') {
          // Reading the first character works because an unused trigger is an empty string and not
          // a null pointer.
          ++with_trigger3;
          EXPECT_NE(*a.trigger2, '\0') << where;
        }
        for (const char* trigger : {a.trigger2, a.trigger3}) {
          if (*trigger == '\0') continue;
          int slot = 0, value = 0;
          // Choice records are sorted out first, since they are checked against the slot table and
          // do not appear among the named triggers.
          if (ChoiceRecord(trigger, &slot, &value)) {
            ++records;
            const auto s = ChoiceSlots().find(slot);
            // Both lookups are fatal on a miss, because the lines after them dereference the
            // iterators.
            ASSERT_NE(s, ChoiceSlots().end()) << where << ": " << trigger;
            const auto in_section = s->second.find(section.key);
            ASSERT_NE(in_section, s->second.end()) << where << ": " << trigger;
            EXPECT_TRUE(in_section->second.count(value)) << where << ": " << trigger;
            continue;
          }
          const auto use = Triggers().find(trigger);
          ASSERT_NE(use, Triggers().end()) << where << ": unknown trigger " << trigger;
          ++cells[trigger];
          if (!use->second.sections.empty()) {
            // Reached only for triggers tied to certain sections; an empty set places no limit on
            // where a trigger may appear.
            EXPECT_TRUE(use->second.sections.count(section.key)) << where << ": " << trigger;
          }
        }
      }
    }
  }
  // As with the actions, these are ceilings for the whole database, checked after all sections are
  // counted.
  EXPECT_LE(records, 87);
  EXPECT_LE(with_trigger3, 28);
  for (const auto& [trigger, count] : cells) EXPECT_LE(count, Triggers().at(trigger).cells) << trigger;
}

// The answers the story names for a recorded choice record that choice themselves.
TEST(DialogueSections, TheNamedChoiceAnswersRecordTheirChoice) {
  struct Named {
    const char* section;
    int slot;
    int value;
    const char* text;
  };
  const Named named[] = {
      {"level9_end", 9, 0, "\"Come with me, you can't stay here.\""},
      {"level9_end", 9, 1, "\"Hmm. See you around, Vuve.\""},
  };
  for (const Named& n : named) {
    SCOPED_TRACE(std::string(n.section) + ": " + n.text);
    int found = 0;
    for (const DialogueSectionRow& section : DialogueDatabaseSections()) {
      if (std::string_view(section.key) != n.section) continue;
      for (const DialogueMessageRow& message : section.messages) {
        for (const DialogueAnswerRow& a : message.answers) {
          // This loop runs over all four slots instead of using AnswerCount, so the null test must
          // come before the text is compared.
          if (a.text == nullptr || std::string_view(a.text) != n.text) continue;
          ++found;
          // Either trigger cell may hold the record. The answer that records 1 in slot 9 can have
          // "leave" in the first cell and "@c 9=1" in the second.
          bool records = false;
          for (const char* trigger : {a.trigger2, a.trigger3}) {
            int slot = 0, value = 0;
            if (ChoiceRecord(trigger, &slot, &value) && slot == n.slot && value == n.value) records = true;
          }
          EXPECT_TRUE(records) << "Message" << message.number;
        }
      }
    }
    // Without this, a reworded answer would match nothing and the test would pass without checking
    // any record.
    EXPECT_GE(found, 1);
  }
}

}  // namespace
}  // namespace xyl::test
