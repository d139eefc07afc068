#pragma once
// The maps that broadcast or sequence events and the store hand to the code they run: a map
// index, -1 outside its event (async_load belongs to the request list, AsyncRequests.h).
#include <cstdint>

int32_t Async_GetEventDataMap();
// Set around an event that hands out a map in event_data (gestures); -1 afterwards.
void Async_SetEventDataMap(int32_t map);
int32_t Async_GetIAPDataMap();
