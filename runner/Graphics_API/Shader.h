#pragma once
// Shaders: the nine built-in programs that emulate the fixed-function pipeline for the three
// built-in vertex layouts, their input layouts, and the user-shader machinery (programs with
// their own constant buffers, uniforms, samplers and per-format input layouts; the current and
// pending shader).
#include <cstdint>

namespace host::gpu {
class VertexShader;
class PixelShader;
class InputLayout;
}  // namespace host::gpu

// The built-in program pairs.
enum BuiltinProgramPair : int { kProg3DUnlit = 0, kProg3DLit = 1, kProgUntextured = 2, kProgTextured = 3 };

void GR_BuiltinShaders_Init();
void GR_BuiltinShaders_Release();
host::gpu::VertexShader* GR_BuiltinVertexProgram(int pair);
host::gpu::PixelShader* GR_BuiltinPixelProgram(int pair);
// The pair's pixel program without the alpha test and fog, for a draw with both off.
host::gpu::PixelShader* GR_BuiltinPlainPixelProgram(int pair);
// The textured plain program for a draw whose vertices are all opaque white.
host::gpu::PixelShader* GR_BuiltinWhitePixelProgram();
// The built-in layout of a stride (16, 24 or 36), null for any other.
host::gpu::InputLayout* GR_BuiltinLayout(int32_t stride);
// A pair's layout for a user format, made on first use and kept per format id.
host::gpu::InputLayout* GR_BuiltinLayoutForFormat(int pair, int32_t format);
// A deleted user format: the layouts made for it, built-in pairs and user shaders alike, are
// released (ids are never reused, so nothing would ever ask for them again).
void GR_ForgetFormatLayouts(int32_t format);

// Display start and device loss.
void Shader_InitBuiltins();
void Shader_CreateUserShaders();
void Shader_ReleaseUserShaders();

// What a draw needs of the current user shader. False when none is current; `*program` is null
// when the current one has no device program.
struct ShaderDrawBinding {
  host::gpu::VertexShader* vertex = nullptr;
  host::gpu::PixelShader* pixel = nullptr;
  host::gpu::InputLayout* layout = nullptr;
  bool hasProgram = false;
};
bool Shader_PrepareDraw(int32_t format, ShaderDrawBinding* out);
// The matrices changed: the current user shader's matrices uniform follows.
void Shader_MatricesChanged();
