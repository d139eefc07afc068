#include "runner/Run/ZipExtract.h"

#include <zip.h>

#include <cstdio>
#include <string>

#include "runner/Code/Console.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Platform/MemoryManager.h"

namespace {

// No ".." component, with '/' and '\\' both separating, and some component besides "." and
// empty ones: a name such as "." is the folder itself, which would become a file and refuse
// every later entry.
bool StaysInsideFolder(const char* entry) {
  const char* part = entry;
  bool names = false;
  for (const char* p = entry;; ++p) {
    if (*p == '/' || *p == '\\' || *p == 0) {
      if (p - part == 2 && part[0] == '.' && part[1] == '.') return false;
      if (p - part > 1 || (p - part == 1 && part[0] != '.')) names = true;
      if (*p == 0) return names;
      part = p + 1;
    }
  }
}

// What one archive may unpack to: the sizes an archive declares are its own claim, and a few
// kilobytes of deflated zeros can claim gigabytes.
constexpr zip_uint64_t kMaxEntryBytes = zip_uint64_t{256} << 20;
constexpr zip_uint64_t kMaxArchiveBytes = zip_uint64_t{1} << 30;

constexpr const char* kFailedWrite = "UNZIP: Failed to write compressed file entry :o\n";

// False when an entry or the whole archive would unpack beyond the bounds.
bool WithinBounds(zip_t* zip, zip_int64_t count) {
  zip_uint64_t total = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0) continue;
    if (stat.size > kMaxEntryBytes) return false;
    total += stat.size;
    if (total > kMaxArchiveBytes) return false;
  }
  return true;
}

}  // namespace

int32_t Zip_ExtractAll(const char* archive, const char* folder, int32_t nameCapacity, int32_t nameStride,
                       char* names) {
  int error = 0;
  zip_t* zip = archive != nullptr ? zip_open(archive, ZIP_RDONLY, &error) : nullptr;
  if (zip == nullptr) {
    DebugConsole->Output("Unable to open %s for decompression\n", archive != nullptr ? archive : "");
    return 0;
  }
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  if (!WithinBounds(zip, count)) {
    DebugConsole->Output("UNZIP: %s would unpack beyond the size bound; nothing extracted\n", archive);
    zip_close(zip);
    return 0;
  }
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* entry = zip_get_name(zip, static_cast<zip_uint64_t>(i), 0);
    if (entry == nullptr) entry = "";
    if (i < nameCapacity && names != nullptr && nameStride > 0) {
      std::snprintf(names + i * nameStride, static_cast<size_t>(nameStride), "%s/%s", folder, entry);
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0 ||
        stat.size == 0) {
      continue;
    }
    // An entry that cannot be opened (encrypted, a method the library lacks) is a failed write too.
    zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
    if (file == nullptr) {
      DebugConsole->Output("%s", kFailedWrite);
      continue;
    }
    const size_t size = static_cast<size_t>(stat.size);
    auto* bytes = static_cast<char*>(MemAlloc(size));
    size_t have = 0;
    bool intact = true;
    while (have < size) {
      const zip_int64_t got = zip_fread(file, bytes + have, size - have);
      if (got < 0) intact = false;
      if (got <= 0) break;
      if (static_cast<size_t>(got) < size - have) std::printf("read underflow detected\n");
      have += static_cast<size_t>(got);
    }
    // The library checks an entry's checksum only when a read meets its end: without this read a
    // damaged entry would be written as if sound. Bytes past the declared size are damage too.
    char past = 0;
    if (have < size || zip_fread(file, &past, 1) != 0) intact = false;
    zip_fclose(file);
    // The whole name: cut to a fixed buffer, long names would land on another (shared) file.
    const std::string target = std::string(folder) + "/" + entry;
    // An entry may not climb out of the folder it is unpacked into (the save area alone would
    // still let it land beside the folder); the save area refuses the rest.
    // A damaged entry is a failed write: the file already at its name is kept.
    if (!intact || !StaysInsideFolder(entry) || !File_WriteSaveFile(target.c_str(), bytes, have))
      DebugConsole->Output("%s", kFailedWrite);
    MemFree(bytes);
  }
  zip_close(zip);
  return static_cast<int32_t>(count);
}
