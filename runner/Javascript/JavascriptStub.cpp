// The runtime has no script object model yet: objects have no properties beyond their own
// members, nothing is callable and no accessor or method runs.
#include "runner/Javascript/Javascript.h"

void JS_GetProperty(TBObjectBase*, RValue*, const char*) {}

bool JS_IsCallable(const RValue*) { return false; }

void JS_CallGetter(TBObjectBase*, RValue*, RValue*) {}

bool JS_CallSetter(TBObjectBase*, RValue*, RValue*) { return false; }

bool RValue_NewScriptRef(RValue*, int32_t) { return false; }

bool JS_CallMethod(TBObjectBase*, RValue*, RValue*) { return false; }

bool JS_IsFunctionObject(TBObjectBase*) { return false; }

uint32_t* JS_ObjectVisitStamp(TBObjectBase*) { return nullptr; }

bool JS_ObjectToString(TBObjectBase*, RValue*) { return false; }
