#pragma once
// A SHDR chunk built with the data-file writer: a GLSL program that inverts the colours it draws,
// with the reflection the GL back end binds it by, and helpers for broken entries.
#include <optional>
#include <string>
#include <vector>

#include "tests/runner/Graphics/TexturePageFixture.h"
#include "tools/datafile/DataFileWriter.h"
#include "tools/datafile/ShaderChunk.h"

namespace shadertest {

inline const char kInvertVertex[] =
    "#version 330 core\n"
    "layout(std140) uniform Matrices { mat4 lw_Matrices[5]; };\n"
    "layout(std140) uniform Params { vec4 _tint; };\n"
    "in vec3 POSITION0;\n"
    "in vec4 COLOR0;\n"
    "in vec2 TEXCOORD0;\n"
    "out vec4 v_colour;\n"
    "out vec2 v_uv;\n"
    "void main() {\n"
    "  gl_Position = lw_Matrices[4] * vec4(POSITION0, 1.0);\n"
    "  v_colour = COLOR0 * _tint;\n"
    "  v_uv = TEXCOORD0;\n"
    "}\n";

inline const char kInvertPixel[] =
    "#version 330 core\n"
    "uniform sampler2D lw_BaseTexture;\n"
    "in vec4 v_colour;\n"
    "in vec2 v_uv;\n"
    "out vec4 fragColour;\n"
    "void main() {\n"
    "  vec4 c = texture(lw_BaseTexture, v_uv) * v_colour;\n"
    "  fragColour = vec4(1.0 - c.rgb, c.a);\n"
    "}\n";

// The inverting shader: vertex buffers "Matrices" (slot 5: the five matrices) and "Params" (slot
// 6: "_tint", a float4 found by the name "tint"); the pixel stage samples "lw_BaseTexture" and
// declares "sampler__gm_Extra" at register 3.
inline datafile::ShaderDef Invert(const std::string& name) {
  datafile::ShaderDef s;
  s.name = name;
  s.texts[0] = kInvertVertex;
  s.texts[1] = kInvertPixel;
  datafile::ShaderStageDef v;
  v.constantBuffers = {{"Matrices", 5, 320}, {"Params", 6, 16}};
  v.uniforms = {{"lw_Matrices", 0, 0, 320, 3, 4, 4, 5}, {"_tint", 1, 0, 16, 3, 4, 1, 0}};
  v.inputs = {{"POSITION", 0}, {"COLOR", 0}, {"TEXCOORD", 0}};
  v.bytecode = {0x44, 0x58, 0x42, 0x43};  // a platform program this back end never runs
  datafile::ShaderStageDef p;
  p.samplers = {{"lw_BaseTexture", 0}, {"sampler__gm_Extra", 3}};
  p.textures = {{"lw_BaseTexture", 0}};
  s.vertex = v;
  s.pixel = p;
  s.attributes = {"in_Position", "in_Colour"};
  return s;
}

struct ShaderFile : texfix::ChunkFile {
  std::vector<std::optional<datafile::ShaderDef>> shaders;
  bool Build() {
    datafile::DataFileWriter w;
    w.AddStringChunk();
    datafile::AddShaderChunk(w, shaders);
    file = w.Finish();
    return file.ok();
  }
};

}  // namespace shadertest
