// Stand-in while the module is not built: what the runner sees when it is absent.
#include "runner/Graphics/WindowIcon.h"

void Window_SetIcons() {}
