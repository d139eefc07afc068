/*
 * Exercises path splitting, which is pure text work, and directory creation and removal, which run
 * against scratch folders on the real file system. Both '/' and '\' count as separators
 * throughout. The creation tests check the returned result and also what is on disk afterwards,
 * since a true result does not always mean that a folder was made.
 */
#include "runner/Support/FileHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testkit/ChildProcess.h"
#include "testkit/ScratchDir.h"

namespace file_helpers_test {

namespace fs = std::filesystem;

TEST(FileHelpers, PathPartsOnBothSeparators) {
  struct Case {
    const char* path;
    const char* name;
    const char* directory;
    const char* extension;
    const char* drive;
  };
  // The last separator of either kind splits the path: "a/b\c.txt" gives the name "c.txt" and the
  // directory "a/b", whose inner '/' is kept. The extension keeps its dot and starts at the last
  // dot of the name, so "archive.tar.gz" gives ".gz".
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
  // One call removes a single separator, so a doubled one leaves the other behind.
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
  // "plain" is a regular file, so no level can be made below it.
  EXPECT_FALSE(File_CreateDirectoryTree(dir.File("plain/sub").c_str()));
  // A relative path whose first level is missing has the empty text as parent.
  EXPECT_FALSE(File_CreateDirectoryTree("kw-no-such-level/sub"));
}

// A script may name a path of any depth: the levels are made one after the other with little
// memory, up to the first level the system refuses.
TEST(FileHelpers, CreateDirectoryTreeOfAnyDepthNeedsLittleMemory) {
  testkit::ScratchDir dir("deep_tree");
  std::string deep = dir.path().string();
  // 40000 levels of two characters each add 80000 characters to the path.
  for (int i = 0; i < 40000; ++i) deep += "/a";
  deep += "/";
  // The work runs in a child process, so running out of memory or crashing shows up as a result
  // instead of ending the test program. The exit code is 1 for true and 0 for false, so the
  // expected 0 means that the call reported failure.
  const testkit::ChildResult run = testkit::RunInChild([&] { return File_CreateDirectoryTree(deep.c_str()) ? 1 : 0; });
  EXPECT_FALSE(run.overMemory);
  EXPECT_EQ(run.signal, 0) << run.output;
  // Far longer than any path the system takes.
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // The levels made before the refusal stay on disk; nothing is rolled back.
  EXPECT_TRUE(fs::is_directory(dir.path() / "a" / "a" / "a"));
}

TEST(FileHelpers, CreateDirectoryTreeResultsLevelByLevel) {
  testkit::ScratchDir dir("tree_levels");
  const fs::path cwd = fs::current_path();
  // The relative rows and "plain" below resolve against the scratch folder, so the working
  // directory must change before the file is written. It is put back at the end, before the
  // scratch folder goes out of scope.
  fs::current_path(dir.path());
  std::ofstream("plain") << "x";
  struct Case {
    std::string path;
    bool made;
    std::vector<std::string> folders;  // folders there afterwards
    std::vector<std::string> absent;   // names still missing
  };
  const std::string base = dir.path().string();
  // The rows run in order on the same folder and build on each other: "x/y/w\" and "x/n" need the
  // "x" made by the first row. "ab" reports success without making anything, because a
  // two-character path is taken for a drive, whereas "abc" fails.
  const Case cases[] = {
      {base + "/x/y/z", true, {"x", "x/y", "x/y/z"}, {}},
      {base + "/x/y/w\\", true, {"x/y/w"}, {}},
      {base + "/p//q/", true, {"p", "p/q"}, {}},
      {base + "/plain/sub/deeper", false, {}, {"plain/sub"}},
      {base, true, {}, {}},
      {"rel/sub", false, {}, {"rel"}},  // a missing first level has the empty text as parent
      {"ab", true, {}, {"ab"}},          // two characters: a drive
      {"abc", false, {}, {"abc"}},
      {"x/n", true, {"x/n"}, {}},  // an existing first level
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(File_CreateDirectoryTree(c.path.c_str()), c.made);
    for (const std::string& folder : c.folders) EXPECT_TRUE(fs::is_directory(dir.path() / folder)) << folder;
    for (const std::string& name : c.absent) EXPECT_FALSE(fs::exists(dir.path() / name)) << name;
  }
  fs::current_path(cwd);
}

TEST(FileHelpers, DeleteDirectoryRemovesATreeWithAReadOnlyFile) {
  testkit::ScratchDir dir("tree");
  fs::create_directories(dir.path() / "t" / "u");
  std::ofstream(dir.File("t/u/ro.txt")) << "x";
  // The permission is cut down after the file is written, as it could not be opened for writing
  // afterwards.
  fs::permissions(dir.path() / "t" / "u" / "ro.txt", fs::perms::owner_read);
  EXPECT_TRUE(File_DirectoryExists(dir.File("t").c_str()));
  EXPECT_TRUE(File_Exists(dir.File("t/u/ro.txt").c_str()));
  EXPECT_TRUE(File_DeleteDirectory(dir.File("t").c_str()));
  EXPECT_FALSE(fs::exists(dir.path() / "t"));
  EXPECT_FALSE(File_DeleteDirectory(nullptr));
}

TEST(FileHelpers, CurrentDirectory) { EXPECT_EQ(GetCurrentDirectoryUtf8(), fs::current_path().string()); }

}  // namespace file_helpers_test
