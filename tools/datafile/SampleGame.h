// A small game holding one of each chunk the runner reads (header, options, strings, code,
// variables, functions, scripts, paths, objects, rooms, global-init and game-end lists), with
// counts and references in every one: the undamaged start of damage sweeps and fuzz seeds.
#pragma once

#include <cstdint>

#include "tools/datafile/DataFileWriter.h"
#include "tools/datafile/OptionsChunk.h"

namespace datafile {

// `optionFlags` go into the header as they are (the object-model bit, for one). The format version
// decides the layouts of the header, code, variable, function and object chunks; first-generation
// data (major version 1) is written when `majorVersion` says so.
DataFile SampleGame(uint32_t optionFlags = 0, uint8_t formatVersion = 17, uint32_t majorVersion = 2,
                    OptionsDef::Layout optionsLayout = OptionsDef::Layout::New);

}  // namespace datafile
