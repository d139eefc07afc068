// Surfaces bound at slots 1-3 on the GL back end: a random sequence of sets, slot sets, resets and
// draws, checked against a small model of the target stack. A program that writes only its first
// output leaves the surfaces at the other slots as they were; one that writes four outputs fills
// each bound slot with its own.
#include <GL/glcorearb.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <random>
#include <vector>

#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/Primitives.h"
#include "runner/Graphics_API/ShaderProgram.h"
#include "runner/Graphics_API/TextureStage.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Support/GameFile.h"
#include "tests/runner/Graphics/SurfaceGlFixture.h"
#include "tests/runner/Graphics_API/ShaderTestSupport.h"

namespace surface_slots_gl_test {

using surfacegl::kSurf;
using surfacegl::SurfaceGlTest;

const char kFourVertex[] =
    "#version 330 core\n"
    "layout(std140) uniform Matrices { mat4 lw_Matrices[5]; };\n"
    "in vec3 POSITION0;\n"
    "in vec4 COLOR0;\n"
    "out vec4 v_colour;\n"
    "void main() {\n"
    "  gl_Position = lw_Matrices[4] * vec4(POSITION0, 1.0);\n"
    "  v_colour = COLOR0;\n"
    "}\n";

// Each output a different order of the colour's channels: four names, an array, and four names
// declared out of order, two of them written through a function's out parameters.
const char* const kFourPixel[] = {
    "#version 330 core\n"
    "in vec4 v_colour;\n"
    "layout(location = 0) out vec4 o_first;\n"
    "layout(location = 1) out vec4 o_second;\n"
    "layout(location = 2) out vec4 o_third;\n"
    "layout(location = 3) out vec4 o_fourth;\n"
    "void main() {\n"
    "  o_first = v_colour;\n"
    "  o_second = v_colour.gbra;\n"
    "  o_third = v_colour.brga;\n"
    "  o_fourth = v_colour.bgra;\n"
    "}\n",
    "#version 330 core\n"
    "in vec4 v_colour;\n"
    "/* out vec4 o_unused; */\n"
    "layout(location = 0) out vec4 o_all[4];\n"
    "void main() {\n"
    "  o_all[0] = v_colour;\n"
    "  o_all[1] = v_colour.gbra;\n"
    "  o_all[2] = v_colour.brga;\n"
    "  o_all[3] = v_colour.bgra;\n"
    "}\n",
    "#version 330 core\n"
    "in vec4 v_colour;\n"
    "layout(location = 3) out vec4 o_fourth;\n"
    "layout(location = 1) out vec4 o_second;\n"
    "layout(location = 2) out vec4 o_third;\n"
    "layout(location = 0) out vec4 o_first;\n"
    "void Orders(vec4 c, out vec4 first, out vec4 second) { first = c; second = c.gbra; }\n"
    "void main() {\n"
    "  Orders(v_colour, o_first, o_second);\n"
    "  o_third = v_colour.brga;\n"
    "  o_fourth = v_colour.bgra;\n"
    "}\n",
};

datafile::ShaderDef FourOutputs(const char* pixel) {
  datafile::ShaderDef s;
  s.name = "shd_four";
  s.texts[0] = kFourVertex;
  s.texts[1] = pixel;
  datafile::ShaderStageDef v;
  v.constantBuffers = {{"Matrices", 5, 320}};
  v.uniforms = {{"lw_Matrices", 0, 0, 320, 3, 4, 4, 5}};
  v.inputs = {{"POSITION", 0}, {"COLOR", 0}};
  v.bytecode = {0x44, 0x58, 0x42, 0x43};
  s.vertex = v;
  s.pixel = datafile::ShaderStageDef{};
  return s;
}

struct Rgb {
  uint32_t r, g, b;
};

// As a surface pixel reads back: 0xAABBGGRR.
uint32_t Read(Rgb c) { return 0xFF000000u | c.b << 16 | c.g << 8 | c.r; }

// What the four-output program writes at each slot for a draw of colour c.
Rgb AtSlot(Rgb c, int slot) {
  switch (slot) {
    case 1: return Rgb{c.g, c.b, c.r};
    case 2: return Rgb{c.b, c.r, c.g};
    case 3: return Rgb{c.b, c.g, c.r};
    default: return c;
  }
}

constexpr int kSurfaces = 6;
constexpr int kDepth = 3;

class SurfaceSlotsGlTest : public SurfaceGlTest {
 protected:
  void TearDown() override {
    if (window_ != nullptr) {
      FlushVertexBatch();
      Shader_FreeAll();
    }
    SurfaceGlTest::TearDown();
  }

  // A whole-surface rectangle into the targets in force.
  static void Fill(Rgb c) {
    GR_SetDrawColour(c.b << 16 | c.g << 8 | c.r);
    GR_Draw_Rectangle(-1, -1, kSurf + 1, kSurf + 1, false);
  }

  // Four fresh surfaces filled with `c`, then bound at slots 0 to 3.
  void BindFourSurfaces(Rgb c, int32_t (&ids)[4]) {
    for (int32_t& id : ids) {
      id = static_cast<int32_t>(CallReal("surface_create", {Real(kSurf), Real(kSurf)}));
      ASSERT_EQ(CallReal("surface_set_target", {Real(id)}), 1);
      Fill(c);
      ASSERT_EQ(CallReal("surface_reset_target", {}), 1);
    }
    ASSERT_EQ(CallReal("surface_set_target", {Real(ids[0])}), 1);
    for (int slot = 1; slot < 4; ++slot)
      ASSERT_EQ(CallReal("surface_set_target_ext", {Real(slot), Real(ids[slot])}), 1);
  }

  shadertest::ShaderFile file_;
};

TEST_F(SurfaceSlotsGlTest, SlotsOneToThreeKeepWhatTheProgramDoesNotWrite) {
  GR_ResetTextureStages();  // as a scene starts: shapes are drawn with the white texture
  for (uint32_t seed = 0; seed < 9; ++seed) {
    const char* const pixel = kFourPixel[seed % std::size(kFourPixel)];
    file_.shaders = {FourOutputs(pixel)};
    ASSERT_TRUE(file_.Build());
    ASSERT_TRUE(file_.Read("SHDR", Shader_Load)) << g_GameFile.corruption;
    ASSERT_GE(Shader_Get(0)->program, 0) << Shader_Get(0)->errorText;
    std::mt19937 rng(seed);
    auto below = [&rng](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
    auto colour = [&below] {
      auto level = [&below] { return static_cast<uint32_t>(below(6) * 0x33); };
      return Rgb{level(), level(), level()};
    };
    std::array<int32_t, kSurfaces> ids{};
    std::array<Rgb, kSurfaces> held{};
    for (int i = 0; i < kSurfaces; ++i) {
      ids[i] = static_cast<int32_t>(CallReal("surface_create", {Real(kSurf), Real(kSurf)}));
      ASSERT_EQ(CallReal("surface_set_target", {Real(ids[i])}), 1);
      held[i] = colour();
      Fill(held[i]);
      ASSERT_EQ(CallReal("surface_reset_target", {}), 1);
    }
    // The model: surfaces (by index) at slots 0..3, -1 for none, and what each set saved.
    std::array<int, 4> bound = {-1, -1, -1, -1};
    std::vector<std::array<int, 4>> saved;
    auto unbound = [&] {
      std::vector<int> free;
      for (int i = 0; i < kSurfaces; ++i)
        if (std::find(bound.begin(), bound.end(), i) == bound.end()) free.push_back(i);
      return free[static_cast<size_t>(below(static_cast<int>(free.size())))];
    };
    // Slot sets and four-output draws weigh double.
    enum Op { kSet, kSetExt, kSetExt2, kReset, kPlain, kFour, kFour2, kClear, kOps };
    for (int step = 0; step < 80; ++step) {
      const int op = below(kOps);
      if (op == kSet && saved.size() < kDepth) {
        const int s = unbound();
        ASSERT_EQ(CallReal("surface_set_target", {Real(ids[s])}), 1);
        saved.push_back(bound);
        bound[0] = s;
      } else if ((op == kSetExt || op == kSetExt2) && bound[0] >= 0) {
        const int slot = 1 + below(3);
        const int s = unbound();
        ASSERT_EQ(CallReal("surface_set_target_ext", {Real(slot), Real(ids[s])}), 1);
        bound[static_cast<size_t>(slot)] = s;
      } else if (op == kReset && !saved.empty()) {
        ASSERT_EQ(CallReal("surface_reset_target", {}), 1);
        bound = saved.back();
        saved.pop_back();
      } else if (op >= kPlain && bound[0] >= 0) {
        // A clear reaches every bound target; it is done with the next draw into them.
        const bool clear = op == kClear;
        const bool four = op == kFour || op == kFour2;
        const Rgb c = colour();
        if (clear) {
          GR_Draw_Clear(Read(c));
        } else {
          if (four) Direct_shader_set(0);
          Fill(c);
          if (four) Direct_shader_reset();
        }
        for (int slot = 0; slot < 4; ++slot)
          if (bound[slot] >= 0 && (clear || four || slot == 0)) held[bound[slot]] = clear ? c : AtSlot(c, slot);
        if (clear) continue;
        for (int i = 0; i < kSurfaces; ++i)
          for (const int at : {0, kSurf - 1}) {
            const double pixel = CallReal("surface_getpixel_ext", {Real(ids[i]), Real(at), Real(at)});
            ASSERT_EQ(static_cast<uint32_t>(pixel), Read(held[i]))
                << "seed " << seed << " step " << step << " surface " << i << " at " << at
                << (four ? " after a four-output draw" : " after a plain draw");
          }
      }
    }
    while (!saved.empty()) {
      ASSERT_EQ(CallReal("surface_reset_target", {}), 1);
      saved.pop_back();
    }
    for (const int32_t id : ids) Call("surface_free", {Real(id)});
  }
}

// With the screen at slot 0, a surface set at slot 1 is the only target drawn to; a clear of a
// viewport other than its own is drawn, and reaches it.
TEST_F(SurfaceSlotsGlTest, APartialClearReachesASurfaceBoundOnlyAtASlotAboveZero) {
  GR_ResetTextureStages();
  const int32_t id = static_cast<int32_t>(CallReal("surface_create", {Real(kSurf), Real(kSurf)}));
  ASSERT_EQ(CallReal("surface_set_target", {Real(id)}), 1);
  Fill(Rgb{0xFF, 0, 0});
  ASSERT_EQ(CallReal("surface_reset_target", {}), 1);
  ASSERT_EQ(CallReal("surface_set_target_ext", {Real(1), Real(id)}), 1);
  GR_SetViewport(0, 0, kSurf / 2, kSurf / 2);
  GR_Draw_Clear(Read(Rgb{0, 0x99, 0xFF}));
  FlushVertexBatch();
  EXPECT_EQ(static_cast<uint32_t>(CallReal("surface_getpixel_ext", {Real(id), Real(1), Real(1)})),
            Read(Rgb{0, 0x99, 0xFF}));
  EXPECT_EQ(static_cast<uint32_t>(CallReal("surface_getpixel_ext", {Real(id), Real(kSurf - 1), Real(kSurf - 1)})),
            Read(Rgb{0xFF, 0, 0}));
}


// Four-output programs declared in ways a reader of the source can take wrongly; the first five
// make their outputs through the preprocessor.
const char* const kDeclaredOddly[] = {
    // an output named by a macro
    "#version 330 core\n"
    "#define SECOND o_second\n"
    "in vec4 v_colour;\n"
    "layout(location = 0) out vec4 o_first;\n"
    "layout(location = 1) out vec4 SECOND;\n"
    "layout(location = 2) out vec4 o_third;\n"
    "layout(location = 3) out vec4 o_fourth;\n"
    "void main() { o_first = v_colour; o_second = v_colour.gbra; o_third = v_colour.brga;"
    " o_fourth = v_colour.bgra; }\n",
    // outputs declared by a function-like macro
    "#version 330 core\n"
    "#define OUTPUT(n, l) layout(location = l) out vec4 n\n"
    "in vec4 v_colour;\n"
    "layout(location = 0) out vec4 o_first;\n"
    "OUTPUT(o_second, 1);\n"
    "OUTPUT(o_third, 2);\n"
    "OUTPUT(o_fourth, 3);\n"
    "void main() { o_first = v_colour; o_second = v_colour.gbra; o_third = v_colour.brga;"
    " o_fourth = v_colour.bgra; }\n",
    // the keyword through a macro
    "#version 330 core\n"
    "#define OUT out\n"
    "in vec4 v_colour;\n"
    "layout(location = 0) out vec4 o_first;\n"
    "layout(location = 1) OUT vec4 o_second;\n"
    "layout(location = 2) OUT vec4 o_third;\n"
    "layout(location = 3) OUT vec4 o_fourth;\n"
    "void main() { o_first = v_colour; o_second = v_colour.gbra; o_third = v_colour.brga;"
    " o_fourth = v_colour.bgra; }\n",
    // names pasted together
    "#version 330 core\n"
    "#define O(n) o_##n\n"
    "in vec4 v_colour;\n"
    "layout(location = 0) out vec4 o_first;\n"
    "layout(location = 1) out vec4 O(second);\n"
    "layout(location = 2) out vec4 O(third);\n"
    "layout(location = 3) out vec4 O(fourth);\n"
    "void main() { o_first = v_colour; o_second = v_colour.gbra; o_third = v_colour.brga;"
    " o_fourth = v_colour.bgra; }\n",
    // the keyword split over two lines joined by a backslash
    "#version 330 core\n"
    "in vec4 v_colour;\n"
    "layout(location = 0) out vec4 o_first;\n"
    "layout(location = 1) o\\\nut vec4 o_second;\n"
    "layout(location = 2) out vec4 o_third;\n"
    "layout(location = 3) out vec4 o_fourth;\n"
    "void main() { o_first = v_colour; o_second = v_colour.gbra; o_third = v_colour.brga;"
    " o_fourth = v_colour.bgra; }\n",
    // four names in one statement, placed by the linker
    "#version 330 core\n"
    "in vec4 v_colour;\n"
    "out vec4 o_first, o_second, o_third, o_fourth;\n"
    "void main() { o_first = v_colour; o_second = v_colour.gbra; o_third = v_colour.brga;"
    " o_fourth = v_colour.bgra; }\n",
    // an array by its type, from slot 1
    "#version 330 core\n"
    "in vec4 v_colour;\n"
    "layout(location = 0) out vec4 o_first;\n"
    "layout(location = 1) out vec4[3] o_rest;\n"
    "void main() { o_first = v_colour; o_rest[0] = v_colour.gbra; o_rest[1] = v_colour.brga;"
    " o_rest[2] = v_colour.bgra; }\n",
    // a branch the preprocessor drops, holding an output that would not compile
    "#version 330 core\n"
    "in vec4 v_colour;\n"
    "layout(location = 0) out vec4 o_first;\n"
    "#if 1\n"
    "layout(location = 1) out vec4 o_second;\n"
    "layout(location = 2) out vec4 o_third;\n"
    "layout(location = 3) out vec4 o_fourth;\n"
    "#else\n"
    "out vec4 o_none(\n"
    "#endif\n"
    "void main() { o_first = v_colour; o_second = v_colour.gbra; o_third = v_colour.brga;"
    " o_fourth = v_colour.bgra; }\n",
};

TEST_F(SurfaceSlotsGlTest, EveryOutputReachesItsSlotHoweverItIsDeclared) {
  GR_ResetTextureStages();
  for (size_t k = 0; k < std::size(kDeclaredOddly); ++k) {
    file_.shaders = {FourOutputs(kDeclaredOddly[k])};
    ASSERT_TRUE(file_.Build());
    ASSERT_TRUE(file_.Read("SHDR", Shader_Load)) << g_GameFile.corruption;
    ASSERT_GE(Shader_Get(0)->program, 0) << "program " << k << ": " << Shader_Get(0)->errorText;
    int32_t ids[4];
    ASSERT_NO_FATAL_FAILURE(BindFourSurfaces(Rgb{0, 0, 0}, ids));
    const Rgb c{0x33, 0x99, 0xFF};
    Direct_shader_set(0);
    Fill(c);
    Direct_shader_reset();
    for (int slot = 0; slot < 4; ++slot)
      EXPECT_EQ(static_cast<uint32_t>(CallReal("surface_getpixel_ext", {Real(ids[slot]), Real(2), Real(2)})),
                Read(AtSlot(c, slot)))
          << "program " << k << " slot " << slot;
    ASSERT_EQ(CallReal("surface_reset_target", {}), 1);
    for (const int32_t id : ids) Call("surface_free", {Real(id)});
  }
}

// Arrays that fill fewer slots than are bound: the slots after an array's last element get no
// draw buffer (this rasteriser leaves them alone either way, so the draw buffers are read too).
struct ShortArray {
  const char* pixel;
  uint32_t written;  // bit i: slot i
};
const ShortArray kShortArrays[] = {
    {"#version 330 core\n"
     "in vec4 v_colour;\n"
     "layout(location = 0) out vec4 o_pair[2];\n"
     "void main() { o_pair[0] = v_colour; o_pair[1] = v_colour.gbra; }\n",
     0x3},
    // the array first, a plain output after it in the same statement
    {"#version 330 core\n"
     "in vec4 v_colour;\n"
     "out vec4 o_pair[2], o_third;\n"
     "void main() { o_pair[0] = v_colour; o_pair[1] = v_colour.gbra; o_third = v_colour.brga; }\n",
     0x7},
    // a size written in hexadecimal with a suffix, then an output past a slot left alone
    {"#version 330 core\n"
     "in vec4 v_colour;\n"
     "layout(location = 0) out vec4 o_pair[0x2u];\n"
     "layout(location = 3) out vec4 o_fourth;\n"
     "void main() { o_pair[0] = v_colour; o_pair[1] = v_colour.gbra; o_fourth = v_colour.bgra; }\n",
     0xB},
    // an array by its type, of one element
    {"#version 330 core\n"
     "in vec4 v_colour;\n"
     "layout(location = 2) out vec4[1] o_third;\n"
     "void main() { o_third[0] = v_colour.brga; }\n",
     0x4},
};

TEST_F(SurfaceSlotsGlTest, SlotsPastAShortArrayKeepTheirPixels) {
  GR_ResetTextureStages();
  for (size_t k = 0; k < std::size(kShortArrays); ++k) {
    file_.shaders = {FourOutputs(kShortArrays[k].pixel)};
    ASSERT_TRUE(file_.Build());
    ASSERT_TRUE(file_.Read("SHDR", Shader_Load)) << g_GameFile.corruption;
    ASSERT_GE(Shader_Get(0)->program, 0) << "program " << k << ": " << Shader_Get(0)->errorText;
    const Rgb before{0x66, 0x00, 0xCC};
    int32_t ids[4];
    ASSERT_NO_FATAL_FAILURE(BindFourSurfaces(before, ids));
    const Rgb c{0x33, 0x99, 0xFF};
    Direct_shader_set(0);
    Fill(c);
    Direct_shader_reset();
    FlushVertexBatch();
    auto getIntegerv = reinterpret_cast<PFNGLGETINTEGERVPROC>(SDL_GL_GetProcAddress("glGetIntegerv"));
    ASSERT_NE(getIntegerv, nullptr);
    for (int slot = 0; slot < 4; ++slot) {
      const bool written = (kShortArrays[k].written >> slot & 1u) != 0;
      GLint buffer = -1;
      getIntegerv(GL_DRAW_BUFFER0 + static_cast<GLenum>(slot), &buffer);
      EXPECT_EQ(buffer, written ? static_cast<GLint>(GL_COLOR_ATTACHMENT0 + slot) : GL_NONE)
          << "program " << k << " slot " << slot;
    }
    for (int slot = 0; slot < 4; ++slot) {
      const bool written = (kShortArrays[k].written >> slot & 1u) != 0;
      EXPECT_EQ(static_cast<uint32_t>(CallReal("surface_getpixel_ext", {Real(ids[slot]), Real(2), Real(2)})),
                Read(written ? AtSlot(c, slot) : before))
          << "program " << k << " slot " << slot;
    }
    ASSERT_EQ(CallReal("surface_reset_target", {}), 1);
    for (const int32_t id : ids) Call("surface_free", {Real(id)});
  }
}

// Eight nested sets leave the device target stack no level to bind each target alone in: a
// partial clear still reaches the surface at slot 1, and drawing goes on into the same targets.
TEST_F(SurfaceSlotsGlTest, APartialClearReachesEveryTargetWithTheTargetStackFull) {
  GR_ResetTextureStages();
  const Rgb red{0xFF, 0, 0}, clear{0, 0x99, 0xFF}, green{0, 0xFF, 0};
  std::vector<int32_t> ids;
  for (int i = 0; i < 9; ++i) {
    ids.push_back(static_cast<int32_t>(CallReal("surface_create", {Real(kSurf), Real(kSurf)})));
    ASSERT_EQ(CallReal("surface_set_target", {Real(ids.back())}), 1);
    Fill(red);
    ASSERT_EQ(CallReal("surface_reset_target", {}), 1);
  }
  for (int i = 0; i < 8; ++i) ASSERT_EQ(CallReal("surface_set_target", {Real(ids[i])}), 1);
  ASSERT_EQ(GR_TargetLevel(), kTargetStackLevels - 1);
  ASSERT_EQ(CallReal("surface_set_target_ext", {Real(1), Real(ids[8])}), 1);
  GR_SetViewport(0, 0, kSurf / 2, kSurf / 2);
  GR_Draw_Clear(Read(clear));
  GR_SetViewport(0, 0, kSurf, kSurf);
  Fill(green);
  FlushVertexBatch();
  auto pixel = [this](int32_t id, int at) {
    return static_cast<uint32_t>(CallReal("surface_getpixel_ext", {Real(id), Real(at), Real(at)}));
  };
  EXPECT_EQ(pixel(ids[7], 1), Read(green));
  EXPECT_EQ(pixel(ids[8], 1), Read(clear));
  EXPECT_EQ(pixel(ids[8], kSurf - 1), Read(red));
  EXPECT_EQ(pixel(ids[6], 1), Read(red));
  EXPECT_EQ(static_cast<int32_t>(CallReal("surface_get_target_ext", {Real(1)})), ids[8]);
  for (int i = 0; i < 8; ++i) ASSERT_EQ(CallReal("surface_reset_target", {}), 1);
  for (const int32_t id : ids) Call("surface_free", {Real(id)});
}

}  // namespace surface_slots_gl_test
