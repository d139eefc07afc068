// Whole-range operations of a buffer: files, base64, digests and zlib compression.
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "runner/Base/Base64.h"
#include "runner/Base/Inflate.h"
#include "runner/Base/MD5.h"
#include "runner/Base/Sha1.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Code/Console.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Platform/FileSandbox.h"

namespace {

constexpr const char* kSource = "Files\\Buffer\\IBuffer";

// Calls visit(bytes, count) over the digest range: a wrap buffer from the reduced offset for the
// full count, wrapping as often as needed; any other buffer clamped to its size.
template <typename Visit>
bool VisitDigestRange(const IBuffer& b, int32_t offset, int32_t size, Visit visit) {
  // An empty buffer has no range to visit; Md5 and Sha1 then return with their result untouched.
  if (b.m_Size <= 0 || b.m_pData == nullptr) return false;
  // A negative size stands for the whole buffer. A size of 0 visits nothing but still returns
  // true, so the caller gets the digest of an empty message.
  int64_t length = size < 0 ? b.m_Size : size;
  int64_t start;
  if (b.m_Type == eBuffer_Wrap) {
    // The remainder keeps the sign of the offset, hence the correction below. With 10 bytes,
    // offset -3 and size 25, start becomes 7 and the pieces are 3, 10, 10 and 2 bytes.
    start = offset % b.m_Size;
    if (start < 0) start += b.m_Size;
  } else {
    // An offset past the end lands on the last byte, so 10 bytes with offset 15 and size -1 still
    // give one byte to digest.
    start = std::clamp<int64_t>(offset, 0, b.m_Size - 1);
    length = std::min<int64_t>(length, b.m_Size - start);
  }
  while (length > 0) {
    const int64_t n = std::min<int64_t>(length, b.m_Size - start);
    visit(b.m_pData + start, n);
    length -= n;
    start = 0;
  }
  return true;
}

}  // namespace

// ExtractRange stops at m_UsedSize, so bytes beyond it are not saved. With no used bytes
// File_WriteSaveFile still runs, with null and length 0, and its answer decides the result.
int32_t IBuffer::SaveToFile(const char* name, int32_t offset, int32_t size) {
  uint8_t* bytes = nullptr;
  int32_t length = 0;
  ExtractRange(&bytes, &length, offset, size);
  const bool written = File_WriteSaveFile(name, bytes, length);
  if (bytes != nullptr) MemoryManager_Free(bytes);
  return written ? 1 : 0;
}

int32_t IBuffer::LoadFromFile(const char* name, int32_t sourceOffset, int32_t size, int32_t destOffset) {
  if (name == nullptr) return 0;
  if (std::strncmp(name, "http://", 7) == 0 || std::strncmp(name, "https://", 8) == 0) return 0;
  int64_t length = 0;
  uint8_t* file = nullptr;
  // A save file hides a bundled file of the same name; the bundle is asked only when no save file
  // exists.
  if (File_SaveExists(name)) {
    file = File_ReadSaveFile(name, &length);
  } else if (File_BundleExists(name)) {
    file = File_ReadBundleFile(name, &length);
  }
  if (file == nullptr) return 0;
  CopyIn(file, static_cast<int32_t>(length), sourceOffset, size, destOffset);
  MemoryManager_Free(file);
  return 1;
}

void IBuffer::Base64Encode(RValue* result, int32_t offset, int32_t size) {
  if (result == nullptr) return;
  uint8_t* bytes = nullptr;
  int32_t length = 0;
  ExtractRange(&bytes, &length, offset, size);
  // Each 3 bytes, or part of 3, become 4 characters, and 4 more leave room for the terminator: 5
  // bytes give 8 + 4 = 12.
  const size_t textSize = 4 * ((static_cast<size_t>(length) + 2) / 3) + 4;
  char* text = static_cast<char*>(MemoryManager_Alloc(textSize, kSource, __LINE__, true));
  Base64_Encode(bytes, length, text);
  RValue_SetString(result, text);
  MemoryManager_Free(text);
  if (bytes != nullptr) MemoryManager_Free(bytes);
}

int32_t IBuffer::Base64Decode(const char* text, int32_t destOffset, int32_t size) {
  if (text == nullptr) return 0;
  const int32_t length = Base64_DecodedLength(text);
  if (length <= 0) return 0;
  auto* bytes = static_cast<uint8_t*>(MemoryManager_Alloc(static_cast<size_t>(length), kSource, __LINE__, true));
  Base64_Decode(text, length, bytes, false);
  CopyIn(bytes, length, 0, size, destOffset);
  MemoryManager_Free(bytes);
  return 1;
}

void IBuffer::Md5(RValue* result, int32_t offset, int32_t size) {
  if (result == nullptr) return;
  Md5Context context;
  Md5_Init(&context);
  if (!VisitDigestRange(*this, offset, size, [&](const uint8_t* p, int64_t n) {
        Md5_Update(&context, p, static_cast<uint64_t>(n));
      })) {
    return;
  }
  Md5_Final(&context);
  char text[33];
  // Each pass writes two digits and a terminator that the next pass overwrites; the last one stays
  // at text[32].
  for (int i = 0; i < 16; ++i) std::snprintf(text + 2 * i, 3, "%02x", context.digest[i]);
  RValue_SetString(result, text);
}

void IBuffer::Sha1(RValue* result, int32_t offset, int32_t size) {
  if (result == nullptr) return;
  Sha1Context context;
  Sha1_Init(&context);
  if (!VisitDigestRange(*this, offset, size, [&](const uint8_t* p, int64_t n) {
        Sha1_Update(&context, p, static_cast<uint64_t>(n));
      })) {
    return;
  }
  Sha1_Final(&context);
  char text[41];
  // Printing each 32-bit word as a number puts its high digits first, as SHA-1 text needs,
  // whatever the machine's byte order.
  for (int i = 0; i < 5; ++i) std::snprintf(text + 8 * i, 9, "%08x", context.state[i]);
  RValue_SetString(result, text);
}

// The caller owns the returned block and frees it with MemoryManager_Free. On null, from an empty
// buffer or a zlib error, *outSize is not written, so test the pointer first.
uint8_t* IBuffer::Compress(int32_t offset, int32_t size, int32_t* outSize) {
  uint8_t* bytes = nullptr;
  int32_t length = 0;
  ExtractRange(&bytes, &length, offset, size);
  if (bytes == nullptr) return nullptr;
  // The runner's classic bound, or zlib's own when that is larger.
  const uLong bound = std::max<uLong>(static_cast<uLong>(length) + static_cast<uLong>(length) / 100 + 12,
                                      compressBound(static_cast<uLong>(length)));
  auto* out = static_cast<uint8_t*>(MemoryManager_Alloc(bound, kSource, __LINE__, false));
  uLongf written = bound;
  const int code = compress2(out, &written, bytes, static_cast<uLong>(length), Z_DEFAULT_COMPRESSION);
  MemoryManager_Free(bytes);
  if (code != Z_OK) {
    MemoryManager_Free(out);
    return nullptr;
  }
  if (outSize != nullptr) *outSize = static_cast<int32_t>(written);
  return out;
}

// Takes the used bytes from the start, not from m_Position. Unlike in Compress, *outSize is set to
// 0 at once, so it is defined on failure too.
uint8_t* IBuffer::Decompress(int32_t* outSize) {
  if (outSize != nullptr) *outSize = 0;
  if (m_pData == nullptr || m_UsedSize <= 0) return nullptr;
  int64_t length = 0;
  uint8_t* out = Inflate_Block(m_pData, m_UsedSize, &length);
  if (out != nullptr && outSize != nullptr) *outSize = static_cast<int32_t>(length);
  return out;
}
