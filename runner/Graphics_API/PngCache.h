#pragma once
// The one-image PNG cache that texture pages are decoded through (with the downscaling by the
// global texture scale), the box-filter halving, the caller-owned JPEG and GIF decodes, and the
// PNG file writer.
#include <cstdint>
#include <vector>

// The global texture scale (texture_global_scale): pages that may be downscaled are halved
// while the remaining factor is at least 2.
extern int32_t g_TextureGlobalScale;

// The size from a PNG's header; when an image is already cached its size instead. The cache is
// empty afterwards.
bool PNG_ReadHeader(const uint8_t* data, int32_t size, int32_t* width, int32_t* height);
// The cached image, decoding data into the empty cache first (halved by the global scale when
// allowDownscale). Null, with width and height -1, when the data do not decode. The pixels
// belong to the cache.
uint8_t* PNG_DecodeCached(const uint8_t* data, int32_t size, int32_t* width, int32_t* height, bool allowDownscale);
void PNG_FreeCached();

// Box filter: each destination pixel averages the 2 x 2 source block at its 16.16 position.
// dst may be src when the image shrinks.
void Bitmap_HalveRGBA(int32_t dstWidth, int32_t dstHeight, uint8_t* dst, int32_t srcWidth, int32_t srcHeight,
                      const uint8_t* src);

// Caller-owned RGBA pixels (free with delete[]), or null.
uint8_t* GIF_DecodeRGBA(const uint8_t* data, int32_t size, int32_t* width, int32_t* height);
uint8_t* JPEG_DecodeRGBA(const uint8_t* data, int32_t size, int32_t* width, int32_t* height);

// The width x height RGBA pixels as the bytes of an 8-bit RGBA PNG file; false (out empty) when
// any stage fails (each prints its message on the debug console).
bool PNG_EncodeRGBA(const uint8_t* pixels, int32_t width, int32_t height, std::vector<uint8_t>* out);
// Writes them as such a file, named as the save area names files (a name the sandbox refuses
// writes nothing), creating missing folders; the old file is replaced in one step. False when
// the name is refused or any stage fails.
bool write_png_file(const char* fileName, const uint8_t* pixels, int32_t width, int32_t height);
