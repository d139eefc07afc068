/*
 * Inflates a zlib stream held in memory into one growing block. zlib's own working memory and the
 * output both come from the tracked memory manager, and the output is enlarged whenever zlib has
 * filled it. A failure on the way frees the output, reports to the console if there is one, and
 * returns null.
 */
#include "runner/Base/Inflate.h"

#include <zlib.h>

#include <algorithm>

#include "runner/Code/Console.h"
#include "runner/Platform/MemoryManager.h"

namespace {

constexpr const char* kSource = "Files\\Buffer\\IBuffer";

void Report(int code, const char* message) {
  if (DebugConsole != nullptr) DebugConsole->Output("inflate failed with error:%d %s\n", code, message);
}

}  // namespace

void* Inflate_Alloc(void*, unsigned items, unsigned size) {
  // Widened before multiplying, so where size_t is 64 bits the product cannot wrap in 32-bit
  // arithmetic.
  return MemoryManager_Alloc(static_cast<size_t>(items) * size, kSource, __LINE__, true);
}

void Inflate_Free(void*, void* block) { MemoryManager_Free(block); }

uint8_t* Inflate_Block(const uint8_t* data, int64_t size, int64_t* outLength) {
  // Cleared first, so every failure below leaves a length of 0.
  if (outLength != nullptr) *outLength = 0;
  if (data == nullptr || size <= 0 || size > 0x7FFFFFFF) return nullptr;
  z_stream stream{};
  stream.zalloc = Inflate_Alloc;
  stream.zfree = Inflate_Free;
  stream.next_in = const_cast<Bytef*>(data);
  stream.avail_in = static_cast<uInt>(size);
  const int init = inflateInit(&stream);
  if (init != Z_OK) {
    if (DebugConsole != nullptr) DebugConsole->Output("inflateInit failed with error:%d\n", init);
    return nullptr;
  }
  // One byte past the ceiling tells a stream that reaches it from one that stops at it.
  const int64_t ceiling = kInflateLimit + 1;
  // 1000 bytes of input start with 8192 bytes of output, 10000 bytes start with 20000.
  const int64_t step = std::min<int64_t>(std::max<int64_t>(8192, 2 * size), ceiling);
  int64_t capacity = step;
  auto* out = static_cast<uint8_t*>(MemoryManager_Alloc(static_cast<size_t>(capacity), kSource, __LINE__, false));
  stream.next_out = out;
  stream.avail_out = static_cast<uInt>(capacity);
  int code = Z_OK;
  for (;;) {
    // Room is made before the call, because inflate without output space makes no progress and
    // returns Z_BUF_ERROR, which the check below treats as a failure.
    if (stream.avail_out == 0) {
      if (capacity >= ceiling) {
        inflateEnd(&stream);
        MemoryManager_Free(out);
        if (DebugConsole != nullptr) {
          DebugConsole->Output("inflate failed with error:%d %s %lld bytes\n", Z_MEM_ERROR,
                               "inflated data larger than", static_cast<long long>(kInflateLimit));
        }
        return nullptr;
      }
      // Doubling rather than adding the first size each time: adding would copy the output
      // over and over, quadratic in its length.
      const int64_t grown = std::min(capacity + std::max(step, capacity), ceiling);
      out = static_cast<uint8_t*>(MemoryManager_Realloc(out, static_cast<size_t>(grown), kSource, __LINE__));
      // The block may have moved, so the write position is rebuilt from the new address and the
      // old capacity, all of which is filled by now.
      stream.next_out = out + capacity;
      stream.avail_out = static_cast<uInt>(grown - capacity);
      capacity = grown;
    }
    code = inflate(&stream, Z_NO_FLUSH);
    if (code == Z_STREAM_END) break;
    // A truncated stream ends here too: once its input is used up, inflate can make no progress
    // and returns Z_BUF_ERROR.
    if (code != Z_OK) {
      Report(code, stream.msg != nullptr ? stream.msg : "");
      inflateEnd(&stream);
      MemoryManager_Free(out);
      return nullptr;
    }
  }
  // The block is not trimmed to the data, so this length is the only sign of where the data ends.
  // The caller frees the block.
  if (outLength != nullptr) *outLength = static_cast<int64_t>(stream.total_out);
  inflateEnd(&stream);
  return out;
}
