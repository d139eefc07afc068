// ByteWriter: a growable little-endian byte buffer.
// Appends fixed-size integers and floats in little-endian order whatever the
// host order is, and can patch a 32-bit word that was written earlier.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace datafile {

class ByteWriter {
 public:
  size_t Pos() const { return bytes_.size(); }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  std::vector<uint8_t>& Bytes() { return bytes_; }

  void U8(uint8_t v);
  void U16(uint16_t v);
  void U32(uint32_t v);
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void U64(uint64_t v);
  void F32(float v);
  void Raw(const void* data, size_t n);
  void Text(std::string_view s) { Raw(s.data(), s.size()); }
  void Zeros(size_t n);
  // Pads with zero bytes up to the next multiple of `n` (a power of two).
  void Align(size_t n);

  // Overwrite / read a word inside the buffer; false when it would not fit.
  bool PatchU32(size_t pos, uint32_t v);
  bool ReadU32(size_t pos, uint32_t* out) const;

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace datafile
