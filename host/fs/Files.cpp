/*
 * Reads, lists and moves files, with outcomes that tell why a read or a folder move failed.
 * MoveIntoFolders walks down one component at a time through OpenSubdirectory, each opened
 * relative to the one before, and ends in MoveNoReplace, which MoveFileNoReplace also uses with
 * plain paths. Fd holds the descriptors of the reading and moving functions, so their early
 * returns close them too.
 */
#include "host/fs/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace host::fs {

namespace {

// Sole owner of a descriptor; a negative number means none. Copying is barred because two owners
// would close the same number twice, the second time perhaps hitting a file opened since.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  // Closes the descriptor held so far, then takes the other's and leaves -1 there, so that the
  // other's destructor closes nothing.
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) close(fd_);
      fd_ = other.fd_;
      other.fd_ = -1;
    }
    return *this;
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// Opens (creating when missing) a directory below parent without following links, so the
// moved file cannot leave the folder through a link planted on the way.
int OpenSubdirectory(int parent, const char* name, bool* refused) {
  int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) return fd;
  if (errno == ENOENT) {
    // EEXIST is no failure here: another process may have made the name since the first open. The
    // second open judges what is there and still refuses a link.
    if (mkdirat(parent, name, 0777) != 0 && errno != EEXIST) return -1;
    fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) return fd;
  }
  // errno is still that of the last open. A link or a plain file in the way gives ELOOP or
  // ENOTDIR, which the caller reports apart from a folder that could not be made.
  if (errno == ELOOP || errno == ENOTDIR) *refused = true;
  return -1;
}

// Moves without replacing: rename when the file system supports the no-replace flag, else a
// hard link (which fails on an existing name) and an unlink.
int MoveNoReplace(int fromDir, const char* from, int toDir, const char* to) {
  if (renameat2(fromDir, from, toDir, to, RENAME_NOREPLACE) == 0) return 0;
  // These two are taken to mean that the flag is unsupported. Any other error, EEXIST among them,
  // is final and stays in errno for the caller.
  if (errno != EINVAL && errno != ENOSYS) return -1;
  if (linkat(fromDir, from, toDir, to, 0) != 0) return -1;
  return unlinkat(fromDir, from, 0);
}

}  // namespace

bool MoveFileNoReplace(const char* from, const char* to) {
  if (from == nullptr || to == nullptr || from[0] == '\0' || to[0] == '\0') return false;
  return MoveNoReplace(AT_FDCWD, from, AT_FDCWD, to) == 0;
}

bool IsRegularFile(const char* path) {
  struct stat st {};
  return ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// A directory opens read-only as well, so true does not mean a plain file.
bool CanOpenForReading(const char* path) {
  const Fd fd(open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  return fd.get() >= 0;
}

ReadOutcome ReadRegularFile(const char* path, uint64_t maxBytes, std::vector<uint8_t>* out) {
  ReadOutcome outcome;
  // Non-blocking, so that opening a pipe does not wait for a writer; it is refused below.
  const Fd fd(open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    outcome.status = ReadStatus::kCannotOpen;
    outcome.error = errno;
    return outcome;
  }
  struct stat st {};
  if (fstat(fd.get(), &st) != 0) {
    // The status is still the kFailed that outcome starts with, here and after a read error below.
    outcome.error = errno;
    return outcome;
  }
  if (!S_ISREG(st.st_mode)) {
    outcome.status = ReadStatus::kNotRegular;
    return outcome;
  }
  outcome.size = static_cast<uint64_t>(st.st_size);
  if (outcome.size > maxBytes) {
    outcome.status = ReadStatus::kTooLarge;
    return outcome;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(outcome.size));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = read(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      outcome.error = errno;
      return outcome;
    }
    if (n == 0) break;  // the file shrank while it was read
    done += static_cast<size_t>(n);
  }
  // Cuts off the zero bytes that no read filled. outcome.size keeps the size seen at opening, so
  // it can exceed the length of out, which is replaced only on this successful path.
  bytes.resize(done);
  *out = std::move(bytes);
  outcome.status = ReadStatus::kRead;
  return outcome;
}

std::vector<std::string> WritableFileNames(const char* directory) {
  std::vector<std::string> names;
  DIR* dir = opendir(directory);
  if (dir == nullptr) return names;
  const int dirFd = dirfd(dir);
  while (dirent* entry = readdir(dir)) {
    struct stat info {};
    if (fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(info.st_mode)) continue;         // directories, links, devices stay
    if ((info.st_mode & S_IWUSR) == 0) continue;  // read-only files stay
    names.emplace_back(entry->d_name);
  }
  closedir(dir);
  return names;
}

MoveOutcome MoveIntoFolders(const char* directory, const char* name, const std::string* folders, size_t count,
                            const char* leaf) {
  Fd root(open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (root.get() < 0) return {MoveStatus::kNoDirectory, 0, errno};
  // A second descriptor for the same folder: current moves down with each step, while root must
  // stay open as the place the file is moved from.
  Fd current(dup(root.get()));
  for (size_t i = 0; i < count; ++i) {
    bool refused = false;
    Fd next(OpenSubdirectory(current.get(), folders[i].c_str(), &refused));
    if (next.get() < 0) return {refused ? MoveStatus::kLinkOnTheWay : MoveStatus::kFolderNotMade, i, errno};
    // With folders a and b, current goes from directory to directory/a to directory/a/b; each
    // assignment closes the level left behind.
    current = std::move(next);
  }
  if (MoveNoReplace(root.get(), name, current.get(), leaf) != 0) {
    return {errno == EEXIST ? MoveStatus::kTargetExists : MoveStatus::kFailed, count, errno};
  }
  return {MoveStatus::kMoved, count, 0};
}

}  // namespace host::fs
