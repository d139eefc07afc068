// Stand-in while the module is not built: what the runner sees when it is absent.
#include "runner/Graphics_API/Shader.h"

void Shader_InitBuiltins() {}
void Shader_CreateUserShaders() {}
void Shader_ReleaseUserShaders() {}
