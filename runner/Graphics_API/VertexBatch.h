#pragma once
// The vertex batch every draw fills, and the ring of dynamic vertex buffers it is sent through.
// Drawing code reserves room for N vertices of a primitive type, texture and vertex format and
// writes them in place; the batch goes to the device when something would make appending wrong.
#include <cstdint>

namespace host::gpu {
class Buffer;
}
struct GPUTexture;

// Primitive types of the engine.
enum PrimitiveType : int32_t {
  kPrimPointList = 1, kPrimLineList = 2, kPrimLineStrip = 3, kPrimTriangleList = 4, kPrimTriangleStrip = 5,
  kPrimTriangleFan = 6,
};

// The built-in vertex layouts; a format value of 16, 24 or 36 names one of them.
struct VertexPosColour {
  float x, y, z;
  uint32_t colour;
};
struct VertexTexColourPos {
  float u, v;
  uint32_t colour;
  float x, y, z;
};
struct VertexPosNormColourTex {
  float x, y, z;
  float nx, ny, nz;
  uint32_t colour;
  float u, v;
};
static_assert(sizeof(VertexPosColour) == 16 && sizeof(VertexTexColourPos) == 24 &&
              sizeof(VertexPosNormColourTex) == 36);

struct VertexBatch {
  int32_t type = -1;
  GPUTexture* texture = nullptr;
  int32_t format = 0;
  int32_t stride = 0;
  bool cannotExtend = true;
  int32_t count = 0;
  uint8_t* array = nullptr;
  int32_t capacityBytes = 0;
  int32_t capacityVertices = 0;
  // Triangles in fours of vertices (quads), drawn through the shared quad indices.
  bool quads = false;
};
extern VertexBatch g_VertexBatch;

// A device vertex buffer: a node of the dynamic ring, or the frozen buffer of a script vertex buffer.
constexpr int32_t kHWBufferDynamic = 2;
struct HWVertexBuffer {
  HWVertexBuffer* next = nullptr;
  int32_t flags = 0;
  host::gpu::Buffer* buffer = nullptr;
  int32_t format = 0;
  int32_t stride = 0;
  int32_t writeOffset = 0;
  int32_t capacity = 0;
  uint64_t frameStamp = 0;
};

struct VertexBufferRing {
  HWVertexBuffer* head = nullptr;
  HWVertexBuffer* cursor = nullptr;
  int32_t count = 0;
};
extern VertexBufferRing g_VertexRing;
extern uint64_t GR_FrameStamp;
// Read and zeroed by the debug overlay.
extern int32_t GR_DrawCallCount;
extern int32_t GR_VertexRequestCount;

void* AllocBatchVertices(int32_t primitiveType, GPUTexture* texture, int32_t format, int32_t count);
// Room for `count` quads of four vertices each (top-left, top-right, bottom-right, bottom-left),
// drawn as the triangles 0 1 2 and 2 3 0 of each: what a triangle list of six vertices per quad
// draws, with a third fewer vertices to send and shade.
void* AllocBatchQuads(GPUTexture* texture, int32_t format, int32_t count);
void FlushVertexBatch();
void GR_Batch_ReturnVertices(int32_t n);
int32_t GR_Batch_MaxVertices();
int32_t GR_Batch_MaxBytes();
void GR_Batch_EndFrame();
void GR_DrawPrimitives(int32_t primitiveType, int32_t vertexCount, int32_t byteOffset, int32_t format,
                       host::gpu::Buffer* deviceBuffer);
// Bytes per vertex of a format value; an unknown user format prints its id and gives 1.
int32_t GR_VertexFormatStride(int32_t format);

void GR_HWBuffer_Init(HWVertexBuffer* node);
// False when the device could not make the buffer.
bool GR_HWBuffer_Create(HWVertexBuffer* node, int32_t format, int32_t vertexCount, int32_t flags);
void GR_HWBuffer_Upload(HWVertexBuffer* node, const void* data, int32_t bytes);
void GR_HWBuffer_Release(HWVertexBuffer* node);
void GR_DrawFromHWBuffer(int32_t primitiveType, int32_t vertexCount, int32_t byteOffset, int32_t format,
                         GPUTexture* texture, HWVertexBuffer* node);
bool GR_IsNativePrimType(int32_t type);
bool GR_HWBufferStillValid();
bool GR_VertexFormat_HasPosColour(uint32_t usageMask);

// Ring nodes, built-in layouts and programs, and the user-format layout caches.
void GR_ReleaseVertexResources();

// The names the frame and display layers call.
inline void Batch_Flush() { FlushVertexBatch(); }
inline void Batch_EndFrame() { GR_Batch_EndFrame(); }
inline void Batch_ReleaseResources() { GR_ReleaseVertexResources(); }
