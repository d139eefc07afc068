// Both controls screens under input nobody planned for: settings values that are not binding
// names (an edited or damaged settings file), and long random runs of keys, clicks, pad buttons
// and pointer moves across both screens and their hand-overs.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "game/menus/ControlsGame.h"
#include "runner/IO/IO_Input.h"
#include "runner/Object/CInstance.h"

namespace xyl::test {
namespace controls_menus_hostile_input_test {

constexpr int kSpace = 32;
constexpr int kDown = 40;

class ControlsHostileInputTest : public ControlsGameTest {
 protected:
  void SetUp() override {
    LoadControls();
    EmptyKeyNameTable();
  }
  // No two cells of a screen hold the same name (the defaults are all different).
  void ExpectNoDoubles(CInstance* menu, int width, int frame) {
    std::vector<std::string> seen;
    for (const std::string& name : Cells(menu, "key_grid", width)) {
      if (name.empty()) continue;
      EXPECT_EQ(std::count(seen.begin(), seen.end(), name), 0) << "frame " << frame << ": " << name;
      seen.push_back(name);
    }
  }
};

// Each value stands under one action of each screen. Both screens show it, pick and give up
// another cell, and Confirm: the value goes back to the settings as it was, the controller action
// binds nothing, and nothing raises a runtime error.
TEST_F(ControlsHostileInputTest, StoredValuesThatAreNoNamesSurviveShowingPickingAndConfirm) {
  const std::vector<Value> values = {Value(5),     Value(true),  Value(32769),         Value(1e300),
                                     Value(-0.0),  Value("a"),   Value(" A"),          Value("-1.0"),
                                     Value("\xff\xfe\x80"), Value(std::string(5000, 'x').c_str())};
  for (const Value& v : values) {
    SCOPED_TRACE(v.text());
    Fresh();
    Store("kb+m_shoot", v);
    Store("controller_shoot", v);
    game.Create("obj_settings_menu", 0, 0, "controllers");
    CInstance* con = game.Create("obj_controls_menu_con", 0, 0, "controllers");
    CInstance* kbm = game.Create("obj_controls_menu_kbm", 0, 0, "controllers");
    const std::string before = game.LastError();
    for (CInstance* menu : {con, kbm}) {
      Focus(menu);
      Frame(12);
      PutCursor(menu, 0, 0);
      Tap(kSpace);  // picks the first cell
      Tap(kDown);   // and gives it up
      PutCursor(menu, 4, 0);
      Tap(kSpace);  // Confirm
      Frame(12);  // the hand-over to the hub
      for (CInstance* m : game.Instances("obj_menu_parent")) game.Set(m, "active", 0);
      Frame();
    }
    EXPECT_EQ(game.LastError(), before);
    // Both Confirms ran: the picked cells went out empty, or with the key that gave the pick up.
    EXPECT_EQ(SettingText("controller_melee"), "");
    EXPECT_EQ(SettingText("kb+m_up"), "DOWN");
    EXPECT_TRUE(Setting("controller_shoot") == v);
    EXPECT_TRUE(Setting("kb+m_shoot") == v);
    EXPECT_EQ(game.Global("shoot_controller").real(), -1);
  }
}

// Random input over both screens, the focus handed back whenever a Confirm gave it away: the
// cursor stays on the screen's rows and buttons, a captured name is never held twice, and nothing
// raises a runtime error.
TEST_F(ControlsHostileInputTest, RandomInputKeepsTheCursorInRangeAndEveryNameOnce) {
  const int keys[] = {32, 37, 38, 39, 40, 87, 65, 83, 68, 27, 9, 75, 13};
  for (unsigned seed : {1234u, 2024u}) {
    SCOPED_TRACE(seed);
    Fresh();
    std::mt19937 rng(seed);
    ConnectPlayerPad();
    CInstance* con = game.Create("obj_controls_menu_con", 0, 0, "controllers");
    CInstance* kbm = game.Create("obj_controls_menu_kbm", 0, 0, "controllers");
    Focus(con);
    const std::string before = game.LastError();
    for (int i = 0; i < 1500; ++i) {
      switch (rng() % 8) {
        case 0: IO_PostKeyDown(keys[rng() % std::size(keys)], false); break;
        case 1:
          for (int k : keys) IO_PostKeyUp(k);
          break;
        case 2: PointAt(rng() % 1920, rng() % 1080); break;
        case 3: IO_PostMouseDown(1 + static_cast<int>(rng() % 2), 0, 0); break;
        case 4:
          IO_PostMouseUp(1, 0, 0);
          IO_PostMouseUp(2, 0, 0);
          break;
        case 5: PadDown(32769 + static_cast<int>(rng() % 19)); break;
        case 6: pads[0].down.clear(); break;
        default: game.SetGlobal("controller", static_cast<int>(rng() % 2)); break;
      }
      Frame();
      if (Var(con, "active") == 0 && Var(kbm, "active") == 0) game.Set(rng() % 2 ? con : kbm, "active", 1);
      for (CInstance* menu : {con, kbm}) {
        ASSERT_TRUE(Var(menu, "mpos") >= 0 && Var(menu, "mpos") <= 4) << "frame " << i;
        ASSERT_TRUE(Var(menu, "button_pos") >= 0 && Var(menu, "button_pos") <= 2) << "frame " << i;
      }
      ExpectNoDoubles(con, 2, i);
      ExpectNoDoubles(kbm, 3, i);
    }
    EXPECT_EQ(game.LastError(), before);
  }
}

}  // namespace controls_menus_hostile_input_test
}  // namespace xyl::test
