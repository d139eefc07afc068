#pragma once
// A bounds-checked window over a loaded game data image. Chunk readers read every word, offset and
// text through it; a read outside the image yields zero / null and sets the failure flag instead of
// touching memory it does not own.
#include <cstddef>
#include <cstdint>

class DataView {
 public:
  DataView(const uint8_t* image, const uint8_t* imageEnd);

  // Little-endian reads at a file offset (counted from the image start).
  uint8_t U8(uint64_t offset);
  uint16_t U16(uint64_t offset);
  uint32_t U32(uint64_t offset);
  int32_t I32(uint64_t offset);
  float F32(uint64_t offset);
  double F64(uint64_t offset);
  // The NUL-terminated text at the offset; null (and failure) when it does not end inside the image.
  const char* Text(uint64_t offset);
  // A text reference: 0 names no text (null, not a failure), since the file starts with the
  // container's header; any other offset is read as Text.
  const char* TextOrNone(uint64_t offset) { return offset != 0 ? Text(offset) : nullptr; }
  // `count` bytes at the offset, or null (and failure).
  const uint8_t* Bytes(uint64_t offset, uint64_t count);

  bool Contains(uint64_t offset, uint64_t count) const;
  // The file offset of a pointer into the image; false when it lies outside.
  bool OffsetOf(const uint8_t* p, uint64_t* offset) const;

  bool Failed() const { return failed_; }
  void Fail() { failed_ = true; }
  const uint8_t* Image() const { return image_; }
  size_t Size() const { return size_; }

 private:
  const uint8_t* image_;
  size_t size_;
  bool failed_ = false;
  // Where the image's last NUL lies, found on the first text read: a text at an offset ends inside
  // the image exactly when a NUL lies at or after it, so no text read scans its text (a hostile file
  // can point thousands of entries at one long text).
  bool lastNulKnown_ = false;
  size_t textLimit_ = 0;  // one past the last NUL's offset; 0 when the image holds none
};
