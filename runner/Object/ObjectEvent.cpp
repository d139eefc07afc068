#include "runner/Object/ObjectEvent.h"

#include "runner/Code/CCode.h"
#include "runner/Support/DataView.h"

namespace {
constexpr uint32_t kActionCodeIndexOffset = 32;  // word 8 of the action record
}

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
  delete event->code;
  delete event;
}
