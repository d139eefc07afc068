// The in-game tab pages of the generated game driven by a gamepad alone, on the runner's own pad
// layer (an SDL virtual pad): Back opens the page shown last and holds the character, the d-pad
// and the left stick step to the neighbouring pages once a push however long it is held, Start
// leaves the page open, and Back closes it and gives the character and the game back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rooms/PadPlayedGame.h"

namespace xyl::test {
namespace tab_pages_by_pad_test {

constexpr int kLevelRoom = 16;  // rm_2_1
constexpr int kInfoPage = 259;
constexpr int kJournalPage = 260;
constexpr int kMapPage = 261;

class TabPagesByPad : public PadPlayedGame {
 protected:
  void PlayWithAPad() { ASSERT_NO_FATAL_FAILURE(PadPlayedGame::PlayWithAPad(kLevelRoom)); }
  std::vector<int> Pages() {
    std::vector<int> objects;
    for (CInstance* p : game.Instances("obj_tab_menu_parent")) objects.push_back(p->object_index);
    return objects;
  }
};

TEST_F(TabPagesByPad, BackOpensThePadWalksThePagesAndBackGivesThePlayBack) {
  ASSERT_NO_FATAL_FAILURE(PlayWithAPad());
  ASSERT_EQ(std::string(game.Call("room_get_name", {CurrentRoomIndex}).text()), "rm_2_1");
  game.SetGlobal("current_menu", 1);
  Press(kPadBack);
  ASSERT_EQ(Pages(), std::vector<int>{kJournalPage});
  EXPECT_EQ(game.Global("pause").real(), 1);
  EXPECT_EQ(game.Get(Player(), "state").real(), 178) << "held while a page is open";

  const struct {
    const char* push;
    int button;  // -1: the stick, held `steps` steps to `stick`
    int stick;
    int steps;
    int page;
  } walk[] = {
      {"d-pad right", kPadRight, 0, 0, kMapPage},      {"d-pad right", kPadRight, 0, 0, kInfoPage},
      {"d-pad left", kPadLeft, 0, 0, kMapPage},        {"d-pad left", kPadLeft, 0, 0, kJournalPage},
      {"stick held right", -1, 32767, 20, kMapPage},   {"stick held left", -1, -32767, 20, kJournalPage},
      {"stick held left", -1, -32767, 20, kInfoPage},
  };
  for (const auto& w : walk) {
    SCOPED_TRACE(w.push);
    if (w.button >= 0) {
      Press(w.button);
    } else {
      Stick(w.stick, w.steps);
      Stick(0, 1);
    }
    game.Step();  // a quiet frame unlocks the new page's cycling
    EXPECT_EQ(Pages(), std::vector<int>{w.page});
  }

  Press(kPadStart);
  EXPECT_EQ(Pages(), std::vector<int>{kInfoPage}) << "Start is not a close input of the pages";
  EXPECT_EQ(MenuInControl(), -1) << "nor does it pause over them";

  Press(kPadBack);
  EXPECT_TRUE(Pages().empty());
  EXPECT_EQ(game.Global("pause").real(), 0);
  EXPECT_EQ(game.Global("current_menu").real(), 0);
  EXPECT_EQ(game.Get(Player(), "state").real(), 0);
  game.Step(5);
  EXPECT_TRUE(Pages().empty()) << "the closing press opens nothing again";
  Collect("pad in rm_2_1");
  EXPECT_EQ(failures_, "");
}

}  // namespace tab_pages_by_pad_test
}  // namespace xyl::test
