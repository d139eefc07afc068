#pragma once
// One event of an object: its code unit and the object that defines it. Heirs share the record.
#include <cstdint>

class CCode;
class DataView;

struct CObjectEvent {
  CCode* code = nullptr;
  int32_t owner = -1;
};

// Gives the event the code unit of the code index in word 8 of the first action record of the
// action list at listOffset ({count, offsets}). A list without actions leaves the event without
// code. False (the view failed) when the list or record lies outside the image.
bool ObjectEvent_Load(CObjectEvent* event, DataView& view, uint32_t listOffset);
// Frees the event and its code unit; while the event's code runs, when that run ends.
void ObjectEvent_Delete(CObjectEvent* event);
// Brackets a run of the event's code (Event_RunCode), nested runs inside it.
void ObjectEvent_BeginRun(CObjectEvent* event);
void ObjectEvent_EndRun();
