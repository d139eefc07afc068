#include "tools/datafile/TestFileReader.h"

#include <cstring>

namespace datafile_test {

uint32_t TestFileReader::U32(size_t off) const {
  if (off > b_.size() || b_.size() - off < 4) {
    failed_ = true;
    return 0xDEADBEEFu;
  }
  return b_[off] | (b_[off + 1] << 8) | (b_[off + 2] << 16) | (static_cast<uint32_t>(b_[off + 3]) << 24);
}

uint16_t TestFileReader::U16(size_t off) const {
  if (off > b_.size() || b_.size() - off < 2) {
    failed_ = true;
    return 0xBEEF;
  }
  return static_cast<uint16_t>(b_[off] | (b_[off + 1] << 8));
}

uint64_t TestFileReader::U64(size_t off) const {
  return U32(off) | (static_cast<uint64_t>(U32(off + 4)) << 32);
}

float TestFileReader::F32(size_t off) const {
  uint32_t v = U32(off);
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}

std::string TestFileReader::String(uint32_t ref) const {
  if (ref < 4 || ref > b_.size()) return "<bad string>";
  uint32_t len = U32(ref - 4);
  if (len >= b_.size() - ref || b_[ref + len] != 0) return "<bad string>";
  return std::string(reinterpret_cast<const char*>(b_.data() + ref), len);
}

bool TestFileReader::ValidContainer() const {
  if (b_.size() < 8 || std::memcmp(b_.data(), "FORM", 4) != 0) return false;
  if (static_cast<uint64_t>(U32(4)) + 8 != b_.size()) return false;
  size_t pos = 8;
  while (pos < b_.size()) {
    if (b_.size() - pos < 8) return false;
    uint32_t n = U32(pos + 4);
    if (n > b_.size() - pos - 8) return false;
    pos += 8 + n;
  }
  return true;
}

std::vector<TestChunk> TestFileReader::Chunks() const {
  std::vector<TestChunk> out;
  size_t pos = 8;
  while (pos + 8 <= b_.size()) {
    TestChunk c;
    c.tag.assign(reinterpret_cast<const char*>(b_.data() + pos), 4);
    c.size = U32(pos + 4);
    c.payload = static_cast<uint32_t>(pos + 8);
    out.push_back(c);
    if (c.size > b_.size() - pos - 8) break;
    pos += 8 + c.size;
  }
  return out;
}

std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
  std::vector<uint8_t> out;
  for (uint32_t w : words)
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(w >> (8 * i)));
  return out;
}

}  // namespace datafile_test
