// Minimal bounds-checked reading of written files, for this library's tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datafile_test {

struct TestChunk {
  std::string tag;
  uint32_t payload = 0;
  uint32_t size = 0;
};

class TestFileReader {
 public:
  explicit TestFileReader(const std::vector<uint8_t>& bytes) : b_(bytes) {}

  // Reads out of range give 0xDEADBEEF and mark the reader failed.
  uint32_t U32(size_t off) const;
  int32_t I32(size_t off) const { return static_cast<int32_t>(U32(off)); }
  uint16_t U16(size_t off) const;
  uint64_t U64(size_t off) const;
  float F32(size_t off) const;
  // The text a string reference points at; "<bad string>" unless it has a
  // matching length word before it and a NUL after it.
  std::string String(uint32_t ref) const;
  // "FORM", the size rule, and chunks that end exactly at the end of the file.
  bool ValidContainer() const;
  std::vector<TestChunk> Chunks() const;
  bool failed() const { return failed_; }

 private:
  const std::vector<uint8_t>& b_;
  mutable bool failed_ = false;
};

std::vector<uint8_t> Words(std::initializer_list<uint32_t> words);

}  // namespace datafile_test
