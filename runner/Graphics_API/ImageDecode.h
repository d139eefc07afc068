#pragma once
// Decoding images into 32-bit RGBA pixels (PNG, JPEG, GIF and the "RAW " pixel blocks of texture
// pages and built-in images), and PNG encoding of such pixels. Every decoder is bounded: sizes are
// checked against the bytes present and no side may exceed kImageDecodeMaxSide.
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

// The most pixels a compressed stream of `size` bytes may claim (deflate and LZW cannot expand
// further); a header claiming more is damaged or hostile and is refused before any allocation.
constexpr uint64_t kImageDecodePixelsPerByte = 8448;

bool ImageDecode_IsPNG(const uint8_t* data, size_t size);
bool ImageDecode_IsJPEG(const uint8_t* data, size_t size);  // 0xFF 0xD8 0xFF
bool ImageDecode_IsGIF(const uint8_t* data, size_t size);   // "GIF8"
bool ImageDecode_IsRAW(const uint8_t* data, size_t size);

// A B5G6R5 pixel (blue in the low bits) as 32-bit RGBA, opaque.
uint32_t ImageDecode_Expand565(uint16_t pixel);

// The size from a PNG's header alone; false when the header cannot be read.
bool ImageDecode_ReadPNGHeader(const uint8_t* data, size_t size, int32_t* width, int32_t* height);
// The size from a "RAW " header; false when it is damaged or its pixels do not fit in size.
bool ImageDecode_ReadRAWHeader(const uint8_t* data, size_t size, int32_t* width, int32_t* height, bool* sixteenBit);

// Whole decodes. False, with the reason in *error when given, for damaged or oversized data.
bool ImageDecode_PNG(const uint8_t* data, size_t size, DecodedImage* out, std::string* error);
bool ImageDecode_RAW(const uint8_t* data, size_t size, DecodedImage* out, std::string* error);
// JPEG (grey, RGB or four-component) and the first frame of a GIF on its logical screen, the
// transparent index (when the frame's graphic control block names one) with alpha 0.
bool ImageDecode_JPEG(const uint8_t* data, size_t size, DecodedImage* out, std::string* error);
bool ImageDecode_GIF(const uint8_t* data, size_t size, DecodedImage* out, std::string* error);
// JPEG, GIF, PNG or "RAW " by their signatures, tried in that order.
bool ImageDecode_Any(const uint8_t* data, size_t size, DecodedImage* out, std::string* error);

// PNG file bytes of width x height RGBA pixels (fast compression). False for a bad size.
bool ImageEncode_PNG(const uint32_t* pixels, int32_t width, int32_t height, std::vector<uint8_t>* out);
