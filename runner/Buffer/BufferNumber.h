#pragma once
// The common case of typed writes and reads, inline for IBuffer::Write / Read and the buffer_write /
// buffer_read built-ins (module-internal): a number of a fixed-size type in a buffer that does not
// wrap, at the aligned position where it fits. Anything else answers false having changed
// nothing, and the general path decides, with the same results.
#include <bit>
#include <cstdint>
#include <cstring>

#include "runner/Buffer/IBuffer.h"
#include "runner/Code/RValue.h"
#include "runner/Code/RealTruncate.h"

namespace buffer_number {

// The argument conversions of a number value.
inline int32_t ToInt32(double d) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(Real_Truncate<int64_t>(d))));
}
inline uint32_t ToUInt32(double d) {
  if (d < 0.0) return static_cast<uint32_t>(static_cast<uint64_t>(Real_Truncate<int64_t>(d)));
  if (!(d < 18446744073709551616.0)) return 0;
  return static_cast<uint32_t>(static_cast<uint64_t>(d));
}

// Buffer_TypeSize.
inline constexpr int8_t kTypeSizes[14] = {0, 1, 1, 2, 2, 4, 4, 2, 4, 8, 1, 0, 8, 0};
inline int32_t TypeSize(int32_t type) { return static_cast<uint32_t>(type) < 14 ? kTypeSizes[type] : 0; }

template <typename T>
inline void Store(uint8_t* p, T v) {
  std::memcpy(p, &v, sizeof v);
}
template <typename T>
inline T Load(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Nothing for RValue_Free to release.
inline bool HoldsNothing(const RValue* v) { return !RValue_KindIn(v->kind, RVALUE_SLOW_FREE_KINDS); }

// Where a value of `size` bytes goes once the position is aligned, or -1 when it does not fit
// (or the buffer wraps, or the type has no fixed size).
inline int64_t Place(const IBuffer* b, int32_t size) {
  if (b->m_Type == eBuffer_Wrap || size == 0) return -1;
  // The alignment is a power of two; the phase is 0 unless the buffer wraps.
  const int64_t mask = static_cast<int64_t>(b->m_Alignment) - 1;
  const int64_t pos = ((static_cast<int64_t>(b->m_Position) + b->m_WrapPhase + mask) & ~mask) - b->m_WrapPhase;
  if (pos < 0 || pos + size > b->m_Size) return -1;
  return pos;
}

// f16 and u64 convert in the general path only.
[[gnu::always_inline]] inline bool TryWrite(IBuffer* b, int32_t type, double d) {
  const int32_t size = TypeSize(type);
  const int64_t pos = Place(b, size);
  if (pos < 0) return false;
  uint8_t* p = b->m_pData + pos;
  switch (type) {
    case eBuffer_U8:
    case eBuffer_S8:
      *p = static_cast<uint8_t>(ToInt32(d));
      break;
    case eBuffer_U16:
      Store(p, static_cast<uint16_t>(ToUInt32(d)));
      break;
    case eBuffer_S16:
      Store(p, static_cast<uint16_t>(ToInt32(d)));
      break;
    case eBuffer_U32:
      Store(p, ToUInt32(d));
      break;
    case eBuffer_S32:
      Store(p, ToInt32(d));
      break;
    case eBuffer_F32:
      Store(p, static_cast<float>(d));
      break;
    case eBuffer_F64:
      Store(p, d);
      break;
    case eBuffer_Bool:
      *p = d > 0.5 ? 1 : 0;
      break;
    default:
      return false;
  }
  b->m_Position = static_cast<int32_t>(pos + size);
  if (b->m_UsedSize < b->m_Position) b->m_UsedSize = b->m_Position;
  return true;
}

// f16 decodes in the general path only. The result must hold nothing to release (RValue_Free
// would do nothing): it is overwritten.
[[gnu::always_inline]] inline bool TryRead(IBuffer* b, int32_t type, RValue* result) {
  const int32_t size = TypeSize(type);
  const int64_t pos = Place(b, size);
  if (pos < 0) return false;
  const uint8_t* p = b->m_pData + pos;
  uint64_t bits;
  uint32_t kind = VALUE_INT32;
  switch (type) {
    case eBuffer_U8:
    case eBuffer_Bool:
      bits = *p;
      break;
    case eBuffer_S8:
      bits = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(*p)));
      break;
    case eBuffer_U16:
      bits = Load<uint16_t>(p);
      break;
    case eBuffer_S16:
      bits = static_cast<uint32_t>(static_cast<int32_t>(Load<int16_t>(p)));
      break;
    case eBuffer_U32:
      bits = Load<uint32_t>(p);
      kind = VALUE_INT64;
      break;
    case eBuffer_S32:
      bits = Load<uint32_t>(p);
      break;
    case eBuffer_F32:
      bits = std::bit_cast<uint64_t>(static_cast<double>(Load<float>(p)));
      kind = VALUE_REAL;
      break;
    case eBuffer_F64:
      bits = Load<uint64_t>(p);
      kind = VALUE_REAL;
      break;
    case eBuffer_U64:
      bits = Load<uint64_t>(p);
      kind = VALUE_INT64;
      break;
    default:
      return false;
  }
  result->v64 = static_cast<int64_t>(bits);
  result->flags = 0;
  result->kind = kind;
  b->m_Position = static_cast<int32_t>(pos + size);
  return true;
}

}  // namespace buffer_number
