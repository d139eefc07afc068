#pragma once
// User vertex formats: the elements scripts describe between vertex_format_begin and
// vertex_format_end, with their offsets, stride, usage mask and device input elements.
#include <cstdint>
#include <vector>

#include "host/gpu/Types.h"

constexpr int32_t kVertexFormatIdBit = 0x1000000;

// Usage masks that pick the built-in programs.
constexpr uint32_t kUsageMaskPosColour = 0x6;
constexpr uint32_t kUsageMaskPosColourTex = 0x16;
constexpr uint32_t kUsageMaskPosNormColourTex = 0x1E;

struct VertexFormatElement {
  int32_t offset;
  int32_t type;
  int32_t usage;
  uint32_t bit;
};

struct VertexFormatRecord {
  int32_t id = 0;
  std::vector<VertexFormatElement> elements;
  std::vector<host::gpu::InputElementDesc> descs;  // made when the format is finished
  uint32_t bitMask = 0;
  int32_t stride = 0;
  uint32_t usageMask = 0;
  VertexFormatRecord* next = nullptr;  // bucket chain
};

// Size in bytes of an element type (0 for an unknown type) and its device format.
int32_t VertexFormat_TypeSize(int32_t type);
host::gpu::Format VertexFormat_TypeFormat(int32_t type);
// Semantic name of a usage code ("POSITION", ...; "INVALID" outside the table).
const char* VertexFormat_UsageName(int32_t usage);
// Usage code of a semantic name, case-insensitive; unknown names count as TEXCOORD.
int32_t VertexFormat_UsageFromName(const char* name);

VertexFormatRecord* VertexFormat_Find(int32_t id);
void VertexFormat_AddElement(VertexFormatRecord* record, int32_t type, int32_t usage, uint32_t bit);
void VertexFormat_BuildElementDescs(VertexFormatRecord* record);
// Reverses every 4-byte unit of every element of `count` vertices at `offset`; returns the
// number of vertices handled.
int32_t VertexFormat_ByteSwapVertices(const VertexFormatRecord* format, uint8_t* buffer, int32_t count,
                                      int32_t offset, int32_t bufferSize, bool wrap);

void VertexFormatTable_Insert(VertexFormatRecord* record);
VertexFormatRecord* VertexFormatTable_Remove(int32_t id);
void VertexFormatTable_Clear();
void VertexFormat_FreeAll();
void VertexFormat_Init();

// Building state of the script built-ins.
VertexFormatRecord* VertexFormat_Building();
uint32_t VertexFormat_NextBit();
void VertexFormat_SetNextBit(uint32_t bit);
void VertexFormat_StartBuilding();
// Assigns the id, enters the record and returns the id.
int32_t VertexFormat_FinishBuilding();
// Flushes the batch and releases the input layouts made for the format; unknown ids are ignored.
void VertexFormat_Delete(int32_t id);
