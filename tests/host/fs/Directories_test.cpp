/*
 * Checks the folder helpers of host::fs on a real disk: telling files from folders, making a
 * folder, deleting a tree and naming the current folder. The deletion tests lay out trees with
 * std::filesystem and look at the result through it too, so the helpers are not judged by their
 * own answers. A second scratch folder stands outside the tree as the target of links, and its
 * keep.txt shows whether a deletion went through one.
 */
#include "host/fs/Directories.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "testkit/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

TEST(HostDirectories, ExistenceOfFilesAndDirectories) {
  testkit::ScratchDir dir("dirs");
  std::ofstream(dir.File("f.txt")) << "x";
  EXPECT_TRUE(host::fs::FileExists(dir.File("f.txt").c_str()));
  EXPECT_FALSE(host::fs::FileExists(dir.path().c_str()));
  EXPECT_FALSE(host::fs::FileExists("/dev/null"));  // a device is no file
  EXPECT_FALSE(host::fs::FileExists(nullptr));
  EXPECT_TRUE(host::fs::DirectoryExists(dir.path().c_str()));
  EXPECT_FALSE(host::fs::DirectoryExists(dir.File("f.txt").c_str()));
  EXPECT_TRUE(host::fs::MakeDirectory(dir.File("d").c_str()));
  // The folder was made one line earlier, so an existing folder counts as a failure.
  EXPECT_FALSE(host::fs::MakeDirectory(dir.File("d").c_str()));
}

TEST(HostDirectories, DeleteTreeRemovesReadOnlyEntriesButNeverFollowsLinks) {
  testkit::ScratchDir dir("dirs");
  testkit::ScratchDir outside("outside");
  std::ofstream(outside.File("keep.txt")) << "keep";
  const fs::path tree = dir.path() / "tree";
  fs::create_directories(tree / "a" / "b");
  std::ofstream((tree / "a" / "ro.txt").string()) << "x";
  fs::permissions(tree / "a" / "ro.txt", fs::perms::owner_read);
  std::ofstream((tree / "a" / "b" / "deep.txt").string()) << "y";
  // Without the write bit on b, an ordinary user cannot unlink deep.txt, so deletion has to
  // restore the bit first. The mode of ro.txt itself does not stop its unlinking.
  fs::permissions(tree / "a" / "b", fs::perms::owner_read | fs::perms::owner_exec);
  fs::create_directory_symlink(outside.path(), tree / "link");
  EXPECT_TRUE(host::fs::DeleteTree(tree.c_str()));
  EXPECT_FALSE(fs::exists(tree));
  EXPECT_TRUE(fs::exists(outside.File("keep.txt")));
  // The tree is already gone: a missing path gives false.
  EXPECT_FALSE(host::fs::DeleteTree(tree.c_str()));
}

// A link given as the tree itself is no folder to empty, with or without trailing slashes (which
// would make the system follow it).
TEST(HostDirectories, DeleteTreeOfALinkLeavesWhatItPointsAt) {
  testkit::ScratchDir dir("dirs");
  testkit::ScratchDir outside("outside");
  std::ofstream(outside.File("keep.txt")) << "keep";
  const fs::path link = dir.path() / "link";
  fs::create_directory_symlink(outside.path(), link);
  for (const std::string& given : {link.string(), link.string() + "/", link.string() + "//"}) {
    EXPECT_FALSE(host::fs::DeleteTree(given.c_str())) << given;
    EXPECT_TRUE(fs::exists(outside.File("keep.txt"))) << given;
    // The link must survive each refusal, as the next spelling uses it again.
    EXPECT_TRUE(fs::is_symlink(link)) << given;
  }
  // A real folder named with a trailing slash still goes.
  fs::create_directories(dir.path() / "tree" / "a");
  std::ofstream((dir.path() / "tree" / "a" / "f.txt").string()) << "x";
  EXPECT_TRUE(host::fs::DeleteTree((dir.path() / "tree").string().append("/").c_str()));
  EXPECT_FALSE(fs::exists(dir.path() / "tree"));
}

TEST(HostDirectories, CurrentDirectory) { EXPECT_EQ(host::fs::CurrentDirectory(), fs::current_path().string()); }

}  // namespace
