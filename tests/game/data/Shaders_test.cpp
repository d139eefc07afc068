// The generated shaders: the SHDR chunk of the game's data file read back through the runner on
// the GL back end (SDL's offscreen driver), every shader compiled and every uniform the manifest
// lists found by shader_get_uniform; the chunk the same from any copy of the manifest; and the
// generator's refusals of sources that do not match the manifest.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "game/data/GeneratedGame.h"
#include "game/framework/EntryNames.h"
#include "gamedata/generator/GameData.h"
#include "gamedata/generator/Manifest.h"
#include "gamedata/generator/ShaderAssets.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_Shader.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/Primitives.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/Shader.h"
#include "runner/Graphics_API/ShaderProgram.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Support/GameFile.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ErrorCapture.h"
#include "testkit/ScratchDir.h"
#include "tests/runner/Graphics_API/GlShaderScreen.h"
#include "tools/datafile/DataFile.h"

namespace gamedata {
namespace {

using xyl::test::GameManifest;
using xyl::test::GeneratedGameFile;

// Copies the chunk from its own offset, not from its payload, so the header bytes are compared
// along with the contents. A file without the chunk gives an empty vector; the caller asserts that
// its first chunk is not empty, so two missing chunks can't pass as equal.
std::vector<uint8_t> ShaderChunk(const datafile::DataFile& file) {
  const datafile::ChunkInfo* c = file.layout.Find("SHDR");
  if (c == nullptr) return {};
  return {file.bytes.begin() + c->offset, file.bytes.begin() + c->payloadOffset + c->size};
}

// Side of the offscreen screen in pixels. The rectangles the drawing tests use reach to 13, so
// they and the pixels read back lie inside it.
constexpr int kSize = 16;

// Opens a small GL screen and loads the generated shader chunk into the runner for each test.
// Tests then reach the shaders through Call, which goes by builtin name as a script would, or
// through the Direct_ functions, and read the drawn pixels with At.
class GeneratedShaders : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    // Without a usable GL screen the test is skipped, not failed. GoogleTest still runs TearDown
    // after a skip here, so Close is also reached when Open did not succeed.
    if (!screen_.Open(kSize, &why)) GTEST_SKIP() << why;
    int index = -1;
    // The fixture is set up again for each test in the same process, so the builtins are
    // registered only if a lookup doesn't find them already.
    if (!Code_Function_Find("shader_set", &index)) Shader_RegisterBuiltins();
    const datafile::DataFile& file = GeneratedGameFile();
    ASSERT_TRUE(file.ok()) << file.error;
    bytes_ = file.bytes;
    const datafile::ChunkInfo* c = file.layout.Find("SHDR");
    ASSERT_NE(c, nullptr);
    // The first two arguments give the chunk's payload and its length; the last two are the start
    // and end of the whole file image. All of them point into bytes_, the fixture's own copy.
    ASSERT_TRUE(Shader_Load(bytes_.data() + c->payloadOffset, c->size, bytes_.data(), bytes_.data() + bytes_.size()))
        << g_GameFile.corruption;
  }
  void TearDown() override {
    for (RValue& v : values_) RValue_Free(&v);
    screen_.Close();
  }
  // The returned pointer belongs to values_ and stays good until TearDown frees the values, so a
  // test can pass it straight into Call without freeing it.
  RValue* Arg(double d) {
    values_.emplace_back();
    RValue_InitUnset(&values_.back());
    RValue_SetReal(&values_.back(), d);
    return &values_.back();
  }
  RValue* Arg(const std::string& t) {
    values_.emplace_back();
    RValue_InitUnset(&values_.back());
    RValue_SetString(&values_.back(), t.c_str());
    return &values_.back();
  }
  // Finds the builtin's index by name, calls it with no self or other instance, and takes the
  // argument count from the vector. The result has to be a real; its number is copied out before
  // the value is freed.
  double Call(const char* name, std::vector<RValue*> args) {
    int index = -1;
    EXPECT_TRUE(Code_Function_Find(name, &index)) << name;
    RValue result;
    RValue_InitUnset(&result);
    CallBuiltinByIndex(nullptr, nullptr, &result, static_cast<int>(args.size()), index, args.data());
    EXPECT_EQ(result.kind, VALUE_REAL) << name;
    const double d = result.val;
    RValue_Free(&result);
    return d;
  }
  uint32_t At(int x, int y) { return screen_.At(x, y); }

  disptest::GlShaderScreen screen_;
  std::vector<uint8_t> bytes_;
  // A deque because adding at its end leaves earlier elements where they are. In
  // Call("shader_get_uniform", {Arg(i), Arg(name)}) both pointers are collected before the call; a
  // vector could move the first value while adding the second.
  std::deque<RValue> values_;
  // Built with the fixture, before SetUp runs, so messages printed while the shaders load are
  // captured too and a test can search them afterwards.
  ConsoleCapture consoles_;
  ErrorCapture errors_;
};

TEST_F(GeneratedShaders, EveryShaderIsThereByNameAndCompiles) {
  // The position in this list is the expected shader index, so the order matters as much as the
  // names.
  const char* const names[] = {"sh_after_flash", "sh_targeted", "sh_taser",    "sh_hit_flash",
                               "sh_unused_4",    "sh_outline",  "sh_wall_alpha", "sh_aura_soft"};
  // Fatal on a mismatch, because the loop below dereferences Shader_Get(i) for each of the eight.
  ASSERT_EQ(Shader_Count(), 8);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(Shader_Get(i)->name, names[i]);
    EXPECT_EQ(Shader_FindByName(names[i]), i);
    EXPECT_EQ(Call("shader_is_compiled", {Arg(i)}), 1.0) << Shader_Get(i)->errorText;
    EXPECT_GE(Shader_Get(i)->program, 0);
    // The runner fills the matrices and binds the sprite's page by these names.
    EXPECT_GE(Shader_Get(i)->builtinUniform[kLwMatrices], 0);
    EXPECT_EQ(Shader_Get(i)->baseSampler, 0);
  }
  EXPECT_EQ(consoles_.Main().find("Invalid shader"), std::string::npos) << consoles_.Main();
}

TEST_F(GeneratedShaders, ShaderGetUniformFindsEveryListedUniform) {
  // Counts the pairs checked: with an empty manifest list the loops would pass without looking at
  // anything.
  size_t listed = 0;
  for (const ShaderEntry& s : GameManifest().shaders) {
    for (const auto& [name, type] : s.uniforms) {
      EXPECT_GE(Call("shader_get_uniform", {Arg(s.index), Arg(name)}), 0.0) << s.name << " " << name;
      ++listed;
    }
    // An undeclared name must give -1; this shows that the check for 0 or more above can tell
    // found from not found.
    EXPECT_EQ(Call("shader_get_uniform", {Arg(s.index), Arg(std::string("not_declared"))}), -1.0) << s.name;
  }
  EXPECT_EQ(listed, 9u);  // u_seed, the outline's six, the wall's alpha, the soft composite's size
}

TEST_F(GeneratedShaders, TheHitFlashDrawsTheShapeWhite) {
  FlushVertexBatch();
  Display_BindScreenTarget();
  ASSERT_TRUE(Display_Clear(0xFF000000u, 1.0f, 7));
  // Red makes the test tell something: a shader that just passed the draw colour through would
  // leave 0xFF0000FF at (3, 3), not white.
  GR_SetDrawColour(0x0000FF);  // red (0xBBGGRR)
  Direct_shader_set(Shader_FindByName("sh_hit_flash"));
  GR_Draw_Rectangle(2, 2, 5, 5, false);
  Direct_shader_reset();
  // Drawn after the reset as a control: it must come out in the plain draw colour, which shows the
  // shader no longer applies.
  GR_Draw_Rectangle(10, 10, 13, 13, false);
  // Pixels are read as 0xAABBGGRR.
  EXPECT_EQ(At(3, 3), 0xFFFFFFFFu);
  EXPECT_EQ(At(11, 11), 0xFF0000FFu);
  // A point between the two rectangles keeps the clear colour, so neither shape has spilled over
  // the screen.
  EXPECT_EQ(At(8, 8), 0xFF000000u);
}

// The tile wall block draws its faded copies through shader 6 with the fade in "u_alpha".
TEST_F(GeneratedShaders, TheWallShaderScalesTheAlphaByUAlpha) {
  FlushVertexBatch();
  Display_BindScreenTarget();
  ASSERT_TRUE(Display_Clear(0xFF000000u, 1.0f, 7));
  GR_SetDrawColour(0xFFFFFF);
  const int wall = Shader_FindByName("sh_wall_alpha");
  ASSERT_EQ(wall, 6);
  const double uniform = Call("shader_get_uniform", {Arg(wall), Arg(std::string("u_alpha"))});
  ASSERT_GE(uniform, 0.0);
  Direct_shader_set(wall);
  // The builtin's argument layout: first the handle from shader_get_uniform, then the value. The
  // count of 2 passed below covers both.
  RValue args[2];
  RValue_InitUnset(&args[0]);
  RValue_InitUnset(&args[1]);
  RValue_SetReal(&args[0], uniform);
  RValue_SetReal(&args[1], 0.25);
  Direct_shader_set_uniform_f(2, args);
  GR_Draw_Rectangle(2, 2, 5, 5, false);
  Direct_shader_reset();
  GR_Draw_Rectangle(10, 10, 13, 13, false);
  // A quarter of white over black; the plain rectangle whole.
  const uint32_t faded = At(3, 3);
  // 0.25 of 255 is 63.75, so the low byte (red) should be about 64; the tolerance of 3 allows for
  // rounding in the blend.
  EXPECT_NEAR(static_cast<int>(faded & 0xFF), 64, 3);
  EXPECT_EQ(At(11, 11), 0xFFFFFFFFu);
}

TEST(GeneratedShaderChunk, IsTheSameFromAnyCopyOfTheManifest) {
  const datafile::DataFile& file = GeneratedGameFile();
  ASSERT_TRUE(file.ok()) << file.error;
  const std::vector<uint8_t> chunk = ShaderChunk(file);
  ASSERT_FALSE(chunk.empty());
  // A copy elsewhere, with its shader folder beside it.
  testkit::ScratchDir scratch("shadercopy");
  // The manifest folder and the shader folder are siblings, and the loader looks for the sources
  // in ../shaders from the manifest, so both are copied under the same parent.
  const std::filesystem::path source = std::filesystem::path(KW_MANIFEST_DIR).parent_path();
  std::filesystem::copy(source / "manifest", scratch.path() / "manifest", std::filesystem::copy_options::recursive);
  std::filesystem::copy(source / "shaders", scratch.path() / "shaders", std::filesystem::copy_options::recursive);
  Manifest copy;
  std::string error;
  ASSERT_TRUE(LoadManifest(scratch.File("manifest"), &copy, &error)) << error;
  BuildReport report;
  const datafile::DataFile again = BuildGameData(copy, xyl::GameCode_SortedNames(), &report);
  ASSERT_TRUE(again.ok()) << again.error;
  // Only the shader chunk is compared, so the test says nothing about the rest of the two files. A
  // path or folder name leaking into the chunk would make it differ.
  EXPECT_EQ(ShaderChunk(again), chunk);
}

// The outline's uniforms sit where std140 puts them, which is where the GL back end reads them.
TEST(GeneratedShaderChunk, UniformOffsetsFollowTheBlockLayout) {
  std::vector<std::optional<datafile::ShaderDef>> defs;
  std::string error;
  ASSERT_TRUE(BuildShaderDefs(GameManifest(), &defs, &error)) << error;
  ASSERT_EQ(defs.size(), 8u);
  const datafile::ShaderDef& outline = *defs[5];
  ASSERT_TRUE(outline.pixel.has_value());
  struct Want {
    const char* name;
    int32_t offset, size, columns;
  };
  // Traced by the std140 rules: size fills 0 to 8 and thick 8 to 12. oColor, a vec3, aligns to 16
  // and ends at 28, where accuracy fits in directly. tol takes 32 to 36, and uvs, a vec4, moves up
  // to 48 and ends at 64, the buffer size expected below.
  const Want want[] = {{"size", 0, 8, 2}, {"thick", 8, 4, 1}, {"oColor", 16, 12, 3},
                       {"accuracy", 28, 4, 1}, {"tol", 32, 4, 1}, {"uvs", 48, 16, 4}};
  ASSERT_EQ(outline.pixel->uniforms.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(want[i].name);
    const auto& u = outline.pixel->uniforms[i];
    EXPECT_EQ(u.name, want[i].name);
    EXPECT_EQ(u.offset, want[i].offset);
    EXPECT_EQ(u.size, want[i].size);
    EXPECT_EQ(u.columns, want[i].columns);
    // Zero elements marks a plain member; the matrix array below has 5.
    EXPECT_EQ(u.elements, 0);
  }
  ASSERT_EQ(outline.pixel->constantBuffers.size(), 1u);
  EXPECT_EQ(outline.pixel->constantBuffers[0].size, 64u);
  const auto& matrices = outline.vertex->uniforms.at(0);
  EXPECT_EQ(matrices.name, "lw_Matrices");
  // Five matrices of 4 x 4 floats at 4 bytes each: 5 * 64 = 320.
  EXPECT_EQ(matrices.size, 320);
  EXPECT_EQ(matrices.rows, 4);
  EXPECT_EQ(matrices.elements, 5);
  EXPECT_EQ(outline.attributes, (std::vector<std::string>{"POSITION0", "COLOR0", "TEXCOORD0"}));
}

// Sources that do not match what the manifest says stop the build with a message naming them.
TEST(GeneratedShaderChunk, RefusesSourcesThatDoNotMatchTheManifest) {
  const std::string vertex = GameManifest().shaders.at(0).vertexSource;
  // Builds a one-shader entry in which only the fragment declarations and the listed uniforms
  // vary. The fixed sampler line is in no case's list, yet the expected messages never complain of
  // it: samplers need no entry in the manifest.
  auto entry = [&](const std::string& fragment, std::vector<std::pair<std::string, std::string>> uniforms) {
    ShaderEntry e;
    e.name = "sh_test";
    e.vertexFile = "sh_sprite.vsh";
    e.fragmentFile = "sh_test.fsh";
    e.vertexSource = vertex;
    e.fragmentSource = "#version 330 core\nuniform sampler2D lw_BaseTexture;\n" + fragment + "void main() {}\n";
    e.uniforms = std::move(uniforms);
    return e;
  };
  const std::string block = "layout(std140) uniform PixelParams {\n  float u_seed;\n};\n";
  struct Case {
    ShaderEntry entry;
    const char* error;
  };
  // A commented-out declaration counts as none. The dvec2 case is also listed as float, but the
  // layout refusal comes first. In the last case the block is never closed, so the reader runs on
  // into "void main" and takes main for a member of type void.
  const Case cases[] = {
      {entry("", {{"u_seed", "float"}}),
       "sh_test: the uniform u_seed that shaders.json lists is not declared in sh_sprite.vsh, sh_test.fsh"},
      {entry("// uniform float u_seed;\n", {{"u_seed", "float"}}),
       "sh_test: the uniform u_seed that shaders.json lists is not declared in sh_sprite.vsh, sh_test.fsh"},
      {entry(block, {{"u_seed", "vec2"}}), "sh_test: the uniform u_seed is a float in the source but a vec2 in shaders.json"},
      {entry(block, {}), "sh_test: sh_sprite.vsh, sh_test.fsh declares the uniform u_seed, which shaders.json does not list"},
      {entry("uniform float u_seed;\n", {{"u_seed", "float"}}),
       "sh_test (sh_test.fsh): the uniform u_seed is declared outside a uniform block; the generator lays out only block "
       "members and sampler2D samplers"},
      {entry("layout(std140) uniform PixelParams {\n  dvec2 u_seed;\n};\n", {{"u_seed", "float"}}),
       "sh_test (sh_test.fsh): the uniform u_seed of block PixelParams has the type dvec2, which the generator cannot lay out"},
      {entry("layout(std140) uniform PixelParams {\n  float u_seed;\n", {{"u_seed", "float"}}),
       "sh_test (sh_test.fsh): the uniform main of block PixelParams has the type void, which the generator cannot lay out"},
  };
  for (const Case& c : cases) {
    Manifest m;
    m.shaders = {c.entry};
    std::vector<std::optional<datafile::ShaderDef>> defs;
    std::string error;
    EXPECT_FALSE(BuildShaderDefs(m, &defs, &error));
    EXPECT_EQ(error, c.error);
  }
  // The whole build says which part refused.
  Manifest m = GameManifest();
  // Changes a copy, so the shared manifest stays as it was. The source now also declares a uniform
  // that isn't listed, but the expected message is the one for the listed name that isn't
  // declared.
  m.shaders[2].uniforms[0].first = "u_sead";
  BuildReport report;
  EXPECT_EQ(BuildGameData(m, xyl::GameCode_SortedNames(), &report).error,
            "shaders: sh_taser: the uniform u_sead that shaders.json lists is not declared in sh_sprite.vsh, sh_taser.fsh");
}

TEST(GeneratedShaderChunk, RefusesAMissingSourceFile) {
  const std::filesystem::path source = std::filesystem::path(KW_MANIFEST_DIR).parent_path();
  struct Case {
    const char* from;
    const char* to;
    const char* error;  // after the folder's name
  };
  // The replacements are, in turn, a file that doesn't exist, a name with a path in it, which is
  // refused for its form, and a vertex entry removed altogether.
  const Case cases[] = {
      {"\"fragment\": \"sh_taser.fsh\"", "\"fragment\": \"sh_tazer.fsh\"",
       "shaders.json: sh_taser: the fragment source sh_tazer.fsh is missing from "},
      {"\"fragment\": \"sh_taser.fsh\"", "\"fragment\": \"../manifest/objects.json\"",
       "shaders.json: sh_taser: the fragment source ../manifest/objects.json must be a plain file name in "},
      {"\"vertex\": \"sh_outline.vsh\", ", "", "shaders.json: sh_outline: the vertex source is not named"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    // A fresh copy for each case, so one case's edit can't carry over into the next.
    testkit::ScratchDir scratch("shadermissing");
    std::filesystem::copy(source / "manifest", scratch.path() / "manifest", std::filesystem::copy_options::recursive);
    std::filesystem::copy(source / "shaders", scratch.path() / "shaders", std::filesystem::copy_options::recursive);
    const std::string path = scratch.File("manifest/shaders.json");
    std::ifstream in(path);
    std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const size_t at = json.find(c.from);
    // If the manifest's wording changes and the text isn't found, the case stops here instead of
    // loading an unedited manifest.
    ASSERT_NE(at, std::string::npos);
    json.replace(at, std::strlen(c.from), c.to);
    // The temporary stream is destroyed at the end of this statement, which writes the file out
    // before LoadManifest reads it.
    std::ofstream(path, std::ios::trunc) << json;
    Manifest m;
    std::string error;
    EXPECT_FALSE(LoadManifest(scratch.File("manifest"), &m, &error));
    EXPECT_EQ(error.substr(0, std::strlen(c.error)), c.error);
    // A message ending in a space is one that the folder's path completes, so there the whole text
    // is compared as well. The unnamed vertex source has no such ending, and only its prefix is
    // checked.
    if (std::string(c.error).back() == ' ') {
      EXPECT_EQ(error, c.error + scratch.File("manifest/../shaders"));
    }
  }
}

}  // namespace
}  // namespace gamedata
