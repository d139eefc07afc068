#pragma once
// The maps that broadcast or sequence events and the store hand to the code they run: a map
// index, -1 outside its event (async_load belongs to the request list, AsyncRequests.h).
#include <cstdint>

int32_t Async_GetEventDataMap();
int32_t Async_GetIAPDataMap();
