#pragma once
// The collector of script objects: whether it runs, its epochs and generations, the write target
// of stores into an object, and the barrier that keeps an older object's references to younger
// ones visible to it.
#include <cstdint>

struct TBObjectBase;

bool GC_IsEnabled();
uint32_t GC_CurrentEpoch();
// Puts a newly registered object (its object-table index) into generation 0.
void GC_NoteGeneration0Index(int32_t index);
// A reference to `value` was stored into `container`.
void GC_WriteBarrier(TBObjectBase* container, TBObjectBase* value);
// A reference to `object` (not null) was stored into the current write target.
void GC_ValueWriteBarrier(TBObjectBase* object);
// The object the following stores go into (null: none), until the matching pop.
void GC_PushWriteTarget(TBObjectBase* object);
void GC_PopWriteTarget();
// A full collection (game end).
void GC_CollectAll();
// One step of collection, at the start of a game step.
void GC_Step();
// With the object model: registers the global object and starts collecting.
void GC_Start(TBObjectBase* global);
// After the data file was read, with the object model.
void GC_AfterLoad();
// Shut-down: the script objects and the collector.
void GC_FreeAll();
