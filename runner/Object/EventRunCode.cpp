#include "runner/Object/EventRunCode.h"

#include "runner/Code/CCode.h"
#include "runner/Code/RValue.h"
#include "runner/Object/ObjectEvent.h"

namespace {
EventRunCodeSeams g_Seams;
}

EventRunCodeSeams& EventRunCode_Seams() { return g_Seams; }

void Event_RunCode(CObjectEvent* event, CInstance* self, CInstance* other) {
  if (event == nullptr) return;
  uint8_t* relative = g_Seams.actionRelativeFlag;
  const uint8_t saved = relative != nullptr ? *relative : 0;
  if (relative != nullptr) *relative = 0;
  RValue scratch;
  scratch.v64 = 0;
  scratch.flags = 0;
  scratch.kind = VALUE_UNDEFINED;
  Code_ExecuteWithReport(event->code, self, other, &scratch, 1);
  RValue_Free(&scratch);
  if (relative != nullptr) *relative = saved;
}
