#pragma once
// Decoding the images the runner reads on its own (PNG files and the "RAW " pixel blocks of the
// built-in images) into 32-bit RGBA pixels, and PNG encoding of such pixels.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Neither side of a decoded image may exceed this (the largest texture side of any device).
constexpr int32_t kImageDecodeMaxSide = 16384;
// A "RAW " image: {"RAW ", i32 width, i32 height, i32 16-bit flag}, then the pixels.
constexpr size_t kRawImageHeaderSize = 16;

struct DecodedImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;  // width x height; bytes R, G, B, A in memory
};

bool ImageDecode_IsPNG(const uint8_t* data, size_t size);
bool ImageDecode_IsRAW(const uint8_t* data, size_t size);

// The size from a PNG's header alone; false when the header cannot be read.
bool ImageDecode_ReadPNGHeader(const uint8_t* data, size_t size, int32_t* width, int32_t* height);
// The size from a "RAW " header; false when it is damaged or its pixels do not fit in size.
bool ImageDecode_ReadRAWHeader(const uint8_t* data, size_t size, int32_t* width, int32_t* height, bool* sixteenBit);

// Whole decodes. False, with the reason in *error when given, for damaged or oversized data.
bool ImageDecode_PNG(const uint8_t* data, size_t size, DecodedImage* out, std::string* error);
bool ImageDecode_RAW(const uint8_t* data, size_t size, DecodedImage* out, std::string* error);
// PNG or "RAW " by their signatures.
bool ImageDecode_Any(const uint8_t* data, size_t size, DecodedImage* out, std::string* error);

// PNG file bytes of width x height RGBA pixels (fast compression). False for a bad size.
bool ImageEncode_PNG(const uint32_t* pixels, int32_t width, int32_t height, std::vector<uint8_t>* out);
