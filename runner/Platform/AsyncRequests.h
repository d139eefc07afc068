#pragma once
// Asynchronous requests: events posted by the runner's parts travel to the game's asynchronous
// events through one request list.
// Not built yet: AsyncRequestsStub.cpp answers as if it were absent.
#include <cstdint>

// Queues a ready event carrying the map; the next dispatch runs the asynchronous Other event
// with that sub-type (75 for system events) and then destroys the map.
void Async_PostEvent(int32_t mapIndex, int32_t subType);
