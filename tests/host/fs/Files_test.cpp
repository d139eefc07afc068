/*
 * Checks, in a fresh scratch folder per test, which entries count as regular or writable files and
 * how a file is moved into nested folders. The move tests compare the returned status, and where
 * it matters the errno value or folder index, with what is then on disk. A refused move is
 * expected to leave the source where it was and the target untouched.
 */
#include "host/fs/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testkit/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

class HostFilesTest : public ::testing::Test {
 protected:
  // The read-only file gets its permissions back before the scratch folder is removed with it.
  void TearDown() override {
    // Most tests make no ro.txt, and the overload without an error code would throw for the
    // missing file.
    std::error_code ignored;
    fs::permissions(root_ / "ro.txt", fs::perms::owner_all, ignored);
  }
  void Write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
  std::string Read(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  testkit::ScratchDir scratch_{"host_files"};
  // Bound to scratch_, so it has to stay declared after it: members are initialised in declaration
  // order.
  const fs::path& root_ = scratch_.path();
};

TEST_F(HostFilesTest, PlainFilesAreRegularFoldersAndMissingOnesAreNot) {
  Write(root_ / "a.txt", "a");
  fs::create_directory(root_ / "dir");
  fs::create_symlink(root_ / "a.txt", root_ / "link");
  EXPECT_TRUE(host::fs::IsRegularFile((root_ / "a.txt").c_str()));
  EXPECT_TRUE(host::fs::IsRegularFile((root_ / "link").c_str()));  // the link is followed
  EXPECT_FALSE(host::fs::IsRegularFile((root_ / "dir").c_str()));
  EXPECT_FALSE(host::fs::IsRegularFile((root_ / "missing").c_str()));
}

TEST_F(HostFilesTest, WritableFileNamesLeaveOutLinksFoldersAndReadOnlyFiles) {
  Write(root_ / "a.txt", "a");
  Write(root_ / ".hidden", "h");
  Write(root_ / "ro.txt", "r");
  fs::permissions(root_ / "ro.txt", fs::perms::owner_read);
  fs::create_directory(root_ / "dir");
  fs::create_symlink(root_ / "a.txt", root_ / "link");
  std::vector<std::string> names = host::fs::WritableFileNames(root_.c_str());
  // A folder is listed in no fixed order. After sorting, ".hidden" comes first because '.' is
  // below 'a' in ASCII.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".hidden", "a.txt"}));
  // A missing folder gives an empty list, the same answer as a folder with nothing to list.
  EXPECT_TRUE(host::fs::WritableFileNames((root_ / "missing").c_str()).empty());
}

TEST_F(HostFilesTest, MoveCreatesTheFoldersOnTheWay) {
  Write(root_ / "from", "data");
  const std::string folders[] = {"x", "y"};
  // Neither x nor x/y exists yet, so both are made before the file lands at x/y/to.
  const host::fs::MoveOutcome outcome = host::fs::MoveIntoFolders(root_.c_str(), "from", folders, 2, "to");
  EXPECT_EQ(outcome.status, host::fs::MoveStatus::kMoved);
  EXPECT_EQ(Read(root_ / "x" / "y" / "to"), "data");
  EXPECT_FALSE(fs::exists(root_ / "from"));
}

TEST_F(HostFilesTest, MoveNeverReplacesAFile) {
  Write(root_ / "from", "new");
  Write(root_ / "to", "old");
  // No folders, given as null with a count of 0, puts the target directly in the root.
  const host::fs::MoveOutcome outcome = host::fs::MoveIntoFolders(root_.c_str(), "from", nullptr, 0, "to");
  EXPECT_EQ(outcome.status, host::fs::MoveStatus::kTargetExists);
  EXPECT_EQ(outcome.error, EEXIST);
  EXPECT_EQ(Read(root_ / "to"), "old");
  EXPECT_EQ(Read(root_ / "from"), "new");
}

TEST_F(HostFilesTest, MoveRefusesALinkOnTheWay) {
  Write(root_ / "from", "data");
  fs::create_directory(root_ / "elsewhere");
  // The link leads to a real folder, so a move that followed it would succeed and leave the file
  // at elsewhere/to.
  fs::create_directory_symlink(root_ / "elsewhere", root_ / "x");
  const std::string folders[] = {"x"};
  const host::fs::MoveOutcome outcome = host::fs::MoveIntoFolders(root_.c_str(), "from", folders, 1, "to");
  EXPECT_EQ(outcome.status, host::fs::MoveStatus::kLinkOnTheWay);
  // The index into folders of the entry that stopped the move, here "x" at 0.
  EXPECT_EQ(outcome.folder, 0u);
  EXPECT_FALSE(fs::exists(root_ / "elsewhere" / "to"));
  EXPECT_TRUE(fs::exists(root_ / "from"));
}

TEST_F(HostFilesTest, MoveReportsAFolderThatCannotBeMade) {
  Write(root_ / "from", "data");
  const std::string folders[] = {"x", std::string(300, 'n')};  // longer than a name may be
  const host::fs::MoveOutcome outcome = host::fs::MoveIntoFolders(root_.c_str(), "from", folders, 2, "to");
  EXPECT_EQ(outcome.status, host::fs::MoveStatus::kFolderNotMade);
  // "x" at index 0 is no obstacle; the 300-byte name at index 1 is the one reported, with the
  // system's error beside it.
  EXPECT_EQ(outcome.folder, 1u);
  EXPECT_EQ(outcome.error, ENAMETOOLONG);
}

TEST_F(HostFilesTest, MoveFromAMissingDirectoryOrOfAMissingFile) {
  EXPECT_EQ(host::fs::MoveIntoFolders((root_ / "missing").c_str(), "from", nullptr, 0, "to").status,
            host::fs::MoveStatus::kNoDirectory);
  // The root exists here and the source does not, which gives the general failure, with ENOENT
  // telling the cause, and not kNoDirectory.
  const host::fs::MoveOutcome outcome = host::fs::MoveIntoFolders(root_.c_str(), "from", nullptr, 0, "to");
  EXPECT_EQ(outcome.status, host::fs::MoveStatus::kFailed);
  EXPECT_EQ(outcome.error, ENOENT);
}

}  // namespace
