// Stand-in while the module is not built: what the runner sees when it is absent.
#include "runner/IO/Gesture.h"

void Gesture_Step() {}
void Gesture_Free() {}
