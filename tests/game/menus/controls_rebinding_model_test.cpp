// Both controls screens against a small model of a rebinding: random picks, captures, cursor moves,
// Resets and Confirms in keys-and-pad mode, and after each the edit grid, the waiting cell and the
// release latch as the model has them.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "game/menus/ControlsGame.h"
#include "runner/Object/CInstance.h"

namespace xyl::test {
namespace controls_rebinding_model_test {

constexpr int kSpace = 32;
constexpr int kPadUp = 32781;
constexpr int kPadRight = 32784;

// The cells column by column; the waiting cell, its coordinate text and whether a capture is armed.
struct Rebinding {
  explicit Rebinding(std::vector<std::string> defaults) : grid(std::move(defaults)) {}
  std::vector<std::string> grid;
  int x = 0;
  int y = 0;
  std::string coord;
  bool armed = true;

  std::string& At(int col, int row) { return grid[col * 4 + row]; }
  bool Waiting() { return x >= 0 && At(x, y).empty(); }
  // The accept input on a cell: it waits unless it already did.
  bool Pick(int col, int row) {
    const std::string c = std::to_string(col) + std::to_string(row);
    if (coord == c && At(col, row).empty()) return false;
    At(col, row) = "";
    x = col;
    y = row;
    coord = c;
    armed = false;
    return true;
  }
  // The first other holder of the name loses it.
  void Capture(const std::string& name) {
    if (!armed || !Waiting()) return;
    for (std::string& cell : grid) {
      if (cell == name) {
        cell = "";
        break;
      }
    }
    At(x, y) = name;
  }
  void GiveUp() {
    x = -1;
    y = -1;
    coord = "";
  }
};

class ControlsRebindingModelTest : public ControlsGameTest {
 protected:
  void SetUp() override {
    LoadControls();
    EmptyKeyNameTable();
  }
  // Space on a button of the row; a Confirm's hand-over is called off so the screen keeps the focus.
  void Button(CInstance* menu, int buttonPos) {
    PutCursor(menu, 4, buttonPos);
    Tap(kSpace);
    game.Set(menu, "dim_out", 0);
    game.Set(menu, "dim_alpha", 1);
  }
  void Expect(CInstance* menu, int width, Rebinding& m, const std::string& what) {
    ASSERT_EQ(Cells(menu, "key_grid", width), m.grid) << what;
    ASSERT_EQ(Var(menu, "last_pressed_key_x"), m.x) << what;
    ASSERT_EQ(Var(menu, "last_pressed_key_y"), m.y) << what;
    ASSERT_EQ(Str(menu, "last_pressed_coord"), m.coord) << what;
    ASSERT_EQ(Var(menu, width == 2 ? "gamepad_released" : "keyboard_released"), m.armed ? 1 : 0) << what;
  }
};

const std::vector<std::string> kPadDefaults = {"L TRIG", "R TRIG", "X", "Y", "L BUMP", "R BUMP", "B", "A"};
const char* const kPadNames[16] = {"A",      "B",     "X",       "Y",       "L BUMP", "R BUMP", "L TRIG", "R TRIG",
                                   "",       "",      "L STICK", "R STICK", "D UP",   "D DOWN", "D LEFT", "D RIGHT"};

// Pad buttons from the accept button to the last axis: the accept button picks the cursor's cell
// unless that cell already waits, the pad's directions also move the cursor, which gives up a wait
// that stood before the capture; Reset and Confirm as the Step has them.
TEST_F(ControlsRebindingModelTest, TheControllerScreenFollowsTheModel) {
  for (unsigned seed : {7u, 2027u}) {
    SCOPED_TRACE(seed);
    Fresh();
    ConnectPlayerPad();
    CInstance* con = game.Create("obj_controls_menu_con", 0, 0, "controllers");
    Focus(con);
    Frame(10);
    Rebinding m(kPadDefaults);
    std::mt19937 rng(seed);
    for (int i = 0; i < 1000; ++i) {
      const int col = static_cast<int>(rng() % 2);
      const int row = static_cast<int>(rng() % 4);
      PutCursor(con, row, col);
      std::string what = std::to_string(i);
      switch (rng() % 6) {
        case 0:
          what += " Space on a cell";
          Tap(kSpace);
          m.Pick(col, row);
          m.armed = true;
          break;
        case 1:
        case 2: {
          const int button = kFace1 + static_cast<int>(rng() % 19);
          what += " pad " + std::to_string(button);
          const bool picked = button == kFace1 && m.Pick(col, row);
          const bool waited = m.Waiting();
          if (!picked && button - kFace1 < 16 && kPadNames[button - kFace1][0] != '\0') {
            m.Capture(kPadNames[button - kFace1]);
          }
          if (button >= kPadUp && button <= kPadRight && waited) m.GiveUp();
          PadTap(button);
          if (button == kFace1) m.armed = true;
          break;
        }
        case 3:
          what += " Down";
          if (m.Waiting()) m.GiveUp();
          Tap(40);
          break;
        case 4:
          what += " Reset";
          Button(con, 2);
          m.grid = kPadDefaults;
          m.armed = true;
          break;
        default:
          what += " Confirm";
          Button(con, 0);
          EXPECT_EQ(SettingText("controller_melee"), m.grid[0]) << what;
          EXPECT_EQ(SettingText("controller_interact"), m.grid[7]) << what;
          m.x = 0;
          m.y = 0;
          m.coord = "";
          m.armed = true;
          break;
      }
      Expect(con, 2, m, what);
      if (HasFatalFailure()) return;
    }
  }
}

const std::vector<std::string> kKeyDefaults = {"W", "S", "A", "D", "MB1", "MB2", "SHIFT", "R", "E", "F", "Q", "SPACE"};

// Keys: Space picks the cursor's cell unless it already waits, and is captured otherwise (also the
// press of a button of the row); Escape and Tab are refused; the arrows and W, A, S, D are captured
// and then give up the wait that stood before.
TEST_F(ControlsRebindingModelTest, TheKeyboardScreenFollowsTheModel) {
  struct Key {
    int code;
    const char* name;
    bool moves;
  };
  const Key keys[] = {{'K', "K", false},    {'L', "L", false},    {'Q', "Q", false}, {'E', "E", false},
                      {16, "SHIFT", false}, {13, "ENTER", false}, {27, "", false},   {9, "", false},
                      {'W', "W", true},     {40, "DOWN", true},   {'A', "A", true},  {'R', "R", false}};
  for (unsigned seed : {7u, 2027u}) {
    SCOPED_TRACE(seed);
    Fresh();
    CInstance* kbm = game.Create("obj_controls_menu_kbm", 0, 0, "controllers");
    Focus(kbm);
    Frame(10);
    Rebinding m(kKeyDefaults);
    std::mt19937 rng(seed);
    for (int i = 0; i < 1000; ++i) {
      const int col = static_cast<int>(rng() % 3);
      const int row = static_cast<int>(rng() % 4);
      PutCursor(kbm, row, col);
      std::string what = std::to_string(i);
      switch (rng() % 6) {
        case 0:
          what += " Space on a cell";
          if (!m.Pick(col, row)) m.Capture("SPACE");
          Tap(kSpace);
          m.armed = true;
          break;
        case 1:
        case 2: {
          const Key& k = keys[rng() % std::size(keys)];
          what += " key " + std::to_string(k.code);
          const bool waited = m.Waiting();
          if (k.name[0] != '\0') m.Capture(k.name);
          if (k.moves && waited) m.GiveUp();
          Tap(k.code);
          break;
        }
        case 3:
          what += " Reset";
          m.Capture("SPACE");
          Button(kbm, 2);
          m.grid = kKeyDefaults;
          m.armed = true;
          break;
        default:
          what += " Confirm";
          m.Capture("SPACE");
          Button(kbm, 0);
          EXPECT_EQ(SettingText("kb+m_up"), m.grid[0]) << what;
          EXPECT_EQ(SettingText("kb+m_interact"), m.grid[11]) << what;
          m.armed = true;
          break;
      }
      Expect(kbm, 3, m, what);
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace controls_rebinding_model_test
}  // namespace xyl::test
