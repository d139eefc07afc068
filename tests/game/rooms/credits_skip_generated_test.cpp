// The end credits of the generated game skipped at once: the ending achievements of a clean game
// are judged in that frame, a second press makes no second fade, no menu takes over, and the game
// goes back through its first room and the skipped logos to the title.
#include "tests/game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace credits_skip_generated_test {

TEST_F(EveryGeneratedRoom, SkippingTheCreditsEarlyJudgesTheEndingAndReturnsToTheTitle) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const auto index = [&](const char* room) { return game.Call("asset_get_index", {room}).int32(); };
  game.Call("room_goto", {index("rm_thanks")});
  game.Step(6);
  ASSERT_EQ(CurrentRoomIndex, index("rm_thanks"));
  const Value achievements = game.Global("achievements");
  EXPECT_NE(game.MapGet(achievements, "last_stop").real(), 1) << "judged before ten seconds";

  Tap(27);
  EXPECT_EQ(game.MapGet(achievements, "last_stop").real(), 1);
  EXPECT_EQ(game.MapGet(achievements, "saintly").real(), 1) << "a fresh game killed nobody";
  EXPECT_EQ(game.Instances("obj_dim").size(), 1u);
  Tap(27);
  EXPECT_EQ(game.Instances("obj_dim").size(), 1u) << "a second press made another fade";
  EXPECT_EQ(MenuInControl(), -1) << "Escape opened a menu over the credits";

  std::vector<std::string> visited;
  for (int i = 0; i < 600 && CurrentRoomIndex != index("rm_start_menu"); ++i) {
    game.Step();
    const std::string& name = manifest_.rooms.at(CurrentRoomIndex).name;
    if (visited.empty() || visited.back() != name) visited.push_back(name);
  }
  // The logos were shown once at start-up; on the way back they pass at once.
  EXPECT_EQ(visited, (std::vector<std::string>{"rm_thanks", "rm_first_room", "rm_logo", "rm_logo2", "rm_start_menu"}));
  EXPECT_EQ(game.Instances("obj_dim").size(), 0u) << "a fade left over on the title";
  Collect("rm_thanks");
  EXPECT_EQ(failures_, "");
}

}  // namespace credits_skip_generated_test
}  // namespace xyl::test
