// Stand-in while the asset modules are not built: what the runner sees when they are absent.
#include "runner/Runner/AssetTables.h"

void Assets_ResetTables(bool secondGeneration) { (void)secondGeneration; }
