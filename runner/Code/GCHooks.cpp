/*
 * Defines the hook pointers, all null at start; GC_ValueWriteBarrier tests its own first.
 */
#include "runner/Code/GCHooks.h"

GCWriteBarrierHook GCHook_WriteBarrier = nullptr;
GCObjectStampHook GCHook_ObjectStamp = nullptr;
GCIsFunctionObjectHook GCHook_IsFunctionObject = nullptr;
GCObjectToStringHook GCHook_ObjectToString = nullptr;
