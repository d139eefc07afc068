/*
 * Adds three chunks to the writer through callbacks that own their data, so the caller's vectors
 * are no longer needed whenever a callback runs. Two are plain counted index lists and share one
 * helper; the third writes script records behind a list of offsets.
 */
#include "tools/datafile/ScriptChunks.h"

#include "tools/datafile/ChunkWriter.h"
#include "tools/datafile/DataFileWriter.h"

namespace datafile {

namespace {

uint32_t AddIndexList(DataFileWriter& w, const char* tag, std::vector<int32_t> indices) {
  return w.AddChunk(tag, [indices = std::move(indices)](ChunkWriter& c) {
    c.Out().U32(static_cast<uint32_t>(indices.size()));
    for (int32_t i : indices) c.Out().I32(i);
  });
}

}  // namespace

uint32_t AddScriptChunk(DataFileWriter& w, std::vector<std::optional<ScriptDef>> scripts) {
  return w.AddChunk("SCPT", [scripts = std::move(scripts)](ChunkWriter& c) {
    auto list = c.BeginPointerList(scripts.size());
    for (size_t i = 0; i < scripts.size(); ++i) {
      if (!scripts[i]) continue;
      list.Point(i);
      c.Name("SCPT/" + std::to_string(i));
      c.StringRef(scripts[i]->name);
      // The text reference takes the place of the code index in the same word, and codeIndex is
      // then ignored.
      if (scripts[i]->sourceText)
        c.StringRef(*scripts[i]->sourceText);
      else
        c.Out().I32(scripts[i]->codeIndex);
    }
  });
}

uint32_t AddGlobalInitChunk(DataFileWriter& w, std::vector<int32_t> codeIndices) {
  return AddIndexList(w, "GLOB", std::move(codeIndices));
}

uint32_t AddGameEndChunk(DataFileWriter& w, std::vector<int32_t> codeIndices) {
  return AddIndexList(w, "GMEN", std::move(codeIndices));
}

}  // namespace datafile
