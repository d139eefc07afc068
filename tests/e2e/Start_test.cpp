// Starts the real executable from an empty folder and checks how a start without a game ends.
#include <gtest/gtest.h>

#include "e2e/E2ESupport.h"
#include "tools/datafile/DataFile.h"
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

using e2e::RunResult;

class StartE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A copy of the executable, so that nothing lies beside it either.
    exe_ = dir_ / "kestrune";
    fs::copy_file(KW_EXECUTABLE, exe_);
  }
  RunResult Run(const std::string& arguments) { return e2e::RunIn(dir_, "'" + exe_.string() + "' " + arguments); }

  testkit::ScratchDir scratch_{"e2e_start"};
  const fs::path& dir_ = scratch_.path();
  fs::path exe_;
};

TEST_F(StartE2ETest, HeadlessWithoutAGameExitsWithUnableToFindGame) {
  const RunResult result = Run("-headless");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.output.find("Unable to find game!!: " + (dir_ / "data.win").string() + "\n"), std::string::npos)
      << result.output;
}

TEST_F(StartE2ETest, HeadlessWithAMissingGameFileNamesIt) {
  const RunResult result = Run("-headless -game \"no such game.win\"");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.output.find("Unable to find game!!: " + (dir_ / "no such game.win").string() + "\n"),
            std::string::npos)
      << result.output;
}

TEST_F(StartE2ETest, DebugOutputWritesTheStartUpTranscript) {
  const RunResult result = Run("-headless -debugoutput start.log");
  EXPECT_EQ(result.exitCode, 1);
  std::ifstream in(dir_ / "start.log");
  const std::string log((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(log.rfind("Create Error Form\n\n***************************************\n"
                      "*     Tamble Games Runner v1.0(999)[r32908]    *\n",
                      0),
            0u)
      << log;
}

// Each argument of the process is one token: quotes inside a file name cannot open an option.
TEST_F(StartE2ETest, QuotesInAnArgumentCannotAddOptions) {
  const RunResult result = Run("-headless -game 'x\" -debugoutput leaked.txt \"y'");
  EXPECT_EQ(result.exitCode, 1) << result.output;
  EXPECT_FALSE(fs::exists(dir_ / "leaked.txt"));
  EXPECT_NE(result.output.find("Unable to find game!!: " + (dir_ / "x\" -debugoutput leaked.txt \"y").string() + "\n"),
            std::string::npos)
      << result.output;
}

// The moves belong to the game: its own folder, never the folder the runner was started from,
// and nothing at all when there is no game.
TEST_F(StartE2ETest, FilesNamedWithAtSignsAreMovedInTheGamesFolderOnly) {
  const fs::path game = dir_ / "game";
  fs::create_directories(game);
  std::ofstream(game / "data.win") << "FORM";
  std::ofstream(game / "fonts@main.ttf") << "font";
  std::ofstream(dir_ / "me@example.com") << "mail";
  Run("-headless");
  EXPECT_TRUE(fs::exists(dir_ / "me@example.com"));
  Run("-headless -game game/data.win");
  EXPECT_TRUE(fs::exists(game / "fonts" / "main.ttf"));
  EXPECT_TRUE(fs::exists(dir_ / "me@example.com"));
  EXPECT_FALSE(fs::exists(dir_ / "me"));
}

TEST_F(StartE2ETest, WithoutADisplayTheStartSaysSoAndHowToRunHeadless) {
  datafile::DataFileWriter w;
  datafile::AddHeaderChunk(w, datafile::HeaderDef{});
  w.AddStringChunk();
  std::string error;
  ASSERT_TRUE(datafile::WriteFile((dir_ / "game.win").string(), w.Finish().bytes, &error)) << error;
  const RunResult result =
      e2e::RunIn(dir_, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" + exe_.string() + "' -game game.win");
  EXPECT_EQ(result.exitCode, 1) << result.output;
  EXPECT_NE(result.output.find("No display was found to show the game window (DISPLAY or WAYLAND_DISPLAY names none "
                               "that opens). Run with -headless to run the game without a window.\n"),
            std::string::npos)
      << result.output;
}

}  // namespace
