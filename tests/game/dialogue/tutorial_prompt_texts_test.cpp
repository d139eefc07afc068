// The prompt text table: every entry has the key places and placeholders of its English entry.
#include <gtest/gtest.h>

#include <string>

#include "game/dialogue/TutorialPrompts.h"

namespace xyl::test {
namespace {

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

int Pieces(const PromptText& t) {
  int n = 0;
  while (n < 3 && t.kbm[n] != nullptr) ++n;
  return n;
}

TEST(TutorialPromptTextsTest, EveryIdHasItsEnglishEntryAndSneakAllNineLanguages) {
  ASSERT_EQ(TutorialPromptIds().size(), 18u);
  for (const PromptId& id : TutorialPromptIds()) EXPECT_NE(TutorialPromptText(id.id, 0), nullptr) << id.id;
  for (int language = 0; language < 9; ++language) EXPECT_NE(TutorialPromptText("sneak", language), nullptr);
  EXPECT_EQ(TutorialPromptText("sneak", 9), nullptr);
  EXPECT_EQ(TutorialPromptText("sneak", -1), nullptr);
}

TEST(TutorialPromptTextsTest, EveryEntryHasTheKeyPlacesAndPlaceholdersOfItsEnglishEntry) {
  for (const PromptId& id : TutorialPromptIds()) {
    const PromptText* english = TutorialPromptText(id.id, 0);
    ASSERT_NE(english, nullptr);
    for (const PromptText& t : TutorialPromptTexts()) {
      if (std::string(t.id) != id.id) continue;
      const std::string where = std::string(t.id) + " in language " + std::to_string(t.language);
      EXPECT_EQ(Pieces(t), Pieces(*english)) << where;
      if (id.kind == PromptKind::Copy) {
        EXPECT_EQ(t.con, nullptr) << where;
        continue;
      }
      if (id.kind == PromptKind::Interact) {
        EXPECT_EQ(Count(t.con, "---"), 1u) << where;
        continue;
      }
      const size_t places = static_cast<size_t>(id.key_places);
      EXPECT_EQ(Count(t.con, "[c=030303]---[c=ffffff]"), places) << where;
      EXPECT_EQ(Count(t.con_plain, "---"), places) << where;
      EXPECT_EQ(Count(t.con_plain, "[c="), 0u) << where;
      for (int p = 0; p < Pieces(t); ++p) {
        EXPECT_EQ(Count(t.kbm_plain[p], "[c="), 0u) << where;
        // A key name is highlighted: the piece before it ends in the highlight, the piece after
        // it returns to white.
        if (p + 1 < Pieces(t)) { EXPECT_TRUE(std::string(t.kbm[p]).ends_with("[c=fb4934]")) << where; }
        if (p > 0) { EXPECT_TRUE(std::string(t.kbm[p]).starts_with("[c=ffffff]")) << where; }
      }
    }
  }
}

TEST(TutorialPromptTextsTest, KeyPlacesByIdAsTheBuilderJoinsThem) {
  struct Case {
    const char* id;
    int places;
  } cases[] = {{"smoke_grenade", 2}, {"force_grenade", 2}, {"pulse_grenade", 2}, {"uplink_node", 0},
               {"deadeye", 0},       {"dermal", 0},        {"nanobattery", 0},   {"dodor_shoot", 2},
               {"info", 2},          {"sneak", 1},         {"interact", 1},      {"cloak", 1}};
  for (const Case& c : cases) {
    for (const PromptId& id : TutorialPromptIds()) {
      if (std::string(id.id) == c.id) { EXPECT_EQ(id.key_places, c.places) << c.id; }
    }
  }
}

TEST(TutorialPromptTextsTest, HighlightedRunsOfTheEnglishTexts) {
  // Joined with a key name: one run in "sneak", three in "dodor_shoot".
  const PromptText* sneak = TutorialPromptText("sneak", 0);
  EXPECT_EQ(Count(std::string(sneak->kbm[0]) + "K" + sneak->kbm[1], "[c=fb4934]"), 1u);
  const PromptText* shoot = TutorialPromptText("dodor_shoot", 0);
  EXPECT_EQ(Count(std::string(shoot->kbm[0]) + "K" + shoot->kbm[1] + "L" + shoot->kbm[2], "[c=fb4934]"), 3u);
  // The Japanese controller text keeps the verb for holding the key down.
  EXPECT_NE(std::string(TutorialPromptText("sneak", 8)->con).find("\xE9\x95\xB7 \xE6\x8A\xBC \xE3\x81\x97"),
            std::string::npos);
  EXPECT_NE(std::string(TutorialPromptText("sneak", 8)->con).find("\xE3\x81\xAF [c=030303]---[c=ffffff] \xE3\x82\x92 "),
            std::string::npos);
}

}  // namespace
}  // namespace xyl::test
