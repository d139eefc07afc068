#include "runner/Support/FileHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testkit/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

TEST(FileHelpers, PathPartsOnBothSeparators) {
  struct Case {
    const char* path;
    const char* name;
    const char* directory;
    const char* extension;
    const char* drive;
  };
  const Case cases[] = {
      {"a/b\\c.txt", "c.txt", "a/b", ".txt", ""},
      {"archive.tar.gz", "archive.tar.gz", "", ".gz", ""},
      {"file.txt", "file.txt", "", ".txt", ""},
      {"C:\\x\\y.png", "y.png", "C:\\x", ".png", "C:"},
      {"C:", "C:", "", "", "C:"},
      {"/abs", "abs", "", "", ""},  // a separator in first place leaves no directory
      {"/home/u/save.ini", "save.ini", "/home/u", ".ini", ""},
      {"dir/", "", "dir", "", ""},
      {"my.dir/file", "file", "my.dir", "", ""},  // a dot of a folder is no extension
      {"d\xC3\xA9j\xC3\xA0/\xE6\x97\xA5.\xC3\xA9t\xC3\xA9", "\xE6\x97\xA5.\xC3\xA9t\xC3\xA9", "d\xC3\xA9j\xC3\xA0",
       ".\xC3\xA9t\xC3\xA9", ""},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(File_GetName(c.path), c.name) << c.path;
    EXPECT_EQ(File_GetDirectory(c.path), c.directory) << c.path;
    EXPECT_EQ(File_GetExtension(c.path), c.extension) << c.path;
    EXPECT_EQ(File_GetDrive(c.path), c.drive) << c.path;
  }
  EXPECT_EQ(File_GetName(nullptr), "");
  EXPECT_EQ(File_GetDirectory(nullptr), "");
}

TEST(FileHelpers, StripTrailingSeparatorOnlyFromTwoCharactersOn) {
  EXPECT_EQ(Path_StripTrailingBackslash("a\\"), "a");
  EXPECT_EQ(Path_StripTrailingBackslash("a/b/"), "a/b");
  EXPECT_EQ(Path_StripTrailingBackslash("/"), "/");
  EXPECT_EQ(Path_StripTrailingBackslash("a//"), "a/");
}

TEST(FileHelpers, CreateDirectoryTreeMakesEveryLevel) {
  testkit::ScratchDir dir("tree");
  EXPECT_FALSE(File_CreateDirectoryTree(nullptr));
  EXPECT_FALSE(File_CreateDirectoryTree(""));
  EXPECT_TRUE(File_CreateDirectoryTree("C:"));
  const std::string path = dir.File("x/y/z/");
  EXPECT_TRUE(File_CreateDirectoryTree(path.c_str()));
  EXPECT_TRUE(fs::is_directory(dir.path() / "x" / "y" / "z"));
  EXPECT_TRUE(File_CreateDirectoryTree(path.c_str()));  // existing
  std::ofstream(dir.File("plain")) << "x";
  EXPECT_FALSE(File_CreateDirectoryTree(dir.File("plain/sub").c_str()));
  // A relative path whose first level is missing has the empty text as parent.
  EXPECT_FALSE(File_CreateDirectoryTree("kw-no-such-level/sub"));
}

TEST(FileHelpers, DeleteDirectoryRemovesATreeWithAReadOnlyFile) {
  testkit::ScratchDir dir("tree");
  fs::create_directories(dir.path() / "t" / "u");
  std::ofstream(dir.File("t/u/ro.txt")) << "x";
  fs::permissions(dir.path() / "t" / "u" / "ro.txt", fs::perms::owner_read);
  EXPECT_TRUE(File_DirectoryExists(dir.File("t").c_str()));
  EXPECT_TRUE(File_Exists(dir.File("t/u/ro.txt").c_str()));
  EXPECT_TRUE(File_DeleteDirectory(dir.File("t").c_str()));
  EXPECT_FALSE(fs::exists(dir.path() / "t"));
  EXPECT_FALSE(File_DeleteDirectory(nullptr));
}

TEST(FileHelpers, CurrentDirectory) { EXPECT_EQ(GetCurrentDirectoryUtf8(), fs::current_path().string()); }

}  // namespace
