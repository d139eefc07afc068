#pragma once
// Asynchronous buffer saves and loads: files collected in a named group (or one file in the group
// "default") become one request on the request list; the step's asynchronous phase writes or
// reads them and delivers event 72 with {"id", "status" (1 all done, 0 a file failed), "error": 0}.
#include <cstdint>

struct RValue;

// Each gives the request id, or -1 inside a group (the file joins it) or after a fatal error.
int32_t Buffer_SaveAsync(int32_t buffer, const char* name, int32_t offset, int32_t size);
int32_t Buffer_LoadAsync(int32_t buffer, const char* name, int32_t offset, int32_t size);
void Buffer_AsyncGroupBegin(const char* name);
int32_t Buffer_AsyncGroupEnd();
// 1 for the options that are kept as texts or flags, 0 otherwise.
int32_t Buffer_AsyncGroupOption(const char* option, const RValue* value);
// The group state and options back to their start (game end, tests).
void Buffer_AsyncReset();

// Posts a ready event whose buffer is deleted once the event has run (audio recording, 73).
void Async_PostEventWithBuffer(int32_t mapIndex, int32_t bufferIndex, int32_t subType);
