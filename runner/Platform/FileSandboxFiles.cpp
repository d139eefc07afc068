// Whole-file reads and writes through the two resolvers. Writes never leave half a file: they go
// through the host's replace-by-rename write.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "host/fs/AtomicFile.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Platform/MemoryManager.h"

namespace {

constexpr const char* kSource = "Files\\Platform\\FileSandbox";
// With the terminating byte added, the largest block is 0x7FFFFFFF bytes, which still fits a
// signed 32-bit count.
constexpr long kLargestFile = 0x7FFFFFFEL;

// The save-area path a write of the name goes to, its folders made; empty when refused.
std::string WritePath(const char* name) {
  std::string path = File_SavePath(name);
  // The resolver keeps a trailing '/', so "logs/" names a folder and is turned down here before
  // any folder is made.
  if (path.empty() || path.back() == '/') return std::string();
  File_CreateParentDirectories(path.c_str());
  return path;
}

bool Write(const char* name, const void* bytes, int64_t size, unsigned mode) {
  // Negative sizes must go before the cast to size_t, where -1 would become a huge count. Null
  // bytes are accepted only with size 0.
  if (size < 0 || (bytes == nullptr && size > 0)) return false;
  const std::string path = WritePath(name);
  return !path.empty() && host::fs::WriteFileReplacing(path.c_str(), bytes, static_cast<size_t>(size), mode);
}

}  // namespace

bool File_CanOpenForReading(const char* path) {
  if (path == nullptr || path[0] == '\0') return false;
  std::error_code error;
  // Checked before the open because fopen can succeed on a folder or block on a pipe. A link to a
  // regular file passes.
  if (!std::filesystem::is_regular_file(path, error)) return false;
  FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

uint8_t* File_ReadWholeFile(const char* path, int64_t* size) {
  // Cleared first, so a failure below leaves 0, not an old value.
  if (size != nullptr) *size = 0;
  if (!File_CanOpenForReading(path)) return nullptr;
  FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return nullptr;
  uint8_t* block = nullptr;
  if (std::fseek(f, 0, SEEK_END) == 0) {
    const long length = std::ftell(f);
    if (length >= 0 && length <= kLargestFile && std::fseek(f, 0, SEEK_SET) == 0) {
      // No line here writes the terminating zero, so the extra byte relies on the block arriving
      // zeroed. An empty file gives a one-byte block with size 0, which callers can tell from the
      // null of a failure.
      block = static_cast<uint8_t*>(MemoryManager_Alloc(static_cast<size_t>(length) + 1, kSource, __LINE__, true));
      // A file that shrank since it was measured reads short; the partial block is freed and *size
      // stays 0.
      if (std::fread(block, 1, static_cast<size_t>(length), f) != static_cast<size_t>(length)) {
        MemoryManager_Free(block);
        block = nullptr;
      } else if (size != nullptr) {
        *size = length;
      }
    }
  }
  std::fclose(f);
  return block;
}

bool File_CreateParentDirectories(const char* path) {
  if (path == nullptr) return false;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (parent.empty()) return true;
  std::error_code error;
  std::filesystem::create_directories(parent, error);
  // create_directories returns false when the folders already exist, so success is judged by the
  // error code.
  return !error;
}

namespace {

// The save area is tried first, so a saved copy hides the bundled file of the same name. *save is
// filled either way, which lets File_ResolveReadChoice fall back on it without resolving again.
std::string ExistingPath(const char* name, std::string* save) {
  *save = File_SavePath(name);
  if (File_CanOpenForReading(save->c_str())) return *save;
  std::string bundle = File_BundlePath(name);
  if (File_CanOpenForReading(bundle.c_str())) return bundle;
  return {};
}

}  // namespace

std::string File_ExistingPath(const char* name) {
  std::string save;
  return ExistingPath(name, &save);
}

uint8_t* File_ReadExistingFile(const char* name, int64_t* size) {
  const std::string path = File_ExistingPath(name);
  return path.empty() ? nullptr : File_ReadWholeFile(path.c_str(), size);
}

std::string File_ResolveReadChoice(const char* name) {
  std::string save;
  std::string path = ExistingPath(name, &save);
  return path.empty() ? save : path;
}

bool File_BundleExists(const char* name) { return File_CanOpenForReading(File_BundlePath(name).c_str()); }
bool File_SaveExists(const char* name) { return File_CanOpenForReading(File_SavePath(name).c_str()); }

uint8_t* File_ReadBundleFile(const char* name, int64_t* size) {
  return File_ReadWholeFile(File_BundlePath(name).c_str(), size);
}
uint8_t* File_ReadSaveFile(const char* name, int64_t* size) { return File_ReadWholeFile(File_SavePath(name).c_str(), size); }

bool File_WriteSaveFile(const char* name, const void* bytes, int64_t size) {
  return Write(name, bytes, size, host::fs::kOrdinaryFile);
}

bool File_WriteSaveFileOwnerOnly(const char* name, const void* bytes, int64_t size) {
  return Write(name, bytes, size, host::fs::kOwnerOnly);
}

host::fs::CopyStatus File_CopyToSaveFile(const char* source, const char* name) {
  // Tested before WritePath, so that an unreadable source leaves no new folders behind.
  if (!File_CanOpenForReading(source)) return host::fs::CopyStatus::kSourceUnreadable;
  const std::string path = WritePath(name);
  if (path.empty()) return host::fs::CopyStatus::kTargetNotWritten;
  return host::fs::CopyFileReplacing(source, path.c_str());
}

bool File_DeleteSaveFile(const char* name) {
  const std::string path = File_SavePath(name);
  if (path.empty()) return false;
  std::error_code error;
  // A link is removed itself, never what it points at; folders are not files.
  if (std::filesystem::is_directory(std::filesystem::symlink_status(path, error))) return false;
  // remove returns false without an error when nothing is there, so deleting a missing file
  // reports false.
  return std::filesystem::remove(path, error) && !error;
}
