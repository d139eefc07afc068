// The SHDR chunk on the recording device: records, reflections and programs read from a file the
// data-file writer made; entries without a usable program and failed compiles; counts and offsets
// that do not fit; and the shader_* built-ins over the loaded table.
#include <cstring>
#include <deque>
#include <functional>
#include <random>

#include "host/gpu/Device.h"
#include "host/gpu/Recorder.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_Shader.h"
#include "runner/Graphics_API/Shader.h"
#include "runner/Graphics_API/ShaderProgram.h"
#include "runner/Support/GameFile.h"
#include "tests/runner/Graphics_API/BatchTestSupport.h"
#include "tests/runner/Graphics_API/ShaderTestSupport.h"
#include "testkit/ErrorCapture.h"

namespace shader_chunk_test {

using namespace host::gpu;

using batchtest::BatchTest;

// Fixture for loading a SHDR chunk from a generated file. A test fills file_.shaders, calls Load,
// or Build, damage and Read in turn, and then inspects the global shader table directly or through
// the built-ins. Arguments made by Num and Text belong to the fixture and live until TearDown,
// while results returned by Call belong to the test.
class ShaderChunkTest : public BatchTest {
 protected:
  void SetUp() override {
    BatchTest::SetUp();
    g_ErrorState.headless = true;
    g_GameFile.corruption.clear();
    int index = -1;
    // The table of built-in functions outlives a single test, so registration is skipped once
    // shader_set can be found.
    if (!Code_Function_Find("shader_set", &index)) Shader_RegisterBuiltins();
  }
  void TearDown() override {
    // The shader table is global, so it is emptied here, before the base fixture's own teardown,
    // and the next test starts without these records and programs.
    Shader_FreeAll();
    for (RValue& v : values_) RValue_Free(&v);
    g_GameFile.corruption.clear();
    BatchTest::TearDown();
  }
  // False means either that the file could not be built or that the chunk was rejected;
  // g_GameFile.corruption holds the reason for a rejection. Tests that damage bytes call the two
  // steps separately, because the damage has to go in between them.
  bool Load() { return file_.Build() && file_.Read("SHDR", Shader_Load); }

  // The returned pointer stays valid until TearDown, which also frees the value, so tests can
  // write calls with several Num and Text arguments inline.
  RValue* Num(double d) {
    values_.emplace_back();
    RValue_InitUnset(&values_.back());
    RValue_SetReal(&values_.back(), d);
    return &values_.back();
  }
  RValue* Text(const char* t) {
    values_.emplace_back();
    RValue_InitUnset(&values_.back());
    RValue_SetString(&values_.back(), t);
    return &values_.back();
  }
  // Runs a built-in by name, with no calling instances. The caller must free a result that holds a
  // string or other owned data. The lookup uses EXPECT because the ASSERT macros work only in
  // functions that return void.
  RValue Call(const char* name, std::vector<RValue*> args) {
    int index = -1;
    EXPECT_TRUE(Code_Function_Find(name, &index)) << name;
    RValue result;
    RValue_InitUnset(&result);
    CallBuiltinByIndex(nullptr, nullptr, &result, static_cast<int>(args.size()), index, args.data());
    return result;
  }
  double CallReal(const char* name, std::vector<RValue*> args) {
    RValue r = Call(name, std::move(args));
    EXPECT_EQ(r.kind, VALUE_REAL) << name;
    // The number is copied out before the value is freed.
    const double d = r.val;
    RValue_Free(&r);
    return d;
  }

  shadertest::ShaderFile file_;
  ErrorCapture errors_;
  // A deque because adding at its end leaves existing elements where they are. With a vector, the
  // second Num in an argument list could move the first and leave a dangling pointer.
  std::deque<RValue> values_;
};

TEST_F(ShaderChunkTest, EntriesBecomeRecordsWithTheirReflectionsAndPrograms) {
  datafile::ShaderDef none;  // reflections but no program text for this back end
  none.name = "shd_none";
  none.vertex = shadertest::Invert("x").vertex;
  none.pixel = shadertest::Invert("x").pixel;
  datafile::ShaderDef lone;  // the vertex compiler's error text alone
  lone.name = "shd_broken";
  // An empty stage without reflections marks the vertex stage as the one the error text belongs
  // to; the pixel stage stays unset.
  lone.vertex = datafile::ShaderStageDef{};
  lone.error = "ERROR: 0:3: 'foo' : undeclared identifier";
  // The order fixes the indices checked below: 0 is usable, 1 has no program text, 2 is an empty
  // slot and 3 carries a compiler error.
  file_.shaders = {shadertest::Invert("shd_invert"), none, std::nullopt, lone};
  ASSERT_TRUE(Load()) << g_GameFile.corruption;
  ASSERT_EQ(Shader_Count(), 4);

  ShaderRecord* r = Shader_Get(0);
  EXPECT_EQ(r->name, "shd_invert");
  EXPECT_FALSE(r->hasError);
  // A valid program index is zero or more; the records without a program hold -1.
  ASSERT_GE(r->program, 0);
  EXPECT_EQ(r->vertex.constantBuffers.size(), 2u);
  EXPECT_EQ(r->vertex.inputs.size(), 3u);
  EXPECT_EQ(r->pixel.samplers.size(), 2u);
  EXPECT_EQ(r->attributes, (std::vector<std::string>{"in_Position", "in_Colour"}));
  EXPECT_EQ(r->baseSampler, 0);
  EXPECT_EQ(r->builtinUniform[kLwMatrices], 0);
  EXPECT_EQ(r->targetTexts[0], shadertest::kInvertVertex);
  EXPECT_EQ(Shader_FindByName("shd_broken"), 3);

  // No program text: neither a program nor a compiler text, so the record is invalid.
  EXPECT_EQ(Shader_Get(1)->program, -1);
  EXPECT_EQ(Shader_Get(1)->errorText, "Invalid shader");
  EXPECT_NE(consoles_.Main().find("Invalid shader (is it marked as incompatible type for this target?) \"shd_none\":\n"),
            std::string::npos)
      << consoles_.Main();
  EXPECT_EQ(Shader_Get(2)->program, -1);  // the empty slot keeps the later indices
  // A stored compiler text is kept word for word, and kind 0 says it came from the vertex stage.
  // Unlike shd_none, this record must not be reported on the console during the load.
  EXPECT_EQ(Shader_Get(3)->errorText, "ERROR: 0:3: 'foo' : undeclared identifier");
  EXPECT_EQ(Shader_Get(3)->errorKind, 0);
  EXPECT_EQ(consoles_.Main().find("\"shd_broken\""), std::string::npos);
}

TEST_F(ShaderChunkTest, AProgramTheDeviceRefusesIsNotCompatible) {
  file_.shaders = {shadertest::Invert("shd_a"), shadertest::Invert("shd_b")};
  // Each fault hits the first creation of its kind. The vertex fault stops shd_a, and since no
  // pixel shader is then created for it, the first pixel creation belongs to shd_b. If the loader
  // went on to the pixel stage after a failed vertex stage, shd_a would use up the second fault
  // and shd_b would load.
  g_Display.device->Faults().FailNth(Call::kCreateVertexShader, 1, kFail);
  g_Display.device->Faults().FailNth(Call::kCreatePixelShader, 1, kFail);
  // A refused program is recorded in its shader and does not fail the load of the chunk.
  ASSERT_TRUE(Load());
  EXPECT_EQ(Shader_Get(0)->errorText, "Vertex shader not compatible with this device");
  EXPECT_EQ(Shader_Get(0)->errorKind, 0);
  EXPECT_EQ(Shader_Get(1)->errorText, "Pixel shader not compatible with this device");
  EXPECT_EQ(Shader_Get(1)->errorKind, 1);
  EXPECT_EQ(CallReal("shader_is_compiled", {Num(0)}), 0);
  // Selecting it raises its text.
  consoles_.Clear();
  Call("shader_set", {Num(0)});
  EXPECT_NE(consoles_.Main().find("Vertex shader not compatible with this device"), std::string::npos);
}

TEST_F(ShaderChunkTest, CountsAndOffsetsThatDoNotFitFailTheLoad) {
  struct Case {
    const char* what;
    std::function<void(shadertest::ShaderFile&)> damage;
  };
  // The values are chosen to defeat checks done in 32 bits. 0x40000000 attribute names of 4 bytes
  // each wrap to a size of 0, and adding a small length to 0xFFFFFF00 or 0xFFFFFFF0 can wrap round
  // to a low address. The loader has to reject the number itself, not a wrapped product or sum.
  const std::vector<Case> cases = {
      {"shader count", [](shadertest::ShaderFile& f) { f.PutU32(f.Chunk("SHDR").payloadOffset, 0x10000000u); }},
      {"entry offset", [](shadertest::ShaderFile& f) { f.PutU32(f.Chunk("SHDR").payloadOffset + 4, 0xFFFFFF00u); }},
      {"attribute count", [](shadertest::ShaderFile& f) { f.PutU32(f.Named("SHDR/0") + 40, 0x40000000u); }},
      {"uniform count",
       [](shadertest::ShaderFile& f) {
         // Word 32 of an entry is the file offset of its vertex reflection, and the uniform count
         // lies 8 bytes into that reflection, so the offset must be read from the image first.
         uint32_t vertex = 0;
         std::memcpy(&vertex, f.Image() + f.Named("SHDR/0") + 32, 4);
         f.PutU32(vertex + 8, 0x7FFFFFFFu);
       }},
      {"reflection offset", [](shadertest::ShaderFile& f) { f.PutU32(f.Named("SHDR/0") + 36, 0xFFFFFFF0u); }},
  };
  for (const Case& c : cases) {
    file_.shaders = {shadertest::Invert("shd_invert")};
    // The file is built again for each case, so the damage of one case does not reach the next.
    ASSERT_TRUE(file_.Build());
    c.damage(file_);
    g_GameFile.corruption.clear();
    EXPECT_FALSE(file_.Read("SHDR", Shader_Load)) << c.what;
    EXPECT_NE(g_GameFile.corruption.find("SHDR"), std::string::npos) << c.what << ": " << g_GameFile.corruption;
    // A failed load may already have added records, so the table is emptied before the next case.
    Shader_FreeAll();
  }
}

// Texts of an entry that reads no reflection (its name, the other targets' texts, the attribute
// names, a lone stage's compiler text) are file offsets too: one outside the file fails the load
// and names the entry, rather than leaving an empty text or blaming the next shader.
TEST_F(ShaderChunkTest, EntryTextsOutsideTheFileFailTheLoad) {
  struct Case {
    const char* what;
    uint32_t word;  // byte offset of the damaged word in the entry
    bool lone;      // the entry carries a vertex compiler's text instead of reflections
  };
  // The offsets follow the entry layout: the name at 0, six other texts from 8 to 28, the word for
  // the vertex stage at 32 and the attribute names from 44, so 48 is the second name. In a lone
  // entry, word 32 leads to the compiler's text instead of a reflection.
  const Case cases[] = {
      {"name", 0, false},
      {"the first other text", 8, false},
      {"the sixth other text", 28, false},
      {"an attribute name", 48, false},
      {"the compiler text", 32, true},
  };
  for (const Case& c : cases) {
    datafile::ShaderDef damaged;
    damaged.name = "shd_damaged";
    // Every optional text is filled in, so each damaged word belongs to a text that is present.
    for (std::optional<std::string>& t : damaged.texts) t = "text";
    damaged.attributes = {"in_Position", "in_Colour"};
    if (c.lone) {
      damaged.vertex = datafile::ShaderStageDef{};
      damaged.error = "ERROR: 0:1: syntax error";
    }
    // With a second, intact shader behind it, the message must still name shader 0. Alone, there
    // is no later entry whose reading could fail in its place, so the bad offset itself has to be
    // noticed.
    for (bool alone : {true, false}) {
      file_.shaders = {damaged};
      if (!alone) file_.shaders.push_back(shadertest::Invert("shd_after"));
      ASSERT_TRUE(file_.Build()) << c.what;
      file_.PutU32(file_.Named("SHDR/0") + c.word, 0xFFFFFF00u);
      g_GameFile.corruption.clear();
      EXPECT_FALSE(file_.Read("SHDR", Shader_Load)) << c.what << (alone ? " alone" : "");
      EXPECT_NE(g_GameFile.corruption.find("SHDR: a text of shader 0 lies outside the file"), std::string::npos)
          << c.what << (alone ? " alone" : "") << ": " << g_GameFile.corruption;
      Shader_FreeAll();
    }
  }
}

// Every constant buffer gets a zeroed CPU copy of its size, so a size past what a constant buffer
// can hold (65536 bytes) is damage that fails the load before anything is allocated.
TEST_F(ShaderChunkTest, ConstantBuffersLargerThanTheDeviceAllowsFailTheLoad) {
  struct Case {
    const char* what;
    bool pixel;  // the buffer of the pixel stage instead of the vertex one
    uint32_t size;
    bool loads;
  };
  // The sizes lie on both sides of the limit: 65536 must load and 65537 must not. The huge ones
  // would also catch rounding in 32 bits, since 0xFFFFFFFF rounded up to a multiple of 16 wraps to
  // 0 and would look small.
  const Case cases[] = {
      {"one register past the limit", false, 65536 + 16, false},
      {"nearly 4 GB", false, 0xFFFFFFF0u, false},
      {"every bit set", false, 0xFFFFFFFFu, false},
      {"one byte past the limit", false, 65537, false},
      {"in the pixel stage", true, 0x80000000u, false},
      {"the limit itself", false, 65536, true},
      {"the limit itself in the pixel stage", true, 65536, true},
  };
  for (const Case& c : cases) {
    datafile::ShaderDef s = shadertest::Invert("shd_big");
    // The pixel case replaces that stage's list with a single buffer, while the vertex case
    // enlarges the second of the two existing buffers.
    if (c.pixel) s.pixel->constantBuffers = {{"PixelParams", 1, c.size}};
    else s.vertex->constantBuffers[1].size = c.size;
    file_.shaders = {s};
    g_GameFile.corruption.clear();
    EXPECT_EQ(Load(), c.loads) << c.what;
    if (c.loads) {
      EXPECT_EQ(g_GameFile.corruption, "") << c.what;
      ShaderRecord* r = Shader_Get(0);
      ASSERT_NE(r, nullptr) << c.what;
      ShaderProgram* p = ShaderProgram_Get(r->program);
      ASSERT_NE(p, nullptr) << c.what;
      // A program lists the vertex buffers first. The vertex stage has two, at 0 and 1, so the
      // single pixel buffer is at 2.
      EXPECT_EQ(p->buffers[c.pixel ? 2 : 1].cpu.size(), 65536u) << c.what;
    } else {
      // The size is printed unsigned, so 0xFFFFFFF0 has to appear as 4294967280.
      const std::string want = "SHDR: shader shd_big: constant buffer of " + std::to_string(c.size) +
                               " bytes is larger than a constant buffer can be";
      EXPECT_NE(g_GameFile.corruption.find(want), std::string::npos) << c.what << ": " << g_GameFile.corruption;
    }
    Shader_FreeAll();
  }
}

TEST_F(ShaderChunkTest, BuiltinsLookUpUniformsAndSamplersByTheirStoredNames) {
  file_.shaders = {shadertest::Invert("shd_invert")};
  ASSERT_TRUE(Load());
  // The uniform is found with and without its leading underscore, and both spellings must give the
  // same handle. An unknown name gives -1 without an error.
  EXPECT_EQ(CallReal("shader_get_uniform", {Num(0), Text("tint")}), 1);
  EXPECT_EQ(CallReal("shader_get_uniform", {Num(0), Text("_tint")}), 1);
  EXPECT_EQ(CallReal("shader_get_uniform", {Num(0), Text("missing")}), -1);
  EXPECT_EQ(CallReal("shader_get_sampler_index", {Num(0), Text("gm_Extra")}), 3);
  EXPECT_EQ(CallReal("shader_get_sampler_index", {Num(0), Text("lw_BaseTexture")}), 0);
  EXPECT_EQ(CallReal("shader_is_compiled", {Num(0)}), 1);
  EXPECT_EQ(CallReal("shaders_are_supported", {}), 1);
  RValue name = Call("shader_get_name", {Num(0)});
  ASSERT_EQ(name.kind, VALUE_STRING);
  EXPECT_STREQ(RValue_GetText(&name), "shd_invert");
  RValue_Free(&name);

  EXPECT_EQ(CallReal("shader_current", {}), -1);
  Call("shader_set", {Num(0)});
  EXPECT_EQ(CallReal("shader_current", {}), 0);
  // Uniform 1 is the tint found above. Five values are passed but the tint has four components, so
  // the 9 is surplus.
  Call("shader_set_uniform_f", {Num(1), Num(0.25), Num(0.5), Num(0.75), Num(1), Num(9)});
  // Setting a uniform writes to the CPU copy of its buffer, so the result can be read back without
  // a draw. The tint starts at byte 0 of buffer 1.
  const float* tint = reinterpret_cast<const float*>(ShaderProgram_Get(Shader_Get(0)->program)->buffers[1].cpu.data());
  EXPECT_EQ(tint[0], 0.25f);
  EXPECT_EQ(tint[3], 1.0f);
  Call("shader_reset", {Num(0)});
  EXPECT_EQ(CallReal("shader_current", {}), -1);
  EXPECT_TRUE(errors_.ExitCodes().empty());

  // Handles outside the table.
  struct Case {
    const char* name;
    double result;
  };
  for (const Case& c : {Case{"shader_get_uniform", -1}, Case{"shader_get_sampler_index", -1},
                        Case{"shader_is_compiled", 0}}) {
    consoles_.Clear();
    // One shader is loaded, so handle 5 is outside the table. These built-ins must print a message
    // and return their failure value instead of ending the run.
    std::vector<RValue*> args = {Num(5)};
    if (std::strcmp(c.name, "shader_is_compiled") != 0) args.push_back(Text("tint"));
    EXPECT_EQ(CallReal(c.name, args), c.result) << c.name;
    EXPECT_NE(consoles_.Main().find("Illegal shader handle"), std::string::npos) << c.name;
  }
  consoles_.Clear();
  Call("shader_set", {Num(7)});
  EXPECT_NE(consoles_.Main().find("Illegal shader handle"), std::string::npos);
  // Up to here the bad handles were only reported. shader_get_name with a bad index is treated
  // more severely and records the single exit code expected at the end.
  EXPECT_TRUE(errors_.ExitCodes().empty());
  RValue none = Call("shader_get_name", {Num(7)});
  RValue_Free(&none);
  EXPECT_NE(consoles_.Main().find("Illegal shader index 7"), std::string::npos);
  EXPECT_EQ(errors_.ExitCodes().size(), 1u);
}

TEST_F(ShaderChunkTest, ArrayUniformsCheckTheirArgument) {
  file_.shaders = {shadertest::Invert("shd_invert")};
  ASSERT_TRUE(Load());
  Call("shader_set", {Num(0)});
  consoles_.Clear();
  // A plain number in place of the array must be refused by type. The empty array further down has
  // the right type but no elements, and is refused by its count.
  Call("shader_set_uniform_f_array", {Num(1), Num(3)});
  EXPECT_NE(consoles_.Main().find("Illegal argument type"), std::string::npos);
  values_.emplace_back();
  // Kept in values_ so that TearDown frees the array as well.
  RValue* empty = &values_.back();
  RValue_InitUnset(empty);
  RValue_SetNewArray(empty);
  consoles_.Clear();
  Call("shader_set_uniform_f_array", {Num(1), empty});
  EXPECT_NE(consoles_.Main().find("Illegal array count"), std::string::npos);
}

// Chunks damaged at random, in any word or in a uniform's fields (buffer, offset, size, kind,
// columns, rows, elements): each either fails its load or loads, and then selecting every shader
// and setting every uniform, and those just outside the table, with every amount of data stays
// inside the buffers (the sanitizers watch).
TEST_F(ShaderChunkTest, RandomlyDamagedChunksLoadOrFailWithoutStrayReadsOrWrites) {
  // The fixed seed makes every round repeatable.
  std::mt19937 rng(7);
  int loaded = 0;
  for (int round = 0; round < 2000; ++round) {
    datafile::ShaderDef a = shadertest::Invert("shd_a");
    // Two elements of three floats take 28 bytes rather than 24, because the first is padded to a
    // 16-byte register: 16 + 12 = 28.
    a.vertex->uniforms.push_back({"_arr", 1, 0, 28, 3, 3, 1, 2});
    a.pixel->constantBuffers = {{"PixelParams", 1, 32}};
    // Even undamaged, _pm is a demanding case: a 4x4 matrix needs 64 bytes, but its size and its
    // buffer are 32, so a write has to stop at the size. It also overlaps _px, which covers bytes
    // 4 to 15.
    a.pixel->uniforms = {{"_px", 0, 4, 12, 3, 3, 1, 0}, {"_pm", 0, 0, 32, 5, 4, 4, 0}};
    file_.shaders = {a, std::nullopt, shadertest::Invert("shd_b")};
    ASSERT_TRUE(file_.Build());
    const datafile::ChunkInfo& c = file_.Chunk("SHDR");
    if (rng() % 2 == 0) {
      // Only entries 0 and 2 are picked, because entry 1 is the empty slot and has no reflections.
      const uint32_t entry = file_.Named(rng() % 2 != 0 ? "SHDR/0" : "SHDR/2");
      uint32_t reflection = 0, count = 0, table = 0;
      // Words 32 and 36 of the entry lead to the vertex and pixel reflections. Inside a
      // reflection, the uniform count is at 8 and the position of the uniform table, relative to
      // the reflection, at 32.
      std::memcpy(&reflection, file_.Image() + entry + 32 + 4 * (rng() % 2), 4);
      std::memcpy(&count, file_.Image() + reflection + 8, 4);
      std::memcpy(&table, file_.Image() + reflection + 32, 4);
      // The values gather around the edges that matter here: negative, zero, just below and at the
      // 32-byte buffer size, and very large.
      const int32_t picks[] = {-16, -1, 0, 1, 2, 3, 4, 5, 16, 28, 31, 32, 64, 1000, 65536, 0x40000000, 0x7FFFFFFF};
      // Avoids a remainder by zero when the stage has no uniforms; the chunk is then read
      // undamaged. A uniform takes 32 bytes, and the word picked is 1 to 7, so its first word is
      // left alone.
      if (count > 0)
        file_.PutU32(reflection + table + (rng() % count) * 32 + 4 * (1 + rng() % 7),
                     static_cast<uint32_t>(picks[rng() % (sizeof picks / sizeof picks[0])]));
    } else {
      for (uint32_t h = 0, hits = 1 + rng() % 4; h < hits; ++h) {
        // Picks a whole, aligned word inside the chunk's payload, which may be a count, an offset
        // or part of a text.
        const uint32_t at = c.payloadOffset + (rng() % (c.size / 4)) * 4;
        // Each hit writes one of four kinds of value: any 32 bits, a small number up to 63, a
        // number within 16 of the 32-bit maximum, or an offset that really lies inside the chunk.
        // The last kind passes simple range checks and makes the loader read the wrong structure.
        const uint32_t kinds[] = {static_cast<uint32_t>(rng()), static_cast<uint32_t>(rng() % 64),
                                  0xFFFFFFFFu - static_cast<uint32_t>(rng() % 16),
                                  static_cast<uint32_t>(c.payloadOffset + rng() % c.size)};
        file_.PutU32(at, kinds[rng() % 4]);
      }
    }
    g_GameFile.corruption.clear();
    // Rejection is a correct outcome, so nothing is checked here; whatever was read before the
    // failure is freed.
    if (!file_.Read("SHDR", Shader_Load)) {
      Shader_FreeAll();
      continue;
    }
    ++loaded;
    // 64 floats cover the largest request below: an amount of 64 is either 64 single values or 64
    // / 16 = 4 matrices. Any stray read is therefore the setter's own doing. Amounts under 16 ask
    // for 0 matrices.
    float values[64];
    for (float& f : values) f = 1.5f;
    for (int32_t s = 0; s < Shader_Count(); ++s) {
      Direct_shader_set(s);
      // The empty slot and any shader without a program give a null pointer here. The setters are
      // still called for it, with uniforms -1 and 0.
      const ShaderProgram* p = ShaderProgram_Get(Shader_Get(s)->program);
      const int32_t n = p != nullptr ? static_cast<int32_t>(p->uniforms.size()) : 0;
      // Runs from one below the table to one past its end, so both invalid neighbours are tried.
      for (int32_t u = -1; u <= n; ++u) {
        for (int32_t amount : {1, 3, 4, 7, 16, 64}) {
          Shader_SetUniformFloatArray(u, amount, values);
          Shader_SetUniformMatrices(u, amount / 16, values);
          Shader_SetUniformFloats(u, amount, values);
        }
      }
      Direct_shader_reset();
    }
    Shader_FreeAll();
  }
  // If every damaged chunk were rejected, the setters above would not have run at all and the test
  // would prove nothing about them.
  EXPECT_GT(loaded, 0);
}

}  // namespace shader_chunk_test
