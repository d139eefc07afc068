/*
 * Keeps the user vertex formats in a hash table keyed by id, along with the one format still being
 * built. VertexFormat_StartBuilding makes an empty record, VertexFormat_AddElement fills a record,
 * and VertexFormat_FinishBuilding gives it an id, enters it in the table and makes its input
 * element descriptions, after which VertexFormat_Find serves it. The table owns its records.
 * Deleting formats flushes the vertex batch first, as waiting vertices may still name them.
 */
#include "runner/Graphics_API/VertexFormat.h"

#include <cctype>

#include "runner/Graphics_API/Shader.h"
#include "runner/Graphics_API/VertexBatch.h"

using host::gpu::Format;

namespace {

// Must stay a power of two, because the bucket is id & (kBuckets - 1): id 0x1000041 goes to bucket
// 1.
constexpr uint32_t kBuckets = 64;

struct FormatTable {
  VertexFormatRecord* buckets[kBuckets] = {};
  // The record VertexFormat_Find last found in a chain. It has to be cleared when that record
  // leaves the table, or the next lookup would read freed memory.
  VertexFormatRecord* cache = nullptr;
  // Deleting formats does not wind this back, so a script's stale id does not name the next format
  // made.
  int32_t nextNumber = 0;
  VertexFormatRecord* building = nullptr;
  uint32_t nextBit = 0;
};
FormatTable g_Formats;

// The index is the usage code, so the order must not change: POSITION is 1, COLOR 2, TEXCOORD 4.
const char* const kUsageNames[] = {"INVALID", "POSITION", "COLOR", "NORMAL", "TEXCOORD", "BLENDWEIGHT",
                                   "BLENDINDICES", "PSIZE", "TANGENT", "BINORMAL", "TESSFACTOR",
                                   "POSITIONT", "FOG", "DEPTH", "SAMPLE"};
constexpr int32_t kUsageCount = 15;

bool SameLetters(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  // True only if both strings ended together: "COLOR" against "COLORS" compares a terminator with
  // 'S'.
  return *a == *b;
}

}  // namespace

// Types 1 to 4 are that many floats, 5 and 6 four packed bytes. Must agree with
// VertexFormat_TypeFormat, since offsets come from here and the device reads by the format.
int32_t VertexFormat_TypeSize(int32_t type) {
  switch (type) {
    case 1: return 4;
    case 2: return 8;
    case 3: return 12;
    case 4: return 16;
    case 5: return 4;
    case 6: return 4;
    default: return 0;
  }
}

Format VertexFormat_TypeFormat(int32_t type) {
  switch (type) {
    case 1: return Format::kR32_Float;
    case 2: return Format::kR32G32_Float;
    case 3: return Format::kR32G32B32_Float;
    case 4: return Format::kR32G32B32A32_Float;
    case 5: return Format::kR8G8B8A8_UNorm;
    case 6: return Format::kR8G8B8A8_UInt;
    default: return Format::kUnknown;
  }
}

const char* VertexFormat_UsageName(int32_t usage) {
  return usage >= 0 && usage < kUsageCount ? kUsageNames[usage] : kUsageNames[0];
}

int32_t VertexFormat_UsageFromName(const char* name) {
  if (name != nullptr)
    for (int32_t i = 0; i < kUsageCount - 1; ++i)
      if (SameLetters(name, kUsageNames[i])) return i;
  return 4;
}

VertexFormatRecord* VertexFormat_Find(int32_t id) {
  if (g_Formats.cache != nullptr && g_Formats.cache->id == id) return g_Formats.cache;
  for (VertexFormatRecord* r = g_Formats.buckets[static_cast<uint32_t>(id) & (kBuckets - 1)]; r != nullptr; r = r->next) {
    if (r->id == id) {
      g_Formats.cache = r;
      return r;
    }
  }
  return nullptr;
}

// Packs elements without padding in call order: types 3, 5 and 2 land at offsets 0, 12 and 16 and
// give a stride of 24.
void VertexFormat_AddElement(VertexFormatRecord* record, int32_t type, int32_t usage, uint32_t bit) {
  int32_t offset = 0;
  for (const VertexFormatElement& e : record->elements) offset += VertexFormat_TypeSize(e.type);
  record->elements.push_back(VertexFormatElement{offset, type, usage, bit});
  record->bitMask |= bit;
  // A shift by 32 or more is undefined, hence the range test. POSITION and COLOR give 2 | 4 = 6,
  // which is kUsageMaskPosColour.
  if (usage >= 0 && usage < 32) record->usageMask |= 1u << usage;
  record->stride = offset + VertexFormat_TypeSize(type);
}

void VertexFormat_BuildElementDescs(VertexFormatRecord* record) {
  uint32_t perUsage[kUsageCount] = {};
  record->descs.clear();
  for (const VertexFormatElement& e : record->elements) {
    const int32_t u = e.usage >= 0 && e.usage < kUsageCount ? e.usage : 0;
    host::gpu::InputElementDesc d;
    d.semanticName = kUsageNames[u];
    // Repeated usages are told apart by index: two TEXCOORD elements become 0 and 1.
    d.semanticIndex = perUsage[u]++;
    d.format = VertexFormat_TypeFormat(e.type);
    d.inputSlot = 0;
    d.alignedByteOffset = static_cast<uint32_t>(e.offset);
    record->descs.push_back(d);
  }
}

int32_t VertexFormat_ByteSwapVertices(const VertexFormatRecord* format, uint8_t* buffer, int32_t count,
                                      int32_t offset, int32_t bufferSize, bool wrap) {
  if (format == nullptr || buffer == nullptr || count <= 0 || bufferSize <= 0 || format->stride <= 0) return 0;
  if (wrap) {
    // The remainder keeps the sign of the offset: -4 in a buffer of 100 stays -4 and becomes 96.
    offset %= bufferSize;
    if (offset < 0) offset += bufferSize;
  } else {
    if (offset < 0 || offset >= bufferSize) return 0;
    // Without wrapping, only whole vertices are handled: 90 bytes left at a stride of 24 hold 3.
    const int32_t fit = (bufferSize - offset) / format->stride;
    if (count > fit) count = fit;
  }
  for (int32_t v = 0; v < count; ++v) {
    const int64_t base = static_cast<int64_t>(offset) + static_cast<int64_t>(v) * format->stride;
    for (const VertexFormatElement& e : format->elements) {
      const int32_t units = VertexFormat_TypeSize(e.type) / 4;
      for (int32_t u = 0; u < units; ++u) {
        const int64_t at = base + e.offset + u * 4;
        int64_t p[4];
        // Each byte wraps by itself, so a unit may straddle the end: at 8 in a buffer of 10 it
        // uses bytes 8, 9, 0 and 1.
        for (int i = 0; i < 4; ++i) p[i] = wrap ? (at + i) % bufferSize : at + i;
        const uint8_t b0 = buffer[p[0]], b1 = buffer[p[1]];
        buffer[p[0]] = buffer[p[3]];
        buffer[p[1]] = buffer[p[2]];
        buffer[p[2]] = b1;
        buffer[p[3]] = b0;
      }
    }
  }
  return count;
}

void VertexFormatTable_Insert(VertexFormatRecord* record) {
  VertexFormatRecord*& head = g_Formats.buckets[static_cast<uint32_t>(record->id) & (kBuckets - 1)];
  record->next = head;
  head = record;
}

VertexFormatRecord* VertexFormatTable_Remove(int32_t id) {
  // Walking the links rather than the records lets the bucket head and a later record be unlinked
  // the same way. The caller owns the record returned.
  VertexFormatRecord** link = &g_Formats.buckets[static_cast<uint32_t>(id) & (kBuckets - 1)];
  for (; *link != nullptr; link = &(*link)->next) {
    if ((*link)->id != id) continue;
    VertexFormatRecord* r = *link;
    *link = r->next;
    r->next = nullptr;
    if (g_Formats.cache == r) g_Formats.cache = nullptr;
    return r;
  }
  return nullptr;
}

void VertexFormatTable_Clear() {
  for (VertexFormatRecord*& head : g_Formats.buckets) {
    while (head != nullptr) {
      VertexFormatRecord* r = head;
      head = r->next;
      delete r;
    }
  }
  g_Formats.cache = nullptr;
}

void VertexFormat_FreeAll() {
  FlushVertexBatch();
  VertexFormatTable_Clear();
  delete g_Formats.building;
  g_Formats.building = nullptr;
}

void VertexFormat_Init() {}

VertexFormatRecord* VertexFormat_Building() { return g_Formats.building; }
uint32_t VertexFormat_NextBit() { return g_Formats.nextBit; }
void VertexFormat_SetNextBit(uint32_t bit) { g_Formats.nextBit = bit; }

void VertexFormat_StartBuilding() {
  // A format begun but not finished is dropped here.
  delete g_Formats.building;
  g_Formats.building = new VertexFormatRecord();
  g_Formats.nextBit = 1;
}

int32_t VertexFormat_FinishBuilding() {
  VertexFormatRecord* r = g_Formats.building;
  if (r == nullptr) return -1;
  g_Formats.building = nullptr;
  // The id bit keeps these ids apart from the built-in format values 16, 24 and 36; the first id
  // is 0x1000000.
  r->id = kVertexFormatIdBit | g_Formats.nextNumber++;
  VertexFormatTable_Insert(r);
  VertexFormat_BuildElementDescs(r);
  return r->id;
}

void VertexFormat_Delete(int32_t id) {
  // Must come before the record goes, so that waiting vertices are drawn while their format can
  // still be found.
  FlushVertexBatch();
  VertexFormatRecord* r = VertexFormatTable_Remove(id);
  if (r == nullptr) return;
  delete r;
  GR_ForgetFormatLayouts(id);
}
