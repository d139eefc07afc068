// Copies between buffers and surfaces on the GL back end: the bytes of buffer_get_surface checked
// one by one against the surface's pattern at an offset and with a row gap, buffer_set_surface
// written back from packed pixels (its row gap unused) and read from the GPU, buffers that do not
// grow for the rows, and every refusal (bad ids, places that do not fit, a surface
// lost between two calls) with its text and nothing changed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Function/Function_Buffer.h"
#include "runner/Graphics_API/Frame.h"
#include "runner/Javascript/JS_Object.h"
#include "runner/Platform/ScriptObjectTestSupport.h"
#include "tests/runner/Graphics/SurfaceGlFixture.h"

namespace buffer_surface_gl_test {

using surfacegl::kSurf;
using surfacegl::Pattern;

constexpr int kRowBytes = kSurf * 4;

class BufferSurfaceGlTest : public surfacegl::SurfaceGlTest {
 protected:
  void SetUp() override {
    SurfaceGlTest::SetUp();
    if (IsSkipped()) return;
    int index = -1;
    if (!Code_Function_Find("buffer_create", &index)) Buffer_RegisterBuiltins();
    Buffer_FreeAll();
  }
  void TearDown() override {
    Buffer_FreeAll();
    SurfaceGlTest::TearDown();
  }

  // Forgets the reports and fatal exits so far.
  void Forget() {
    ClearErrors();
    debug_.Clear();
  }
  // A buffer of the given type and size with every byte set to `fill`.
  int32_t FilledBuffer(int32_t size, int32_t type, uint8_t fill) {
    const int32_t b = static_cast<int32_t>(CallReal("buffer_create", {Real(size), Real(type), Real(1)}));
    IBuffer* buffer = Buffer_Get(b);
    EXPECT_NE(buffer, nullptr);
    if (buffer != nullptr && size > 0) std::memset(buffer->m_pData, fill, static_cast<size_t>(size));
    return b;
  }
  std::vector<uint8_t> Bytes(int32_t b) {
    const IBuffer* buffer = Buffer_Get(b);
    return std::vector<uint8_t>(buffer->m_pData, buffer->m_pData + buffer->m_Size);
  }
  static uint32_t At(const std::vector<uint8_t>& bytes, size_t i) {
    return uint32_t{bytes[i]} | uint32_t{bytes[i + 1]} << 8 | uint32_t{bytes[i + 2]} << 16 |
           uint32_t{bytes[i + 3]} << 24;
  }
  void GetSurface(int32_t b, int32_t surface, int32_t offset, int32_t modulo) {
    Call("buffer_get_surface", {Real(b), Real(surface), Real(0), Real(offset), Real(modulo)});
  }
  void SetSurface(int32_t b, int32_t surface, int32_t offset, int32_t modulo) {
    Call("buffer_set_surface", {Real(b), Real(surface), Real(0), Real(offset), Real(modulo)});
  }
  // The surface's pixels as the GPU holds them.
  std::vector<uint32_t> SurfacePixels(int32_t surface) {
    uint32_t* p = Surface_ReadPixels(surface, 0, 0, kSurf, kSurf);
    EXPECT_NE(p, nullptr);
    std::vector<uint32_t> out(p, p + kSurf * kSurf);
    MemoryManager_Free(p);
    return out;
  }
};

TEST_F(BufferSurfaceGlTest, GetWritesRowsAtTheOffsetAndSkipsTheModulo) {
  const int32_t id = PatternSurface();
  // Exact size, no gap: the pixels as 4-byte RGBA values, red first.
  const int32_t exact = FilledBuffer(kSurf * kRowBytes, eBuffer_Fixed, 0xEE);
  GetSurface(exact, id, 0, 0);
  std::vector<uint8_t> bytes = Bytes(exact);
  for (int y = 0; y < kSurf; ++y)
    for (int x = 0; x < kSurf; ++x) ASSERT_EQ(At(bytes, (y * kSurf + x) * 4), Pattern(x, y)) << x << "," << y;
  EXPECT_EQ(bytes[4], 30);  // pixel (1, 0): red byte first
  EXPECT_EQ(bytes[6], 0x80);

  // Offset 3, 5 bytes between rows, 4 spare bytes after the last row: the gaps keep their bytes.
  constexpr int kOffset = 3, kModulo = 5;
  const int32_t size = kOffset + kSurf * kRowBytes + (kSurf - 1) * kModulo + 4;
  const int32_t spaced = FilledBuffer(size, eBuffer_Fixed, 0xEE);
  GetSurface(spaced, id, kOffset, kModulo);
  bytes = Bytes(spaced);
  std::vector<bool> pixel(static_cast<size_t>(size), false);
  for (int y = 0; y < kSurf; ++y) {
    for (int x = 0; x < kSurf; ++x) {
      const size_t at = static_cast<size_t>(kOffset + y * (kRowBytes + kModulo) + x * 4);
      ASSERT_EQ(At(bytes, at), Pattern(x, y)) << x << "," << y;
      for (int k = 0; k < 4; ++k) pixel[at + k] = true;
    }
  }
  for (int i = 0; i < size; ++i) {
    if (!pixel[static_cast<size_t>(i)]) {
      ASSERT_EQ(bytes[static_cast<size_t>(i)], 0xEE) << i;
    }
  }
  EXPECT_EQ(Fatals(), 0);
  EXPECT_EQ(debug_.Main(), "");
}

TEST_F(BufferSurfaceGlTest, AGrowBufferTakesTheRowsOnlyWhenTheyFit) {
  const int32_t id = PatternSurface();
  // Too small: refused, and the buffer keeps its size and bytes (it does not grow for the rows).
  const int32_t small = FilledBuffer(10 + kSurf * kRowBytes - 1, eBuffer_Grow, 0xEE);
  const std::vector<uint8_t> before = Bytes(small);
  GetSurface(small, id, 10, 0);
  EXPECT_TRUE(Saw("buffer_get_surface: buffer too small: 256 bytes needed from offset 10, the buffer has 265"))
      << debug_.Main();
  EXPECT_EQ(CallReal("buffer_get_size", {Real(small)}), 10 + kSurf * kRowBytes - 1);
  EXPECT_EQ(Bytes(small), before);
  EXPECT_EQ(Buffer_Get(small)->m_UsedSize, 0);
  // An offset past the end of a grow buffer is refused as for any other buffer.
  Forget();
  const int32_t tiny = FilledBuffer(1, eBuffer_Grow, 0);
  GetSurface(tiny, id, 10, 0);
  EXPECT_TRUE(Saw("buffer_get_surface: illegal offset 10 or modulo 0 for a buffer of 1 bytes")) << debug_.Main();
  EXPECT_EQ(CallReal("buffer_get_size", {Real(tiny)}), 1);

  // Exactly big enough: the rows go in and the used size covers them.
  Forget();
  const int32_t b = FilledBuffer(10 + kSurf * kRowBytes, eBuffer_Grow, 0);
  GetSurface(b, id, 10, 0);
  EXPECT_EQ(Fatals(), 0) << debug_.Main();
  EXPECT_EQ(CallReal("buffer_get_size", {Real(b)}), 10 + kSurf * kRowBytes);
  EXPECT_EQ(CallReal("buffer_tell", {Real(b)}), 0);
  const std::vector<uint8_t> bytes = Bytes(b);
  EXPECT_EQ(At(bytes, 10 + 4 * (kSurf + 1)), Pattern(1, 1));
  EXPECT_EQ(At(bytes, 10 + (kSurf * kSurf - 1) * 4), Pattern(kSurf - 1, kSurf - 1));
  EXPECT_EQ(Buffer_Get(b)->m_UsedSize, 10 + kSurf * kRowBytes);
}

TEST_F(BufferSurfaceGlTest, SetWritesThePackedPixelsIntoTheSurface) {
  const int32_t id = PatternSurface();
  // A round trip through a buffer at an offset into a second, blank surface.
  constexpr int kOffset = 7;
  const int32_t b = FilledBuffer(kOffset + kSurf * kRowBytes, eBuffer_Fixed, 0);
  GetSurface(b, id, kOffset, 0);
  const int32_t blank = static_cast<int32_t>(CallReal("surface_create", {Real(kSurf), Real(kSurf)}));
  SetSurface(b, blank, kOffset, 0);
  EXPECT_EQ(SurfacePixels(blank), SurfacePixels(id));

  // Bytes written by hand arrive byte for byte (half-transparent ones too: nothing is blended).
  const int32_t hand = FilledBuffer(kSurf * kRowBytes, eBuffer_Fixed, 0);
  IBuffer* buffer = Buffer_Get(hand);
  for (int i = 0; i < kSurf * kRowBytes; ++i) buffer->m_pData[i] = static_cast<uint8_t>(i * 7 + 1);
  SetSurface(hand, blank, 0, 0);
  const std::vector<uint32_t> got = SurfacePixels(blank);
  const std::vector<uint8_t> want = Bytes(hand);
  for (int i = 0; i < kSurf * kSurf; ++i) ASSERT_EQ(got[static_cast<size_t>(i)], At(want, i * 4)) << i;
  EXPECT_EQ(CallReal("surface_getpixel_ext", {Real(blank), Real(1), Real(0)}), At(want, 4));
  // The mode argument changes nothing.
  Call("buffer_set_surface", {Real(b), Real(blank), Real(5), Real(kOffset), Real(0)});
  EXPECT_EQ(SurfacePixels(blank), SurfacePixels(id));

  // The modulo is not used: whatever it is, the w * h * 4 bytes at the offset are taken as
  // rows without gaps, even when rows with gaps would not fit the buffer.
  for (const int32_t modulo : {5, -32, 2147483647}) {
    SCOPED_TRACE(modulo);
    SetSurface(hand, blank, 0, 0);
    SetSurface(b, blank, kOffset, modulo);
    EXPECT_EQ(SurfacePixels(blank), SurfacePixels(id));
  }
  EXPECT_EQ(Fatals(), 0) << debug_.Main();
}

TEST_F(BufferSurfaceGlTest, RefusalsReportAndChangeNothing) {
  const int32_t id = PatternSurface();
  const int32_t fits = kSurf * kRowBytes;
  const int32_t fixed = FilledBuffer(fits, eBuffer_Fixed, 0xEE);
  const int32_t small = FilledBuffer(fits - 1, eBuffer_Fixed, 0xEE);
  const int32_t wrap = FilledBuffer(fits - 1, eBuffer_Wrap, 0xEE);
  struct Case {
    const char* name;
    int32_t buffer, surface, offset, modulo;
    const char* error;
  };
  const Case cases[] = {
      {"buffer_get_surface", 99, id, 0, 0, "Illegal Buffer Index 99"},
      {"buffer_set_surface", -1, id, 0, 0, "Illegal Buffer Index -1"},
      {"buffer_get_surface", fixed, 42, 0, 0, "surface does not exist 42"},
      {"buffer_set_surface", fixed, -1, 0, 0, "surface does not exist -1"},
      {"buffer_get_surface", small, id, 0, 0,
       "buffer_get_surface: buffer too small: 256 bytes needed from offset 0, the buffer has 255"},
      {"buffer_get_surface", wrap, id, 0, 0,
       "buffer_get_surface: buffer too small: 256 bytes needed from offset 0, the buffer has 255"},
      {"buffer_get_surface", fixed, id, 1, 0,
       "buffer_get_surface: buffer too small: 256 bytes needed from offset 1, the buffer has 256"},
      {"buffer_set_surface", small, id, 0, 0,
       "buffer_set_surface: buffer too small: 256 bytes needed from offset 0, the buffer has 255"},
      {"buffer_set_surface", fixed, id, 1, 0,
       "buffer_set_surface: buffer too small: 256 bytes needed from offset 1, the buffer has 256"},
      // Writing the surface reads packed rows: the gap given does not count.
      {"buffer_set_surface", small, id, 0, 5,
       "buffer_set_surface: buffer too small: 256 bytes needed from offset 0, the buffer has 255"},
      {"buffer_get_surface", fixed, id, 0, 1,
       "buffer_get_surface: buffer too small: 263 bytes needed from offset 0, the buffer has 256"},
      {"buffer_get_surface", fixed, id, -4, 0,
       "buffer_get_surface: illegal offset -4 or modulo 0 for a buffer of 256 bytes"},
      {"buffer_get_surface", fixed, id, 0, -32,
       "buffer_get_surface: illegal offset 0 or modulo -32 for a buffer of 256 bytes"},
      {"buffer_set_surface", fixed, id, -4, 0,
       "buffer_set_surface: illegal offset -4 or modulo 0 for a buffer of 256 bytes"},
      {"buffer_set_surface", fixed, id, 257, 0,
       "buffer_set_surface: illegal offset 257 or modulo 0 for a buffer of 256 bytes"},
      // Offsets near the top of the range must not wrap into a small end.
      {"buffer_get_surface", fixed, id, 2147483647, 0,
       "buffer_get_surface: illegal offset 2147483647 or modulo 0 for a buffer of 256 bytes"},
      {"buffer_get_surface", fixed, id, 0, 2147483647,
       "buffer_get_surface: buffer too small: 15032385785 bytes needed from offset 0, the buffer has 256"},
  };
  const std::vector<uint32_t> pixels = SurfacePixels(id);
  for (const Case& c : cases) {
    Forget();
    const std::vector<uint8_t> before = Buffer_Get(c.buffer) != nullptr ? Bytes(c.buffer) : std::vector<uint8_t>();
    Call(c.name, {Real(c.buffer), Real(c.surface), Real(0), Real(c.offset), Real(c.modulo)});
    EXPECT_TRUE(Saw(c.error)) << c.name << " " << c.error << "\n" << debug_.Main();
    EXPECT_EQ(Fatals(), 1) << c.error;
    if (Buffer_Get(c.buffer) != nullptr) {
      EXPECT_EQ(Bytes(c.buffer), before) << c.error;
    }
  }
  EXPECT_EQ(SurfacePixels(id), pixels);
}

TEST_F(BufferSurfaceGlTest, ASurfaceLostBetweenCallsIsReported) {
  const int32_t id = PatternSurface();
  const int32_t b = FilledBuffer(kSurf * kRowBytes, eBuffer_Fixed, 0);
  GetSurface(b, id, 0, 0);
  EXPECT_EQ(Fatals(), 0);
  // Surfaces do not survive a device reset; the buffer keeps what it read.
  ASSERT_TRUE(GR_ResetDevice());
  const std::vector<uint8_t> kept = Bytes(b);
  Forget();
  SetSurface(b, id, 0, 0);
  EXPECT_TRUE(Saw("surface does not exist 0"));
  Forget();
  GetSurface(b, id, 0, 0);
  EXPECT_TRUE(Saw("surface does not exist 0"));
  EXPECT_EQ(Bytes(b), kept);
  EXPECT_EQ(At(kept, 4 * (kSurf + 1)), Pattern(1, 1));
}

// A valueOf that frees surface g_BufferSurfaceFreed before it answers 0.
int32_t g_BufferSurfaceFreed = -1;
void BufferSurfaceFreeingValueOf(RValue* result, CInstance*, CInstance*, int, RValue*) {
  RValue id;
  RValue_InitUnset(&id);
  RValue_SetReal(&id, g_BufferSurfaceFreed);
  RValue* args[] = {&id};
  RValue out;
  RValue_InitUnset(&out);
  int index = -1;
  if (Code_Function_Find("surface_free", &index)) CallBuiltinByIndex(nullptr, nullptr, &out, 1, index, args);
  RValue_Free(&out);
  RValue_SetReal(result, 0.0);
}

// An argument whose conversion frees the surface: the copy finds no surface, reports it and
// changes nothing.
TEST_F(BufferSurfaceGlTest, ASurfaceFreedWhileTheArgumentsConvertIsReported) {
  Code_Variable_Init(0, 0);
  ScriptObjectTest_StartStandardObjects();
  for (const char* name : {"buffer_get_surface", "buffer_set_surface"}) {
    const int32_t id = PatternSurface();
    const int32_t b = FilledBuffer(kSurf * kRowBytes, eBuffer_Fixed, 7);
    const std::vector<uint8_t> before = Bytes(b);
    g_BufferSurfaceFreed = id;
    TBObjectBase* object = JS_AllocObject(0);
    JS_InitStandardObject(object);
    JS_DefineMethod(object, "valueOf", &BufferSurfaceFreeingValueOf, 0);
    RValue* converting = NewValue();
    RValue_SetObject(converting, object);
    Forget();
    Call(name, {Real(b), Real(id), Real(0), converting, Real(0)});
    EXPECT_FALSE(Surface_Exists(id)) << name;
    EXPECT_TRUE(Saw("surface does not exist " + std::to_string(id))) << name;
    EXPECT_EQ(Bytes(b), before) << name;
    RValue_SetUndefined(converting);
  }
  JS_Reset();
  ScriptObjectTest_DeleteAllObjects();
  Variable_Global_SetInstance(nullptr, 0);
  Variable_Global_FreeFlags();
  Variable_BuiltIn_Free();
  Code_Variable_Init(0, 0);
}

}  // namespace buffer_surface_gl_test
