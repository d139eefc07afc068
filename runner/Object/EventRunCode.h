#pragma once
// Runs the code unit of one event (object events and time-line moments).
#include <cstdint>

struct CInstance;
struct CObjectEvent;

// Runs the event's unit for (self, other) with the action relative flag cleared for the call.
void Event_RunCode(CObjectEvent* event, CInstance* self, CInstance* other);

struct EventRunCodeSeams {
  // The relative flag of the action built-ins (read by argument_relative); null: none to clear.
  uint8_t* actionRelativeFlag = nullptr;
};
EventRunCodeSeams& EventRunCode_Seams();
