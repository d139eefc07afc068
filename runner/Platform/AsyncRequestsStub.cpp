// Stand-in while the module is not built: with no request list the event is never delivered, so
// its map is destroyed at once rather than left behind.
#include "runner/Platform/AsyncRequests.h"

#include "runner/Support/CDS_Map.h"

void Async_PostEvent(int32_t mapIndex, int32_t) { DsMap_DestroyIndex(mapIndex); }
