#pragma once
// A test's room of the game's own objects, played through the real executable a step at a time:
// start-up, the title menu (the logos' rooms are left out of the room order) and New Game, which
// leads through the start of a new game (room 5) into the test's room. Windowed on a virtual X
// screen when the test looks at pixels, headless otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "e2e/E2ESupport.h"
#include "e2e/Picture.h"
#include "e2e/SteppedGame.h"
#include "e2e/VirtualScreen.h"
#include "e2e_rooms/FixtureGame.h"

namespace e2e {

// Key codes of the played-back records.
constexpr int kKeyEnter = 13, kKeyEscape = 27, kKeySpace = 32, kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39,
              kKeyDown = 40;
// The game's own key bindings: D walks right, A left, W up and S down; space interacts.
constexpr int kWalkRight = 'D', kWalkLeft = 'A', kWalkUp = 'W', kWalkDown = 'S', kInteract = kKeySpace;
inline int Key(char letter) { return letter >= 'a' && letter <= 'z' ? letter - 'a' + 'A' : letter; }

// The step New Game is pressed on the title menu, once it has faded in.
constexpr int kFixtureNewGame = 300;
// A step just after the test's room has started (between steps 500 and 550).
constexpr int kFixtureInRoom = 560;

inline gamedata::PlacedEntry Placed(const std::string& object, const std::string& layer, int x, int y,
                                    const std::string& entry = {}) {
  gamedata::PlacedEntry p;
  p.object = object;
  p.layer = layer;
  p.x = x;
  p.y = y;
  p.entry = entry;
  return p;
}

// The controllers every playing room of the game holds, and a camera on (x, y).
inline std::vector<gamedata::PlacedEntry> RoomControllers(int x, int y) {
  return {Placed("obj_main", "controllers", 16, 16), Placed("obj_player_camera", "controllers", x, y)};
}

class FixtureRoomRun {
 public:
  struct Options {
    int width = 480, height = 270;
    bool windowed = true;
    // More of the game's environment, as "NAME=value ..." (e.g. AudioCapture::Environment()).
    std::string environment;
    // Extra changes to the manifest after the room is added (the room is manifest.rooms.back()).
    std::function<void(gamedata::Manifest&)> edit;
  };

  FixtureRoomRun(const std::filesystem::path& dir, const std::vector<gamedata::PlacedEntry>& instances,
                 const Options& options)
      : dir_(dir) {
    const bool written = WriteFixtureGame(dir, [&](gamedata::Manifest& m) {
      gamedata::RoomEntry& room = AddFixtureRoom(m, "rm_fixture", options.width, options.height);
      room.instances = instances;
      m.roomOrder = {0, 1, 4, 5, room.index};
      if (options.edit) options.edit(m);
    });
    if (!written) return;
    // The audio driver named last wins: a test's own environment comes after these.
    std::string command = "env SDL_AUDIODRIVER=dummy XDG_DATA_HOME='" + (dir / "xdg").string() + "' ";
    if (options.windowed) {
      if (!VirtualScreen::Available()) return;
      screen_ = std::make_unique<VirtualScreen>(dir / "screen", VirtualScreen::kGameWidth, VirtualScreen::kGameHeight);
      // The X libraries' own allocations at start-up are not the game's.
      const std::filesystem::path suppressions = dir / "lsan-x11.supp";
      std::ofstream(suppressions) << "leak:libdbus-1.so\n";
      command = "env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy LSAN_OPTIONS=suppressions='" + suppressions.string() +
                "' XDG_DATA_HOME='" + (dir / "xdg").string() + "' DISPLAY=" + screen_->Display() + " ";
    }
    command += options.environment + " ";
    command += "'" KW_EXECUTABLE "' -game '" + (dir / "data.win").string() + "'";
    if (!options.windowed) command += " -headless";
    game_ = std::make_unique<SteppedGame>(dir, command);
  }

  // False when the game could not be written or started (windowed without Xvfb: the test skips).
  bool Started() const { return game_ != nullptr; }
  SteppedGame& Game() { return *game_; }

  // Runs into the test's room; false when the game ended on the way.
  bool EnterRoom() { return RunTo(kFixtureInRoom); }
  // Runs to `step` (counted from the game's first step) with the input, given in the same steps;
  // in pieces of 100 steps, so a slow machine does not run out of one piece's time limit.
  bool RunTo(int step, const Recording& input = {}) {
    Recording all = input;
    all.keys.push_back({kFixtureNewGame, kKeyEnter});
    while (game_->Steps() < step) {
      const int count = std::min(step - game_->Steps(), 100);
      if (!game_->Run(count, all, /*limitSeconds=*/600)) return false;
    }
    return true;
  }
  // The whole screen at full size, for details finer than a picture pixel (the window fills the
  // screen from its origin: a screen pixel is a GUI pixel).
  ScreenImage Screen() const { return screen_->Read(); }
  // The game's window as it shows now (e2e/Picture.h). With KW_DUMP_SHOTS naming a folder, each
  // shot is also written there as "<test>_<step>.png", for a look at what a test saw.
  Picture Shot() const {
    const Picture p = Small(screen_->Read(), screen_->LargestWindow());
    if (const char* folder = std::getenv("KW_DUMP_SHOTS")) {
      const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
      const std::string name = test != nullptr ? test->name() : "shot";
      WritePicture(p, std::string(folder) + "/" + name + "_" + std::to_string(game_->Steps()) + ".png");
    }
    return p;
  }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<VirtualScreen> screen_;
  std::unique_ptr<SteppedGame> game_;
};

}  // namespace e2e
