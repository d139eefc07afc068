#include "host/fs/AtomicFile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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

// Six name characters in place of the template's X's.
void FillSuffix(std::string* temporary) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::atomic<uint64_t> counter{0};
  unsigned char bytes[6] = {};
  if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    uint64_t x = static_cast<uint64_t>(now.tv_nsec) ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull) ^
                 (static_cast<uint64_t>(getpid()) << 32);
    for (unsigned char& b : bytes) {
      b = static_cast<unsigned char>(x);
      x = x >> 8 | x << 56;
    }
  }
  const size_t at = temporary->size() - sizeof bytes;
  for (size_t i = 0; i < sizeof bytes; ++i) (*temporary)[at + i] = kLetters[bytes[i] % 62];
}

// The new temporary file beside path, open for writing; -1 when it cannot be made. A file that
// path already names keeps its own permission bits (within mode): replacing a private file must
// not leave it readable by others, and the temporary is the owner's alone until it has them. A
// new file gets mode as any file the system creates does, the process's umask taken off, and
// within `newBits` (a copy takes no bit its source lacks).
int CreateTemporary(const char* path, unsigned mode, std::string* temporary, unsigned newBits = 0777) {
  struct stat old {};
  const bool replaces = stat(path, &old) == 0 && S_ISREG(old.st_mode);
  const auto bits = static_cast<mode_t>((replaces ? old.st_mode & mode : mode & newBits) & 0777);
  *temporary = TemporaryTemplate(path);
  for (int attempt = 0; attempt < 100; ++attempt) {
    FillSuffix(temporary);
    const int fd = open(temporary->c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, replaces ? 0600 : bits);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    if (replaces && fchmod(fd, bits) != 0) {
      close(fd);
      unlink(temporary->c_str());
      return -1;
    }
    return fd;
  }
  return -1;
}

bool WriteAllAt(int fd, const unsigned char* data, size_t size, off_t at) {
  while (size > 0) {
    const ssize_t n = pwrite(fd, data, size, at);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    at += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The data runs of in (up to size, or to where it ends when it shrinks meanwhile) written at the
// same places of out, which is then cut or stretched to that length; a hole is only skipped.
bool CopyPieces(int in, int out, off_t size) {
  std::vector<unsigned char> piece(1 << 16);
  off_t at = 0;
  while (at < size) {
    off_t data = lseek(in, at, SEEK_DATA);
    if (data < 0 && errno == ENXIO) break;  // nothing but a hole up to the end
    off_t end = size;
    if (data < 0) {
      data = at;  // no hole information: the rest is data
    } else if (data < size) {
      const off_t hole = lseek(in, data, SEEK_HOLE);
      if (hole > data) end = std::min(hole, size);
    }
    while (data < end) {
      const ssize_t n = pread(in, piece.data(), static_cast<size_t>(std::min<off_t>(end - data, piece.size())), data);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;
      if (n == 0) return ftruncate(out, data) == 0;  // the file shrank while it was copied
      if (!WriteAllAt(out, piece.data(), static_cast<size_t>(n), data)) return false;
      data += n;
    }
    at = std::max(end, data);
  }
  return ftruncate(out, size) == 0;
}

// The written temporary file flushed, closed and renamed over path; removed instead when the
// write (`written`) or any of these fails.
bool Land(int fd, const std::string& temporary, const char* path, bool written) {
  bool ok = written && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  ok = ok && rename(temporary.c_str(), path) == 0;
  if (!ok) {
    unlink(temporary.c_str());
    return false;
  }
  SyncFolderOf(path);
  return true;
}

}  // namespace

CopyStatus CopyFileReplacing(const char* source, const char* path, unsigned mode) {
  if (source == nullptr || source[0] == '\0') return CopyStatus::kSourceUnreadable;
  if (path == nullptr || path[0] == '\0') return CopyStatus::kTargetNotWritten;
  // Non-blocking, so that a pipe in the source's place is refused instead of waited on.
  const int in = open(source, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) return CopyStatus::kSourceUnreadable;
  struct stat info {};
  if (fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(in);
    return CopyStatus::kSourceUnreadable;
  }
  std::string temporary;
  // A private source makes a private copy; the owner may still write the copy of a read-only one.
  const int fd = CreateTemporary(path, mode, &temporary, static_cast<unsigned>(info.st_mode) | 0600);
  if (fd < 0) {
    close(in);
    return CopyStatus::kTargetNotWritten;
  }
  const bool copied = CopyPieces(in, fd, info.st_size);
  close(in);
  return Land(fd, temporary, path, copied) ? CopyStatus::kCopied : CopyStatus::kTargetNotWritten;
}

bool WriteFileReplacing(const char* path, const void* data, size_t size, unsigned mode) {
  if (path == nullptr || path[0] == '\0' || (data == nullptr && size > 0)) return false;
  std::string temporary;
  const int fd = CreateTemporary(path, mode, &temporary);
  if (fd < 0) return false;
  return Land(fd, temporary, path, WriteAll(fd, static_cast<const unsigned char*>(data), size));
}

bool FileMode(const char* path, unsigned* mode) {
  struct stat info {};
  if (path == nullptr || stat(path, &info) != 0) return false;
  if (mode != nullptr) *mode = static_cast<unsigned>(info.st_mode & 0777);
  return true;
}

}  // namespace host::fs
