#pragma once
// zlib inflation with the runner's tracked memory and a ceiling on the inflated size, so that a
// small damaged or hostile stream cannot exhaust memory.
#include <cstdint>

// Largest inflated result accepted (128 MiB); anything larger is refused as a failed inflation.
constexpr int64_t kInflateLimit = int64_t{128} << 20;

// zlib's memory callbacks over the tracked memory manager (cleared blocks).
void* Inflate_Alloc(void* opaque, unsigned items, unsigned size);
void Inflate_Free(void* opaque, void* block);

// Inflates a whole zlib stream into a new tracked block, starting with max(8192, 2 * size) bytes
// and doubling. Failures print "inflateInit failed with error:%d\n" or
// "inflate failed with error:%d %s\n" on the debug console and give null.
uint8_t* Inflate_Block(const uint8_t* data, int64_t size, int64_t* outLength);
