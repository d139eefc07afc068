// The SHDR chunk: one record per entry with its name, type, the other targets' texts and the two
// stage reflections, compiled as it is read. Every count and offset is checked against the chunk.
//
// The reflections' programs are Direct3D bytecode, which this platform cannot run; the data
// files made for it carry GLSL for the GL back end in the first two target texts (vertex, then
// fragment), and those are what the device compiles.
#include <string>
#include <utility>
#include <vector>

#include "runner/Code/Console.h"
#include "runner/Graphics_API/ShaderProgram.h"
#include "runner/Support/DataView.h"
#include "runner/Support/GameFile.h"

namespace {

constexpr uint64_t kEntryFixed = 44;
constexpr uint64_t kReflectionHeader = 52;
constexpr uint32_t kExtendedBit = 0x80000000u;
// The most a constant buffer can hold (4096 registers of 16 bytes); a larger size is damage, and
// each buffer gets a CPU copy of its size.
constexpr uint32_t kMaxConstantBufferBytes = 65536;

struct Chunk {
  DataView& view;
  uint64_t begin, end;
  bool Holds(uint64_t at, uint64_t bytes) const { return at >= begin && at <= end && bytes <= end - at; }
};

std::string TextAt(DataView& view, uint64_t offset) {
  if (offset == 0) return {};
  const char* t = view.Text(offset);
  return t != nullptr ? std::string(t) : std::string();
}

// A table of `count` entries of `words` words at record + offset must lie inside the chunk.
bool Table(const Chunk& c, uint64_t record, uint32_t offset, uint32_t count, uint32_t words, uint64_t* at) {
  *at = record + offset;
  return count == 0 || c.Holds(*at, uint64_t{count} * words * 4);
}

bool ReadReflection(const Chunk& c, uint64_t record, const std::string& code, ShaderStageReflection* out,
                    std::string* why) {
  DataView& v = c.view;
  if (!c.Holds(record, kReflectionHeader)) {
    *why = "reflection header lies outside the chunk";
    return false;
  }
  const uint32_t buffers = v.U32(record + 4), uniforms = v.U32(record + 8), samplers = v.U32(record + 12),
                 textures = v.U32(record + 16), inputs = v.U32(record + 20), bytecode = v.U32(record + 24);
  uint64_t bufferAt = 0, uniformAt = 0, samplerAt = 0, textureAt = 0, inputAt = 0, codeAt = 0;
  if (!Table(c, record, v.U32(record + 28), buffers, 5, &bufferAt) ||
      !Table(c, record, v.U32(record + 32), uniforms, 8, &uniformAt) ||
      !Table(c, record, v.U32(record + 36), samplers, 3, &samplerAt) ||
      !Table(c, record, v.U32(record + 40), textures, 3, &textureAt) ||
      !Table(c, record, v.U32(record + 44), inputs, 5, &inputAt)) {
    *why = "reflection table runs past the chunk";
    return false;
  }
  codeAt = record + v.U32(record + 48);
  if (bytecode != 0 && !c.Holds(codeAt, bytecode)) {
    *why = "program bytes run past the chunk";
    return false;
  }
  auto name = [&](uint64_t at) { return TextAt(v, record + v.U32(at)); };
  for (uint32_t i = 0; i < buffers; ++i) {
    const uint64_t at = bufferAt + uint64_t{i} * 20;
    const uint32_t bytes = v.U32(at + 16);
    if (bytes > kMaxConstantBufferBytes) {
      *why = "constant buffer of " + std::to_string(bytes) + " bytes is larger than a constant buffer can be";
      return false;
    }
    out->constantBuffers.push_back({name(at), v.U32(at + 4), bytes});
  }
  for (uint32_t i = 0; i < uniforms; ++i) {
    const uint64_t at = uniformAt + uint64_t{i} * 32;
    ShaderStageReflection::Uniform u;
    u.name = name(at);
    u.buffer = v.I32(at + 4);
    u.offset = v.I32(at + 8);
    u.size = v.I32(at + 12);
    u.kind = v.I32(at + 16);
    u.columns = v.I32(at + 20);
    u.rows = v.I32(at + 24);
    u.elements = v.I32(at + 28);
    out->uniforms.push_back(u);
  }
  for (uint32_t i = 0; i < samplers; ++i) {
    const uint64_t at = samplerAt + uint64_t{i} * 12;
    out->samplers.push_back({name(at), v.I32(at + 4)});
  }
  for (uint32_t i = 0; i < inputs; ++i) {
    const uint64_t at = inputAt + uint64_t{i} * 20;
    out->inputs.push_back({name(at), v.U32(at + 4)});
  }
  out->code = code;
  if (v.Failed()) {
    *why = "a name lies outside the file";
    return false;
  }
  return true;
}

// One entry; false when its fixed part or a list does not fit, or a text lies outside the file
// (the load stops there).
bool ReadEntry(const Chunk& c, uint64_t entry, uint32_t index) {
  DataView& v = c.view;
  if (!c.Holds(entry, kEntryFixed)) {
    GameFile_MarkCorrupt("SHDR: shader entry lies outside its chunk");
    return false;
  }
  const std::string name = TextAt(v, v.U32(entry));
  const uint32_t type = v.U32(entry + 4);
  std::string texts[6];
  for (int i = 0; i < 6; ++i) texts[i] = TextAt(v, v.U32(entry + 8 + 4 * uint64_t(i)));
  const uint32_t vertexAt = v.U32(entry + 32), pixelAt = v.U32(entry + 36);
  const uint32_t attributes = v.U32(entry + 40);
  if (!c.Holds(entry + kEntryFixed, uint64_t{attributes} * 4)) {
    GameFile_MarkCorrupt("SHDR: attribute list of shader " + name + " runs past its chunk");
    return false;
  }
  std::vector<std::string> attributeNames;
  for (uint32_t i = 0; i < attributes; ++i)
    attributeNames.push_back(TextAt(v, v.U32(entry + kEntryFixed + 4 * uint64_t{i})));
  // A stage given alone is its compiler's error text.
  const bool lone = (vertexAt != 0) != (pixelAt != 0);
  const std::string loneText = lone ? TextAt(v, vertexAt != 0 ? vertexAt : pixelAt) : std::string();
  // A bad offset reads as an empty text; the failure would otherwise land on the next reflection.
  if (v.Failed()) {
    GameFile_MarkCorrupt("SHDR: a text of shader " + std::to_string(index) + " lies outside the file");
    return false;
  }
  ShaderRecord* r = Shader_Add(name.c_str(), static_cast<int32_t>(type & ~kExtendedBit));
  for (int i = 0; i < 6; ++i) r->targetTexts[i] = texts[i];
  r->attributes = std::move(attributeNames);
  if ((type & kExtendedBit) != 0) {
    // Further targets' data: kept out of reach of this renderer, but it must lie in the chunk.
    const uint64_t at = entry + kEntryFixed + uint64_t{attributes} * 4;
    const uint32_t version = c.Holds(at, 4) ? v.U32(at) : 0;
    const uint64_t words = 1 + (version > 0 ? 8 : 0) + (version >= 2 ? 3 : 0);
    if (!c.Holds(at, words * 4)) {
      GameFile_MarkCorrupt("SHDR: extended data of shader " + name + " runs past its chunk");
      return false;
    }
  }
  std::string why;
  if (vertexAt != 0 && pixelAt != 0) {
    r->hasVertex = ReadReflection(c, vertexAt, texts[0], &r->vertex, &why);
    r->hasPixel = r->hasVertex && ReadReflection(c, pixelAt, texts[1], &r->pixel, &why);
    if (!r->hasVertex || !r->hasPixel) {
      GameFile_MarkCorrupt("SHDR: shader " + name + ": " + why);
      return false;
    }
  } else if (lone) {
    ShaderStageReflection& stage = vertexAt != 0 ? r->vertex : r->pixel;
    stage.code = loneText;
    (vertexAt != 0 ? r->hasVertex : r->hasPixel) = true;
  }
  if (!Shader_Compile(r) && !r->hasError) {
    MainConsole->Output("Invalid shader (is it marked as incompatible type for this target?) \"%s\":\n", name.c_str());
    r->hasError = true;
    r->errorText = "Invalid shader";
  }
  return true;
}

}  // namespace

bool Shader_Load(const uint8_t* payload, size_t size, const uint8_t* image, const uint8_t* imageEnd) {
  DataView view(image, imageEnd);
  uint64_t at = 0;
  if (!view.OffsetOf(payload, &at) || size < 4 || !view.Contains(at, size)) {
    GameFile_MarkCorrupt("SHDR: chunk lies outside the file");
    return false;
  }
  Shader_FreeAll();
  const uint32_t n = view.U32(at);
  if (n > (size - 4) / 4) {
    GameFile_MarkCorrupt("SHDR: shader list of " + std::to_string(n) + " shaders runs past its chunk");
    return false;
  }
  const Chunk chunk{view, at, at + size};
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t entry = view.U32(at + 4 + 4 * uint64_t{i});
    if (entry == 0) {
      // An empty slot keeps the indices of the shaders after it; it has no program.
      ShaderRecord* r = Shader_Add("", 1);
      r->hasError = true;
      r->errorText = "Invalid shader";
      continue;
    }
    if (!ReadEntry(chunk, entry, i)) return false;
  }
  return true;
}
