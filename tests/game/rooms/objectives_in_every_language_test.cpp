// Mission floors played in each language: the live objective grid shows its texts in the player's
// language, and what reads it still tells the optional upgrade-kit rows from the required ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace objectives_in_every_language_test {

constexpr int kLevel1MainRow = 0;  // "Find any clues related to Ziduv."; row 1 is level 1's upgrade kit
constexpr int kLevel3KitRow = 6;   // level 3's "(Optional) Find the upgrade kit on the second floor."

class ObjectivesInEveryLanguage : public EveryGeneratedRoom {
 protected:
  // Starts a fresh level on `room` in each of the nine languages and runs `check` there; `check`
  // adds what went wrong to the report, each line behind the language's tag.
  template <typename Check>
  void InEveryLanguage(const char* room, Check check) {
    ASSERT_NO_FATAL_FAILURE(StartTranslatedGame());
    const int floor = game.Call("asset_get_index", {room}).int32();
    std::string report;
    for (int language = 0; language < 9; ++language) {
      SCOPED_TRACE(language);
      game.SetGlobal("language_index", language);
      ASSERT_NO_FATAL_FAILURE(StartLevelAt(floor));
      game.Step(kStepsPerRoom);
      ASSERT_EQ(CurrentRoomIndex, floor);
      check(floor, language, "language " + std::to_string(language) + ": ", &report);
      Collect(room);
    }
    EXPECT_EQ(report, "");
    EXPECT_EQ(failures_, "");
  }
};

TEST_F(ObjectivesInEveryLanguage, TheKitMarksItsRowAndStaysTaken) {
  InEveryLanguage("rm_3_2", [&](int floor, int language, const std::string& tag, std::string* report) {
    const Value grid = game.Global("objective_grid_checkpoint_temp");
    const Value text = game.Call("ds_grid_get", {grid, 1, kLevel3KitRow});
    // The grid is shown in the player's language.
    if (language > 0 && text.is_string() && text.text()[0] == '(') *report += tag + "objectives left in English\n";
    const std::vector<CInstance*> kits = game.Instances("obj_upgrade_kit");
    ASSERT_EQ(kits.size(), 1u);
    game.Set(kits[0], "picked_up", 1);
    game.Step(2);
    if (game.Call("ds_grid_get", {grid, 2, kLevel3KitRow}).real() != 1) *report += tag + "row not marked\n";
    if (game.Global("upgrade_points_temp_ziv").real() != 1) *report += tag + "no point\n";
    // The floor entered again (a checkpoint restart): the kit found is gone and its point counts.
    game.Call("room_goto", {floor});
    game.Step(kStepsPerRoom);
    if (!game.Instances("obj_upgrade_kit").empty()) *report += tag + "the kit lies there again\n";
    if (game.Global("upgrade_points_temp_ziv").real() != 1) *report += tag + "the point is lost on re-entry\n";
  });
}

TEST_F(ObjectivesInEveryLanguage, TheMissionEndsWithoutItsOptionalRow) {
  InEveryLanguage("rm_1_2", [&](int, int, const std::string& tag, std::string* report) {
    const std::vector<CInstance*> watchers = game.Instances("obj_objective_dim");
    ASSERT_EQ(watchers.size(), 1u);
    // dim_spawned: the watcher has started the fade to the end of the mission.
    if (game.Get(watchers[0], "dim_spawned").real() != 0) *report += tag + "the mission ends before its objective\n";
    game.Call("ds_grid_set", {game.Global("objective_grid_checkpoint_temp"), 2, kLevel1MainRow, 1});
    game.Step(2);
    if (game.Get(watchers[0], "dim_spawned").real() != 1) *report += tag + "the mission does not end\n";
  });
}

}  // namespace objectives_in_every_language_test
}  // namespace xyl::test
