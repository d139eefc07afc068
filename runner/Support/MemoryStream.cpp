/*
 * Holds a byte block with a size and a position, and inflates zlib data from one such stream into
 * another. Reads and writes work at the shared position and move it; a write past the end replaces
 * the block with a larger one, so the size is capacity, not the amount written. The borrowed flag
 * decides who frees the block. ZDecompressStream takes a length prefix, views the bytes after it
 * as a second stream and has ZInflateStream write the result in chunks.
 */
#include "runner/Support/MemoryStream.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "runner/Base/Inflate.h"
#include "runner/Code/Console.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Support/TextHelpers.h"

namespace {

constexpr const char* kSource = "Files\\Support\\Support_Stream";
constexpr int kChunk = 16384;

}  // namespace

MemoryStream::MemoryStream(int64_t initialSize) {
  if (initialSize > 0) {
    m_pData = static_cast<uint8_t*>(MemoryManager_Alloc(static_cast<size_t>(initialSize), kSource, __LINE__, false));
    m_Size = initialSize;
  }
}

MemoryStream::~MemoryStream() { FreeData(); }

void MemoryStream::FreeData() {
  if (m_Borrowed) return;
  if (m_pData != nullptr) MemoryManager_Free(m_pData);
  m_pData = nullptr;
  m_Size = 0;
}

void MemoryStream::Delete() { delete this; }

// Frees nothing and leaves the flag alone: a block held before must be released first, and with
// the flag clear this stream will free the new one.
void MemoryStream::Attach(uint8_t* data, int64_t size) {
  m_pData = data;
  m_Size = data != nullptr ? std::max<int64_t>(size, 0) : 0;
  m_Position = 0;
}

// The position is not clamped: with size 10 and origin 2, offset -4 gives 6, while offset 5 gives
// 15, where Read returns 0 and Write grows the block.
uint32_t MemoryStream::Seek(int16_t origin, int32_t offset) {
  switch (origin) {
    case 0:
      m_Position = offset;
      break;
    case 1:
      m_Position += offset;
      break;
    case 2:
      m_Position = m_Size + offset;
      break;
    default:
      break;
  }
  return static_cast<uint32_t>(m_Position);
}

int64_t MemoryStream::Read(void* dest, int64_t count) {
  if (dest == nullptr || count <= 0 || m_Position < 0 || m_Position >= m_Size) return 0;
  const int64_t n = std::min(count, m_Size - m_Position);
  std::memcpy(dest, m_pData + m_Position, static_cast<size_t>(n));
  m_Position += n;
  return n;
}

int64_t MemoryStream::Write(const void* source, int64_t count) {
  if (source == nullptr || count <= 0 || m_Position < 0) return 0;
  // With size 10, position 8 and 5 bytes to write, only 2 fit, so the block grows to max(20, 13) =
  // 20 and the position ends at 13.
  if (m_Size - m_Position < count) {
    // A borrowed view is never written in place: growing gives the stream its own block.
    const int64_t grown = std::max(2 * m_Size, m_Position + count);
    auto* block = static_cast<uint8_t*>(MemoryManager_Alloc(static_cast<size_t>(grown), kSource, __LINE__, true));
    // The memory manager has reported the failure; the stream keeps its block, size and position.
    if (block == nullptr) return 0;
    if (m_pData != nullptr && m_Size > 0) std::memcpy(block, m_pData, static_cast<size_t>(m_Size));
    if (!m_Borrowed && m_pData != nullptr) MemoryManager_Free(m_pData);
    m_Borrowed = false;
    m_pData = block;
    m_Size = grown;
  }
  std::memcpy(m_pData + m_Position, source, static_cast<size_t>(count));
  m_Position += count;
  return count;
}

void MemoryStream::WriteInt32(int32_t value) { Write(&value, 4); }

void MemoryStream::WriteInt64(uint32_t low, uint32_t high) {
  Write(&low, 4);
  Write(&high, 4);
}

void MemoryStream::WriteReal(uint32_t low, uint32_t high) { WriteInt64(low, high); }

void MemoryStream::WriteString(const char* text) {
  const int32_t length = text != nullptr ? static_cast<int32_t>(std::strlen(text)) : 0;
  WriteInt32(length);
  if (length > 0) Write(text, length);
}

template <typename T>
T MemoryStream::ReadFixed() {
  if (m_Position < 0 || m_Size - m_Position < static_cast<int64_t>(sizeof(T))) return 0;
  T v;
  // The position may be unaligned for T, so the bytes are copied rather than read through a cast
  // pointer.
  std::memcpy(&v, m_pData + m_Position, sizeof v);
  m_Position += static_cast<int64_t>(sizeof v);
  return v;
}

int32_t MemoryStream::ReadInt32() { return ReadFixed<int32_t>(); }
int64_t MemoryStream::ReadInt64() { return ReadFixed<int64_t>(); }
double MemoryStream::ReadReal() { return ReadFixed<double>(); }

char* MemoryStream::ReadString() {
  if (m_Position < 0 || m_Size - m_Position < 4) {
    // One to three stray bytes cannot hold a length; they are skipped, where ReadFixed would stay
    // put.
    if (m_Position >= 0 && m_Position < m_Size) m_Position = m_Size;
    return nullptr;
  }
  const int32_t length = ReadInt32();
  if (length <= 0) return nullptr;
  // The block is bounded by what remains, whatever the length claims.
  const int64_t available = std::min<int64_t>(length, m_Size - m_Position);
  auto* text = static_cast<char*>(MemoryManager_Alloc(static_cast<size_t>(available) + 1, kSource, __LINE__, true));
  Read(text, available);
  return text;
}

void MemoryStream::LoadHex(const char* text) {
  if (text == nullptr || text[0] == '\0') return;
  int64_t pairs = 0;
  // Stops at the first pair that is not two digits: "1FA" gives the single byte 0x1F. The first
  // character is tested before the second, so nothing past the terminator is read.
  while (text[2 * pairs] != '\0' && text[2 * pairs + 1] != '\0' && HexDigitValue(text[2 * pairs]) >= 0 &&
         HexDigitValue(text[2 * pairs + 1]) >= 0) {
    ++pairs;
  }
  FreeData();
  // FreeData leaves a borrowed stream untouched, so the flag and pointer are reset here as well.
  m_Borrowed = false;
  m_pData = nullptr;
  if (pairs > 0) m_pData = static_cast<uint8_t*>(MemoryManager_Alloc(static_cast<size_t>(pairs), kSource, __LINE__, false));
  m_Size = pairs;
  m_Position = 0;
  for (int64_t i = 0; i < pairs; ++i) {
    m_pData[i] = static_cast<uint8_t>((HexDigitValue(text[2 * i]) << 4) | HexDigitValue(text[2 * i + 1]));
  }
}

char* MemoryStream::ToHex() const {
  const int64_t count = std::min(m_Position, m_Size);
  if (count <= 0) return nullptr;
  static const char kDigits[] = "0123456789ABCDEF";
  auto* text = static_cast<char*>(MemoryManager_Alloc(static_cast<size_t>(2 * count + 1), kSource, __LINE__, false));
  for (int64_t i = 0; i < count; ++i) {
    text[2 * i] = kDigits[m_pData[i] >> 4];
    text[2 * i + 1] = kDigits[m_pData[i] & 15];
  }
  text[2 * count] = '\0';
  return text;
}

void MemoryStream::TakeOwnership() {
  if (!m_Borrowed) return;
  // The lender keeps its block: the view's bytes move into one of this stream's own.
  uint8_t* block = nullptr;
  if (m_pData != nullptr && m_Size > 0) {
    block = static_cast<uint8_t*>(MemoryManager_Alloc(static_cast<size_t>(m_Size), kSource, __LINE__, false));
    std::memcpy(block, m_pData, static_cast<size_t>(m_Size));
  }
  m_pData = block;
  if (block == nullptr) m_Size = 0;
  m_Borrowed = false;
}

void MemoryStream::ReadSubStream(MemoryStream* source, int64_t count, bool share) {
  if (source == nullptr) return;
  if (count == 0) {
    TakeOwnership();
    // A count of 0 takes the source's whole block, whatever its position, and leaves the source at
    // its end.
    source->m_Position = 0;
    Write(source->m_pData, source->m_Size);
    source->m_Position = source->m_Size;
    m_Borrowed = share && m_Borrowed;
    return;
  }
  // Nothing remains before the first byte, as Read finds: a view or copy from there would take
  // bytes outside the block.
  const int64_t left = source->m_Position < 0 ? 0 : std::max<int64_t>(source->m_Size - source->m_Position, 0);
  count = std::clamp<int64_t>(count, 0, left);
  if (share) {
    // The old block is freed while the flag still describes it; setting the flag first would make
    // FreeData return early and leak an owned block.
    FreeData();
    m_Borrowed = true;
    // The view points into the source's block, so it is valid only until that block is freed or
    // replaced by growth.
    m_pData = count > 0 ? source->m_pData + source->m_Position : nullptr;
    m_Size = count;
    m_Position = 0;
    source->m_Position += count;
    return;
  }
  TakeOwnership();
  if (count > 0) Write(source->m_pData + source->m_Position, count);
  source->m_Position += count;
}

void MemoryStream::LoadFile(const char* name, int64_t offset) {
  FreeData();
  m_Borrowed = false;
  m_pData = nullptr;
  m_Size = 0;
  int64_t length = 0;
  uint8_t* file = nullptr;
  if (File_SaveExists(name)) {
    file = File_ReadSaveFile(name, &length);
  } else if (File_BundleExists(name)) {
    file = File_ReadBundleFile(name, &length);
  }
  if (file == nullptr) return;
  // An offset past the end gives an empty stream: length 100 and offset 150 clamp to 100, leaving
  // size 0.
  offset = std::clamp<int64_t>(offset, 0, length);
  m_Size = length - offset;
  if (m_Size > 0) {
    m_pData = static_cast<uint8_t*>(MemoryManager_Alloc(static_cast<size_t>(m_Size), kSource, __LINE__, true));
    std::memcpy(m_pData, file + offset, static_cast<size_t>(m_Size));
  }
  MemoryManager_Free(file);
}

void MemoryStream_ScramblePermutation(uint32_t seed, uint8_t permutation[256]) {
  for (int i = 0; i < 256; ++i) permutation[i] = static_cast<uint8_t>(i);
  // Fisher-Yates over a 32-bit xorshift generator; a zero seed still gives a sequence.
  uint32_t state = seed != 0 ? seed : 0x9E3779B9u;
  for (int i = 255; i > 0; --i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // j lies in 0..i, and swapping keeps each byte value present exactly once, which is what lets
    // Unscramble build an inverse.
    const int j = static_cast<int>(state % static_cast<uint32_t>(i + 1));
    std::swap(permutation[i], permutation[j]);
  }
}

void MemoryStream::Unscramble(uint32_t seed, int64_t start, int64_t count) {
  if (m_pData == nullptr || m_Size <= 0) return;
  uint8_t forward[256];
  uint8_t inverse[256];
  MemoryStream_ScramblePermutation(seed, forward);
  // If forward[5] is 200, inverse[200] becomes 5.
  for (int i = 0; i < 256; ++i) inverse[forward[i]] = static_cast<uint8_t>(i);
  start = std::clamp<int64_t>(start, 0, m_Size);
  const int64_t end = count <= 0 ? m_Size : std::min(m_Size, start + count);
  // The bytes change in place, so with a borrowed view the lender's block changes too.
  for (int64_t i = start; i < end; ++i) m_pData[i] = inverse[m_pData[i]];
}

int ZInflateStream(MemoryStream* source, MemoryStream* dest) {
  z_stream stream{};
  // inflateInit may allocate through these, so they are set before it.
  stream.zalloc = Inflate_Alloc;
  stream.zfree = Inflate_Free;
  int code = inflateInit(&stream);
  if (code != Z_OK) return code;
  uint8_t in[kChunk];
  uint8_t out[kChunk];
  int64_t produced = 0;
  do {
    const int64_t got = source->Read(in, kChunk);
    stream.avail_in = static_cast<uInt>(got);
    // Input ran out before the end mark: code is not Z_STREAM_END, so the result is Z_DATA_ERROR,
    // also for an empty source.
    if (got == 0) break;
    stream.next_in = in;
    do {
      // A full output buffer may mean more output is pending from the same input, so inflate runs
      // again until it leaves room.
      stream.avail_out = kChunk;
      stream.next_out = out;
      code = inflate(&stream, Z_NO_FLUSH);
      if (code == Z_NEED_DICT) code = Z_DATA_ERROR;
      if (code == Z_DATA_ERROR || code == Z_MEM_ERROR || code == Z_STREAM_ERROR) {
        inflateEnd(&stream);
        return code;
      }
      const int64_t have = kChunk - static_cast<int64_t>(stream.avail_out);
      produced += have;
      // Checked before writing, so the chunk that passes the limit never reaches the destination;
      // earlier chunks stay there.
      if (produced > kInflateLimit) {
        inflateEnd(&stream);
        return Z_MEM_ERROR;
      }
      if (have > 0 && dest->Write(out, have) != have) {
        inflateEnd(&stream);
        return -1;
      }
    } while (stream.avail_out == 0);
  } while (code != Z_STREAM_END);
  inflateEnd(&stream);
  return code == Z_STREAM_END ? Z_OK : Z_DATA_ERROR;
}

MemoryStream* ZDecompressStream(MemoryStream* source, int64_t* inflated) {
  if (inflated != nullptr) *inflated = 0;
  if (source == nullptr) return nullptr;
  int32_t length = 0;
  if (source->FullPosition() < source->FullSize()) length = source->ReadInt32();
  auto* view = new MemoryStream(0);
  if (length != 0) {
    // The view borrows the next bytes, so deleting it leaves the source's block alone.
    // ReadSubStream clamps the length; a negative one gives an empty view, which fails to inflate
    // and ends in null.
    view->ReadSubStream(source, length, true);
  } else {
    view->ReadSubStream(source, 0, false);
  }
  if (DebugConsole != nullptr) DebugConsole->Output("ZDecompressStream %d\n", length);
  auto* result = new MemoryStream(0);
  const int code = ZInflateStream(view, result);
  if (code != 0) {
    delete view;
    delete result;
    return nullptr;
  }
  if (DebugConsole != nullptr) DebugConsole->Output("Done ZDecompressStream\n");
  delete view;
  // Taken before the rewind: the position equals the inflated count only until SetPosition(0), and
  // the size may be larger through growth.
  if (inflated != nullptr) *inflated = result->FullPosition();
  result->SetPosition(0);
  return result;
}
