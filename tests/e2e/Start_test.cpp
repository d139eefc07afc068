// Starts the real executable from an empty folder and checks how a start without a game ends.
#include <gtest/gtest.h>

#include "e2e/E2ESupport.h"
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

TEST_F(StartE2ETest, FilesNamedWithAtSignsAreMovedAtStart) {
  std::ofstream(dir_ / "fonts@main.ttf") << "font";
  Run("-headless");
  EXPECT_TRUE(fs::exists(dir_ / "fonts" / "main.ttf"));
}

}  // namespace
