// The game on a 4:3 screen, through the real executable on the generated data file: a first start
// runs full screen, so the window covers the screen and the 16:9 picture sits between black bars
// above and below it, the new-game warning in the middle, and the pointer picks its rows. The game
// options' Fullscreen row moves the window between the two shapes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/WindowedRoad.h"
#include "testkit/SettingsFile.h"

namespace screen_shape_test {

namespace fs = std::filesystem;

constexpr int kEnter = 13, kUp = 38, kDown = 40;
// The title room's first frame, and the step by which its menu has faded in (as in the title road).
constexpr int kTitle = 806, kFadedIn = kTitle + 100;
constexpr int kScreenW = 1024, kScreenH = 768;
// The 1365 x 768 surface in 1024 x 768: a picture 1024 wide from row 95 to row 671.
constexpr int kTop = 95, kBottom = 671;

// The menus' orange (254, 143, 25) at full strength.
bool Orange(uint32_t rgb) {
  return (rgb >> 16 & 0xFF) > 230 && (rgb >> 8 & 0xFF) > 110 && (rgb >> 8 & 0xFF) < 170 && (rgb & 0xFF) < 45;
}
// A row box at any strength: orange over the panel's black.
bool Boxish(uint32_t rgb) {
  const uint32_t r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
  return r > 40 && r > g && g > b;
}

struct Band {
  int top = -1, bottom = -1;  // rows, bottom excluded
  int left = -1, right = -1;
  int Middle() const { return (top + bottom) / 2; }
};

// The highlighted row: the tallest block of screen rows with a long run of full orange (the
// warning's frame lines are one row high).
Band Highlighted(const e2e::ScreenImage& s) {
  Band best, run;
  for (int y = 0; y <= s.height; ++y) {
    int n = 0, x0 = -1, x1 = -1;
    for (int x = 0; y < s.height && x < s.width; ++x) {
      if (!Orange(s.At(x, y))) continue;
      ++n;
      if (x0 < 0) x0 = x;
      x1 = x + 1;
    }
    if (n >= 200) {
      if (run.top < 0) run = Band{y, y, x0, x1};
      run.bottom = y + 1;
      continue;
    }
    if (run.top >= 0 && run.bottom - run.top > best.bottom - best.top) best = run;
    run = Band{};
  }
  return best;
}

// The first box above `below` in column x: a run of at least 15 rows.
Band BoxAbove(const e2e::ScreenImage& s, int x, int below) {
  Band b;
  int run = 0;
  for (int y = below - 1; y >= 0; --y) {
    if (Boxish(s.At(x, y))) {
      ++run;
      continue;
    }
    if (run >= 15) {
      b.top = y + 1;
      b.bottom = y + 1 + run;
      return b;
    }
    run = 0;
  }
  return b;
}

int Lit(const e2e::ScreenImage& s, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += s.At(x, y) != 0 ? 1 : 0;
  return n;
}

// With a saved game, New Game shows the warning with "Cancel" highlighted. The window covers the
// screen; the picture spans its width between two black bars; the warning's rows are
// centred. The pointer put on the drawn "Confirm" makes it the highlighted row: the GUI layer starts
// below the top bar, so the bar's height is no part of the pointer's place on it.
TEST(ScreenShapeE2ETest, FullScreenOnA4To3ScreenCoversItWithTheWarningCentred) {
  testkit::ScratchDir scratch{"e2e_screen_shape"};
  e2e::WindowedRoad road{scratch.path(), kScreenW, kScreenH};
  if (!road.Started()) GTEST_SKIP() << "Xvfb is not installed";
  fs::create_directories(road.SaveArea());
  std::ofstream(road.SaveArea() / "save.json", std::ios::binary)
      << "{ \"level\": \"rm_1_1\", \"character\": \"obj_dodor\" }";
  constexpr int kNewGame = kFadedIn + 23, kWarning = kNewGame + 40, kPoint = kWarning + 1;
  e2e::Recording input{{{kNewGame, kEnter}}, {}, {}};
  ASSERT_TRUE(road.RunTo(kWarning, input)) << road.Game().Output();

  const e2e::VirtualScreen::Rect window = road.Screen().LargestWindow();
  EXPECT_EQ(window.x, 0);
  EXPECT_EQ(window.y, 0);
  EXPECT_EQ(window.width, kScreenW);
  EXPECT_EQ(window.height, kScreenH);

  const e2e::ScreenImage warning = road.Screen().Read();
  ASSERT_EQ(warning.width, kScreenW);
  // Black bars (the pointer's sprite may show in the top left corner), the picture to both edges.
  EXPECT_EQ(Lit(warning, 32, 0, kScreenW, kTop), 0);
  EXPECT_EQ(Lit(warning, 0, kBottom, kScreenW, kScreenH), 0);
  EXPECT_GT(Lit(warning, 0, kTop, 8, kBottom), 8 * 500);
  EXPECT_GT(Lit(warning, kScreenW - 8, kTop, kScreenW, kBottom), 8 * 500);

  const Band cancel = Highlighted(warning);
  ASSERT_GE(cancel.top, 0);
  EXPECT_NEAR((cancel.left + cancel.right) / 2, kScreenW / 2, 4);
  const int column = cancel.left + (cancel.right - cancel.left) * 4 / 5;
  const Band confirm = BoxAbove(warning, column, cancel.top - 4);
  ASSERT_GE(confirm.top, 0);

  // The pointer as the screen has it: the window's client position is the screen's less the
  // window's corner.
  input.moves.push_back({kPoint, column - window.x, confirm.Middle() - window.y});
  ASSERT_TRUE(road.RunTo(kPoint + 3, input));
  const Band chosen = Highlighted(road.Screen().Read());
  EXPECT_NEAR(chosen.Middle(), confirm.Middle(), 3);
  EXPECT_EQ(road.Game().Output().find("ERROR!!!"), std::string::npos) << road.Game().Output();
}

// A player who keeps the game windowed gets the window at the display's height in 16:9, 1365 x 768,
// centred, so it reaches past both sides of the screen; the picture fills the window without bars.
// The warning stretched over it stays in the middle of the screen, and the pointer on the drawn
// "Confirm" picks that row: windowed, the pointer's conversion and the drawn rows agree.
TEST(ScreenShapeE2ETest, WindowedOnA4To3ScreenOverhangsItWithThePointerOnTheRows) {
  testkit::ScratchDir scratch{"e2e_screen_shape_windowed"};
  e2e::WindowedRoad road{scratch.path(), kScreenW, kScreenH};
  if (!road.Started()) GTEST_SKIP() << "Xvfb is not installed";
  fs::create_directories(road.SaveArea());
  std::ofstream(road.SaveArea() / "save.json", std::ios::binary)
      << "{ \"level\": \"rm_1_1\", \"character\": \"obj_dodor\" }";
  std::ofstream(road.SaveArea() / "settings.json", std::ios::binary) << "{ \"window\": 1 }";
  constexpr int kNewGame = kFadedIn + 23, kWarning = kNewGame + 40, kPoint = kWarning + 1;
  e2e::Recording input{{{kNewGame, kEnter}}, {}, {}};
  ASSERT_TRUE(road.RunTo(kWarning, input)) << road.Game().Output();

  const e2e::VirtualScreen::Rect window = road.Screen().LargestWindow();
  EXPECT_EQ(window.x, -170);
  EXPECT_EQ(window.y, 0);
  EXPECT_EQ(window.width, 1365);
  EXPECT_EQ(window.height, kScreenH);

  const e2e::ScreenImage warning = road.Screen().Read();
  ASSERT_EQ(warning.width, kScreenW);
  // No bars: the picture's backdrop reaches the screen's top and bottom rows.
  EXPECT_GT(Lit(warning, 0, 0, kScreenW, 8), 8 * 1000);
  EXPECT_GT(Lit(warning, 0, kScreenH - 8, kScreenW, kScreenH), 8 * 1000);

  const Band cancel = Highlighted(warning);
  ASSERT_GE(cancel.top, 0);
  EXPECT_NEAR((cancel.left + cancel.right) / 2, kScreenW / 2, 4);
  const int column = cancel.left + (cancel.right - cancel.left) * 4 / 5;
  const Band confirm = BoxAbove(warning, column, cancel.top - 4);
  ASSERT_GE(confirm.top, 0);

  input.moves.push_back({kPoint, column - window.x, confirm.Middle() - window.y});
  ASSERT_TRUE(road.RunTo(kPoint + 3, input));
  const Band chosen = Highlighted(road.Screen().Read());
  EXPECT_NEAR(chosen.Middle(), confirm.Middle(), 3);
  EXPECT_EQ(road.Game().Output().find("ERROR!!!"), std::string::npos) << road.Game().Output();
}

// A windowed player opens Settings, Game. Its Fullscreen row makes the window cover the screen,
// then overhang it again (also after two switches a frame apart), then cover it, each switch a
// press of Enter. In the letterboxed picture the pointer on the drawn tick box of "Simple
// Lighting" ticks it: the rows lie a 17.5th of the GUI's height apart, and the picture shows the
// GUI's 768 rows in its 576. Confirm and the hub's Back write both into the settings file.
TEST(ScreenShapeE2ETest, TheFullscreenRowMovesTheWindowBetweenBothShapes) {
  testkit::ScratchDir scratch{"e2e_screen_shape_options"};
  e2e::WindowedRoad road{scratch.path(), kScreenW, kScreenH};
  if (!road.Started()) GTEST_SKIP() << "Xvfb is not installed";
  fs::create_directories(road.SaveArea());
  std::ofstream(road.SaveArea() / "settings.json", std::ios::binary) << "{ \"window\": 1 }";
  constexpr int kGap = 30;
  e2e::Recording input;
  int step = kFadedIn + 23;
  const auto press = [&](int key) {
    input.keys.push_back({step, key});
    step += kGap;
  };
  // The window a gap after the press.
  const auto window_after = [&](int key) {
    press(key);
    EXPECT_TRUE(road.RunTo(step, input)) << road.Game().Output();
    return road.Screen().LargestWindow();
  };
  const auto expect_full = [](const e2e::VirtualScreen::Rect& w) {
    EXPECT_EQ(w.x, 0);
    EXPECT_EQ(w.width, kScreenW);
    EXPECT_EQ(w.height, kScreenH);
  };
  const auto expect_windowed = [](const e2e::VirtualScreen::Rect& w) {
    EXPECT_EQ(w.x, -170);
    EXPECT_EQ(w.width, 1365);
    EXPECT_EQ(w.height, kScreenH);
  };
  for (int key : {kDown, kDown, kEnter, kDown, kEnter}) press(key);  // title: Settings; hub: Game
  expect_full(window_after(kEnter));

  // Up wraps to Confirm, which lights across the panel: the tick boxes begin at its left end.
  press(kUp);
  ASSERT_TRUE(road.RunTo(step, input)) << road.Game().Output();
  const Band confirm = Highlighted(road.Screen().Read());
  ASSERT_GE(confirm.top, 0);
  const double space = (kBottom - kTop) / 17.5;
  input.moves.push_back({step, confirm.left + 4, static_cast<int>(confirm.Middle() - 4 * space)});
  input.clicks.push_back({step + 3, 0});
  // Away from every row, so that the hub's rows keep to the keys.
  input.moves.push_back({step + 10, 0, 0});
  step += kGap;

  press(kUp);  // from the lighting row to Fullscreen
  expect_windowed(window_after(kEnter));
  // Two switches a frame apart: X reports the size of going fullscreen after the way out is asked for.
  input.keys.push_back({step++, kEnter});
  press(kEnter);
  ASSERT_TRUE(road.RunTo(step, input)) << road.Game().Output();
  expect_windowed(road.Screen().LargestWindow());
  expect_full(window_after(kEnter));
  for (int key : {kUp, kEnter, kDown, kDown, kDown, kDown, kEnter}) press(key);  // Confirm; hub: Back
  ASSERT_TRUE(road.RunTo(step, input)) << road.Game().Output();
  EXPECT_EQ(testkit::PythonSettingsReading((road.SaveArea() / "settings.json").string()),
            "aura_active=0.0\nwindow=0.0\n");
  EXPECT_EQ(road.Game().Output().find("ERROR!!!"), std::string::npos) << road.Game().Output();
}

}  // namespace screen_shape_test
