// The title menu and the settings menus through the real executable on the generated data file,
// with played-back key presses: the arrows move the pointer and Enter chooses.
#include <gtest/gtest.h>

#include "e2e/E2ESupport.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "testkit/SettingsFile.h"

namespace title_menu_test {

namespace fs = std::filesystem;

const std::string kBuildDir = fs::path(KW_EXECUTABLE).parent_path().string();

constexpr int kDown = 40;
constexpr int kEnter = 13;
constexpr int kUp = 38, kLeft = 37, kRight = 39, kSpace = 32, kK = 75;
// The title room's first step comes a little after step 800 (the logos are counted in steps), and
// the menu takes input once it has faded in.
constexpr int kInControl = 900;
// Steps between presses: enough for one menu to fade out and the next to take control.
constexpr int kGap = 25;

// The presses one after another, kGap apart, from kInControl.
std::vector<e2e::KeyPress> Presses(const std::vector<int>& keys) {
  std::vector<e2e::KeyPress> out;
  for (size_t i = 0; i < keys.size(); ++i) out.push_back({kInControl + kGap * static_cast<int>(i), keys[i]});
  return out;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class TitleMenuE2ETest : public ::testing::Test {
 protected:
  e2e::RunResult Play(const std::vector<int>& keys, const std::function<bool(const std::string&)>& stop) {
    const int steps = kInControl + kGap * static_cast<int>(keys.size() + 8);
    e2e::WriteBytes(dir_ / "input.rec", e2e::PlaybackRecords(steps, Presses(keys)));
    return e2e::RunUntil(dir_,
                         "env XDG_DATA_HOME='" + (dir_ / "xdg").string() + "' '" KW_EXECUTABLE "' -game '" +
                             kBuildDir + "/data.win' -headless -playback input.rec",
                         stop, 600);
  }
  fs::path Settings() const { return dir_ / "xdg" / "Kestrune" / "-1" / "settings.json"; }

  testkit::ScratchDir scratch_{"e2e_title_menu"};
  const fs::path& dir_ = scratch_.path();
};

TEST_F(TitleMenuE2ETest, QuitGameOnTheFourthRowEndsTheGame) {
  const e2e::RunResult run = Play({kDown, kDown, kDown, kEnter}, [](const std::string&) { return false; });
  EXPECT_NE(run.output.find("Language Index: "), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("ERROR!!!"), std::string::npos) << run.output;
  EXPECT_EQ(run.exitCode, 0) << run.output;
}

// W and S are the same actions as the arrows, and a key held for many steps moves one row: from
// New Game, S held, S, W, S held, S leaves the pointer on the fourth row (the list wraps, so any
// extra move would land elsewhere), and Enter there ends the game. The keys reach the menu only
// once the first press has handed the keyboard to player 0.
TEST_F(TitleMenuE2ETest, WAndSMoveOneRowPerPressLikeTheArrows) {
  constexpr int kW = 87, kS = 83;
  const int steps = kInControl + kGap * 12;
  std::vector<e2e::KeyPress> presses = {{kInControl, kS, 20},
                                        {kInControl + kGap, kS},
                                        {kInControl + 2 * kGap, kW},
                                        {kInControl + 3 * kGap, kS, 20},
                                        {kInControl + 4 * kGap, kDown},
                                        {kInControl + 5 * kGap, kEnter}};
  e2e::WriteBytes(dir_ / "input.rec", e2e::PlaybackRecords(steps, presses));
  const e2e::RunResult run = e2e::RunUntil(
      dir_,
      "env XDG_DATA_HOME='" + (dir_ / "xdg").string() + "' '" KW_EXECUTABLE "' -game '" + kBuildDir +
          "/data.win' -headless -playback input.rec",
      [](const std::string&) { return false; }, 600);
  EXPECT_EQ(run.output.find("ERROR!!!"), std::string::npos) << run.output;
  EXPECT_EQ(run.exitCode, 0) << run.output;
}

// Settings, Languages, Français, Confirm, then the hub's Back row, which writes the settings file:
// the file then holds language 1 and every other setting as a first start writes it.
TEST_F(TitleMenuE2ETest, ALanguageChosenInTheSettingsIsWrittenByTheHubsBackRow) {
  const std::string saved = "Attempting to save \"settings.json\"";
  const e2e::RunResult run = Play({kDown, kDown, kEnter,                                   // title: Settings
                                   kEnter,                                                 // hub: Languages
                                   kDown, kEnter,                                          // Français
                                   kDown, kDown, kDown, kDown, kDown, kDown, kDown, kDown,  // to Confirm
                                   kEnter,                                                 // back to the hub
                                   kDown, kDown, kDown, kDown, kEnter},                    // Back
                                  [&](const std::string& output) { return Count(output, saved) >= 2; });
  EXPECT_EQ(run.output.find("ERROR!!!"), std::string::npos) << run.output;
  ASSERT_EQ(Count(run.output, saved), 2u) << run.output;
  std::string expected = testkit::kDefaultSettingsReading;
  const std::string english = "language=0.0\n";
  ASSERT_NE(expected.find(english), std::string::npos);
  expected.replace(expected.find(english), english.size(), "language=1.0\n");
  EXPECT_EQ(testkit::PythonSettingsReading(Settings().string()), expected);
}

// One visit to each of the game options, the keyboard and the audio menus, then the hub's Back
// row: every change reaches the file. The options menu ticks Simple Lighting, Toggle Sneak and
// Grenades, and its Confirm writes the window as it is (full screen, as a first start leaves it).
// The keyboard screen's arrows move one row each: Down, Space picks the cell, K fills it, Up twice
// wraps to the button row, Space confirms. The audio bars take Space on a square: the fifth of the sound
// bar, then the fourth of the music bar.
TEST_F(TitleMenuE2ETest, ChangesInTheGameKeyboardAndAudioMenusAreWrittenByTheHubsBackRow) {
  const std::string saved = "Attempting to save \"settings.json\"";
  const e2e::RunResult run = Play({kDown, kDown, kEnter,                                      // title: Settings
                                   kDown, kEnter,                                             // hub: Game
                                   kDown, kEnter, kDown, kEnter, kDown, kEnter,               // the three ticks
                                   kDown, kDown, kEnter,                                      // Confirm
                                   kDown, kDown, kEnter,                                      // hub: Controls
                                   kDown, kSpace, kK, kUp, kUp, kSpace,                       // Down := K, Confirm
                                   kDown, kDown, kDown, kEnter,                               // hub: Audio
                                   kRight, kRight, kRight, kRight, kSpace, kDown, kLeft, kSpace,  // 0.5, 0.4
                                   kDown, kDown, kEnter,                                      // Confirm
                                   kDown, kDown, kDown, kDown, kEnter},                       // hub: Back
                                  [&](const std::string& output) { return Count(output, saved) >= 2; });
  EXPECT_EQ(run.output.find("ERROR!!!"), std::string::npos) << run.output;
  ASSERT_EQ(Count(run.output, saved), 2u) << run.output;
  std::string expected = testkit::kDefaultSettingsReading;
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"aura_active=1.0", "aura_active=0.0"},
                                 {"grenade_impact=1.0", "grenade_impact=0.0"},
                                 {"kb+m_down='S'", "kb+m_down='K'"},
                                 {"music_volume=0.8", "music_volume=0.4"},
                                 {"sound_volume=1.0", "sound_volume=0.5"},
                                 {"stealth_toggle=0.0", "stealth_toggle=1.0"},
                                 {"window=2.0", "window=0.0"}}) {
    ASSERT_NE(expected.find(from + "\n"), std::string::npos) << from;
    expected.replace(expected.find(from + "\n"), from.size(), to);
  }
  EXPECT_EQ(testkit::PythonSettingsReading(Settings().string()), expected);
}

// With a saved game New Game asks first, on "Cancel": Enter there returns to the title menu, whose
// Quit row then ends the game; the saved game is left byte for byte.
TEST_F(TitleMenuE2ETest, NewGameOverASavedGameAsksFirstOnCancel) {
  const fs::path save = Settings().parent_path() / "save.json";
  fs::create_directories(save.parent_path());
  const std::string bytes = "{ \"level\": \"rm_1_1\" }";
  std::ofstream(save, std::ios::binary) << bytes;
  const e2e::RunResult run = Play({kEnter,                        // New Game: the confirmation menu
                                   kEnter,                        // Cancel
                                   kDown, kDown, kDown, kEnter},  // Quit Game
                                  [](const std::string&) { return false; });
  EXPECT_EQ(run.output.find("ERROR!!!"), std::string::npos) << run.output;
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(e2e::ReadText(save), bytes);
}

// The keyboard screen's Controller button hands over to the controller screen, which arrives on
// its Keyboard button: Down and Left reach Melee, Space picks it, Down gives the wait up and Up
// twice wraps to Confirm. Melee goes to the file without a button; the other seven keep theirs.
TEST_F(TitleMenuE2ETest, AControllerActionLeftWithoutAButtonIsWrittenByTheHubsBackRow) {
  const std::string saved = "Attempting to save \"settings.json\"";
  const e2e::RunResult run = Play({kDown, kDown, kEnter,                 // title: Settings
                                   kDown, kDown, kEnter,                 // hub: Controls
                                   kUp, kRight, kSpace,                  // Controller
                                   kDown, kLeft, kSpace,                 // Melee picked
                                   kDown, kUp, kUp, kSpace,              // given up, Confirm
                                   kDown, kDown, kDown, kDown, kEnter},  // hub: Back
                                  [&](const std::string& output) { return Count(output, saved) >= 2; });
  EXPECT_EQ(run.output.find("ERROR!!!"), std::string::npos) << run.output;
  ASSERT_EQ(Count(run.output, saved), 2u) << run.output;
  std::string expected = testkit::kDefaultSettingsReading;
  const std::string melee = "controller_melee='L TRIG'";
  ASSERT_NE(expected.find(melee), std::string::npos);
  expected.replace(expected.find(melee), melee.size(), "controller_melee=''");
  EXPECT_EQ(testkit::PythonSettingsReading(Settings().string()), expected);
}

}  // namespace title_menu_test
