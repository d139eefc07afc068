// The first road of the game through the real executable on the generated data file: start-up,
// the two logos, the title menu and New Game, with key presses the test writes as the game's
// playback records (the same records "-record" writes: one per step).
//
// The windowed pictures are compared pixel for pixel with small pictures kept in tests/e2e/road
// (e2e/Picture.h; write them again with KW_WRITE_PICTURES=1 and the filter 'RoadE2ETest.*Window*').
#include <gtest/gtest.h>

#include "e2e/E2ESupport.h"
#include "e2e/Picture.h"
#include "e2e/SteppedGame.h"
#include "e2e/VirtualScreen.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>


namespace {

namespace fs = std::filesystem;

constexpr int kEnter = 13;
constexpr int kSpace = 32;
// The title menu takes input once it has faded in, a little after step 900 (TitleMenu_test).
constexpr int kNewGame = 920;
// The road's key presses: New Game, then Space now and then for the news broadcast's lines.
std::vector<e2e::KeyPress> RoadPresses() {
  std::vector<e2e::KeyPress> presses = {{kNewGame, kEnter}};
  for (int step = kNewGame + 400; step < kNewGame + 3000; step += 60) presses.push_back({step, kSpace});
  return presses;
}
// Steps the headless road is followed for.
constexpr int kRoadSteps = kNewGame + 600;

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

class RoadE2ETest : public ::testing::Test {
 protected:
  std::string Headless() const {
    return "env SDL_AUDIODRIVER=dummy XDG_DATA_HOME='" + (dir_ / "xdg").string() + "' '" KW_EXECUTABLE "' -game '" +
           Build() + "/data.win' -headless";
  }
  fs::path SaveArea() const { return dir_ / "xdg" / "Kestrune" / "-1"; }

  // Every step of the road given one at a time: the transcript is each new line of the game's
  // output with the step it came in.
  std::vector<std::string> SteppedTranscript(int steps) {
    e2e::SteppedGame game(dir_, Headless());
    const std::vector<e2e::KeyPress> presses = RoadPresses();
    std::vector<std::string> transcript;
    size_t seen = 0;
    for (int step = 0; step < steps; ++step) {
      const bool running = game.Run(1, presses);
      const std::string output = game.Output();
      const size_t end = output.rfind('\n');
      if (end != std::string::npos && end + 1 > seen) {
        for (const std::string& line : Lines(output.substr(seen, end + 1 - seen)))
          transcript.push_back(std::to_string(step) + ": " + line);
        seen = end + 1;
      }
      if (!running) {
        transcript.push_back(std::to_string(step) + ": (the game ended)");
        break;
      }
    }
    game.End();
    return transcript;
  }

  testkit::ScratchDir scratch_{"e2e_road"};
  const fs::path& dir_ = scratch_.path();
};

// The recorded road, twice from a clean save area: the same lines at the same steps. The title
// menu comes before New Game is pressed, with no runtime error on the way.
TEST_F(RoadE2ETest, TheRecordedRoadGivesTheSameTranscriptTwice) {
  // The recording as a file too: "kestrune -headless -playback road.rec" plays the same road.
  e2e::WriteBytes(dir_ / "road.rec", e2e::PlaybackRecords(kRoadSteps, RoadPresses()));
  const std::vector<std::string> first = SteppedTranscript(kRoadSteps);
  fs::remove_all(dir_ / "xdg");
  const std::vector<std::string> second = SteppedTranscript(kRoadSteps);
  EXPECT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size() && i < second.size(); ++i) {
    if (first[i] != second[i]) {
      ADD_FAILURE() << "line " << i << ": " << first[i] << "\n   against " << second[i];
      break;
    }
  }
  const size_t title = Find(first, "Language Index: ");
  ASSERT_NE(title, std::string::npos) << testing::PrintToString(first);
  EXPECT_LT(std::stoi(first[title]), kNewGame) << first[title];
  const size_t error = Find(first, "ERROR!!!");
  if (error != std::string::npos) {
    EXPECT_GT(std::stoi(first[error]), kNewGame) << testing::PrintToString(first);
  }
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
    ASSERT_TRUE(game.Run(stop.step - game.Steps())) << game.Output();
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

}  // namespace
