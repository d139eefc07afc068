#pragma once
// Runs the code unit of one event (object events and time-line moments).
#include <cstdint>

struct CInstance;
struct CObjectEvent;

// The relative flag of the action built-ins (argument_relative reads it); each event's unit runs
// with it cleared and finds it as it was afterwards.
extern uint8_t ActionRelativeFlag;

// Runs the event's unit for (self, other) with the action relative flag cleared for the call.
void Event_RunCode(CObjectEvent* event, CInstance* self, CInstance* other);
