/*
 * Turns a name into a full path in the save area or the bundle, then tests, reads or writes that
 * file whole. The public functions all go through Resolve, giving their own area as the root and
 * the other as a second place where an absolute path may lie. A refused name comes back as an
 * empty path, which the helpers take as failure.
 */
#include "runner/Support/SaveFiles.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "runner/Code/Console.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Support/Paths.h"

namespace {

constexpr const char* kSource = "Files\\Support\\SaveFiles";

bool StartsWith(const std::string& text, const std::string& prefix) {
  // An empty prefix matches nothing; otherwise an unknown root would admit every absolute path.
  return !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0;
}

// No component may climb out of the folder the name is resolved in.
bool ClimbsOut(const std::string& path) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    // Only a whole component of two dots counts: "a/../b" is caught at its second component,
    // "a..b" passes.
    if (path.compare(start, end - start, "..") == 0 && end - start == 2) return true;
    start = end + 1;
  }
  return false;
}

void Refuse(const char* name) {
  if (DebugConsole != nullptr) DebugConsole->Output("Error! not allowing file operation with filename '%s'.\n", name);
}

// The path for the name in the area rooted at root (with its trailing '/'), or empty.
std::string Resolve(const char* name, const std::string& root, const std::string& otherRoot) {
  if (name == nullptr || name[0] == '\0' || root.empty()) return {};
  std::string path(name);
  // Separators are unified before the check, because ClimbsOut splits at '/' alone and would miss
  // the ".." in "a\..\b".
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  if (ClimbsOut(path)) {
    Refuse(name);
    return {};
  }
  if (path[0] == '/') {
    if (StartsWith(path, root) || StartsWith(path, otherRoot)) return path;
    Refuse(name);
    return {};
  }
  return root + path;
}

std::string SaveRoot() { return GetSavePrePend(); }
std::string BundleRoot() { return GetGameDirectory(); }

bool Copy(char* out, size_t outSize, const std::string& path) {
  if (out == nullptr || outSize == 0) return false;
  out[0] = '\0';
  // The path is never cut short: one of 255 bytes needs an outSize of 256 for its terminating
  // zero.
  if (path.empty() || path.size() >= outSize) return false;
  std::memcpy(out, path.c_str(), path.size() + 1);
  return true;
}

bool Readable(const std::string& path) {
  if (path.empty()) return false;
  std::error_code error;
  // On some systems a directory can be opened with fopen, so the file type is tested first.
  if (!std::filesystem::is_regular_file(path, error)) return false;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

uint8_t* ReadWhole(const std::string& path, int64_t* size) {
  // The size stays 0 on every failure and is set only after a complete read.
  if (size != nullptr) *size = 0;
  if (!Readable(path)) return nullptr;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return nullptr;
  uint8_t* block = nullptr;
  if (std::fseek(f, 0, SEEK_END) == 0) {
    const long length = std::ftell(f);
    if (length >= 0 && length < 0x7FFFFFFFL && std::fseek(f, 0, SEEK_SET) == 0) {
      block = static_cast<uint8_t*>(MemoryManager_Alloc(static_cast<size_t>(length) + 1, kSource, __LINE__, true));
      // A short read gives up the block, so callers never see a partly filled one.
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

}  // namespace

bool File_ResolveSavePath(char* out, size_t outSize, const char* name) {
  return Copy(out, outSize, Resolve(name, SaveRoot(), BundleRoot()));
}

// Success is 0 here, unlike in File_ResolveSavePath, so the result must not be tested as a bool.
int File_ResolveBundlePath(char* out, size_t outSize, const char* name) {
  return Copy(out, outSize, Resolve(name, BundleRoot(), SaveRoot())) ? 0 : -1;
}

bool File_SaveExists(const char* name) { return Readable(Resolve(name, SaveRoot(), BundleRoot())); }

bool File_BundleExists(const char* name) { return Readable(Resolve(name, BundleRoot(), SaveRoot())); }

uint8_t* File_ReadSaveFile(const char* name, int64_t* size) {
  return ReadWhole(Resolve(name, SaveRoot(), BundleRoot()), size);
}

uint8_t* File_ReadBundleFile(const char* name, int64_t* size) {
  return ReadWhole(Resolve(name, BundleRoot(), SaveRoot()), size);
}

bool File_WriteSaveFile(const char* name, const void* bytes, int64_t size) {
  const std::string path = Resolve(name, SaveRoot(), BundleRoot());
  if (path.empty() || size < 0 || (bytes == nullptr && size > 0)) return false;
  std::error_code error;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // The error is not looked at, since without the folder the fopen below fails anyway.
  if (!parent.empty()) std::filesystem::create_directories(parent, error);
  const std::string temporary = path + ".kwtmp";
  FILE* f = std::fopen(temporary.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = size == 0 || std::fwrite(bytes, 1, static_cast<size_t>(size), f) == static_cast<size_t>(size);
  // The calls stand before "&& ok" so that the stream is flushed and closed even after a failed
  // write.
  ok = std::fflush(f) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(temporary.c_str());
  return ok;
}
