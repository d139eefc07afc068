// The buffer object: construction, typed reads and writes, seeking, peeking, poking, resizing
// and filling.
#include "runner/Buffer/IBuffer.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "runner/Buffer/BufferNumber.h"
#include "runner/Buffer/BufferValue.h"
#include "runner/Platform/MemoryManager.h"

namespace {

constexpr const char* kSource = "Files\\Buffer\\IBuffer";
// Sizes stay representable as 32-bit counts together with the alignment slack.
constexpr int64_t kMaxSize = INT32_MAX - 1024;

// The alignment must be a power of two for the mask to work. Address 0x1003 with alignment 16
// becomes 0x1010; at most alignment - 1 bytes are skipped, which is why blocks are allocated with
// that much extra.
uint8_t* AlignUp(uint8_t* p, int32_t alignment) {
  const uintptr_t a = static_cast<uintptr_t>(alignment);
  return reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(p) + a - 1) & ~(a - 1));
}

// Remainder that is never negative for a positive m: Mod(-3, 10) is 7, where % alone gives -3.
int64_t Mod(int64_t a, int64_t m) {
  const int64_t r = a % m;
  return r < 0 ? r + m : r;
}

}  // namespace

IBuffer::IBuffer(int32_t size, int32_t kind, int32_t alignment) {
  RValue_InitUnset(&m_Scratch);
  RValue_SetReal(&m_Scratch, 0.0);
  m_Alignment = Buffer_AlignmentFor(alignment);
  m_Type = kind;
  m_Size = std::max(size, 0);
  // The alignment is at least 1, so even a buffer of size 0 asks for a block.
  m_RawSize = static_cast<uint32_t>(m_Size) + static_cast<uint32_t>(m_Alignment);
  m_pRawData = static_cast<uint8_t*>(MemoryManager_Alloc(m_RawSize, kSource, __LINE__, true));
  m_pData = AlignUp(m_pRawData, m_Alignment);
  m_OwnsData = true;
}

IBuffer::IBuffer(void* data, int32_t size, int32_t kind, int32_t alignment, bool owns) {
  RValue_InitUnset(&m_Scratch);
  RValue_SetReal(&m_Scratch, 0.0);
  m_Alignment = Buffer_AlignmentFor(alignment);
  m_Type = kind;
  m_pRawData = static_cast<uint8_t*>(data);
  // A block handed in is used from its first byte, without aligning it. If owns is set, Release
  // passes it to MemoryManager_Free, so it must come from that allocator.
  m_pData = m_pRawData;
  m_Size = data != nullptr ? std::max(size, 0) : 0;
  m_RawSize = static_cast<uint32_t>(m_Size);
  m_OwnsData = owns;
}

// The scratch value is initialised even without a block, because the destructor always frees it.
IBuffer::IBuffer() { RValue_InitUnset(&m_Scratch); }

IBuffer::~IBuffer() {
  Release();
  RValue_Free(&m_Scratch);
}

void IBuffer::Release() {
  // The raw pointer is freed, not m_pData, which may lie past the start of the block. Clearing the
  // pointers makes a second call harmless.
  if (m_OwnsData && m_pRawData != nullptr) MemoryManager_Free(m_pRawData);
  m_pRawData = nullptr;
  m_pData = nullptr;
  m_Size = 0;
  m_RawSize = 0;
  m_UsedSize = 0;
}

void IBuffer::AlignPosition() {
  if (m_Alignment == 1) return;
  // The alignment is a power of two.
  const int64_t mask = static_cast<int64_t>(m_Alignment) - 1;
  // Alignment is judged in the unwrapped stream, not from the start of the block. With size 10,
  // alignment 4 and position 9, the position becomes 12; ReducePosition then makes it 2 with phase
  // 2, and 2 + 2 is still a multiple of 4.
  const int64_t stream = static_cast<int64_t>(m_Position) + m_WrapPhase;
  const int64_t aligned = ((stream + mask) & ~mask) - m_WrapPhase;
  // Cutting a wrap buffer's position at 2^31 - 1 would move it off the aligned place.
  if (aligned > INT32_MAX && Wraps() && m_Size > 0) {
    ReduceFrom(aligned);
    return;
  }
  m_Position = static_cast<int32_t>(std::min<int64_t>(aligned, INT32_MAX));
}

void IBuffer::ReducePosition() {
  if (!Wraps() || m_Size <= 0 || m_Position < m_Size) return;
  ReduceFrom(m_Position);
}

// Takes whole passes out of the position and adds their length to the phase, modulo the alignment.
// The size must be above 0. Position 23 in size 10 with alignment 4 is two passes: position 3, and
// the phase grows by 2 * 2, which is 0 modulo 4.
void IBuffer::ReduceFrom(int64_t position) {
  const int64_t passes = position / m_Size;
  m_Position = static_cast<int32_t>(position - passes * m_Size);
  m_WrapPhase = static_cast<int32_t>((m_WrapPhase + passes % m_Alignment * (m_Size % m_Alignment)) % m_Alignment);
}

// The used size only grows here, up to the buffer size: with size 10 and 8 used, an end of 5
// leaves 8 and an end of 12 gives 10.
void IBuffer::RaiseUsed(int64_t end) {
  const int64_t used = std::min<int64_t>(std::max<int64_t>(m_UsedSize, end), m_Size);
  m_UsedSize = static_cast<int32_t>(std::max<int64_t>(used, 0));
}

int32_t IBuffer::Write(int32_t type, RValue* value) {
  // Real numbers try the direct path first; whatever it declines goes through the full conversion.
  if (RValue_Kind(value) == VALUE_REAL && buffer_number::TryWrite(this, type, value->val)) return 0;
  return WriteSlow(type, value);
}

int32_t IBuffer::WriteSlow(int32_t type, RValue* value) {
  AlignPosition();
  ReducePosition();
  // A full buffer that cannot grow is refused before the value is converted, so no script code
  // runs for it.
  if (m_Position >= m_Size && !Grows()) return -2;
  BufferEncoded encoded;
  if (!BufferValue_Encode(type, value, false, &encoded)) return -1;
  if (encoded.missingText) return -1;
  // Converting an object runs its script code, which may have resized or sought this buffer.
  AlignPosition();
  ReducePosition();
  if (m_Position >= m_Size && !Grows()) return -2;
  const int64_t bytes = encoded.length;
  const int64_t end = static_cast<int64_t>(m_Position) + bytes;
  if (end > m_Size) {
    if (Grows()) {
      int64_t newSize = m_Size;
      // Doubling from 0 would never reach the end.
      if (newSize == 0) newSize = end;
      while (newSize < end) newSize *= 2;
      // Size 6 with an end of 13 doubles to 24. When doubling passes the limit, the exact end is
      // tried before giving up.
      if (newSize > kMaxSize) newSize = end;
      if (newSize > kMaxSize) return -2;
      // Resize also refuses while m_SoundUseCount is above 0, and the write then fails with
      // nothing stored.
      if (!Resize(static_cast<int32_t>(newSize))) return -2;
    } else if (!Wraps()) {
      return -2;
    }
  }
  const uint8_t* src = encoded.Data();
  if (Wraps()) {
    // Reducing after each byte carries the value over the end and keeps the phase right: with size
    // 10, four bytes from position 8 land at 8, 9, 0 and 1.
    for (int64_t i = 0; i < bytes; ++i) {
      m_pData[m_Position++] = src[i];
      ReducePosition();
    }
    // Every byte up to the end was written when the value ran past it.
    if (end >= m_Size) {
      m_UsedSize = m_Size;
    } else {
      RaiseUsed(end);
    }
    return 0;
  }
  // An empty text may go to a buffer that has no block at all (one loaded from an empty file).
  if (bytes > 0) std::memcpy(m_pData + m_Position, src, static_cast<size_t>(bytes));
  m_Position = static_cast<int32_t>(end);
  RaiseUsed(end);
  return 0;
}

// Copies a block at the position as it stands, with neither alignment nor wrapping.
int32_t IBuffer::WriteRaw(int32_t type, const uint8_t* source, int32_t count) {
  if (type != eBuffer_U8) return -4;
  if (count < 0 || (source == nullptr && count > 0)) return -2;
  const int64_t end = static_cast<int64_t>(m_Position) + count;
  if (end >= m_Size) {
    if (!Grows()) return -2;
    // With size 16, position 10 and count 10 the end is 20, so the buffer grows to 32.
    const int64_t newSize = std::max<int64_t>(2 * static_cast<int64_t>(m_Size), end);
    if (newSize > kMaxSize) return -2;
    if (!Resize(static_cast<int32_t>(newSize))) return -2;
  }
  if (count > 0) std::memcpy(m_pData + m_Position, source, static_cast<size_t>(count));
  m_Position = static_cast<int32_t>(end);
  RaiseUsed(end);
  return 0;
}

int32_t IBuffer::Read(int32_t type, RValue* result) {
  // The direct path is limited to a result that holds nothing; any other goes to ReadSlow, which
  // first sets it to a number.
  if (buffer_number::HoldsNothing(result) && buffer_number::TryRead(this, type, result)) return 0;
  return ReadSlow(type, result);
}

int32_t IBuffer::ReadSlow(int32_t type, RValue* result) {
  RValue_SetReal(result, 0.0);
  AlignPosition();
  ReducePosition();
  if (m_Position >= m_Size) {
    // Running out of data leaves -3 in the result, while an unknown type returns the same -1 with
    // 0 there.
    RValue_SetReal(result, -3.0);
    return -1;
  }
  if (type == eBuffer_String || type == eBuffer_Text) {
    const uint8_t* start = m_pData + m_Position;
    const size_t left = static_cast<size_t>(m_Size - m_Position);
    // The search stops at the last byte of the buffer, so text without a terminator ends there,
    // even in a wrap buffer. Bytes "ab" and a zero at position 4 give length 2 and position 7.
    const void* zero = std::memchr(start, 0, left);
    const size_t length = zero != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - start) : left;
    char* text = static_cast<char*>(MemoryManager_Alloc(length + 1, kSource, __LINE__, false));
    std::memcpy(text, start, length);
    text[length] = '\0';
    RValue_SetStringTakeText(result, text, static_cast<int32_t>(length));
    m_Position = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(m_Position) + length + 1, INT32_MAX));
    return 0;
  }
  const int32_t size = Buffer_TypeSize(type);
  if (size == 0) return -1;
  uint8_t bytes[8];
  if (static_cast<int64_t>(m_Position) + size > m_Size) {
    if (!Wraps()) {
      RValue_SetReal(result, -3.0);
      return -1;
    }
    // A value cut by the end continues at the start of a wrap buffer.
    for (int32_t i = 0; i < size; ++i) {
      bytes[i] = m_pData[m_Position++];
      ReducePosition();
    }
  } else {
    std::memcpy(bytes, m_pData + m_Position, static_cast<size_t>(size));
    m_Position += size;
    ReducePosition();
  }
  BufferValue_Decode(type, bytes, result);
  return 0;
}

int32_t IBuffer::Seek(int32_t origin, int32_t offset) {
  switch (origin) {
    case eBuffer_SeekStart:
      // An absolute seek starts a new stream, so earlier passes no longer affect alignment.
      m_WrapPhase = 0;
      m_Position = std::max(0, offset);
      break;
    case eBuffer_SeekRelative: {
      const int64_t target = static_cast<int64_t>(m_Position) + offset;
      if (Wraps() && m_Size > 0) {
        if (target < 0) {
          // Rounds up to the passes needed to bring the target to 0 or above. Each one lowers the
          // phase by the size, written as adding step to stay positive. With size 10 and alignment
          // 4, target -3 gives position 7 and phase 2; 9 and -3 are both 1 modulo 4.
          const int64_t additions = (-target + m_Size - 1) / m_Size;
          const int64_t step = m_Alignment - m_Size % m_Alignment;
          m_WrapPhase = static_cast<int32_t>((m_WrapPhase + additions % m_Alignment * step) % m_Alignment);
          m_Position = static_cast<int32_t>(target + additions * m_Size);
        } else if (target >= m_Size) {
          ReduceFrom(target);
        } else {
          m_Position = static_cast<int32_t>(target);
        }
      } else {
        m_Position = static_cast<int32_t>(std::clamp<int64_t>(target, 0, INT32_MAX));
      }
      break;
    }
    case eBuffer_SeekEnd:
      m_WrapPhase = 0;
      // The offset counts back from the end: in size 10, 3 gives 7, a negative offset 10, and one
      // above 10 gives 0.
      m_Position = m_Size - std::min(m_Size, std::max(0, offset));
      break;
    default:
      break;
  }
  return m_Position;
}

// Reads at an offset without moving or aligning the position. An offset out of range leaves the
// result untouched; a type with no fixed size gives 0.
void IBuffer::Peek(int32_t offset, int32_t type, RValue* result) {
  if (offset < 0 || m_Size <= 0) return;
  const int32_t size = Buffer_TypeSize(type);
  if (Wraps()) {
    offset = static_cast<int32_t>(Mod(offset, m_Size));
  } else if (static_cast<int64_t>(offset) > static_cast<int64_t>(m_Size) - size) {
    return;
  }
  RValue_SetReal(result, 0.0);
  if (size == 0) return;
  uint8_t bytes[8];
  // The sum is 64-bit so that an offset near the 32-bit limit cannot overflow. The modulo matters
  // only in a wrap buffer.
  for (int32_t i = 0; i < size; ++i) bytes[i] = m_pData[(static_cast<int64_t>(offset) + i) % m_Size];
  BufferValue_Decode(type, bytes, result);
}

// Stores at an offset without moving the position or growing the buffer.
void IBuffer::Poke(int32_t offset, int32_t type, RValue* value) {
  if (offset < 0 || type < eBuffer_U8 || type > eBuffer_Text || m_Size <= 0) return;
  if (type == eBuffer_U8 || type == eBuffer_S8) {
    if (!Wraps() && offset >= m_Size) return;
    BufferEncoded encoded;
    BufferValue_Encode(type, value, false, &encoded);
    // The conversion may have run script code that resized this buffer.
    if (m_Size <= 0) return;
    if (Wraps()) {
      offset = static_cast<int32_t>(Mod(offset, m_Size));
    } else if (offset >= m_Size) {
      return;
    }
    m_pData[offset] = encoded.bytes[0];
    RaiseUsed(static_cast<int64_t>(offset) + 1);
    return;
  }
  BufferEncoded encoded;
  BufferValue_Encode(type, value, false, &encoded);
  if (m_Size <= 0) return;
  const int64_t bytes = encoded.length;
  const uint8_t* src = encoded.Data();
  if (!Wraps()) {
    // The value is stored whole or not at all. Text longer than the buffer makes the right side
    // negative, so every offset is refused.
    if (static_cast<int64_t>(offset) > static_cast<int64_t>(m_Size) - bytes) return;
    if (bytes > 0) std::memcpy(m_pData + offset, src, static_cast<size_t>(bytes));
    RaiseUsed(static_cast<int64_t>(offset) + bytes);
    return;
  }
  const int64_t start = Mod(offset, m_Size);
  for (int64_t i = 0; i < bytes; ++i) m_pData[(start + i) % m_Size] = src[i];
  RaiseUsed(start + bytes);
}

// Always moves to a new block, even for the same size, so pointers taken from m_pData before the
// call are stale after it.
bool IBuffer::Resize(int32_t newSize) {
  if (newSize < 0 || newSize > kMaxSize || m_SoundUseCount > 0) return false;
  Reallocate(newSize, newSize);
  return true;
}

// Never shrinks, and keeps the block when it has room. Growing from 100 to 120 allocates room for
// 150, so a later call for 140 stays in place.
bool IBuffer::GrowTo(int32_t newSize) {
  if (newSize < 0 || newSize > kMaxSize || m_SoundUseCount > 0) return false;
  if (newSize <= m_Size) return true;
  // Bytes the block holds past the aligned start; a borrowed block is never written past the size.
  const int64_t room = m_OwnsData && m_pRawData != nullptr ? m_RawSize - (m_pData - m_pRawData) : m_Size;
  if (newSize > room) {
    // Half as much again each time keeps a run of small appends linear without doubling the waste.
    const int64_t spare = static_cast<int64_t>(m_Size) + m_Size / 2;
    Reallocate(newSize, static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(spare, newSize), kMaxSize)));
    return true;
  }
  // Spare bytes must be cleared as they come into use, because Reallocate clears only up to the
  // new size.
  std::memset(m_pData + m_Size, 0, static_cast<size_t>(newSize - m_Size));
  SetSize(newSize);
  return true;
}

// Capacity must be at least newSize. The old block is freed only after its bytes are copied, and
// only if owned; the new one is owned even when the old was borrowed.
void IBuffer::Reallocate(int32_t newSize, int32_t capacity) {
  const size_t raw = static_cast<size_t>(capacity) + static_cast<size_t>(m_Alignment);
  uint8_t* block = static_cast<uint8_t*>(MemoryManager_Alloc(raw, kSource, __LINE__, false));
  uint8_t* data = AlignUp(block, m_Alignment);
  const int32_t keep = std::min(m_Size, newSize);
  if (keep > 0 && m_pData != nullptr) std::memcpy(data, m_pData, static_cast<size_t>(keep));
  std::memset(data + std::max(keep, 0), 0, static_cast<size_t>(newSize - std::max(keep, 0)));
  if (m_OwnsData && m_pRawData != nullptr) MemoryManager_Free(m_pRawData);
  m_pRawData = block;
  m_RawSize = static_cast<uint32_t>(raw);
  m_pData = data;
  m_OwnsData = true;
  SetSize(newSize);
}

void IBuffer::SetSize(int32_t newSize) {
  m_Size = newSize;
  // The position is settled first because the used size is raised to it. Shrinking from 10 to 6
  // with position 8 and 9 used gives position 0 and 6 used.
  if (m_Position >= newSize) {
    m_Position = 0;
    m_WrapPhase = 0;
  }
  m_UsedSize = std::min(std::max(m_UsedSize, m_Position), newSize);
}

// Repeats one value over a range without moving the position. A negative size means the whole
// buffer's length; a wrap buffer carries on past its end, others cut the range there.
void IBuffer::Fill(int32_t offset, int32_t size, int32_t type, RValue* value, int32_t stride, bool zeroPadding) {
  if (m_Size <= 0 || type < eBuffer_U8 || type > eBuffer_Text) return;
  BufferEncoded encoded;
  BufferValue_Encode(type, value, true, &encoded);
  // The conversion may have run script code that resized this buffer.
  if (m_Size <= 0) return;
  const uint8_t* src = encoded.Data();
  const int64_t valueLength = encoded.length;
  int64_t length = size < 0 ? m_Size : size;
  int64_t start = offset;
  if (Wraps()) {
    start = Mod(offset, m_Size);
  } else {
    if (offset < 0 || offset >= m_Size) return;
    length = std::min<int64_t>(length, m_Size - start);
  }
  const int64_t end = start + length;
  const int64_t n = m_Size;
  auto at = [&](int64_t p) -> uint8_t& { return m_pData[p % n]; };
  // Without zeroPadding the gaps keep their old bytes.
  auto pad = [&](int64_t p) {
    if (zeroPadding) at(p) = 0;
  };
  int64_t p = start;
  if (stride <= 0) {
    const int64_t a = m_Alignment;
    while (p < end) {
      // An empty value must take this path, or p would never advance. A tail too short for a whole
      // value is padded too. With alignment 4, a two-byte value over 12 bytes lands at 0, 4 and 8.
      if ((p % n) % a != 0 || valueLength == 0 || end - p < valueLength) {
        pad(p++);
        continue;
      }
      for (int64_t i = 0; i < valueLength; ++i) at(p + i) = src[i];
      p += valueLength;
      while (p < end && (p % n) % a != 0) pad(p++);
    }
  } else {
    // A stride shorter than the value keeps only its first bytes. With stride 6 and a four-byte
    // value over 15 bytes, values go to 0 and 6; the three bytes left at 12 are only padded.
    const int64_t cut = std::min<int64_t>(valueLength, stride);
    for (; p < end; p += stride) {
      const int64_t element = std::min<int64_t>(stride, end - p);
      int64_t i = 0;
      if (cut > 0 && end - p >= cut) {
        for (; i < cut; ++i) at(p + i) = src[i];
      }
      for (; i < element; ++i) pad(p + i);
    }
  }
  if (end > n) {
    m_UsedSize = m_Size;
  } else {
    RaiseUsed(end);
  }
}
