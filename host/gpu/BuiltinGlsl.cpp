/*
 * Holds GLSL sources as string constants and pairs each with the inputs, uniform blocks and
 * samplers it declares, in one table that BuiltinGlsl indexes by enum value. The vertex programs
 * all write v_colour, v_uv and v_fog, and each pixel program reads some of these, so any vertex
 * program fits any pixel program. Shared blocks and steps are macros pasted into the sources. A
 * change to a declaration must be repeated in the lists near the end.
 */
#include "host/gpu/BuiltinGlsl.h"

namespace host::gpu {

namespace {

// std140 fixes the offsets the CPU side must fill: three matrices of 64 bytes make 192, and the
// material block is four 4-byte scalars. A mat4 is read by columns, so matrices kept for row
// vectors work here as matrix * vector without a transpose.
#define KW_GLSL_MATRICES                                                         \
  "layout(std140) uniform ModelViewProjectionConstantBuffer {\n"               \
  "  mat4 worldmat; mat4 worldviewmat; mat4 worldviewprojmat;\n"               \
  "};\n"                                                                        \
  "layout(std140) uniform MaterialConstantBuffer {\n"                          \
  "  int lightingenable; int fogenable; float fogstart; float rcpfogrange;\n"  \
  "};\n"

// Uses names from KW_GLSL_MATRICES, so it must be pasted after it. With fogstart 10 and
// rcpfogrange 0.1, a view depth of 15 gives 0.5. The value may leave 0 to 1 here; the pixel side
// clamps it after interpolation.
#define KW_GLSL_FOG                                                                          \
  "float FogFactor(vec3 p) {\n"                                                            \
  "  return fogenable != 0 ? ((worldviewmat * vec4(p, 1.0)).z - fogstart) * rcpfogrange : 0.0;\n" \
  "}\n"

// Has no texture coordinate to pass on, yet still writes v_uv, so that a pixel program reading it
// gets a defined value.
const char kVertexUntexturedSource[] =
    "#version 330 core\n" KW_GLSL_MATRICES KW_GLSL_FOG
    "in vec3 POSITION0;\n"
    "in vec4 COLOR0;\n"
    "out vec4 v_colour;\n"
    "out vec2 v_uv;\n"
    "out float v_fog;\n"
    "void main() {\n"
    "  gl_Position = worldviewprojmat * vec4(POSITION0, 1.0);\n"
    "  v_colour = COLOR0;\n"
    "  v_uv = vec2(0.0);\n"
    "  v_fog = FogFactor(POSITION0);\n"
    "}\n";

const char kVertexTexturedSource[] =
    "#version 330 core\n" KW_GLSL_MATRICES KW_GLSL_FOG
    "in vec3 POSITION0;\n"
    "in vec4 COLOR0;\n"
    "in vec2 TEXCOORD0;\n"
    "out vec4 v_colour;\n"
    "out vec2 v_uv;\n"
    "out float v_fog;\n"
    "void main() {\n"
    "  gl_Position = worldviewprojmat * vec4(POSITION0, 1.0);\n"
    "  v_colour = COLOR0;\n"
    "  v_uv = TEXCOORD0;\n"
    "  v_fog = FogFactor(POSITION0);\n"
    "}\n";

// Computes the same as the textured program. NORMAL0 is declared but not used; it keeps the inputs
// in line with kInputs3D, which the lit program shares.
const char kVertex3DUnlitSource[] =
    "#version 330 core\n" KW_GLSL_MATRICES KW_GLSL_FOG
    "in vec3 POSITION0;\n"
    "in vec3 NORMAL0;\n"
    "in vec4 COLOR0;\n"
    "in vec2 TEXCOORD0;\n"
    "out vec4 v_colour;\n"
    "out vec2 v_uv;\n"
    "out float v_fog;\n"
    "void main() {\n"
    "  gl_Position = worldviewprojmat * vec4(POSITION0, 1.0);\n"
    "  v_colour = COLOR0;\n"
    "  v_uv = TEXCOORD0;\n"
    "  v_fog = FogFactor(POSITION0);\n"
    "}\n";

// Sums all eight lights of both kinds, so an unused directional slot must have a black colour; a
// point light with range 0 adds nothing. posdir is the direction the light travels for the first
// kind and a world position for the second, hence the negated normal in both. Ambient is added
// after the vertex colour is multiplied in, so it is not tinted: a sum of 0.5, colour 0.8 and
// ambient 0.1 give 0.5. Alpha stays that of the vertex.
const char kVertex3DLitSource[] =
    "#version 330 core\n" KW_GLSL_MATRICES KW_GLSL_FOG
    "struct Light { vec3 posdir; float range; vec4 diffusecol; };\n"
    "layout(std140) uniform LightingConstantBuffer {\n"
    "  vec4 ambientcol; Light m_dirlights[8]; Light m_pointlights[8];\n"
    "};\n"
    "in vec3 POSITION0;\n"
    "in vec3 NORMAL0;\n"
    "in vec4 COLOR0;\n"
    "in vec2 TEXCOORD0;\n"
    "out vec4 v_colour;\n"
    "out vec2 v_uv;\n"
    "out float v_fog;\n"
    "void main() {\n"
    "  gl_Position = worldviewprojmat * vec4(POSITION0, 1.0);\n"
    "  v_colour = COLOR0;\n"
    "  if (lightingenable != 0) {\n"
    "    vec3 n = normalize(mat3(worldmat) * NORMAL0);\n"
    "    vec3 wp = (worldmat * vec4(POSITION0, 1.0)).xyz;\n"
    "    vec3 sum = vec3(0.0);\n"
    "    for (int i = 0; i < 8; ++i)\n"
    "      sum += max(0.0, dot(-n, m_dirlights[i].posdir)) * m_dirlights[i].diffusecol.rgb;\n"
    "    for (int i = 0; i < 8; ++i) {\n"
    "      vec3 d = wp - m_pointlights[i].posdir;\n"
    "      float dist = length(d);\n"
    "      float inside = dist < m_pointlights[i].range ? 1.0 : 0.0;\n"
    "      sum += inside * max(0.0, dot(-n, d / dist)) * m_pointlights[i].diffusecol.rgb;\n"
    "    }\n"
    "    v_colour.rgb = min(sum * COLOR0.rgb + ambientcol.rgb, vec3(1.0));\n"
    "  }\n"
    "  v_uv = TEXCOORD0;\n"
    "  v_fog = FogFactor(POSITION0);\n"
    "}\n";

// Laid out as two 16-byte rows, with pad filling the second up to 32 bytes. The instance name ps
// keeps fogenable apart from the member of the same name in the vertex material block.
#define KW_GLSL_PIXEL_CONSTANTS                                                      \
  "layout(std140) uniform PixelMaterialConstantBuffer {\n"                         \
  "  int fogenable; float fogcolr; float fogcolg; float fogcolb;\n"                \
  "  int alphatestenable; float alpharef; vec2 pad;\n"                             \
  "} ps;\n"

// The reference is n / 255 worked out on the CPU, while the GPU's 8-bit to float conversion of an
// alpha of n may land an ulp above it: a small slack keeps an alpha equal to the reference
// discarded. It stays far below the 1 / 65025 that separates products of two 8-bit values.
#define KW_GLSL_PIXEL_FINISH                                                          \
  "  if (ps.alphatestenable != 0 && ps.alpharef + 1.0 / 1048576.0 >= c.a) discard;\n"   \
  "  if (ps.fogenable != 0) c.rgb = c.rgb + clamp(v_fog, 0.0, 1.0) * (vec3(ps.fogcolr, ps.fogcolg, ps.fogcolb) - c.rgb);\n" \
  "  o_colour = c;\n"

// The alpha test sees texel alpha times vertex alpha, not the texel alone. It comes before the fog
// mix, which changes only the colour and leaves alpha as it is.
const char kPixelTexturedSource[] =
    "#version 330 core\n" KW_GLSL_PIXEL_CONSTANTS
    "uniform sampler2D BaseTexture;\n"
    "in vec4 v_colour;\n"
    "in vec2 v_uv;\n"
    "in float v_fog;\n"
    "layout(location = 0) out vec4 o_colour;\n"
    "void main() {\n"
    "  vec4 c = texture(BaseTexture, v_uv) * v_colour;\n" KW_GLSL_PIXEL_FINISH
    "}\n";

// Leaves out v_uv: a vertex output that the pixel stage does not declare is allowed.
const char kPixelUntexturedSource[] =
    "#version 330 core\n" KW_GLSL_PIXEL_CONSTANTS
    "in vec4 v_colour;\n"
    "in float v_fog;\n"
    "layout(location = 0) out vec4 o_colour;\n"
    "void main() {\n"
    "  vec4 c = v_colour;\n" KW_GLSL_PIXEL_FINISH
    "}\n";

// Without the alpha-test and fog branches: a software rasteriser shades these a fifth faster, and
// the results are the same whenever both are off (no discard, no fog mix).
const char kPixelTexturedPlainSource[] =
    "#version 330 core\n"
    "uniform sampler2D BaseTexture;\n"
    "in vec4 v_colour;\n"
    "in vec2 v_uv;\n"
    "layout(location = 0) out vec4 o_colour;\n"
    "void main() {\n"
    "  o_colour = texture(BaseTexture, v_uv) * v_colour;\n"
    "}\n";

// A texel times opaque white is the texel: a software rasteriser then interpolates no colour.
const char kPixelTexturedWhiteSource[] =
    "#version 330 core\n"
    "uniform sampler2D BaseTexture;\n"
    "in vec2 v_uv;\n"
    "layout(location = 0) out vec4 o_colour;\n"
    "void main() {\n"
    "  o_colour = texture(BaseTexture, v_uv);\n"
    "}\n";

const char kPixelUntexturedPlainSource[] =
    "#version 330 core\n"
    "in vec4 v_colour;\n"
    "layout(location = 0) out vec4 o_colour;\n"
    "void main() {\n"
    "  o_colour = v_colour;\n"
    "}\n";

// Name and number joined spell the variable in the source: POSITION and 0 stand for POSITION0.
const ShaderSemantic kInputsPosColour[] = {{"POSITION", 0}, {"COLOR", 0}};
const ShaderSemantic kInputsPosColourTex[] = {{"POSITION", 0}, {"COLOR", 0}, {"TEXCOORD", 0}};
const ShaderSemantic kInputs3D[] = {{"POSITION", 0}, {"NORMAL", 0}, {"COLOR", 0}, {"TEXCOORD", 0}};
// The numbers are registers, counted separately for vertex and pixel programs: register 0 is the
// matrices here but the pixel material in kPixelBlocks.
const ShaderBinding kVertexBlocks[] = {{"ModelViewProjectionConstantBuffer", 0}, {"MaterialConstantBuffer", 1}};
const ShaderBinding kVertexLitBlocks[] = {
    {"ModelViewProjectionConstantBuffer", 0}, {"MaterialConstantBuffer", 1}, {"LightingConstantBuffer", 2}};
const ShaderBinding kPixelBlocks[] = {{"PixelMaterialConstantBuffer", 0}};
const ShaderBinding kPixelSamplers[] = {{"BaseTexture", 0}};

// Rows must stand in the order of BuiltinProgram. The assertion below compares only the number of
// rows, so two swapped rows would compile and hand out the wrong program. The count after each
// list is written by hand and must follow any change to that list.
const ShaderCode kPrograms[] = {
    {kVertex3DUnlitSource, 0, kInputs3D, 4, kVertexBlocks, 2, nullptr, 0},
    {kVertex3DLitSource, 0, kInputs3D, 4, kVertexLitBlocks, 3, nullptr, 0},
    {kVertexUntexturedSource, 0, kInputsPosColour, 2, kVertexBlocks, 2, nullptr, 0},
    {kVertexTexturedSource, 0, kInputsPosColourTex, 3, kVertexBlocks, 2, nullptr, 0},
    {kPixelTexturedSource, 0, nullptr, 0, kPixelBlocks, 1, kPixelSamplers, 1},
    {kPixelUntexturedSource, 0, nullptr, 0, kPixelBlocks, 1, nullptr, 0},
    {kPixelTexturedPlainSource, 0, nullptr, 0, nullptr, 0, kPixelSamplers, 1},
    {kPixelUntexturedPlainSource, 0, nullptr, 0, nullptr, 0, nullptr, 0},
    {kPixelTexturedWhiteSource, 0, nullptr, 0, nullptr, 0, kPixelSamplers, 1},
};
static_assert(sizeof(kPrograms) / sizeof(kPrograms[0]) == static_cast<size_t>(BuiltinProgram::kCount));

}  // namespace

// A value outside the enum, kCount included, yields the first row, the unlit 3D vertex program,
// instead of reading past the table. The reference stays valid for the whole run, as the table is
// static.
const ShaderCode& BuiltinGlsl(BuiltinProgram program) {
  const size_t i = static_cast<size_t>(program);
  return kPrograms[i < static_cast<size_t>(BuiltinProgram::kCount) ? i : 0];
}

}  // namespace host::gpu
