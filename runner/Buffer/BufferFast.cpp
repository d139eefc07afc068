// The fast buffer: single buffer_u8 bytes, without alignment, wrapping or growth.
#include <algorithm>

#include "runner/Buffer/IBuffer.h"
#include "runner/Code/Arguments.h"

int32_t Buffer_Fast::Write(int32_t type, RValue* value) {
  if (type != eBuffer_U8) return -4;
  if (m_Position < 0 || m_Position >= m_Size) return -2;
  const auto byte = static_cast<uint8_t>(Arg_GetInt32(value, 0));
  // Converting an object runs its script code, which may have resized or sought this buffer.
  if (m_Position < 0 || m_Position >= m_Size) return -2;
  m_pData[m_Position] = byte;
  m_UsedSize = std::max(m_UsedSize, m_Position + 1);
  ++m_Position;
  return 0;
}

int32_t Buffer_Fast::Read(int32_t type, RValue* result) {
  RValue_SetReal(result, 0.0);
  if (type != eBuffer_U8) return -4;
  if (m_Position < 0 || m_Position >= m_Size) return -2;
  RValue_SetReal(result, m_pData[m_Position]);
  ++m_Position;
  return 0;
}

void Buffer_Fast::Peek(int32_t offset, int32_t type, RValue* result) {
  RValue_SetReal(result, 0.0);
  if (type == eBuffer_U8 && offset >= 0 && offset < m_Size) RValue_SetReal(result, m_pData[offset]);
}

void Buffer_Fast::Poke(int32_t offset, int32_t type, RValue* value) {
  if (type != eBuffer_U8 || offset < 0 || offset >= m_Size) return;
  const auto byte = static_cast<uint8_t>(Arg_GetInt32(value, 0));
  // The conversion may have run script code that resized this buffer.
  if (offset >= m_Size) return;
  m_UsedSize = std::max(m_UsedSize, offset + 1);
  m_pData[offset] = byte;
}
