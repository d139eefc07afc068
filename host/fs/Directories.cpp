/*
 * Tests for existence, creates single directories, deletes whole trees and reads the working
 * directory. Failures come back as false or an empty string, with no reason attached. DeleteTree
 * opens the top directory and hands the descriptor to EmptyDirectory, which calls itself for each
 * subdirectory and names entries relative to the open directory, not by full path.
 */
#include "host/fs/Directories.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace host::fs {

// Links are followed, so a dangling link counts as missing, while a pipe or socket counts as a
// file.
bool FileExists(const char* path) {
  struct stat st {};
  if (path == nullptr || ::stat(path, &st) != 0) return false;
  return !S_ISDIR(st.st_mode) && !S_ISCHR(st.st_mode) && !S_ISBLK(st.st_mode);
}

bool DirectoryExists(const char* path) {
  struct stat st {};
  return path != nullptr && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeDirectory(const char* path) { return path != nullptr && ::mkdir(path, 0777) == 0; }

namespace {

// Removes the entries of the open directory `dirFd`; the descriptor is consumed.
bool EmptyDirectory(int dirFd) {
  // On success dir owns dirFd: the calls below may still use the number, but closedir is what
  // closes it.
  DIR* dir = ::fdopendir(dirFd);
  if (dir == nullptr) {
    ::close(dirFd);
    return false;
  }
  bool ok = true;
  while (ok) {
    dirent* entry = ::readdir(dir);
    if (entry == nullptr) break;
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    struct stat st {};
    // Looks at the entry itself, so that a link to a directory shows as a link and is unlinked,
    // not walked into.
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      ok = false;
      break;
    }
    if (S_ISDIR(st.st_mode)) {
      // A read-only directory cannot have its entries removed: make it writable first.
      if ((st.st_mode & S_IWUSR) == 0) ::fchmodat(dirFd, name, st.st_mode | S_IRWXU, 0);
      const int child = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      ok = child >= 0 && EmptyDirectory(child) && ::unlinkat(dirFd, name, AT_REMOVEDIR) == 0;
    } else {
      if (S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0) ::fchmodat(dirFd, name, st.st_mode | S_IWUSR, 0);
      ok = ::unlinkat(dirFd, name, 0) == 0;
    }
  }
  ::closedir(dir);
  return ok;
}

}  // namespace

bool DeleteTree(const char* path) {
  if (path == nullptr) return false;
  // A trailing slash makes the system follow a link in the last place despite O_NOFOLLOW.
  std::string tree(path);
  while (tree.size() > 1 && tree.back() == '/') tree.pop_back();
  const int fd = ::open(tree.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  if (!EmptyDirectory(fd)) return false;
  return ::rmdir(tree.c_str()) == 0;
}

std::string CurrentDirectory() {
  std::vector<char> buffer(256);
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) return std::string(buffer.data());
    // Only ERANGE, a buffer too short, is worth another try. Sizes double from 256 bytes; 1 MiB is
    // not yet above the limit, so 2 MiB is the last one tried.
    if (errno != ERANGE || buffer.size() > (1u << 20)) return std::string();
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace host::fs
