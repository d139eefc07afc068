#pragma once
// Script vertex buffers: vertices written element by element in a user vertex format, drawn
// through the vertex batch or, once frozen, straight from a static device buffer.
#include <cstdint>

struct VertexFormatRecord;
struct HWVertexBuffer;
struct GPUTexture;

struct VertexBufferRecord {
  uint8_t* data = nullptr;  // null once frozen
  uint32_t capacity = 0;
  int32_t writeOffset = 0;
  int32_t elementCounter = 0;  // unchecked and direct writers
  int32_t elementsPerVertex = 0;
  uint32_t writtenMask = 0;  // checked writers
  int32_t vertexCount = 0;
  bool frozen = false;
  int32_t writingFormat = -1;
  int32_t format = -1;
  VertexFormatRecord* writingFormatRecord = nullptr;
  HWVertexBuffer* hardware = nullptr;
};

constexpr uint32_t kVertexBufferDefaultSize = 32768;
constexpr uint32_t kVertexBufferMinimumSize = 256;

// Table: a new buffer takes the first empty slot (the table grows to 32, then doubles).
int32_t VertexBuffer_Create(uint32_t capacity);
// The record, or null outside the table or for an empty slot.
VertexBufferRecord* VertexBuffer_Get(int32_t index);
int32_t VertexBuffer_TableLength();
// Frees the record's data and device buffer; the slot is emptied.
void VertexBuffer_Delete(int32_t index);
void VertexBuffer_Destroy(VertexBufferRecord* buffer);
// Every buffer (game end, tests).
void VertexBuffer_FreeAll();
// Device objects go away: frozen buffers lose their device buffers.
void VertexBuffer_ReleaseAllFrozen();

// Room for one whole vertex of the writing format at the write offset (grows by half plus a
// vertex, old bytes kept); nothing when the buffer is not being written.
void VertexBuffer_Reserve(VertexBufferRecord* buffer);
// Room for `bytes` more at the write offset, at least one vertex; false when it cannot be had.
bool VertexBuffer_ReserveBytes(VertexBufferRecord* buffer, int32_t bytes);

// Colour word of a 0xBBGGRR colour and an alpha 0..1 (red in the low byte, alpha on top).
uint32_t VertexBuffer_PackColour(int32_t colour, float alpha);

// The direct operations of compiled code (fatal runtime errors for a bad buffer or format).
void VertexBuffer_Begin(int32_t buffer, int32_t format);
void VertexBuffer_WriteFloat2(int32_t buffer, float x, float y);
void VertexBuffer_WriteColour(int32_t buffer, int32_t colour, float alpha);
void VertexBuffer_End(int32_t buffer);
// An unchecked element: `size` bytes at the write offset, counted towards the vertex.
void VertexBuffer_WriteElementUnchecked(VertexBufferRecord* buffer, const void* bytes, int32_t size);

// Draws the closed buffer's vertices; the caller has checked buffer, format and primitive type.
// Error text (fatal) for a format the batch cannot draw, else null.
const char* VertexBuffer_Submit(VertexBufferRecord* buffer, int32_t primitiveType, GPUTexture* texture);
// Moves the vertices into a static device buffer; false (the buffer unchanged) when none was made.
bool VertexBuffer_Freeze(VertexBufferRecord* buffer);
