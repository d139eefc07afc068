#pragma once
// The maps that asynchronous events hand to the code they run: the event's results, the data of
// a broadcast or sequence event and the store's purchase data. Each is a map index, -1 outside
// its event.
#include <cstdint>

int32_t Async_GetLoadMap();
int32_t Async_GetEventDataMap();
int32_t Async_GetIAPDataMap();
