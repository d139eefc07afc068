// A small game holding one of each chunk the runner reads (header, options, strings, code,
// variables, functions, scripts, paths, objects, rooms, global-init and game-end lists), with
// counts and references in every one: the undamaged start of damage sweeps and fuzz seeds.
#pragma once

#include "tools/datafile/DataFileWriter.h"

namespace datafile {

DataFile SampleGame();

}  // namespace datafile
