// event_data is set by the events that hand out a map; no store events exist here, so iap_data
// never holds one.
#include "runner/Run/AsyncEventMaps.h"

namespace {
int32_t g_EventDataMap = -1;
}

int32_t Async_GetEventDataMap() { return g_EventDataMap; }
void Async_SetEventDataMap(int32_t map) { g_EventDataMap = map; }
int32_t Async_GetIAPDataMap() { return -1; }
