/*
 * Runs each HTTP request on its own thread and hands the outcome back through the shared request
 * list. A start function builds a record, copies the body into it and takes a thread, or leaves
 * the record in a waiting status. The worker's callbacks then fill the record while the exchange
 * runs. Http_ReapFinishedThreads joins ended threads, completes their records and only then starts
 * waiting ones. The thread table is used without a lock by the main thread; list links, statuses
 * and received data are changed under HttpLockGuard once a worker may be running.
 */
#include "runner/Networking/HttpRequests.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/net/Http.h"
#include "runner/Code/Console.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Platform/Thread.h"

bool HttpRequestsUsed = false;

namespace {

constexpr const char* kUserAgent = "Loamwright HTTP";
constexpr int32_t kDefaultResponseLimit = int32_t{256} << 20;
constexpr size_t kErrorCapacity = 512;

std::atomic<int32_t> g_ResponseLimit{kDefaultResponseLimit};
std::atomic<bool> g_Stopping{false};

// Ties a thread to the record it works on. The record has to outlive the thread, so it is marked
// complete only after the join.
struct ThreadEntry {
  Thread* thread;
  HTTP_REQ_CONTEXT_WIN32* request;
};
// Main thread only.
ThreadEntry g_Threads[kHttpMaxThreads];
int32_t g_ThreadCount = 0;

char* Duplicate(const char* text) {
  if (text == nullptr) return nullptr;
  const size_t n = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(MemAlloc(n));
  std::memcpy(copy, text, n);
  return copy;
}

// The buffer is made once and reused, so a later error replaces an earlier one; snprintf cuts
// longer text to fit.
void RecordError(HTTP_REQ_CONTEXT_WIN32* r, const std::string& operation, const std::string& message) {
  HttpLockGuard lock;
  if (r->error == nullptr) r->error = static_cast<char*>(MemAllocClear(kErrorCapacity));
  std::snprintf(r->error, kErrorCapacity, "%s: %s\n", operation.c_str(), message.c_str());
}

// ---- the worker's side of one exchange (runs on the request's thread) ---------------------------

void OnResponse(void* context, int32_t status, const char* rawHeaders) {
  auto* r = static_cast<HTTP_REQ_CONTEXT_WIN32*>(context);
  HttpLockGuard lock;
  r->httpStatus = status;
  Http_StoreResponseHeaders(r, rawHeaders);
  // Set under the same lock as the HTTP status and headers, so a reader holding the lock never
  // sees kRequest_Receiving without them.
  r->status = kRequest_Receiving;
}

// Grows the receive buffer to hold `needed` bytes; false when the bound forbids it.
bool Reserve(HTTP_REQ_CONTEXT_WIN32* r, int64_t needed, bool exact) {
  if (needed <= r->bufferSize) return true;
  const int64_t limit = g_ResponseLimit;
  // One byte above the limit is allowed because OnContentLength asks for length + 1. Callers hold
  // the lock, as the reallocation may move r->data.
  if (needed > limit + 1) return false;
  // Growth is by half: from 131072 bytes, a need of 300000 passes 196608 and 294912 and ends at
  // 442368. An exact request skips the loop.
  int64_t capacity = exact ? needed : r->bufferSize > 0 ? r->bufferSize : kHttpReceiveBufferSize;
  while (capacity < needed) capacity += capacity / 2;
  if (capacity > limit + 1) capacity = limit + 1;
  r->data = static_cast<uint8_t*>(MemoryManager_Realloc(r->data, static_cast<size_t>(capacity), __FILE__, __LINE__));
  r->bufferSize = static_cast<int32_t>(capacity);
  return true;
}

void OnContentLength(void* context, int64_t length) {
  auto* r = static_cast<HTTP_REQ_CONTEXT_WIN32*>(context);
  HttpLockGuard lock;
  // Refused once body bytes come: an answer without a body (HEAD, 304) may announce any length.
  if (length > g_ResponseLimit) {
    r->announcedOverLimit = true;
    return;
  }
  r->contentLength = static_cast<int32_t>(length);
  Reserve(r, length + 1, true);
}

bool OnData(void* context, const uint8_t* bytes, size_t size) {
  auto* r = static_cast<HTTP_REQ_CONTEXT_WIN32*>(context);
  HttpLockGuard lock;
  const int64_t needed = static_cast<int64_t>(r->received) + static_cast<int64_t>(size);
  // The sum is 64-bit, so it cannot wrap. A chunk that crosses the limit is refused whole: with a
  // limit of 100 and 90 bytes received, 20 more are dropped and received stays 90.
  if (r->overLimit || r->announcedOverLimit || needed > g_ResponseLimit || !Reserve(r, needed, false)) {
    r->overLimit = true;
    return false;
  }
  std::memcpy(r->data + r->received, bytes, size);
  r->received = static_cast<int32_t>(needed);
  return true;
}

bool ShouldStop(void*) { return g_Stopping; }

// Describes the exchange from the record, performs it, and leaves any failure as text in r->error.
// Completing the record is left to the main thread.
int32_t HttpWorker(Thread* thread) {
  auto* r = static_cast<HTTP_REQ_CONTEXT_WIN32*>(thread->argument);
  host::HttpExchange exchange;
  exchange.url = r->url;
  exchange.userAgent = kUserAgent;
  exchange.context = r;
  exchange.onResponse = OnResponse;
  exchange.onContentLength = OnContentLength;
  exchange.onData = OnData;
  exchange.shouldStop = ShouldStop;
  {
    HttpLockGuard lock;
    switch (r->kind) {
      case HttpKind::kGet:
        exchange.method = "GET";
        r->status = kRequest_OpenedGet;
        break;
      case HttpKind::kPost:
        exchange.method = "POST";
        exchange.headers = "Content-Type: application/x-www-form-urlencoded\r\n";
        r->status = kRequest_OpenedGet;
        break;
      case HttpKind::kFull: {
        auto* full = static_cast<HTTP_REQ_CONTEXT_FULL*>(r);
        exchange.method = full->method;
        exchange.headers = full->headerText;
        // Other methods, such as PUT, leave the status as it was.
        if (std::strcmp(full->method, "POST") == 0) r->status = kRequest_OpenedPost;
        if (std::strcmp(full->method, "GET") == 0) r->status = kRequest_OpenedGet;
        break;
      }
    }
  }
  exchange.body = r->body;
  exchange.bodySize = static_cast<size_t>(r->bodyLength);
  const host::HttpOutcome outcome = host::PerformHttpExchange(exchange);
  // Tested first, because refusing data can also make the exchange itself fail; the limit is then
  // the reason worth reporting.
  if (r->overLimit) {
    RecordError(r, "InternetReadFile", "the response is larger than " + std::to_string(g_ResponseLimit.load()) + " bytes");
  } else if (!outcome.ok) {
    RecordError(r, outcome.operation, outcome.message);
  }
  return outcome.ok && !r->overLimit ? 0 : -1;
}

// Walks the links rather than the records, so the head needs no special case. The record is not
// freed, and one not on the list changes nothing.
void Unlink(HTTP_REQ_CONTEXT* record) {
  HttpLockGuard lock;
  for (HTTP_REQ_CONTEXT** link = &g_pHttpHead; *link != nullptr; link = &(*link)->next) {
    if (*link == record) {
      *link = record->next;
      return;
    }
  }
}

int32_t WaitingStatus(HttpKind kind) {
  switch (kind) {
    case HttpKind::kGet: return kRequest_WaitingGet;
    case HttpKind::kPost: return kRequest_WaitingPost;
    case HttpKind::kFull: return kRequest_WaitingFull;
  }
  return kRequest_WaitingGet;
}

// False when all threads are busy. A thread that cannot be made drops its request without an event.
bool Http_StartThread(HTTP_REQ_CONTEXT_WIN32* r) {
  // The record is untouched here, so the caller can still mark it as waiting.
  if (g_ThreadCount >= kHttpMaxThreads) return false;
  auto* thread = new Thread();
  if (!Thread_Start(thread, HttpWorker, r, "HttpWorker", 1)) {
    DebugConsole->Output("%s: %s\n", "Create Http Thread", "the thread could not be started");
    delete thread;
    // Off the list before it is cleaned up and deleted, so no list walk can meet a freed record.
    // True then means the request was dealt with, not that it runs: callers must not use r
    // afterwards.
    Unlink(r);
    if (r->cleanup != nullptr) r->cleanup(r);
    delete r;
    return true;
  }
  g_Threads[g_ThreadCount++] = ThreadEntry{thread, r};
  return true;
}

void Start(HTTP_REQ_CONTEXT_WIN32* r) {
  if (!Http_StartThread(r)) {
    HttpLockGuard lock;
    r->status = WaitingStatus(r->kind);
  }
}

// The list holds the newest first, so the oldest waiting request is the last one found. False
// when none waits.
bool StartOldestWaiting() {
  HTTP_REQ_CONTEXT_WIN32* oldest = nullptr;
  {
    HttpLockGuard lock;
    for (HTTP_REQ_CONTEXT* r = g_pHttpHead; r != nullptr; r = r->next) {
      if (r->status == kRequest_WaitingGet || r->status == kRequest_WaitingPost || r->status == kRequest_WaitingFull) {
        oldest = static_cast<HTTP_REQ_CONTEXT_WIN32*>(r);
      }
    }
    if (oldest == nullptr) return false;
    // Leaves the waiting status while still locked, so the next search cannot pick the same record
    // again.
    oldest->status = kRequest_Created;
  }
  // The result can be ignored: the caller has checked that a thread is free.
  Http_StartThread(oldest);
  return true;
}

}  // namespace

HTTP_REQ_CONTEXT_WIN32::HTTP_REQ_CONTEXT_WIN32(const char* urlText, HttpKind requestKind, RequestProcessFn processFn,
                                               RequestCleanupFn cleanupFn, void* user)
    : HTTP_REQ_CONTEXT(urlText, kHttpReceiveBufferSize, processFn, cleanupFn, user, false), kind(requestKind) {}

HTTP_REQ_CONTEXT_WIN32::~HTTP_REQ_CONTEXT_WIN32() {
  if (body != nullptr) MemFree(body);
  if (error != nullptr) MemFree(error);
}

// Null arguments become "GET" and an empty text, so the worker's strcmp and the destructor always
// have real strings.
HTTP_REQ_CONTEXT_FULL::HTTP_REQ_CONTEXT_FULL(const char* urlText, const char* methodText, const char* headers,
                                             RequestProcessFn processFn, RequestCleanupFn cleanupFn, void* user)
    : HTTP_REQ_CONTEXT_WIN32(urlText, HttpKind::kFull, processFn, cleanupFn, user),
      method(Duplicate(methodText != nullptr ? methodText : "GET")),
      headerText(Duplicate(headers != nullptr ? headers : "")) {}

HTTP_REQ_CONTEXT_FULL::~HTTP_REQ_CONTEXT_FULL() {
  MemFree(method);
  MemFree(headerText);
}

void Http_StartRequestWin32(const char* url, RequestProcessFn process, RequestCleanupFn cleanup, void* userData) {
  Start(new HTTP_REQ_CONTEXT_WIN32(url, HttpKind::kGet, process, cleanup, userData));
}

void Http_StartPostWin32(const char* url, const char* text, RequestProcessFn process, RequestCleanupFn cleanup,
                         void* userData) {
  auto* r = new HTTP_REQ_CONTEXT_WIN32(url, HttpKind::kPost, process, cleanup, userData);
  const size_t length = text != nullptr ? std::strlen(text) : 0;
  // The extra byte keeps the body non-null for an empty or null text, so an empty form is still
  // sent as a body. It is filled before Start, since the worker may read it at once.
  r->body = static_cast<uint8_t*>(MemAlloc(length + 1));
  if (length > 0) std::memcpy(r->body, text, length);
  r->bodyLength = static_cast<int64_t>(length);
  Start(r);
}

void Http_StartRequestFull(const char* url, const char* method, const char* headerText, const void* body,
                           int64_t bodySize, RequestProcessFn process, RequestCleanupFn cleanup, void* userData) {
  auto* r = new HTTP_REQ_CONTEXT_FULL(url, method, headerText, process, cleanup, userData);
  if (body != nullptr) {
    // A size of -1 with "a=1" gives 3 bytes; a size of 0 with a non-null body gives an empty body,
    // not a missing one.
    const size_t length = bodySize < 0 ? std::strlen(static_cast<const char*>(body)) : static_cast<size_t>(bodySize);
    r->body = static_cast<uint8_t*>(MemAlloc(length + 1));
    if (length > 0) std::memcpy(r->body, body, length);
    r->bodyLength = static_cast<int64_t>(length);
  }
  Start(r);
}

void Http_ReapFinishedThreads() {
  bool ended = false;
  int32_t i = 0;
  while (i < g_ThreadCount) {
    // A copy, because the slot is overwritten below while the entry is still needed.
    ThreadEntry entry = g_Threads[i];
    if (entry.thread->running.load() != 0) {
      ++i;
      continue;
    }
    // Joined before the record is completed, so the worker can no longer write to a record the
    // main thread takes as finished.
    Thread_Join(entry.thread);
    delete entry.thread;
    ended = true;
    {
      HttpLockGuard lock;
      if (entry.request->error != nullptr && HttpRequestsUsed) DebugConsole->Output("HttpError:%s\n", entry.request->error);
      entry.request->status = kRequest_Complete;
    }
    // The last entry moves here and is looked at in the next step.
    g_Threads[i] = g_Threads[--g_ThreadCount];
    // With A, B and C running and A ended, C moves to slot 0 and the scan goes on at B; C waits
    // for the next call.
    ++i;
  }
  // Every free thread goes to a waiting request: one whose thread could not be made is dropped
  // and leaves its place to the next.
  if (ended) {
    while (g_ThreadCount < kHttpMaxThreads && StartOldestWaiting()) {
    }
  }
}

bool Http_RequestFailed(const HTTP_REQ_CONTEXT* record) {
  HttpLockGuard lock;
  // Null and records of other types give a null cast and so count as not failed.
  const auto* r = dynamic_cast<const HTTP_REQ_CONTEXT_WIN32*>(record);
  return r != nullptr && r->error != nullptr;
}

int32_t Http_RunningThreads() { return g_ThreadCount; }

// Waiting requests are not started here and keep their waiting status.
void Http_Shutdown() {
  g_Stopping = true;
  for (int32_t i = 0; i < g_ThreadCount; ++i) {
    Thread_Join(g_Threads[i].thread);
    delete g_Threads[i].thread;
    // Taken only after the join: a worker's callbacks need this lock, so joining while holding it
    // could wait forever.
    HttpLockGuard lock;
    g_Threads[i].request->status = kRequest_Complete;
  }
  g_ThreadCount = 0;
  // Cleared once no worker is left to read it, so requests started later are not stopped at once.
  g_Stopping = false;
}

// Zero or less restores the default. Running workers read the limit at each callback, so a change
// reaches them too.
void Http_SetResponseLimit(int32_t bytes) { g_ResponseLimit = bytes > 0 ? bytes : kDefaultResponseLimit; }

void Http_ResetForTests() {
  Http_Shutdown();
  g_ResponseLimit = kDefaultResponseLimit;
  HttpRequestsUsed = false;
}
