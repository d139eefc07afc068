// Script vertex buffers on the recording device: the checked writers and their order, growth,
// colour packing, the direct writers of compiled code, frozen buffers, batch-sized chunks of a
// large submit, copies from buffers, the unchecked set and every fatal message.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/gpu/Recorder.h"
#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Buffer/VertexBuffer.h"
#include "runner/Function/Function_Buffer.h"
#include "runner/Function/Function_VertexBuffer.h"
#include "runner/Function/Tamble_Functions.h"
#include "runner/Function/Function_VertexFormat.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Graphics_API/VertexFormat.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Runner/StartUp.h"
#include "tests/runner/Function/BuiltinTestSupport.h"
#include "tests/runner/Graphics_API/DisplayTestSupport.h"

namespace vertex_buffer_test {

// Runs script functions by name, or the runner's own writers directly, and then checks the outcome
// in the buffer record, the draws kept by the recorder, or the captured error text. Submitted
// vertices may wait in the batch, so a drawing test resets the recorder, submits, calls
// FlushVertexBatch and only then reads the draws. The buffer table, the registered functions, the
// choice of accessors and the error state are global, so the fixture puts them into a known state
// before a test and empties the tables after it. Tables of cases call Clear before each act, so
// that a report belongs to one case.
class VertexBufferTest : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    // The display has to be up before any test freezes or submits, since both need the device. A
    // failed ASSERT here makes GoogleTest skip the test body but still run TearDown.
    display_.Start();
    ASSERT_TRUE(display_.Init());
    int index = -1;
    // Each group is looked up by one of its names and registered only when that name is missing,
    // so a second test in the same process does not register the same functions again.
    if (!Code_Function_Find("vertex_format_begin", &index)) VertexFormat_RegisterBuiltins();
    if (!Code_Function_Find("vertex_create_buffer", &index)) VertexBuffer_RegisterBuiltins();
    if (!Code_Function_Find("buffer_create", &index)) Buffer_RegisterBuiltins();
    if (!Code_Function_Find("xyl_release_mode", &index)) PlatformFunctions_RegisterBuiltins();
    // Starts with the checked writers whatever an earlier test selected; most messages expected
    // below come from them.
    VertexBuffer_SelectAccessors(true);
    // Flushing comes before the reset: vertices still waiting in the batch would otherwise be
    // drawn later and be counted among this test's draws.
    FlushVertexBatch();
    display_.Rec().Reset();
    display_.Rec().enabled = true;
  }
  void TearDown() override {
    // The accessor choice is global, so a test that stopped early in release mode must not pass it
    // on to the next one.
    VertexBuffer_SelectAccessors(true);
    FlushVertexBatch();
    // Buffers and formats go before the display stops, because a frozen buffer holds a device
    // buffer that has to be released while the device still exists.
    VertexBuffer_FreeAll();
    Buffer_DeleteAll();
    VertexFormat_FreeAll();
    display_.Stop();
    BuiltinTest::TearDown();
  }

  host::gpu::Recorder& Rec() { return display_.Rec(); }

  // A fatal report ends the game (or the process): either counts, and both are undone here.
  bool Fatal() const { return Fatals() > 0 || g_ErrorState.endingByError; }
  void Clear() {
    ClearErrors();
    // Fatal() looks at this flag as well as the count, so leaving it set would make every later
    // check in the same test see a fatal error.
    g_ErrorState.endingByError = false;
  }

  // A format of the elements named, in order ("position", "colour", "texcoord", "normal").
  int32_t Format(std::initializer_list<const char*> elements) {
    // The order of the list fixes the byte layout. Position then colour gives x at 0, y at 4 and
    // the colour word at 8, 12 bytes a vertex; the offsets 12, 20 and 24 used in the tests follow
    // from that.
    Call("vertex_format_begin", {});
    for (const char* e : elements) Call((std::string("vertex_format_add_") + e).c_str(), {});
    return static_cast<int32_t>(CallReal("vertex_format_end", {}));
  }
  int32_t NewBuffer() { return static_cast<int32_t>(CallReal("vertex_create_buffer", {})); }

  // A new buffer holding one triangle of blue, green and red corners in a position-and-colour format.
  int32_t Triangle(int32_t fmt) {
    // Three vertices of 12 bytes make 36 bytes, and the second corner's x of 10 sits at byte 12,
    // which the freeze tests read back to see that the vertices survived.
    const int32_t vb = NewBuffer();
    Call("vertex_begin", {Real(vb), Real(fmt)});
    PosColour(vb, 0, 0, 0x0000FF);
    PosColour(vb, 10, 0, 0x00FF00);
    PosColour(vb, 0, 10, 0xFF0000);
    Call("vertex_end", {Real(vb)});
    return vb;
  }

  // One position-and-colour vertex through the checked writers.
  void PosColour(int32_t vb, float x, float y, uint32_t colour = 0xFFFFFF, double alpha = 1) {
    // Needs an open buffer. Position goes first because the format declares it first; the other
    // way round the checked writers would print the out-of-order warning.
    Call("vertex_position", {Real(vb), Real(x), Real(y)});
    Call("vertex_colour", {Real(vb), Real(colour), Real(alpha)});
  }

  // Copies the four bytes out instead of casting the pointer, so alignment does not matter. The
  // offset is not checked: the caller must keep it inside the buffer's memory, and a frozen buffer
  // has no data to read.
  static uint32_t WordAt(const VertexBufferRecord* b, int32_t offset) {
    uint32_t w = 0;
    std::memcpy(&w, b->data + offset, 4);
    return w;
  }
  // Takes bare bytes rather than a record, so the same reader serves a buffer's own memory and the
  // vertices copied into a recorded draw.
  static float FloatAt(const uint8_t* bytes, size_t offset) {
    float f = 0;
    std::memcpy(&f, bytes + offset, 4);
    return f;
  }

  disptest::RecordingDisplay display_;

 public:
  // A call with number arguments, for the tables of cases.
  double Nums(const char* name, std::initializer_list<double> numbers) {
    // This helper is public because the case lambdas are written inside a class derived from the
    // fixture and reach it through a VertexBufferTest reference, which C++ does not allow for a
    // protected member.
    std::vector<RValue*> args;
    for (double d : numbers) args.push_back(Real(d));
    RValue* r = Call(name, args);
    // A result that is not a real number reads as 0, so a case expecting -1 cannot pass on an
    // undefined result.
    return r->kind == VALUE_REAL ? r->val : 0;
  }
};

TEST_F(VertexBufferTest, CheckedWritersFillVerticesInFormatOrder) {
  const int32_t fmt = Format({"position", "colour"});
  const int32_t vb = NewBuffer();
  // Both getters answer for a buffer that was never begun: no vertices, and the default capacity
  // of 32768 bytes.
  EXPECT_EQ(CallReal("vertex_get_number", {Real(vb)}), 0);
  EXPECT_EQ(CallReal("vertex_get_buffer_size", {Real(vb)}), 32768);
  // A request for 10 bytes is raised to the smallest capacity, 256.
  EXPECT_EQ(CallReal("vertex_get_buffer_size", {Real(CallReal("vertex_create_buffer_ext", {Real(10)}))}), 256);

  Call("vertex_begin", {Real(vb), Real(fmt)});
  EXPECT_EQ(CallReal("vertex_position", {Real(vb), Real(1.5), Real(-2)}), 0);
  EXPECT_EQ(CallReal("vertex_colour", {Real(vb), Real(0x123456), Real(1)}), 0);
  const VertexBufferRecord* b = VertexBuffer_Get(vb);
  // The vertex is counted only once both of its elements are in, and the write offset then moves
  // on by the whole 12 bytes.
  EXPECT_EQ(b->vertexCount, 1);
  EXPECT_EQ(b->writeOffset, 12);
  EXPECT_EQ(FloatAt(b->data, 0), 1.5f);
  EXPECT_EQ(FloatAt(b->data, 4), -2.0f);
  // Alpha 1 fills the top byte with 0xFF, and the colour keeps its low 24 bits unchanged.
  EXPECT_EQ(WordAt(b, 8), 0xFF123456u);

  // Colour first: one warning for the position declared before it; the position completes it.
  {
    ConsoleCapture warnings;
    // The colour still lands in its declared place, byte 12 + 8 = 20 of the buffer, and the count
    // stays at 1 until the position fills bytes 12 to 19.
    Call("vertex_colour", {Real(vb), Real(0xFF), Real(0.5)});
    EXPECT_EQ(b->vertexCount, 1);
    Call("vertex_position", {Real(vb), Real(3), Real(4)});
    // The whole text is compared, so a second warning from the position that follows would fail
    // here.
    EXPECT_EQ(warnings.Debug(),
              "warning - vertex_colour - vertex buffer is being filled out of order, should be filled in same "
              "order as format declaration\n");
  }
  EXPECT_EQ(b->vertexCount, 2);
  EXPECT_EQ(WordAt(b, 20), 0x7F0000FFu);
  EXPECT_EQ(FloatAt(b->data, 12), 3.0f);
  Call("vertex_end", {Real(vb)});
  EXPECT_EQ(CallReal("vertex_get_number", {Real(vb)}), 2);
  // Ending moves the format from writingFormat to format; -1 in writingFormat marks the buffer as
  // closed.
  EXPECT_EQ(b->format, fmt);
  EXPECT_EQ(b->writingFormat, -1);
  EXPECT_FALSE(Fatal());
}

TEST_F(VertexBufferTest, SizeTheAllocatorRefusesGivesMinusOneAndTheReport) {
  // Refused before any memory is asked for: the buffer would need 4 GiB.
  MemoryManagerFailureHandlerFn old = MemoryManager_FailureHandler;
  // The handler is global and is put back after the loop. Only EXPECT is used in between, because
  // a failed ASSERT would return early and leave this handler installed for later tests.
  MemoryManager_FailureHandler = &Runner_ErrorCallback;
  for (double size : {4294967263.0, 4294967295.0}) {
    Clear();
    EXPECT_EQ(CallReal("vertex_create_buffer_ext", {Real(size)}), -1) << size;
    char text[96];
    // Printed with no decimals, the double gives all ten digits, as in 4294967263, and the report
    // must name the size the script asked for.
    std::snprintf(text, sizeof text, "Memory allocation failed: Attempting to allocate %.0f bytes", size);
    EXPECT_TRUE(SawError(text)) << Errors();
  }
  MemoryManager_FailureHandler = old;
  Clear();
  // The slot it would have had is still free.
  const int32_t vb = NewBuffer();
  EXPECT_EQ(vb, 0);
  EXPECT_EQ(VertexBuffer_Get(vb)->capacity, 32768u);
}

TEST_F(VertexBufferTest, GrowthKeepsBytesAndBeginReusesMemory) {
  const int32_t fmt = Format({"position", "colour"});
  // Size 0 is raised to 256 bytes, so the 100 vertices, 1200 bytes in all, force several growths.
  const int32_t vb = static_cast<int32_t>(CallReal("vertex_create_buffer_ext", {Real(0)}));
  Call("vertex_begin", {Real(vb), Real(fmt)});
  for (int i = 0; i < 100; ++i) PosColour(vb, static_cast<float>(i), 0);
  Call("vertex_end", {Real(vb)});
  const VertexBufferRecord* b = VertexBuffer_Get(vb);
  // 256 -> 396 -> 606 -> 921 -> 1393: half the capacity plus one vertex at a time.
  EXPECT_EQ(b->capacity, 1393u);
  // Reads the x of each vertex at its 12-byte step: bytes lost or shifted in any of the growths
  // would show up as a wrong index.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(FloatAt(b->data, static_cast<size_t>(i) * 12), static_cast<float>(i));
  // A second begin resets the count and the offset but keeps the grown memory, so refilling a
  // buffer of the same size needs no new growth.
  Call("vertex_begin", {Real(vb), Real(fmt)});
  EXPECT_EQ(b->capacity, 1393u);
  EXPECT_EQ(b->vertexCount, 0);
  EXPECT_EQ(b->writeOffset, 0);
}

TEST_F(VertexBufferTest, ColourAlphaIsScaledTruncatedAndClamped) {
  struct Case {
    double alpha;
    uint32_t top;
  };
  // Alpha is multiplied by 255 and cut, not rounded: 0.5 gives 127.5 and so 127. Beyond the range,
  // 1.5 gives 382.5 and is held at 255, and -0.2 gives -51 and is held at 0.
  const Case cases[] = {{1.5, 255}, {-0.2, 0}, {0.5, 127}, {1.0, 255}, {0.0, 0}};
  const int32_t fmt = Format({"colour"});
  for (const Case& c : cases) {
    // The packing function is checked alone and then through the script writer, so the two cannot
    // drift apart.
    EXPECT_EQ(VertexBuffer_PackColour(0x0A0B0C, static_cast<float>(c.alpha)) >> 24, c.top) << c.alpha;
    const int32_t vb = NewBuffer();
    Call("vertex_begin", {Real(vb), Real(fmt)});
    Call("vertex_colour", {Real(vb), Real(0x0A0B0C), Real(c.alpha)});
    EXPECT_EQ(WordAt(VertexBuffer_Get(vb), 0), (c.top << 24) | 0x0A0B0Cu) << c.alpha;
  }
}

TEST_F(VertexBufferTest, DirectWritersCountElementsAndSkipBadIndices) {
  const int32_t fmt = Format({"position", "colour"});
  const int32_t vb = NewBuffer();
  VertexBuffer_Begin(vb, fmt);
  // Traced through: the first pair moves the offset to 8 and the counter to 1, the colour moves it
  // to 12 and completes vertex one, and the second pair leaves offset 20 with one element counted.
  VertexBuffer_WriteFloat2(vb, 1, 2);
  VertexBuffer_WriteColour(vb, 0x0000FF, 0.5f);
  VertexBuffer_WriteFloat2(vb, 3, 4);
  const VertexBufferRecord* b = VertexBuffer_Get(vb);
  EXPECT_EQ(b->vertexCount, 1);
  EXPECT_EQ(b->elementCounter, 1);
  EXPECT_EQ(b->writeOffset, 20);
  EXPECT_EQ(WordAt(b, 8), 0x7F0000FFu);
  // Index -1 and an index past the buffers in use are both ignored without a report, and the open
  // buffer keeps its offset.
  VertexBuffer_WriteColour(-1, 0xFF, 1);
  VertexBuffer_WriteFloat2(1000, 0, 0);
  EXPECT_EQ(b->writeOffset, 20);
  // Their partial vertex does not stop the end: their counter is not checked.
  VertexBuffer_End(vb);
  EXPECT_EQ(b->format, fmt);
  EXPECT_FALSE(Fatal());
}

// Each case gets a freshly begun buffer, and the reports are cleared after the begin, so the
// message must come from the act itself. Every one of these errors has to be fatal as well as
// carry its text.
TEST_F(VertexBufferTest, EveryFatalMessage) {
  const int32_t fmt = Format({"position", "colour"});
  struct Case {
    const char* what;
    std::function<void(VertexBufferTest&, double vb)> act;
    const char* message;
  };
  const Case cases[] = {
      {"same element twice",
       [](VertexBufferTest& t, double vb) {
         t.Nums("vertex_position", {vb, 0, 0});
         t.Nums("vertex_position", {vb, 0, 0});
       },
       "VERTEX BUILDER: element already written, must write the whole vertex first\n\n"},
      {"element not in the format",
       [](VertexBufferTest& t, double vb) { t.Nums("vertex_texcoord", {vb, 0, 0}); },
       "VERTEX BUILDER: Vertex format does not contain selected type.\n\n"},
      {"wrong argument count",
       [](VertexBufferTest& t, double vb) { t.Nums("vertex_position", {vb, 0}); },
       "VERTEX BUILDER: Illegal argument count"},
      {"no such buffer",
       [](VertexBufferTest& t, double) { t.Nums("vertex_position", {77, 0, 0}); },
       "VERTEX BUILDER: Illegal vertex buffer specified."},
      {"write after end",
       [](VertexBufferTest& t, double vb) {
         // The fixture hands over an open buffer, so this case must end it first; the write then
         // fails for the missing begin and not for a bad index.
         t.Nums("vertex_end", {vb});
         t.Nums("vertex_position", {vb, 0, 0});
       },
       "VERTEX BUILDER: Must use vertex_begin() before writing to buffer"},
      {"end inside a vertex",
       [](VertexBufferTest& t, double vb) {
         t.Nums("vertex_position", {vb, 0, 0});
         t.Nums("vertex_end", {vb});
       },
       "Must finish writing vertex before end."},
      {"begin with an unknown format",
       [](VertexBufferTest& t, double vb) { t.Nums("vertex_begin", {vb, 12345}); },
       "Illegal vertex format specified"},
      {"begin on no buffer",
       [](VertexBufferTest& t, double) { VertexBuffer_Begin(-3, 0); (void)t; },
       "Illegal vertex buffer specified"},
      {"submit while open",
       [](VertexBufferTest& t, double vb) { t.Nums("vertex_submit", {vb, 4, -1}); },
       "vertex_submit: Must finish with vertex_end() before submitting."},
      {"submit of no buffer",
       [](VertexBufferTest& t, double) { t.Nums("vertex_submit", {99, 4, -1}); },
       "vertex_submit: Illegal vertex buffer specified."},
      {"submit with two arguments",
       [](VertexBufferTest& t, double vb) { t.Nums("vertex_submit", {vb, 4}); },
       "vertex_submit: Illegal argument count"},
      {"primitive type 7",
       [](VertexBufferTest& t, double vb) {
         // The buffer is ended first, otherwise the submit would stop at the check for an open
         // buffer and never reach the primitive type.
         t.Nums("vertex_end", {vb});
         t.Nums("vertex_submit", {vb, 7, -1});
       },
       "vertex_submit: Primitive type error."},
      {"freeze while open", [](VertexBufferTest& t, double vb) { t.Nums("vertex_freeze", {vb}); },
       "vertex_freeze: must end the vertex builder first"},
      {"size of an empty slot",
       [](VertexBufferTest& t, double) {
         EXPECT_EQ(t.Nums("vertex_get_buffer_size", {40}), -1);
       },
       "Vertex Buffer index is out of range"},
      {"number of no buffer", [](VertexBufferTest& t, double) { t.Nums("vertex_get_number", {-1}); },
       "vertex_get_number: specified vertex buffer doesn't exists"},
      {"delete of no buffer", [](VertexBufferTest& t, double) { t.Nums("vertex_delete_buffer", {55}); },
       "vertex_delete_buffer: Invalid vertex buffer specified"},
      {"create with an argument",
       [](VertexBufferTest& t, double) { EXPECT_EQ(t.Nums("vertex_create_buffer", {1}), -1); },
       "vertex_create_buffer: Illegal argument count"},
  };
  for (const Case& c : cases) {
    const int32_t vb = NewBuffer();
    Call("vertex_begin", {Real(vb), Real(fmt)});
    Clear();
    c.act(*this, vb);
    EXPECT_TRUE(SawError(c.message)) << c.what << "\n" << Errors();
    EXPECT_TRUE(Fatal()) << c.what;
    // Deleting the buffer frees its slot again, which keeps the high indices used above, such as
    // 40, 55 and 77, empty for every case.
    Call("vertex_delete_buffer", {Real(vb)});
  }
}

TEST_F(VertexBufferTest, FrozenBufferDrawsFromItsDeviceBufferAndRefusesWrites) {
  const int32_t fmt = Format({"position", "colour"});
  const int32_t vb = Triangle(fmt);
  // A freeze that worked returns -1, so the frozen flag and the hardware pointer are what tell
  // that it happened.
  EXPECT_EQ(CallReal("vertex_freeze", {Real(vb)}), -1);
  const VertexBufferRecord* b = VertexBuffer_Get(vb);
  ASSERT_TRUE(b->frozen);
  // Freezing moves the vertices to the device and gives up the memory copy, so code that reads
  // data has to look at frozen first.
  EXPECT_EQ(b->data, nullptr);
  ASSERT_NE(b->hardware, nullptr);

  // Nothing can write into it again.
  const std::pair<std::function<void()>, const char*> refused[] = {
      {[&] { Call("vertex_begin", {Real(vb), Real(fmt)}); }, "Illegal vertex buffer specified"},
      {[&] { Call("vertex_position", {Real(vb), Real(0), Real(0)}); },
       "VERTEX BUILDER: Illegal vertex buffer specified."},
      {[&] { Call("vertex_end", {Real(vb)}); }, "Illegal vertex buffer specified."},
      {[&] { Call("vertex_freeze", {Real(vb)}); }, "vertex_freeze: Illegal vertex buffer specified."},
      {[&] { Call("vertex_submit", {Real(vb), Real(6), Real(-1)}); }, "vertex_submit: Primitive type error."},
  };
  for (const auto& [act, message] : refused) {
    Clear();
    act();
    EXPECT_TRUE(SawError(message)) << message;
    // A refused call must leave the record as it was, still frozen and with its three vertices.
    EXPECT_TRUE(b->frozen);
    EXPECT_EQ(b->vertexCount, 3);
  }
  // The direct writer reports nothing; it has to notice the frozen buffer itself, as there is no
  // memory left to write to.
  VertexBuffer_WriteFloat2(vb, 1, 1);
  EXPECT_EQ(b->data, nullptr);

  Rec().Reset();
  Call("vertex_submit", {Real(vb), Real(4), Real(-1)});
  Call("vertex_submit", {Real(vb), Real(4), Real(-1)});
  FlushVertexBatch();
  // Two submits stay two draws, because a frozen buffer is drawn from its own device buffer
  // instead of being merged in the batch.
  ASSERT_EQ(Rec().draws.size(), 2u);
  const host::gpu::DrawRecord& d = Rec().draws[0];
  EXPECT_EQ(d.vertexCount, 3u);
  EXPECT_EQ(d.stride, 12u);
  EXPECT_EQ(d.topology, host::gpu::PrimitiveTopology::kTriangleList);
  ASSERT_EQ(d.vertices.size(), 36u);
  EXPECT_EQ(FloatAt(d.vertices.data(), 12), 10.0f);
  // Both draws name the same device buffer: it is made once by the freeze, not once per submit.
  EXPECT_EQ(Rec().draws[1].vertexBuffer, d.vertexBuffer);

  // Device objects released at game end: the frozen buffer loses its device copy and draws nothing.
  VertexBuffer_ReleaseAllFrozen();
  // The record outlives its device buffer, so a submit must cope with a frozen buffer whose
  // hardware pointer is null.
  EXPECT_EQ(b->hardware, nullptr);
  Rec().Reset();
  // The last refused call above left a fatal report, which would spoil the Fatal() check after
  // this submit.
  Clear();
  Call("vertex_submit", {Real(vb), Real(4), Real(-1)});
  FlushVertexBatch();
  EXPECT_TRUE(Rec().draws.empty());
  EXPECT_FALSE(Fatal());
  EXPECT_EQ(CallReal("vertex_delete_buffer", {Real(vb)}), -1);
  EXPECT_EQ(VertexBuffer_Get(vb), nullptr);
}

// A device buffer the device cannot make (out of memory) leaves the buffer unfrozen with its
// vertices, which still draw through the batch; a later freeze can take them.
TEST_F(VertexBufferTest, AFreezeTheDeviceRefusesKeepsTheVertices) {
  const int32_t fmt = Format({"position", "colour"});
  const int32_t vb = Triangle(fmt);
  // The fault is set only after the triangle is built, right before the freeze, so that the
  // creation it fails is the freeze's own. It fails one creation only, which is why the second
  // freeze below succeeds.
  g_Display.device->Faults().FailNth(host::gpu::Call::kCreateBuffer, 1, host::gpu::kOutOfMemory);
  Call("vertex_freeze", {Real(vb)});
  const VertexBufferRecord* b = VertexBuffer_Get(vb);
  EXPECT_FALSE(b->frozen);
  EXPECT_EQ(b->hardware, nullptr);
  // The memory copy may be released only after the device buffer exists; released earlier, a
  // failed freeze would lose the vertices.
  ASSERT_NE(b->data, nullptr);
  EXPECT_EQ(FloatAt(b->data, 12), 10.0f);
  Rec().Reset();
  Call("vertex_submit", {Real(vb), Real(4), Real(-1)});
  FlushVertexBatch();
  ASSERT_EQ(Rec().draws.size(), 1u);
  EXPECT_EQ(Rec().draws[0].vertexCount, 3u);
  EXPECT_FALSE(Fatal());
  Call("vertex_freeze", {Real(vb)});
  EXPECT_TRUE(b->frozen);
  ASSERT_NE(b->hardware, nullptr);
  EXPECT_NE(b->hardware->buffer, nullptr);
}

TEST_F(VertexBufferTest, LargeSubmitGoesOutInWholePrimitiveChunks) {
  const int32_t fmt = Format({"position", "colour"});
  const int32_t vb = NewBuffer();
  VertexBuffer_Begin(vb, fmt);
  // Each x is its own vertex index, and a float holds whole numbers up to 20000 exactly, so the
  // recorded draws can be turned back into lists of indices.
  for (int i = 0; i < 20000; ++i) {
    VertexBuffer_WriteFloat2(vb, static_cast<float>(i), 0);
    VertexBuffer_WriteColour(vb, 0xFFFFFF, 1);
  }
  VertexBuffer_End(vb);
  ASSERT_EQ(VertexBuffer_Get(vb)->vertexCount, 20000);

  struct Case {
    int type;
    std::vector<uint32_t> draws;
  };
  // A piece holds at most 16384 vertices. Lines split evenly, 16384 + 3616 = 20000. A line strip
  // repeats one vertex, 20001 in all, and a triangle strip two, 20002. A fan's 16382 and 3616
  // triangles make 19998, which is 20000 - 2, and each triangle takes three vertices in the list.
  const Case cases[] = {
      {4, {16383, 3617}},  // 16384 rounded down to whole triangles
      {2, {16384, 3616}},
      {1, {16384, 3616}},
      {3, {16384, 3617}},  // the next piece starts again at the last vertex
      {5, {16384, 3618}},  // ... at the last two, an even step on
      {6, {49146, 10848}},  // fans go as triangle lists: 16382 and 3616 triangles
  };
  for (const Case& c : cases) {
    Rec().Reset();
    Call("vertex_submit", {Real(vb), Real(c.type), Real(-1)});
    FlushVertexBatch();
    std::vector<uint32_t> counts;
    for (const auto& d : Rec().draws) counts.push_back(d.vertexCount);
    EXPECT_EQ(counts, c.draws) << "type " << c.type;
    if (c.type == 4 && Rec().draws.size() == 2) {
      // The second piece of a triangle list starts at vertex 16383, right after the 5461 whole
      // triangles of the first, so no triangle is cut or repeated.
      EXPECT_EQ(FloatAt(Rec().draws[1].vertices.data(), 0), 16383.0f);
    }
    // Every primitive of the whole buffer is drawn once, with its winding: x is the vertex index.
    std::vector<std::vector<float>> drawn, model;
    for (const auto& d : Rec().draws) {
      std::vector<float> xs;
      for (size_t at = 0; at + 12 <= d.vertices.size(); at += 12) xs.push_back(FloatAt(d.vertices.data(), at));
      const size_t n = xs.size();
      // Odd triangles of a strip swap their first two corners to keep the winding. Parity restarts
      // at 0 in each piece, so a piece must begin at an even vertex: the second begins at 16384 -
      // 2 = 16382, and its first triangle keeps the winding it has in the whole strip.
      if (c.type == 5) {
        for (size_t i = 0; i + 2 < n; ++i)
          drawn.push_back(i % 2 == 0 ? std::vector<float>{xs[i], xs[i + 1], xs[i + 2]}
                                     : std::vector<float>{xs[i + 1], xs[i], xs[i + 2]});
      } else if (c.type == 3) {
        for (size_t i = 0; i + 1 < n; ++i) drawn.push_back({xs[i], xs[i + 1]});
      } else if (c.type == 6) {
        for (size_t i = 0; i + 2 < n; i += 3) drawn.push_back({xs[i], xs[i + 1], xs[i + 2]});
      }
    }
    for (int i = 0; i < 20000; ++i) {
      const float x = static_cast<float>(i);
      if (c.type == 5 && i + 2 < 20000)
        model.push_back(i % 2 == 0 ? std::vector<float>{x, x + 1, x + 2} : std::vector<float>{x + 1, x, x + 2});
      if (c.type == 3 && i + 1 < 20000) model.push_back({x, x + 1});
      // Triangle i of a fan is vertex 0 with i and i + 1, so the second piece has to bring vertex
      // 0 along again.
      if (c.type == 6 && i >= 1 && i + 1 < 20000) model.push_back({0, x, x + 1});
    }
    // Order matters in this comparison. Types 3, 5 and 6 are rebuilt triangle by triangle or line
    // by line; for types 1, 2 and 4 both lists stay empty and the vertex counts above are the
    // check.
    EXPECT_EQ(drawn, model) << "type " << c.type;
  }
  EXPECT_FALSE(Fatal());
}

TEST_F(VertexBufferTest, SmallSubmitGoesThroughTheBatch) {
  const int32_t fmt = Format({"position", "colour"});
  const int32_t vb = NewBuffer();
  Call("vertex_begin", {Real(vb), Real(fmt)});
  PosColour(vb, 0, 0);
  PosColour(vb, 5, 0);
  Call("vertex_end", {Real(vb)});
  Rec().Reset();
  Call("vertex_submit", {Real(vb), Real(2), Real(-1)});
  Call("vertex_submit", {Real(vb), Real(2), Real(-1)});
  FlushVertexBatch();
  // Two submits of two vertices with the same state join into one draw of four. For a line list
  // this is sound, as each pair stands alone.
  ASSERT_EQ(Rec().draws.size(), 1u);
  EXPECT_EQ(Rec().draws[0].vertexCount, 4u);
  EXPECT_EQ(Rec().draws[0].topology, host::gpu::PrimitiveTopology::kLineList);
  EXPECT_EQ(FloatAt(Rec().draws[0].vertices.data(), 12), 5.0f);

  // Without position and colour the built-in programs cannot draw it.
  const int32_t plain = Format({"position"});
  const int32_t other = NewBuffer();
  Call("vertex_begin", {Real(other), Real(plain)});
  Call("vertex_position", {Real(other), Real(0), Real(0)});
  Call("vertex_end", {Real(other)});
  Clear();
  Call("vertex_submit", {Real(other), Real(1), Real(-1)});
  EXPECT_TRUE(SawError("vertex_submit: vertex format not supported by fixed function emulation (at a minimum you "
                       "need position and colour)"));
}

// The sprite and background texture functions hand out pointer values: vertex_submit takes them
// as it takes the same number.
TEST_F(VertexBufferTest, SubmitTakesTexturesAsNumbersOrPointers) {
  // Sixteen white pixels of four bytes, 64 bytes for each texture.
  std::vector<uint32_t> px(4 * 4, 0xFFFFFFFFu);
  const auto* bytes = reinterpret_cast<const uint8_t*>(px.data());
  const int32_t first = Texture_CreateFromPixels(4, 4, bytes, 64);
  const int32_t second = Texture_CreateFromPixels(4, 4, bytes, 64);
  ASSERT_GE(first, 0);
  // The second texture's index is at least 1, so as a pointer value it differs from null and a
  // reader that took it for null would be caught.
  ASSERT_GT(second, first);
  const int32_t fmt = Format({"position", "colour"});
  const int32_t vb = NewBuffer();
  Call("vertex_begin", {Real(vb), Real(fmt)});
  for (int i = 0; i < 3; ++i) PosColour(vb, static_cast<float>(i), 0);
  Call("vertex_end", {Real(vb)});
  auto pointer = [this](int64_t value) {
    RValue* v = NewValue();
    // The pointer is the number itself in pointer form, not an address; nothing may follow it.
    RValue_SetPtr(v, reinterpret_cast<void*>(static_cast<intptr_t>(value)));
    return v;
  };
  // Gives the texture bound in the first slot of the one expected draw, or null when there was not
  // exactly one draw.
  auto textureDrawn = [&](RValue* texture) {
    Rec().Reset();
    Call("vertex_submit", {Real(vb), Real(4), texture});
    FlushVertexBatch();
    return Rec().draws.size() == 1 ? Rec().draws[0].textures[0] : nullptr;
  };
  // Tries a real texture and -1, the value the other tests pass when they draw without one. Number
  // and pointer must bind the same thing.
  for (const int64_t t : {int64_t{second}, int64_t{-1}}) {
    Clear();
    const void* asNumber = textureDrawn(Real(static_cast<double>(t)));
    const void* asPointer = textureDrawn(pointer(t));
    EXPECT_FALSE(Fatal()) << t << ": " << Errors();
    EXPECT_EQ(asPointer, asNumber) << t;
  }
  Texture_Free(second);
  Texture_Free(first);
}

TEST_F(VertexBufferTest, CopiesFromBuffers) {
  const int32_t fmt = Format({"position", "colour"});
  const int32_t buffer = Buffer_Create(64, eBuffer_Grow, 1);
  IBuffer* source = Buffer_Get(buffer);
  for (int i = 0; i < 30; ++i) source->m_pData[i] = static_cast<uint8_t>(i);
  // The bytes were put in directly, so the used size is set by hand. The copy goes by it: 30 bytes
  // arrive, not the 64 the buffer holds.
  source->m_UsedSize = 30;

  const int32_t vb = static_cast<int32_t>(CallReal("vertex_create_buffer_from_buffer", {Real(buffer), Real(fmt)}));
  const VertexBufferRecord* b = VertexBuffer_Get(vb);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->capacity, 256u);
  EXPECT_EQ(b->vertexCount, 2);  // 30 / 12
  // The write offset keeps all 30 bytes, although the last 6 are half a vertex and are not
  // counted.
  EXPECT_EQ(b->writeOffset, 30);
  EXPECT_EQ(b->format, fmt);
  EXPECT_EQ(b->data[29], 29);

  const int32_t ext = static_cast<int32_t>(
      CallReal("vertex_create_buffer_from_buffer_ext", {Real(buffer), Real(fmt), Real(6), Real(2)}));
  const VertexBufferRecord* e = VertexBuffer_Get(ext);
  ASSERT_NE(e, nullptr);
  // Two vertices from byte 6 cover bytes 6 to 29. Here the capacity is exactly the 24 bytes
  // copied, without the minimum of 256 seen above.
  EXPECT_EQ(e->capacity, 24u);
  EXPECT_EQ(e->vertexCount, 2);
  EXPECT_EQ(e->data[0], 6);
  EXPECT_EQ(e->data[23], 29);

  struct Case {
    std::vector<double> args;
    const char* message;
  };
  const Case cases[] = {
      {{static_cast<double>(buffer)}, "vertex_create_buffer_from_buffer: Illegal argument count"},
      {{99, static_cast<double>(fmt)}, "vertex_create_buffer_from_buffer: specified buffer doesn't exists"},
      {{static_cast<double>(buffer), 4}, "vertex_create_buffer_from_buffer: specified vertex format doesn't exist"},
  };
  for (const Case& c : cases) {
    Clear();
    std::vector<RValue*> args;
    for (double d : c.args) args.push_back(Real(d));
    EXPECT_EQ(CallReal("vertex_create_buffer_from_buffer", args), -1);
    EXPECT_TRUE(SawError(c.message)) << c.message;
  }
  Clear();
  // A negative vertex count is reported and gives -1 instead of being turned into a huge size.
  EXPECT_EQ(CallReal("vertex_create_buffer_from_buffer_ext", {Real(buffer), Real(fmt), Real(0), Real(-5)}), -1);
  EXPECT_TRUE(SawError("vertex_create_buffer_from_buffer_ext: could not create vertex buffer"));
}

// The reverse direction: buffers made from and filled with a vertex buffer's bytes, every check
// in the order the built-ins make them (non-fatal: the game goes on).
TEST_F(VertexBufferTest, BuffersFromVertexBuffers) {
  const int32_t fmt = Format({"position", "colour"});  // 12 bytes a vertex
  const int32_t vb = NewBuffer();
  Call("vertex_begin", {Real(vb), Real(fmt)});
  for (int i = 0; i < 3; ++i) PosColour(vb, static_cast<float>(10 * i), 1.0f, 0x0000FF);
  Call("vertex_end", {Real(vb)});
  const VertexBufferRecord* v = VertexBuffer_Get(vb);
  ASSERT_NE(v, nullptr);
  // Copies the whole size of a buffer. A missing buffer gives an empty list, so a failed create
  // shows up as a failed comparison and not as a crash.
  auto bytesOf = [](int32_t index) {
    IBuffer* b = Buffer_Get(index);
    return b != nullptr ? std::vector<uint8_t>(b->m_pData, b->m_pData + b->m_Size) : std::vector<uint8_t>{};
  };
  const std::vector<uint8_t> all(v->data, v->data + 36);

  const int32_t whole = static_cast<int32_t>(
      CallReal("buffer_create_from_vertex_buffer", {Real(vb), Real(eBuffer_Fixed), Real(4)}));
  EXPECT_EQ(bytesOf(whole), all);
  EXPECT_EQ(Buffer_Get(whole)->m_Alignment, 4);
  // From vertex 1, five asked for: cut to the two there are.
  const int32_t part = static_cast<int32_t>(CallReal(
      "buffer_create_from_vertex_buffer_ext", {Real(vb), Real(eBuffer_Grow), Real(1), Real(1), Real(5)}));
  EXPECT_EQ(bytesOf(part), std::vector<uint8_t>(all.begin() + 12, all.end()));
  // Into a fixed buffer at offset 30: only what fits; into a grow buffer: it grows.
  const int32_t fixed = Buffer_Create(40, eBuffer_Fixed, 1);
  const int32_t grow = Buffer_Create(8, eBuffer_Grow, 1);
  // All three vertices are 36 bytes, but a fixed buffer of 40 has room for 10 after offset 30, so
  // the copy is cut in the middle of a vertex.
  Call("buffer_copy_from_vertex_buffer", {Real(vb), Real(0), Real(3), Real(fixed), Real(30)});
  // Vertex 2 is bytes 24 to 35; written at offset 8 of an 8-byte buffer, they grow it to 20.
  Call("buffer_copy_from_vertex_buffer", {Real(vb), Real(2), Real(1), Real(grow), Real(8)});
  const std::vector<uint8_t> intoFixed = bytesOf(fixed), intoGrow = bytesOf(grow);
  EXPECT_EQ(std::vector<uint8_t>(intoFixed.begin() + 30, intoFixed.end()),
            std::vector<uint8_t>(all.begin(), all.begin() + 10));
  ASSERT_EQ(intoGrow.size(), 20u);
  EXPECT_EQ(std::vector<uint8_t>(intoGrow.begin() + 8, intoGrow.end()), std::vector<uint8_t>(all.begin() + 24, all.end()));
  // Cutting a request down to what exists or fits is no error, so nothing may have been reported
  // so far.
  EXPECT_EQ(Errors(), "");
  EXPECT_EQ(Fatals(), 0);

  // This buffer has memory but was never begun, which is what the built-ins call empty.
  const int32_t empty = NewBuffer();
  const int32_t frozen = NewBuffer();
  Call("vertex_begin", {Real(frozen), Real(fmt)});
  PosColour(frozen, 0, 0);
  Call("vertex_end", {Real(frozen)});
  Call("vertex_freeze", {Real(frozen)});
  ASSERT_TRUE(VertexBuffer_Get(frozen)->frozen);
  struct Case {
    const char* name;
    std::vector<double> args;
    const char* message;
  };
  const double d = fixed;
  // Each row spoils one argument and keeps the others valid, which ties the message to its check.
  // The vertex buffer holds vertices 0 to 2, so start 3 is the first one out of range, and the
  // alignments 0 and 1025 lie just outside what is accepted.
  const Case cases[] = {
      {"buffer_create_from_vertex_buffer", {99, 0, 1}, "buffer_create_from_vertex_buffer: Specified vertex buffer doesn't exist."},
      {"buffer_create_from_vertex_buffer", {1.0 * frozen, 0, 1}, "buffer_create_from_vertex_buffer: Can't create buffer from frozen vertex buffer."},
      {"buffer_create_from_vertex_buffer", {1.0 * empty, 0, 1}, "buffer_create_from_vertex_buffer: Can't create buffer from empty vertex buffer."},
      {"buffer_create_from_vertex_buffer", {1.0 * vb, 0, 1025}, "buffer_create_from_vertex_buffer: Illegal alignment size"},
      {"buffer_create_from_vertex_buffer_ext", {1.0 * vb, 0, 0, 0, 1}, "buffer_create_from_vertex_buffer_ext: Illegal alignment size"},
      {"buffer_create_from_vertex_buffer_ext", {1.0 * vb, 0, 1, 0, 0}, "buffer_create_from_vertex_buffer_ext: Specified number of verts invalid."},
      {"buffer_create_from_vertex_buffer_ext", {1.0 * vb, 0, 1, 3, 1}, "buffer_create_from_vertex_buffer_ext: Specified start vertex out of range."},
      {"buffer_create_from_vertex_buffer_ext", {1.0 * vb, 0, 1, -1, 1}, "buffer_create_from_vertex_buffer_ext: Specified start vertex out of range."},
      {"buffer_copy_from_vertex_buffer", {99, 0, 1, d, 0}, "buffer_copy_from_vertex_buffer: Illegal Vertex Buffer Index"},
      {"buffer_copy_from_vertex_buffer", {1.0 * frozen, 0, 1, d, 0}, "buffer_copy_from_vertex_buffer: Can't copy from frozen vertex buffer."},
      {"buffer_copy_from_vertex_buffer", {1.0 * empty, 0, 1, d, 0}, "buffer_copy_from_vertex_buffer: Can't copy from empty vertex buffer."},
      {"buffer_copy_from_vertex_buffer", {1.0 * vb, 0, 0, d, 0}, "buffer_copy_from_vertex_buffer: Specified number of verts invalid."},
      {"buffer_copy_from_vertex_buffer", {1.0 * vb, 3, 1, d, 0}, "buffer_copy_from_vertex_buffer: Specified start vertex out of range."},
      {"buffer_copy_from_vertex_buffer", {1.0 * vb, 0, 1, 99, 0}, "buffer_copy_from_vertex_buffer: Illegal Destination Buffer Index"},
  };
  // Taken before the refused copies, to show afterwards that none of them wrote into the
  // destination.
  const std::vector<uint8_t> fixedBefore = bytesOf(fixed);
  for (const Case& c : cases) {
    Clear();
    std::vector<RValue*> args;
    for (double a : c.args) args.push_back(Real(a));
    RValue* r = Call(c.name, args);
    // That report and no other.
    const std::string& errors = Errors();
    EXPECT_TRUE(SawError(c.message)) << c.name << ": " << c.message << "\n" << errors;
    // The first and the last place of the error mark are the same only when it occurs once, so a
    // built-in that went on to its next check after failing would be caught.
    EXPECT_EQ(errors.find("ERROR!!! :: "), errors.rfind("ERROR!!! :: ")) << c.message << "\n" << errors;
    EXPECT_EQ(Fatals(), 0) << c.message;
    // Only the functions that create a buffer answer -1 on failure; the copy has no result to
    // check.
    if (std::string(c.name) != "buffer_copy_from_vertex_buffer") {
      EXPECT_EQ(r->val, -1) << c.message;
    }
  }
  EXPECT_EQ(bytesOf(fixed), fixedBefore);
}

TEST_F(VertexBufferTest, UncheckedSetSkipsChecksButNeverWritesWild) {
  const int32_t fmt = Format({"position", "colour"});
  const int32_t vb = NewBuffer();
  // Switches the script names to the unchecked writers; the same calls below then reach other
  // code.
  Call("xyl_release_mode", {Real(1)});
  // Not open: written without a word, within the buffer's own bytes; no buffer: nothing.
  Call("vertex_position", {Real(vb), Real(1), Real(2)});
  Call("vertex_position", {Real(500), Real(1), Real(2)});
  // The write to the closed buffer did go in, 8 bytes for one position; the write to index 500
  // changed nothing.
  EXPECT_EQ(VertexBuffer_Get(vb)->writeOffset, 8);
  Call("vertex_begin", {Real(vb), Real(fmt)});
  Call("vertex_position", {Real(vb), Real(1), Real(2)});
  Call("vertex_position", {Real(vb), Real(3), Real(4)});  // the same element twice: counted as a vertex
  // The unchecked writers count elements without looking at their kind: two writes match the two
  // elements of the format, so two positions make one vertex.
  EXPECT_EQ(VertexBuffer_Get(vb)->vertexCount, 1);
  Call("vertex_submit", {Real(vb), Real(4), Real(-1)});  // still open: skipped
  EXPECT_FALSE(Fatal());
  EXPECT_EQ(Errors(), "");

  // Going back to the checked set must take effect at once, so the same kind of bad index that was
  // ignored above is now reported.
  Call("xyl_release_mode", {Real(0)});
  Call("vertex_position", {Real(77), Real(0), Real(0)});
  EXPECT_TRUE(SawError("VERTEX BUILDER: Illegal vertex buffer specified."));
}

TEST_F(VertexBufferTest, TableTakesTheFirstEmptySlotAndGrows) {
  std::vector<int32_t> ids;
  // The 33rd buffer takes index 32, the first that a table of 32 could not hold, and the table
  // then has 64 slots. The indices start at 0 because TearDown empties the table after each test.
  for (int i = 0; i < 33; ++i) ids.push_back(NewBuffer());
  EXPECT_EQ(ids.front(), 0);
  EXPECT_EQ(ids.back(), 32);
  EXPECT_EQ(VertexBuffer_TableLength(), 64);
  // Slot 5 lies below the unused ones from 33 on, so the search from the start must find it first.
  Call("vertex_delete_buffer", {Real(5)});
  EXPECT_EQ(NewBuffer(), 5);
}

}  // namespace vertex_buffer_test
