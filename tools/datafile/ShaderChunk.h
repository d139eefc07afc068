// The shader chunk (SHDR): slots of {name, type, six target texts, vertex and pixel reflection,
// attribute names}. An empty optional is an empty slot. For this platform the first two target
// texts carry the GLSL vertex and fragment programs. A stage given as `error` alone (the other
// stage absent) is written as that stage's compiler error text. Records are named "SHDR/<slot>".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datafile {

class DataFileWriter;

struct ShaderStageDef {
  struct ConstantBuffer {
    std::string name;
    uint32_t slot = 0, size = 0;
  };
  struct Uniform {
    std::string name;
    int32_t buffer = 0, offset = 0, size = 0, kind = 3, columns = 1, rows = 1, elements = 0;
  };
  struct Binding {
    std::string name;
    int32_t reg = 0;
  };
  struct Input {
    std::string semantic;
    uint32_t index = 0;
  };
  std::vector<ConstantBuffer> constantBuffers;
  std::vector<Uniform> uniforms;
  std::vector<Binding> samplers, textures;
  std::vector<Input> inputs;
  std::vector<uint8_t> bytecode;
};

struct ShaderDef {
  std::string name;
  int32_t type = 1;
  std::optional<std::string> texts[6];
  std::optional<ShaderStageDef> vertex, pixel;
  std::optional<std::string> error;  // with exactly one of vertex/pixel set: written instead of it
  std::vector<std::string> attributes;
};

uint32_t AddShaderChunk(DataFileWriter& w, std::vector<std::optional<ShaderDef>> shaders);

}  // namespace datafile
