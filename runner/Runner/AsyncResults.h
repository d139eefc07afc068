#pragma once
// The step's asynchronous phase: delivers the finished records of the request list
// (AsyncRequests.h) as asynchronous Other events, each with its result map in async_load.

// Once per step: walks the list from its head under "HttpMutex" then "DsMutex"; calls each active
// record's poll routine; reports progress (event 62) for records that are receiving; unlinks,
// delivers, cleans up and deletes complete ones, starting the walk again from the head after each.
void AsyncEvent_Dispatch();
