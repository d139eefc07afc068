// The time-line chunk (TMLN): slots of {name, moments}; each moment is a step and the code indices
// of its action list (the runner runs the first). An empty optional is an empty slot. Records are
// named "TMLN/<slot>".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datafile {

class DataFileWriter;

struct TimelineMomentDef {
  int32_t step = 0;
  std::vector<int32_t> actions;  // code indices
};

struct TimelineDef {
  std::string name;
  std::vector<TimelineMomentDef> moments;
};

uint32_t AddTimelineChunk(DataFileWriter& w, std::vector<std::optional<TimelineDef>> timelines);

}  // namespace datafile
