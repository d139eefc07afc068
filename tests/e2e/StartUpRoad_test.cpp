// The real executable on the generated data file, headless, with a scratch save area: the first
// start writes the settings and its twin, a later start leaves them, a damaged file is read from
// its twin and repaired, and the boot road reaches the title room, where the game runs on until
// the test closes it.
#include <gtest/gtest.h>

#include "e2e/E2ESupport.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "runner/IO/IO_Record.h"
#include "testkit/SettingsFile.h"

namespace {

namespace fs = std::filesystem;

const std::string kBuildDir = fs::path(KW_EXECUTABLE).parent_path().string();

class StartUpRoadE2ETest : public ::testing::Test {
 protected:
  // One headless start, closed 60 steps into the title room; every step's input record goes to
  // "input.rec", so its length counts the steps the game ran.
  e2e::RunResult Start() {
    fs::remove(dir_ / "input.rec");
    return e2e::RunUntil(dir_,
                         "env XDG_DATA_HOME='" + (dir_ / "xdg").string() + "' '" KW_EXECUTABLE "' -game '" +
                             kBuildDir + "/data.win' -headless -record input.rec",
                         [&](const std::string& output) {
                           return output.find("Language Index: ") != std::string::npos && Steps() > kTitleRoom + 60;
                         },
                         kRoadLimitSeconds);
  }
  size_t Steps() const {
    std::error_code error;
    const uintmax_t size = fs::file_size(dir_ / "input.rec", error);
    return error ? 0 : size / kIO_RecordSize;
  }
  // The steps from the first to the title room's: the start-up room's one (both loads finish at
  // once on an empty save area), 120 in the first room, each logo room 180 + 102 + its wait at
  // black (30, then 90), and the title room's first.
  static constexpr size_t kTitleRoom = 1 + 120 + (180 + 102 + 30) + (180 + 102 + 90) + 1;
  // About 870 paced steps under the sanitizers: the same bound as the other runs of the boot road,
  // which a loaded machine needs.
  static constexpr int kRoadLimitSeconds = 240;
  fs::path Save(const std::string& name) const { return dir_ / "xdg" / "Kestrune" / "-1" / name; }
  void Put(const std::string& name, const std::string& bytes) const {
    fs::create_directories(Save(name).parent_path());
    std::FILE* f = std::fopen(Save(name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  // A file that exists but that the runner does not read: 2 GiB (sparse, so it takes no room).
  void Unreadable(const std::string& name) const {
    Put(name, "");
    fs::resize_file(Save(name), 0x80000000ULL);
  }
  // The file's text up to its first zero byte, read by Python: sorted "key=value" lines.
  // The title menu's Create reports the language, the title room runs on without a runtime error,
  // and the game shuts down cleanly when closed.
  static bool ReachedTheTitleRoom(const e2e::RunResult& run) {
    return run.output.find("Language Index: ") != std::string::npos &&
           run.output.find("ERROR!!!") == std::string::npos && run.exitCode == 0;
  }

  testkit::ScratchDir scratch_{"e2e_start_up_road"};
  const fs::path& dir_ = scratch_.path();
};


TEST_F(StartUpRoadE2ETest, AFirstStartWritesTheDefaultsAndTheBootRoadReachesTheTitleRoom) {
  const e2e::RunResult run = Start();
  EXPECT_TRUE(ReachedTheTitleRoom(run)) << run.output;
  ASSERT_TRUE(fs::exists(Save("settings.json"))) << run.output;
  const std::string bytes = e2e::ReadText(Save("settings.json"));
  EXPECT_EQ(bytes, e2e::ReadText(Save("settings.json_temp")));
  const size_t text = bytes.find('\0');
  ASSERT_NE(text, std::string::npos);
  EXPECT_EQ(bytes.size() & (bytes.size() - 1), 0u) << bytes.size();
  EXPECT_EQ(bytes.find_first_not_of('\0', text), std::string::npos);
  EXPECT_EQ(testkit::PythonSettingsReading(Save("settings.json").string()), testkit::kDefaultSettingsReading);
  EXPECT_GT(Steps(), kTitleRoom + 60);

  // A second start leaves the file and its twin byte for byte.
  const e2e::RunResult again = Start();
  EXPECT_TRUE(ReachedTheTitleRoom(again)) << again.output;
  EXPECT_EQ(e2e::ReadText(Save("settings.json")), bytes);
  EXPECT_EQ(e2e::ReadText(Save("settings.json_temp")), bytes);
}

TEST_F(StartUpRoadE2ETest, AnUnreadableSettingsFileIsReadFromItsTwinAndRepaired) {
  Unreadable("settings.json");
  const std::string twin = "{ \"language\": 3.0, \"music_volume\": 0.5 }";
  Put("settings.json_temp", twin);
  const e2e::RunResult run = Start();
  EXPECT_TRUE(ReachedTheTitleRoom(run)) << run.output;
  EXPECT_NE(run.output.find("File, \"-1/settings.json_temp\" exist.\nCopying temp file to actual file location\n"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(e2e::ReadText(Save("settings.json")), twin);
  EXPECT_EQ(e2e::ReadText(Save("settings.json_temp")), twin);
}

TEST_F(StartUpRoadE2ETest, WithBothFilesUnreadableTheGameStartsOnTheDefaultsAndLeavesThem) {
  Unreadable("settings.json");
  Unreadable("settings.json_temp");
  const e2e::RunResult run = Start();
  EXPECT_TRUE(ReachedTheTitleRoom(run)) << run.output;
  EXPECT_NE(run.output.find("Could not read \"settings.json\": its defaults apply\n"), std::string::npos) << run.output;
  EXPECT_EQ(fs::file_size(Save("settings.json")), 0x80000000ULL);
  EXPECT_EQ(fs::file_size(Save("settings.json_temp")), 0x80000000ULL);
}

}  // namespace
