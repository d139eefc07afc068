#include "host/fs/AtomicFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "testkit/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

size_t Entries(const fs::path& folder) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++n;
  return n;
}

TEST(HostAtomicFileTest, ReplacesWholeFilesWithTheirMode) {
  testkit::ScratchDir dir("atomic");
  const std::string path = dir.File("f.bin");
  ASSERT_TRUE(host::fs::WriteFileReplacing(path.c_str(), "first", 5));
  EXPECT_EQ(Read(path), "first");
  unsigned mode = 0;
  ASSERT_TRUE(host::fs::FileMode(path.c_str(), &mode));
  EXPECT_EQ(mode, host::fs::kOrdinaryFile);
  ASSERT_TRUE(host::fs::WriteFileReplacing(path.c_str(), "2", 1, host::fs::kOwnerOnly));
  EXPECT_EQ(Read(path), "2");
  ASSERT_TRUE(host::fs::FileMode(path.c_str(), &mode));
  EXPECT_EQ(mode, host::fs::kOwnerOnly);
  ASSERT_TRUE(host::fs::WriteFileReplacing(path.c_str(), nullptr, 0));
  EXPECT_EQ(Read(path), "");
  EXPECT_EQ(Entries(dir.path()), 1u);
}

TEST(HostAtomicFileTest, FailuresLeaveTheOldFileAndNoTemporary) {
  testkit::ScratchDir dir("atomic_fail");
  EXPECT_FALSE(host::fs::WriteFileReplacing(dir.File("missing/f.bin").c_str(), "x", 1));
  // A folder in the way cannot be replaced by a file.
  fs::create_directories(dir.path() / "folder");
  EXPECT_FALSE(host::fs::WriteFileReplacing(dir.File("folder").c_str(), "x", 1));
  EXPECT_TRUE(fs::is_directory(dir.path() / "folder"));
  EXPECT_FALSE(host::fs::WriteFileReplacing(nullptr, "x", 1));
  EXPECT_FALSE(host::fs::WriteFileReplacing(dir.File("n").c_str(), nullptr, 1));
  EXPECT_EQ(Entries(dir.path()), 1u);
  EXPECT_FALSE(host::fs::FileMode(dir.File("none").c_str(), nullptr));
}

}  // namespace
