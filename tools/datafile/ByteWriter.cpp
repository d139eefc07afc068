#include "tools/datafile/ByteWriter.h"

#include <cstring>

namespace datafile {

void ByteWriter::U8(uint8_t v) { bytes_.push_back(v); }

void ByteWriter::U16(uint16_t v) {
  bytes_.push_back(static_cast<uint8_t>(v));
  bytes_.push_back(static_cast<uint8_t>(v >> 8));
}

void ByteWriter::U32(uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void ByteWriter::U64(uint64_t v) {
  for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void ByteWriter::F32(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  U32(bits);
}

void ByteWriter::Raw(const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  bytes_.insert(bytes_.end(), p, p + n);
}

void ByteWriter::Zeros(size_t n) { bytes_.insert(bytes_.end(), n, 0); }

void ByteWriter::Align(size_t n) {
  while (bytes_.size() & (n - 1)) bytes_.push_back(0);
}

bool ByteWriter::PatchU32(size_t pos, uint32_t v) {
  if (pos > bytes_.size() || bytes_.size() - pos < 4) return false;
  for (int i = 0; i < 4; ++i) bytes_[pos + i] = static_cast<uint8_t>(v >> (8 * i));
  return true;
}

bool ByteWriter::ReadU32(size_t pos, uint32_t* out) const {
  if (pos > bytes_.size() || bytes_.size() - pos < 4) return false;
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes_[pos + i]) << (8 * i);
  *out = v;
  return true;
}

}  // namespace datafile
