/*
 * Exercises moving files whose names contain @ into subfolders of a working folder, where each @
 * stands for a folder separator. AtFiles_MoveAll is run over a whole folder and returns how many
 * files it moved, while AtFile_Move takes one name and returns an AtFileResult telling why it
 * stayed. The tests use real files in a scratch folder, and several also compare the captured
 * debug console text with the exact refusal message.
 */
#include "runner/Runner/AtFileMoves.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "testkit/ConsoleCapture.h"
#include "testkit/ScratchDir.h"

namespace at_file_moves_test {

namespace fs = std::filesystem;

class AtFileMovesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    work_ = root_ / "work";
    fs::create_directories(work_);
  }
  // The read-only file gets its permissions back before the scratch folder is removed with it.
  void TearDown() override {
    // Few tests create this file, so the error code overload keeps a missing file from throwing
    // here.
    std::error_code ignored;
    fs::permissions(work_ / "ro@file.txt", fs::perms::owner_all, ignored);
  }
  void Write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
  std::string Read(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  ConsoleCapture console_;
  testkit::ScratchDir scratch_{"atfiles"};
  // A reference into scratch_, which must therefore be declared first.
  const fs::path& root_ = scratch_.path();
  fs::path work_;
};

TEST_F(AtFileMovesTest, ThreeWordsEndUpTwoFoldersDeep) {
  Write(work_ / "music@level1@theme.ogg", "tune");
  EXPECT_EQ(AtFiles_MoveAll(work_.c_str()), 1);
  EXPECT_EQ(Read(work_ / "music" / "level1" / "theme.ogg"), "tune");
  EXPECT_FALSE(fs::exists(work_ / "music@level1@theme.ogg"));
  EXPECT_EQ(console_.Debug(), "");
}

TEST_F(AtFileMovesTest, ReadOnlyHiddenLinkedAndPlainFilesStay) {
  Write(work_ / "ro@file.txt", "r");
  fs::permissions(work_ / "ro@file.txt", fs::perms::owner_read);
  Write(work_ / ".hidden@file.txt", "h");
  Write(work_ / "plain.txt", "p");
  fs::create_directory(work_ / "dir@name");
  // The link's target is a regular file, so a check that followed the link would take it for a
  // movable one.
  fs::create_symlink(work_ / "plain.txt", work_ / "link@file.txt");
  EXPECT_EQ(AtFiles_MoveAll(work_.c_str()), 0);
  for (const char* name : {"ro@file.txt", ".hidden@file.txt", "plain.txt", "dir@name", "link@file.txt"}) {
    // symlink_status looks at the link itself, not at plain.txt behind it.
    EXPECT_TRUE(fs::exists(fs::symlink_status(work_ / name))) << name;
  }
  EXPECT_FALSE(fs::exists(work_ / "ro"));
  EXPECT_FALSE(fs::exists(work_ / "link"));
}

TEST_F(AtFileMovesTest, UnsafeNamesAreSkippedWithAConsoleLine) {
  const char* names[] = {"@etc@passwd", "..@escape.txt", "a@..@..@escape.txt", "a@@b.txt", "trail@", "a@.@b.txt"};
  for (const char* name : names) {
    Write(work_ / name, "x");
    console_.Clear();
    EXPECT_EQ(AtFile_Move(work_.c_str(), name), AtFileResult::kUnsafeName) << name;
    EXPECT_EQ(console_.Debug(),
              std::string("Not moving \"") + name + "\": the name does not spell a path inside the folder\n");
    EXPECT_TRUE(fs::exists(work_ / name)) << name;
  }
  EXPECT_FALSE(fs::exists(root_ / "escape.txt"));
}

TEST_F(AtFileMovesTest, OverlongNamesAreSkipped) {
  // 2201 characters in all. No file is written, so the name alone decides the result.
  const std::string name = std::string(1100, 'a') + "@" + std::string(1100, 'b');
  EXPECT_EQ(AtFile_Move(work_.c_str(), name.c_str()), AtFileResult::kUnsafeName);
}

TEST_F(AtFileMovesTest, AFolderLinkCannotLeadOutside) {
  fs::create_directory(root_ / "outside");
  // "sneaky" passes for a folder when followed, but it resolves to a sibling of the working
  // folder.
  fs::create_directory_symlink(root_ / "outside", work_ / "sneaky");
  Write(work_ / "sneaky@file.txt", "x");
  EXPECT_EQ(AtFile_Move(work_.c_str(), "sneaky@file.txt"), AtFileResult::kOutsideFolder);
  EXPECT_FALSE(fs::exists(root_ / "outside" / "file.txt"));
  EXPECT_TRUE(fs::exists(work_ / "sneaky@file.txt"));
  EXPECT_EQ(console_.Debug(),
            "Not moving \"sneaky@file.txt\": \"sneaky\" is not a folder inside the working folder\n");
}

TEST_F(AtFileMovesTest, AnExistingTargetIsNeverOverwritten) {
  fs::create_directories(work_ / "a");
  Write(work_ / "a" / "b.txt", "old");
  Write(work_ / "a@b.txt", "new");
  EXPECT_EQ(AtFile_Move(work_.c_str(), "a@b.txt"), AtFileResult::kTargetExists);
  EXPECT_EQ(Read(work_ / "a" / "b.txt"), "old");
  EXPECT_EQ(Read(work_ / "a@b.txt"), "new");
  EXPECT_EQ(console_.Debug(), "Not moving \"a@b.txt\": a file of that path already exists\n");
}

TEST_F(AtFileMovesTest, AFileInTheWayOfAFolderIsReported) {
  Write(work_ / "a", "file");
  Write(work_ / "a@b.txt", "x");
  // A plain file where a folder is needed gives the same result as a link leading out.
  EXPECT_EQ(AtFile_Move(work_.c_str(), "a@b.txt"), AtFileResult::kOutsideFolder);
  EXPECT_EQ(Read(work_ / "a"), "file");
}

}  // namespace at_file_moves_test
