// No broadcast, sequence or store events exist yet, so no map is ever handed out.
#include "runner/Run/AsyncEventMaps.h"

int32_t Async_GetEventDataMap() { return -1; }
int32_t Async_GetIAPDataMap() { return -1; }
