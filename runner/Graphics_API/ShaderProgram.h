#pragma once
// User shader programs and records: constant buffers with CPU copies, uniforms found by name,
// samplers, input layouts made per vertex format, and the current and pending shader.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/gpu/Types.h"

namespace host::gpu {
class VertexShader;
class PixelShader;
class InputLayout;
class Buffer;
}  // namespace host::gpu

// One stage's reflection as read from the game data: its program and what the program declares.
struct ShaderStageReflection {
  struct ConstantBuffer {
    std::string name;
    uint32_t slot = 0;
    uint32_t size = 0;
  };
  struct Uniform {
    std::string name;
    int32_t buffer = 0;  // index among this stage's constant buffers
    int32_t offset = 0, size = 0, kind = 0, columns = 0, rows = 0, elements = 0;
  };
  struct Sampler {
    std::string name;
    int32_t reg = 0;
  };
  struct Input {
    std::string semantic;
    uint32_t index = 0;
  };
  std::vector<ConstantBuffer> constantBuffers;
  std::vector<Uniform> uniforms;
  std::vector<Sampler> samplers;
  std::vector<Input> inputs;
  std::string code;  // the program text the device compiles
};

struct ShaderConstantBuffer {
  uint32_t slot = 0;
  uint32_t size = 0;
  int32_t stage = 0;  // 0 vertex, 1 pixel
  std::vector<uint8_t> cpu;
  host::gpu::Buffer* device = nullptr;
  bool dirty = true;
  std::string name;
};

struct ShaderSampler {
  std::string name;
  int32_t reg = 0;
  int32_t stage = 0;
};

struct ShaderUniform {
  std::string name;
  int32_t buffer = 0, offset = 0, size = 0, kind = 0, columns = 0, rows = 0, elements = 0;
};

using InputLayoutCache = std::vector<std::pair<int32_t, host::gpu::InputLayout*>>;

struct ShaderProgram {
  host::gpu::VertexShader* vertex = nullptr;
  host::gpu::PixelShader* pixel = nullptr;
  ShaderStageReflection vertexReflection, pixelReflection;
  std::vector<ShaderConstantBuffer> buffers;
  std::vector<ShaderSampler> samplers;
  std::vector<ShaderUniform> uniforms;
  std::vector<std::pair<int32_t, uint32_t>> inputs;  // usage code, semantic index
  InputLayoutCache layouts;
  int32_t lastHit = -1;
};

// Uniform indices of the built-in values a user shader may declare.
enum ShaderBuiltinUniform : int {
  kLwMatrices, kLwLightsDirection, kLwLightsPosRange, kLwLightsColour, kLwAmbientColour, kLwLightingEnabled,
  kLwUniformCount
};

struct ShaderRecord {
  int32_t index = 0;
  std::string name;
  int32_t type = 1;
  std::string errorText;
  bool hasError = false;
  int32_t errorKind = 0;  // 0 vertex, 1 pixel
  int32_t program = -1;
  int32_t baseSampler = -1;
  int32_t builtinUniform[kLwUniformCount] = {-1, -1, -1, -1, -1, -1};
  // Reflections kept to rebuild the program after a device loss.
  bool hasVertex = false, hasPixel = false;
  ShaderStageReflection vertex, pixel;
  // The other targets' texts of the data file and the attribute names.
  std::string targetTexts[6];
  std::vector<std::string> attributes;
};

// SHDR chunk reader: frees every shader, then reads and compiles each entry. False (the file
// marked corrupt) when a count or offset does not fit the chunk.
bool Shader_Load(const uint8_t* payload, size_t size, const uint8_t* image, const uint8_t* imageEnd);

// The shader table (the data-file loader fills it).
ShaderRecord* Shader_Add(const char* name, int32_t type);
void Shader_FreeAll();
ShaderRecord* Shader_Get(int32_t index);
bool Shader_Exists(int32_t index);
int32_t Shader_Count();
int32_t Shader_FindByName(const char* name);
bool Shader_Compile(ShaderRecord* record);
ShaderProgram* ShaderProgram_Get(int32_t index);
// Index in the program table; -1 the vertex program failed, -2 the pixel program.
int32_t ShaderProgram_Create(const ShaderStageReflection& vertex, const ShaderStageReflection& pixel);

void Shader_SetPending(ShaderRecord* record);
void Shader_ApplyCurrent();
ShaderRecord* Shader_Current();
ShaderRecord* Shader_Pending();
void Direct_shader_set(int32_t index);
void Direct_shader_reset();

int32_t Shader_GetUniformIndex(const ShaderRecord* record, const char* name);
int32_t Shader_GetSamplerIndex(const ShaderRecord* record, const char* name);
bool Shader_SetUniformFloats(int32_t uniform, int32_t count, const float* values);
bool Shader_SetUniformInts(int32_t uniform, int32_t count, const int32_t* values);
bool Shader_SetUniformFloatArray(int32_t uniform, int32_t count, const float* values);
bool Shader_SetUniformIntArray(int32_t uniform, int32_t count, const int32_t* values);
bool Shader_SetUniformMatrices(int32_t uniform, int32_t count, const float* values);
// Raw store into a uniform with the element, matrix and size rules.
void ShaderProgram_SetUniformData(ShaderProgram* program, int32_t uniform, const void* data, int32_t bytes);

void ShaderProgram_ApplyConstants(ShaderProgram* program);
host::gpu::InputLayout* ShaderProgram_GetInputLayout(ShaderProgram* program, int32_t format);
host::gpu::InputLayout* InputLayout_ForFormat(int32_t format, InputLayoutCache* cache, int32_t* lastHit,
                                              host::gpu::VertexShader* vertex);
// Releases and drops the cache's layout of a format (a deleted one).
void InputLayoutCache_Forget(InputLayoutCache* cache, int32_t* lastHit, int32_t format);
// Every program's layout of a deleted format.
void ShaderProgram_ForgetFormat(int32_t format);

void Shader_ReleaseAllDeviceObjects();
void Shader_RecreateAllDeviceObjects();
