/*
 * Turns file offsets into bounds-checked pointers and little-endian values. The numeric reads go
 * through Bytes, which checks the range and sets failed_ on a miss. No method clears that flag, so
 * a caller can make a run of reads, take the zeros, and test Failed() once at the end.
 */
#include "runner/Support/DataView.h"

#include <cstring>

DataView::DataView(const uint8_t* image, const uint8_t* imageEnd)
    : image_(image), size_(image != nullptr && imageEnd != nullptr && imageEnd >= image
                               ? static_cast<size_t>(imageEnd - image)
                               : 0) {
  if (image_ == nullptr) failed_ = true;
}

bool DataView::Contains(uint64_t offset, uint64_t count) const {
  // Subtracting after the first test keeps huge offsets from wrapping: with size 100, offset 98
  // and count 4 compare 4 with 2 and fail. A count of 0 at the very end passes.
  return image_ != nullptr && offset <= size_ && count <= size_ - offset;
}

bool DataView::OffsetOf(const uint8_t* p, uint64_t* offset) const {
  // The end pointer itself is accepted and gives size_, an offset at which no byte can be read.
  if (image_ == nullptr || p == nullptr || p < image_ || p > image_ + size_) return false;
  *offset = static_cast<uint64_t>(p - image_);
  return true;
}

const uint8_t* DataView::Bytes(uint64_t offset, uint64_t count) {
  if (!Contains(offset, count)) {
    failed_ = true;
    return nullptr;
  }
  return image_ + offset;
}

uint8_t DataView::U8(uint64_t offset) {
  const uint8_t* p = Bytes(offset, 1);
  return p != nullptr ? p[0] : 0;
}

uint16_t DataView::U16(uint64_t offset) {
  const uint8_t* p = Bytes(offset, 2);
  if (p == nullptr) return 0;
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t DataView::U32(uint64_t offset) {
  const uint8_t* p = Bytes(offset, 4);
  if (p == nullptr) return 0;
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

int32_t DataView::I32(uint64_t offset) { return static_cast<int32_t>(U32(offset)); }

float DataView::F32(uint64_t offset) {
  uint32_t bits = U32(offset);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

double DataView::F64(uint64_t offset) {
  const uint8_t* p = Bytes(offset, 8);
  if (p == nullptr) return 0.0;
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

const char* DataView::Text(uint64_t offset) {
  if (!Contains(offset, 1)) {
    failed_ = true;
    return nullptr;
  }
  if (!lastNulKnown_) {
    const void* last = memrchr(image_, 0, size_);
    // With the last NUL at offset 9 the limit is 10: offset 9 gives an empty text, offset 10
    // fails.
    textLimit_ = last != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(last) - image_) + 1 : 0;
    lastNulKnown_ = true;
  }
  if (offset >= textLimit_) {
    failed_ = true;
    return nullptr;
  }
  return reinterpret_cast<const char*>(image_ + offset);
}
