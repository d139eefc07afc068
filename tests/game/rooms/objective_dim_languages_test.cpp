// A mission floor played in each language: the live objective grid shows its texts in the
// player's language, and the floor's objective watcher still tells the optional upgrade-kit row
// from the required ones, so the mission ends once its required objectives are done.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace objective_dim_languages_test {

constexpr int kLevel1MainRow = 0;  // "Find any clues related to Ziduv."; row 1 is level 1's upgrade kit

class ObjectiveDimInEveryLanguage : public EveryGeneratedRoom {};

TEST_F(ObjectiveDimInEveryLanguage, TheMissionEndsWithoutItsOptionalRowInEveryLanguage) {
  ASSERT_NO_FATAL_FAILURE(StartTranslatedGame());
  const int floor = game.Call("asset_get_index", {"rm_1_2"}).int32();
  std::string report;
  for (int language = 0; language < 9; ++language) {
    SCOPED_TRACE(language);
    game.SetGlobal("language_index", language);
    ASSERT_NO_FATAL_FAILURE(StartLevelAt(floor));
    game.Step(kStepsPerRoom);
    ASSERT_EQ(CurrentRoomIndex, floor);
    const std::string tag = "language " + std::to_string(language) + ": ";
    const std::vector<CInstance*> watchers = game.Instances("obj_objective_dim");
    ASSERT_EQ(watchers.size(), 1u);
    // dim_spawned: the watcher has started the fade to the end of the mission.
    if (game.Get(watchers[0], "dim_spawned").real() != 0) report += tag + "the mission ends before its objective\n";
    game.Call("ds_grid_set", {game.Global("objective_grid_checkpoint_temp"), 2, kLevel1MainRow, 1});
    game.Step(2);
    if (game.Get(watchers[0], "dim_spawned").real() != 1) report += tag + "the mission does not end\n";
    Collect("rm_1_2");
  }
  EXPECT_EQ(report, "");
  EXPECT_EQ(failures_, "");
}

}  // namespace objective_dim_languages_test
}  // namespace xyl::test
