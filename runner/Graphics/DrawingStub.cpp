// No drawing yet: there is no drawing state to reset.
#include "runner/Graphics/Drawing.h"

void Drawing_RoomStart() {}
void Drawing_ResetGuiDisplay() {}
