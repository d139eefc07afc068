/*
 * Collects vertices in a growing array in main memory and draws them in as few device calls as it
 * can. A request joins the current batch when its type, texture and format match and no render
 * state is waiting; otherwise the batch is flushed and a new one begun. A flush copies the
 * vertices into a ring of dynamic buffers, binds texture, programs and state, draws, and only then
 * passes on the waiting render state, so vertices are drawn under the state they were batched
 * under. Vertices kept in their own device buffers take the same binding path, after a flush that
 * preserves drawing order.
 */
#include "runner/Graphics_API/VertexBatch.h"

#include <cstddef>
#include <cstring>

#include "host/gpu/Device.h"
#include "runner/Code/Console.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/GR_CheckHResult.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/Shader.h"
#include "runner/Graphics_API/ShaderProgram.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/TextureStage.h"
#include "runner/Graphics_API/VertexFormat.h"
#include "runner/Platform/MemoryManager.h"

using namespace host::gpu;

#define CHECK_HR(hr, text) GR_CheckHResult((hr), (text), kVertexBuilderSource, __LINE__)

VertexBatch g_VertexBatch;
VertexBufferRing g_VertexRing;
// Advanced by GR_Batch_EndFrame. A ring buffer stamped with an earlier value may be refilled from
// its start.
uint64_t GR_FrameStamp = 1;
int32_t GR_DrawCallCount = 0;
int32_t GR_VertexRequestCount = 0;

namespace {

constexpr int32_t kMaxVertices = 0x4000;
// Room for 0x4000 vertices of 36 bytes: 16384 x 36 = 589824 = 0x90000.
constexpr int32_t kMaxBytes = 0x90000;
// The most the batch's own array grows to.
constexpr int32_t kMaxArrayBytes = 0x40000000;
// Quads one draw from the shared indices reaches; a longer quad batch draws in pieces.
constexpr int32_t kIndexedQuads = 0x4000 / 4;

// 0 1 2, 2 3 0 for each quad, in 16 bits; made at the first quad batch of a device.
Buffer* g_QuadIndices = nullptr;

// Quad 1 gets 4 5 6, 6 7 4. The last of the 4096 quads ends at index 16383, which is why 16 bits
// are enough. After a failed creation the pointer stays null, so the next quad batch tries again.
Buffer* QuadIndices() {
  if (g_QuadIndices != nullptr || g_Display.device == nullptr) return g_QuadIndices;
  static uint16_t indices[kIndexedQuads * 6];
  static const uint16_t kCorners[6] = {0, 1, 2, 2, 3, 0};
  for (int32_t q = 0; q < kIndexedQuads; ++q)
    for (int32_t k = 0; k < 6; ++k) indices[q * 6 + k] = static_cast<uint16_t>(q * 4 + kCorners[k]);
  BufferDesc d;
  d.byteWidth = sizeof indices;
  d.usage = Usage::kImmutable;
  d.bindFlags = kBindIndexBuffer;
  SubresourceData data;
  data.data = indices;
  // Without them quads are sent as six vertices each.
  if (!Succeeded(g_Display.device->CreateBuffer(d, &data, &g_QuadIndices))) g_QuadIndices = nullptr;
  return g_QuadIndices;
}

void DrawQuads(int32_t quads, int32_t offset, int32_t format, Buffer* buffer, Buffer* indices, bool white);
bool BindDraw(int32_t type, int32_t offset, int32_t format, Buffer* buffer, bool white);

// Rounds up, so 2208 gives 4096. A clamped result can be less than was asked for; Alloc copes
// because it has already turned away a request that would not fit the largest array by itself.
int32_t NextPowerOfTwo(int64_t n) {
  int64_t p = 1;
  while (p < n) p <<= 1;
  return p > kMaxArrayBytes ? kMaxArrayBytes : static_cast<int32_t>(p);
}

HWVertexBuffer* CreateRingNode(int32_t bytes, int32_t stride, int32_t format) {
  int32_t capacity = bytes > kMaxBytes ? bytes : kMaxBytes;
  // Trimmed to whole vertices: a stride of 20 turns 589824 into 589820.
  if (stride > 0) capacity -= capacity % stride;
  HWVertexBuffer* node = new HWVertexBuffer();
  node->flags = kHWBufferDynamic;
  node->format = format;
  node->stride = stride;
  node->capacity = capacity;
  BufferDesc d;
  d.byteWidth = static_cast<uint32_t>(capacity);
  d.usage = Usage::kDynamic;
  d.bindFlags = kBindVertexBuffer;
  d.cpuAccessFlags = kCpuAccessWrite;
  CHECK_HR(g_Display.device->CreateBuffer(d, nullptr, &node->buffer), "GR_D3D_Device->CreateBuffer");
  // A node without its buffer would stay the cursor and swallow every batch after this one.
  if (node->buffer == nullptr) {
    delete node;
    return nullptr;
  }
  // Append at the tail.
  HWVertexBuffer** tail = &g_VertexRing.head;
  while (*tail != nullptr) tail = &(*tail)->next;
  *tail = node;
  ++g_VertexRing.count;
  return node;
}

// Picks the buffer a flush writes to: the cursor if the bytes still fit behind what it holds, else
// a large enough one last used in an earlier frame, else a new one. Null means the device refused
// to create it.
HWVertexBuffer* ChooseRingNode(int32_t bytes, int32_t stride, int32_t format) {
  VertexBufferRing& ring = g_VertexRing;
  HWVertexBuffer* cursor = ring.cursor;
  if (cursor != nullptr) {
    int32_t offset = cursor->writeOffset;
    // The buffer may hold vertices of another stride, so the offset is rounded up to a multiple of
    // this one: 48 with a stride of 36 becomes 72.
    if (stride > 0 && offset % stride != 0) offset += stride - offset % stride;
    if (static_cast<int64_t>(offset) + bytes <= cursor->capacity) {
      cursor->writeOffset = offset;
      return cursor;
    }
    // Walk the circle once from the node after the cursor, ending with the cursor itself.
    HWVertexBuffer* n = cursor;
    for (int32_t i = 0; i < ring.count; ++i) {
      n = n->next != nullptr ? n->next : ring.head;
      if (n->capacity >= bytes && n->frameStamp < GR_FrameStamp) {
        // A zero offset also makes the flush map the buffer with discard, giving up its old
        // contents.
        n->writeOffset = 0;
        ring.cursor = n;
        return n;
      }
    }
  }
  // A node the device refuses leaves the cursor where it was.
  HWVertexBuffer* made = CreateRingNode(bytes, stride, format);
  if (made != nullptr) ring.cursor = made;
  return made;
}

// Type -1 marks that no batch is open. The array and its capacity are kept for the next one.
void EmptyBatch() {
  g_VertexBatch.type = -1;
  g_VertexBatch.quads = false;
  g_VertexBatch.cannotExtend = true;
  g_VertexBatch.count = 0;
}

}  // namespace

int32_t GR_Batch_MaxVertices() { return kMaxVertices; }
int32_t GR_Batch_MaxBytes() { return kMaxBytes; }

// Without the id bit a format is its own stride in bytes, so 24 means 24-byte vertices. An unknown
// id yields 1, which keeps divisions by the stride valid.
int32_t GR_VertexFormatStride(int32_t format) {
  if ((format & kVertexFormatIdBit) == 0) return format;
  const VertexFormatRecord* r = VertexFormat_Find(format);
  if (r == nullptr) {
    DebugConsole->Output("Invalid vertex format: 0x%x\n", static_cast<unsigned>(format));
    return 1;
  }
  return r->stride;
}

namespace {

// Returns room for n vertices that the caller must fill before the next request or flush, since
// either may reuse or move the array.
void* Alloc(int32_t type, bool quads, GPUTexture* texture, int32_t format, int32_t n) {
  VertexBatch& b = g_VertexBatch;
  ++GR_VertexRequestCount;
  if (n < 0) n = 0;
  // A script primitive may leave an unfinished last point pair or triangle in the batch; what
  // joins it starts a primitive of its own, so those vertices are dropped first.
  const int32_t per = type == kPrimLineList ? 2 : type == kPrimTriangleList ? 3 : 1;
  // Seven vertices in a triangle list leave 7 % 3 = 1 stray, which the joining vertices overwrite.
  const int32_t stray = quads ? 0 : b.count % per;
  // Waiting render state ends the batch even when all else matches, because vertices added now
  // belong to the new state and those already held to the old.
  if (b.texture == texture && b.type == type && b.format == format && b.quads == quads && !g_RenderState.anyDirty &&
      !b.cannotExtend && b.count - stray + n <= b.capacityVertices) {
    b.count -= stray;
    uint8_t* p = b.array + static_cast<size_t>(b.count) * b.stride;
    b.count += n;
    return p;
  }
  // Read before the flush, which sets the count to zero.
  const int32_t oldCount = b.count;
  const int32_t oldCapacity = b.capacityVertices;
  FlushVertexBatch();
  b.type = type;
  b.quads = quads;
  b.texture = texture;
  b.format = format;
  b.stride = GR_VertexFormatStride(format);
  if (b.stride <= 0) b.stride = 1;
  // Strips and fans link each vertex to its neighbours, so appending a second one would draw
  // triangles or lines between the two.
  b.cannotExtend = type == kPrimLineStrip || type == kPrimTriangleStrip || type == kPrimTriangleFan;
  // More than the array holds at its largest gets no room at all rather than too little.
  if (static_cast<int64_t>(n) * b.stride > kMaxArrayBytes) {
    b.count = 0;
    return nullptr;
  }
  int32_t hint = n;
  // If the old batch ended for lack of room, the array grows to hold such a run next time. With
  // 126 of 128 vertices used, 6 more wanted and a stride of 16, the need is (132 + 6) x 16 = 2208
  // bytes, so 4096 are taken and 256 vertices fit.
  if (oldCount + n > oldCapacity && oldCount + n <= kMaxVertices) hint = oldCount + n;
  const int64_t need = (static_cast<int64_t>(hint) + n) * b.stride;
  if (need > b.capacityBytes) {
    const int32_t bytes = NextPowerOfTwo(need);
    b.array = static_cast<uint8_t*>(MemoryManager_Realloc(b.array, static_cast<size_t>(bytes), __FILE__, __LINE__));
    b.capacityBytes = bytes;
  }
  // Worked out for every new batch, as the same bytes hold a different number of vertices at
  // another stride.
  b.capacityVertices = b.capacityBytes / b.stride;
  b.count = n;
  return b.array;
}

// What the vertex colours of a batch of a built-in format allow: with every alpha 0 the batch
// cannot change a pixel when the built-in shaders and the blend keep the target (fully faded
// covers, text and sprites are common and are not sent: a software rasteriser would fill every
// one of their pixels); with every vertex opaque white a texel is drawn as it is.
struct BatchColours {
  bool allClear = false;
  bool allWhite = false;
};

// Only the two built-in formats with a known colour position are read; the rest report neither
// property. The loop stops once both are ruled out, so ordinary coloured batches cost little.
BatchColours ScanColours(const VertexBatch& b) {
  size_t colourAt;
  if (b.format == 24) colourAt = offsetof(VertexTexColourPos, colour);
  else if (b.format == 16) colourAt = offsetof(VertexPosColour, colour);
  else return {};
  BatchColours found{true, true};
  for (int32_t i = 0; i < b.count && (found.allClear || found.allWhite); ++i) {
    uint32_t colour;
    std::memcpy(&colour, b.array + static_cast<size_t>(i) * b.stride + colourAt, sizeof colour);
    // Alpha is the top byte: 0x00FFFFFF counts as clear, whatever its other channels hold.
    found.allClear = found.allClear && (colour >> 24) == 0;
    found.allWhite = found.allWhite && colour == 0xFFFFFFFFu;
  }
  // Clear vertices alone prove nothing, since a user shader may ignore vertex alpha and some
  // blends change the target even at alpha 0.
  found.allClear = found.allClear && Shader_Current() == nullptr && StateManager_ZeroAlphaKeepsTarget();
  return found;
}

}  // namespace

void* AllocBatchVertices(int32_t type, GPUTexture* texture, int32_t format, int32_t n) {
  return Alloc(type, false, texture, format, n);
}

// Gives room for at most 4096 quads in one request, so a caller wanting more has to ask again.
void* AllocBatchQuads(GPUTexture* texture, int32_t format, int32_t count) {
  count = count < 0 ? 0 : count > kMaxVertices / 4 ? kMaxVertices / 4 : count;
  return Alloc(kPrimTriangleList, true, texture, format, count * 4);
}

// Takes vertices off the end of the batch, so it has to be called before anything else is added to
// it.
void GR_Batch_ReturnVertices(int32_t n) {
  if (n <= 0) return;
  g_VertexBatch.count = n > g_VertexBatch.count ? 0 : g_VertexBatch.count - n;
}

// Draws and empties the batch, then passes on the waiting render state. That last step happens
// even with no batch open or nothing to draw, so callers can rely on it.
void FlushVertexBatch() {
  VertexBatch& b = g_VertexBatch;
  if (b.type < 0) {
    RenderState_Flush();
    return;
  }
  int32_t drawType = b.type;
  int32_t drawCount = b.count;
  const bool fan = b.type == kPrimTriangleFan;
  if (fan) {
    drawType = kPrimTriangleList;
    // Each fan vertex after the second adds a triangle: 5 vertices become (5 - 2) x 3 = 9.
    drawCount = b.count >= 3 ? (b.count - 2) * 3 : 0;
  }
  // Quads go as they are with the shared indices, else as six vertices each.
  const int32_t quadCount = b.quads ? b.count / 4 : 0;
  Buffer* indices = nullptr;
  if (b.quads) {
    indices = g_Display.device != nullptr ? QuadIndices() : nullptr;
    drawCount = indices != nullptr ? quadCount * 4 : quadCount * 6;
  }
  const BatchColours colours = drawCount > 0 ? ScanColours(b) : BatchColours{};
  if (drawCount > 0 && g_Display.device != nullptr && !colours.allClear) {
    const int32_t stride = b.stride;
    const int32_t bytes = stride * drawCount;
    HWVertexBuffer* node = ChooseRingNode(bytes, stride, b.format);
    MappedSubresource mapped;
    bool writable = false;
    if (node != nullptr) {
      // No-overwrite promises the device that vertices it may still be reading are left alone.
      // This holds because the offset only moves forward until the buffer is restarted at zero,
      // where discard is used instead.
      const MapType how = node->writeOffset == 0 ? MapType::kWriteDiscard : MapType::kWriteNoOverwrite;
      node->frameStamp = GR_FrameStamp;
      if (node->buffer != nullptr) {
        const Result r = g_Display.context->Map(node->buffer, 0, how, 0, &mapped);
        CHECK_HR(r, "GR_D3D_Context->Map");
        writable = Succeeded(r);
      }
    }
    if (writable) {
      uint8_t* dst = static_cast<uint8_t*>(mapped.data) + node->writeOffset;
      if (fan) {
        // Triangle i is the hub plus vertices i and i + 1, so 5 vertices give 0 1 2, 0 2 3 and 0 3
        // 4. The last two are adjacent in the array and are copied together.
        for (int32_t i = 1; i <= b.count - 2; ++i) {
          std::memcpy(dst, b.array, stride);
          std::memcpy(dst + stride, b.array + static_cast<size_t>(i) * stride, static_cast<size_t>(stride) * 2);
          dst += static_cast<size_t>(stride) * 3;
        }
      } else if (b.quads && indices == nullptr) {
        static const int kCorners[6] = {0, 1, 2, 2, 3, 0};
        for (int32_t q = 0; q < quadCount; ++q)
          for (int k : kCorners) {
            std::memcpy(dst, b.array + (static_cast<size_t>(q) * 4 + static_cast<size_t>(k)) * stride, stride);
            dst += stride;
          }
      } else {
        std::memcpy(dst, b.array, static_cast<size_t>(bytes));
      }
      g_Display.context->Unmap(node->buffer, 0);
      // Comes before the draw is bound because binding a texture marks the stage's sampler to be
      // sent again, and ApplyRenderState, called by BindDraw, does the sending.
      GR_SetTextureStage(GR_BaseTextureStage, b.texture);
      if (indices != nullptr)
        DrawQuads(quadCount, node->writeOffset, b.format, node->buffer, indices, colours.allWhite);
      else if (BindDraw(drawType, node->writeOffset, b.format, node->buffer, colours.allWhite))
        g_Display.context->Draw(static_cast<uint32_t>(drawCount), 0);
      // Moves on even if the draw could not be bound, as the bytes have been written.
      node->writeOffset += bytes;
      ++GR_DrawCallCount;
    }
  }
  EmptyBatch();
  RenderState_Flush();
}

// Vertices still batched here are dropped, not drawn, so the batch has to be flushed first. The
// new stamp frees this frame's ring buffers for reuse.
void GR_Batch_EndFrame() {
  ++GR_FrameStamp;
  g_VertexBatch.type = -1;
  g_VertexBatch.count = 0;
}

namespace {

// Binds the buffer, programs, layout and state of a draw of the format; false when it cannot draw.
// `white`: every vertex is opaque white.
bool BindDraw(int32_t type, int32_t offset, int32_t format, Buffer* buffer, bool white) {
  Context* c = g_Display.context;
  if (c == nullptr) return false;
  const int32_t stride = GR_VertexFormatStride(format);
  VertexShader* vs = nullptr;
  PixelShader* ps = nullptr;
  InputLayout* layout = nullptr;
  bool builtin = true;
  ShaderDrawBinding user;
  if (Shader_PrepareDraw(format, &user)) {
    if (user.hasProgram) {
      vs = user.vertex;
      ps = user.pixel;
      layout = user.layout;
      builtin = false;
    } else {
      vs = GR_BuiltinVertexProgram(kProgUntextured);
      ps = GR_BuiltinPixelProgram(kProgUntextured);
      layout = GR_BuiltinLayout(36);
      builtin = false;
    }
  } else {
    int pair = -1;
    if ((format & kVertexFormatIdBit) != 0) {
      const VertexFormatRecord* r = VertexFormat_Find(format);
      const uint32_t mask = r != nullptr ? r->usageMask : 0;
      if (mask == kUsageMaskPosColour) pair = kProgUntextured;
      else if (mask == kUsageMaskPosColourTex) pair = kProgTextured;
      else if (mask == kUsageMaskPosNormColourTex) pair = StateManager_LightingEnabled() ? kProg3DLit : kProg3DUnlit;
      if (pair >= 0) layout = GR_BuiltinLayoutForFormat(pair, format);
    } else if (stride == 16) {
      pair = kProgUntextured;
      layout = GR_BuiltinLayout(16);
    } else if (stride == 24) {
      pair = kProgTextured;
      layout = GR_BuiltinLayout(24);
    } else if (stride == 36) {
      pair = StateManager_LightingEnabled() ? kProg3DLit : kProg3DUnlit;
      layout = GR_BuiltinLayout(36);
    }
    if (pair < 0) {
      pair = kProgUntextured;
      layout = GR_BuiltinLayout(36);
    }
    vs = GR_BuiltinVertexProgram(pair);
    const bool plain = !StateManager_FogEnabled() && !StateManager_AlphaTestEnabled();
    // The plain pixel programs serve only when fog and alpha test are both off; either one needs
    // the full program.
    ps = plain ? GR_BuiltinPlainPixelProgram(pair) : GR_BuiltinPixelProgram(pair);
    if (plain && white && pair == kProgTextured && GR_BuiltinWhitePixelProgram() != nullptr)
      ps = GR_BuiltinWhitePixelProgram();
  }
  // Checked before the first call on the context, so a draw that fails here leaves the device's
  // bindings as they were.
  if (layout == nullptr) {
    DebugConsole->Output("Draw failed due to invalid input layout\n");
    return false;
  }
  // The byte offset goes into the buffer binding, so draws start at vertex 0 and the shared quad
  // indices work wherever the batch lies in the ring buffer.
  const uint32_t strides = static_cast<uint32_t>(stride), offsets = static_cast<uint32_t>(offset);
  c->IASetVertexBuffers(0, 1, &buffer, &strides, &offsets);
  PrimitiveTopology topology = PrimitiveTopology::kPointList;
  // Types in this range are passed on by value; any other is drawn as points.
  if (type >= kPrimPointList && type <= kPrimTriangleStrip) topology = static_cast<PrimitiveTopology>(type);
  c->IASetPrimitiveTopology(topology);
  c->IASetInputLayout(layout);
  c->VSSetShader(vs);
  c->PSSetShader(ps);
  ApplyRenderState(builtin);
  return true;
}

}  // namespace

// Does not flush the batch; GR_DrawFromHWBuffer does so before calling it. The offset is in bytes,
// and the vertices are not assumed to be white.
void GR_DrawPrimitives(int32_t type, int32_t count, int32_t offset, int32_t format, Buffer* buffer) {
  if (BindDraw(type, offset, format, buffer, false)) g_Display.context->Draw(static_cast<uint32_t>(count), 0);
}

namespace {

void DrawQuads(int32_t quads, int32_t offset, int32_t format, Buffer* buffer, Buffer* indices, bool white) {
  if (!BindDraw(kPrimTriangleList, offset, format, buffer, white)) return;
  Context* c = g_Display.context;
  c->IASetIndexBuffer(indices, Format::kR16_UInt, 0);
  for (int32_t done = 0; done < quads; done += kIndexedQuads) {
    const int32_t n = quads - done < kIndexedQuads ? quads - done : kIndexedQuads;
    // Each piece reuses the same indices with a higher base vertex. For 5000 quads the first call
    // draws 4096 from vertex 0 and the second 904 from vertex 16384.
    c->DrawIndexed(static_cast<uint32_t>(n) * 6, 0, done * 4);
  }
}

}  // namespace

void GR_HWBuffer_Init(HWVertexBuffer* node) { *node = HWVertexBuffer(); }

// A node that already has a buffer must go through GR_HWBuffer_Release first, as the pointer is
// simply written over.
bool GR_HWBuffer_Create(HWVertexBuffer* node, int32_t format, int32_t vertexCount, int32_t flags) {
  if (node == nullptr || g_Display.device == nullptr) return false;
  const int32_t stride = GR_VertexFormatStride(format);
  node->format = format;
  node->stride = stride;
  node->flags = flags;
  // Multiplied in 64 bits so that a huge vertex count is caught instead of wrapping; a size out of
  // range is recorded as capacity 0.
  const int64_t bytes = static_cast<int64_t>(vertexCount) * stride;
  node->capacity = bytes > 0 && bytes <= 0x7FFFFFFF ? static_cast<int32_t>(bytes) : 0;
  BufferDesc d;
  d.byteWidth = static_cast<uint32_t>(node->capacity);
  d.bindFlags = kBindVertexBuffer;
  if ((flags & kHWBufferDynamic) != 0) {
    d.usage = Usage::kDynamic;
    d.cpuAccessFlags = kCpuAccessWrite;
  }
  CHECK_HR(g_Display.device->CreateBuffer(d, nullptr, &node->buffer), "GR_D3D_Device->CreateBuffer");
  // Without its device buffer the node holds nothing: callers keep their vertices and try again.
  return node->buffer != nullptr;
}

// Data beyond the node's capacity is cut off. A dynamic buffer loses all its former contents, even
// when fewer bytes are sent, while a static one has only the first n bytes replaced.
void GR_HWBuffer_Upload(HWVertexBuffer* node, const void* data, int32_t bytes) {
  if (node == nullptr || node->buffer == nullptr || data == nullptr || bytes <= 0) return;
  const int32_t n = bytes < node->capacity ? bytes : node->capacity;
  if ((node->flags & kHWBufferDynamic) != 0) {
    MappedSubresource m;
    if (Succeeded(g_Display.context->Map(node->buffer, 0, MapType::kWriteDiscard, 0, &m))) {
      std::memcpy(m.data, data, static_cast<size_t>(n));
      g_Display.context->Unmap(node->buffer, 0);
    }
    return;
  }
  Box box;
  box.left = 0;
  box.right = static_cast<uint32_t>(n);
  box.bottom = 1;
  g_Display.context->UpdateSubresource(node->buffer, 0, &box, data, 0, 0);
}

void GR_HWBuffer_Release(HWVertexBuffer* node) {
  if (node == nullptr || node->buffer == nullptr) return;
  node->buffer->Release();
  node->buffer = nullptr;
}

void GR_DrawFromHWBuffer(int32_t type, int32_t count, int32_t offset, int32_t format, GPUTexture* texture,
                         HWVertexBuffer* node) {
  if (node == nullptr) return;
  // Vertices batched earlier must reach the target before this draw, or the order on screen would
  // change.
  FlushVertexBatch();
  GR_SetTextureStage(GR_BaseTextureStage, texture);
  GR_DrawPrimitives(type, count, offset, format, node->buffer);
  ++GR_DrawCallCount;
}

// FlushVertexBatch rewrites fans as triangle lists; vertices in a device buffer get no such
// conversion.
bool GR_IsNativePrimType(int32_t type) { return type != kPrimTriangleFan; }
bool GR_HWBufferStillValid() { return true; }
// Both bits must be set: a mask of 7 passes, a mask of 4 does not.
bool GR_VertexFormat_HasPosColour(uint32_t usageMask) { return (usageMask & 6) == 6; }

// Anything still batched is discarded undrawn. Afterwards the ring, the quad indices and the array
// are made anew when first needed.
void GR_ReleaseVertexResources() {
  HWVertexBuffer* n = g_VertexRing.head;
  while (n != nullptr) {
    HWVertexBuffer* next = n->next;
    GR_HWBuffer_Release(n);
    delete n;
    n = next;
  }
  g_VertexRing = VertexBufferRing();
  if (g_QuadIndices != nullptr) g_QuadIndices->Release();
  g_QuadIndices = nullptr;
  GR_BuiltinShaders_Release();
  EmptyBatch();
  // The batch's memory goes with the device's vertex resources: a new device starts it at its
  // first size rather than at the largest a past scene needed.
  MemoryManager_Free(g_VertexBatch.array);
  g_VertexBatch.array = nullptr;
  g_VertexBatch.capacityBytes = 0;
  g_VertexBatch.capacityVertices = 0;
  // The stage records are dropped without a device call, so the next bind of the same texture is
  // really sent instead of being skipped as already bound.
  GR_ForgetTextureStages();
}
