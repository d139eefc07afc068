// No extensions yet: there is nothing to initialise or finalise, which always succeeds.
#include "runner/Extension/Extension.h"

bool Extension_Initialise() { return true; }
bool Extension_Finalise() { return true; }
