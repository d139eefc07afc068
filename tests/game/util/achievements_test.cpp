// Achievements: the map entry and the store or console calls of each platform.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/util/UtilGame.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;

class AchievementsTest : public UtilGameTest {
 protected:
  void SetUp() override {
    game.StandIn("steam_set_achievement", [](const std::vector<Value>&) { return Value(-1); });  // not running
    for (const char* name : {"gog_set_achievement", "xboxone_achievements_set_progress", "psn_unlock_trophy"}) {
      game.StandIn(name, [](const std::vector<Value>&) { return Value(-1); });
    }
    LoadGame();
    // A new map for each test, so a size check counts just the ids which that test unlocked.
    game.SetGlobal("achievements", game.Call("ds_map_create"));
    devices_ = game.Call("ds_list_create");
    // Two entries, -1 and 0, so one unlock on OS type 14 gives two trophy calls, one per entry.
    game.Call("ds_list_add", {devices_, -1, 0});
    game.SetGlobal("Input_Device_List", devices_);
    game.SetGlobal("Xbox_User", 7);
  }
  // "name(arguments)" for every service call, in order.
  std::vector<std::string> Services() {
    std::vector<std::string> out;
    for (const StandInCall& call : game.Calls()) {
      std::string s = call.name + "(";
      for (size_t i = 0; i < call.arguments.size(); ++i) {
        if (i > 0) s += ",";
        const Value& v = call.arguments[i];
        s += v.is_string() ? std::string(v.text()) : std::to_string(v.int32());
      }
      out.push_back(s + ")");
    }
    return out;
  }
  Value Unlock(const char* id, int os) {
    game.SetOsType(os);
    return Run("achievement_set", {id});
  }
  // Handle of the list that Input_Device_List also refers to, so clearing or refilling it here
  // changes what the script sees.
  Value devices_;
};

TEST_F(AchievementsTest, EachPlatformGetsItsOwnIdentifier) {
  EXPECT_EQ(Unlock("last_stop", 0).real(), 0);
  EXPECT_EQ(Unlock("last_stop", 15).real(), 0);
  EXPECT_EQ(Unlock("last_stop", 14).real(), 0);
  EXPECT_THAT(Services(), ElementsAre("steam_set_achievement(NEW_ACHIEVEMENT_1_19)",
                                      "gog_set_achievement(NEW_ACHIEVEMENT_1_19)",
                                      "xboxone_achievements_set_progress(7,20,100)", "psn_unlock_trophy(-1,0)",
                                      "psn_unlock_trophy(0,0)"));
}

TEST_F(AchievementsTest, EveryDesktopCallsSteamThenGalaxyEvenWhenSteamIsNotRunning) {
  for (int os : {0, 1, 6}) Unlock("merciful", os);
  Unlock("untangle_the_web", 18);
  EXPECT_THAT(Services(), ElementsAre("steam_set_achievement(NEW_ACHIEVEMENT_1_0)",
                                      "gog_set_achievement(NEW_ACHIEVEMENT_1_0)",
                                      "steam_set_achievement(NEW_ACHIEVEMENT_1_0)",
                                      "gog_set_achievement(NEW_ACHIEVEMENT_1_0)",
                                      "steam_set_achievement(NEW_ACHIEVEMENT_1_0)",
                                      "gog_set_achievement(NEW_ACHIEVEMENT_1_0)",
                                      "xboxone_achievements_set_progress(7,19,100)"));
}

TEST_F(AchievementsTest, IdsOutsideTheTableOrPlatformsOnlySetTheMap) {
  Unlock("merciful", 21);
  Unlock("Merciful", 0);         // letter case matters
  Unlock("humanity_today", 0);   // a map key without a row
  game.Call("ds_list_clear", {devices_});
  Unlock("ghost", 14);           // no device, no trophy call
  EXPECT_TRUE(Services().empty());
  const Value map = game.Global("achievements");
  for (const char* id : {"merciful", "Merciful", "humanity_today", "ghost"}) {
    EXPECT_EQ(game.MapGet(map, id).real(), 1) << id;
  }
  // Four entries, because "merciful" and "Merciful" are separate keys.
  EXPECT_EQ(game.MapSize(map), 4);
}

TEST_F(AchievementsTest, EveryRowGivesEachPlatformItsIdentifier) {
  // In table order: row n is ids[n - 1].
  const char* const ids[] = {"merciful", "ruthless", "ghost", "invincible", "expert", "triple_crown", "double_kill",
                             "caught_unawares", "future_tech", "did_the_reading", "no_good_to_me_dead",
                             "better_off_dead", "undeniable_logic", "amusing_convictions", "saintly",
                             "no_witnesses", "case_closed", "closure", "untangle_the_web", "last_stop"};
  // Down to one device, so each row gives exactly one trophy call and four service calls in all.
  game.Call("ds_list_clear", {devices_});
  game.Call("ds_list_add", {devices_, -1});
  for (int row = 1; row <= 20; ++row) {
    const char* id = ids[row - 1];
    SCOPED_TRACE(id);
    // Recorded calls pile up over the loop; this count marks where the current row's begin.
    const size_t before = game.Calls().size();
    Unlock(id, 6);
    Unlock(id, 15);
    Unlock(id, 14);
    // Store names count from 0, the Xbox number from 1, and the trophy equals the row except that
    // the last wraps to 0: row 1 gives 0, 1 and 1, row 20 gives 19, 20 and 0.
    const std::string store = "NEW_ACHIEVEMENT_1_" + std::to_string(row - 1);
    const std::string trophy = std::to_string(row < 20 ? row : 0);
    const std::vector<std::string> services = Services();
    EXPECT_THAT(std::vector<std::string>(services.begin() + static_cast<std::ptrdiff_t>(before), services.end()),
                ElementsAre("steam_set_achievement(" + store + ")", "gog_set_achievement(" + store + ")",
                            "xboxone_achievements_set_progress(7," + std::to_string(row) + ",100)",
                            "psn_unlock_trophy(-1," + trophy + ")"));
  }
}

}  // namespace
}  // namespace xyl::test
