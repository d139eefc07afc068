// The vertex batch on the recording device: what merges, what splits, fans, the ring of dynamic
// buffers across frames and the messages for bad formats.
#include <functional>
#include <random>
#include <vector>

#include "runner/Graphics_API/Shader.h"
#include "runner/Graphics_API/ShaderProgram.h"
#include "tests/runner/Graphics_API/BatchTestSupport.h"

namespace vertex_batch_test {

using namespace host::gpu;

using batchtest::BatchTest;

// Feeds vertices to the single global batch through AllocBatchVertices and AllocBatchQuads,
// flushes it, and checks the draws and calls that Rec() holds afterwards. Vertices are mostly told
// apart by their x value alone, so a list of x values shows which were drawn, in which order and
// in which draw. A request either joins the pending batch or sends it first, so a test has to
// flush before it reads the last draw. The closing random test repeats these rules in BatchModel
// and holds the real batch against it after each operation. The two textures here serve as
// identities for the batch to compare.
GPUTexture g_TextureA, g_TextureB;

// Each quad is six vertices of a triangle list. The second one's x values follow the first one's
// in the same draw, which shows it was appended and not put in its place.
TEST_F(BatchTest, SameTextureAndStateMergeIntoOneDraw) {
  Quad(&g_TextureA, 0);
  Quad(&g_TextureA, 10);
  FlushVertexBatch();
  ASSERT_EQ(Rec().draws.size(), 1u);
  EXPECT_EQ(Rec().draws[0].vertexCount, 12u);
  EXPECT_EQ(Rec().draws[0].topology, PrimitiveTopology::kTriangleList);
  EXPECT_EQ(Rec().draws[0].stride, 24u);
  EXPECT_EQ(Xs(Rec().draws[0]), (std::vector<float>{0, 1, 0, 1, 1, 0, 10, 11, 10, 11, 11, 10}));
}

// Setting the mode sends nothing by itself. The request for the second quad finds the state
// changed, sends the pending quad under the old factors and only then lets the new ones take
// effect.
TEST_F(BatchTest, BlendChangeSplitsAndTheFirstDrawKeepsTheOldMode) {
  Quad(&g_TextureA, 0);
  GR_SetBlendMode(1);  // additive: source alpha, one
  Quad(&g_TextureA, 10);
  FlushVertexBatch();
  ASSERT_EQ(Rec().draws.size(), 2u);
  EXPECT_EQ(Rec().draws[0].vertexCount, 6u);
  EXPECT_EQ(Rec().draws[0].blend.renderTarget.destBlend, Blend::kInvSrcAlpha);
  EXPECT_EQ(Rec().draws[1].blend.renderTarget.destBlend, Blend::kOne);
  EXPECT_EQ(Xs(Rec().draws[1])[0], 10);
}

// What counts is the difference between the wanted state and the state last sent, not whether a
// setter was called. Going to 1 and back to 0 leaves no difference, so the second quad still joins
// the first.
TEST_F(BatchTest, StateSetAndResetBeforeDrawingCausesNoFlush) {
  Quad(&g_TextureA, 0);
  GR_SetBlendMode(1);
  GR_SetBlendMode(0);
  EXPECT_FALSE(RenderState_IsDirty());
  Quad(&g_TextureA, 10);
  FlushVertexBatch();
  EXPECT_EQ(Rec().draws.size(), 1u);
}

TEST_F(BatchTest, TextureTypeOrFormatChangeSplits) {
  Quad(&g_TextureA, 0);
  Quad(&g_TextureB, 1);
  // This request differs from the pending one in type, texture and format at once, while the one
  // before it differed in texture only.
  auto* p = static_cast<VertexPosColour*>(AllocBatchVertices(kPrimLineList, nullptr, 16, 2));
  p[0] = {0, 0, 0, 0xFF0000FFu};
  p[1] = {5, 5, 0, 0xFF0000FFu};
  FlushVertexBatch();
  ASSERT_EQ(Rec().draws.size(), 3u);
  // The test records have no pixels behind them: the white texture is bound in their place.
  ASSERT_NE(GR_WhiteTexture(), nullptr);
  EXPECT_EQ(Rec().draws[0].textures[0], GR_WhiteTexture()->objects->texture);
  EXPECT_EQ(Rec().draws[2].topology, PrimitiveTopology::kLineList);
  EXPECT_EQ(Rec().draws[2].stride, 16u);
}

// A fan of n vertices becomes n - 2 triangles that all start at vertex 0. Five vertices give
// (0,1,2), (0,2,3) and (0,3,4), nine vertices in all.
TEST_F(BatchTest, FanBecomesATriangleList) {
  auto* v = static_cast<VertexPosColour*>(AllocBatchVertices(kPrimTriangleFan, nullptr, 16, 5));
  for (int i = 0; i < 5; ++i) v[i] = {static_cast<float>(i), 0, 0, 0xFFFFFFFFu};
  FlushVertexBatch();
  ASSERT_EQ(Rec().draws.size(), 1u);
  const DrawRecord& d = Rec().draws[0];
  EXPECT_EQ(d.topology, PrimitiveTopology::kTriangleList);
  ASSERT_EQ(d.vertexCount, 9u);
  std::vector<float> xs;
  // The steps are 16 bytes and x is read at offset 0, because this format starts with the
  // position. In the 24-byte format x lies at offset 12.
  for (size_t at = 0; at < d.vertices.size(); at += 16) {
    float x;
    std::memcpy(&x, d.vertices.data() + at, 4);
    xs.push_back(x);
  }
  EXPECT_EQ(xs, (std::vector<float>{0, 1, 2, 0, 2, 3, 0, 3, 4}));
}

// Appending to a strip or a fan would connect the new vertices to the old shape, so each request
// needs a draw of its own. Six vertices make whole points, lines and triangles, so nothing is
// dropped when the lists merge.
TEST_F(BatchTest, StripsAndFansNeverMergeButListsDo) {
  struct Case {
    int32_t type;
    size_t draws;
  };
  for (const Case c : {Case{kPrimTriangleFan, 2}, Case{kPrimTriangleStrip, 2}, Case{kPrimLineStrip, 2},
                       Case{kPrimTriangleList, 1}, Case{kPrimLineList, 1}, Case{kPrimPointList, 1}}) {
    Rec().Reset();
    for (int k = 0; k < 2; ++k) {
      auto* v = static_cast<VertexPosColour*>(AllocBatchVertices(c.type, nullptr, 16, 6));
      for (int i = 0; i < 6; ++i) v[i] = {static_cast<float>(i), 0, 0, 0xFFFFFFFFu};
    }
    FlushVertexBatch();
    EXPECT_EQ(Rec().draws.size(), c.draws) << "type " << c.type;
  }
}

// A list left with an unfinished last primitive (a script primitive may end so) drops those
// vertices when more join it: the joining vertices start a primitive of their own.
TEST_F(BatchTest, VerticesJoiningAnUnfinishedListStartAPrimitiveOfTheirOwn) {
  struct Case {
    int32_t type;
    int32_t first;
    std::vector<float> drawn;
  };
  // With 4 vertices in a triangle list, 4 % 3 = 1 is left over and dropped, so 10 follows 2. For
  // lines, 3 % 2 = 1 drops vertex 2. The three that join then leave 12 without a partner, and it
  // is still sent, because only a joining request trims the list.
  const Case cases[] = {
      {kPrimTriangleList, 4, {0, 1, 2, 10, 11, 12}},
      {kPrimTriangleList, 5, {0, 1, 2, 10, 11, 12}},
      {kPrimLineList, 3, {0, 1, 10, 11, 12}},
      {kPrimPointList, 3, {0, 1, 2, 10, 11, 12}},
  };
  for (const Case& c : cases) {
    Rec().Reset();
    auto* v = static_cast<VertexTexColourPos*>(AllocBatchVertices(c.type, nullptr, 24, c.first));
    for (int i = 0; i < c.first; ++i) v[i] = {0, 0, 0xFFFFFFFFu, static_cast<float>(i), 0, 0};
    v = static_cast<VertexTexColourPos*>(AllocBatchVertices(c.type, nullptr, 24, 3));
    for (int i = 0; i < 3; ++i) v[i] = {0, 0, 0xFFFFFFFFu, static_cast<float>(10 + i), 0, 0};
    FlushVertexBatch();
    ASSERT_EQ(Rec().draws.size(), 1u) << "type " << c.type;
    EXPECT_EQ(Xs(Rec().draws[0]), c.drawn) << "type " << c.type << " after " << c.first;
  }
}

// Two vertices make no triangle, so there is nothing to draw, yet the flush must still reset the
// type to -1 so that the next request starts a new batch.
TEST_F(BatchTest, FanOfTwoVerticesDrawsNothing) {
  OpaqueVertices(kPrimTriangleFan, nullptr, 16, 2);
  FlushVertexBatch();
  EXPECT_TRUE(Rec().draws.empty());
  EXPECT_EQ(g_VertexBatch.type, -1);
}

TEST_F(BatchTest, FullBatchFlushesAndGrowsForTheWholeRequest) {
  // Fill the batch to its capacity, then ask for more than remains.
  OpaqueVertices(kPrimTriangleList, nullptr, 16, 6);
  // Read after the first request, because the capacity in vertices depends on that request's size
  // and stride. The next request then fills the array exactly, which must not flush.
  const int32_t capacity = g_VertexBatch.capacityVertices;
  OpaqueVertices(kPrimTriangleList, nullptr, 16, capacity - 6);
  EXPECT_EQ(g_VertexBatch.count, capacity);
  // The vertices still pending count towards the new size. If the array began at nothing, 6
  // vertices would ask for (6 + 6) * 16 = 192 bytes and get 256, a capacity of 16. These 100 would
  // then ask for (16 + 100 + 100) * 16 = 3,456 bytes and get 4,096.
  OpaqueVertices(kPrimTriangleList, nullptr, 16, 100);
  ASSERT_EQ(Rec().draws.size(), 1u);
  EXPECT_EQ(Rec().draws[0].vertexCount, static_cast<uint32_t>(capacity));
  EXPECT_EQ(g_VertexBatch.count, 100);
  // Sized for k + n vertices plus the request, rounded to a power of two.
  EXPECT_GE(g_VertexBatch.capacityBytes, (capacity + 100 + 100) * 16);
}

TEST_F(BatchTest, ARequestBeyondTheLargestArrayGetsNoRoom) {
  OpaqueVertices(kPrimTriangleList, nullptr, 16, 6);
  // 300,000 vertices of 4096 bytes: past the gigabyte the array stops at.
  EXPECT_EQ(AllocBatchVertices(kPrimTriangleList, nullptr, 4096, 300000), nullptr);
  // The pending six are flushed before the request is refused, so a null return leaves an empty
  // batch that the next request can start from.
  EXPECT_EQ(g_VertexBatch.count, 0);
  ASSERT_EQ(Rec().draws.size(), 1u) << "what was batched before is drawn";
  EXPECT_NE(AllocBatchVertices(kPrimTriangleList, nullptr, 16, 6), nullptr) << "and the batch goes on";
}

TEST_F(BatchTest, ReturnedVerticesAreNotDrawn) {
  OpaqueVertices(kPrimTriangleList, nullptr, 16, 12);
  // Vertices are given back from the end of the batch, for a caller that reserved more than it
  // filled.
  GR_Batch_ReturnVertices(6);
  FlushVertexBatch();
  ASSERT_EQ(Rec().draws.size(), 1u);
  EXPECT_EQ(Rec().draws[0].vertexCount, 6u);
  EXPECT_EQ(GR_Batch_MaxVertices(), 16384);
  // 589,824 bytes are 16,384 vertices of 36 bytes, the widest stride used here for a built-in
  // format.
  EXPECT_EQ(GR_Batch_MaxBytes(), 589824);
}

TEST_F(BatchTest, ChangingTheStrideNeverWritesPastTheArray) {
  // The array grew with 16-byte vertices; 36-byte vertices must not be given room it lacks.
  OpaqueVertices(kPrimTriangleList, nullptr, 16, 1000);
  FlushVertexBatch();
  const int32_t bytes = g_VertexBatch.capacityBytes;
  // The same bytes hold fewer vertices of a wider format, so the capacity in vertices has to be
  // worked out again here. An array of 32,768 bytes has room for 2,048 vertices of 16 bytes but
  // only 910 of 36.
  AllocBatchVertices(kPrimTriangleList, nullptr, 36, 6);
  while (g_VertexBatch.count + 6 <= g_VertexBatch.capacityVertices) AllocBatchVertices(kPrimTriangleList, nullptr, 36, 6);
  EXPECT_LE(g_VertexBatch.count * 36, g_VertexBatch.capacityBytes);
  // The loop stops before a request would no longer fit, so the array had no cause to grow.
  EXPECT_EQ(g_VertexBatch.capacityBytes, bytes);
}

TEST_F(BatchTest, MoreThanOneRingBufferOfVerticesInAFrameAddsABuffer) {
  // 589,824 bytes hold 24,576 vertices of 24 bytes; draw 30,000 vertices in one frame.
  const int32_t perRequest = 6000;
  for (int i = 0; i < 5; ++i) {
    auto* v = static_cast<VertexTexColourPos*>(AllocBatchVertices(kPrimTriangleList, nullptr, 24, perRequest));
    for (int k = 0; k < perRequest; ++k) v[k] = {0, 0, 0xFFFFFFFFu, static_cast<float>(i), 0, 0};
    FlushVertexBatch();
  }
  EXPECT_EQ(g_VertexRing.count, 2);
  ASSERT_EQ(Rec().draws.size(), 5u);
  const void* first = Rec().draws[0].vertexBuffer;
  EXPECT_EQ(Rec().draws[3].vertexBuffer, first);
  EXPECT_NE(Rec().draws[4].vertexBuffer, first);
  EXPECT_EQ(Rec().draws[4].offset, 0u);
  // Every draw still reads its own vertices: nothing a queued draw reads was overwritten.
  for (int i = 0; i < 5; ++i) {
    float x;
    std::memcpy(&x, Rec().draws[i].vertices.data() + 12, 4);
    EXPECT_EQ(x, i);
  }
  // The first buffer was only appended to within the frame.
  uint32_t discards = 0, appends = 0;
  for (const CallRecord& c : Rec().calls) {
    if (c.call != Call::kMap) continue;
    if (c.args[1] == static_cast<uint32_t>(MapType::kWriteDiscard)) ++discards;
    if (c.args[1] == static_cast<uint32_t>(MapType::kWriteNoOverwrite)) ++appends;
  }
  // A discard opens each buffer, at draws 0 and 4. Draws 1 to 3 append without overwriting,
  // because the device may still be reading the earlier ranges of that buffer.
  EXPECT_EQ(discards, 2u);
  EXPECT_EQ(appends, 3u);

  // Next frame: the cursor buffer fills, then the first is reused with discard.
  GR_Batch_EndFrame();
  Rec().Reset();
  // The second buffer already holds 144,000 bytes and takes three more requests. The fourth no
  // longer fits and goes to the first buffer, so the ring does not grow beyond two.
  for (int i = 0; i < 5; ++i) {
    OpaqueVertices(kPrimTriangleList, nullptr, 24, perRequest);
    FlushVertexBatch();
  }
  EXPECT_EQ(g_VertexRing.count, 2);
  bool reusedFirst = false;
  for (const DrawRecord& d : Rec().draws) reusedFirst = reusedFirst || d.vertexBuffer == first;
  EXPECT_TRUE(reusedFirst);
}

// A ring buffer the device cannot make (out of memory) is not kept as the one to write into: the
// batch it was for is lost, and the next batch gets a buffer of its own.
TEST_F(BatchTest, ARingBufferTheDeviceRefusesIsNotKept) {
  GR_ReleaseVertexResources();
  GR_BuiltinShaders_Init();
  ASSERT_EQ(g_VertexRing.count, 0);
  // Set only after the release and the set-up, so that the first buffer creation it counts is the
  // one the coming flush makes for the ring.
  g_Display.device->Faults().FailNth(Call::kCreateBuffer, 1, kOutOfMemory);
  OpaqueVertices(kPrimTriangleList, nullptr, 16, 3);
  FlushVertexBatch();
  EXPECT_TRUE(Rec().draws.empty());
  for (int frame = 0; frame < 2; ++frame) {
    OpaqueVertices(kPrimTriangleList, nullptr, 16, 3);
    FlushVertexBatch();
    ASSERT_EQ(Rec().draws.size(), static_cast<size_t>(frame + 1));
    EXPECT_EQ(Rec().draws.back().vertexCount, 3u);
    GR_Batch_EndFrame();
  }
  // One buffer served both frames, and the failed creation left no entry in the count.
  EXPECT_EQ(g_VertexRing.count, 1);
}

// The built-in formats are named by their size in bytes, 16, 24 or 36, so their id is also their
// stride. An id in the user range has to be looked up, and this one was never built.
TEST_F(BatchTest, UnknownUserFormatPrintsItsIdAndUsesStrideOne) {
  AllocBatchVertices(kPrimTriangleList, nullptr, 0x1000007, 3);
  EXPECT_EQ(g_VertexBatch.stride, 1);
  EXPECT_NE(consoles_.Debug().find("Invalid vertex format: 0x1000007\n"), std::string::npos);
}

TEST_F(BatchTest, NoLayoutForADrawSkipsItWithTheMessage) {
  VertexFormat_StartBuilding();
  VertexFormat_AddElement(VertexFormat_Building(), 3, 1, 1);
  VertexFormat_AddElement(VertexFormat_Building(), 5, 2, 2);
  const int32_t id = VertexFormat_FinishBuilding();
  g_Display.device->Faults().FailNth(Call::kCreateInputLayout, 1, kInvalidArg);
  AllocBatchVertices(kPrimTriangleList, nullptr, id, 3);
  // Cleared just before the flush so that the whole console text can be compared, not just
  // searched.
  consoles_.Clear();
  FlushVertexBatch();
  EXPECT_TRUE(Rec().draws.empty());
  EXPECT_EQ(consoles_.Debug(),
            "Could not generate input layout (is there a mismatch between your shader and vertex format?)\n"
            "Draw failed due to invalid input layout\n");
  // A batch that cannot be drawn is dropped like one that was, so it does not block later
  // requests.
  EXPECT_EQ(g_VertexBatch.type, -1);
  // The failure is remembered for the format: no second attempt, the same message.
  AllocBatchVertices(kPrimTriangleList, nullptr, id, 3);
  consoles_.Clear();
  FlushVertexBatch();
  // The device was set to fail once only, so another attempt would have succeeded and drawn. The
  // single message shows that no attempt was made.
  EXPECT_EQ(consoles_.Debug(), "Draw failed due to invalid input layout\n");
}

// The draw with the odd mask is compared with two built-in ones: it shares its vertex shader with
// the 16-byte format and its input layout with the 36-byte format.
TEST_F(BatchTest, OtherUsageMasksDrawUntexturedWithTheThreeDLayout) {
  VertexFormat_StartBuilding();
  VertexFormat_AddElement(VertexFormat_Building(), 1, 12, 1);
  const int32_t id = VertexFormat_FinishBuilding();
  AllocBatchVertices(kPrimTriangleList, nullptr, id, 3);
  OpaqueVertices(kPrimTriangleList, nullptr, 16, 3);
  AllocBatchVertices(kPrimTriangleList, nullptr, 36, 3);
  FlushVertexBatch();
  ASSERT_EQ(Rec().draws.size(), 3u);
  EXPECT_EQ(Rec().draws[0].vertexShader, Rec().draws[1].vertexShader);
  EXPECT_EQ(Rec().draws[0].inputLayout, Rec().draws[2].inputLayout);
}

TEST_F(BatchTest, UserFormatsPickProgramsByUsageMask) {
  // Builds a format from pairs of type and usage, giving the elements the bits 1, 2, 4 and so on
  // in order.
  const auto make = [](std::initializer_list<std::pair<int, int>> elements) {
    VertexFormat_StartBuilding();
    uint32_t bit = 1;
    for (auto [type, usage] : elements) {
      VertexFormat_AddElement(VertexFormat_Building(), type, usage, bit);
      bit <<= 1;
    }
    return VertexFormat_FinishBuilding();
  };
  const int32_t textured = make({{2, 1}, {5, 2}, {2, 4}});
  const int32_t plain = make({{3, 1}, {5, 2}});
  AllocBatchVertices(kPrimTriangleList, nullptr, textured, 3);
  AllocBatchVertices(kPrimTriangleList, nullptr, plain, 3);
  OpaqueVertices(kPrimTriangleList, nullptr, 24, 3);
  FlushVertexBatch();
  ASSERT_EQ(Rec().draws.size(), 3u);
  EXPECT_EQ(Rec().draws[0].stride, 20u);
  EXPECT_EQ(Rec().draws[0].vertexShader, Rec().draws[2].vertexShader);
  EXPECT_NE(Rec().draws[1].vertexShader, Rec().draws[2].vertexShader);
  // The textured user format runs the same program as the built-in 24-byte one, but its vertices
  // are 20 bytes and laid out differently, so it needs an input layout of its own.
  EXPECT_NE(Rec().draws[0].inputLayout, Rec().draws[2].inputLayout);
}

// A quad of four corners at x: top-left, top-right, bottom-right, bottom-left.
void FourCornerQuad(GPUTexture* texture, float x) {
  auto* v = static_cast<VertexTexColourPos*>(AllocBatchQuads(texture, 24, 1));
  const float xs[4] = {x, x + 1, x + 1, x}, ys[4] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) v[i] = VertexTexColourPos{0, 0, 0xFFFFFFFFu, xs[i], ys[i], 0};
}

TEST_F(BatchTest, QuadsGoAsFourVerticesThroughTheSharedIndices) {
  FourCornerQuad(&g_TextureA, 0);
  FourCornerQuad(&g_TextureA, 10);
  EXPECT_EQ(g_VertexBatch.count, 8);
  FlushVertexBatch();
  ASSERT_EQ(Rec().draws.size(), 1u);
  const DrawRecord& d = Rec().draws[0];
  EXPECT_TRUE(d.indexed);
  EXPECT_EQ(d.vertexCount, 12u);
  EXPECT_EQ(d.baseVertex, 0);
  EXPECT_EQ(d.topology, PrimitiveTopology::kTriangleList);
  // Triangles 0 1 2 and 2 3 0 of each quad.
  EXPECT_EQ(Xs(d), (std::vector<float>{0, 1, 1, 1, 0, 0, 10, 11, 11, 11, 10, 10}));
  EXPECT_EQ(Rec().Count(Call::kDrawIndexed), 1u);
  EXPECT_EQ(Rec().Count(Call::kDraw), 0u);
  // Two quads take 8 * 24 = 192 bytes in the ring; written out as triangles they would take 288.
  EXPECT_EQ(g_VertexRing.cursor->writeOffset, 8 * 24) << "four vertices a quad are sent";

  // The indices are made once for the device.
  const uint32_t buffers = Rec().Count(Call::kCreateBuffer);
  FourCornerQuad(&g_TextureA, 20);
  FlushVertexBatch();
  EXPECT_EQ(Rec().Count(Call::kCreateBuffer), buffers);
  EXPECT_EQ(Xs(Rec().draws.back()), (std::vector<float>{20, 21, 21, 21, 20, 20}));
}

// Both kinds are triangle lists with the same texture, stride and state, so only the quad mark
// keeps them apart. They cannot mix, because a quad batch holds four corners for two triangles and
// a list holds three vertices for each.
TEST_F(BatchTest, QuadsAndTriangleListsDoNotShareADraw) {
  Quad(&g_TextureA, 0);
  FourCornerQuad(&g_TextureA, 10);
  Quad(&g_TextureA, 20);
  FlushVertexBatch();
  ASSERT_EQ(Rec().draws.size(), 3u);
  EXPECT_FALSE(Rec().draws[0].indexed);
  EXPECT_TRUE(Rec().draws[1].indexed);
  EXPECT_FALSE(Rec().draws[2].indexed);
  // A script's triangle-list request never lands in a quad batch either.
  FourCornerQuad(&g_TextureA, 0);
  // Four vertices, as many as a quad has, so the count cannot be what separates the two. The
  // fourth starts an unfinished triangle and is still sent.
  auto* v = static_cast<VertexTexColourPos*>(AllocBatchVertices(kPrimTriangleList, &g_TextureA, 24, 4));
  for (int i = 0; i < 4; ++i) v[i] = VertexTexColourPos{0, 0, 0xFFFFFFFFu, 5, 0, 0};
  FlushVertexBatch();
  ASSERT_EQ(Rec().draws.size(), 5u);
  EXPECT_EQ(Rec().draws[4].vertexCount, 4u);
  EXPECT_FALSE(Rec().draws[4].indexed);
}

TEST_F(BatchTest, WithoutTheIndicesQuadsGoAsSixVerticesEach) {
  Quad(&g_TextureA, 0);
  FlushVertexBatch();  // makes the ring buffer the quads then go through
  // By now the ring buffer exists and has room, so the only creation left to fail is that of the
  // shared indices. The corners are then written out in the order 0 1 2 2 3 0, which gives the
  // same triangles.
  g_Display.device->Faults().FailAll(Call::kCreateBuffer, kOutOfMemory);
  FourCornerQuad(&g_TextureA, 0);
  FourCornerQuad(&g_TextureA, 10);
  FlushVertexBatch();
  g_Display.device->Faults().Clear();
  ASSERT_EQ(Rec().draws.size(), 2u);
  EXPECT_FALSE(Rec().draws[1].indexed);
  EXPECT_EQ(Rec().draws[1].vertexCount, 12u);
  EXPECT_EQ(Xs(Rec().draws[1]), (std::vector<float>{0, 1, 1, 1, 0, 0, 10, 11, 11, 11, 10, 10}));
}

// Requests are counted as they come and draws as they are sent, so two merged quads give 2 and 1.
// The stamp is compared with its earlier value because it may start anywhere.
TEST_F(BatchTest, FrameStampAdvancesAndCountersCount) {
  const uint64_t stamp = GR_FrameStamp;
  GR_DrawCallCount = GR_VertexRequestCount = 0;
  Quad(&g_TextureA, 0);
  Quad(&g_TextureA, 1);
  FlushVertexBatch();
  EXPECT_EQ(GR_VertexRequestCount, 2);
  EXPECT_EQ(GR_DrawCallCount, 1);
  GR_Batch_EndFrame();
  EXPECT_EQ(GR_FrameStamp, stamp + 1);
}

// A batch whose every vertex has alpha 0 is not sent where the blend keeps the target; where the
// blend, depth, stencil or a shader could still change a pixel, it is.
TEST_F(BatchTest, AWhollyTransparentBatchIsSentOnlyWhereItCouldChangeAPixel) {
  struct Case {
    const char* name;
    std::function<void()> set;
    uint32_t colour;
    size_t draws;
  };
  const uint32_t clear = 0x00FFFFFFu;
  // Declared before the cases because one of them holds it by reference.
  ShaderRecord shader;
  // With source alpha 0, normal blending gives source * 0 + target * 1 and additive gives the
  // same, so the target stays as it is. Depth or stencil writes can change more than colour,
  // separate alpha factors can change the target's alpha, and a user shader may put out another
  // alpha than the vertices carry, so those batches must be sent.
  const Case cases[] = {
      {"normal blend", [] {}, clear, 0},
      {"one step of alpha", [] {}, 0x01FFFFFFu, 1},
      {"additive", [] { GR_SetBlendMode(1); }, clear, 0},
      {"subtractive", [] { GR_SetBlendMode(3); }, clear, 1},
      {"blending off", [] { RenderState_Set(kRS_BlendEnable, 0); }, clear, 1},
      {"stencil on", [] { RenderState_Set(kRS_StencilEnable, 1); }, clear, 1},
      {"depth written", [] { RenderState_Set(kRS_ZTestEnable, 1); }, clear, 1},
      {"depth tested only", [] { RenderState_Set(kRS_ZTestEnable, 1); RenderState_Set(kRS_ZWriteEnable, 0); }, clear, 0},
      {"alpha kept apart",
       [] {
         RenderState_Set(kRS_SepAlphaEnable, 1);
         RenderState_Set(kRS_SrcBlendAlpha, 2);
         RenderState_Set(kRS_DestBlendAlpha, 1);
       },
       clear, 1},
      {"alpha factors without the separate-alpha switch",
       [] {
         RenderState_Set(kRS_SrcBlendAlpha, 1);
         RenderState_Set(kRS_DestBlendAlpha, 1);
       },
       clear, 1},
      {"a user shader", [&shader] { Shader_SetPending(&shader); Shader_ApplyCurrent(); }, clear, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.set();
    Quad(&g_TextureA, 0, c.colour);
    FlushVertexBatch();
    EXPECT_EQ(Rec().draws.size(), c.draws);
    // Takes the user shader off again, so that nothing still refers to the local record once the
    // test ends.
    Shader_SetPending(nullptr);
    Shader_ApplyCurrent();
    // Each case starts from a new display at the default states.
    TearDown();
    // The last round ends with a set-up too, which pairs with the TearDown that the test framework
    // runs after the body.
    SetUp();
  }
}

// Random requests of every primitive type, quads, both built-in formats and three textures, with
// blend changes, returned vertices, flushes and frame ends between them, checked draw for draw
// against a direct model of the joining, splitting, growth and fan and quad rules.
class BatchModel {
 public:
  // One draw as the device should see it, with fans and quads already turned into triangles.
  struct Draw {
    PrimitiveTopology topology;
    uint32_t stride;
    bool indexed;
    Blend dest;
    std::vector<float> xs;
    bool operator==(const Draw&) const = default;
  };

  explicit BatchModel(int32_t capacityBytes) : capacityBytes_(capacityBytes) {}

  // Joins the pending batch if type, quad mark, texture, format and blend all match and the
  // vertices fit. Otherwise it flushes, takes over the new key and sizes the array.
  void Request(int32_t type, bool quads, int texture, int32_t format, int32_t n, const std::vector<float>& xs) {
    const int32_t per = quads ? 1 : type == kPrimLineList ? 2 : type == kPrimTriangleList ? 3 : 1;
    // Vertices beyond the last whole primitive, which a joining request overwrites. Quads count as
    // 1 here because they come whole, so none are ever trimmed.
    const int32_t stray = static_cast<int32_t>(xs_.size()) % per;
    if (type_ == type && quads_ == quads && texture_ == texture && format_ == format && wantedDest_ == sentDest_ &&
        !cannotExtend_ && static_cast<int32_t>(xs_.size()) - stray + n <= capacityVertices_) {
      xs_.resize(xs_.size() - static_cast<size_t>(stray));
      xs_.insert(xs_.end(), xs.begin(), xs.end());
      return;
    }
    // Both are read before Flush, which empties xs_; the sizing below needs the old values.
    const int32_t oldCount = static_cast<int32_t>(xs_.size());
    const int32_t oldCapacity = capacityVertices_;
    Flush();
    type_ = type, quads_ = quads, texture_ = texture, format_ = format;
    cannotExtend_ = type == kPrimLineStrip || type == kPrimTriangleStrip || type == kPrimTriangleFan;
    int32_t hint = n;
    // A batch that overflowed makes the next array larger. With 100 vertices pending in a capacity
    // of 128 at 16 bytes, a request for 40 gives a hint of 140, so (140 + 40) * 16 = 2,880 bytes
    // are needed and 4,096 taken. Past 16,384 vertices the hint stays at n.
    if (oldCount + n > oldCapacity && oldCount + n <= 16384) hint = oldCount + n;
    const int64_t need = (static_cast<int64_t>(hint) + n) * format;
    if (need > capacityBytes_) {
      int64_t p = 1;
      while (p < need) p <<= 1;
      capacityBytes_ = static_cast<int32_t>(p);
    }
    // Worked out for each new batch, even if the array did not grow, since the format may have
    // changed. The division rounds down: 4,096 bytes hold 170 vertices of 24.
    capacityVertices_ = capacityBytes_ / format;
    xs_ = xs;
  }

  // Takes vertices off the end; asking for more than there are empties the batch but leaves its
  // type in place.
  void Return(int32_t n) { xs_.resize(n > static_cast<int32_t>(xs_.size()) ? 0 : xs_.size() - static_cast<size_t>(n)); }
  void SetBlend(bool additive) { wantedDest_ = additive ? Blend::kOne : Blend::kInvSrcAlpha; }
  int32_t Count() const { return static_cast<int32_t>(xs_.size()); }
  int32_t CapacityBytes() const { return capacityBytes_; }
  // quads_ keeps its last value after a flush, so it means something only while a batch is open.
  bool Quads() const { return type_ >= 0 && quads_; }

  // Sends under the old blend first and takes over the wanted one afterwards. The blend is taken
  // over even when no batch is open.
  void Flush() {
    if (type_ >= 0) Send();
    type_ = -1;
    cannotExtend_ = true;
    xs_.clear();
    sentDest_ = wantedDest_;
  }
  // Drops whatever is pending without drawing it, so the caller flushes first.
  void EndFrame() {
    type_ = -1;
    xs_.clear();
  }

  std::vector<Draw> draws;

 private:
  void Send() {
    const uint32_t stride = static_cast<uint32_t>(format_);
    const int32_t count = static_cast<int32_t>(xs_.size());
    if (type_ == kPrimTriangleFan) {
      std::vector<float> list;
      for (int32_t i = 1; i + 1 < count; ++i) list.insert(list.end(), {xs_[0], xs_[i], xs_[i + 1]});
      if (!list.empty()) draws.push_back({PrimitiveTopology::kTriangleList, stride, false, sentDest_, list});
      return;
    }
    if (quads_) {
      // The shared indices reach 4096 quads a draw.
      static const int kCorners[6] = {0, 1, 2, 2, 3, 0};
      const int32_t quads = count / 4;
      // A merged batch can hold more quads than one draw reaches: 5,000 quads go as 4,096 and 904,
      // that is 24,576 and 5,424 indices.
      for (int32_t done = 0; done < quads; done += 4096) {
        std::vector<float> list;
        for (int32_t q = done; q < quads && q < done + 4096; ++q)
          for (int k : kCorners) list.push_back(xs_[static_cast<size_t>(q) * 4 + static_cast<size_t>(k)]);
        draws.push_back({PrimitiveTopology::kTriangleList, stride, true, sentDest_, list});
      }
      return;
    }
    // The other types keep their vertices as they are, and their numbers are the topology's
    // numbers. A batch whose vertices were all returned draws nothing.
    if (count > 0) draws.push_back({static_cast<PrimitiveTopology>(type_), stride, false, sentDest_, xs_});
  }

  int32_t type_ = -1;
  bool quads_ = false;
  int texture_ = 0;
  int32_t format_ = 0;
  bool cannotExtend_ = true;
  std::vector<float> xs_;
  int32_t capacityBytes_;
  int32_t capacityVertices_ = 0;
  Blend wantedDest_ = Blend::kInvSrcAlpha;
  Blend sentDest_ = Blend::kInvSrcAlpha;
};

TEST_F(BatchTest, RandomRequestsDrawAsTheModelSays) {
  GPUTexture* const textures[3] = {nullptr, &g_TextureA, &g_TextureB};
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    std::mt19937 rng(seed);
    // Takes the remainder of the raw generator output, so a seed gives the same run with any
    // standard library.
    auto below = [&rng](uint32_t n) { return static_cast<int32_t>(rng() % n); };
    GR_SetBlendMode(0);
    // The previous seed may have left additive blending set. The flush makes normal blending the
    // sent state, which is where a new model starts.
    FlushVertexBatch();
    // The array starts at nothing and grows as the requests ask.
    GR_ReleaseVertexResources();
    GR_BuiltinShaders_Init();
    Rec().Reset();
    BatchModel model(g_VertexBatch.capacityBytes);
    // Gives each vertex of a run its own x. At most 300 * 16,384 = 4,915,200 are used, and a float
    // holds whole numbers exactly up to 16,777,216.
    float next = 1;
    for (int op = 0; op < 300; ++op) {
      const int32_t what = below(100);
      // Out of 100 draws of the number, 70 are requests, 10 blend changes, 8 returns, 8 flushes
      // and 4 frame ends.
      if (what < 70) {
        const bool quads = below(4) == 0;
        const int32_t type = quads ? kPrimTriangleList : 1 + below(6);
        const int texture = below(3);
        const int32_t format = below(2) == 0 ? 16 : 24;
        // Mostly small, now and then as many as one request may take.
        const int32_t count = below(10) == 0 ? below(16385) : below(40);
        // 4,096 quads are 16,384 vertices, the most one request may take. Zero is possible too,
        // and then a null pointer is accepted.
        const int32_t n = quads ? (count > 4096 ? 4096 : count) * 4 : count;
        std::vector<float> xs(static_cast<size_t>(n));
        for (float& x : xs) x = next++;
        uint8_t* p = static_cast<uint8_t*>(quads ? AllocBatchQuads(textures[texture], format, n / 4)
                                                 : AllocBatchVertices(type, textures[texture], format, n));
        ASSERT_TRUE(p != nullptr || n == 0) << "seed " << seed << " op " << op << " n " << n;
        // The vertices are written at once, before another operation can send or move the batch.
        // They are opaque because the model leaves out the skipping of wholly transparent batches.
        for (int32_t i = 0; i < n; ++i) {
          if (format == 16) {
            const VertexPosColour v{xs[static_cast<size_t>(i)], 0, 0, 0xFFFFFFFFu};
            std::memcpy(p + static_cast<size_t>(i) * 16, &v, sizeof v);
          } else {
            const VertexTexColourPos v{0, 0, 0xFFFFFFFFu, xs[static_cast<size_t>(i)], 0, 0};
            std::memcpy(p + static_cast<size_t>(i) * 24, &v, sizeof v);
          }
        }
        model.Request(type, quads, texture, format, n, xs);
      } else if (what < 80) {
        const bool additive = below(2) == 0;
        GR_SetBlendMode(additive ? 1 : 0);
        model.SetBlend(additive);
      } else if (what < 88) {
        // Callers give back vertices of lists they reserved, never part of a quad.
        if (!model.Quads() && model.Count() > 0) {
          // Anything from none to the whole batch, so emptied batches and unfinished primitives
          // both occur.
          const int32_t n = below(static_cast<uint32_t>(model.Count()) + 1);
          GR_Batch_ReturnVertices(n);
          model.Return(n);
        }
      } else if (what < 96) {
        FlushVertexBatch();
        model.Flush();
      } else {
        FlushVertexBatch();
        model.Flush();
        GR_Batch_EndFrame();
        model.EndFrame();
      }
      // Checked after each operation, so a failure names the step where the two parted and not
      // just the run.
      ASSERT_EQ(g_VertexBatch.count, model.Count()) << "seed " << seed << " op " << op;
      ASSERT_EQ(g_VertexBatch.capacityBytes, model.CapacityBytes()) << "seed " << seed << " op " << op;
    }
    FlushVertexBatch();
    model.Flush();
    std::vector<BatchModel::Draw> drawn;
    for (const DrawRecord& d : Rec().draws) {
      std::vector<float> xs;
      for (size_t at = 0; at + d.stride <= d.vertices.size(); at += d.stride) {
        float x;
        // Finds x behind the texture coordinates and colour in the 24-byte format, and at the
        // start of the 16-byte one.
        std::memcpy(&x, d.vertices.data() + at + (d.stride == 24 ? 12 : 0), 4);
        xs.push_back(x);
      }
      drawn.push_back({d.topology, d.stride, d.indexed, d.blend.renderTarget.destBlend, xs});
    }
    // Stops here if the numbers differ, because the loop below indexes both lists with one
    // counter.
    ASSERT_EQ(drawn.size(), model.draws.size()) << "seed " << seed;
    for (size_t k = 0; k < drawn.size(); ++k) {
      EXPECT_EQ(drawn[k].topology, model.draws[k].topology) << "seed " << seed << " draw " << k;
      EXPECT_EQ(drawn[k].stride, model.draws[k].stride) << "seed " << seed << " draw " << k;
      EXPECT_EQ(drawn[k].indexed, model.draws[k].indexed) << "seed " << seed << " draw " << k;
      EXPECT_EQ(drawn[k].dest, model.draws[k].dest) << "seed " << seed << " draw " << k;
      EXPECT_TRUE(drawn[k].xs == model.draws[k].xs) << "seed " << seed << " draw " << k;
    }
  }
  GR_SetBlendMode(0);
}

}  // namespace vertex_batch_test
