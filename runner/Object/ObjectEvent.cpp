#include "runner/Object/ObjectEvent.h"

#include <algorithm>
#include <vector>

#include "runner/Code/CCode.h"
#include "runner/Support/DataView.h"

namespace {
constexpr uint32_t kActionCodeIndexOffset = 32;  // word 8 of the action record

// The events whose code is running, innermost last, and those deleted meanwhile. An event's code
// may delete its own record (timeline_clear in a moment, object_delete in an event) while the
// interpreter still reads the unit: such a record is freed when its last run ends.
std::vector<CObjectEvent*> g_Running;
std::vector<CObjectEvent*> g_Retired;

bool IsRunning(const CObjectEvent* event) {
  return std::find(g_Running.begin(), g_Running.end(), event) != g_Running.end();
}

void Free(CObjectEvent* event) {
  delete event->code;
  delete event;
}
}  // namespace

bool ObjectEvent_Load(CObjectEvent* event, DataView& view, uint32_t listOffset) {
  const uint32_t count = view.U32(listOffset);
  if (view.Failed()) return false;
  if (count == 0) return true;
  const uint32_t action = view.U32(uint64_t{listOffset} + 4);
  const int32_t codeIndex = view.I32(uint64_t{action} + kActionCodeIndexOffset);
  if (view.Failed() || action == 0) {
    view.Fail();
    return false;
  }
  // This runner always runs compiled code, so every event gets its unit.
  event->code = new CCode(codeIndex, 0);
  return true;
}

void ObjectEvent_Delete(CObjectEvent* event) {
  if (event == nullptr) return;
  if (IsRunning(event)) {
    if (std::find(g_Retired.begin(), g_Retired.end(), event) == g_Retired.end()) g_Retired.push_back(event);
    return;
  }
  Free(event);
}

void ObjectEvent_BeginRun(CObjectEvent* event) { g_Running.push_back(event); }

void ObjectEvent_EndRun() {
  g_Running.pop_back();
  for (size_t i = 0; i < g_Retired.size();) {
    CObjectEvent* event = g_Retired[i];
    if (IsRunning(event)) {
      ++i;
      continue;
    }
    g_Retired.erase(g_Retired.begin() + static_cast<std::ptrdiff_t>(i));
    Free(event);
  }
}
