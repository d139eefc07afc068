/*
 * Runs an event's code with the relative flag cleared and restores the caller's value afterwards,
 * so one event can run inside another.
 */
#include "runner/Object/EventRunCode.h"

#include "runner/Code/CCode.h"
#include "runner/Object/ObjectEvent.h"

uint8_t ActionRelativeFlag = 0;

void Event_RunCode(CObjectEvent* event, CInstance* self, CInstance* other) {
  if (event == nullptr) return;
  const uint8_t saved = ActionRelativeFlag;
  ActionRelativeFlag = 0;
  ObjectEvent_BeginRun(event);
  Code_ExecuteEvent(event->code, self, other);
  ObjectEvent_EndRun();
  ActionRelativeFlag = saved;
}
