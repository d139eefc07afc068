#pragma once
// The real executable on the generated data file, windowed on a virtual X screen and played a step
// at a time from its first room, with its sound captured: the road from start-up through the logos
// to the title menu as a player meets it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "e2e/AudioCapture.h"
#include "e2e/Picture.h"
#include "e2e/SteppedGame.h"
#include "e2e/VirtualScreen.h"

namespace e2e {

class WindowedRoad {
 public:
  // On a screen of the given size (the game's usual one when none is given).
  explicit WindowedRoad(const std::filesystem::path& dir, int screenWidth = VirtualScreen::kGameWidth,
                        int screenHeight = VirtualScreen::kGameHeight)
      : dir_(dir), audio_(dir / "audio.raw") {
    if (!VirtualScreen::Available()) return;
    screen_ = std::make_unique<VirtualScreen>(dir / "screen", screenWidth, screenHeight);
    // The X libraries' own allocations at start-up are not the game's.
    const std::filesystem::path suppressions = dir / "lsan-x11.supp";
    std::ofstream(suppressions) << "leak:libdbus-1.so\n";
    game_ = std::make_unique<SteppedGame>(
        dir, "env -u SDL_VIDEODRIVER " + audio_.Environment() + " LSAN_OPTIONS=suppressions='" + suppressions.string() +
                 "' XDG_DATA_HOME='" + (dir / "xdg").string() + "' DISPLAY=" + screen_->Display() + " '" KW_EXECUTABLE
                 "' -game '" + std::filesystem::path(KW_EXECUTABLE).parent_path().string() + "/data.win'");
  }

  // False without Xvfb (the test skips).
  bool Started() const { return game_ != nullptr; }
  SteppedGame& Game() { return *game_; }
  const AudioCapture& Audio() const { return audio_; }
  const VirtualScreen& Screen() const { return *screen_; }
  // The save area the game reads and writes ("-1" is the user id without a platform).
  std::filesystem::path SaveArea() const { return dir_ / "xdg" / "Kestrune" / "-1"; }

  // Runs until `step` steps have run (the step count from the game's first), with the input.
  bool RunTo(int step, const Recording& input = {}) { return game_->Run(step - game_->Steps(), input, 600); }
  // The window as it shows now, 240 pixels wide (written to KW_DUMP_SHOTS as "<test>_<step>.png"
  // when that names a folder).
  Picture Shot() const {
    const Picture p = Small(screen_->Read(), screen_->LargestWindow());
    if (const char* folder = std::getenv("KW_DUMP_SHOTS")) {
      const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
      WritePicture(p, std::string(folder) + "/" + (test != nullptr ? test->name() : "shot") + "_" +
                          std::to_string(game_->Steps()) + ".png");
    }
    return p;
  }

 private:
  std::filesystem::path dir_;
  AudioCapture audio_;
  std::unique_ptr<VirtualScreen> screen_;
  std::unique_ptr<SteppedGame> game_;
};

}  // namespace e2e
