/*
 * Fills the function table by name from the current context.
 */
#include "host/gpu/GlApi.h"

#include <SDL.h>

namespace host::gpu {

bool GlApi::Load() {
  bool all = true;
// A missing function does not stop the loop, so the remaining pointers are still looked up.
#define KW_GL_LOAD(type, name)                                               \
  name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));        \
  all = all && name != nullptr;
  KW_GL_FUNCTIONS(KW_GL_LOAD)
#undef KW_GL_LOAD
  return all;
}

}  // namespace host::gpu
