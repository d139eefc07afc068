/*
 * Runs the step's asynchronous phase by walking the request list at g_pHttpHead with both the
 * request lock and the data-structure lock held. Each active record is polled, then its status
 * decides between a progress event, a final delivery or nothing. Both event paths set async_load
 * just before the event and put it back to -1 afterwards. They destroy their map by serial, so
 * that a map the game has made in the same slot survives.
 */
#include "runner/Networking/HttpRequests.h"
#include "runner/Platform/AsyncRequests.h"
#include "runner/Runner/AsyncResults.h"
#include "runner/Runner/Step.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/DS_Registry.h"

namespace {

constexpr int32_t kHttpEvent = 62;
constexpr int32_t kFirstAsyncEvent = 60;

// The list is singly linked, so the predecessor has to be searched for. A record that is not in
// the list leaves it unchanged.
void Unlink(HTTP_REQ_CONTEXT* record) {
  if (g_pHttpHead == record) {
    g_pHttpHead = record->next;
    return;
  }
  for (HTTP_REQ_CONTEXT* r = g_pHttpHead; r != nullptr; r = r->next) {
    if (r->next == record) {
      r->next = record->next;
      return;
    }
  }
}

void ReportProgress(const HTTP_REQ_CONTEXT* record) {
  const DsMapPair pairs[] = {
      {"id", static_cast<double>(record->id), nullptr},
      {"status", 1.0, nullptr},
      {"url", 0.0, record->url != nullptr ? record->url : ""},
      {"contentLength", static_cast<double>(record->contentLength), nullptr},
      {"sizeDownloaded", static_cast<double>(record->received), nullptr},
  };
  // The 5 is the length of pairs and has to change with it.
  const int32_t map = DsMap_CreateFromPairs(5, pairs);
  const uint64_t serial = DsMap_SerialAt(map);
  Async_SetLoadMap(map);
  Async_PerformOtherEvent(kHttpEvent);
  // The event may have destroyed async_load and made a map of its own in that slot.
  DsMap_DestroyIfSerial(map, serial);
  Async_SetLoadMap(-1);
}

void Deliver(HTTP_REQ_CONTEXT* record) {
  // The record leaves the list first, so that code run by process or by the event no longer meets
  // it there.
  Unlink(record);
  int32_t map = -1;
  const int32_t subType = record->process != nullptr ? record->process(record, record->userData, &map) : 0;
  // A posted event's map was made when it was posted: by now its slot may hold a map of the game's.
  const auto* posted =
      record->process == &AsyncEvent_Process ? static_cast<const AsyncEventData*>(record->userData) : nullptr;
  const uint64_t serial = posted != nullptr ? posted->mapSerial : DsMap_SerialAt(map);
  Async_SetLoadMap(map);
  // A result below 60, including the 0 of a record without a process routine, raises no event; the
  // map and the record are still freed.
  if (subType >= kFirstAsyncEvent) Async_PerformOtherEvent(subType);
  if (map >= 0) DsMap_DestroyIfSerial(map, serial);
  Async_SetLoadMap(-1);
  if (record->cleanup != nullptr) record->cleanup(record);
  delete record;
}

}  // namespace

void AsyncEvent_Dispatch() {
  Http_ReapFinishedThreads();
  Http_Lock();
  DsLock();
  HTTP_REQ_CONTEXT* record = g_pHttpHead;
  while (record != nullptr) {
    if (!record->active) {
      record = record->next;
      continue;
    }
    if (record->poll != nullptr) record->poll(record);
    if (record->status == kRequest_Receiving && record->process != nullptr) {
      ReportProgress(record);
    } else if (record->status == kRequest_Complete) {
      Deliver(record);
      // Deliver has deleted the record and its event may have changed the list, so no saved
      // pointer can be followed.
      record = g_pHttpHead;
      continue;
    }
    record = record->next;
  }
  DsUnlock();
  Http_Unlock();
}
