// The networking events: one map reused for every event, filled and handed to Other event 68 at
// once. An event raised while another runs (a script's network call inside its networking event)
// gets a map of its own, so the outer event's map is not cleared under it.
#include <cstdio>

#include "runner/Networking/Networking.h"
#include "runner/Networking/tbSocket.h"
#include "runner/Object/Object.h"
#include "runner/Object/PerformEvent.h"
#include "runner/Platform/AsyncRequests.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/DS_Registry.h"

namespace {

int32_t g_map = -1;
uint64_t g_mapSerial = 0;  // tells the map apart from another taking its slot, even at its address
int32_t g_depth = 0;

struct Pair {
  const char* key;
  double number;
  const char* text;
};

// DS_DestroyAll has destroyed the map: a later map in its slot is not ours.
void ForgetMap() {
  g_map = -1;
  g_mapSerial = 0;
}

template <int N>
void Run(const Pair (&pairs)[N]) {
  const bool nested = g_depth > 0;
  int32_t map = -1;
  if (nested) {
    map = DsMap_Create();
  } else {
    // A script may have destroyed the map in its event, and made one of its own in the slot.
    if (g_map < 0 || DsMap_SerialAt(g_map) != g_mapSerial) {
      g_map = DsMap_Create();
      g_mapSerial = DsMap_SerialAt(g_map);
      DS_AddDestroyAllHook(&ForgetMap);
    } else {
      DsMap_Get(g_map)->Clear();
    }
    map = g_map;
  }
  CDS_Map* object = DsMap_Get(map);
  const uint64_t serial = object->serial;
  for (const Pair& p : pairs) object->AddStringKey(p.key, p.number, p.text);
  const int32_t previous = Async_GetLoadMap();
  Async_SetLoadMap(map);
  ++g_depth;
  PerformEventForEventList(EVENT_OTHER, 68);
  --g_depth;
  Async_SetLoadMap(previous);
  if (nested) DsMap_DestroyIfSerial(map, serial);
}

}  // namespace

int32_t Network_EventMap() { return g_map; }

void Network_PostConnectEvent(int32_t serverIndex, int32_t clientIndex, int32_t port, int32_t otherPort,
                              const char* address, bool connected) {
  const Pair pairs[] = {
      {"type", connected ? 1.0 : 2.0, nullptr},
      {"id", static_cast<double>(serverIndex), nullptr},
      {"socket", static_cast<double>(clientIndex), nullptr},
      {"port", static_cast<double>(port), nullptr},
      {"other_port", static_cast<double>(otherPort), nullptr},
      {"ip", 0, address != nullptr ? address : ""},
  };
  Run(pairs);
}

void Network_PostDataEvent(int32_t socketIndex, int32_t bufferIndex, int32_t size) {
  const tbSocket* s = SocketTable_SocketOf(socketIndex);
  const Pair pairs[] = {
      {"type", 3.0, nullptr},
      {"id", static_cast<double>(socketIndex), nullptr},
      {"buffer", static_cast<double>(bufferIndex), nullptr},
      {"size", static_cast<double>(size), nullptr},
      {"ip", 0, s != nullptr ? s->m_address : ""},
      {"port", static_cast<double>(s != nullptr ? s->m_port : 0), nullptr},
  };
  Run(pairs);
}

void Network_PostConnectResult(int32_t socketIndex, bool succeeded) {
  const tbSocket* s = SocketTable_SocketOf(socketIndex);
  const Pair pairs[] = {
      {"type", 4.0, nullptr},
      {"socket", static_cast<double>(socketIndex), nullptr},
      {"id", static_cast<double>(socketIndex), nullptr},
      {"succeeded", succeeded ? 1.0 : 0.0, nullptr},
      {"ip", 0, s != nullptr ? s->m_address : ""},
      {"port", static_cast<double>(s != nullptr ? s->m_port : 0), nullptr},
  };
  Run(pairs);
}
