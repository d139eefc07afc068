#include "host/fs/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>

namespace host::fs {

namespace {

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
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
    if (mkdirat(parent, name, 0777) != 0 && errno != EEXIST) return -1;
    fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) return fd;
  }
  if (errno == ELOOP || errno == ENOTDIR) *refused = true;
  return -1;
}

// Moves without replacing: rename when the file system supports the no-replace flag, else a
// hard link (which fails on an existing name) and an unlink.
int MoveNoReplace(int fromDir, const char* from, int toDir, const char* to) {
  if (renameat2(fromDir, from, toDir, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  if (linkat(fromDir, from, toDir, to, 0) != 0) return -1;
  return unlinkat(fromDir, from, 0);
}

}  // namespace

bool IsRegularFile(const char* path) {
  struct stat st {};
  return ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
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
  Fd current(dup(root.get()));
  for (size_t i = 0; i < count; ++i) {
    bool refused = false;
    Fd next(OpenSubdirectory(current.get(), folders[i].c_str(), &refused));
    if (next.get() < 0) return {refused ? MoveStatus::kLinkOnTheWay : MoveStatus::kFolderNotMade, i, errno};
    current = std::move(next);
  }
  if (MoveNoReplace(root.get(), name, current.get(), leaf) != 0) {
    return {errno == EEXIST ? MoveStatus::kTargetExists : MoveStatus::kFailed, count, errno};
  }
  return {MoveStatus::kMoved, count, 0};
}

}  // namespace host::fs

namespace host::fs {

namespace {

bool MakeParentFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return true;
}

bool WriteAll(int fd, const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool WriteFileReplacing(const char* path, const void* data, size_t size) {
  if (path == nullptr || path[0] == 0) return false;
  const std::string target(path);
  if (!MakeParentFolders(target)) return false;
  std::string temporary = target + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  bool ok = WriteAll(fd, data, size) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder's entry.
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace host::fs
