/*
 * Writes the shader records first and their reflection data after the last record. A record holds
 * only a label reference for a stage, and the stage waits in a pending list until its label is
 * bound where the reflection begins. Inside a reflection, offsets are plain numbers counted from
 * its own start and patched in once the position is known.
 */
#include "tools/datafile/ShaderChunk.h"

#include "tools/datafile/ChunkWriter.h"
#include "tools/datafile/DataFileWriter.h"

namespace datafile {

namespace {

// A reflection record; its inner offsets count from the record's first byte.
void WriteReflection(ChunkWriter& c, const ShaderStageDef& s) {
  ByteWriter& o = c.Out();
  const size_t base = o.Pos();
  const auto rel = [&]() { return static_cast<uint32_t>(o.Pos() - base); };
  o.U32(0);
  o.U32(static_cast<uint32_t>(s.constantBuffers.size()));
  o.U32(static_cast<uint32_t>(s.uniforms.size()));
  o.U32(static_cast<uint32_t>(s.samplers.size()));
  o.U32(static_cast<uint32_t>(s.textures.size()));
  o.U32(static_cast<uint32_t>(s.inputs.size()));
  o.U32(static_cast<uint32_t>(s.bytecode.size()));
  const size_t tableWords = o.Pos();
  o.Zeros(6 * 4);  // the six table offsets, patched below
  std::vector<std::pair<size_t, std::string>> names;
  // Must be called where the entry's name word belongs: it notes the absolute position and leaves
  // a zero there, which is patched when the text is written behind the bytecode. A name used twice
  // is written twice.
  auto name = [&](const std::string& text) {
    names.emplace_back(o.Pos(), text);
    o.U32(0);
  };
  // The seven leading words take 28 bytes and the offsets 24, so the first table starts at 52; one
  // constant buffer of five words puts the uniform table at 72.
  o.PatchU32(tableWords, rel());
  for (const auto& b : s.constantBuffers) {
    name(b.name);
    o.U32(b.slot);
    o.U32(0);
    o.U32(0);
    o.U32(b.size);
  }
  o.PatchU32(tableWords + 4, rel());
  for (const auto& u : s.uniforms) {
    name(u.name);
    for (int32_t v : {u.buffer, u.offset, u.size, u.kind, u.columns, u.rows, u.elements}) o.I32(v);
  }
  o.PatchU32(tableWords + 8, rel());
  for (const auto& b : s.samplers) {
    name(b.name);
    o.I32(b.reg);
    o.U32(0);
  }
  o.PatchU32(tableWords + 12, rel());
  for (const auto& b : s.textures) {
    name(b.name);
    o.I32(b.reg);
    o.U32(0);
  }
  o.PatchU32(tableWords + 16, rel());
  for (const auto& i : s.inputs) {
    name(i.semantic);
    o.U32(i.index);
    o.Zeros(12);
  }
  o.PatchU32(tableWords + 20, rel());
  o.Raw(s.bytecode.data(), s.bytecode.size());
  for (const auto& [at, text] : names) {
    o.PatchU32(at, rel());
    o.Text(text);
    o.U8(0);
  }
  o.Align(4);
}

}  // namespace

uint32_t AddShaderChunk(DataFileWriter& w, std::vector<std::optional<ShaderDef>> shaders) {
  return w.AddChunk("SHDR", [shaders = std::move(shaders)](ChunkWriter& c) {
    ByteWriter& o = c.Out();
    struct Pending {
      LabelId label;
      const ShaderStageDef* stage;
    };
    // Points into the captured shaders, which stay in place while the callback runs.
    std::vector<Pending> reflections;
    auto list = c.BeginPointerList(shaders.size());
    for (size_t i = 0; i < shaders.size(); ++i) {
      if (!shaders[i]) continue;
      const ShaderDef& s = *shaders[i];
      list.Point(i);
      c.Name("SHDR/" + std::to_string(i));
      c.StringRef(s.name);
      o.I32(s.type);
      for (const auto& t : s.texts) c.OptStringRef(t);
      // The error text replaces a reflection only when exactly one stage is set; with both or
      // neither set it is ignored.
      const bool lone = s.error.has_value() && (s.vertex.has_value() != s.pixel.has_value());
      for (const auto* stage : {&s.vertex, &s.pixel}) {
        if (!stage->has_value()) {
          o.U32(0);
        } else if (lone) {
          c.StringRef(*s.error);
        } else {
          const LabelId label = c.Relocs().NewLabel();
          c.Ref(Target::Label(label));
          reflections.push_back({label, &**stage});
        }
      }
      o.U32(static_cast<uint32_t>(s.attributes.size()));
      for (const auto& a : s.attributes) c.StringRef(a);
    }
    for (const Pending& p : reflections) {
      c.Bind(p.label);
      WriteReflection(c, *p.stage);
    }
  });
}

}  // namespace datafile
