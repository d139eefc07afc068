#pragma once
// The collector of script objects.
// Not built yet: GarbageCollectorStub.cpp answers as if it were absent.
struct TBObjectBase;

// One step of collection, at the start of a game step.
void GC_Step();
// With the object model: registers the global object and starts collecting.
void GC_Start(TBObjectBase* global);
// After the data file was read, with the object model.
void GC_AfterLoad();
// Shut-down: the script objects and the collector.
void GC_FreeAll();
