#pragma once
// The asynchronous events the audio engine posted: read off the request list in posting order.
#include <string>
#include <vector>

#include "runner/Code/RValue.h"
#include "runner/Platform/AsyncRequests.h"
#include "runner/Support/CDS_Map.h"

struct PostedAudioEvent {
  int32_t subType;
  int32_t map;
  int32_t buffer;
};

inline std::vector<PostedAudioEvent> PostedAudioEvents() {
  std::vector<PostedAudioEvent> events;
  for (HTTP_REQ_CONTEXT* r = g_pHttpHead; r != nullptr; r = r->next) {
    if (r->process != AsyncEvent_Process || r->userData == nullptr) continue;
    const auto* data = static_cast<const AsyncEventData*>(r->userData);
    events.push_back({data->subType, data->mapIndex, data->bufferIndex});
  }
  return events;
}

// The value under key in the map: its number, or its text; -1000 / "<none>" when absent.
inline double MapNumber(int32_t mapIndex, const char* key) {
  CDS_Map* map = DsMap_Get(mapIndex);
  if (map == nullptr) return -1000;
  RValue k{};
  RValue_SetString(&k, key);
  const DsMapEntry* entry = map->Find(&k);
  RValue_Free(&k);
  return entry != nullptr ? entry->value.val : -1000;
}

inline std::string MapText(int32_t mapIndex, const char* key) {
  CDS_Map* map = DsMap_Get(mapIndex);
  if (map == nullptr) return "<none>";
  RValue k{};
  RValue_SetString(&k, key);
  const DsMapEntry* entry = map->Find(&k);
  RValue_Free(&k);
  const char* text = entry != nullptr ? RValue_GetText(&entry->value) : nullptr;
  return text != nullptr ? text : "<none>";
}
