#pragma once
// State shared by the collector's files (marking, collections, the release thread).
#include <cstdint>

#include "runner/Code/GC_Generation.h"

struct TBObjectBase;
struct RValue;

struct GCMarkState {
  uint32_t epoch = 0;
  int32_t marked = 0;
  int32_t generationLimit = 4;
  bool force = false;
  // Set while marking what must merely stay: the marks leave the "dispose called" bits alone.
  bool keepDisposeFlags = false;
};
extern GCMarkState g_GCMark;

// Marks `object` and everything it reaches (prototype, members, slots, arrays' elements) with
// the generation limit and the one-shot force flag of g_GCMark.
void GC_MarkObject(TBObjectBase* object, uint32_t* bitmap, int32_t bitCount);
// Marks the objects a value reaches (objects, accessors and the elements of arrays).
void GC_MarkValueDeep(const RValue* value, uint32_t* bitmap, int32_t bitCount, bool force);
// Forgets the arrays visited by the current marking (called at the start of each collection).
void GC_MarkBeginPass();

// The thread hand-off (GC_Thread.cpp).
void GC_DeferFree(TBObjectBase* object);
// Raises the posted counter when the deferred list holds anything.
void GC_PostBatch();
void GC_ThreadReset();
// Sets both hand-off counters (the thread idle), so that tests reach their wrap-around.
void GC_ThreadSetCountersForTests(int32_t value);

// The root objects beyond the world's: world-owned instances, write targets, registered values.
void GC_VisitExtraRootObjects(void (*visit)(TBObjectBase*, void*), void* context);
void GC_MarkRootValues(uint32_t* bitmap, int32_t bitCount);
void GC_VisitWriteTargets(void (*visit)(TBObjectBase*, void*), void* context);
void GC_VisitWorldRoots(void (*visit)(TBObjectBase*, void*), void* context);
