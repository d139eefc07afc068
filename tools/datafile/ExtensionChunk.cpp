/*
 * Writes the EXTN chunk as nested pointer lists, packages holding files and files holding
 * functions, where each record is written right after its slot is pointed at it.
 */
#include "tools/datafile/ExtensionChunk.h"

#include "tools/datafile/ChunkWriter.h"
#include "tools/datafile/DataFileWriter.h"

namespace datafile {

namespace {

void WriteFunction(ChunkWriter& c, const ExtensionFunctionDef& f) {
  ByteWriter& o = c.Out();
  c.StringRef(f.name);
  o.I32(f.id);
  o.I32(f.convention);
  o.I32(f.returnType);
  c.StringRef(f.externalName);
  // The count comes first because the type list has no end mark.
  o.U32(static_cast<uint32_t>(f.argTypes.size()));
  for (int32_t t : f.argTypes) o.I32(t);
}

// Writes a record into the chunk; the function of the same name in DataFileWriter.h, which writes
// to disk, differs by its parameters.
void WriteFile(ChunkWriter& c, const ExtensionFileDef& file) {
  ByteWriter& o = c.Out();
  c.StringRef(file.fileName);
  c.StringRef(file.finalName);
  c.StringRef(file.initName);
  o.I32(file.kind);
  auto list = c.BeginPointerList(file.functions.size());
  for (size_t i = 0; i < file.functions.size(); ++i) {
    list.Point(i);
    WriteFunction(c, file.functions[i]);
  }
}

}  // namespace

uint32_t AddExtensionChunk(DataFileWriter& w, std::vector<std::optional<ExtensionPackageDef>> packages) {
  return w.AddChunk("EXTN", [packages = std::move(packages)](ChunkWriter& c) {
    auto list = c.BeginPointerList(packages.size());
    for (size_t p = 0; p < packages.size(); ++p) {
      // An absent package keeps its slot at 0, so later packages keep their indexes; absent files
      // below work likewise.
      if (!packages[p]) continue;
      const ExtensionPackageDef& package = *packages[p];
      list.Point(p);
      c.OptStringRef(package.name);
      c.OptStringRef(package.second);
      c.OptStringRef(package.third);
      auto files = c.BeginPointerList(package.files.size());
      for (size_t f = 0; f < package.files.size(); ++f) {
        if (!package.files[f]) continue;
        files.Point(f);
        WriteFile(c, *package.files[f]);
      }
    }
  });
}

}  // namespace datafile
