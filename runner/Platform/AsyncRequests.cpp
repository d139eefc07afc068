#include "runner/Platform/AsyncRequests.h"

#include <cstring>
#include <string>

#include "runner/Platform/MemoryManager.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/DS_Registry.h"
#include "runner/Support/Mutex.h"

HTTP_REQ_CONTEXT* g_pHttpHead = nullptr;

namespace {

constexpr const char* kSource = "Files\\IO\\LoadSaveFOpen";

int32_t g_requestCounter = 0;
int32_t g_asyncLoad = -1;
// Records taken off the list at shut-down by Async_ForgetAll, never freed.
HTTP_REQ_CONTEXT* g_pForgotten = nullptr;

// Created by whoever locks first; the lock is re-entrant, so routines run under it may post.
Mutex* HttpMutex() {
  static Mutex* const mutex = Mutex_Create("HttpMutex");
  return mutex;
}

char* Duplicate(const char* text) {
  if (text == nullptr) return nullptr;
  const size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(MemoryManager_Alloc(n, kSource, __LINE__, false));
  std::memcpy(copy, text, n);
  return copy;
}

}  // namespace

void Http_Lock() { Mutex_Lock(HttpMutex()); }
void Http_Unlock() { Mutex_Unlock(HttpMutex()); }

int32_t Http_NextRequestId() {
  HttpLockGuard lock;
  return g_requestCounter;
}

int32_t Http_TakeRequestId() {
  HttpLockGuard lock;
  return g_requestCounter++;
}

HTTP_REQ_CONTEXT::HTTP_REQ_CONTEXT(const char* urlText, int32_t size, RequestProcessFn processFn,
                                   RequestCleanupFn cleanupFn, void* user, bool append) {
  HttpLockGuard lock;
  DsLockGuard ds;
  if (size > 0) {
    data = static_cast<uint8_t*>(MemoryManager_Alloc(static_cast<size_t>(size), kSource, __LINE__, false));
    std::memset(data, 0xFF, static_cast<size_t>(size));
    bufferSize = size;
  }
  if (append && g_pHttpHead != nullptr) {
    HTTP_REQ_CONTEXT* last = g_pHttpHead;
    while (last->next != nullptr) last = last->next;
    last->next = this;
  } else {
    next = g_pHttpHead;
    g_pHttpHead = this;
  }
  process = processFn;
  cleanup = cleanupFn;
  userData = user;
  url = Duplicate(urlText);
  id = g_requestCounter++;
  responseHeaders = DsMap_Create();
  responseHeadersSerial = DsMap_SerialAt(responseHeaders);
}

HTTP_REQ_CONTEXT::~HTTP_REQ_CONTEXT() {
  HttpLockGuard lock;
  if (data != nullptr) MemoryManager_Free(data);
  if (url != nullptr) MemoryManager_Free(url);
  data = nullptr;
  url = nullptr;
  if (responseHeaders >= 0) {
    DsLockGuard ds;
    // An event handed the index out: a script may have destroyed the map and made its own there.
    DsMap_DestroyIfSerial(responseHeaders, responseHeadersSerial);
    responseHeaders = -1;
  }
}

void Async_PostEvent(int32_t mapIndex, int32_t subType) {
  auto* event = static_cast<AsyncEventData*>(MemoryManager_Alloc(sizeof(AsyncEventData), kSource, __LINE__, false));
  *event = {mapIndex, subType, -1};
  event->mapSerial = DsMap_SerialAt(mapIndex);
  HttpLockGuard lock;
  auto* record = new HTTP_REQ_CONTEXT(nullptr, 0, AsyncEvent_Process, AsyncEvent_Cleanup, event, true);
  record->status = kRequest_Complete;
}

int32_t AsyncEvent_Process(HTTP_REQ_CONTEXT*, void* userData, int32_t* mapIndex) {
  const auto* event = static_cast<const AsyncEventData*>(userData);
  if (event == nullptr) return 0;
  if (mapIndex != nullptr) *mapIndex = event->mapIndex;
  return event->subType;
}

void AsyncEvent_Cleanup(HTTP_REQ_CONTEXT* record) {
  if (record == nullptr || record->userData == nullptr) return;
  auto* event = static_cast<AsyncEventData*>(record->userData);
  {
    // By now the dispatcher has destroyed the map; a slot still holding one (delivery never ran)
    // must not keep it alive.
    DsLockGuard ds;
    DsMap_DestroyIfSerial(event->mapIndex, event->mapSerial);
  }
  MemoryManager_Free(event);
  record->userData = nullptr;
}

void Http_StoreResponseHeaders(HTTP_REQ_CONTEXT* record, const char* rawHeaders) {
  if (record == nullptr || rawHeaders == nullptr) return;
  DsLockGuard ds;
  CDS_Map* map = DsMap_Get(record->responseHeaders);
  // A script may have destroyed the map through a stale index and made one of its own there.
  if (map == nullptr || map->serial != record->responseHeadersSerial) return;
  const char* p = rawHeaders;
  while (*p != '\0') {
    while (*p == '\r' || *p == '\n') ++p;
    const char* end = p;
    while (*end != '\0' && *end != '\r' && *end != '\n') ++end;
    const std::string line(p, static_cast<size_t>(end - p));
    const size_t colon = line.find(": ");
    if (colon != std::string::npos) {
      map->AddStringKey(line.substr(0, colon).c_str(), 0.0, line.substr(colon + 2).c_str());
    }
    p = end;
  }
}

int32_t Async_GetLoadMap() { return g_asyncLoad; }
void Async_SetLoadMap(int32_t mapIndex) {
  // The map is gone once every container is destroyed; DS_DestroyAll keeps each hook once.
  DS_AddDestroyAllHook([] { g_asyncLoad = -1; });
  g_asyncLoad = mapIndex;
}

void Async_ForgetAll() {
  HttpLockGuard lock;
  if (g_pHttpHead == nullptr) return;
  // A worker thread may still be filling one of them, so none is freed; the chain stays
  // reachable here so that it is not taken for lost memory.
  HTTP_REQ_CONTEXT* last = g_pHttpHead;
  while (last->next != nullptr) last = last->next;
  last->next = g_pForgotten;
  g_pForgotten = g_pHttpHead;
  g_pHttpHead = nullptr;
}

void Async_ResetForTests() {
  HttpLockGuard lock;
  for (HTTP_REQ_CONTEXT** list : {&g_pHttpHead, &g_pForgotten}) {
    while (*list != nullptr) {
      HTTP_REQ_CONTEXT* record = *list;
      *list = record->next;
      if (record->cleanup != nullptr) record->cleanup(record);
      delete record;
    }
  }
  g_requestCounter = 0;
  g_asyncLoad = -1;
}
