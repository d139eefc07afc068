#include "runner/Object/EventRunCode.h"

#include "runner/Code/CCode.h"
#include "runner/Code/RValue.h"
#include "runner/Object/ObjectEvent.h"

uint8_t ActionRelativeFlag = 0;

void Event_RunCode(CObjectEvent* event, CInstance* self, CInstance* other) {
  if (event == nullptr) return;
  const uint8_t saved = ActionRelativeFlag;
  ActionRelativeFlag = 0;
  RValue scratch;
  scratch.v64 = 0;
  scratch.flags = 0;
  scratch.kind = VALUE_UNDEFINED;
  Code_ExecuteWithReport(event->code, self, other, &scratch, 1);
  RValue_Free(&scratch);
  ActionRelativeFlag = saved;
}
