// The upgrade kit of a floor played in each language: the live objective grid shows its texts in
// the player's language, and the kit still finds its level's optional row there, marks it when
// taken and, once it is marked, goes when the floor is entered again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace upgrade_kit_languages_test {

constexpr int kLevel3KitRow = 6;  // level 3's "(Optional) Find the upgrade kit on the second floor."

class KitInEveryLanguage : public EveryGeneratedRoom {};

TEST_F(KitInEveryLanguage, TheKitMarksItsRowAndStaysTakenInEveryLanguage) {
  ASSERT_NO_FATAL_FAILURE(StartTranslatedGame());
  const int floor = game.Call("asset_get_index", {"rm_3_2"}).int32();
  std::string report;
  for (int language = 0; language < 9; ++language) {
    SCOPED_TRACE(language);
    game.SetGlobal("language_index", language);
    ASSERT_NO_FATAL_FAILURE(StartLevelAt(floor));
    game.Step(kStepsPerRoom);
    ASSERT_EQ(CurrentRoomIndex, floor);
    const Value grid = game.Global("objective_grid_checkpoint_temp");
    const std::string tag = "language " + std::to_string(language) + ": ";
    const Value text = game.Call("ds_grid_get", {grid, 1, kLevel3KitRow});
    // The grid is shown in the player's language.
    if (language > 0 && text.is_string() && text.text()[0] == '(') report += tag + "objectives left in English\n";
    const std::vector<CInstance*> kits = game.Instances("obj_upgrade_kit");
    ASSERT_EQ(kits.size(), 1u);
    game.Set(kits[0], "picked_up", 1);
    game.Step(2);
    if (game.Call("ds_grid_get", {grid, 2, kLevel3KitRow}).real() != 1) report += tag + "row not marked\n";
    if (game.Global("upgrade_points_temp_ziv").real() != 1) report += tag + "no point\n";
    // The floor entered again (a checkpoint restart): the kit found is gone and its point counts.
    game.Call("room_goto", {floor});
    game.Step(kStepsPerRoom);
    if (!game.Instances("obj_upgrade_kit").empty()) report += tag + "the kit lies there again\n";
    if (game.Global("upgrade_points_temp_ziv").real() != 1) report += tag + "the point is lost on re-entry\n";
    Collect("rm_3_2");
  }
  EXPECT_EQ(report, "");
  EXPECT_EQ(failures_, "");
}

}  // namespace upgrade_kit_languages_test
}  // namespace xyl::test
