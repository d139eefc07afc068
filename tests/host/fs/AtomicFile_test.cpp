#include "host/fs/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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

// The process's umask for the life of the value, the old one back afterwards: a new file's mode
// depends on it.
class AtomicUmask {
 public:
  explicit AtomicUmask(mode_t mask) : old_(umask(mask)) {}
  ~AtomicUmask() { umask(old_); }
  AtomicUmask(const AtomicUmask&) = delete;
  AtomicUmask& operator=(const AtomicUmask&) = delete;

 private:
  mode_t old_;
};

TEST(HostAtomicFileTest, ReplacesWholeFilesWithTheirMode) {
  const AtomicUmask usual(022);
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

TEST(HostAtomicFileTest, CopiesReplaceTheTargetWhole) {
  const AtomicUmask usual(022);
  testkit::ScratchDir dir("atomic_copy");
  const std::string source = dir.File("source.bin");
  const std::string target = dir.File("target.bin");
  // Data, a hole of a few pieces, data, and a hole up to the end.
  const std::string head = "head";
  const std::string middle(100000, 'm');
  {
    std::ofstream out(source, std::ios::binary);
    out << head;
  }
  fs::resize_file(source, 300000);
  {
    std::fstream out(source, std::ios::in | std::ios::out | std::ios::binary);
    out.seekp(200000);
    out << middle;
  }
  fs::resize_file(source, 400000);
  const std::string bytes = Read(source);
  ASSERT_TRUE(host::fs::WriteFileReplacing(target.c_str(), "old", 3));
  EXPECT_EQ(host::fs::CopyFileReplacing(source.c_str(), target.c_str()), host::fs::CopyStatus::kCopied);
  EXPECT_EQ(Read(target), bytes);
  unsigned mode = 0;
  ASSERT_TRUE(host::fs::FileMode(target.c_str(), &mode));
  EXPECT_EQ(mode, host::fs::kOrdinaryFile);
  // Onto itself, and an empty file.
  EXPECT_EQ(host::fs::CopyFileReplacing(target.c_str(), target.c_str(), host::fs::kOwnerOnly),
            host::fs::CopyStatus::kCopied);
  EXPECT_EQ(Read(target), bytes);
  ASSERT_TRUE(host::fs::FileMode(target.c_str(), &mode));
  EXPECT_EQ(mode, host::fs::kOwnerOnly);
  ASSERT_TRUE(host::fs::WriteFileReplacing(source.c_str(), nullptr, 0));
  EXPECT_EQ(host::fs::CopyFileReplacing(source.c_str(), target.c_str()), host::fs::CopyStatus::kCopied);
  EXPECT_EQ(Read(target), "");
  EXPECT_EQ(Entries(dir.path()), 2u);

  // Failures leave the target as it was and no temporary.
  fs::create_directories(dir.path() / "folder");
  struct Case {
    std::string source;
    std::string target;
    host::fs::CopyStatus status;
  };
  const Case cases[] = {
      {dir.File("none"), target, host::fs::CopyStatus::kSourceUnreadable},
      {dir.File("folder"), target, host::fs::CopyStatus::kSourceUnreadable},
      {"", target, host::fs::CopyStatus::kSourceUnreadable},
      {source, dir.File("missing/t.bin"), host::fs::CopyStatus::kTargetNotWritten},
      {source, dir.File("folder"), host::fs::CopyStatus::kTargetNotWritten},
      {source, "", host::fs::CopyStatus::kTargetNotWritten},
  };
  ASSERT_TRUE(host::fs::WriteFileReplacing(target.c_str(), "kept", 4));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source + " -> " + c.target);
    EXPECT_EQ(host::fs::CopyFileReplacing(c.source.c_str(), c.target.c_str()), c.status);
    EXPECT_EQ(Read(target), "kept");
    EXPECT_TRUE(fs::is_directory(dir.path() / "folder"));
    EXPECT_EQ(Entries(dir.path()), 3u);
  }
}

// A replaced file keeps its own permission bits (never more than the mode allows): a private file
// the game writes again must not become readable by everyone. A new file takes the umask off,
// as every file the system creates does. Writes and copies alike.
TEST(HostAtomicFileTest, PermissionBitsOfNewAndReplacedFiles) {
  struct Case {
    const char* name;
    int existing;  // -1: no file yet
    mode_t mask;
    unsigned mode;
    unsigned bits;
  };
  const Case cases[] = {
      {"new, usual umask", -1, 022, host::fs::kOrdinaryFile, 0644},
      {"new, private umask", -1, 077, host::fs::kOrdinaryFile, 0600},
      {"new owner-only, open umask", -1, 0, host::fs::kOwnerOnly, 0600},
      {"private file replaced", 0600, 022, host::fs::kOrdinaryFile, 0600},
      {"read-only file replaced", 0444, 022, host::fs::kOrdinaryFile, 0444},
      {"group-readable file replaced", 0640, 077, host::fs::kOrdinaryFile, 0640},
      {"open file replaced owner-only", 0644, 022, host::fs::kOwnerOnly, 0600},
  };
  for (const Case& c : cases) {
    for (const bool copy : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (copy ? ", copied" : ", written"));
      testkit::ScratchDir dir("atomic_modes");
      const std::string source = dir.File("source.bin");
      const std::string path = dir.File("f.bin");
      ASSERT_TRUE(host::fs::WriteFileReplacing(source.c_str(), "new", 3));
      if (c.existing >= 0) {
        ASSERT_TRUE(host::fs::WriteFileReplacing(path.c_str(), "old", 3));
        fs::permissions(path, static_cast<fs::perms>(c.existing));
      }
      {
        const AtomicUmask mask(c.mask);
        if (copy) {
          ASSERT_EQ(host::fs::CopyFileReplacing(source.c_str(), path.c_str(), c.mode), host::fs::CopyStatus::kCopied);
        } else {
          ASSERT_TRUE(host::fs::WriteFileReplacing(path.c_str(), "new", 3, c.mode));
        }
      }
      EXPECT_EQ(Read(path), "new");
      unsigned mode = 0;
      ASSERT_TRUE(host::fs::FileMode(path.c_str(), &mode));
      EXPECT_EQ(mode, c.bits);
      EXPECT_EQ(Entries(dir.path()), 2u);
    }
  }
}

// A new copy is no more open to others than its source: a private file copied stays private. The
// owner may write any copy, and a file the copy replaces keeps its own bits, as above.
TEST(HostAtomicFileTest, ANewCopyTakesNoBitsItsSourceLacks) {
  struct Case {
    const char* name;
    unsigned source;
    int existing;  // -1: no file yet
    unsigned bits;
  };
  const Case cases[] = {
      {"private source", 0600, -1, 0600},
      {"group-readable source", 0640, -1, 0640},
      {"read-only source", 0444, -1, 0644},
      {"executable source", 0755, -1, 0644},
      {"private source over an open file", 0600, 0644, 0644},
  };
  const AtomicUmask mask(022);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testkit::ScratchDir dir("atomic_copy_modes");
    const std::string source = dir.File("source.bin");
    const std::string path = dir.File("f.bin");
    ASSERT_TRUE(host::fs::WriteFileReplacing(source.c_str(), "new", 3));
    fs::permissions(source, static_cast<fs::perms>(c.source));
    if (c.existing >= 0) {
      ASSERT_TRUE(host::fs::WriteFileReplacing(path.c_str(), "old", 3));
      fs::permissions(path, static_cast<fs::perms>(c.existing));
    }
    ASSERT_EQ(host::fs::CopyFileReplacing(source.c_str(), path.c_str()), host::fs::CopyStatus::kCopied);
    EXPECT_EQ(Read(path), "new");
    unsigned mode = 0;
    ASSERT_TRUE(host::fs::FileMode(path.c_str(), &mode));
    EXPECT_EQ(mode, c.bits);
  }
}

// Any name the folder takes is written, however close to the length limit of a name; a name over
// it fails without leaving a temporary.
TEST(HostAtomicFileTest, NamesUpToTheLengthLimitAreWritten) {
  const std::string accent = "\xC3\xA9";  // two bytes
  struct Case {
    const char* name;
    std::string leaf;
    bool written;
  };
  const Case cases[] = {
      {"255 bytes", std::string(255, 'n'), true},
      {"246 bytes", std::string(246, 'n'), true},
      {"a short name", "short.txt", true},
      {"64 bytes", std::string(64, 's'), true},
      {"a two-byte character across the cut", std::string(63, 'u') + accent + std::string(190, 'u'), true},
      {"three-byte characters only", [] {
         std::string text;
         for (int i = 0; i < 85; ++i) text += "\xE6\x97\xA5";
         return text;
       }(), true},
      {"256 bytes", std::string(256, 'n'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testkit::ScratchDir dir("atomic_long");
    const std::string path = dir.File(c.leaf);
    EXPECT_EQ(host::fs::WriteFileReplacing(path.c_str(), "saved", 5), c.written);
    if (c.written) {
      EXPECT_EQ(Read(path), "saved");
      // A second write replaces the first one.
      EXPECT_TRUE(host::fs::WriteFileReplacing(path.c_str(), "again", 5));
      EXPECT_EQ(Read(path), "again");
    }
    EXPECT_EQ(Entries(dir.path()), c.written ? 1u : 0u);
  }
  // A bare name is written in the current folder.
  testkit::ScratchDir dir("atomic_bare");
  const fs::path cwd = fs::current_path();
  fs::current_path(dir.path());
  EXPECT_TRUE(host::fs::WriteFileReplacing(std::string(255, 'b').c_str(), "x", 1));
  fs::current_path(cwd);
  EXPECT_EQ(Read(dir.path() / std::string(255, 'b')), "x");
  EXPECT_EQ(Entries(dir.path()), 1u);
}

}  // namespace
