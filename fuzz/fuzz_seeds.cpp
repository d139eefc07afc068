// Writes the seed corpus of fuzz_load into the folder given: the sample game with every chunk
// the runner reads, and the smallest game (a header and the strings).
#include <cstdio>
#include <string>

#include "tools/datafile/DataFile.h"
#include "tools/datafile/SampleGame.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
    return 2;
  }
  datafile::DataFileWriter smallest;
  datafile::AddHeaderChunk(smallest, datafile::HeaderDef{});
  smallest.AddStringChunk();
  const std::string folder = argv[1];
  std::string error;
  for (const auto& [name, file] : {std::pair{"sample.win", datafile::SampleGame()}, {"smallest.win", smallest.Finish()}}) {
    if (!file.ok() || !datafile::WriteFile(folder + "/" + name, file.bytes, &error)) {
      std::fprintf(stderr, "fuzz_seeds: %s: %s\n", name, file.ok() ? error.c_str() : file.error.c_str());
      return 1;
    }
  }
  return 0;
}
