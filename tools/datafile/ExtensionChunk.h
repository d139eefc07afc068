// The extension chunk (EXTN): packages of files of native library functions.
// An empty optional package or file is a 0 offset in its list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datafile {

class DataFileWriter;

struct ExtensionFunctionDef {
  std::string name;          // what the game calls it
  int32_t id = 0;
  int32_t convention = 12;   // 12 cdecl, anything else stdcall
  int32_t returnType = 2;    // 1 text, otherwise number
  std::string externalName;  // what the library exports
  std::vector<int32_t> argTypes;  // 1 text, otherwise number
};

struct ExtensionFileDef {
  std::string fileName;
  std::string finalName;
  std::string initName;
  int32_t kind = 1;
  std::vector<ExtensionFunctionDef> functions;
};

struct ExtensionPackageDef {
  std::optional<std::string> name;
  std::optional<std::string> second;
  std::optional<std::string> third;
  std::vector<std::optional<ExtensionFileDef>> files;
};

uint32_t AddExtensionChunk(DataFileWriter& w, std::vector<std::optional<ExtensionPackageDef>> packages);

}  // namespace datafile
