#pragma once
// A display on the recording device with the render state at its defaults, for the batch,
// render-state and state-manager tests.
#include <cstring>
#include <vector>

#include "host/gpu/Recorder.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/TextureStage.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Graphics_API/VertexFormat.h"
#include "tests/runner/Graphics_API/DisplayTestSupport.h"

namespace batchtest {

class BatchTest : public disptest::RecordingDisplayTest {
 protected:
  void SetUp() override {
    disptest::RecordingDisplayTest::SetUp();
    ASSERT_TRUE(Init());
    FlushVertexBatch();
    Rec().Reset();
    Rec().enabled = true;
    consoles_.Clear();
  }
  void TearDown() override {
    FlushVertexBatch();
    VertexFormat_FreeAll();
    g_3DMode = false;
    disptest::RecordingDisplayTest::TearDown();
  }

  // A textured quad (two triangles) at x, with the vertex colour given.
  static void Quad(GPUTexture* texture, float x, uint32_t colour = 0xFFFFFFFFu) {
    auto* v = static_cast<VertexTexColourPos*>(AllocBatchVertices(kPrimTriangleList, texture, 24, 6));
    const float xs[6] = {x, x + 1, x, x + 1, x + 1, x};
    const float ys[6] = {0, 0, 1, 0, 1, 1};
    for (int i = 0; i < 6; ++i) v[i] = VertexTexColourPos{0, 0, colour, xs[i], ys[i], 0};
  }

  // n vertices from the batch, opaque white where the format is a built-in one (16 or 24 bytes): a
  // batch of wholly transparent vertices is not sent.
  static void* OpaqueVertices(int32_t type, GPUTexture* texture, int32_t format, int32_t n) {
    void* p = AllocBatchVertices(type, texture, format, n);
    for (int32_t i = 0; i < n; ++i) {
      if (format == 16) static_cast<VertexPosColour*>(p)[i] = VertexPosColour{0, 0, 0, 0xFFFFFFFFu};
      if (format == 24) static_cast<VertexTexColourPos*>(p)[i] = VertexTexColourPos{0, 0, 0xFFFFFFFFu, 0, 0, 0};
    }
    return p;
  }

  // x of each vertex a draw read (24-byte layout).
  static std::vector<float> Xs(const host::gpu::DrawRecord& d) {
    std::vector<float> out;
    for (size_t at = 0; at + 24 <= d.vertices.size(); at += 24) {
      float x;
      std::memcpy(&x, d.vertices.data() + at + 12, 4);
      out.push_back(x);
    }
    return out;
  }
};

}  // namespace batchtest
