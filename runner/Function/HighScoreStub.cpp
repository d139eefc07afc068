// Stand-in while the module is not built: what the runner sees when it is absent.
#include "runner/Function/HighScore.h"

void HighScore_Init() {}
void HighScore_Save() {}
