// Stand-in while the module is not built: what the runner sees when it is absent.
#include "runner/Graphics_API/DebugOverlay.h"

void Overlay_InitDevice() {}
void Overlay_ReleaseDevice() {}
void Overlay_StartFrame() {}
void Overlay_EndFrame() {}
