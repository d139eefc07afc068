#pragma once
// The shader records of the game's data file, made from the manifest's GLSL 330 sources. The
// program texts go in as they are; the reflection the runner binds them by (uniform blocks and
// their members at the offsets std140 gives them, samplers, vertex inputs) is read from the
// declarations, and must hold exactly the uniforms the manifest lists for the shader.
#include <optional>
#include <string>
#include <vector>

#include "gamedata/generator/Manifest.h"
#include "tools/datafile/ShaderChunk.h"

namespace gamedata {

// Slots 0 to the highest listed number (a slot nobody lists stays empty). False with the first
// problem in `error`, naming the shader and its source file.
bool BuildShaderDefs(const Manifest& manifest, std::vector<std::optional<datafile::ShaderDef>>* out, std::string* error);

}  // namespace gamedata
