// The display manager's fonts: the slots per language group, display width and text scale, the
// families added and deleted on language changes, and a missing language file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/boot/BootGame.h"

namespace xyl::test {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The order matters: SlotValues() returns its numbers in this order, and each expected row below
// is read against it.
const char* const kSlots[] = {"fnt_12", "fnt_16", "fnt_18", "fnt_20", "fnt_22",
                              "fnt_24", "fnt_30", "fnt_34", "fnt_60", "fnt_80"};

class DisplayFontsTest : public BootGameTest {
 protected:
  // Has to return void, as ASSERT_TRUE needs. A test that wants another display size sets displayW
  // before calling this, because Create already fills the slots.
  void LoadGame() {
    StandInDisplay();
    StandInFonts();
    game.AddObject({"obj_display_manager"});
    game.AddScript("round_n");
    ASSERT_TRUE(game.Load());
    game.Start();
    manager = game.Create("obj_display_manager");
  }
  std::vector<double> SlotValues() const {
    std::vector<double> out;
    for (const char* s : kSlots) out.push_back(G(s));
    return out;
  }
  void StepWith(std::set<int> keys) {
    // The keys count as pressed for one Step event and are cleared after it, so calling this three
    // times is three separate presses.
    pressed = std::move(keys);
    game.RunEvent(manager, EVENT_STEP, 0);
    pressed.clear();
  }
  double Handle(const char* family, int slot) const {
    // Handle("simp", 16) reads the global fnt_16_simp.
    return G("fnt_" + std::to_string(slot) + "_" + family);
  }
  CInstance* manager = nullptr;
};

TEST_F(DisplayFontsTest, EnglishOnAWideDisplayHoldsAssetsOneToTen) {
  LoadGame();
  EXPECT_THAT(SlotValues(), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10)) << "after Create";
  EXPECT_EQ(G("language_index"), 0);
  EXPECT_EQ(G("text_scale_index"), 0);
  for (const char* family : {"simp", "trad", "jp"}) {
    // Slot 12 is left out because the added families have no font for it. -1 means not added yet.
    for (int slot : {16, 18, 20, 22, 24, 30, 34, 60, 80}) EXPECT_EQ(Handle(family, slot), -1) << family << slot;
  }
  StepWith({});
  EXPECT_THAT(SlotValues(), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
}

TEST_F(DisplayFontsTest, ANarrowDisplayTakesSmallerFontsInTheMiddleSlots) {
  displayW = 1366;
  displayH = 768;
  LoadGame();
  // Slots 16 and 18 drop to asset 1 and slots 20, 22 and 24 to asset 3; the slots outside that
  // middle range stay as on a wide display.
  EXPECT_THAT(SlotValues(), ElementsAre(1, 1, 1, 3, 3, 3, 7, 8, 9, 10));
  StepWith({});
  EXPECT_THAT(SlotValues(), ElementsAre(1, 1, 1, 3, 3, 3, 7, 8, 9, 10));
}

TEST_F(DisplayFontsTest, TheTextScaleStopsAtItsEnds) {
  LoadGame();
  struct Case {
    double from;
    std::set<int> keys;
    double to;
  };
  // The pairs pressed together fix the order, plus before minus. From 2, plus is stopped at 2 and
  // minus then gives 1; from -2, plus gives -1 and minus goes back to -2. The other order would
  // end at 2 and -1.
  const Case cases[] = {
      {0, {187}, 1},     {1, {107}, 2},      {2, {187}, 2},      // plus, keypad plus, stops at 2
      {0, {189}, -1},    {-1, {109}, -2},    {-2, {189}, -2},    // minus, keypad minus, stops at -2
      {0, {187, 189}, 0}, {1, {107, 109}, 1}, {2, {187, 189}, 1}, {-2, {187, 189}, -2},
  };
  for (const Case& c : cases) {
    game.SetGlobal("text_scale_index", c.from);
    StepWith(c.keys);
    EXPECT_EQ(G("text_scale_index"), c.to) << "from " << c.from;
  }
  game.SetGlobal("text_scale_index", 0);
  for (int i = 0; i < 3; ++i) StepWith({187});
  EXPECT_EQ(G("text_scale_index"), 2) << "three presses from 0";
}

TEST_F(DisplayFontsTest, LatinRowsFollowTheScaleAndTheDisplayWidth) {
  LoadGame();
  const std::vector<std::vector<double>> wide = {
      {1, 1, 1, 2, 3, 4, 5, 6, 8, 9}, {1, 1, 2, 3, 4, 5, 6, 7, 9, 10}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
      {2, 3, 4, 5, 6, 7, 8, 8, 9, 10}, {3, 4, 5, 6, 7, 7, 8, 8, 9, 10}};
  for (int scale = -2; scale <= 2; ++scale) {
    game.SetGlobal("text_scale_index", scale);
    StepWith({});
    // Rows run from scale -2 to 2, so scale + 2 is the row: scale -1 reads row 1.
    EXPECT_THAT(SlotValues(), ElementsAreArray(wide[static_cast<size_t>(scale + 2)])) << "scale " << scale;
  }
  // The width changes after loading, so this also checks that Step reads the display again.
  displayW = 1280;
  game.SetGlobal("text_scale_index", 2);
  StepWith({});
  // The override moves with the scale: slots 16 and 18 take what slot 12 has in the wide row, 3,
  // and slots 20 to 24 take what slot 18 has there, 5.
  EXPECT_THAT(SlotValues(), ElementsAre(3, 3, 3, 5, 5, 5, 8, 8, 9, 10)) << "narrow override at 2";
}

TEST_F(DisplayFontsTest, RussianAndSimplifiedChineseShareOneFamily) {
  LoadGame();
  game.SetGlobal("language_index", 5);
  StepWith({});
  ASSERT_EQ(game.Calls("font_add").size(), 9u);
  EXPECT_THAT(Texts("font_add", 0), Each(std::string("NotoSansSC-Regular.otf")));
  std::vector<double> sizes;
  for (const auto& call : Numbers("font_add")) {
    sizes.push_back(call[1]);
    // After file and size come bold, italic and the character range, 32 to 128.
    EXPECT_THAT(std::vector<double>(call.begin() + 2, call.end()), ElementsAre(0, 0, 32, 128));
  }
  // One font for each slot from 16 to 80, in slot order: size 10 is for slot 16 and size 56 for
  // slot 80.
  EXPECT_THAT(sizes, ElementsAre(10, 12, 14, 16, 18, 20, 24, 42, 56));
  EXPECT_EQ(Handle("simp", 16), 100);
  EXPECT_EQ(Handle("simp", 80), 108);
  // Added fonts are numbered from 100 in the order of the calls, so slot 16 gets 100 and slot 80
  // gets 108, while slot 12 keeps asset 1.
  EXPECT_THAT(SlotValues(), ElementsAre(1, 100, 101, 102, 103, 104, 105, 106, 107, 108));
  game.SetGlobal("language_index", 6);
  StepWith({});
  EXPECT_EQ(game.Calls("font_add").size(), 9u) << "already loaded";
  EXPECT_THAT(SlotValues(), ElementsAre(1, 100, 101, 102, 103, 104, 105, 106, 107, 108));
  game.SetGlobal("language_index", 7);
  StepWith({});
  EXPECT_EQ(Texts("font_add", 0).back(), "NotoSansTC-Regular.otf");
  EXPECT_EQ(G("fnt_16"), Handle("trad", 16));
}

TEST_F(DisplayFontsTest, FamilyRowsFollowTheScaleAndTheNarrowOverride) {
  LoadGame();
  game.SetGlobal("language_index", 8);
  game.SetGlobal("text_scale_index", -2);
  StepWith({});
  // Handles 100..108 are slots 16..80 of the Japanese family.
  EXPECT_THAT(SlotValues(), ElementsAre(1, 100, 100, 100, 101, 102, 103, 104, 106, 107));
  game.SetGlobal("text_scale_index", 2);
  StepWith({});
  EXPECT_THAT(SlotValues(), ElementsAre(1, 102, 103, 104, 105, 105, 106, 106, 107, 108));
  displayW = 1366;
  StepWith({});
  // The narrow override for a family has its own picks: 101 for slots 16 and 18 and 103 for slots
  // 20 to 24, not slot 12's Latin asset.
  EXPECT_THAT(SlotValues(), ElementsAre(1, 101, 101, 103, 103, 103, 106, 106, 107, 108));
}

TEST_F(DisplayFontsTest, ALatinLanguageDeletesEveryLoadedFamily) {
  LoadGame();
  game.SetGlobal("language_index", 8);
  StepWith({});
  game.SetGlobal("language_index", 6);
  StepWith({});
  EXPECT_EQ(game.Calls("font_add").size(), 18u);
  EXPECT_EQ(liveFonts.size(), 18u) << "Japanese stays loaded beside Simplified";
  // Going from one added family to another deletes nothing; going to a Latin language does.
  EXPECT_TRUE(game.Calls("font_delete").empty());
  game.SetGlobal("language_index", 2);
  StepWith({});
  EXPECT_EQ(game.Calls("font_delete").size(), 18u);
  EXPECT_TRUE(liveFonts.empty());
  EXPECT_THAT(SlotValues(), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
  // A handle other than -1 is therefore no proof that the font still exists; whether a family is
  // loaded has to be known some other way.
  EXPECT_EQ(Handle("jp", 16), 100) << "stale handles keep their values";
  StepWith({});
  EXPECT_EQ(game.Calls("font_delete").size(), 18u) << "nothing left to delete";
  game.SetGlobal("language_index", 8);
  StepWith({});
  // 18 fonts were added before, taking 100 to 117, so the next one is 118.
  EXPECT_EQ(Handle("jp", 16), 118) << "added again under new indices";
}

TEST_F(DisplayFontsTest, Slot12KeepsItsLatinAssetInChineseAndJapanese) {
  LoadGame();
  // The Latin step has to come first: it leaves asset 3 in slot 12. The Japanese steps then do not
  // write that slot, even at scale -2, where the Latin row would give 1.
  game.SetGlobal("text_scale_index", 2);
  StepWith({});
  EXPECT_EQ(G("fnt_12"), 3);
  game.SetGlobal("language_index", 8);
  StepWith({});
  EXPECT_EQ(G("fnt_12"), 3);
  game.SetGlobal("text_scale_index", -2);
  StepWith({});
  EXPECT_EQ(G("fnt_12"), 3);
}

TEST_F(DisplayFontsTest, AMissingLanguageFileLeavesTheLatinFontsInPlace) {
  LoadGame();
  fontFilesPresent = false;
  game.SetGlobal("language_index", 6);
  game.SetGlobal("text_scale_index", 1);
  StepWith({});
  EXPECT_TRUE(game.Calls("font_add").empty());
  EXPECT_EQ(Handle("simp", 16), -1);
  // This is the Latin row for scale 1, so the scale still works while the family's file is absent.
  EXPECT_THAT(SlotValues(), ElementsAre(2, 3, 4, 5, 6, 7, 8, 8, 9, 10));
  fontFilesPresent = true;
  // A failed attempt is not remembered: the next Step looks for the file again and adds the nine
  // fonts without a language change.
  StepWith({});
  EXPECT_EQ(game.Calls("font_add").size(), 9u) << "added once the file is there";
  // At scale 1 slot 16 takes the next larger font of the family, the one for slot 18.
  EXPECT_EQ(G("fnt_16"), Handle("simp", 18));
}

}  // namespace
}  // namespace xyl::test
