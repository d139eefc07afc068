// The end credits: the table of both rolls, timers, the skip, the fades they hand over to, the
// ending achievements, the roll's layout and how its surface is presented and freed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "game/boot/CreditsRoll.h"
#include "game/boot/CreditsGame.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// ---- the table ---------------------------------------------------------------------------------

struct RollCount {
  size_t headings = 0, blanks = 0, people = 0, ends = 0;
};
// A blank is a heading whose text is one space, so it is counted in both headings and blanks;
// blanks is a part of headings, not a fourth kind beside it.
RollCount Count(std::span<const CreditsLine> roll) {
  RollCount c;
  for (const CreditsLine& l : roll) {
    if (l.kind == CreditsLineKind::Heading) ++c.headings;
    // Wrapping the text in std::string makes this a comparison by content; two character pointers
    // would be compared by address.
    if (l.kind == CreditsLineKind::Heading && std::string(l.first) == " ") ++c.blanks;
    if (l.kind == CreditsLineKind::Person) ++c.people;
    if (l.kind == CreditsLineKind::SectionEnd) ++c.ends;
  }
  return c;
}

// With the 9 blanks taken off, 12 of the 21 headings carry text, the closing line among them. This
// roll spaces its sections with blank headings, where the second roll uses SectionEnd entries.
TEST(CreditsTable, TheEndCreditsHoldNineSectionsEachClosedByABlankAndTheClosingLine) {
  const auto roll = end_credits_lines();
  const RollCount c = Count(roll);
  EXPECT_EQ(c.headings, 21u);
  EXPECT_EQ(c.blanks, 9u);
  EXPECT_EQ(c.people, 73u);
  EXPECT_EQ(c.ends, 0u);
  EXPECT_STREQ(roll.back().first, "Thank You to All of Our Friends and Families!");
  EXPECT_STREQ(roll[roll.size() - 2].first, " ");
  std::set<std::string> names;
  for (const CreditsLine& l : roll) {
    if (l.kind == CreditsLineKind::Person) {
      // insert() reports false in second when the name is already in the set, so a person listed
      // twice fails here with the name in the message. The second roll repeats names on purpose
      // and gets no such check.
      EXPECT_TRUE(names.insert(l.first).second) << l.first << " twice";
    }
  }
  EXPECT_EQ(std::string(roll[0].first).substr(0, 2), "- ");
  EXPECT_STREQ(roll[1].second, "Team Lead / Design / Story / Code");
}

TEST(CreditsTable, TheSecondRollHoldsSevenSectionsAndItsOwnRoles) {
  const auto roll = second_credits_lines();
  const RollCount c = Count(roll);
  EXPECT_EQ(c.headings, 8u);
  EXPECT_EQ(c.blanks, 0u);
  EXPECT_EQ(c.people, 50u);
  EXPECT_EQ(c.ends, 7u);
  EXPECT_EQ(roll.back().kind, CreditsLineKind::SectionEnd);
  EXPECT_STREQ(roll[1].second, "Team Lead / Design / Story / Programming");
  bool misspelt = false;
  // The role must appear with exactly this spelling; changing the string in the table makes the
  // test fail.
  for (const CreditsLine& l : roll) misspelt |= l.kind == CreditsLineKind::Person && std::string(l.second) == "Acquistions Manager";
  EXPECT_TRUE(misspelt);
  // Section 7: four entries of the end credits, a tester of section 6, three more, then the
  // fourth entry four more times.
  std::vector<const CreditsLine*> last;
  // Starts at size() - 2 because the last entry is the SectionEnd, and walks up until a line that
  // is not a person. Inserting at the front puts the entries back in table order, so last[0] is
  // the section's first person.
  for (size_t i = roll.size() - 2; roll[i].kind == CreditsLineKind::Person; --i) last.insert(last.begin(), &roll[i]);
  // An ASSERT, because the checks below index up to entry 11. The twelve are 4 + 1 + 3 + 4.
  ASSERT_EQ(last.size(), 12u);
  EXPECT_STREQ(last[4]->second, "QA Tester");
  for (size_t i = 8; i < 12; ++i) {
    EXPECT_STREQ(last[i]->first, last[3]->first);
    EXPECT_STREQ(last[i]->second, last[3]->second);
  }
}

// ---- obj_credits ---------------------------------------------------------------------------------

TEST_F(CreditsTest, TheEndCreditsSetTheirTimersCursorAndStartBelowTheScreen) {
  LoadGame();
  // Starting from another value shows that the 993 read below was set by Create.
  g_RunnerGlobals.cursorSprite = -1;
  CInstance* credits = game.Create("obj_credits");
  EXPECT_EQ(CursorSprite(), 993);
  EXPECT_THAT(Numbers("window_set_cursor"), ElementsAre(ElementsAre(-1)));
  // Alarms count steps, 60 to a second: 14400 steps until the hand-over and 600 until the
  // achievements are judged.
  EXPECT_EQ(Alarm(credits, 0), 60 * 240);
  EXPECT_EQ(Alarm(credits, 1), 60 * 10);
  // The roll starts 50 below the GUI height of 1080, so the first heading is off the screen at
  // first.
  EXPECT_EQ(V(credits, "h_border_size"), 1130);
  EXPECT_EQ(V(credits, "spawn_dim"), 0);
  EXPECT_EQ(V(credits, "menu_surface"), -1);
  EXPECT_EQ(V(credits, "achievement_trigger"), 0);
}

TEST_F(CreditsTest, TheFirstFrameLaysTheWholeRollOutFromJustBelowTheBottomEdge) {
  LoadGame();
  CInstance* credits = game.Create("obj_credits");
  Draw(credits);
  EXPECT_EQ(V(credits, "w_width"), 1920);
  EXPECT_EQ(V(credits, "w_height"), 1080);
  // The side border is a sixth of the width, 1920 / 6 = 320, and a line gets what is left between
  // the two borders: 1920 - 2 * 320 = 1280.
  EXPECT_EQ(V(credits, "w_border_size"), 320);
  EXPECT_EQ(V(credits, "line_width"), 1280);
  // One frame lifts the roll by 0.8, from 1130 to 1129.2. The fraction is kept here and dropped
  // only for drawing.
  EXPECT_DOUBLE_EQ(V(credits, "h_border_size"), 1129.2);
  EXPECT_EQ(V(credits, "line_sep"), 25) << "measured in fnt_22";
  EXPECT_EQ(V(credits, "font_names"), kFnt24);
  EXPECT_EQ(V(credits, "font_dec"), kFnt24);
  EXPECT_THAT(Numbers("draw_set_colour"), ElementsAre(ElementsAre(16777215)));
  EXPECT_THAT(Numbers("draw_set_halign"), ElementsAre(ElementsAre(1)));
  EXPECT_THAT(Numbers("draw_set_valign"), ElementsAre(ElementsAre(1)));
  // 21 headings and 73 names in orange, 73 roles in the draw colour: 355 line heights in all.
  const auto heads = Numbers("draw_text_color");
  ASSERT_EQ(heads.size(), 94u);
  EXPECT_EQ(game.Calls("draw_text_ext").size(), 73u);
  // A heading advances by 3 lines and a person with a one-line role by 4 (name, role, gap of two):
  // 21 * 3 + 73 * 4 = 355.
  EXPECT_EQ(V(credits, "text_height"), 355 * kLine);
  // The text argument shows up as NaN in the numeric view of a call, so the wording is checked
  // separately through text().
  EXPECT_THAT(heads[0], ElementsAre(960, 1129, ::testing::IsNan(), kOrange, kOrange, kOrange, kOrange, 1));
  EXPECT_STREQ(game.Calls("draw_text_color")[0].arguments[2].text(), "- Quillmoor Studio -");
  // The first name three line heights below the heading, its role one below the name.
  EXPECT_EQ(heads[1][1], 1129 + 72);
  EXPECT_THAT(Numbers("draw_text_ext")[0], ElementsAre(960, 1129 + 96, ::testing::IsNan(), 25, 1280));
  EXPECT_STREQ(game.Calls("draw_text_color").back().arguments[2].text(),
               "Thank You to All of Our Friends and Families!");
  // The closing heading starts at the total less its own advance, 355 - 3 = 352. The sum is
  // rounded down after adding the unrounded 1129.2.
  EXPECT_EQ(heads.back()[1], std::floor(1129.2 + 352 * kLine));
  // The surface has the GUI's size, but the composite is stretched to 1367 by 768, which does not
  // follow the GUI.
  EXPECT_THAT(Numbers("draw_surface_stretched_ext"), ElementsAre(ElementsAre(40, 0, 0, 1367, 768, 16777215, 1)));
  EXPECT_EQ(surfaces->Target(), -1) << "the target is reset";
}

TEST_F(CreditsTest, TheRollRisesInWholePixelsAndCentresOnAnOddWidth) {
  LoadGame();
  CInstance* credits = game.Create("obj_credits");
  game.SetGlobal("gui_width", 1919);
  std::vector<double> firstY;
  for (int frame = 0; frame < 4; ++frame) {
    // Recorded calls pile up over the frames, so the size taken before drawing is the index of
    // this frame's first heading.
    const size_t before = game.Calls("draw_text_color").size();
    Draw(credits);
    const auto call = Numbers("draw_text_color")[before];
    EXPECT_EQ(call[0], 959.5);
    firstY.push_back(call[1]);
  }
  // The stored positions are 1129.2, 1128.4, 1127.6 and 1126.8, each rounded down. Rounding to the
  // nearest would give 1128 for the third and 1127 for the fourth.
  EXPECT_THAT(firstY, ElementsAre(1129, 1128, 1127, 1126));
}

TEST_F(CreditsTest, AWrappedRoleAdvancesByItsWrappedHeightInTheNameFontPlusTwoLines) {
  LoadGame();
  CInstance* credits = game.Create("obj_credits");
  game.SetGlobal("gui_width", 300);  // line_width 200: twenty characters a line
  Draw(credits);
  EXPECT_EQ(V(credits, "line_width"), 200);
  for (const StandInCall& call : game.Calls("string_height_ext")) {
    EXPECT_EQ(call.arguments[1].real(), kLine) << "separation of the measure: the line height, not line_sep";
    EXPECT_EQ(call.arguments[2].real(), 200);
  }
  // "Team Lead / Design / Story / Code" is 33 characters: two lines, then the gap of two.
  const auto ext = Numbers("draw_text_ext");
  EXPECT_EQ(ext[0][3], 25);
  // At 24 a line this is 5 * 24 = 120. An advance that assumed one-line roles would give 96 and
  // put the next name too close.
  EXPECT_EQ(ext[1][1] - ext[0][1], 2 * kLine + 2 * kLine + kLine) << "role, gap, next name";
}

TEST_F(CreditsTest, TheAlarmsJudgeTheAchievementsAtTenSecondsAndHandOverAt240) {
  LoadGame();
  QuietGame();
  CInstance* credits = game.Create("obj_credits");
  // Alarm 1 goes off on step 600, so 599 steps must leave the list empty.
  game.Step(599);
  EXPECT_THAT(Unlocked(), IsEmpty());
  game.Step();
  // With no kills and no deadly choice the second achievement comes along with the one for
  // reaching the credits; ElementsAre fixes their order too.
  EXPECT_THAT(Unlocked(), ElementsAre("NEW_ACHIEVEMENT_1_19", "NEW_ACHIEVEMENT_1_14"));
  EXPECT_EQ(V(credits, "achievement_trigger"), 1);
  // 600 steps are done and 13799 more make 14399, one short of alarm 0 at 14400.
  game.Step(60 * 240 - 601);
  EXPECT_THAT(Fades(), IsEmpty());
  game.Step();
  ASSERT_EQ(Fades().size(), 1u);
  ExpectRestartFade(Fades()[0]);
  EXPECT_EQ(V(credits, "spawn_dim"), 0) << "the alarm leaves the skip guard alone";
  // The roll stays alive after the hand-over; the fade does the restart.
  EXPECT_EQ(game.Instances("obj_credits").size(), 1u);
}

TEST_F(CreditsTest, ASkipJudgesTheAchievementsOnceAndHandsOverOnce) {
  LoadGame();
  QuietGame();
  CInstance* credits = game.Create("obj_credits");
  pressed.insert(27);
  // Both inputs are true at once, so a skip handled separately for each of them would create two
  // fades.
  game.SetGlobal("credits_test_start", 1);  // Escape and Start in the same frame
  Draw(credits);
  EXPECT_EQ(Unlocked().size(), 2u);
  ASSERT_EQ(Fades().size(), 1u);
  ExpectRestartFade(Fades()[0]);
  EXPECT_EQ(V(credits, "spawn_dim"), 1);
  EXPECT_EQ(game.Calls("draw_text_color").size(), 94u) << "the roll is still drawn in that frame";
  // Escape and Start still count as pressed here, so it is spawn_dim, now 1, that holds back a
  // second fade.
  Draw(credits);  // another press: nothing more
  pressed.clear();
  game.SetGlobal("credits_test_start", 0);
  // Draw does not advance the alarms, so alarm 1 still has its full 600 steps to run. It must see
  // achievement_trigger at 1 and unlock nothing again.
  game.Step(600);  // Alarm 1 finds the achievements judged
  EXPECT_EQ(Unlocked().size(), 2u);
  EXPECT_EQ(Fades().size(), 1u);
}

TEST_F(CreditsTest, TheStartButtonAloneSkipsAndTheAlarmStillHandsOverAfterASkip) {
  LoadGame();
  QuietGame();
  CInstance* credits = game.Create("obj_credits");
  // Alarm 1 went off long ago, at step 600, and alarm 0 has 10 steps left. The skip does not
  // cancel it, so those 10 steps bring a second fade.
  game.Step(60 * 240 - 10);
  game.SetGlobal("credits_test_start", 1);
  Draw(credits);
  game.SetGlobal("credits_test_start", 0);
  ASSERT_EQ(Fades().size(), 1u);
  game.Step(10);
  ASSERT_EQ(Fades().size(), 2u) << "a fade of the alarm's own";
  for (CInstance* fade : Fades()) ExpectRestartFade(fade);
}

// saintly stands for NEW_ACHIEVEMENT_1_14 and no_witnesses for NEW_ACHIEVEMENT_1_15.
// NEW_ACHIEVEMENT_1_19 is expected in each case and so has no field.
struct AchievementCase {
  const char* what;
  std::vector<double> kills;  // entries 0 to 17
  std::vector<std::pair<int, double>> choices;  // slots not 0
  bool saintly;
  bool no_witnesses;
  int textOne = -1;  // a slot holding the text "1"
};

std::vector<Value> Choices(std::initializer_list<std::pair<int, Value>> set) {
  // Slots not named in the set hold 0. Values are of type Value, so a slot can hold text as well
  // as a number.
  std::vector<Value> c(18, Value(0));
  for (const auto& [slot, value] : set) c[static_cast<size_t>(slot)] = value;
  return c;
}
std::vector<double> Kills(std::initializer_list<std::pair<int, double>> set) {
  std::vector<double> k(18, 0);
  for (const auto& [level, value] : set) k[static_cast<size_t>(level)] = value;
  return k;
}
// Levels 1 to 16 cleared (at or above their 5 enemies), level 0 not; `shortLevel` left below.
std::vector<double> Cleared(int shortLevel = -1) {
  std::vector<double> k(18, 0);
  // Odd levels get exactly the 5 that the tests set as total and even levels get 7, so both
  // "equal" and "above" must count as cleared.
  for (int i = 1; i < 17; ++i) k[static_cast<size_t>(i)] = i % 2 ? 5 : 7;
  // Level 0 is one short of its total, which shows that it is not needed for the achievement.
  // Entry 17 stays at 0 and has no total to compare with.
  k[0] = 4;
  if (shortLevel >= 0) k[static_cast<size_t>(shortLevel)] = 4;
  return k;
}

class EndingAchievementsTest : public CreditsTest, public ::testing::WithParamInterface<AchievementCase> {};

TEST_P(EndingAchievementsTest, FollowTheKillsAndTheFiveDeadlyChoices) {
  const AchievementCase& c = GetParam();
  LoadGame();
  game.SetGlobal("kills_list", List(std::vector<Value>(c.kills.begin(), c.kills.end())));
  // The totals have 17 entries, 0 to 16, against 18 kill entries. Entry 17 therefore counts as a
  // kill but has no part in clearing levels.
  game.SetGlobal("total_enemies", List(std::vector<Value>(17, Value(5))));
  std::vector<Value> choices(18, Value(0));
  for (const auto& [slot, value] : c.choices) choices[static_cast<size_t>(slot)] = value;
  // Written after the numeric choices so that it replaces the 0 in that slot. The text "1" must
  // count as a choice made, which rules out the saintly ending.
  if (c.textOne >= 0) choices[static_cast<size_t>(c.textOne)] = "1";
  game.SetGlobal("choices_list", List(choices));
  CInstance* credits = game.Create("obj_credits");
  // Runs the alarm's event directly, without stepping 600 times, so nothing else in the game has
  // changed the lists set above.
  game.RunEvent(credits, EVENT_ALARM, 1);
  ASSERT_EQ(game.LastError(), "");
  std::vector<std::string> expected = {"NEW_ACHIEVEMENT_1_19"};
  if (c.saintly) expected.push_back("NEW_ACHIEVEMENT_1_14");
  if (c.no_witnesses) expected.push_back("NEW_ACHIEVEMENT_1_15");
  // Whole lists are compared: an extra unlock or another order fails just as a missing one does.
  EXPECT_EQ(Unlocked(), expected);
  EXPECT_EQ(game.MapGet(game.Global("achievements"), "last_stop").real(), 1);
  EXPECT_EQ(V(credits, "achievement_trigger"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EndingAchievementsTest,
    ::testing::Values(
        AchievementCase{"nobody killed, no deadly choice", Kills({}), {}, true, false},
        AchievementCase{"one kill", Kills({{12, 1}}), {}, false, false},
        AchievementCase{"a kill in entry 17 counts too", Kills({{17, 1}}), {}, false, false},
        AchievementCase{"one deadly choice", Kills({}), {{16, 1}}, false, false},
        AchievementCase{"two deadly choices", Kills({}), {{3, 1}, {11, 1}}, false, false},
        AchievementCase{"a choice held as the text 1", Kills({}), {}, false, false, 7},
        AchievementCase{"other slots at 1", Kills({}), {{5, 1}, {2, 1}}, true, false},
        AchievementCase{"a deadly slot at 2", Kills({}), {{4, 2}}, true, false},
        AchievementCase{"16 levels cleared and five choices", Cleared(), {{3, 1}, {4, 1}, {7, 1}, {11, 1}, {16, 1}}, false, true},
        AchievementCase{"one level short", Cleared(9), {{3, 1}, {4, 1}, {7, 1}, {11, 1}, {16, 1}}, false, false},
        AchievementCase{"one choice not 1", Cleared(), {{3, 1}, {4, 1}, {7, 1}, {11, 1}}, false, false}),
    [](const ::testing::TestParamInfo<AchievementCase>& info) {
      std::string name;
      // Test names may hold only letters, digits and underscores, so "one kill" becomes one_kill.
      // Two descriptions must not become the same name. The cast is needed because isalnum is
      // undefined for negative char values.
      for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

TEST_F(CreditsTest, AKillCountWithinTheToleranceOfTheTotalClearsTheLevel) {
  LoadGame();
  std::vector<Value> kills(18, Value(9));
  kills[0] = 0;
  // 0.000005 below the total of 5, which the runner's tolerant comparison takes as equal; a plain
  // C++ >= on doubles would call level 5 not cleared and lose the achievement.
  kills[5] = 4.999995;
  game.SetGlobal("kills_list", List(kills));
  game.SetGlobal("total_enemies", List(std::vector<Value>(17, Value(5))));
  game.SetGlobal("choices_list", List(Choices({{3, 1}, {4, 1}, {7, 1}, {11, 1}, {16, 1}})));
  CInstance* credits = game.Create("obj_credits");
  game.RunEvent(credits, EVENT_ALARM, 1);
  EXPECT_THAT(Unlocked(), ElementsAre("NEW_ACHIEVEMENT_1_19", "NEW_ACHIEVEMENT_1_15"));
}

TEST_F(CreditsTest, CleanUpFreesTheSurfaceOnceAndPopsATargetStillSet) {
  LoadGame();
  CInstance* credits = game.Create("obj_credits");
  game.RunEvent(credits, EVENT_CLEANUP, 0);
  EXPECT_EQ(surfaces->freed, 0) << "no surface yet";
  Draw(credits);
  // 40 is the handle of the surface the first Draw created. Leaving it as the target checks that
  // clean-up resets the target as well as freeing the surface.
  surfaces->SetTarget(40);
  game.RunEvent(credits, EVENT_CLEANUP, 0);
  EXPECT_EQ(surfaces->freed, 1);
  EXPECT_EQ(surfaces->Target(), -1);
  game.RunEvent(credits, EVENT_CLEANUP, 0);
  EXPECT_EQ(surfaces->freed, 1) << "a surface that no longer exists";
}

TEST_F(CreditsTest, ANewGuiSizeRebuildsTheSurfaceAndTheRollFollowsIt) {
  LoadGame();
  CInstance* credits = game.Create("obj_credits");
  Draw(credits);
  game.SetGlobal("gui_width", 1280);
  game.SetGlobal("gui_height", 720);
  const size_t before = game.Calls("draw_text_color").size();
  Draw(credits);
  EXPECT_NE(V(credits, "menu_surface"), 40);
  EXPECT_EQ(surfaces->live.at(static_cast<int>(V(credits, "menu_surface"))), std::make_pair(1280.0, 720.0));
  EXPECT_EQ(Numbers("draw_text_color")[before][0], 640);
  // The border is not rounded: 1280 / 6 is 213.33, which leaves a line of about 853.33.
  EXPECT_EQ(V(credits, "line_width"), 1280 - 2 * 1280 / 6.0);
  // Two frames of 0.8 from 1130. A restart for the new size would begin near 720 instead.
  EXPECT_DOUBLE_EQ(V(credits, "h_border_size"), 1128.4) << "the roll goes on from where it was";
}

TEST_F(CreditsTest, NoSurfaceTargetMeansNoCompositeThatFrame) {
  LoadGame();
  CInstance* credits = game.Create("obj_credits");
  surfaces->failing = true;
  Draw(credits);
  EXPECT_THAT(game.Calls("draw_surface_stretched_ext"), IsEmpty());
  // No target was set, so none may be reset; an unmatched reset would disturb the target of
  // whoever is drawing around this object.
  EXPECT_THAT(game.Calls("surface_reset_target"), IsEmpty());
}

}  // namespace
}  // namespace xyl::test
