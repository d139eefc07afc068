#include "runner/Buffer/BufferedFile.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runner/Buffer/IBuffer.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Support/FileHelpers.h"

namespace {

constexpr const char* kSource = "Files\\IO\\LoadSaveFOpen";

bool IsSpace(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(uint8_t c) { return IsDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }
bool IsLetterOrDigit(uint8_t c) { return IsDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); }

// Whether the letters of word (lower case) follow at p, ignoring case.
bool HasWord(const uint8_t* p, size_t size, const char* word) {
  const size_t n = std::strlen(word);
  if (size < n) return false;
  for (size_t i = 0; i < n; ++i) {
    if ((p[i] | 0x20) != static_cast<uint8_t>(word[i])) return false;
  }
  return true;
}

// The length of the longest prefix of the bytes that strtod reads as a number in the "C" locale:
// sign, then a decimal or hexadecimal number with its exponent, an infinity or a NaN with its
// optional (n-char-sequence). 0 when there is none.
size_t NumberLength(const uint8_t* p, size_t size) {
  size_t i = 0;
  if (i < size && (p[i] == '+' || p[i] == '-')) ++i;
  if (HasWord(p + i, size - i, "inf")) {
    i += 3;
    return HasWord(p + i, size - i, "inity") ? i + 5 : i;
  }
  if (HasWord(p + i, size - i, "nan")) {
    i += 3;
    if (i < size && p[i] == '(') {
      size_t k = i + 1;
      while (k < size && (IsLetterOrDigit(p[k]) || p[k] == '_')) ++k;
      if (k < size && p[k] == ')') return k + 1;
    }
    return i;
  }
  const bool hex = i + 1 < size && p[i] == '0' && (p[i + 1] | 0x20) == 'x';
  bool (*const digit)(uint8_t) = hex ? IsHexDigit : IsDigit;
  size_t k = hex ? i + 2 : i;
  bool digits = false;
  for (; k < size && digit(p[k]); ++k) digits = true;
  if (k < size && p[k] == '.') {
    for (++k; k < size && digit(p[k]); ++k) digits = true;
  }
  // "0x" with no digit after it is the number 0 followed by letters.
  if (!digits) return hex ? i + 1 : 0;
  size_t end = k;
  if (k < size && (p[k] | 0x20) == (hex ? 'p' : 'e')) {
    ++k;
    if (k < size && (p[k] == '+' || p[k] == '-')) ++k;
    if (k < size && IsDigit(p[k])) {
      while (k < size && IsDigit(p[k])) ++k;
      end = k;
    }
  }
  return end;
}

BufferedFile* NewRecord(int32_t size) {
  auto* file = new BufferedFile;
  file->data = new Buffer_Standard(size, eBuffer_Grow, 1);
  return file;
}

}  // namespace

BufferedFile* LoadSave_FOpen(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr) return nullptr;
  bool text = false, read = false, write = false, append = false, writable = false;
  for (const char* m = mode; *m != '\0'; ++m) {
    switch (*m) {
      case 't': text = true; break;
      case 'r': read = true; break;
      case 'w': write = writable = true; break;
      case 'a': read = write = append = writable = true; break;
      case '+': writable = true; break;
      default: break;
    }
  }
  (void)write;
  BufferedFile* file = nullptr;
  if (read) {
    int64_t size = 0;
    // The path is resolved already, so the bundle is read only when the path lies there: mapped
    // again, a save-area path can name a shipped file (from the save area as the current
    // directory, its x is the bundle's x), whose bytes a writable open then saved over it.
    std::string bundlePath = File_BundlePath(path);
    if (bundlePath != path) bundlePath.clear();
    std::string savePath;
    uint8_t* bytes = File_ReadWholeFile(bundlePath.c_str(), &size);
    if (bytes == nullptr) {
      savePath = File_SavePath(path);
      bytes = File_ReadWholeFile(savePath.c_str(), &size);
    }
    // A file that is there but cannot be read whole (no permission, too large) does not open: a
    // writable open would start empty and its close would replace the file with the new bytes only.
    if (bytes == nullptr && (File_Exists(bundlePath.c_str()) || File_Exists(savePath.c_str()))) return nullptr;
    if (bytes != nullptr) {
      file = NewRecord(static_cast<int32_t>(size));
      if (size > 0) std::memcpy(file->data->m_pData, bytes, static_cast<size_t>(size));
      file->data->m_UsedSize = static_cast<int32_t>(size);
      if (text && size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        file->data->Seek(eBuffer_SeekStart, 3);
      }
      MemFree(bytes);
    }
  }
  if (writable) {
    if (file != nullptr && append) {
      file->data->Seek(eBuffer_SeekEnd, 0);
    } else if (file == nullptr) {
      file = NewRecord(0);
    }
    // A path the sandbox refused is empty: the file lives in memory and is never written.
    if (path[0] != '\0') {
      const size_t length = std::strlen(path);
      file->saveName = static_cast<char*>(MemoryManager_Alloc(length + 1, kSource, __LINE__, false));
      std::memcpy(file->saveName, path, length + 1);
    }
    file->writable = true;
  }
  if (file != nullptr) file->text = text;
  return file;
}

void LoadSave_FClose(BufferedFile* file) {
  if (file == nullptr) return;
  if (file->writable && file->saveName != nullptr) {
    file->data->SaveToFile(file->saveName, 0, file->data->m_UsedSize);
  }
  MemFree(file->saveName);
  delete file->data;
  delete file;
}

int32_t LoadSave_FRead(void* destination, int32_t itemSize, int32_t count, BufferedFile* file) {
  if (file == nullptr) return 0;
  return Buffer_ReadBytes(file->data, destination, itemSize, count);
}

int32_t LoadSave_FWrite(const void* source, int32_t itemSize, int32_t count, BufferedFile* file) {
  if (file == nullptr) return 0;
  return Buffer_WriteBytes(file->data, source, itemSize, count);
}

int32_t LoadSave_FGetc(BufferedFile* file) {
  if (file == nullptr) return 0xFF;
  IBuffer* b = file->data;
  const int32_t p = b->m_Position;
  int32_t c = 0xFF;
  if (p >= 0 && p < b->m_Size) c = b->m_pData[p];
  if (p < INT_MAX) b->m_Position = p + 1;
  return c;
}

int32_t LoadSave_FPuts(BufferedFile* file, const char* text) {
  if (file == nullptr || text == nullptr || text[0] == '\0') return 0;
  std::string converted;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '\n' && (p == text || p[-1] != '\r')) converted += '\r';
    converted += *p;
  }
  if (converted.size() > static_cast<size_t>(INT_MAX)) return 0;
  return Buffer_WriteBytes(file->data, converted.data(), 1, static_cast<int32_t>(converted.size()));
}

int32_t LoadSave_FReadReal(BufferedFile* file, double* out) {
  if (out != nullptr) *out = 0;
  if (file == nullptr) return 0;
  IBuffer* b = file->data;
  if (b->m_Position < 0) b->m_Position = 0;
  while (b->m_Position < b->m_Size && IsSpace(b->m_pData[b->m_Position])) ++b->m_Position;
  // Only the characters strtod can take go into the copy: a number inside one long word (numbers
  // joined by signs, say) must not copy the whole rest of the word on every read. The copy is
  // never cut short, so one long number is still read as one.
  const int32_t start = b->m_Position;
  const size_t length =
      start < b->m_Size ? NumberLength(b->m_pData + start, static_cast<size_t>(b->m_Size - start)) : 0;
  if (length == 0) return 0;
  const std::string word(reinterpret_cast<const char*>(b->m_pData) + start, length);
  char* stop = nullptr;
  const double value = std::strtod(word.c_str(), &stop);
  const auto consumed = static_cast<int32_t>(stop - word.c_str());
  if (consumed == 0) return 0;
  if (out != nullptr) *out = value;
  b->m_Position = start + consumed;
  return consumed;
}

int32_t LoadSave_FSeek(BufferedFile* file, int32_t offset, int32_t origin) {
  if (file == nullptr) return 0;
  if (origin >= eBuffer_SeekStart && origin <= eBuffer_SeekEnd) return file->data->Seek(origin, offset);
  return file->data->m_Position;
}

int32_t LoadSave_FTell(BufferedFile* file) { return file != nullptr ? file->data->m_Position : 0; }

bool LoadSave_FEof(BufferedFile* file) { return file == nullptr || file->data->m_Position >= file->data->m_Size; }

bool LoadSave_FEoln(BufferedFile* file) {
  if (LoadSave_FEof(file)) return true;
  const int32_t p = std::max(file->data->m_Position, 0);
  const uint8_t c = file->data->m_pData[p];
  return c == '\r' || c == '\n';
}
