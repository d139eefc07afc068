#pragma once
// The achievement cache and the cloud result routine, for platform back-ends and tests.
#include <cstdint>
#include <string>

struct HTTP_REQ_CONTEXT;

// Adds a pending post (kind 1 achievement, 2 and 3 scores) and saves the cache file at once.
void Achievements_AddToCache(uint32_t kind, const char* name, uint32_t value);
// A back-end's completion of the post being sent.
void Achievements_ReportPostResult(bool success);
int32_t Achievements_CacheCount();
std::string Achievements_CacheHeadName();
// Set by a back-end's start-up (tests stand in for one).
void Achievements_SetAvailable(bool available);

// The user data of a cloud request: the buffer holds the description then the result text.
struct CloudRequest {
  int32_t descriptionLength;
};
// The completion routine of cloud requests: builds the result map; the event is 67. The record's
// httpStatus carries the request's status (below 0 a failure).
int32_t Cloud_BuildResult(HTTP_REQ_CONTEXT* record, void* userData, int32_t* mapIndex);
// The asynchronous dispatch's drain of script calls queued by platform code.
void Services_DrainScriptCallbacks();
