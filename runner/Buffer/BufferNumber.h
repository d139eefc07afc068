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

// Where a value of `size` bytes goes once the position is aligned, or -1 when it does not fit or
// the buffer wraps.
[[gnu::always_inline]] inline int64_t Place(const IBuffer* b, int64_t size) {
  if (b->m_Type == eBuffer_Wrap) return -1;
  // The alignment is a power of two, and only a wrapping buffer has a phase: the position is
  // rounded up as it stands, which keeps the chain from one value's position to the next short.
  const int64_t mask = static_cast<int64_t>(b->m_Alignment) - 1;
  const int64_t pos = (static_cast<int64_t>(b->m_Position) + mask) & ~mask;
  if (pos < 0 || pos + size > b->m_Size) return -1;
  return pos;
}

template <typename T>
[[gnu::always_inline]] inline bool Put(IBuffer* b, T v) {
  const int64_t pos = Place(b, sizeof v);
  if (pos < 0) return false;
  Store(b->m_pData + pos, v);
  b->m_Position = static_cast<int32_t>(pos + static_cast<int64_t>(sizeof v));
  if (b->m_UsedSize < b->m_Position) b->m_UsedSize = b->m_Position;
  return true;
}

// The stored bytes as a T, given to the result as `kind` with the payload `toBits` makes of them.
// The result must hold nothing to release: it is overwritten.
template <typename T, typename ToBits>
[[gnu::always_inline]] inline bool Take(IBuffer* b, RValue* result, uint32_t kind, ToBits toBits) {
  const int64_t pos = Place(b, sizeof(T));
  if (pos < 0) return false;
  result->v64 = static_cast<int64_t>(toBits(Load<T>(b->m_pData + pos)));
  result->flags = 0;
  result->kind = kind;
  b->m_Position = static_cast<int32_t>(pos + static_cast<int64_t>(sizeof(T)));
  return true;
}

// f16 and u64 convert in the general path only.
[[gnu::always_inline]] inline bool TryWrite(IBuffer* b, int32_t type, double d) {
  switch (type) {
    case eBuffer_U8:
    case eBuffer_S8:
      return Put(b, static_cast<uint8_t>(ToInt32(d)));
    case eBuffer_U16:
      return Put(b, static_cast<uint16_t>(ToUInt32(d)));
    case eBuffer_S16:
      return Put(b, static_cast<uint16_t>(ToInt32(d)));
    case eBuffer_U32:
      return Put(b, ToUInt32(d));
    case eBuffer_S32:
      return Put(b, ToInt32(d));
    case eBuffer_F32:
      return Put(b, static_cast<float>(d));
    case eBuffer_F64:
      return Put(b, d);
    case eBuffer_Bool:
      return Put(b, static_cast<uint8_t>(d > 0.5 ? 1 : 0));
    default:
      return false;
  }
}

// f16 decodes in the general path only. The result must hold nothing to release.
[[gnu::always_inline]] inline bool TryRead(IBuffer* b, int32_t type, RValue* result) {
  const auto widen = [](auto v) { return static_cast<uint64_t>(v); };
  const auto signExtend = [](auto v) { return static_cast<uint64_t>(static_cast<uint32_t>(static_cast<int32_t>(v))); };
  switch (type) {
    case eBuffer_U8:
    case eBuffer_Bool:
      return Take<uint8_t>(b, result, VALUE_INT32, widen);
    case eBuffer_S8:
      return Take<int8_t>(b, result, VALUE_INT32, signExtend);
    case eBuffer_U16:
      return Take<uint16_t>(b, result, VALUE_INT32, widen);
    case eBuffer_S16:
      return Take<int16_t>(b, result, VALUE_INT32, signExtend);
    case eBuffer_U32:
      return Take<uint32_t>(b, result, VALUE_INT64, widen);
    case eBuffer_S32:
      return Take<uint32_t>(b, result, VALUE_INT32, widen);
    case eBuffer_F32:
      return Take<float>(b, result, VALUE_REAL, [](float f) { return std::bit_cast<uint64_t>(static_cast<double>(f)); });
    case eBuffer_F64:
      return Take<uint64_t>(b, result, VALUE_REAL, widen);
    case eBuffer_U64:
      return Take<uint64_t>(b, result, VALUE_INT64, widen);
    default:
      return false;
  }
}

}  // namespace buffer_number
