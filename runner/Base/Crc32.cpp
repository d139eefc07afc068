#include "runner/Base/Crc32.h"

#include <zlib.h>

#include <cstring>

namespace {

uint32_t g_Table[256];
bool g_TableBuilt = false;

}  // namespace

void Crc32_BuildTable() {
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1u) != 0 ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    g_Table[n] = c;
  }
  g_TableBuilt = true;
}

uint32_t Crc32_TableEntry(int n) {
  if (!g_TableBuilt) Crc32_BuildTable();
  return g_Table[n & 0xFF];
}

// zlib computes the same register (its table is the same polynomial); it only adds the final
// inversion, which is undone here.
uint32_t Crc32_Bytes(const void* bytes, int64_t length) {
  if (bytes == nullptr || length <= 0) return 0xFFFFFFFFu;
  const auto* p = static_cast<const Bytef*>(bytes);
  uLong crc = crc32(0L, Z_NULL, 0);
  while (length > 0) {
    const uInt piece = length > 0x40000000 ? 0x40000000u : static_cast<uInt>(length);
    crc = crc32(crc, p, piece);
    p += piece;
    length -= piece;
  }
  return ~static_cast<uint32_t>(crc);
}

uint32_t Crc32_Text(const char* text) {
  if (text == nullptr) return 0xFFFFFFFFu;
  return Crc32_Bytes(text, static_cast<int64_t>(std::strlen(text)));
}
