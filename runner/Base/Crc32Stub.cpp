// Stand-in while the module is not built: what the runner sees when it is absent.
#include "runner/Base/Crc32.h"

void Crc32_InitTable() {}
