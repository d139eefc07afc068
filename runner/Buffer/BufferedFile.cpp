#include "runner/Buffer/BufferedFile.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runner/Buffer/IBuffer.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Platform/MemoryManager.h"

namespace {

constexpr const char* kSource = "Files\\IO\\LoadSaveFOpen";

bool IsSpace(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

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
    uint8_t* bytes = File_ReadBundleFile(path, &size);
    if (bytes == nullptr) bytes = File_ReadSaveFile(path, &size);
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
  // The number's text runs to the next blank (or a zero byte), however long: a cut would read one
  // long number as two.
  const int32_t start = b->m_Position;
  int32_t end = start;
  while (end < b->m_Size && !IsSpace(b->m_pData[end]) && b->m_pData[end] != 0) ++end;
  const std::string word(reinterpret_cast<const char*>(b->m_pData) + start, static_cast<size_t>(end - start));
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
