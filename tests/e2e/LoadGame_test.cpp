// Runs the real executable on data files written by the datafile writer.
#include <gtest/gtest.h>

#include "e2e/E2ESupport.h"
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/datafile/DataFile.h"

namespace {

namespace fs = std::filesystem;

using e2e::RunResult;

class LoadGameE2ETest : public ::testing::Test {
 protected:
  void WriteGame(const std::vector<uint8_t>& bytes) {
    std::string error;
    ASSERT_TRUE(datafile::WriteFile((dir_ / "game.win").string(), bytes, &error)) << error;
  }
  // The smallest game used here: a header with an empty room order and the string chunk. Tests
  // check ok() themselves before they use or damage the bytes.
  static datafile::DataFile EmptyGame() {
    datafile::DataFileWriter w;
    datafile::HeaderDef h;
    h.gameName = "E2E";
    h.roomOrder = {};
    datafile::AddHeaderChunk(w, h);
    w.AddStringChunk();
    return w.Finish();
  }
  RunResult Run(const std::string& arguments) { return e2e::RunIn(dir_, "'" KW_EXECUTABLE "' " + arguments); }
  testkit::ScratchDir scratch_{"e2e_load"};
  // Bound to the path held by scratch_, so scratch_ must stay declared before it: members are
  // initialised in declaration order. Each test gets its own fixture object and with it its own
  // directory.
  const fs::path& dir_ = scratch_.path();
};

TEST_F(LoadGameE2ETest, EmptyValidGameReachesItsPrepareSteps) {
  datafile::DataFile file = EmptyGame();
  ASSERT_TRUE(file.ok()) << file.error;
  WriteGame(file.bytes);
  const RunResult result = Run("-headless -game game.win -debugoutput load.log");
  std::FILE* log = std::fopen((dir_ / "load.log").c_str(), "rb");
  std::string text;
  // If the log could not be opened, text stays empty and the expectations below fail with the
  // program's output, rather than reading through a null pointer.
  if (log != nullptr) {
    char buffer[4096];
    // Appends exactly the n bytes read, as the buffer has no terminator; a 5000-byte log arrives
    // as 4096, then 904, and the following read of 0 ends the loop.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, log)) > 0;) text.append(buffer, n);
    std::fclose(log);
  }
  EXPECT_NE(text.find("Get Header Information\n"), std::string::npos) << text << result.output;
  EXPECT_NE(text.find("Process Chunk: GEN8"), std::string::npos) << text;
  EXPECT_NE(text.find("Finished PrepareGame() \n"), std::string::npos) << text << result.output;
  EXPECT_EQ(result.output.find("Failed to load the game"), std::string::npos) << result.output;
}

TEST_F(LoadGameE2ETest, CorruptFileFailsWithItsMessageAndExitCodeOne) {
  datafile::DataFile file = EmptyGame();
  ASSERT_TRUE(file.ok());
  // Cutting the last 4 bytes leaves a file shorter than the size recorded in its FORM header,
  // which is the mismatch the expected message reports.
  datafile::TruncateFile(file.bytes, file.bytes.size() - 4);
  WriteGame(file.bytes);
  const RunResult result = Run("-headless -game game.win");
  EXPECT_EQ(result.exitCode, 1) << result.output;
  EXPECT_NE(result.output.find("Game data file is damaged: FORM size"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("Failed to load the game\n"), std::string::npos) << result.output;
}

TEST_F(LoadGameE2ETest, UnknownChunkFailsTheLoad) {
  datafile::DataFileWriter w;
  datafile::AddHeaderChunk(w, datafile::HeaderDef{});
  w.AddStringChunk();
  // The chunk is added through the writer, so the container stays well formed and Finish succeeds.
  // The failure therefore comes from the loader meeting a name it does not know, not from damaged
  // sizes.
  w.AddRawChunk("QQQQ", {0, 0, 0, 0});
  datafile::DataFile file = w.Finish();
  ASSERT_TRUE(file.ok());
  WriteGame(file.bytes);
  const RunResult result = Run("-headless -game game.win");
  EXPECT_EQ(result.exitCode, 1) << result.output;
  EXPECT_NE(result.output.find("unknown Chunk QQQQ:"), std::string::npos) << result.output;
}

}  // namespace
