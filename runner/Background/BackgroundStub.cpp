// Stand-in while the module is not built: what the runner sees when it is absent.
#include "runner/Background/Background.h"

void Background_InitTextures() {}
void Background_FreeAll() {}
