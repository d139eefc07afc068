// The first road of the game through the real executable on the generated data file: start-up,
// the two logos, the title menu and New Game, the news broadcast and Dodor's flat (room 8), where
// the pause menu opens and closes, with key presses the test writes as the game's playback records.
// They are the records "-record" writes (IO_EncodeRecord, one per step) for a player pressing those
// keys at those steps, so no recording is kept: the steps of the presses are the recording.
//
// Headless, the game shows where it is on its console: every playing room's controller makes the
// menus, whose start menu prints "Language Index: " as it is created. That marks the starts of the
// title menu, the new game's set-up room, the broadcast and the flat (the logo rooms and the
// chapter caption have no such controller).
//
// The windowed pictures are compared pixel for pixel with small pictures kept in tests/e2e/road
// (e2e/Picture.h; write them again with KW_WRITE_PICTURES=1 and the filter 'RoadE2ETest.*Window*').
#include <gtest/gtest.h>

#include "e2e/AudioCapture.h"
#include "e2e/E2ESupport.h"
#include "e2e/Picture.h"
#include "e2e/SteppedGame.h"
#include "e2e/VirtualScreen.h"
#include "testkit/SettingsFile.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>


namespace road_test {

namespace fs = std::filesystem;

constexpr int kEnter = 13, kEscape = 27, kSpace = 32;
// The title menu takes input once it has faded in, a little after step 900 (TitleMenu_test).
constexpr int kNewGame = 920;
// Space every second through the news broadcast: a press while a line still types is ignored,
// so each line moves on at the first press after it has typed. The last line is done by then.
constexpr int kLastSpace = 2340;
// Room 8 starts near step 2384 and Dodor is up a little before step 2800 (RoadToTheFlat_test):
// Escape opens the pause menu, a second Escape closes it.
constexpr int kPause = 2860, kResume = 2920;
// The road's key presses.
std::vector<e2e::KeyPress> RoadPresses() {
  std::vector<e2e::KeyPress> presses = {{kNewGame, kEnter}};
  for (int step = kNewGame + 400; step <= kLastSpace; step += 60) presses.push_back({step, kSpace});
  presses.push_back({kPause, kEscape});
  presses.push_back({kResume, kEscape});
  return presses;
}
// Steps the headless road is followed for: a second past the pause menu's close.
constexpr int kRoadSteps = kResume + 60;
// The console line of a room start (see above).
constexpr const char* kRoomStart = "Language Index: ";

std::string Build() { return fs::path(KW_EXECUTABLE).parent_path().string(); }

// Lines whose text depends on the machine, not on the game.
bool MachineLine(const std::string& line) {
  return line.rfind("Collision Event time", 0) == 0 || line.rfind("Total memory used", 0) == 0;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // A sanitizer's report (the sanitizer build's leak check at an exit) names process ids and
    // addresses: the transcript keeps that it came.
    if (line.rfind("==", 0) == 0 && line.find("Sanitizer") != std::string::npos) {
      out.push_back("(a sanitizer report)");
      break;
    }
    if (!MachineLine(line)) out.push_back(line);
  }
  return out;
}

size_t Find(const std::vector<std::string>& lines, const std::string& part, size_t from = 0) {
  for (size_t i = from; i < lines.size(); ++i)
    if (lines[i].find(part) != std::string::npos) return i;
  return std::string::npos;
}

// The steps of the lines holding `part`.
std::vector<int> StepsOf(const std::vector<std::string>& transcript, const std::string& part) {
  std::vector<int> steps;
  for (const std::string& line : transcript)
    if (line.find(part) != std::string::npos) steps.push_back(std::stoi(line));
  return steps;
}

class RoadE2ETest : public ::testing::Test {
 protected:
  // `environment` ("NAME=value ...") comes after the test's own, so it wins.
  std::string Headless(const std::string& environment = "") const {
    return "env SDL_AUDIODRIVER=dummy XDG_DATA_HOME='" + (dir_ / "xdg").string() + "' " + environment + " '" KW_EXECUTABLE
           "' -game '" + Build() + "/data.win' -headless";
  }
  fs::path SaveArea() const { return dir_ / "xdg" / "Kestrune" / "-1"; }

  static size_t RoomStarts(const std::string& output) {
    size_t n = 0;
    for (size_t at = output.find(kRoomStart); at != std::string::npos; at = output.find(kRoomStart, at + 1)) ++n;
    return n;
  }
  // The game headless on the recording "input.rec" until it has started `rooms` rooms.
  e2e::RunResult PlayBackUntilRoomStarts(size_t rooms) const {
    return e2e::RunUntil(
        dir_, Headless() + " -playback input.rec", [&](const std::string& output) { return RoomStarts(output) >= rooms; },
        600);
  }

  struct Road {
    // Each new line of the game's output with the step it came in.
    std::vector<std::string> transcript;
    // The loudest upper partial (twice the pitch) of the pause menu's sound (203) while the menu
    // was open, and of sound 202 (not played there) for comparison.
    double pauseSound = 0, otherSound = 0;
  };

  // Every step of the road given one at a time, the game's sound captured.
  Road PlayRoad() {
    const e2e::AudioCapture audio(dir_ / "audio.raw");
    fs::remove(dir_ / "audio.raw");
    e2e::SteppedGame game(dir_, Headless(audio.Environment()));
    const std::vector<e2e::KeyPress> presses = RoadPresses();
    Road road;
    size_t seen = 0, opened = 0;
    for (int step = 0; step < kRoadSteps; ++step) {
      if (step == kPause) opened = audio.Mark();
      if (step == kResume) {
        road.pauseSound = audio.PeakTone(opened, audio.Mark(), 2 * e2e::EffectPitch(203));
        road.otherSound = audio.PeakTone(opened, audio.Mark(), 2 * e2e::EffectPitch(202));
      }
      const bool running = game.Run(1, presses);
      const std::string output = game.Output();
      const size_t end = output.rfind('\n');
      if (end != std::string::npos && end + 1 > seen) {
        for (const std::string& line : Lines(output.substr(seen, end + 1 - seen)))
          road.transcript.push_back(std::to_string(step) + ": " + line);
        seen = end + 1;
      }
      if (!running) {
        road.transcript.push_back(std::to_string(step) + ": (the game ended)");
        break;
      }
    }
    game.End();
    for (const std::string& line : Lines(game.Output().substr(seen)))
      road.transcript.push_back(std::to_string(kRoadSteps) + " (the end): " + line);
    return road;
  }

  testkit::ScratchDir scratch_{"e2e_road"};
  const fs::path& dir_ = scratch_.path();
};

// The recorded road, twice from a clean save area: the same lines at the same steps, the room
// starts among them, no runtime error and no grid read outside its grid (the menus relabel
// themselves at the title, and every text they look up has its row). In room 8 Escape opens the
// pause menu with its sound and a second Escape closes it, which writes the settings once.
TEST_F(RoadE2ETest, TheRecordedRoadGivesTheSameTranscriptTwice) {
  const Road first = PlayRoad();
  fs::remove_all(dir_ / "xdg");
  const Road second = PlayRoad();
  EXPECT_EQ(first.transcript.size(), second.transcript.size());
  for (size_t i = 0; i < first.transcript.size() && i < second.transcript.size(); ++i) {
    if (first.transcript[i] != second.transcript[i]) {
      ADD_FAILURE() << "line " << i << ": " << first.transcript[i] << "\n   against " << second.transcript[i];
      break;
    }
  }
  const std::string all = testing::PrintToString(first.transcript);
  // The title menu, the new game's set-up room, the broadcast, room 8: the title before New Game,
  // room 8 once the broadcast's last line has been passed, the pause after it.
  const std::vector<int> rooms = StepsOf(first.transcript, kRoomStart);
  ASSERT_EQ(rooms.size(), 4u) << all;
  EXPECT_LT(rooms[0], kNewGame) << all;
  EXPECT_GT(rooms[1], kNewGame) << all;
  EXPECT_GT(rooms[3], kLastSpace) << all;
  EXPECT_LT(rooms[3], kPause) << all;
  EXPECT_EQ(StepsOf(first.transcript, "ERROR!!!"), std::vector<int>{}) << all;
  EXPECT_EQ(StepsOf(first.transcript, "index out of bounds reading"), std::vector<int>{}) << all;
  EXPECT_EQ(Find(first.transcript, "(a sanitizer report)"), std::string::npos) << all;
  EXPECT_EQ(Find(first.transcript, "(the game ended)"), std::string::npos) << all;

  // The pause menu in room 8: its sound as it opens; closing it writes the settings, once.
  for (const Road* road : {&first, &second}) {
    EXPECT_GT(road->pauseSound, 0.01);
    EXPECT_GT(road->pauseSound, 3 * road->otherSound);
  }
  std::vector<int> saves = StepsOf(first.transcript, "Attempting to save \"settings.json\"");
  std::erase_if(saves, [](int step) { return step < kPause; });
  EXPECT_EQ(saves, std::vector<int>{kResume}) << all;
  // The settings written on the way are JSON; New Game writes no saved game.
  EXPECT_EQ(e2e::JsonProblem(SaveArea() / "settings.json"), "");
  EXPECT_FALSE(fs::exists(SaveArea() / "save.json"));
}

// A game killed at a random step of the road, or a settings file left damaged, still starts to
// the title menu; a saved game that was there is left byte for byte.
TEST_F(RoadE2ETest, AKilledGameStartsAgainToTheTitleMenu) {
  fs::create_directories(SaveArea());
  const std::string save = "{ \"level\": \"rm_1_1\" }";
  std::ofstream(SaveArea() / "save.json", std::ios::binary) << save;
  std::random_device seed;
  const int killAt = std::uniform_int_distribution<int>(1, kRoadSteps)(seed);
  {
    e2e::SteppedGame game(dir_, Headless());
    game.Run(killAt, RoadPresses());
    game.Kill();
  }
  const auto title = [](const std::string& output) { return output.find("Language Index: ") != std::string::npos; };
  const e2e::RunResult again = e2e::RunUntil(dir_, Headless(), title, 240);
  EXPECT_TRUE(title(again.output)) << "killed at step " << killAt << "\n" << again.output;
  EXPECT_EQ(again.output.find("ERROR!!!"), std::string::npos) << "killed at step " << killAt << "\n" << again.output;
  EXPECT_EQ(e2e::JsonProblem(SaveArea() / "settings.json"), "") << "killed at step " << killAt;
  EXPECT_EQ(e2e::ReadText(SaveArea() / "save.json"), save) << "killed at step " << killAt;
}

TEST_F(RoadE2ETest, ADamagedSettingsFileDoesNotStopTheStart) {
  const std::vector<std::string> damaged = {"", "{\"language\": 1, \"vol", "not json at all", std::string("{\0}", 3)};
  for (const std::string& text : damaged) {
    fs::create_directories(SaveArea());
    std::ofstream(SaveArea() / "settings.json", std::ios::binary) << text;
    const auto title = [](const std::string& output) { return output.find("Language Index: ") != std::string::npos; };
    const e2e::RunResult run = e2e::RunUntil(dir_, Headless(), title, 240);
    EXPECT_TRUE(title(run.output)) << testing::PrintToString(text) << "\n" << run.output;
    EXPECT_EQ(run.output.find("ERROR!!!"), std::string::npos) << testing::PrintToString(text) << "\n" << run.output;
    fs::remove_all(dir_ / "xdg");
  }
}

// A settings file with the Down action on K, as the keyboard screen's Confirm and the hub's Back
// row write it: at the next start K moves the pause menu's cursor, four presses reach "Main Menu"
// and Enter there goes back to the title menu (the fifth room start). Unbound, K would move
// nothing and Enter would resume the game.
TEST_F(RoadE2ETest, AKeyReboundInTheSettingsMovesThePauseMenuAtTheNextStart) {
  fs::create_directories(SaveArea());
  std::ofstream(SaveArea() / "settings.json", std::ios::binary)
      << "{ \"kb+m_up\": \"W\", \"kb+m_down\": \"K\", \"kb+m_left\": \"A\", \"kb+m_right\": \"D\", "
         "\"kb+m_ability1\": \"E\", \"kb+m_ability2\": \"F\", \"kb+m_ability3\": \"Q\", \"kb+m_interact\": \"SPACE\", "
         "\"kb+m_melee\": \"MB1\", \"kb+m_shoot\": \"MB2\", \"kb+m_stealth\": \"SHIFT\", \"kb+m_reload\": \"R\", "
         "\"controller_ability1\": \"L BUMP\", \"controller_ability2\": \"R BUMP\", \"controller_ability3\": \"B\", "
         "\"controller_interact\": \"A\", \"controller_melee\": \"L TRIG\", \"controller_shoot\": \"R TRIG\", "
         "\"controller_stealth\": \"X\", \"controller_reload\": \"Y\", \"sound_volume\": 1.000000, "
         "\"music_volume\": 0.800000, \"ambience_volume\": 1.000000, \"window\": 0.000000, "
         "\"stealth_toggle\": 0.000000, \"grenade_impact\": 1.000000, \"aura_active\": 1.000000, "
         "\"language\": 0.000000 }";
  constexpr int kK = 75;
  std::vector<e2e::KeyPress> presses = RoadPresses();
  std::erase_if(presses, [](const e2e::KeyPress& press) { return press.step == kResume; });
  for (int i = 0; i < 4; ++i) presses.push_back({kPause + 40 + 25 * i, kK});
  presses.push_back({kPause + 140, kEnter});
  e2e::WriteBytes(dir_ / "input.rec", e2e::PlaybackRecords(kPause + 600, presses));
  const e2e::RunResult run = PlayBackUntilRoomStarts(5);
  EXPECT_EQ(RoomStarts(run.output), 5u) << run.output;
  EXPECT_EQ(run.output.find("ERROR!!!"), std::string::npos) << run.output;
}

// During play the keyboard-and-mouse controls screen is reached from the pause menu (Settings,
// then Controls); Down arrow to the Down row, Space picks it and K fills it. Escape closes every
// menu at once: the new key is saved and is live in the same run, as K then moves the reopened
// pause menu four rows to "Main Menu" and Enter there goes back to the title (the fifth room
// start). With S still bound, K would move nothing and Enter would resume the game.
TEST_F(RoadE2ETest, AKeyReboundOnTheControlsScreenDuringPlayIsSavedByEscapeAndUsedAtOnce) {
  constexpr int kDown = 40, kK = 75;
  std::vector<e2e::KeyPress> presses = RoadPresses();
  std::erase_if(presses, [](const e2e::KeyPress& press) { return press.step == kResume; });
  int step = kPause + 25;
  for (int key : {kDown, kDown, kDown, kEnter,  // pause menu: Settings
                  kDown, kDown, kEnter,         // hub: Controls
                  kDown, kSpace, kK,            // Down := K
                  kEscape,                      // every menu closes
                  kEscape, kK, kK, kK, kK, kEnter}) {
    presses.push_back({step, key});
    step += 25;
  }
  e2e::WriteBytes(dir_ / "input.rec", e2e::PlaybackRecords(step + 600, presses));
  const e2e::RunResult run = PlayBackUntilRoomStarts(5);
  EXPECT_EQ(RoomStarts(run.output), 5u) << run.output;
  EXPECT_EQ(run.output.find("ERROR!!!"), std::string::npos) << run.output;
  // The close writes the window as it is, full screen headless.
  std::string expected = testkit::kDefaultSettingsReading;
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"kb+m_down='S'", "kb+m_down='K'"},
                                 {"window=2.0", "window=0.0"}}) {
    ASSERT_NE(expected.find(from + "\n"), std::string::npos) << from;
    expected.replace(expected.find(from + "\n"), from.size(), to);
  }
  EXPECT_EQ(testkit::PythonSettingsReading((SaveArea() / "settings.json").string()), expected);
}

// ---- the window on an X screen ----------------------------------------------------------------

// The game windowed on a virtual X screen: each logo, then the title menu once it has faded in,
// read from the screen at exact steps. The logos are pictures on black in the middle of the
// window; the title menu fills it.
TEST_F(RoadE2ETest, TheWindowShowsTheLogosAndTheTitleMenu) {
  if (!e2e::VirtualScreen::Available()) GTEST_SKIP() << "Xvfb is not installed";
  e2e::VirtualScreen screen(dir_ / "screen", e2e::VirtualScreen::kGameWidth, e2e::VirtualScreen::kGameHeight);
  ASSERT_FALSE(screen.Display().empty());
  const fs::path suppressions = dir_ / "lsan-x11.supp";
  std::ofstream(suppressions) << "leak:libdbus-1.so\n";
  e2e::SteppedGame game(dir_, "env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy LSAN_OPTIONS=suppressions='" +
                                  suppressions.string() + "' XDG_DATA_HOME='" + (dir_ / "xdg").string() +
                                  "' DISPLAY=" + screen.Display() + " '" KW_EXECUTABLE "' -game '" + Build() +
                                  "/data.win'");
  struct Stop {
    int step;
    const char* name;
    double litAtLeast, litAtMost;
  };
  const Stop stops[] = {{250, "logo1", 0.1, 0.5}, {600, "logo2", 0.1, 0.5}, {1000, "title", 0.6, 1.0}};
  for (const Stop& stop : stops) {
    ASSERT_TRUE(game.Run(stop.step - game.Steps(), e2e::Recording{}, /*limitSeconds=*/600)) << game.Output();
    const e2e::VirtualScreen::Rect window = screen.LargestWindow();
    ASSERT_GE(window.width, 480) << stop.name;
    const e2e::Picture picture = e2e::Small(screen.Read(), window);
    const double lit = picture.Lit();
    EXPECT_GE(lit, stop.litAtLeast) << stop.name;
    EXPECT_LE(lit, stop.litAtMost) << stop.name;
    e2e::ExpectPicture(picture, KW_ROAD_PICTURES, stop.name, dir_);
  }
  EXPECT_EQ(game.Output().find("ERROR!!!"), std::string::npos) << game.Output();
  game.End();
}

}  // namespace road_test
