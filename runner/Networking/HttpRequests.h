#pragma once
// The HTTP worker: every request runs on a worker thread of its own, at most eight at a time;
// more wait in creation order (status 9 GET, 8 form POST, 10 general request). The main thread
// reaps finished threads at every step, marks their records complete (status 7) and gives the
// freed threads to the oldest waiting requests. Records are ordinary request-list records
// (AsyncRequests.h); the dispatcher turns them into asynchronous events through their process
// routines.
#include <cstdint>

#include "runner/Platform/AsyncRequests.h"

// Set by every http built-in: the worker then reports request errors on the debug console.
extern bool HttpRequestsUsed;

constexpr int32_t kHttpMaxThreads = 8;
constexpr int32_t kHttpReceiveBufferSize = 0x20000;

enum class HttpKind : int32_t { kGet, kPost, kFull };

struct HTTP_REQ_CONTEXT_WIN32 : HTTP_REQ_CONTEXT {
  HTTP_REQ_CONTEXT_WIN32(const char* url, HttpKind kind, RequestProcessFn process, RequestCleanupFn cleanup,
                         void* userData);
  ~HTTP_REQ_CONTEXT_WIN32() override;

  HttpKind kind;
  uint8_t* body = nullptr;  // sent when not null
  int64_t bodyLength = 0;
  char* error = nullptr;  // "operation: message\n", at most 511 characters; null while none
  bool overLimit = false;
  bool announcedOverLimit = false;  // the answer says its body is longer than the bound
};

struct HTTP_REQ_CONTEXT_FULL : HTTP_REQ_CONTEXT_WIN32 {
  HTTP_REQ_CONTEXT_FULL(const char* url, const char* method, const char* headerText, RequestProcessFn process,
                        RequestCleanupFn cleanup, void* userData);
  ~HTTP_REQ_CONTEXT_FULL() override;

  char* method = nullptr;
  char* headerText = nullptr;
};

// GET.
void Http_StartRequestWin32(const char* url, RequestProcessFn process, RequestCleanupFn cleanup, void* userData);
// POST of the text with "Content-Type: application/x-www-form-urlencoded".
void Http_StartPostWin32(const char* url, const char* text, RequestProcessFn process, RequestCleanupFn cleanup,
                         void* userData);
// Any method with the header lines (each ended by CR LF) and a body of bodySize bytes (below 0:
// a zero-terminated text; null body: none).
void Http_StartRequestFull(const char* url, const char* method, const char* headerText, const void* body,
                           int64_t bodySize, RequestProcessFn process, RequestCleanupFn cleanup, void* userData);

// Once per step, before the dispatch: completes the records of finished threads ("HttpError:%s\n"
// with the error text when HttpRequestsUsed) and starts waiting requests.
void Http_ReapFinishedThreads();
// True when the request failed on the worker (its bytes, if any, are what arrived before).
bool Http_RequestFailed(const HTTP_REQ_CONTEXT* record);
// Threads running now.
int32_t Http_RunningThreads();
// Shut-down: running exchanges are told to stop and their threads are waited for; the records stay
// on the list (complete).
void Http_Shutdown();

// Responses longer than this are cut off there and the request fails (256 MiB; tests lower it).
void Http_SetResponseLimit(int32_t bytes);
void Http_ResetForTests();
