#pragma once
// The check made after every device call of the graphics layer: a failure is shown in the
// error message box and the run goes on; a removed device is reported once.
#include <cstdint>

void GR_CheckHResult(int32_t hr, const char* callText, const char* sourceFile, int line);

// Source names the checks pass, one per part of the layer: the display device and frame, the
// vertex batch, the state manager, the shaders, the viewport and read-back functions, textures.
extern const char* const kGraphicsDisplaySource;
extern const char* const kVertexBuilderSource;
extern const char* const kStateManagerSource;
extern const char* const kShaderSource;
extern const char* const kGraphicsFunctionsSource;
extern const char* const kTexturesSource;
