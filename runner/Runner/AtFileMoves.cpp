#include "runner/Runner/AtFileMoves.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "runner/Code/Console.h"

namespace {

constexpr size_t kMaxNameBytes = 2047;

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

std::vector<std::string> SplitAt(const char* name) {
  std::vector<std::string> parts(1);
  for (const char* p = name; *p != '\0'; ++p) {
    if (*p == '@') {
      parts.emplace_back();
    } else {
      parts.back() += *p;
    }
  }
  return parts;
}

bool SafeComponent(const std::string& part) {
  return !part.empty() && part != "." && part != ".." && part.find('/') == std::string::npos;
}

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

AtFileResult AtFile_Move(const char* directory, const char* name) {
  if (std::strchr(name, '@') == nullptr) return AtFileResult::kNotAtNamed;
  const std::vector<std::string> parts = SplitAt(name);
  bool safe = std::strlen(name) <= kMaxNameBytes;
  for (const std::string& part : parts) safe = safe && SafeComponent(part);
  if (!safe) {
    DebugConsole->Output("Not moving \"%s\": the name does not spell a path inside the folder\n", name);
    return AtFileResult::kUnsafeName;
  }

  Fd root(open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (root.get() < 0) return AtFileResult::kFailed;
  Fd current(dup(root.get()));
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    bool refused = false;
    Fd next(OpenSubdirectory(current.get(), parts[i].c_str(), &refused));
    if (next.get() < 0) {
      if (refused) {
        DebugConsole->Output("Not moving \"%s\": \"%s\" is not a folder inside the working folder\n", name,
                             parts[i].c_str());
        return AtFileResult::kOutsideFolder;
      }
      DebugConsole->Output("Not moving \"%s\": cannot create folder \"%s\" (%s)\n", name, parts[i].c_str(),
                           std::strerror(errno));
      return AtFileResult::kFailed;
    }
    current = std::move(next);
  }
  if (MoveNoReplace(root.get(), name, current.get(), parts.back().c_str()) != 0) {
    if (errno == EEXIST) {
      DebugConsole->Output("Not moving \"%s\": a file of that path already exists\n", name);
      return AtFileResult::kTargetExists;
    }
    DebugConsole->Output("Not moving \"%s\": %s\n", name, std::strerror(errno));
    return AtFileResult::kFailed;
  }
  return AtFileResult::kMoved;
}

int AtFiles_MoveAll(const char* directory) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(directory)) {
    const int dirFd = dirfd(dir);
    while (dirent* entry = readdir(dir)) {
      const char* name = entry->d_name;
      if (name[0] == '.' || std::strchr(name, '@') == nullptr) continue;  // hidden, or nothing to move
      struct stat info {};
      if (fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
      if (!S_ISREG(info.st_mode)) continue;               // directories, links, devices stay
      if ((info.st_mode & S_IWUSR) == 0) continue;        // read-only files stay
      names.emplace_back(name);
    }
    closedir(dir);
  }
  int moved = 0;
  for (const std::string& name : names) {
    if (AtFile_Move(directory, name.c_str()) == AtFileResult::kMoved) ++moved;
  }
  return moved;
}
