// The prompt text table: every entry has the key places and placeholders of its English entry,
// arranged as its language arranges them, in text the game's fonts can draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game/dialogue/TutorialPrompts.h"
#include "gamedata/generator/FontAssets.h"
#include "gamedata/generator/Manifest.h"

namespace xyl::test {
namespace {

constexpr const char* kHighlight = "[c=fb4934]";
constexpr const char* kWhiteTag = "[c=ffffff]";
constexpr const char* kPlaceholder = "[c=030303]---[c=ffffff]";
constexpr int kRussian = 5;
constexpr int kJapanese = 8;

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

// The keyboard text joined around stand-in key names, as the builder joins it.
std::string Joined(const char* const pieces[3], int count, const std::string& key = "K") {
  std::string text = pieces[0];
  for (int p = 1; p < count; ++p) text += key + pieces[p];
  return text;
}

std::string Where(const PromptText& t) { return std::string(t.id) + " in language " + std::to_string(t.language); }

// The blanks on each side of each placeholder of a text, and what follows them.
struct Gap {
  int before;
  bool opens;  // nothing but blanks before it
  int after;
  bool closes;  // nothing but blanks after it
  char next;    // the first character after the blanks
};

std::vector<Gap> Gaps(const std::string& text, const std::string& placeholder) {
  std::vector<Gap> gaps;
  for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + placeholder.size())) {
    const std::string before = text.substr(0, at);
    const std::string after = text.substr(at + placeholder.size());
    const size_t last = before.find_last_not_of(' ');
    const size_t first = after.find_first_not_of(' ');
    Gap g{};
    g.opens = last == std::string::npos;
    g.before = static_cast<int>(g.opens ? before.size() : before.size() - last - 1);
    g.closes = first == std::string::npos;
    g.after = static_cast<int>(g.closes ? after.size() : first);
    g.next = g.closes ? '\0' : after[first];
    gaps.push_back(g);
  }
  return gaps;
}

// The words of a variant: colour tags dropped, the key place (or "---") as one mark without the
// blanks around it, runs of blanks as one. In Russian a key place may close a clause in the
// keyboard text where the controller text has no punctuation.
std::string Words(std::string text, const std::string& key, int language) {
  for (size_t at = text.find("[c="); at != std::string::npos; at = text.find("[c=")) text.erase(at, 10);
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) text.replace(at, key.size(), "\x01");
  auto drop_blanks_at_marks = [&text] {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != ' ') {
        out += text[i];
        continue;
      }
      const size_t next = text.find_first_not_of(' ', i);
      const bool at_mark = (next != std::string::npos && text[next] == '\x01') || (!out.empty() && out.back() == '\x01');
      if (!at_mark && (out.empty() || out.back() != ' ')) out += ' ';
    }
    text = out;
  };
  drop_blanks_at_marks();
  if (language == kRussian) {
    for (size_t at = text.find('\x01'); at != std::string::npos; at = text.find('\x01', at + 1)) {
      if (at + 1 < text.size() && (text[at + 1] == ',' || text[at + 1] == '.')) text.erase(at + 1, 1);
    }
    drop_blanks_at_marks();
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

std::string WithoutTags(std::string text) {
  for (size_t at = text.find("[c="); at != std::string::npos; at = text.find("[c=")) text.erase(at, 10);
  return text;
}

// Code points of a strictly valid UTF-8 text; false at the first malformed sequence.
bool Decode(const std::string& text, std::vector<uint32_t>* out) {
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) return false;
    uint32_t c = extra == 0 ? lead : lead & (0x7Fu >> (extra + 1));
    for (int k = 1; k <= extra; ++k) {
      const auto b = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((b & 0xC0) != 0x80) return false;
      c = c << 6 | (b & 0x3F);
    }
    const uint32_t least[4] = {0, 0x80, 0x800, 0x10000};
    if (c < least[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    out->push_back(c);
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

std::vector<std::string> AllTexts(const PromptText& t) {
  std::vector<std::string> texts;
  for (int p = 0; p < Pieces(t); ++p) {
    texts.push_back(t.kbm[p]);
    texts.push_back(t.kbm_plain[p]);
  }
  if (t.con != nullptr) texts.push_back(t.con);
  if (t.con_plain != nullptr) texts.push_back(t.con_plain);
  return texts;
}

const PromptId& IdOf(const PromptText& t) {
  for (const PromptId& id : TutorialPromptIds()) {
    if (std::string(id.id) == t.id) return id;
  }
  static const PromptId none{"", PromptKind::Literal, -1};
  return none;
}

TEST(TutorialPromptTextsTest, EveryIdHasAnEntryInEachOfTheNineLanguages) {
  ASSERT_EQ(TutorialPromptIds().size(), 18u);
  EXPECT_EQ(TutorialPromptTexts().size(), 18u * 9u);
  for (const PromptId& id : TutorialPromptIds()) {
    for (int language = 0; language < 9; ++language) {
      const PromptText* t = TutorialPromptText(id.id, language);
      ASSERT_NE(t, nullptr) << id.id << " in language " << language;
      EXPECT_EQ(t->language, language);
    }
    EXPECT_EQ(TutorialPromptText(id.id, 9), nullptr) << id.id;
    EXPECT_EQ(TutorialPromptText(id.id, -1), nullptr) << id.id;
  }
}

TEST(TutorialPromptTextsTest, EveryEntryHasTheKeyPlacesAndPlaceholdersOfItsEnglishEntry) {
  for (const PromptText& t : TutorialPromptTexts()) {
    const PromptId& id = IdOf(t);
    ASSERT_GE(id.key_places, 0) << Where(t);
    const PromptText* english = TutorialPromptText(t.id, 0);
    ASSERT_NE(english, nullptr) << Where(t);
    EXPECT_EQ(Pieces(t), Pieces(*english)) << Where(t);
    EXPECT_EQ(Pieces(t), id.key_places + 1) << Where(t);
    for (int p = 0; p < Pieces(t); ++p) {
      ASSERT_NE(t.kbm_plain[p], nullptr) << Where(t);
      EXPECT_EQ(Count(t.kbm_plain[p], "[c="), 0u) << Where(t);
      EXPECT_EQ(WithoutTags(t.kbm[p]), t.kbm_plain[p]) << Where(t) << ", piece " << p;
    }
    switch (id.kind) {
      case PromptKind::Copy:
        EXPECT_EQ(t.con, nullptr) << Where(t);
        EXPECT_EQ(t.con_plain, nullptr) << Where(t);
        break;
      case PromptKind::Literal:
        ASSERT_NE(t.con, nullptr) << Where(t);
        EXPECT_STREQ(t.con, t.kbm[0]) << Where(t);
        EXPECT_STREQ(t.con_plain, t.kbm_plain[0]) << Where(t);
        break;
      case PromptKind::Interact:
        // Two plain messages: no colour tags, one gap for the glyph.
        EXPECT_EQ(Count(t.con, "---"), 1u) << Where(t);
        EXPECT_STREQ(t.con, t.con_plain) << Where(t);
        EXPECT_EQ(Count(Joined(t.kbm, Pieces(t)) + t.con, "[c="), 0u) << Where(t);
        break;
      case PromptKind::Key: {
        const size_t places = static_cast<size_t>(id.key_places);
        ASSERT_NE(t.con, nullptr) << Where(t);
        EXPECT_EQ(Count(t.con, kPlaceholder), places) << Where(t);
        EXPECT_EQ(Count(t.con, "[c=030303]"), places) << Where(t);
        EXPECT_EQ(Count(t.con_plain, "---"), places) << Where(t);
        EXPECT_EQ(Count(t.con_plain, "[c="), 0u) << Where(t);
        EXPECT_EQ(Words(t.con, "---", t.language), Words(t.con_plain, "---", t.language)) << Where(t);
        // A key name is highlighted: the piece before it ends in the highlight, the piece after
        // it returns to white.
        for (int p = 0; p < Pieces(t); ++p) {
          if (p + 1 < Pieces(t)) { EXPECT_TRUE(std::string(t.kbm[p]).ends_with(kHighlight)) << Where(t); }
          if (p > 0) { EXPECT_TRUE(std::string(t.kbm[p]).starts_with(kWhiteTag)) << Where(t); }
        }
        break;
      }
    }
    // The keyboard and controller texts say the same around their keys; "sneak" holds the key
    // down on the keyboard and presses it on a pad, except in Japanese.
    const bool same_verb = std::string(t.id) != "sneak" || t.language == kJapanese;
    if (t.con != nullptr && same_verb) {
      EXPECT_EQ(Words(Joined(t.kbm_plain, Pieces(t), "\x02"), "\x02", t.language), Words(t.con_plain, "---", t.language))
          << Where(t);
    }
  }
}

TEST(TutorialPromptTextsTest, KeyPlacesByIdAsTheBuilderJoinsThem) {
  struct Case {
    const char* id;
    int places;
  } cases[] = {{"smoke_grenade", 2}, {"force_grenade", 2}, {"pulse_grenade", 2}, {"uplink_node", 0},
               {"deadeye", 0},       {"dermal", 0},        {"nanobattery", 0},   {"dodor_shoot", 2},
               {"ziv_shoot", 2},     {"info", 2},          {"sneak", 1},         {"interact", 1},
               {"cloak", 1}};
  for (const Case& c : cases) {
    for (int language = 0; language < 9; ++language) {
      const PromptText* t = TutorialPromptText(c.id, language);
      ASSERT_NE(t, nullptr) << c.id;
      EXPECT_EQ(Pieces(*t), c.places + 1) << Where(*t);
      if (t->con_plain != nullptr) { EXPECT_EQ(Count(t->con_plain, "---"), static_cast<size_t>(c.places)) << Where(*t); }
      if (c.places == 0) { EXPECT_EQ(Count(Joined(t->kbm, 1), "---"), 0u) << Where(*t); }
    }
  }
}

TEST(TutorialPromptTextsTest, BlanksAroundPlaceholders) {
  for (const PromptText& t : TutorialPromptTexts()) {
    if (IdOf(t).kind != PromptKind::Key) continue;
    // Tagged: two blanks on each side, one in Japanese; plain: one. A placeholder that opens a
    // Japanese text has nothing before it, or one blank in the plain text but for "info"; one
    // that closes a Russian text has one blank after it, or none in the plain text.
    const int wide = t.language == kJapanese ? 1 : 2;
    for (const Gap& g : Gaps(t.con, kPlaceholder)) {
      EXPECT_EQ(g.before, g.opens ? 0 : wide) << Where(t);
      EXPECT_EQ(g.after, g.closes || g.next == '.' ? 1 : wide) << Where(t);
      if (g.opens) { EXPECT_EQ(t.language, kJapanese) << Where(t); }
      if (g.closes) { EXPECT_EQ(t.language, kRussian) << Where(t); }
    }
    for (const Gap& g : Gaps(t.con_plain, "---")) {
      EXPECT_EQ(g.before, g.opens && std::string(t.id) == "info" ? 0 : 1) << Where(t);
      EXPECT_EQ(g.after, g.closes ? 0 : 1) << Where(t);
    }
  }
}

TEST(TutorialPromptTextsTest, JapaneseKeysComeBeforeTheirVerb) {
  for (const PromptId& id : TutorialPromptIds()) {
    if (id.key_places == 0) continue;
    const PromptText& t = *TutorialPromptText(id.id, kJapanese);
    const char* verb = std::string(id.id) == "sneak" ? " \xE3\x82\x92 \xE9\x95\xB7 \xE6\x8A\xBC \xE3\x81\x97"  // を 長 押 し
                                                     : " \xE3\x82\x92 \xE6\x8A\xBC \xE3\x81\x97";             // を 押 し
    const bool opens_with_key =
        id.kind == PromptKind::Interact || std::string(id.id) == "dodor_shoot" || std::string(id.id) == "ziv_shoot" ||
        std::string(id.id) == "info";
    for (int p = 1; p < Pieces(t); ++p) EXPECT_TRUE(std::string(t.kbm_plain[p]).starts_with(verb)) << Where(t);
    EXPECT_EQ(Count(t.con_plain, std::string("---") + verb), static_cast<size_t>(id.key_places)) << Where(t);
    EXPECT_EQ(std::string(t.kbm_plain[0]).empty(), opens_with_key) << Where(t);
    if (!opens_with_key) continue;
    if (id.kind == PromptKind::Interact) {
      EXPECT_TRUE(std::string(t.con).starts_with(" --- ")) << Where(t);
      continue;
    }
    EXPECT_STREQ(t.kbm[0], kHighlight) << Where(t);
    EXPECT_TRUE(std::string(t.con).starts_with(kPlaceholder)) << Where(t);
    EXPECT_TRUE(std::string(t.con_plain).starts_with(std::string(id.id) == "info" ? "--- " : " --- ")) << Where(t);
  }
}

TEST(TutorialPromptTextsTest, RussianKeysCloseTheirClause) {
  const std::set<std::string> ends_with_key = {"shock_bolter", "smoke_grenade", "first_aid",   "info",
                                               "ziv_shoot",    "charge",        "force_grenade", "combat_stim",
                                               "holoprojector", "pulse_grenade", "cloak"};
  for (const PromptId& id : TutorialPromptIds()) {
    const PromptText& t = *TutorialPromptText(id.id, kRussian);
    const int last = Pieces(t) - 1;
    if (ends_with_key.count(id.id) != 0) {
      EXPECT_STREQ(t.kbm[last], "[c=ffffff].") << Where(t);
      EXPECT_STREQ(t.kbm_plain[last], ".") << Where(t);
      EXPECT_TRUE(std::string(t.con).ends_with(std::string(kPlaceholder) + " ")) << Where(t);
      EXPECT_TRUE(std::string(t.con_plain).ends_with(" ---")) << Where(t);
    }
    if (id.kind == PromptKind::Interact) {
      EXPECT_STREQ(t.kbm_plain[last], "") << Where(t);
      EXPECT_TRUE(std::string(t.con).ends_with(" --- ")) << Where(t);
    }
    if (id.kind != PromptKind::Key) continue;
    // No comma and no full stop after a placeholder, but for the sentence that closes on the
    // second key of "dodor_shoot".
    const std::vector<Gap> gaps = Gaps(t.con, kPlaceholder);
    const std::vector<Gap> plain_gaps = Gaps(t.con_plain, "---");
    ASSERT_EQ(gaps.size(), plain_gaps.size()) << Where(t);
    for (size_t n = 0; n < gaps.size(); ++n) {
      const bool stop = std::string(id.id) == "dodor_shoot" && n == 1;
      EXPECT_EQ(gaps[n].next, stop ? '.' : plain_gaps[n].next) << Where(t);
      EXPECT_NE(plain_gaps[n].next, ',') << Where(t);
      EXPECT_EQ(plain_gaps[n].next == '.', stop) << Where(t);
    }
  }
  const std::string shoot = TutorialPromptText("dodor_shoot", kRussian)->con_plain;
  EXPECT_NE(shoot.find("--- . "), std::string::npos) << shoot;
}

TEST(TutorialPromptTextsTest, HighlightedRuns) {
  // Joined with key names: one run in "sneak" (English and Japanese), three in the English
  // "dodor_shoot"; Chinese and Japanese texts highlight their key places only.
  for (int language : {0, kJapanese}) {
    const PromptText* sneak = TutorialPromptText("sneak", language);
    EXPECT_EQ(Count(Joined(sneak->kbm, Pieces(*sneak)), kHighlight), 1u) << language;
  }
  const PromptText* shoot = TutorialPromptText("dodor_shoot", 0);
  EXPECT_EQ(Count(Joined(shoot->kbm, Pieces(*shoot)), kHighlight), 3u);
  for (const PromptText& t : TutorialPromptTexts()) {
    const std::string kbm = Joined(t.kbm, Pieces(t));
    EXPECT_EQ(Count(kbm, kHighlight), Count(kbm, kWhiteTag)) << Where(t);
    if (t.language < 6 || IdOf(t).kind == PromptKind::Interact) continue;
    EXPECT_EQ(Count(kbm, kHighlight), static_cast<size_t>(IdOf(t).key_places)) << Where(t);
    if (t.con != nullptr) { EXPECT_EQ(Count(t.con, kHighlight), 0u) << Where(t); }
  }
  // The Japanese controller text keeps the verb for holding the key down.
  EXPECT_NE(std::string(TutorialPromptText("sneak", kJapanese)->con)
                .find("\xE3\x81\xAF [c=030303]---[c=ffffff] \xE3\x82\x92 \xE9\x95\xB7 \xE6\x8A\xBC \xE3\x81\x97"),
            std::string::npos);
}

TEST(TutorialPromptTextsTest, OutsideRussianAndJapaneseThePadTextIsTheKeyboardTextWithItsGaps) {
  // Each highlighted key, with the blanks around it, becomes a gap with two blanks on each side;
  // everything else, the highlighted ability names and terms included, is the same. Russian and
  // Japanese move their keys around and "sneak" changes its verb, so they stay out.
  const std::string key = std::string(kHighlight) + "\x01" + kWhiteTag;
  for (const PromptText& t : TutorialPromptTexts()) {
    if (IdOf(t).kind != PromptKind::Key || t.language == kRussian || t.language == kJapanese) continue;
    if (std::string(t.id) == "sneak") continue;
    std::string expected = Joined(t.kbm, Pieces(t), "\x01");
    for (size_t at = expected.find(key); at != std::string::npos; at = expected.find(key)) {
      size_t begin = at;
      size_t end = at + key.size();
      while (begin > 0 && expected[begin - 1] == ' ') --begin;
      while (end < expected.size() && expected[end] == ' ') ++end;
      expected.replace(begin, end - begin, std::string("  ") + kPlaceholder + "  ");
    }
    EXPECT_EQ(t.con, expected) << Where(t);
  }
}

TEST(TutorialPromptTextsTest, TextsAreUtf8ThatTheLatinFontsDraw) {
  // English to Russian draw with the interface fonts (Russian also when its language file is
  // missing); Chinese and Japanese with the faces added at run time.
  gamedata::Manifest manifest;
  std::string error;
  ASSERT_TRUE(gamedata::LoadManifest(KW_MANIFEST_DIR, &manifest, &error)) << error;
  const auto font = std::find_if(manifest.fonts.begin(), manifest.fonts.end(),
                                 [](const gamedata::FontEntry& f) { return f.name == "fnt_24"; });
  ASSERT_NE(font, manifest.fonts.end());
  const std::vector<uint32_t> drawable = gamedata::FontCharacters(*font);
  for (const PromptText& t : TutorialPromptTexts()) {
    for (const std::string& text : AllTexts(t)) {
      std::vector<uint32_t> chars;
      ASSERT_TRUE(Decode(text, &chars)) << Where(t);
      for (uint32_t c : chars) {
        EXPECT_GE(c, 0x20u) << Where(t);
        if (t.language <= kRussian) { EXPECT_TRUE(std::binary_search(drawable.begin(), drawable.end(), c)) << Where(t) << ": U+" << std::hex << c; }
      }
    }
  }
}

}  // namespace
}  // namespace xyl::test
