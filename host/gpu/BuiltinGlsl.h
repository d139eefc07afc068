#pragma once
// GLSL 330 versions of the renderer's built-in programs for the GL back end. Constant buffers
// hold the matrices as the renderer keeps them (row vectors, translation in elements 12-14);
// block names and registers are listed in each program's ShaderCode.
#include "host/gpu/Types.h"

namespace host::gpu {

enum class BuiltinProgram {
  kVertex3DUnlit,
  kVertex3DLit,
  kVertexUntextured,
  kVertexTextured,
  kPixelTextured,
  kPixelUntextured,
  // The same without the alpha test and fog, for draws with both off.
  kPixelTexturedPlain,
  kPixelUntexturedPlain,
  // The plain textured program for vertices all of opaque white: the texel as it is.
  kPixelTexturedWhite,
  kCount
};

const ShaderCode& BuiltinGlsl(BuiltinProgram program);

}  // namespace host::gpu
