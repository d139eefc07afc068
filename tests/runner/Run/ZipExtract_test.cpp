#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "runner/Run/ZipExtract.h"
#include "runner/Support/Paths.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

// The archive is written by Python's zipfile, which stores entry names as given.
bool WriteArchive(const fs::path& path) {
  const std::string script =
      "import zipfile,sys\n"
      "z=zipfile.ZipFile(sys.argv[1],'w')\n"
      "z.writestr('ok/a.txt','hello')\n"
      "z.writestr(zipfile.ZipInfo('dir/'),'')\n"
      "z.writestr('../escape.txt','out')\n"
      "z.writestr('sub/../../escape2.txt','out')\n"
      "z.writestr('/abs.txt','out')\n"
      "z.close()\n";
  const fs::path scriptPath = path.parent_path() / "make_zip.py";
  std::ofstream(scriptPath) << script;
  const std::string command = "python3 '" + scriptPath.string() + "' '" + path.string() + "'";
  return std::system(command.c_str()) == 0;
}

TEST(ZipExtract, WritesEntriesInsideTheFolderOnlyAndCountsEveryEntry) {
  testkit::ScratchDir scratch("zip");
  const fs::path area = scratch.path() / "area";
  fs::create_directories(area / "unpack");
  const fs::path archive = scratch.path() / "in.zip";
  ASSERT_TRUE(WriteArchive(archive));
  Paths_SetSavePrePend((area.string() + "/").c_str());
  ConsoleCapture consoles;
  char names[3][32] = {};
  const int32_t count = Zip_ExtractAll(archive.string().c_str(), "unpack", 3, 32, &names[0][0]);
  Paths_SetSavePrePend(nullptr);

  EXPECT_EQ(count, 5);  // the folder entry counts though nothing is written for it
  std::ifstream a(area / "unpack" / "ok" / "a.txt");
  std::string text;
  a >> text;
  EXPECT_EQ(text, "hello");
  EXPECT_FALSE(fs::exists(area / "unpack" / "dir"));
  EXPECT_FALSE(fs::exists(area / "escape.txt"));
  EXPECT_FALSE(fs::exists(scratch.path() / "escape.txt"));
  EXPECT_FALSE(fs::exists(scratch.path() / "escape2.txt"));
  EXPECT_FALSE(fs::exists(area / "escape2.txt"));
  EXPECT_FALSE(fs::exists("/abs.txt"));
  EXPECT_STREQ(names[0], "unpack/ok/a.txt");
  EXPECT_STREQ(names[1], "unpack/dir/");
  EXPECT_STREQ(names[2], "unpack/../escape.txt");
  const std::string refused = "UNZIP: Failed to write compressed file entry :o\n";
  // The two ".." names are refused; a leading '/' only doubles the separator inside the folder.
  EXPECT_EQ(consoles.Debug(), refused + refused);
}

TEST(ZipExtract, AnArchiveThatDoesNotOpenGivesZero) {
  ConsoleCapture consoles;
  EXPECT_EQ(Zip_ExtractAll("/nonexistent/none.zip", "x", 0, 0, nullptr), 0);
  EXPECT_EQ(consoles.Debug(), "Unable to open /nonexistent/none.zip for decompression\n");
}

}  // namespace
