/*
 * Holds script vertex buffers in a slot table and carries their vertices from element writes to
 * drawing. Begin rewinds a buffer and fixes the writing format, the writers append at the write
 * offset and count vertices, and End publishes that format for Submit and Freeze to look up.
 * Submit copies the bytes into the vertex batch, cutting them when they exceed one batch, while a
 * frozen buffer draws from its device buffer instead. Growth may move the data block, so a pointer
 * into it does not outlive a reserve.
 */
#include "runner/Buffer/VertexBuffer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "runner/Code/Error.h"
#include "runner/Graphics_API/ShaderProgram.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Graphics_API/VertexFormat.h"
#include "runner/Platform/MemoryManager.h"

namespace {

// A null entry is a free slot, and the position in the table is the index callers hold. Growing
// the table moves only these pointers, so a record's own address stays valid until it is
// destroyed.
std::vector<VertexBufferRecord*> g_Table;

VertexBufferRecord* Slot(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= g_Table.size()) return nullptr;
  return g_Table[static_cast<size_t>(index)];
}

// Grows the data to at least `needed` bytes by half the capacity plus `step`.
bool GrowTo(VertexBufferRecord* b, int64_t needed, int32_t step) {
  // Compared in 64 bits: callers add a step to a 32-bit offset, and the sum may pass the 32-bit
  // range.
  if (needed <= static_cast<int64_t>(b->capacity)) return true;
  // With capacity 256 and step 20 the next size is 256 + 128 + 20 = 404; a larger need replaces
  // it.
  int64_t next = static_cast<int64_t>(b->capacity) + b->capacity / 2 + step;
  if (next < needed) next = needed;
  // Offsets into the data are signed 32-bit, so a block past that range could not be addressed.
  if (next > 0x7FFFFFFF) return false;
  void* grown = MemoryManager_Realloc(b->data, static_cast<size_t>(next), __FILE__, __LINE__);
  // Data and capacity change together only after success; a refusal leaves the record as it was.
  if (grown == nullptr) return false;
  b->data = static_cast<uint8_t*>(grown);
  b->capacity = static_cast<uint32_t>(next);
  return true;
}

// How a submit too large for one batch is cut: pieces are a multiple of `unit` vertices; a strip's
// next piece starts again at the vertices its first primitive shares with the piece before (for a
// triangle strip an even step, so the winding stays), and a fan's repeats its last edge vertex
// after the centre.
struct Piece {
  int32_t unit;
  int32_t shared;
  int32_t centre;
};

// A unit of 0 marks a type that cannot be cut; Submit then draws nothing for a buffer too large
// for one batch.
Piece PieceOf(int32_t type) {
  switch (type) {
    case kPrimPointList: return {1, 0, 0};
    case kPrimLineList: return {2, 0, 0};
    case kPrimLineStrip: return {1, 1, 0};
    case kPrimTriangleList: return {3, 0, 0};
    // With a chunk of 6, the first piece takes vertices 0 to 5 and the next starts at 4, a step of
    // 6 - 2 = 4.
    case kPrimTriangleStrip: return {2, 2, 0};
    // With a chunk of 5, the first piece takes vertices 0 to 4; the second is the centre followed
    // by 4 to 7.
    case kPrimTriangleFan: return {1, 1, 1};
    default: return {0, 0, 0};
  }
}

}  // namespace

int32_t VertexBuffer_Create(uint32_t capacity) {
  size_t slot = 0;
  while (slot < g_Table.size() && g_Table[slot] != nullptr) ++slot;
  // The slot equals the old size here, so after the resize it names the first of the new empty
  // entries.
  if (slot == g_Table.size()) g_Table.resize(g_Table.empty() ? 32 : g_Table.size() * 2, nullptr);
  auto* b = new VertexBufferRecord();
  b->data = static_cast<uint8_t*>(MemoryManager_Alloc(capacity > 0 ? capacity : 1, __FILE__, __LINE__, true));
  // The record enters the table only once its block exists, so a failed allocation occupies no
  // slot.
  if (b->data == nullptr) {
    delete b;
    return -1;
  }
  // A request for 0 still holds a one-byte block but records 0, so the first write goes through
  // growth.
  b->capacity = capacity;
  g_Table[slot] = b;
  return static_cast<int32_t>(slot);
}

VertexBufferRecord* VertexBuffer_Get(int32_t index) { return Slot(index); }

int32_t VertexBuffer_TableLength() { return static_cast<int32_t>(g_Table.size()); }

// Leaves the table alone: whoever destroys a record that sits in a slot must also clear the slot,
// as Delete and FreeAll do.
void VertexBuffer_Destroy(VertexBufferRecord* b) {
  if (b == nullptr) return;
  MemoryManager_Free(b->data);
  if (b->hardware != nullptr) {
    GR_HWBuffer_Release(b->hardware);
    delete b->hardware;
  }
  delete b;
}

void VertexBuffer_Delete(int32_t index) {
  VertexBufferRecord* b = Slot(index);
  if (b == nullptr) return;
  VertexBuffer_Destroy(b);
  g_Table[static_cast<size_t>(index)] = nullptr;
}

void VertexBuffer_FreeAll() {
  for (VertexBufferRecord*& b : g_Table) {
    VertexBuffer_Destroy(b);
    b = nullptr;
  }
  g_Table.clear();
}

// The frozen flag stays set, so the buffers still refuse writes and Submit passes over them
// without drawing.
void VertexBuffer_ReleaseAllFrozen() {
  for (VertexBufferRecord* b : g_Table) {
    if (b == nullptr || b->hardware == nullptr) continue;
    GR_HWBuffer_Release(b->hardware);
    delete b->hardware;
    b->hardware = nullptr;
  }
}

void VertexBuffer_Reserve(VertexBufferRecord* b) {
  const VertexFormatRecord* f = b != nullptr ? VertexFormat_Find(b->writingFormat) : nullptr;
  // A null buffer also gives a null format, so the first test returns before the frozen flag is
  // read.
  if (f == nullptr || b->frozen) return;
  GrowTo(b, static_cast<int64_t>(b->writeOffset) + f->stride, f->stride);
}

bool VertexBuffer_ReserveBytes(VertexBufferRecord* b, int32_t bytes) {
  if (b == nullptr || b->frozen || b->data == nullptr || b->writeOffset < 0) return false;
  const VertexFormatRecord* f = VertexFormat_Find(b->writingFormat);
  const int32_t stride = f != nullptr ? f->stride : 0;
  // One step serves as both the need and the growth. With stride 20, 8 bytes to write, offset 240
  // and capacity 256, the need is 260 and the block grows to 404, although the 8 bytes alone would
  // fit.
  const int32_t step = std::max(stride, bytes);
  return GrowTo(b, static_cast<int64_t>(b->writeOffset) + step, step);
}

// Alpha is clamped and truncated: 0.5 gives 127, so colour 0x0000FF packs to 0x7F0000FF. Negative
// and NaN alphas fail both comparisons and stay 0.
uint32_t VertexBuffer_PackColour(int32_t colour, float alpha) {
  const float scaled = alpha * 255.0f;
  int32_t a = 0;
  if (scaled > 255.0f) {
    a = 255;
  } else if (scaled >= 0.0f) {
    a = static_cast<int32_t>(scaled);
  }
  return (static_cast<uint32_t>(colour) & 0xFFFFFFu) | (static_cast<uint32_t>(a) << 24);
}

void VertexBuffer_Begin(int32_t index, int32_t format) {
  VertexBufferRecord* b = Slot(index);
  if (b == nullptr || b->frozen) {
    VM_Error("Illegal vertex buffer specified");
    return;
  }
  VertexFormatRecord* f = VertexFormat_Find(format);
  if (f == nullptr) {
    VM_Error("Illegal vertex format specified");
    return;
  }
  // Rewinding keeps the block and its capacity, so refilling a buffer each frame need not allocate
  // again. The published format is untouched until End.
  b->writtenMask = 0;
  b->writingFormat = f->id;
  b->writeOffset = 0;
  b->vertexCount = 0;
  b->elementCounter = 0;
  // Kept in the record so that the unchecked writers can count vertices without a format lookup.
  b->elementsPerVertex = static_cast<int32_t>(f->elements.size());
  b->writingFormatRecord = f;
}

void VertexBuffer_WriteElementUnchecked(VertexBufferRecord* b, const void* bytes, int32_t size) {
  // No checks of the script's sense, but never a write outside the buffer's own bytes.
  if (!VertexBuffer_ReserveBytes(b, size)) return;
  // The data pointer is read after the reserve, which may have moved the block.
  std::memcpy(b->data + b->writeOffset, bytes, static_cast<size_t>(size));
  b->writeOffset += size;
  // A vertex counts once its last element is in: with 3 elements per vertex, the sixth write makes
  // the count 2.
  if (++b->elementCounter >= b->elementsPerVertex) {
    ++b->vertexCount;
    b->elementCounter = 0;
  }
}

// Both floats go in as one element. A bad index gives a null record, which the reserve refuses, so
// nothing is written and no error is raised.
void VertexBuffer_WriteFloat2(int32_t index, float x, float y) {
  const float v[2] = {x, y};
  VertexBuffer_WriteElementUnchecked(Slot(index), v, sizeof v);
}

void VertexBuffer_WriteColour(int32_t index, int32_t colour, float alpha) {
  const uint32_t word = VertexBuffer_PackColour(colour, alpha);
  VertexBuffer_WriteElementUnchecked(Slot(index), &word, sizeof word);
}

void VertexBuffer_End(int32_t index) {
  VertexBufferRecord* b = Slot(index);
  if (b == nullptr || b->frozen) {
    VM_Error("Illegal vertex buffer specified.");
    return;
  }
  // The mask belongs to the checked writers; the unchecked ones here leave it at 0, so this test
  // does not notice their half-written vertices.
  if (b->writtenMask != 0) {
    VM_Error("Must finish writing vertex before end.");
    return;
  }
  b->format = b->writingFormat;
  b->writingFormat = -1;
  b->writingFormatRecord = nullptr;
}

const char* VertexBuffer_Submit(VertexBufferRecord* b, int32_t type, GPUTexture* texture) {
  if (b->frozen) {
    // A frozen buffer keeps no vertices of its own: without its device buffer there is nothing to draw.
    if (b->hardware == nullptr || !GR_HWBufferStillValid() || !GR_IsNativePrimType(type)) return nullptr;
    const int32_t stride = b->hardware->stride;
    int32_t count = b->vertexCount;
    // The device buffer may hold fewer vertices than the record counts, so the draw is held to its
    // capacity.
    if (stride > 0) count = std::min(count, b->hardware->capacity / stride);
    if (count <= 0) return nullptr;
    // Vertices already waiting in the batch go out first, which keeps the drawing in submission
    // order.
    FlushVertexBatch();
    GR_DrawFromHWBuffer(type, count, 0, b->format, texture, b->hardware);
    return nullptr;
  }
  const VertexFormatRecord* f = VertexFormat_Find(b->format);
  if (f == nullptr) return "vertex_submit: vertex format invalid";
  if (Shader_Current() == nullptr && !GR_VertexFormat_HasPosColour(f->usageMask)) {
    return "vertex_submit: vertex format not supported by fixed function emulation (at a minimum you need position "
           "and colour)";
  }
  const int32_t stride = f->stride;
  if (stride <= 0 || b->data == nullptr) return nullptr;
  // Never read past the bytes held, whatever the count says.
  const int32_t count = std::min<int64_t>(b->vertexCount, b->capacity / static_cast<uint32_t>(stride));
  if (count <= 0) return nullptr;
  const int32_t maxVertices = GR_Batch_MaxVertices();
  const int32_t maxBytes = GR_Batch_MaxBytes();
  // Both limits are strict, so a buffer that exactly fills a batch takes the cutting path below.
  if (static_cast<int64_t>(stride) * count < maxBytes && count < maxVertices) {
    void* out = AllocBatchVertices(type, texture, f->id, count);
    if (out != nullptr) std::memcpy(out, b->data, static_cast<size_t>(stride) * static_cast<size_t>(count));
    return nullptr;
  }
  const Piece piece = PieceOf(type);
  if (piece.unit == 0) return nullptr;
  int32_t chunk = std::min(maxBytes / stride, maxVertices);
  // A whole number of primitives per piece: for a triangle list a chunk of 1000 becomes 999.
  chunk -= chunk % piece.unit;
  // Every piece must move past the vertices it shares with the next one.
  if (chunk - piece.shared - piece.centre < 1) return nullptr;
  const size_t bytes = static_cast<size_t>(stride);
  // A triangle strip of 10 vertices with chunk 6 goes out as 0 to 5, then 4 to 9: 4 + 4 triangles,
  // the same 8 as the uncut strip.
  for (int32_t done = 0;;) {
    // After the first piece of a fan, the centre vertex leads each piece.
    const int32_t lead = done > 0 ? piece.centre : 0;
    const int32_t n = std::min(chunk - lead, count - done);
    auto* out = static_cast<uint8_t*>(AllocBatchVertices(type, texture, f->id, lead + n));
    if (out == nullptr) break;
    if (lead > 0) std::memcpy(out, b->data, bytes);
    std::memcpy(out + lead * bytes, b->data + static_cast<size_t>(done) * bytes, static_cast<size_t>(n) * bytes);
    // Tested before stepping back over the shared vertices; otherwise the tail would be sent
    // again.
    if (done + n >= count) break;
    done += n - piece.shared;
    // A batch holds one chunk at most: the next one goes out in a batch of its own.
    FlushVertexBatch();
  }
  return nullptr;
}

// The device buffer is made and filled before the record changes over, because the upload reads
// the data that is freed at the end. The vertex count stays in the record, since Submit uses it
// for frozen buffers.
bool VertexBuffer_Freeze(VertexBufferRecord* b) {
  const VertexFormatRecord* f = VertexFormat_Find(b->format);
  if (f == nullptr || f->stride <= 0) return false;
  auto* node = new HWVertexBuffer();
  GR_HWBuffer_Init(node);
  const int32_t count = std::min<int64_t>(b->vertexCount, b->capacity / static_cast<uint32_t>(f->stride));
  // An empty buffer stops at the first test and never asks the device for storage.
  if (count <= 0 || !GR_HWBuffer_Create(node, f->id, count, 0)) {
    GR_HWBuffer_Release(node);
    delete node;
    b->hardware = nullptr;
    return false;
  }
  GR_HWBuffer_Upload(node, b->data, std::min<int64_t>(b->writeOffset, b->capacity));
  if (b->hardware != nullptr) {
    GR_HWBuffer_Release(b->hardware);
    delete b->hardware;
  }
  b->hardware = node;
  b->frozen = true;
  MemoryManager_Free(b->data);
  b->data = nullptr;
  return true;
}
