// Range copies between buffers and memory, the stream-style byte helpers and the C-string helpers.
#include <algorithm>
#include <cstring>

#include "runner/Buffer/IBuffer.h"
#include "runner/Code/CountedString.h"
#include "runner/Platform/MemoryManager.h"

namespace {

constexpr const char* kSource = "Files\\Buffer\\IBuffer";

// The % operator keeps the sign of a, so a negative remainder is moved up by m: Mod(-3, 10) is 7.
// m must be above 0.
int64_t Mod(int64_t a, int64_t m) {
  const int64_t r = a % m;
  return r < 0 ? r + m : r;
}

// The range a copy has settled on, in 64 bits so that offset plus size cannot overflow. PlanSource
// runs first, because PlanDest may shorten the size it sets.
struct CopyPlan {
  int64_t sourceOffset;
  int64_t size;
  int64_t destOffset;
};

// Clamps the source side; false when there is nothing to copy from.
bool PlanSource(int32_t sourceLength, int32_t sourceOffset, int32_t size, bool sourceWraps, CopyPlan* plan) {
  if (sourceLength <= 0) return false;
  plan->size = size < 0 ? sourceLength : size;
  // A wrapping source keeps the full size and may be read round more than once. From offset 8 of
  // 10 bytes, size 5 takes bytes 8, 9, 0, 1 and 2; without wrapping it is cut to 2.
  if (sourceWraps) {
    plan->sourceOffset = Mod(sourceOffset, sourceLength);
  } else {
    plan->sourceOffset = std::clamp<int64_t>(sourceOffset, 0, sourceLength - 1);
    plan->size = std::min<int64_t>(plan->size, sourceLength - plan->sourceOffset);
  }
  return true;
}

// Clamps the destination side of a buffer that does not grow; false when nothing fits.
bool PlanDest(int32_t destLength, int32_t destOffset, bool destWraps, CopyPlan* plan) {
  if (destLength <= 0) return false;
  if (destWraps) {
    plan->destOffset = Mod(destOffset, destLength);
    return true;
  }
  plan->destOffset = std::max<int64_t>(0, destOffset);
  // Unlike on the source side, an offset past the end is refused here, not moved to the last byte.
  if (plan->destOffset >= destLength) return false;
  plan->size = std::min<int64_t>(plan->size, destLength - plan->destOffset);
  return true;
}

// Copies in pieces bounded by both ends, each side restarting at 0; the final destination offset.
int64_t CopyPieces(uint8_t* dest, int64_t destLength, const uint8_t* source, int64_t sourceLength,
                   const CopyPlan& plan, bool* wrapped) {
  int64_t s = plan.sourceOffset;
  int64_t d = plan.destOffset;
  int64_t left = plan.size;
  *wrapped = false;
  // One block when neither end is crossed. memmove is needed because CopyTo may be given the same
  // buffer as source and destination.
  if (s + left <= sourceLength && d + left <= destLength) {
    if (left > 0) std::memmove(dest + d, source + s, static_cast<size_t>(left));
    return d + left;
  }
  while (left > 0) {
    // n is at least 1, as s and d stay below their lengths. With a 4-byte source from 3, a 10-byte
    // destination from 8 and size 6, the pieces are 1, 1, 3 and 1 bytes and d ends at 4.
    const int64_t n = std::min({left, sourceLength - s, destLength - d});
    std::memmove(dest + d, source + s, static_cast<size_t>(n));
    s += n;
    d += n;
    left -= n;
    if (s == sourceLength) s = 0;
    if (d == destLength) {
      d = 0;
      *wrapped = true;
    }
  }
  return d;
}

}  // namespace

// Gives the destination offset reached by the copy, or -1 when nothing could be planned. grow
// counts only if the buffer itself Grows(); otherwise PlanDest clamps or wraps the destination.
int32_t Buffer_CopyMemoryIn(IBuffer* dest, const uint8_t* source, int32_t sourceLength, int32_t sourceOffset,
                            int32_t size, int32_t destOffset, bool grow, bool destWraps, bool sourceWraps) {
  if (dest == nullptr || source == nullptr) return -1;
  CopyPlan plan{};
  if (!PlanSource(sourceLength, sourceOffset, size, sourceWraps, &plan)) return -1;
  if (grow && dest->Grows()) {
    plan.destOffset = std::max<int64_t>(0, destOffset);
    const int64_t end = plan.destOffset + plan.size;
    if (end > INT32_MAX - 1024) return -1;
    if (end > dest->m_Size && !dest->GrowTo(static_cast<int32_t>(end))) return -1;
    if (dest->m_Size <= 0) return -1;
  } else if (!PlanDest(dest->m_Size, destOffset, destWraps, &plan)) {
    return -1;
  }
  bool wrapped = false;
  const int64_t end = CopyPieces(dest->m_pData, dest->m_Size, source, sourceLength, plan, &wrapped);
  // After a wrap, end is no longer the highest place written. Copying 5 bytes to offset 8 of 10
  // ends at 3, yet the last byte was reached, so the used size becomes 10.
  const int64_t high = wrapped ? dest->m_Size : end;
  dest->m_UsedSize = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(dest->m_UsedSize, high), dest->m_Size));
  return static_cast<int32_t>(end);
}

int32_t Buffer_CopyMemory(uint8_t* dest, int32_t destLength, const uint8_t* source, int32_t sourceLength,
                          int32_t sourceOffset, int32_t size, int32_t destOffset, bool destWraps, bool sourceWraps) {
  if (dest == nullptr || source == nullptr) return -1;
  CopyPlan plan{};
  if (!PlanSource(sourceLength, sourceOffset, size, sourceWraps, &plan)) return -1;
  if (!PlanDest(destLength, destOffset, destWraps, &plan)) return -1;
  bool wrapped = false;
  return static_cast<int32_t>(CopyPieces(dest, destLength, source, sourceLength, plan, &wrapped));
}

// Returns 1 for any non-null source, even if Buffer_CopyMemoryIn copied nothing, so LoadFromFile
// and Base64Decode cannot learn from it how much was stored.
int32_t IBuffer::CopyIn(const uint8_t* source, int32_t sourceLength, int32_t sourceOffset, int32_t size,
                        int32_t destOffset) {
  if (source == nullptr) return 0;
  Buffer_CopyMemoryIn(this, source, sourceLength, sourceOffset, size, destOffset, true, Wraps(), false);
  return 1;
}

// The source range is measured against m_Size, so bytes past m_UsedSize can be copied too, unlike
// in ExtractRange.
void IBuffer::CopyTo(int32_t sourceOffset, int32_t size, IBuffer* dest, int32_t destOffset) {
  if (dest == nullptr || m_pData == nullptr) return;
  Buffer_CopyMemoryIn(dest, m_pData, m_Size, sourceOffset, size, destOffset, true, dest->Wraps(), Wraps());
}

void IBuffer::ExtractRange(uint8_t** out, int32_t* outSize, int32_t offset, int32_t size) {
  *out = nullptr;
  *outSize = 0;
  if (m_UsedSize <= 0 || m_pData == nullptr) return;
  // The offset is held to the last used byte: with 10 used bytes, offset 15 and size -1 give a
  // block of one byte. The caller frees the block with MemoryManager_Free.
  const int64_t start = std::clamp<int64_t>(offset, 0, m_UsedSize - 1);
  int64_t length = size < 0 ? m_UsedSize : size;
  length = std::min<int64_t>(length, m_UsedSize - start);
  if (length <= 0) return;
  auto* block = static_cast<uint8_t*>(MemoryManager_Alloc(static_cast<size_t>(length), kSource, __LINE__, true));
  std::memcpy(block, m_pData + start, static_cast<size_t>(length));
  *out = block;
  *outSize = static_cast<int32_t>(length);
}

// Returns bytes, not items, and moves m_Position past them. A buffer that does not wrap gives a
// short count at its end.
int32_t Buffer_ReadBytes(IBuffer* buffer, void* dest, int32_t itemSize, int32_t count) {
  const int64_t total = static_cast<int64_t>(itemSize) * count;
  if (buffer == nullptr || dest == nullptr || total <= 0 || buffer->m_Size <= 0) return 0;
  auto* out = static_cast<uint8_t*>(dest);
  const int64_t size = buffer->m_Size;
  if (buffer->Wraps()) {
    // A wrapping buffer supplies the full total: with 8 bytes and position 6, 5 bytes come as 2
    // and 3, and the position ends at 3.
    int64_t p = Mod(buffer->m_Position, size);
    int64_t left = total;
    while (left > 0) {
      const int64_t n = std::min(left, size - p);
      std::memcpy(out, buffer->m_pData + p, static_cast<size_t>(n));
      out += n;
      left -= n;
      p = (p + n) % size;
    }
    buffer->m_Position = static_cast<int32_t>(p);
    return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
  }
  const int64_t p = std::max(buffer->m_Position, 0);
  if (p >= size) return 0;
  const int64_t n = std::min(total, size - p);
  std::memcpy(out, buffer->m_pData + p, static_cast<size_t>(n));
  buffer->m_Position = static_cast<int32_t>(p + n);
  return static_cast<int32_t>(n);
}

int32_t Buffer_WriteBytes(IBuffer* buffer, const void* source, int32_t itemSize, int32_t count) {
  const int64_t total = static_cast<int64_t>(itemSize) * count;
  if (buffer == nullptr || source == nullptr || total <= 0) return 0;
  const auto* in = static_cast<const uint8_t*>(source);
  // A growing buffer takes all the bytes or none: when the end is too large or GrowTo fails, 0 is
  // returned before anything is copied or the position moves.
  if (buffer->Grows()) {
    const int64_t p = std::max(buffer->m_Position, 0);
    if (p + total > INT32_MAX - 1024) return 0;
    if (p + total > buffer->m_Size && !buffer->GrowTo(static_cast<int32_t>(p + total))) return 0;
    std::memcpy(buffer->m_pData + p, in, static_cast<size_t>(total));
    buffer->m_Position = static_cast<int32_t>(p + total);
    buffer->m_UsedSize = std::max(buffer->m_UsedSize, buffer->m_Position);
    return static_cast<int32_t>(total);
  }
  const int64_t size = buffer->m_Size;
  if (size <= 0) return 0;
  if (buffer->Wraps()) {
    int64_t p = Mod(buffer->m_Position, size);
    int64_t left = total;
    while (left > 0) {
      const int64_t n = std::min(left, size - p);
      std::memcpy(buffer->m_pData + p, in, static_cast<size_t>(n));
      in += n;
      left -= n;
      // Raised piece by piece, before p wraps to 0, so a piece that reaches the end marks the
      // whole buffer as used.
      buffer->m_UsedSize = static_cast<int32_t>(std::max<int64_t>(buffer->m_UsedSize, p + n));
      p = (p + n) % size;
    }
    buffer->m_Position = static_cast<int32_t>(p);
    return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
  }
  const int64_t p = std::max(buffer->m_Position, 0);
  if (p >= size) return 0;
  const int64_t n = std::min(total, size - p);
  std::memcpy(buffer->m_pData + p, in, static_cast<size_t>(n));
  buffer->m_Position = static_cast<int32_t>(p + n);
  buffer->m_UsedSize = static_cast<int32_t>(std::max<int64_t>(buffer->m_UsedSize, p + n));
  return static_cast<int32_t>(n);
}

char* Buffer_ReadCString(IBuffer* buffer) {
  if (buffer == nullptr) return nullptr;
  char* copy = nullptr;
  if (buffer->Read(eBuffer_String, &buffer->m_Scratch) == 0 && RValue_Kind(&buffer->m_Scratch) == VALUE_STRING) {
    const char* text = RValue_GetText(&buffer->m_Scratch);
    // The copy must be made before m_Scratch is cleared below, and it belongs to the caller. A
    // failed read gives null, while an empty string gives an empty copy.
    copy = String_Duplicate(text != nullptr ? text : "");
  }
  RValue_SetUndefined(&buffer->m_Scratch);
  return copy;
}

int32_t Buffer_WriteCString(IBuffer* buffer, const char* text) {
  if (buffer == nullptr) return -1;
  // No text at all writes an empty string: a reader then still finds its terminator.
  RValue_SetString(&buffer->m_Scratch, text != nullptr ? text : "");
  const int32_t result = buffer->Write(eBuffer_String, &buffer->m_Scratch);
  // The scratch value is emptied whatever Write answered, so it does not hold on to the text.
  RValue_SetUndefined(&buffer->m_Scratch);
  return result;
}
