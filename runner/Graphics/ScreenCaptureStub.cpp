// Stand-in while the back-buffer read-back is not built: what the runner sees when it is absent.
#include "runner/Graphics/ScreenCapture.h"

uint32_t* GR_ReadScreenPixels(int32_t, int32_t, int32_t*, int32_t*) { return nullptr; }
bool write_png_file(const char*, const uint32_t*, int32_t, int32_t) { return false; }
