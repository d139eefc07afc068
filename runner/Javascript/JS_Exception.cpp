// Error objects, the exception state, the throw routines and the handler search.
#include <cstring>

#include "runner/Code/Arguments.h"
#include "runner/Code/Error.h"
#include "runner/Code/GC.h"
#include "runner/Code/VM.h"
#include "runner/Javascript/JS_Object.h"
#include "runner/Javascript/JS_Standard.h"
#include "runner/Platform/GlobalObjectTable.h"

JS_ExceptionState g_JSException;

namespace {

RValue g_ExceptionValue = {{0}, 0, VALUE_UNSET};
// The copy the catching level receives on its stack.
RValue g_Delivered = {{0}, 0, VALUE_UNSET};

// A root is visited only while the object table still holds it: a game or test that let the table
// go without the shut-down leaves no dangling root behind. The collector's compaction moves
// objects to lower slots, so a root not found where it was last seen is looked for by address.
struct Root {
  TBObjectBase* object;
  int32_t index;
};

Root RootOf(TBObjectBase* object) { return Root{object, object != nullptr ? object->tableIndex : -1}; }

Root g_Roots[16];
// Throws so far: a caller sees whether a call it made threw, caught or not.
uint32_t g_ThrowCount = 0;
int32_t g_RootCount = 0;
Root g_ThrownRoot = {nullptr, -1};
Root g_DeliveredRoot = {nullptr, -1};
// Set while an uncaught value is turned into the report's text: a value whose toString throws
// again must not start the report over (and again, without end).
bool g_Reporting = false;
bool g_ReportThrew = false;

bool Held(Root& root) {
  const GlobalObjectTableRecord& table = GlobalObjectTable;
  if (root.object == nullptr || root.index < 0) return false;
  if (root.index < table.capacity && table.items[root.index] == root.object) return true;
  // Only the collector moves objects; without it a missing root is gone.
  if (!GC_IsEnabled()) return false;
  for (int32_t i = 0; i < table.capacity; ++i) {
    if (table.items[i] == root.object) {
      root.index = i;
      return true;
    }
  }
  return false;
}

void VisitRoot(Root& root, void (*visit)(TBObjectBase*, void*), void* context) {
  if (Held(root)) visit(root.object, context);
}

// A thrown object the table has let go since (an instance the world deleted, with no collector
// to keep it) is gone: the exception's value becomes undefined, without touching the object.
void ForgetDeletedThrownObject() {
  if (JS_ObjectOf(&g_ExceptionValue) != g_ThrownRoot.object || g_ThrownRoot.index < 0 || Held(g_ThrownRoot)) return;
  g_ExceptionValue = RValue{{0}, 0, VALUE_UNDEFINED};
  g_ThrownRoot = Root{nullptr, -1};
}


void ThrowNew(const char* name, JS_ErrorType type, const char* message) {
  RValue text;
  RValue_InitUnset(&text);
  RValue_SetString(&text, message);
  RValue error;
  RValue_InitUnset(&error);
  JS_NewError(name, g_JS.errorPrototypes[type], &error, 1, &text);
  JS_Throw(&error);
  RValue_Free(&error);
  RValue_Free(&text);
}

}  // namespace

RValue* JS_ExceptionValue() {
  ForgetDeletedThrownObject();
  return &g_ExceptionValue;
}

// The delivery ends when the catching level resumes.
bool JS_IsUnwinding() {
  if (g_JSException.unwinding && !g_VMException.pending) g_JSException.unwinding = false;
  return g_JSException.unwinding;
}

void JS_NewError(const char* name, TBObjectBase* prototype, RValue* result, int argc, RValue* args) {
  const char* message = argc >= 1 ? Arg_GetString(args, 0) : "";
  TBObjectBase* error = JS_AllocObject(0);
  JS_InitStandardObject(error);
  error->prototype = prototype;
  if (prototype != nullptr) GC_WriteBarrier(error, prototype);
  error->className = "Error";
  RValue_SetObject(result, error);
  JS_DefineString(error, "message", message != nullptr ? message : "", 0);
  JS_DefineString(error, "name", name, 0);
  JS_DefineString(error, "callstack", "", 0);
  TBObjectBase* holder = JS_AllocObject(0);
  JS_InitStandardObject(holder);
  JS_DefineObject(holder, "constructor", error, JS_ATTR_BUILTIN);
  JS_SetFixedObjectSlot(error, 0, holder, JS_ATTR_BUILTIN);
}

uint32_t JS_ThrowCount() { return g_ThrowCount; }
bool JS_ThrewSince(uint32_t before) { return g_ThrowCount != before && g_JSException.pending; }

void JS_Throw(const RValue* value) {
  ++g_ThrowCount;
  RValue_Assign(&g_ExceptionValue, value);
  g_ThrownRoot = RootOf(JS_ObjectOf(&g_ExceptionValue));
  g_JSException.pending = true;
  JS_DispatchException();
}

void JS_ThrowTypeError(const char* message) { ThrowNew("TypeError", JS_TYPE_ERROR, message); }
void JS_ThrowRangeError(const char* message) { ThrowNew("RangeError", JS_RANGE_ERROR, message); }
void JS_ThrowReferenceError(const char* message) { ThrowNew("ReferenceError", JS_REFERENCE_ERROR, message); }
void JS_ThrowSyntaxError(const char* message) { ThrowNew("SyntaxError", JS_SYNTAX_ERROR, message); }

void JS_DispatchException() {
  ForgetDeletedThrownObject();
  RValue_Assign(&g_Delivered, &g_ExceptionValue);
  g_DeliveredRoot = RootOf(JS_ObjectOf(&g_Delivered));
  g_JSException.unwinding = true;
  if (VM_DispatchToHandler(&g_Delivered)) {
    g_JSException.handlingContext = g_VMException.catchingFrame;
    return;
  }
  RValue_SetUnset(&g_Delivered);
  g_JSException.unwinding = false;
  if (g_Reporting) {
    g_ReportThrew = true;
    return;
  }
  RValue text;
  RValue_InitUnset(&text);
  g_Reporting = true;
  g_ReportThrew = false;
  const int32_t converted = JS_ToString(&text, &g_ExceptionValue);
  g_Reporting = false;
  // A conversion that threw gives no text.
  if (converted != JS_DONE || g_ReportThrew || RValue_Kind(&text) != VALUE_STRING) {
    RValue_Free(&text);
    return;
  }
  RValue callstack;
  RValue_InitUnset(&callstack);
  if (TBObjectBase* object = JS_ObjectOf(&g_ExceptionValue)) JS_GetProperty(object, &callstack, "callstack");
  const char* stackText = RValue_Kind(&callstack) == VALUE_STRING ? RValue_GetText(&callstack) : nullptr;
  const char* t = RValue_GetText(&text);
  VM_Error("Unable to find a handler for exception %s\n%s\n", t != nullptr ? t : "",
           RValue_Kind(&callstack) == VALUE_STRING ? (stackText != nullptr ? stackText : "") : "NO CALLSTACK");
  RValue_Free(&callstack);
  RValue_Free(&text);
}

void JS_FinishCatch() {
  g_JSException.pending = false;
  g_JSException.handlingContext = nullptr;
}

void JS_NoteRoots() {
  g_RootCount = 0;
  TBObjectBase* held[] = {g_JS.objectPrototype, g_JS.functionPrototype, g_JS.arrayPrototype, g_JS.booleanPrototype,
                          g_JS.datePrototype, g_JSStandard.stringPrototype, g_JSStandard.numberPrototype,
                          g_JSStandard.regexpPrototype, g_JSStandard.instanceAccessors};
  static_assert(sizeof held / sizeof held[0] + sizeof g_JS.errorPrototypes / sizeof g_JS.errorPrototypes[0] <=
                sizeof g_Roots / sizeof g_Roots[0]);
  for (TBObjectBase* object : held) g_Roots[g_RootCount++] = RootOf(object);
  for (TBObjectBase* object : g_JS.errorPrototypes) g_Roots[g_RootCount++] = RootOf(object);
}

void JS_VisitRoots(void (*visit)(TBObjectBase* object, void* context), void* context) {
  for (int32_t i = 0; i < g_RootCount; ++i) VisitRoot(g_Roots[i], visit, context);
  if (JS_ObjectOf(&g_ExceptionValue) == g_ThrownRoot.object) VisitRoot(g_ThrownRoot, visit, context);
  if (JS_ObjectOf(&g_Delivered) == g_DeliveredRoot.object) VisitRoot(g_DeliveredRoot, visit, context);
  JS_VisitEnumerators(visit, context);
}

void JS_Reset() {
  g_JS = JS_Globals{};
  g_JSStandard = JS_StandardGlobals{};
  g_RootCount = 0;
  g_ThrownRoot = Root{nullptr, -1};
  g_DeliveredRoot = Root{nullptr, -1};
  RValue_SetUnset(&g_ExceptionValue);
  RValue_SetUnset(&g_Delivered);
  g_JSException.pending = false;
  g_JSException.unwinding = false;
  g_JSException.handlingContext = nullptr;
  g_Reporting = false;
  g_ReportThrew = false;
  // Without the model, object arguments no longer convert through it.
  Arg_SetToNumber(nullptr);
}
