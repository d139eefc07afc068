// load_csv and zip_unzip as scripts call them: files found through the sandbox (the save area
// first, then the game bundle), the CSV table's cells, and the counts and messages of zip_unzip.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runner/Code/CodeSeams.h"
#include "runner/Function/Function_Data.h"
#include "runner/Graphics/Window.h"
#include "runner/Room/RoomSeams.h"
#include "runner/Run/RunSeams.h"
#include "runner/Runner/Subsystems.h"
#include "runner/Support/CDS_Grid.h"
#include "runner/Support/DS_TestSupport.h"
#include "runner/Support/Paths.h"
#include "testkit/ScratchDir.h"

namespace data_files_test {

namespace fs = std::filesystem;
using Table = std::vector<std::vector<std::string>>;

class DataFilesTest : public DsTest {
 protected:
  void SetUp() override {
    DsTest::SetUp();
    int index = -1;
    if (!Code_Function_Find("load_csv", &index)) DataFiles_RegisterBuiltins();
    // The wiring installs the CSV reader's file resolver.
    Runner_InstallSubsystems();
    oldCwd = fs::current_path();
    fs::create_directories(dir.path() / "save");
    fs::create_directories(dir.path() / "game");
    root = fs::weakly_canonical(dir.path()).string();
    Paths_SetSavePrePend((root + "/save/").c_str());
    Paths_SetDataFilePath((root + "/game/data.win").c_str());
    fs::current_path(root + "/game");
    console.Clear();
  }
  void TearDown() override {
    fs::current_path(oldCwd);
    Paths_SetSavePrePend("");
    Paths_SetDataFilePath("");
    Code_ResetSeams();
    Room_ResetSeams();
    Run_ResetSeams();
    Window_ResetSeams();
    DsTest::TearDown();
  }
  void Put(const std::string& relative, const std::string& bytes) {
    const fs::path path = fs::path(root) / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static Table Cells(int32_t index) {
    const CDS_Grid* grid = DsGrid_Lookup(index);
    Table rows(static_cast<size_t>(grid->height));
    for (int y = 0; y < grid->height; ++y) {
      for (int x = 0; x < grid->width; ++x) {
        const RValue* cell = grid->Cell(x, y);
        rows[static_cast<size_t>(y)].push_back(cell->kind == VALUE_STRING ? RValue_GetText(cell) : "<0>");
      }
    }
    return rows;
  }

  testkit::ScratchDir dir{"data_files"};
  fs::path oldCwd;
  std::string root;
};

TEST_F(DataFilesTest, LoadCsvReadsOneTableFromTheSaveAreaOrTheBundle) {
  // Quotes, commas inside quotes, doubled quotes, CR LF and a lone CR, a blank line (its own row)
  // and UTF-8 text.
  Put("game/text.csv",
      "key,en,ja\r\n"
      "greet,\"Hello, traveller\",\xe3\x81\x93\xe3\x82\x93\xe3\x81\xab\xe3\x81\xa1\xe3\x81\xaf\r\n"
      "\r\n"
      "quote,\"She said \"\"run\"\"\",\xc3\xa9t\xc3\xa9\r"
      "last,Bye,\r\n");
  const int32_t grid = static_cast<int32_t>(Call("load_csv", {"text.csv"}).num());
  ASSERT_GE(grid, 0);
  EXPECT_EQ(Cells(grid), (Table{{"key", "en", "ja"},
                                {"greet", "Hello, traveller", "\xe3\x81\x93\xe3\x82\x93\xe3\x81\xab\xe3\x81\xa1\xe3\x81\xaf"},
                                {"", "<0>", "<0>"},
                                {"quote", "She said \"run\"", "\xc3\xa9t\xc3\xa9"},
                                {"last", "Bye", ""}}));
  // A file of the same name in the save area comes first.
  Put("save/text.csv", "saved\n");
  const int32_t saved = static_cast<int32_t>(Call("load_csv", {"text.csv"}).num());
  ASSERT_GE(saved, 0);
  EXPECT_EQ(Cells(saved), (Table{{"saved"}}));
  // Missing and empty files give -1.
  EXPECT_EQ(Call("load_csv", {"missing.csv"}).num(), -1);
  Put("game/empty.csv", "");
  EXPECT_EQ(Call("load_csv", {"empty.csv"}).num(), -1);
  EXPECT_EQ(console.Main(), "");
}

TEST_F(DataFilesTest, LoadCsvReadsAFileWhosePathIsLong) {
  // Folders deep enough that the whole path runs past a thousand bytes, as other file built-ins
  // take it.
  std::string folders;
  for (int i = 0; i < 12; ++i) folders += std::string(100, static_cast<char>('a' + i)) + "/";
  Put("save/" + folders + "deep.csv", "x,y\n");
  ASSERT_GT((root + "/save/" + folders).size(), 1100u);
  const int32_t grid = static_cast<int32_t>(Call("load_csv", {(folders + "deep.csv").c_str()}).num());
  ASSERT_GE(grid, 0);
  EXPECT_EQ(Cells(grid), (Table{{"x", "y"}}));
}

TEST_F(DataFilesTest, LoadCsvWantsAFileName) {
  for (const Val& argument : {Val(3), Val()}) {
    console.Clear();
    EXPECT_EQ(Call("load_csv", {argument}).num(), -1);
    EXPECT_TRUE(Reported("load_csv - parameter should be a filename")) << console.Main();
  }
}

// Python's zipfile writes the archives.
bool WriteZip(const std::string& path, const std::string& entries) {
  const std::string script = path + ".py";
  std::ofstream(script) << "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED)\n"
                        << entries << "z.close()\n";
  return std::system(("python3 '" + script + "' '" + path + "'").c_str()) == 0;
}

TEST_F(DataFilesTest, ZipUnzipExtractsIntoTheSaveAreaAndCountsEntries) {
  ASSERT_TRUE(WriteZip(root + "/game/pack.zip",
                       "z.writestr('a.txt','alpha')\nz.writestr('deep/b.txt','beta')\n"
                       "z.writestr('../outside.txt','no')\n"));
  EXPECT_EQ(Call("zip_unzip", {"pack.zip", "unpacked"}).num(), 3);
  std::ifstream a(root + "/save/unpacked/a.txt");
  std::string text;
  a >> text;
  EXPECT_EQ(text, "alpha");
  EXPECT_TRUE(fs::exists(root + "/save/unpacked/deep/b.txt"));
  EXPECT_FALSE(fs::exists(root + "/save/outside.txt"));
  EXPECT_FALSE(fs::exists(root + "/outside.txt"));
  // The save area's copy of an archive comes before the bundle's.
  ASSERT_TRUE(WriteZip(root + "/save/pack.zip", "z.writestr('only.txt','x')\n"));
  EXPECT_EQ(Call("zip_unzip", {"pack.zip", "second"}).num(), 1);
  EXPECT_TRUE(fs::exists(root + "/save/second/only.txt"));
  // An archive that is not there, or not a zip, gives 0 and the debug line.
  console.Clear();
  EXPECT_EQ(Call("zip_unzip", {"none.zip", "x"}).num(), 0);
  EXPECT_EQ(console.Debug(), "Unable to open " + root + "/save/none.zip for decompression\n");
  Put("save/junk.zip", "not a zip at all");
  console.Clear();
  EXPECT_EQ(Call("zip_unzip", {"junk.zip", "x"}).num(), 0);
  EXPECT_EQ(console.Debug(), "Unable to open " + root + "/save/junk.zip for decompression\n");
}

}  // namespace data_files_test
