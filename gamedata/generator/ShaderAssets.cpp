/*
 * Turns the manifest's GLSL stages into shader records by reading their declarations with a small
 * tokenizer instead of a full parser. BuildShaderDefs runs BuildShader per entry, which sends the
 * vertex and then the fragment source through a StageReader of its own. Each reader walks the
 * token list with one cursor and fills that stage's blocks, samplers and inputs. Both append to
 * one shared list of declared uniforms, which is then checked against the manifest in both
 * directions. The first problem writes the error text and ends the run with false.
 */
#include "gamedata/generator/ShaderAssets.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace gamedata {
namespace {

// GLSL words and single punctuation marks, without comments or preprocessor lines.
std::vector<std::string> Tokens(const std::string& source) {
  std::vector<std::string> out;
  size_t i = 0;
  // Spaces and block comments leave this set, so an indented # still starts a directive; a word or
  // mark clears it.
  bool lineStart = true;
  while (i < source.size()) {
    const char c = source[i];
    if (c == '\n') {
      lineStart = true;
      ++i;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (source.compare(i, 2, "//") == 0 || (lineStart && c == '#')) {
      // Stops on the newline itself, so the next pass sets lineStart again.
      i = source.find('\n', i);
      if (i == std::string::npos) i = source.size();
    } else if (source.compare(i, 2, "/*") == 0) {
      const size_t end = source.find("*/", i + 2);
      i = end == std::string::npos ? source.size() : end + 2;
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      size_t j = i;
      while (j < source.size() && (std::isalnum(static_cast<unsigned char>(source[j])) || source[j] == '_')) ++j;
      out.push_back(source.substr(i, j - i));
      i = j;
      lineStart = false;
    } else {
      out.emplace_back(1, c);
      ++i;
      lineStart = false;
    }
  }
  return out;
}

// A member type std140 can lay out here: base alignment, size, and the reflection's description.
struct TypeInfo {
  const char* name;
  int32_t align, size, kind, columns, rows;
};
// A vec3 is aligned to 16 but takes 12 bytes, so a float after it lands at offset 12, in the same
// 16-byte row.
constexpr int32_t kFloatKind = 3, kIntKind = 2;
const TypeInfo kTypes[] = {
    {"float", 4, 4, kFloatKind, 1, 1}, {"vec2", 8, 8, kFloatKind, 2, 1},    {"vec3", 16, 12, kFloatKind, 3, 1},
    {"vec4", 16, 16, kFloatKind, 4, 1}, {"int", 4, 4, kIntKind, 1, 1},      {"ivec2", 8, 8, kIntKind, 2, 1},
    {"ivec3", 16, 12, kIntKind, 3, 1},  {"ivec4", 16, 16, kIntKind, 4, 1}, {"mat4", 16, 64, kFloatKind, 4, 4},
};
// Types outside the table, such as mat3 or bool, give null, which Block reports as an error.
const TypeInfo* FindType(const std::string& name) {
  for (const TypeInfo& t : kTypes)
    if (name == t.name) return &t;
  return nullptr;
}

// Array members are recorded by element type alone, so float a[3] matches a listed "float".
// Samplers are not recorded here, so the manifest check does not see them.
struct Declared {
  std::string name, type;
};

// One stage's declarations. `where` names the file in errors.
class StageReader {
 public:
  StageReader(const std::string& where, bool vertex, std::string* error) : where_(where), vertex_(vertex), error_(error) {}

  bool Read(const std::string& source, datafile::ShaderStageDef* stage, std::vector<Declared>* declared) {
    t_ = Tokens(source);
    // Only top-level declarations count (not function parameters or bodies).
    int depth = 0;
    // Uniform, Block and Input start with i_ on the keyword and leave it on the closing semicolon.
    // A block's braces are thus consumed there and never reach the depth count.
    for (i_ = 0; i_ < t_.size(); ++i_) {
      const std::string& t = t_[i_];
      if (t == "{" || t == "(") ++depth;
      if (t == "}" || t == ")") --depth;
      if (depth != 0) continue;
      if (t == "uniform" && !Uniform(stage, declared)) return false;
      if (vertex_ && t == "in" && !Input(stage)) return false;
    }
    return true;
  }

 private:
  // Past the end this gives an empty string, which equals no token, so the readers can look ahead
  // without bounds checks.
  const std::string& At(size_t k) const {
    static const std::string kEnd;
    return k < t_.size() ? t_[k] : kEnd;
  }
  bool Fail(const std::string& message) {
    *error_ = where_ + ": " + message;
    return false;
  }

  bool Uniform(datafile::ShaderStageDef* stage, std::vector<Declared>* declared) {
    const std::string& first = At(i_ + 1);
    if (At(i_ + 2) == "{") return Block(first, stage, declared);
    if (first == "sampler2D" && At(i_ + 3) == ";") {
      // Registers follow declaration order within the stage, from 0; the sampler and its texture
      // share one.
      const int32_t reg = static_cast<int32_t>(stage->samplers.size());
      stage->samplers.push_back({At(i_ + 2), reg});
      stage->textures.push_back({At(i_ + 2), reg});
      i_ += 3;
      return true;
    }
    return Fail("the uniform " + At(i_ + 2) + " is declared outside a uniform block; the generator lays out only block members and sampler2D samplers");
  }

  // uniform Name { type member; type member[n]; ... };  laid out as std140 places it.
  bool Block(const std::string& blockName, datafile::ShaderStageDef* stage, std::vector<Declared>* declared) {
    // The block's own index, taken before it is added: its members refer to it, and it is appended
    // once its size is known.
    const int32_t buffer = static_cast<int32_t>(stage->constantBuffers.size());
    int32_t offset = 0;
    size_t k = i_ + 3;
    while (At(k) != "}") {
      // A missing brace would otherwise loop forever, since At keeps returning the empty string.
      if (k >= t_.size()) return Fail("the uniform block " + blockName + " is not closed");
      const TypeInfo* type = FindType(At(k));
      const std::string name = At(k + 1);
      if (type == nullptr)
        return Fail("the uniform " + name + " of block " + blockName + " has the type " + At(k) + ", which the generator cannot lay out");
      k += 2;
      int32_t elements = 0;
      if (At(k) == "[") {
        const std::string& count = At(k + 1);
        // The digit limit also keeps std::stoi below from throwing on an overlong number.
        const bool plain = !count.empty() && count.size() <= 4 && At(k + 2) == "]" &&
                           std::all_of(count.begin(), count.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
        if (!plain) return Fail("the array " + name + " needs a plain element count of at most four digits");
        elements = std::stoi(count);
        if (elements <= 0) return Fail("the array " + name + " needs at least one element");
        k += 3;
      }
      if (At(k) != ";") return Fail("expected ';' after the uniform " + name);
      ++k;
      // std140: arrays and matrices take 16-byte strides.
      const int32_t align = elements > 0 ? 16 : type->align;
      // Rounds up to the alignment. After one float, float a[3] moves from 4 to 16; its size is 2
      // * 16 + 4 = 36, but the offset advances 48 to 64, as the last element keeps its padding.
      offset = (offset + align - 1) / align * align;
      const int32_t stride = std::max(type->size, 16);
      const int32_t size = elements > 0 ? (elements - 1) * stride + type->size : type->size;
      stage->uniforms.push_back({name, buffer, offset, size, type->kind, type->columns, type->rows, elements});
      declared->push_back({name, type->name});
      offset += elements > 0 ? elements * stride : type->size;
    }
    ++k;
    if (At(k) != ";") ++k;  // an instance name
    if (At(k) != ";") return Fail("expected ';' after the uniform block " + blockName);
    const uint32_t slot = static_cast<uint32_t>(buffer);
    // The block size is rounded up to 16 bytes: members ending at 20 give 32.
    stage->constantBuffers.push_back({blockName, slot, static_cast<uint32_t>((offset + 15) / 16 * 16)});
    i_ = k;
    return true;
  }

  // in type NAME<index>;  the semantic and index the renderer's vertex formats are matched by.
  bool Input(datafile::ShaderStageDef* stage) {
    const std::string& name = At(i_ + 2);
    if (At(i_ + 3) != ";") return Fail("the vertex input after 'in " + At(i_ + 1) + "' must be a plain declaration");
    // Walks back over the trailing digits: TEXCOORD0 splits into TEXCOORD and 0. A name without
    // digits, of digits alone or with more than two is refused.
    size_t digits = name.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
    if (digits == 0 || digits == name.size() || name.size() - digits > 2)
      return Fail("the vertex input " + name + " must be a semantic and its index (POSITION0, COLOR0, TEXCOORD0, ...)");
    stage->inputs.push_back({name.substr(0, digits), static_cast<uint32_t>(std::stoi(name.substr(digits)))});
    i_ += 3;
    return true;
  }

  std::string where_;
  bool vertex_;
  std::string* error_;
  // Not changed after Read fills it, so the references At hands out stay valid while a declaration
  // is read.
  std::vector<std::string> t_;
  size_t i_ = 0;
};

constexpr int32_t kMaxShaders = 4095;

// True for names starting with lw_, which a source may declare without the manifest listing them.
bool IsRunnerUniform(const std::string& name) { return name.rfind("lw_", 0) == 0; }

bool BuildShader(const ShaderEntry& e, datafile::ShaderDef* def, std::string* error) {
  def->name = e.name;
  def->texts[0] = e.vertexSource;
  def->texts[1] = e.fragmentSource;
  datafile::ShaderStageDef vertex, pixel;
  // Shared by both stages, so a listed uniform may be declared in either one.
  std::vector<Declared> declared;
  if (!StageReader(e.name + " (" + e.vertexFile + ")", true, error).Read(e.vertexSource, &vertex, &declared) ||
      !StageReader(e.name + " (" + e.fragmentFile + ")", false, error).Read(e.fragmentSource, &pixel, &declared))
    return false;
  const std::string files = e.vertexFile + ", " + e.fragmentFile;
  for (const auto& [name, type] : e.uniforms) {
    const auto at = std::find_if(declared.begin(), declared.end(), [&](const Declared& d) { return d.name == name; });
    if (at == declared.end())
      return (*error = e.name + ": the uniform " + name + " that shaders.json lists is not declared in " + files), false;
    if (at->type != type)
      return (*error = e.name + ": the uniform " + name + " is a " + at->type + " in the source but a " + type + " in shaders.json"), false;
  }
  for (const Declared& d : declared) {
    if (IsRunnerUniform(d.name)) continue;
    const bool listed = std::any_of(e.uniforms.begin(), e.uniforms.end(), [&](const auto& u) { return u.first == d.name; });
    if (!listed) return (*error = e.name + ": " + files + " declares the uniform " + d.name + ", which shaders.json does not list"), false;
  }
  // Must come before the move below, which gives away vertex.inputs.
  for (const auto& input : vertex.inputs) def->attributes.push_back(input.semantic + std::to_string(input.index));
  def->vertex = std::move(vertex);
  def->pixel = std::move(pixel);
  return true;
}

}  // namespace

bool BuildShaderDefs(const Manifest& manifest, std::vector<std::optional<datafile::ShaderDef>>* out, std::string* error) {
  out->clear();
  for (const ShaderEntry& e : manifest.shaders) {
    if (e.index > kMaxShaders) return (*error = e.name + ": shader numbers run up to " + std::to_string(kMaxShaders)), false;
    // Grows only when needed, so entries may come in any order: shaders 0 and 2 give three slots
    // with slot 1 empty.
    if (e.index >= static_cast<int32_t>(out->size())) out->resize(static_cast<size_t>(e.index) + 1);
    datafile::ShaderDef def;
    if (!BuildShader(e, &def, error)) return false;
    (*out)[static_cast<size_t>(e.index)] = std::move(def);
  }
  return true;
}

}  // namespace gamedata
