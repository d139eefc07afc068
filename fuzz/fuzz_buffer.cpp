// Drives the buffer built-ins with arbitrary operations on a buffer made from the input, then
// inflates the input as a buffer and as a memory stream.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/FuzzSupport.h"
#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/Function.h"
#include "runner/Function/Function_Buffer.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Support/MemoryStream.h"

namespace {


// Hands out the fuzz input as a stream of small decisions. at_ never passes size_, so running dry
// is no error: Byte gives 0 from then on, and an operation begun on the last byte still gets all
// its arguments.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool More() const { return at_ < size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  // Sign-extends 16 bits and multiplies by 4, giving multiples of 4 from -131072 to 131068.
  // Offsets and lengths can thus be negative or far beyond the buffer, which holds at most 4095
  // bytes when created: bytes FF FF give -1, then -4.
  int32_t Small() { return static_cast<int32_t>(static_cast<int16_t>(Byte() | (Byte() << 8))) * 4; }
  const uint8_t* Rest(size_t* count) {
    *count = size_ - at_;
    return data_ + at_;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace

// The first four bytes shape buffer 0 (kind, two for the size, alignment) and the following ones
// are read as operations. Afterwards the whole input, those bytes included, is used again as
// compressed data.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietConsoles();
  fuzz::QuietErrors();
  g_ErrorState.suppressed = true;  // fatal reports return, as they do under the debugger
  int index = -1;
  // The built-ins stay registered for the life of the process, so finding one of them means an
  // earlier input has already done this.
  if (!Code_Function_Find("buffer_create", &index)) Buffer_RegisterBuiltins();

  Input in(data, size);
  const int32_t kind = in.Byte() % 6;
  // Twelve bits of size, 0 to 4095, so an empty buffer is among the cases.
  const int32_t bufferSize = in.Byte() | ((in.Byte() & 0x0F) << 8);
  const int32_t alignment = 1 + in.Byte() % 64;
  fuzz::CallBuiltin("buffer_create",
                    {static_cast<double>(bufferSize), static_cast<double>(kind), static_cast<double>(alignment)});
  // A second buffer with fixed settings gives the copy operation a partner whatever the input
  // chose for the first.
  fuzz::CallBuiltin("buffer_create", {16, 2, 4});
  // Each step takes at least three bytes (buffer, type, operation). The cap of 64 bounds the run
  // time however long the input is.
  for (int step = 0; step < 64 && in.More(); ++step) {
    const double b = in.Byte() % 3;  // 2 is usually no buffer at all
    const double type = in.Byte() % 15;
    switch (in.Byte() % 14) {
      case 0:
        fuzz::CallBuiltin("buffer_write", {b, type, static_cast<double>(in.Small())});
        break;
      case 1:
        fuzz::CallBuiltin("buffer_read", {b, type});
        break;
      case 2:
        fuzz::CallBuiltin("buffer_seek", {b, static_cast<double>(in.Byte() % 4), static_cast<double>(in.Small())});
        break;
      case 3:
        fuzz::CallBuiltin("buffer_peek", {b, static_cast<double>(in.Small()), type});
        break;
      case 4:
        fuzz::CallBuiltin("buffer_poke", {b, static_cast<double>(in.Small()), type, static_cast<double>(in.Small())});
        break;
      case 5:
        fuzz::CallBuiltin("buffer_fill", {b, static_cast<double>(in.Small()), type, static_cast<double>(in.Small()),
                                          static_cast<double>(in.Small())});
        break;
      case 6:
        // The destination is 1 - b: buffer 0 copies to 1 and 1 to 0, while 2 gives -1, an invalid
        // id.
        fuzz::CallBuiltin("buffer_copy", {b, static_cast<double>(in.Small()), static_cast<double>(in.Small()), 1 - b,
                                          static_cast<double>(in.Small())});
        break;
      case 7:
        fuzz::CallBuiltin("buffer_md5", {b, static_cast<double>(in.Small()), static_cast<double>(in.Small())});
        fuzz::CallBuiltin("buffer_sha1", {b, static_cast<double>(in.Small()), static_cast<double>(in.Small())});
        break;
      case 8:
        fuzz::CallBuiltin("buffer_base64_encode",
                          {b, static_cast<double>(in.Small()), static_cast<double>(in.Small())});
        break;
      case 9:
        // The 0 in the third place only holds the position, index 2, where the text goes.
        fuzz::CallBuiltin("buffer_write", {b, 11, 0}, "fuzz text", 2);
        fuzz::CallBuiltin("buffer_write", {b, 13, 0}, "", 2);
        break;
      case 10:
        fuzz::CallBuiltin("buffer_resize", {b, static_cast<double>(in.Byte() * 8)});
        break;
      case 11: {
        // A zero byte among the four ends the text early, so lengths 0 to 4 all occur. Braces
        // evaluate left to right, which keeps the characters in input order.
        const char text[] = {static_cast<char>(in.Byte()), static_cast<char>(in.Byte()), static_cast<char>(in.Byte()),
                             static_cast<char>(in.Byte()), '\0'};
        fuzz::CallBuiltin("buffer_base64_decode_ext", {b, 0, static_cast<double>(in.Small())}, text, 1);
        break;
      }
      case 12: {
        IBuffer* buffer = Buffer_Get(static_cast<int32_t>(b));
        uint8_t scratch[64];
        const int32_t n = in.Byte() % 80;
        if (buffer != nullptr) {
          if (in.Byte() & 1) {
            // n reaches 79 but scratch holds 64 bytes, so the count is clamped: 70 becomes 64.
            Buffer_ReadBytes(buffer, scratch, 1, std::min(n, 64));
          } else {
            std::memset(scratch, 0x5A, sizeof scratch);
            Buffer_WriteBytes(buffer, scratch, 1, std::min(n, 64));
          }
        }
        break;
      }
      default:
        fuzz::CallBuiltin("buffer_compress", {b, static_cast<double>(in.Small()), static_cast<double>(in.Small())});
        fuzz::CallBuiltin("buffer_decompress", {b});
        break;
    }
  }

  // The whole input as a zlib stream, in a buffer and in a memory stream.
  const int32_t raw = Buffer_CreateFromMemory(const_cast<uint8_t*>(data), static_cast<int32_t>(size), false);
  fuzz::CallBuiltin("buffer_decompress", {static_cast<double>(raw)});
  MemoryStream source(0);
  source.Write(data, static_cast<int64_t>(size));
  // Writing left the position at the end; without the rewind the decompressor would find nothing
  // to read.
  source.SetPosition(0);
  if (MemoryStream* out = ZDecompressStream(&source)) out->Delete();
  // Reads on from wherever decompression left the position. The returned text belongs to the
  // caller and is freed here.
  char* text = source.ReadString();
  if (text != nullptr) MemoryManager_Free(text);

  // Also drops the buffers made by the operations, so that no input sees those of the one before.
  Buffer_DeleteAll();
  return 0;
}
