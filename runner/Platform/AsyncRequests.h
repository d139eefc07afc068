#pragma once
// The asynchronous request list: everything that finishes outside the game step (HTTP requests,
// dialogs, buffer save and load groups, events posted by the runner's parts) is a record on one
// list, delivered by the step's asynchronous phase as an asynchronous Other event with a result
// map in async_load. The list and every record field are guarded by the re-entrant "HttpMutex";
// code that holds it and touches the map table takes "DsMutex" second, never the other way round.
#include <cstdint>

struct HTTP_REQ_CONTEXT;

// Builds the event map (its index stored through the out value) and names the event's sub-type;
// below 60 no event runs.
using RequestProcessFn = int32_t (*)(HTTP_REQ_CONTEXT* record, void* userData, int32_t* mapIndex);
using RequestCleanupFn = void (*)(HTTP_REQ_CONTEXT* record);
using RequestPollFn = void (*)(HTTP_REQ_CONTEXT* record);

// Status values of a record.
enum : int32_t {
  kRequest_Created = 1,
  kRequest_Receiving = 3,  // progress is reported every pass
  kRequest_OpenedGet = 5,
  kRequest_OpenedPost = 6,
  kRequest_Complete = 7,   // delivered at the next dispatch
  kRequest_WaitingPost = 8,
  kRequest_WaitingGet = 9,
  kRequest_WaitingFull = 10,
};

struct HTTP_REQ_CONTEXT {
  // Links the record into the list (at the tail with append, else at the head) with the next
  // request id, status 1 and an empty response-headers map.
  HTTP_REQ_CONTEXT(const char* url, int32_t bufferSize, RequestProcessFn process, RequestCleanupFn cleanup,
                   void* userData, bool append);
  // Frees the buffer and the url and destroys the headers map; does not unlink (only the
  // dispatcher deletes records, after unlinking them).
  virtual ~HTTP_REQ_CONTEXT();
  HTTP_REQ_CONTEXT(const HTTP_REQ_CONTEXT&) = delete;
  HTTP_REQ_CONTEXT& operator=(const HTTP_REQ_CONTEXT&) = delete;

  HTTP_REQ_CONTEXT* next = nullptr;
  bool active = true;
  int32_t status = kRequest_Created;
  RequestProcessFn process = nullptr;
  RequestCleanupFn cleanup = nullptr;
  RequestPollFn poll = nullptr;
  void* userData = nullptr;
  char* url = nullptr;
  int32_t id = 0;
  int32_t httpStatus = 200;
  int32_t responseHeaders = -1;
  uint64_t responseHeadersSerial = 0;  // that map's serial: events hand its index out
  uint8_t* data = nullptr;
  int32_t bufferSize = 0;
  int32_t received = 0;
  int32_t contentLength = -1;
};

// The head of the request list (newest head records first; posted events at the tail).
extern HTTP_REQ_CONTEXT* g_pHttpHead;

void Http_Lock();
void Http_Unlock();
// Holds the request lock for its lifetime.
struct HttpLockGuard {
  HttpLockGuard() { Http_Lock(); }
  ~HttpLockGuard() { Http_Unlock(); }
  HttpLockGuard(const HttpLockGuard&) = delete;
  HttpLockGuard& operator=(const HttpLockGuard&) = delete;
};

// The id the next record will get (ids never repeat within a run, whatever the record's kind).
int32_t Http_NextRequestId();
// Takes the next id for a request answered without a record of its own (store events, ...).
int32_t Http_TakeRequestId();

// Queues a ready event carrying the map (status 7, at the tail): the next dispatch runs the
// asynchronous Other event of that sub-type with the map in async_load, then destroys the map.
// Safe from any thread.
void Async_PostEvent(int32_t mapIndex, int32_t subType);
// The process and cleanup routines of posted events.
int32_t AsyncEvent_Process(HTTP_REQ_CONTEXT* record, void* userData, int32_t* mapIndex);
void AsyncEvent_Cleanup(HTTP_REQ_CONTEXT* record);
// User data of a posted event.
struct AsyncEventData {
  int32_t mapIndex;
  int32_t subType;
  int32_t bufferIndex;  // -1: none
  uint64_t bufferSerial = 0;  // the buffer's serial when the event was posted
  uint64_t mapSerial = 0;     // the map's serial when the event was posted
};

// Stores each "Key: value" line of a raw CR LF header block in the record's headers map (the
// first value of a repeated key wins; lines without ": " are skipped).
void Http_StoreResponseHeaders(HTTP_REQ_CONTEXT* record, const char* rawHeaders);

// async_load: the map of the asynchronous event being run, -1 outside one.
int32_t Async_GetLoadMap();
void Async_SetLoadMap(int32_t mapIndex);

// Shut-down: the list is emptied; the records still on it are neither delivered nor freed.
void Async_ForgetAll();
// Tests: every queued or forgotten record is deleted with its cleanup, and the id counter starts
// again at 0.
void Async_ResetForTests();
