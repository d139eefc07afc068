#include "host/fs/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace host::fs {

namespace {

bool WriteAll(int fd, const unsigned char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The rename itself must reach the disk too, or a power cut may bring back the old name.
void SyncFolderOf(const std::string& path) {
  const size_t cut = path.rfind('/');
  const std::string folder = cut == std::string::npos ? std::string(".") : (cut == 0 ? std::string("/") : path.substr(0, cut));
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// The temporary is named after the file so it can be told apart, but from a bounded part of the
// leaf: the suffix must not push a name the folder takes over the length limit of a name.
std::string TemporaryTemplate(const char* path) {
  constexpr size_t kLeafKept = 64;
  std::string temporary(path);
  const size_t cut = temporary.rfind('/');
  const size_t leaf = cut == std::string::npos ? 0 : cut + 1;
  if (temporary.size() - leaf > kLeafKept) {
    size_t end = leaf + kLeafKept;
    // Never end inside a multi-byte UTF-8 character.
    while (end > leaf && (static_cast<unsigned char>(temporary[end]) & 0xC0) == 0x80) --end;
    temporary.resize(end);
  }
  temporary += ".tmpXXXXXX";
  return temporary;
}

}  // namespace

bool WriteFileReplacing(const char* path, const void* data, size_t size, unsigned mode) {
  if (path == nullptr || path[0] == '\0' || (data == nullptr && size > 0)) return false;
  std::string temporary = TemporaryTemplate(path);
  // mkstemp makes the file owner-only: nobody else can read the bytes before the mode is set.
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  bool ok = WriteAll(fd, static_cast<const unsigned char*>(data), size);
  ok = ok && fchmod(fd, static_cast<mode_t>(mode & 0777)) == 0;
  ok = ok && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  ok = ok && rename(temporary.c_str(), path) == 0;
  if (!ok) {
    unlink(temporary.c_str());
    return false;
  }
  SyncFolderOf(path);
  return true;
}

bool FileMode(const char* path, unsigned* mode) {
  struct stat info {};
  if (path == nullptr || stat(path, &info) != 0) return false;
  if (mode != nullptr) *mode = static_cast<unsigned>(info.st_mode & 0777);
  return true;
}

}  // namespace host::fs
