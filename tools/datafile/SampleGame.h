// A small game holding one of each chunk the runner reads (header, options, strings, code,
// variables, functions, scripts, paths, objects, rooms, global-init and game-end lists), with
// counts and references in every one: the undamaged start of damage sweeps and fuzz seeds.
#pragma once

#include <cstdint>

#include "tools/datafile/DataFileWriter.h"

namespace datafile {

// `optionFlags` go into the header as they are (the object-model bit, for one).
DataFile SampleGame(uint32_t optionFlags = 0);

}  // namespace datafile
