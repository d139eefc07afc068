/*
 * Keeps the loaded shaders and their device programs, selects the one draws use and carries
 * uniform values to the device. Shader_Compile turns a record's two reflections into a program
 * that the record refers to by index. A chosen shader is first pending and becomes current in
 * Shader_ApplyCurrent, which flushes the vertex batch before the switch and then refills the
 * built-in uniforms. Uniform setters write into CPU copies of the constant buffers and mark them
 * dirty; Shader_PrepareDraw uploads the dirty ones, binds the buffers and finds the input layout.
 * Reflections and CPU copies outlive the device objects, so these can be rebuilt after a device
 * loss.
 */
#include "runner/Graphics_API/ShaderProgram.h"

#include <cstring>
#include <memory>

#include "host/gpu/Device.h"
#include "runner/Code/Console.h"
#include "runner/Code/Error.h"
#include "runner/Graphics/D3D.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/GR_CheckHResult.h"
#include "runner/Graphics_API/Shader.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/TextureStage.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Graphics_API/VertexFormat.h"

using namespace host::gpu;

#define CHECK_HR(hr, text) GR_CheckHResult((hr), (text), kShaderSource, __LINE__)

namespace {

// Held through pointers so that a record's address stays valid while the list grows: g_Current,
// g_Pending and the result of Shader_Add rely on it.
std::vector<std::unique_ptr<ShaderRecord>> g_Shaders;
// ShaderRecord::program is an index into this list. Programs leave it only together, in
// Shader_FreeAll, so an index keeps its meaning until then.
std::vector<std::unique_ptr<ShaderProgram>> g_Programs;
ShaderRecord* g_Current = nullptr;
ShaderRecord* g_Pending = nullptr;
// True while g_Pending differs from g_Current and the switch is still to be made.
bool g_Changed = false;

template <class T>
void SafeRelease(T*& p) {
  if (p != nullptr) p->Release();
  p = nullptr;
}

// The device buffer of a constant buffer, whole registers long; it starts dirty so that its CPU
// copy goes up at the next draw.
void MakeConstantBuffer(ShaderConstantBuffer& b) {
  BufferDesc d;
  // Rounds up to a multiple of 16: a size of 20 gives 32, a size of 32 stays 32.
  d.byteWidth = (b.size + 15) & ~15u;
  d.bindFlags = kBindConstantBuffer;
  CHECK_HR(g_Display.device->CreateBuffer(d, nullptr, &b.device), "GR_D3D_Device->CreateBuffer");
  b.dirty = true;
}

// The position in this table is the slot in ShaderRecord::builtinUniform, so the order must match
// the kLw constants passed to SetBuiltin.
const char* const kBuiltinUniformNames[kLwUniformCount] = {"lw_Matrices",       "lw_Lights_Direction",
                                                           "lw_Lights_PosRange", "lw_Lights_Colour",
                                                           "lw_AmbientColour",  "lw_LightingEnabled"};

// The uniforms of each constant buffer in the form a program may declare them outside a uniform
// block (the reflection's packing is not std140): the device feeds such uniforms from the buffer.
// Shapes no plain uniform has are left to the block.
std::vector<std::vector<ShaderUniformMember>> BufferMembers(const ShaderStageReflection& r) {
  // One list per constant buffer, even when it stays empty, because CreateStage pairs members[i]
  // with constantBuffers[i].
  std::vector<std::vector<ShaderUniformMember>> out(r.constantBuffers.size());
  for (const auto& u : r.uniforms) {
    if (u.buffer < 0 || u.buffer >= static_cast<int32_t>(out.size())) continue;
    const bool isInt = u.kind == 1 || u.kind == 2;  // bool, int
    // Accepts one row of 1 to 4 columns, or a 4 by 4 matrix that is not an integer one. An element
    // count of 0 means the uniform is not an array.
    const bool shape = u.columns >= 1 && u.columns <= 4 && (u.rows == 1 || (u.rows == 4 && u.columns == 4 && !isInt)) &&
                       u.elements >= 0 && u.elements <= 1024;
    const uint32_t size = r.constantBuffers[static_cast<size_t>(u.buffer)].size;
    // The sum is taken in 64 bits so that it cannot wrap. In a buffer of 64 bytes, offset 48 with
    // size 16 just fits, while offset 52 with size 16 does not.
    const bool inside = u.offset >= 0 && u.size >= 0 &&
                        static_cast<uint64_t>(u.offset) + static_cast<uint64_t>(u.size) <= size;
    std::vector<ShaderUniformMember>& list = out[static_cast<size_t>(u.buffer)];
    if (!shape || !inside || u.name.empty() || u.name.size() >= kMaxNameLength || list.size() >= kMaxBufferMembers)
      continue;
    ShaderUniformMember m;
    // Only the pointer is kept, so the reflection must outlive the returned lists.
    m.name = u.name.c_str();
    m.offset = static_cast<uint32_t>(u.offset);
    m.type = isInt ? UniformType::kInt : UniformType::kFloat;
    m.columns = static_cast<uint32_t>(u.columns);
    m.rows = static_cast<uint32_t>(u.rows);
    m.elements = u.elements > 0 ? static_cast<uint32_t>(u.elements) : 1u;
    list.push_back(m);
  }
  return out;
}

// Makes the stage's device program from its reflection.
template <class T>
Result CreateStage(const ShaderStageReflection& r, bool vertex, T** out) {
  // ShaderCode receives bare pointers into these vectors and into the reflection's strings, so
  // they must stay alive and unchanged until the create call returns.
  std::vector<ShaderSemantic> inputs;
  std::vector<ShaderBinding> blocks, samplers;
  for (const auto& i : r.inputs) inputs.push_back({i.semantic.c_str(), i.index});
  const std::vector<std::vector<ShaderUniformMember>> members = BufferMembers(r);
  for (size_t i = 0; i < r.constantBuffers.size(); ++i) {
    const ShaderStageReflection::ConstantBuffer& b = r.constantBuffers[i];
    const std::vector<ShaderUniformMember>& m = members[i];
    blocks.push_back({b.name.c_str(), b.slot, m.empty() ? nullptr : m.data(), static_cast<uint32_t>(m.size())});
  }
  for (const auto& s : r.samplers) samplers.push_back({s.name.c_str(), static_cast<uint32_t>(s.reg)});
  ShaderCode code;
  code.source = r.code.c_str();
  code.sourceSize = r.code.size();
  code.inputs = inputs.data();
  code.inputCount = static_cast<uint32_t>(inputs.size());
  code.constantBuffers = blocks.data();
  code.constantBufferCount = static_cast<uint32_t>(blocks.size());
  code.samplers = samplers.data();
  code.samplerCount = static_cast<uint32_t>(samplers.size());
  // The type of the out pointer selects the device call at compile time.
  if constexpr (std::is_same_v<T, VertexShader>) {
    (void)vertex;
    return g_Display.device->CreateVertexShader(code, out);
  } else {
    return g_Display.device->CreatePixelShader(code, out);
  }
}

// Builds from the reflections stored in the program, so no chunk data is needed again. If the
// pixel stage or the pairing fails, both stages are given back and p->vertex is null;
// Shader_PrepareDraw then reports no program and Shader_RecreateAllDeviceObjects tries again.
bool MakeDeviceObjects(ShaderProgram* p) {
  if (g_Display.device == nullptr) return false;
  if (Failed(CreateStage(p->vertexReflection, true, &p->vertex))) return false;
  if (Failed(CreateStage(p->pixelReflection, false, &p->pixel)) ||
      Failed(g_Display.device->CheckProgramPair(p->vertex, p->pixel))) {
    SafeRelease(p->pixel);
    SafeRelease(p->vertex);
    return false;
  }
  for (ShaderConstantBuffer& b : p->buffers) MakeConstantBuffer(b);
  return true;
}

// Drops what belongs to the device and keeps the reflections, uniform lists and CPU copies.
// Layouts go as well, since they were made against the vertex program released here.
void ReleaseDeviceObjects(ShaderProgram* p) {
  SafeRelease(p->vertex);
  SafeRelease(p->pixel);
  for (ShaderConstantBuffer& b : p->buffers) SafeRelease(b.device);
  for (auto& e : p->layouts) SafeRelease(e.second);
  p->layouts.clear();
  p->lastHit = -1;
}

// Null both when no shader is current and when the current one did not compile, as its program
// index is then -1.
ShaderProgram* CurrentProgram() {
  if (g_Current == nullptr || g_Current->program < 0) return nullptr;
  return ShaderProgram_Get(g_Current->program);
}

// A shader that does not declare the built-in uniform has -1 in its slot and is passed over.
void SetBuiltin(int which, const void* data, int32_t bytes) {
  ShaderProgram* p = CurrentProgram();
  if (p == nullptr || g_Current->builtinUniform[which] < 0) return;
  ShaderProgram_SetUniformData(p, g_Current->builtinUniform[which], data, bytes);
}

// Five matrices of 16 floats go as one block of 320 bytes. ShaderProgram_SetUniformData cuts the
// block to the size the uniform declares.
void UploadMatrices() {
  float m[5][16];
  for (int i = 0; i < 5; ++i) GR_GetMatrix(i, m[i]);
  SetBuiltin(kLwMatrices, m, sizeof m);
}

// A pending shader is applied first, so that the value lands in the shader chosen last and the
// index is checked against that shader's uniform list.
bool UniformReady(int32_t uniform, ShaderProgram** out) {
  if (g_Changed) Shader_ApplyCurrent();
  ShaderProgram* p = CurrentProgram();
  if (uniform < 0 || p == nullptr || uniform >= static_cast<int32_t>(p->uniforms.size())) return false;
  *out = p;
  return true;
}

}  // namespace

// The index is the list size before the push, which is the position the record gets. The returned
// pointer is valid until Shader_FreeAll.
ShaderRecord* Shader_Add(const char* name, int32_t type) {
  auto r = std::make_unique<ShaderRecord>();
  r->index = static_cast<int32_t>(g_Shaders.size());
  r->name = name != nullptr ? name : "";
  r->type = type;
  g_Shaders.push_back(std::move(r));
  return g_Shaders.back().get();
}

void Shader_FreeAll() {
  // Waiting vertices must be drawn while their shader still exists. The current and pending
  // pointers are then cleared before the records they point to are destroyed.
  FlushVertexBatch();
  g_Current = g_Pending = nullptr;
  g_Changed = false;
  GR_BaseTextureStage = 0;
  for (auto& p : g_Programs) ReleaseDeviceObjects(p.get());
  g_Programs.clear();
  g_Shaders.clear();
}

ShaderRecord* Shader_Get(int32_t index) {
  return index >= 0 && index < static_cast<int32_t>(g_Shaders.size()) ? g_Shaders[index].get() : nullptr;
}
bool Shader_Exists(int32_t index) { return Shader_Get(index) != nullptr; }
int32_t Shader_Count() { return static_cast<int32_t>(g_Shaders.size()); }

// The match is exact, including case; of several shaders with one name the first loaded is
// returned.
int32_t Shader_FindByName(const char* name) {
  if (name == nullptr) return -1;
  for (const auto& r : g_Shaders)
    if (r->name == name) return r->index;
  return -1;
}

ShaderProgram* ShaderProgram_Get(int32_t index) {
  return index >= 0 && index < static_cast<int32_t>(g_Programs.size()) ? g_Programs[index].get() : nullptr;
}

// Returns the new program's index, or -1 when the vertex stage is refused, -2 when the pixel stage
// is refused or does not fit the vertex stage, and -3 when there is nothing to build with.
// Shader_Compile turns these codes into error texts.
int32_t ShaderProgram_Create(const ShaderStageReflection& vertex, const ShaderStageReflection& pixel) {
  auto p = std::make_unique<ShaderProgram>();
  p->vertexReflection = vertex;
  p->pixelReflection = pixel;
  for (int stage = 0; stage < 2; ++stage) {
    const ShaderStageReflection& r = stage == 0 ? vertex : pixel;
    // Buffers of the vertex stage go in first, then those of the pixel stage. The uniform loop
    // below depends on this order.
    for (const auto& b : r.constantBuffers) {
      ShaderConstantBuffer c;
      c.slot = b.slot;
      c.size = b.size;
      c.stage = stage;
      c.name = b.name;
      // Starts as zeros, so a uniform that is not set reads as zero. The copy has the exact
      // reflected size and is padded only for the upload.
      c.cpu.assign(b.size, 0);
      p->buffers.push_back(std::move(c));
    }
  }
  // No device, or no program text for this back end: no program and no error text.
  if (g_Display.device == nullptr || vertex.code.empty() || pixel.code.empty()) return -3;
  if (Failed(CreateStage(vertex, true, &p->vertex))) return -1;
  // A pixel program the vertex program cannot be joined with is as unusable as one the device
  // refuses.
  if (Failed(CreateStage(pixel, false, &p->pixel)) ||
      Failed(g_Display.device->CheckProgramPair(p->vertex, p->pixel))) {
    SafeRelease(p->pixel);
    SafeRelease(p->vertex);
    return -2;
  }
  for (ShaderConstantBuffer& b : p->buffers) MakeConstantBuffer(b);
  const int32_t vertexBuffers = static_cast<int32_t>(vertex.constantBuffers.size());
  for (int stage = 0; stage < 2; ++stage) {
    const ShaderStageReflection& r = stage == 0 ? vertex : pixel;
    for (const auto& s : r.samplers) p->samplers.push_back({s.name, s.reg, stage});
    // A uniform names its buffer by its index within the stage. With two vertex buffers, buffer 0
    // of the pixel stage is p->buffers[2].
    const int32_t first = stage == 0 ? 0 : vertexBuffers;
    const int32_t count = static_cast<int32_t>(r.constantBuffers.size());
    for (const auto& u : r.uniforms) {
      if (u.buffer < 0 || u.buffer >= count) continue;
      const ShaderConstantBuffer& b = p->buffers[first + u.buffer];
      // A uniform must lie inside its buffer's copy.
      if (u.offset < 0 || u.size < 0 || static_cast<uint32_t>(u.offset) + static_cast<uint32_t>(u.size) > b.size) continue;
      // The position in this list is the uniform index that Shader_GetUniformIndex hands out, so
      // it must not be reordered afterwards. Skipped uniforms take no position.
      p->uniforms.push_back({u.name, first + u.buffer, u.offset, u.size, u.kind, u.columns, u.rows, u.elements});
    }
  }
  for (const auto& i : vertex.inputs) p->inputs.emplace_back(VertexFormat_UsageFromName(i.semantic.c_str()), i.index);
  // The program joins the list only after both stages succeeded, so a failed attempt leaves no
  // entry behind.
  g_Programs.push_back(std::move(p));
  return static_cast<int32_t>(g_Programs.size()) - 1;
}

bool Shader_Compile(ShaderRecord* r) {
  // Set first, so that each failing path leaves the record without a program.
  r->program = -1;
  if (r->hasVertex && r->hasPixel) {
    const int32_t index = ShaderProgram_Create(r->vertex, r->pixel);
    if (index == -1) {
      r->hasError = true;
      r->errorText = "Vertex shader not compatible with this device";
      r->errorKind = 0;
      return false;
    }
    if (index == -2) {
      r->hasError = true;
      r->errorText = "Pixel shader not compatible with this device";
      r->errorKind = 1;
      return false;
    }
    // For -3 hasError stays as it was; the chunk reader sees false without an error and supplies
    // its general text.
    if (index < 0) return false;
    // Must come before the lookups below, because they reach the program through record->program.
    r->program = index;
    r->baseSampler = Shader_GetSamplerIndex(r, "lw_BaseTexture");
    for (int i = 0; i < kLwUniformCount; ++i) r->builtinUniform[i] = Shader_GetUniformIndex(r, kBuiltinUniformNames[i]);
    return true;
  }
  // A stage given alone carries its compiler's error text.
  if (r->hasVertex || r->hasPixel) {
    r->hasError = true;
    r->errorText = r->hasVertex ? r->vertex.code : r->pixel.code;
    r->errorKind = r->hasVertex ? 0 : 1;
  }
  return false;
}

// Only notes the choice. The flag is worked out anew each time, so with A current, choosing B and
// then A again before a switch leaves nothing to apply.
void Shader_SetPending(ShaderRecord* record) {
  if (record == g_Pending) return;
  g_Pending = record;
  g_Changed = g_Pending != g_Current;
}

ShaderRecord* Shader_Current() { return g_Current; }
ShaderRecord* Shader_Pending() { return g_Pending; }

void Shader_ApplyCurrent() {
  // Waiting vertices were queued for the old shader, so they are drawn before g_Current changes.
  FlushVertexBatch();
  g_Current = g_Pending;
  g_Changed = false;
  // The faulty shader becomes current all the same; with no program, its draws get hasProgram
  // false from Shader_PrepareDraw.
  if (g_Current != nullptr && g_Current->hasError) Error_ReportRuntime(g_Current->errorText.c_str(), false);
  if (g_Current == nullptr) {
    GR_BaseTextureStage = 0;
    return;
  }
  // While a shader is not current, its built-in uniforms do not follow changes of matrices, so
  // they are sent again at each switch.
  UploadMatrices();
  GR_BaseTextureStage = g_Current->baseSampler >= 0 ? g_Current->baseSampler : 0;
  // The lights as the light table keeps them (draw_light_get's values), not as the built-in
  // programs' buffer packs them: each kind has its own array, zero for a light of the other kind.
  const LightTable& lights = GR_GetLightTable();
  // The lowest byte becomes the first component: 0xFF0080FF gives 1.0, about 0.502, 0.0 and 1.0.
  const uint32_t a = static_cast<uint32_t>(lights.ambient);
  const float ambient[4] = {static_cast<float>(a & 0xFF) / 255.0f, static_cast<float>((a >> 8) & 0xFF) / 255.0f,
                            static_cast<float>((a >> 16) & 0xFF) / 255.0f, static_cast<float>(a >> 24) / 255.0f};
  SetBuiltin(kLwAmbientColour, ambient, sizeof ambient);
  // Multiplying by the enabled value turns the colour of a light to zero when that value is 0.
  float colour[kLightCount][4];
  for (int i = 0; i < kLightCount; ++i)
    for (int k = 0; k < 4; ++k) colour[i][k] = lights.colour[i][k] * lights.enabled[i];
  SetBuiltin(kLwLightsDirection, lights.direction, sizeof lights.direction);
  SetBuiltin(kLwLightsColour, colour, sizeof colour);
  SetBuiltin(kLwLightsPosRange, lights.position, sizeof lights.position);
  // Widened to a 32-bit integer because the uniform is written as 4 raw bytes.
  const int32_t lighting = StateManager_LightingEnabled() ? 1 : 0;
  SetBuiltin(kLwLightingEnabled, &lighting, 4);
}

// The index -1 means reset. An unknown index is reported and leaves the current shader in place,
// and choosing the shader already in use causes no flush.
void Direct_shader_set(int32_t index) {
  if (index == -1) {
    Direct_shader_reset();
    return;
  }
  ShaderRecord* r = Shader_Get(index);
  if (r == nullptr) {
    Error_ReportRuntime("Illegal shader handle", false);
    return;
  }
  Shader_SetPending(r);
  if (g_Changed) Shader_ApplyCurrent();
}

// The batch is flushed here even if no shader was set and nothing changes.
void Direct_shader_reset() {
  FlushVertexBatch();
  Shader_SetPending(nullptr);
  if (g_Changed) Shader_ApplyCurrent();
}

// Also accepts the declared name with an underscore in front: asking for "tint" finds "_tint". The
// first match wins, and uniforms of the vertex stage come first in the list.
int32_t Shader_GetUniformIndex(const ShaderRecord* record, const char* name) {
  const ShaderProgram* p = record != nullptr ? ShaderProgram_Get(record->program) : nullptr;
  if (p == nullptr || name == nullptr) return -1;
  const std::string underscored = std::string("_") + name;
  for (size_t i = 0; i < p->uniforms.size(); ++i)
    if (p->uniforms[i].name == name || p->uniforms[i].name == underscored) return static_cast<int32_t>(i);
  return -1;
}

// Returns the sampler's register, not its position in the list, since the result is used as a
// texture stage. A declared "sampler__mask" is found as "mask".
int32_t Shader_GetSamplerIndex(const ShaderRecord* record, const char* name) {
  const ShaderProgram* p = record != nullptr ? ShaderProgram_Get(record->program) : nullptr;
  if (p == nullptr || name == nullptr) return -1;
  const std::string prefixed = std::string("sampler__") + name;
  for (const ShaderSampler& s : p->samplers)
    if (s.name == name || s.name == prefixed) return s.reg;
  return -1;
}

// Writes to the CPU copy in one of three ways: narrow elements spread over 16-byte registers,
// matrices transposed for shaders of type 1, and a plain copy for the rest. The type is read from
// g_Current, so p must be the current program, as it is for the callers here.
void ShaderProgram_SetUniformData(ShaderProgram* p, int32_t index, const void* data, int32_t bytes) {
  if (p == nullptr || index < 0 || index >= static_cast<int32_t>(p->uniforms.size()) || bytes < 0) return;
  const ShaderUniform& u = p->uniforms[index];
  ShaderConstantBuffer& b = p->buffers[u.buffer];
  uint8_t* dst = b.cpu.data() + u.offset;
  const uint8_t* src = static_cast<const uint8_t*>(data);
  // Tightly packed input with fewer than four columns: each element starts a register of its own.
  // Three elements of two floats arrive as 24 bytes and go to offsets 0, 16 and 32.
  if (u.columns != 4 && u.elements != 0 && u.rows == 1) {
    // The column count comes from the data file as it is: wide enough not to wrap.
    const int64_t wide = int64_t{u.columns} * 4;
    const int32_t given = wide > 0 ? static_cast<int32_t>(bytes / wide) : 0;
    if (given == 0) {
      MainConsole->Output("Trying to set too little data for shader uniform %s...\n", u.name.c_str());
      return;
    }
    // The last element needs no padding, so three elements of 8 bytes take 3 * 16 + 8 - 16 = 40
    // bytes. If that exceeds the uniform's size, nothing is written.
    if (static_cast<int64_t>(given) * 16 + wide - 16 > u.size) {
      MainConsole->Output("Trying to set too much data for shader uniform %s...\n", u.name.c_str());
      return;
    }
    // From here an element fits the uniform.
    const int32_t elementBytes = static_cast<int32_t>(wide);
    for (int32_t i = 0; i < given; ++i) std::memcpy(dst + 16 * i, src + i * elementBytes, elementBytes);
    // Bytes left after the last whole element go to the start of the next register, cut to what
    // the uniform still holds; a negative remainder copies nothing.
    int32_t rest = bytes - given * elementBytes;
    const int32_t at = 16 * given;
    if (rest > u.size - at) rest = u.size - at;
    if (rest > 0) std::memcpy(dst + at, src + given * elementBytes, rest);
  } else if (u.kind == 5 && u.columns == 4 && u.rows == 4 && g_Current != nullptr && g_Current->type == 1) {
    // Only whole matrices of 64 bytes count, and those past the end of the uniform are dropped
    // without a message.
    const int32_t matrices = bytes / 64;
    for (int32_t m = 0; m < matrices && (m + 1) * 64 <= u.size; ++m) {
      float in[16], out[16];
      std::memcpy(in, src + m * 64, 64);
      // Swaps rows and columns: in[1], row 0 and column 1, ends up in out[4]. The local copies
      // keep the source unchanged and need no alignment of it.
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[c * 4 + r] = in[r * 4 + c];
      std::memcpy(dst + m * 64, out, 64);
    }
  } else {
    // Copies the smaller of the two sizes; a shorter value leaves the rest of the uniform as it
    // was.
    std::memcpy(dst, src, static_cast<size_t>(bytes < u.size ? bytes : u.size));
  }
  // The upload waits for ShaderProgram_ApplyConstants, so several changes between two draws cost
  // one upload per buffer. The early returns above change nothing and do not reach this line.
  b.dirty = true;
}

bool Shader_SetUniformFloats(int32_t uniform, int32_t count, const float* values) {
  ShaderProgram* p = nullptr;
  if (!UniformReady(uniform, &p)) return false;
  // The flush stands before the write so that vertices already queued are drawn with the old
  // value. At most four components are taken, which is 16 bytes.
  FlushVertexBatch();
  ShaderProgram_SetUniformData(p, uniform, values, (count > 4 ? 4 : count) * 4);
  return true;
}

// The integers are copied bit for bit, without conversion to float.
bool Shader_SetUniformInts(int32_t uniform, int32_t count, const int32_t* values) {
  ShaderProgram* p = nullptr;
  if (!UniformReady(uniform, &p)) return false;
  FlushVertexBatch();
  ShaderProgram_SetUniformData(p, uniform, values, (count > 4 ? 4 : count) * 4);
  return true;
}

// Here count is the number of floats in the whole array, not of elements: six values for a uniform
// of three columns fill two registers.
bool Shader_SetUniformFloatArray(int32_t uniform, int32_t count, const float* values) {
  ShaderProgram* p = nullptr;
  if (!UniformReady(uniform, &p)) return false;
  FlushVertexBatch();
  ShaderProgram_SetUniformData(p, uniform, values, count * 4);
  return true;
}

bool Shader_SetUniformIntArray(int32_t uniform, int32_t count, const int32_t* values) {
  ShaderProgram* p = nullptr;
  if (!UniformReady(uniform, &p)) return false;
  FlushVertexBatch();
  ShaderProgram_SetUniformData(p, uniform, values, count * 4);
  return true;
}

// Here count is in matrices, 16 floats or 64 bytes each.
bool Shader_SetUniformMatrices(int32_t uniform, int32_t count, const float* values) {
  ShaderProgram* p = nullptr;
  if (!UniformReady(uniform, &p)) return false;
  FlushVertexBatch();
  ShaderProgram_SetUniformData(p, uniform, values, count * 64);
  return true;
}

void ShaderProgram_ApplyConstants(ShaderProgram* p) {
  Context* c = g_Display.context;
  for (ShaderConstantBuffer& b : p->buffers) {
    // One the device refused before is asked for again: without it the stage reads no uniforms.
    if (b.device == nullptr && g_Display.device != nullptr) MakeConstantBuffer(b);
    if (b.dirty && b.device != nullptr) {
      // The device buffer is a multiple of 16 bytes long, while the CPU copy may be shorter. For a
      // size of 20 the upload needs 32 bytes, so the copy is extended with 12 zeros.
      std::vector<uint8_t> padded(b.cpu);
      padded.resize((b.size + 15) & ~15u, 0);
      c->UpdateSubresource(b.device, 0, nullptr, padded.data(), 0, 0);
      b.dirty = false;
    }
    // Slots are numbered per stage. The buffer is bound even when it is clean, as the slot may
    // hold another program's buffer since the last draw.
    if (b.stage == 0) c->VSSetConstantBuffers(b.slot, 1, &b.device);
    else c->PSSetConstantBuffers(b.slot, 1, &b.device);
  }
}

// Tries the last hit, then searches the cache, and only then builds a layout. The remembered index
// is checked for range and format before it is used. The cache owns the result; callers must not
// release it.
InputLayout* InputLayout_ForFormat(int32_t format, InputLayoutCache* cache, int32_t* lastHit, VertexShader* vs) {
  if (*lastHit >= 0 && *lastHit < static_cast<int32_t>(cache->size()) && (*cache)[*lastHit].first == format)
    return (*cache)[*lastHit].second;
  for (size_t i = 0; i < cache->size(); ++i) {
    if ((*cache)[i].first == format) {
      *lastHit = static_cast<int32_t>(i);
      return (*cache)[i].second;
    }
  }
  std::vector<InputElementDesc> elements;
  // With the id bit set, format names a user format; without it, format is the stride of a
  // built-in layout.
  const VertexFormatRecord* user = (format & kVertexFormatIdBit) != 0 ? VertexFormat_Find(format) : nullptr;
  // The loop runs over the program's inputs, not the format's fields, so vertex data the program
  // does not read needs no element.
  for (uint32_t k = 0; vs != nullptr && k < vs->InputCount(); ++k) {
    const StoredElement& in = vs->Input(k);
    const int32_t usage = VertexFormat_UsageFromName(in.semanticName);
    InputElementDesc e;
    e.semanticName = VertexFormat_UsageName(usage);
    e.semanticIndex = in.semanticIndex;
    bool found = false;
    if (user != nullptr) {
      for (size_t i = 0; i < user->descs.size(); ++i) {
        // elements and descs describe the same field at the same index.
        if (user->elements[i].usage == usage && user->descs[i].semanticIndex == in.semanticIndex) {
          e.format = user->descs[i].format;
          e.alignedByteOffset = user->descs[i].alignedByteOffset;
          found = true;
          break;
        }
      }
    } else if (in.semanticIndex == 0) {
      // These offsets repeat the element tables in Shader.cpp and must change with them. In the
      // 24-byte layout, for example, the position starts at 12, after 8 bytes of texture
      // coordinates and 4 of colour.
      struct Slot { int32_t stride, usage; Format format; uint32_t offset; };
      static const Slot kSlots[] = {
          {16, 1, Format::kR32G32B32_Float, 0}, {16, 2, Format::kR8G8B8A8_UNorm, 12},
          {24, 1, Format::kR32G32B32_Float, 12}, {24, 2, Format::kR8G8B8A8_UNorm, 8},
          {24, 4, Format::kR32G32_Float, 0},     {36, 1, Format::kR32G32B32_Float, 0},
          {36, 3, Format::kR32G32B32_Float, 12}, {36, 2, Format::kR8G8B8A8_UNorm, 24},
          {36, 4, Format::kR32G32_Float, 28}};
      for (const Slot& s : kSlots) {
        if (s.stride == format && s.usage == usage) {
          e.format = s.format;
          e.alignedByteOffset = s.offset;
          found = true;
        }
      }
    }
    if (found) elements.push_back(e);
  }
  InputLayout* layout = nullptr;
  if (!elements.empty() && g_Display.device != nullptr &&
      Failed(g_Display.device->CreateInputLayout(elements.data(), static_cast<uint32_t>(elements.size()), vs, &layout)))
    DebugConsole->Output("Could not generate input layout (is there a mismatch between your shader and vertex format?)\n");
  // A null result is stored as well, so a mismatch is reported once per program and format instead
  // of at each draw, until the entry is cleared.
  cache->emplace_back(format, layout);
  *lastHit = static_cast<int32_t>(cache->size()) - 1;
  return layout;
}

InputLayout* ShaderProgram_GetInputLayout(ShaderProgram* p, int32_t format) {
  return InputLayout_ForFormat(format, &p->layouts, &p->lastHit, p->vertex);
}

void InputLayoutCache_Forget(InputLayoutCache* cache, int32_t* lastHit, int32_t format) {
  for (auto it = cache->begin(); it != cache->end();) {
    if (it->first != format) {
      ++it;
      continue;
    }
    SafeRelease(it->second);
    // Erasing moves the later entries down by one, so the remembered index may no longer name the
    // entry it was set for and is dropped.
    it = cache->erase(it);
    *lastHit = -1;
  }
}

// Goes through each program, not just the current one, because a format may have been drawn with
// several shaders.
void ShaderProgram_ForgetFormat(int32_t format) {
  for (auto& p : g_Programs) InputLayoutCache_Forget(&p->layouts, &p->lastHit, format);
}

// False means no shader is current. True with hasProgram false means one is current but has
// nothing to draw with; the other fields are then left untouched. Otherwise the constants are
// uploaded and bound here, so uniforms must be set before this call. The layout may still be null.
bool Shader_PrepareDraw(int32_t format, ShaderDrawBinding* out) {
  if (g_Current == nullptr) return false;
  ShaderProgram* p = CurrentProgram();
  if (p == nullptr || p->vertex == nullptr) {
    out->hasProgram = false;
    return true;
  }
  ShaderProgram_ApplyConstants(p);
  out->vertex = p->vertex;
  out->pixel = p->pixel;
  out->layout = ShaderProgram_GetInputLayout(p, format);
  out->hasProgram = true;
  return true;
}

// Other shaders need nothing here, as Shader_ApplyCurrent sends the matrices when they become
// current.
void Shader_MatricesChanged() {
  if (CurrentProgram() != nullptr) UploadMatrices();
}

// The program list itself stays, so the indices held by the records remain valid across a device
// loss.
void Shader_ReleaseAllDeviceObjects() {
  for (auto& p : g_Programs) ReleaseDeviceObjects(p.get());
}

// A null vertex stage marks a program without device objects, so live ones are not made twice.
// Uniform values come back by themselves: new buffers start dirty and the next draw uploads the
// CPU copies.
void Shader_RecreateAllDeviceObjects() {
  for (auto& p : g_Programs)
    if (p->vertex == nullptr) MakeDeviceObjects(p.get());
}

void Shader_CreateUserShaders() { Shader_RecreateAllDeviceObjects(); }
void Shader_ReleaseUserShaders() { Shader_ReleaseAllDeviceObjects(); }
