// Stand-in while the module is not built: what the runner sees when it is absent.
#include "runner/Graphics_API/PresentTiming.h"

bool Present_PacesItself() { return false; }
