// Rooms are not drawn yet, so there is no culling rectangle to refresh.
#include "runner/Graphics/CullBounds.h"

void GR_InvalidateCullBounds() {}
