#pragma once
// A recording of 3-D primitives: what a model drew with one texture, kept as triangle, line and
// point lists of 36-byte vertices, frozen into device buffers on first playback and replayed at
// any position. The recorded colour lets a draw-colour change patch the vertices in place.
#include <cstdint>

struct GPUTexture;
struct HWVertexBuffer;
struct VertexPosNormColourTex;

struct RecorderList {
  VertexPosNormColourTex* vertices = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;
  HWVertexBuffer* frozen = nullptr;
};

struct GraphicsRecorder {
  GraphicsRecorder* previous = nullptr;
  GraphicsRecorder* next = nullptr;
  int32_t recordedColour = -2;
  int64_t key = -1;
  GPUTexture* texture = nullptr;
  RecorderList triangles;
  RecorderList lines;
  RecorderList points;
};

// Strips, fans and line strips are stored unrolled into lists.
void GraphicsRecorder_AddPrimitive(GraphicsRecorder* r, int32_t type, int32_t count,
                                   const VertexPosNormColourTex* vertices);
// n > 0: room for n more vertices at the old count (returned); n == -1: shrink to fit; null for
// n <= 0 or a list that cannot grow.
VertexPosNormColourTex* GraphicsRecorder_Reserve(RecorderList* list, int32_t n);
void GraphicsRecorder_Recolour(GraphicsRecorder* r, uint32_t colour);
void GraphicsRecorder_Draw(GraphicsRecorder* r, float x, float y, float z);
void GraphicsRecorder_ReleaseBuffers(GraphicsRecorder* r);
void GraphicsRecorder_Destroy(GraphicsRecorder* r);
