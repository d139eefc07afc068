#pragma once
// The images built into the program: one block with a table in front (i32 count n, then n pairs
// {i32 size, i32 offset from the block's start}, little-endian) and the images after it, each a
// "RAW " image or a PNG file. Images 0 to 14 are 64 x 64 (1 to 14 the particle shapes), 15 the
// 256 x 128 debug-overlay font, 16 a 1024 x 1024 PNG and 17 the 1920 x 1080 start-up splash.
#include <cstddef>
#include <cstdint>

struct GPUTexture;  // the texture layer's device texture record

constexpr int32_t kEmbeddedImageSplash = 17;
constexpr int32_t kEmbeddedImageDebugFont = 15;

// Registers a table. blockSize bounds every read: an entry whose bytes do not lie inside the
// block after the table is treated as absent, and a table that does not fit registers no image.
void GR_EmbeddedImages_Init(const uint8_t* table, size_t blockSize);
// Image count of the registered table (0 when none).
int32_t GR_EmbeddedImages_Count();
// The sum of the image sizes (0 when n <= 0).
int64_t GR_EmbeddedImages_TotalSize();
// Image i's bytes; false for a number outside 0..n-1 or an absent entry.
bool GR_EmbeddedImage_Get(int32_t index, const uint8_t** data, int32_t* size);
// The device texture the texture layer makes from image i's bytes (its final flag 1); null for a
// number outside the table, an unknown image kind, or while no texture layer is installed.
GPUTexture* GR_EmbeddedImage_CreateTexture(int32_t index);
// True when the pointer lies inside the registered images (the texture layer must not free it).
bool GR_EmbeddedImages_Contains(const void* pointer);

// The texture layer's GR_Texture_CreateFromData(data, size, flag); null uninstalls it.
using EmbeddedImageTextureFn = GPUTexture* (*)(const uint8_t* data, int32_t size, int32_t flag);
void GR_EmbeddedImages_SetTextureFactory(EmbeddedImageTextureFn create);

// The program's own block, drawn at build time and linked into the program.
const uint8_t* EmbeddedImages_BuiltinBlock(size_t* blockSize);
// The early-initialisation step: registers the program's own block.
void EmbeddedImages_InitBuiltin();
