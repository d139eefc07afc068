#pragma once
// Seams between values and the script-object model / garbage collector.
// Until those exist the hooks are null and the calls do nothing.
#include <cstdint>

struct TBObjectBase;
struct RValue;

// GC_WriteBarrier(GC_CurrentWriteTarget(), object): run for every copy of an object pointer into a place.
using GCWriteBarrierHook = void (*)(TBObjectBase* object);
extern GCWriteBarrierHook GCHook_WriteBarrier;

// The visit-stamp field of a script object (cycle guard of the text conversion).
using GCObjectStampHook = uint32_t* (*)(TBObjectBase* object);
extern GCObjectStampHook GCHook_ObjectStamp;

// True for function objects (the kind name reads "method").
using GCIsFunctionObjectHook = bool (*)(TBObjectBase* object);
extern GCIsFunctionObjectHook GCHook_IsFunctionObject;

// Looks up the member "toString" and, when callable, calls it with the object as self into `result`.
// Returns false when there was nothing to call.
using GCObjectToStringHook = bool (*)(TBObjectBase* object, RValue* result);
extern GCObjectToStringHook GCHook_ObjectToString;

inline void GC_ValueWriteBarrier(TBObjectBase* object) {
  if (object != nullptr && GCHook_WriteBarrier != nullptr) GCHook_WriteBarrier(object);
}
