// The path chunk (PATH): slots of {name, kind, closed, precision, points}.
// An empty optional is an empty slot. Records are named "PATH/<slot>".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datafile {

class DataFileWriter;

struct PathPointDef {
  float x = 0, y = 0, speed = 100;
};

struct PathDef {
  std::string name;
  int32_t kind = 0;  // 1 smooth
  bool closed = false;
  int32_t precision = 4;
  std::vector<PathPointDef> points;
};

uint32_t AddPathChunk(DataFileWriter& w, std::vector<std::optional<PathDef>> paths);

}  // namespace datafile
