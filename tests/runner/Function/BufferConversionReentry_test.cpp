// Buffer built-ins whose arguments are objects: converting one runs its valueOf or toString,
// script code that may delete or resize the very buffer the built-in is working on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Buffer/VertexBuffer.h"
#include "runner/Function/Function_Buffer.h"
#include "runner/Function/Function_VertexBuffer.h"
#include "runner/Function/Function_VertexFormat.h"
#include "runner/Graphics_API/VertexFormat.h"
#include "tests/runner/Function/ConversionReentrySupport.h"
#include "tests/runner/Javascript/JSTestSupport.h"

namespace buffer_conversion_reentry_test {

// What the object's conversion does to buffer 0 before it answers.
// (DeleteVertices: vertex buffer 0 instead.)
enum class ReentryStep { Delete, Resize, DeleteVertices };
ReentryStep g_ReentryStep = ReentryStep::Delete;
int g_ReentrySize = 0;
// What valueOf answers after the step.
double g_ReentryAnswer = 1.0;

void ReentryRun() {
  if (g_ReentryStep == ReentryStep::Delete) {
    Call("buffer_delete", {0});
  } else if (g_ReentryStep == ReentryStep::Resize) {
    Call("buffer_resize", {0, g_ReentrySize});
  } else {
    Call("vertex_delete_buffer", {0});
  }
}

void ReentryValueOf(RValue* result, CInstance*, CInstance*, int, RValue*) {
  ReentryRun();
  RValue_SetReal(result, g_ReentryAnswer);
}

void ReentryToString(RValue* result, CInstance*, CInstance*, int, RValue*) {
  ReentryRun();
  RValue_SetString(result, "abc");
}

class BufferConversionReentryTest : public jstest::JSTest {
 protected:
  void SetUp() override {
    jstest::JSTest::SetUp();
    int index = -1;
    if (!Code_Function_Find("buffer_create", &index)) Buffer_RegisterBuiltins();
    Buffer_FreeAll();
  }
  void TearDown() override {
    Buffer_FreeAll();
    VertexBuffer_FreeAll();
    VertexFormat_FreeAll();
    g_ReentryAnswer = 1.0;
    jstest::JSTest::TearDown();
  }
  // Calls the built-in with the arguments of `call`: "o" an object from Converting(), "b" 0, else
  // the number.
  static void Run(const std::vector<const char*>& call) {
    ReentryCall(call, [](const std::string& a) { return a == "o" ? Converting() : a == "b" ? Val(0) : ReentryNumber(a); });
  }
  // An object whose valueOf and toString first run the step.
  static Val Converting() { return ReentryObject(&ReentryValueOf, &ReentryToString); }
};

// The buffer stays while a built-in converts its arguments: deleting it then is refused as for a
// buffer in use, and the built-in finishes on it.
TEST_F(BufferConversionReentryTest, DeletingTheBufferDuringAConversionIsRefused) {
  struct Case {
    const char* name;
    std::vector<const char*> call;  // as Run takes it
  };
  const Case cases[] = {
      {"poke offset", {"buffer_poke", "b", "o", "1", "5"}},
      {"poke value", {"buffer_poke", "b", "0", "1", "o"}},
      {"write text", {"buffer_write", "b", "11", "o"}},
      {"write number", {"buffer_write", "b", "1", "o"}},
      {"read type", {"buffer_read", "b", "o"}},
      {"peek offset", {"buffer_peek", "b", "o", "1"}},
      {"seek offset", {"buffer_seek", "b", "0", "o"}},
      {"fill value", {"buffer_fill", "b", "0", "1", "o", "8"}},
      {"fill size", {"buffer_fill", "b", "0", "1", "7", "o"}},
      {"md5 size", {"buffer_md5", "b", "0", "o"}},
      {"sha1 size", {"buffer_sha1", "b", "0", "o"}},
      {"base64 size", {"buffer_base64_encode", "b", "0", "o"}},
      {"compress size", {"buffer_compress", "b", "0", "o"}},
      {"resize size", {"buffer_resize", "b", "o"}},
  };
  for (const Case& c : cases) {
    Buffer_FreeAll();
    ASSERT_EQ(Call("buffer_create", {16, eBuffer_Grow, 1}).num(), 0) << c.name;
    g_ReentryStep = ReentryStep::Delete;
    Run(c.call);
    EXPECT_NE(Buffer_Get(0), nullptr) << c.name;
    EXPECT_NE(TakeError().find("Cannot delete buffer, it's in use by 1 others"), std::string::npos) << c.name;
  }
}

// A conversion that resizes the buffer: the built-in goes on with the buffer as it is now, and
// touches no byte beyond its new size.
TEST_F(BufferConversionReentryTest, ResizingTheBufferDuringAConversion) {
  struct Case {
    const char* name;
    int kind, seek, newSize;
    std::vector<const char*> call;  // as Run takes it
  };
  const Case cases[] = {
      {"fixed poke u8", eBuffer_Fixed, 0, 8, {"buffer_poke", "b", "40", "1", "o"}},
      {"fixed poke s32", eBuffer_Fixed, 0, 8, {"buffer_poke", "b", "40", "6", "o"}},
      {"wrap poke s32", eBuffer_Wrap, 0, 0, {"buffer_poke", "b", "4", "6", "o"}},
      {"wrap poke u8", eBuffer_Wrap, 0, 0, {"buffer_poke", "b", "4", "1", "o"}},
      {"wrap write s32", eBuffer_Wrap, 0, 0, {"buffer_write", "b", "6", "o"}},
      {"fixed write f64", eBuffer_Fixed, 40, 44, {"buffer_write", "b", "9", "o"}},
      {"wrap fill", eBuffer_Wrap, 0, 0, {"buffer_fill", "b", "4", "1", "o", "8"}},
      {"fixed fill", eBuffer_Fixed, 0, 8, {"buffer_fill", "b", "40", "1", "o", "8"}},
      {"fast write", eBuffer_Fast, 40, 8, {"buffer_write", "b", "1", "o"}},
      {"fast poke", eBuffer_Fast, 0, 8, {"buffer_poke", "b", "40", "1", "o"}},
  };
  for (const Case& c : cases) {
    Buffer_FreeAll();
    ASSERT_EQ(Call("buffer_create", {64, c.kind, 1}).num(), 0) << c.name;
    Call("buffer_seek", {0, eBuffer_SeekStart, c.seek});
    g_ReentryStep = ReentryStep::Resize;
    g_ReentrySize = c.newSize;
    Run(c.call);
    IBuffer* buffer = Buffer_Get(0);
    ASSERT_NE(buffer, nullptr) << c.name;
    EXPECT_EQ(buffer->m_Size, c.newSize) << c.name;
    EXPECT_LE(buffer->m_UsedSize, c.newSize) << c.name;
    EXPECT_EQ(LastError(), "") << c.name;
  }
}

// The vertex-buffer built-ins read every argument before they take the vertices: a conversion
// that deletes the vertex buffer leaves them nothing to copy from, never its freed bytes.
TEST_F(BufferConversionReentryTest, DeletingTheVertexBufferDuringAConversion) {
  int index = -1;
  if (!Code_Function_Find("vertex_format_begin", &index)) VertexFormat_RegisterBuiltins();
  if (!Code_Function_Find("vertex_create_buffer", &index)) VertexBuffer_RegisterBuiltins();
  const std::vector<std::vector<const char*>> calls = {
      {"buffer_copy_from_vertex_buffer", "0", "0", "3", "1", "o"},
      {"buffer_copy_from_vertex_buffer", "0", "0", "3", "o", "0"},
      {"buffer_create_from_vertex_buffer", "0", "o", "1"},
      {"buffer_create_from_vertex_buffer_ext", "0", "o", "1", "0", "3"},
  };
  for (const auto& call : calls) {
    Buffer_FreeAll();
    VertexBuffer_FreeAll();
    VertexFormat_FreeAll();
    Call("buffer_create", {4096, eBuffer_Grow, 1});
    Call("buffer_create", {4096, eBuffer_Grow, 1});
    ReentryThreeVertices();
    g_ReentryStep = ReentryStep::DeleteVertices;
    Run(call);
    EXPECT_EQ(VertexBuffer_Get(0), nullptr) << call[0];
    TakeError();
  }
}

// Vertex buffers made from a script buffer read every argument before they take its bytes: a
// conversion that deletes the buffer leaves them no buffer, never its freed bytes.
TEST_F(BufferConversionReentryTest, DeletingTheSourceBufferDuringAVertexBufferConversion) {
  int index = -1;
  if (!Code_Function_Find("vertex_format_begin", &index)) VertexFormat_RegisterBuiltins();
  if (!Code_Function_Find("vertex_create_buffer", &index)) VertexBuffer_RegisterBuiltins();
  const std::vector<std::vector<const char*>> calls = {
      {"vertex_create_buffer_from_buffer", "b", "o"},
      {"vertex_create_buffer_from_buffer_ext", "b", "o", "0", "3"},
      {"vertex_create_buffer_from_buffer_ext", "b", "f", "o", "3"},
      {"vertex_create_buffer_from_buffer_ext", "b", "f", "0", "o"},
  };
  for (const auto& call : calls) {
    Buffer_FreeAll();
    VertexBuffer_FreeAll();
    VertexFormat_FreeAll();
    Call("vertex_format_begin", {});
    Call("vertex_format_add_position", {});
    const int32_t format = static_cast<int32_t>(Call("vertex_format_end", {}).num());
    ASSERT_EQ(Call("buffer_create", {4096, eBuffer_Fixed, 1}).num(), 0);
    Call("buffer_fill", {0, 0, eBuffer_U8, 7, 4096});
    g_ReentryStep = ReentryStep::Delete;
    g_ReentryAnswer = std::string(call[2]) == "o" ? format : 1.0;
    const Val made = ReentryCall(call, [format](const std::string& a) {
      return a == "o" ? Converting() : a == "b" ? Val(0) : a == "f" ? Val(format) : ReentryNumber(a);
    });
    EXPECT_EQ(made.num(), -1) << call[0] << " " << call.size();
    EXPECT_EQ(Buffer_Get(0), nullptr) << call[0] << " " << call.size();
    EXPECT_EQ(VertexBuffer_Get(0), nullptr) << call[0] << " " << call.size();
    TakeError();
  }
}

}  // namespace buffer_conversion_reentry_test
