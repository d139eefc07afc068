// Stack, queue and priority built-ins.
#include <cstring>

#include "runner/Code/Arguments.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Code/ValueConvert.h"
#include "runner/Function/Function_DS.h"
#include "runner/Function/Function_DS_Common.h"
#include "runner/Support/CDS_Priority.h"
#include "runner/Support/CDS_Queue.h"
#include "runner/Support/CDS_Stack.h"
#include "runner/Support/DS_Registry.h"

namespace {



// Used by the write built-ins of all three containers. Ownership of the text moves to result, so
// callers must not free it.
void ReturnText(RValue* result, char* text) {
  RValue_SetStringTakeText(result, text, static_cast<int32_t>(std::strlen(text)));
}

// The argument count is tested first because the third argument is optional. With two arguments,
// or a third of 0, the flag is false; with a third of 1 it is true.
bool LegacyFlag(int argc, RValue* args) { return argc >= 3 && Arg_GetInt32(args, 2) > 0; }

// Finds the container whose index is in args[i], or reports a bad index and returns null, so
// callers only need to skip their work. The cast is not checked: kind and T must name the same
// container type, as in Get<CDS_Queue>(DS_KIND_QUEUE, args).
template <class T>
T* Get(DsKind kind, RValue* args, int i = 0) {
  T* container = static_cast<T*>(DS_Lookup(kind, Arg_GetInt32(args, i)));
  if (container == nullptr) DS_ReportBadIndex();
  return container;
}

// Makes a queue or a priority queue; stacks are made by DsStack_Create instead. As with Get, T
// must be the type that belongs to kind.
template <class T>
int32_t Create(DsKind kind) {
  // An index is obtained first and then filled, since DS_SetSlot needs to know where the new
  // object goes. From then on the registry slot is what leads to the object.
  const int32_t index = DS_AllocIndex(kind);
  DS_SetSlot(kind, index, new T);
  return index;
}

template <class T>
void Destroy(DsKind kind, RValue* args) {
  const int32_t index = Arg_GetInt32(args, 0);
  T* container = static_cast<T*>(DS_Lookup(kind, index));
  if (container == nullptr) {
    DS_ReportBadIndex();
    return;
  }
  // The slot is emptied before the object is deleted, so the registry does not point at freed
  // memory at any moment.
  DS_SetSlot(kind, index, nullptr);
  delete container;
}

// The other arguments are read before the container is looked up: an object's valueOf is script
// code that may destroy it.
template <class T>
void Copy(DsKind kind, RValue* args) {
  const int32_t sourceIndex = Arg_GetInt32(args, 1);
  T* destination = Get<T>(kind, args, 0);
  if (destination == nullptr) return;
  // Uses the number converted above. Calling Get here would convert the argument again, after the
  // destination pointer was taken, and could run script code that destroys the destination.
  T* source = static_cast<T*>(DS_Lookup(kind, sourceIndex));
  if (source == nullptr) {
    DS_ReportBadIndex();
    return;
  }
  destination->CopyFrom(source);
}

// Shared by the three read built-ins. The flag and the text are both fetched before the container,
// for the reason given above Copy.
template <class T>
void Read(DsKind kind, int argc, RValue* args) {
  const bool legacy = LegacyFlag(argc, args);
  const char* text = Arg_GetString(args, 1);
  if (T* container = Get<T>(kind, args)) container->ReadFromString(text, legacy);
}

// ---- stack ----

KW_BUILTIN(F_ds_stack_create) { RValue_SetReal(result, DsStack_Create()); }
KW_BUILTIN(F_ds_stack_destroy) {
  KW_NEED_ARGS(1);
  Destroy<CDS_Stack>(DS_KIND_STACK, args);
}
KW_BUILTIN(F_ds_stack_clear) {
  KW_NEED_ARGS(1);
  if (auto* s = Get<CDS_Stack>(DS_KIND_STACK, args)) s->Clear();
}
KW_BUILTIN(F_ds_stack_copy) {
  KW_NEED_ARGS(2);
  Copy<CDS_Stack>(DS_KIND_STACK, args);
}
KW_BUILTIN(F_ds_stack_size) {
  KW_NEED_ARGS(1);
  // With a bad index, Get has made the report and result keeps what the caller put there. The
  // queue and priority versions act alike, while ds_list_size answers 0.
  if (auto* s = Get<CDS_Stack>(DS_KIND_STACK, args)) RValue_SetReal(result, s->Size());
}
KW_BUILTIN(F_ds_stack_empty) {
  KW_NEED_ARGS(1);
  if (auto* s = Get<CDS_Stack>(DS_KIND_STACK, args)) RValue_SetReal(result, s->Empty() ? 1.0 : 0.0);
}
KW_BUILTIN(F_ds_stack_push) {
  // A push without a value is reported as a bad index, whereas F_ds_queue_enqueue returns without
  // a report.
  if (argc < 2) {
    DS_ReportBadIndex();
    return;
  }
  auto* s = Get<CDS_Stack>(DS_KIND_STACK, args);
  if (s == nullptr) return;
  // Values go on in argument order: ds_stack_push(s, 1, 2, 3) has argc 4 and pushes 1, then 2,
  // then 3.
  for (int i = 1; i < argc; ++i) s->Push(&args[i]);
}
KW_BUILTIN(F_ds_stack_pop) {
  KW_NEED_ARGS(1);
  if (auto* s = Get<CDS_Stack>(DS_KIND_STACK, args)) DS_ReturnPlain(result, s->Pop());
}
KW_BUILTIN(F_ds_stack_top) {
  KW_NEED_ARGS(1);
  if (auto* s = Get<CDS_Stack>(DS_KIND_STACK, args)) DS_ReturnPlain(result, s->Top());
}
KW_BUILTIN(F_ds_stack_write) {
  KW_NEED_ARGS(1);
  if (auto* s = Get<CDS_Stack>(DS_KIND_STACK, args)) ReturnText(result, s->WriteToString());
}
KW_BUILTIN(F_ds_stack_read) {
  KW_NEED_ARGS(2);
  // The argument count is passed along because Read has to know whether the optional third
  // argument is there.
  Read<CDS_Stack>(DS_KIND_STACK, argc, args);
}

// ---- queue ----

KW_BUILTIN(F_ds_queue_create) { RValue_SetReal(result, Create<CDS_Queue>(DS_KIND_QUEUE)); }
KW_BUILTIN(F_ds_queue_destroy) {
  KW_NEED_ARGS(1);
  Destroy<CDS_Queue>(DS_KIND_QUEUE, args);
}
KW_BUILTIN(F_ds_queue_clear) {
  KW_NEED_ARGS(1);
  if (auto* q = Get<CDS_Queue>(DS_KIND_QUEUE, args)) q->Clear();
}
KW_BUILTIN(F_ds_queue_copy) {
  KW_NEED_ARGS(2);
  Copy<CDS_Queue>(DS_KIND_QUEUE, args);
}
KW_BUILTIN(F_ds_queue_size) {
  KW_NEED_ARGS(1);
  if (auto* q = Get<CDS_Queue>(DS_KIND_QUEUE, args)) RValue_SetReal(result, q->Size());
}
KW_BUILTIN(F_ds_queue_empty) {
  KW_NEED_ARGS(1);
  if (auto* q = Get<CDS_Queue>(DS_KIND_QUEUE, args)) RValue_SetReal(result, q->Empty() ? 1.0 : 0.0);
}
KW_BUILTIN(F_ds_queue_enqueue) {
  if (argc < 2) return;
  auto* q = Get<CDS_Queue>(DS_KIND_QUEUE, args);
  if (q == nullptr) return;
  // Values join in argument order, so the leftmost one is enqueued first.
  for (int i = 1; i < argc; ++i) q->Enqueue(&args[i]);
}
KW_BUILTIN(F_ds_queue_dequeue) {
  KW_NEED_ARGS(1);
  if (auto* q = Get<CDS_Queue>(DS_KIND_QUEUE, args)) DS_ReturnPlain(result, q->Dequeue());
}
KW_BUILTIN(F_ds_queue_head) {
  KW_NEED_ARGS(1);
  if (auto* q = Get<CDS_Queue>(DS_KIND_QUEUE, args)) DS_ReturnPlain(result, q->Head());
}
KW_BUILTIN(F_ds_queue_tail) {
  KW_NEED_ARGS(1);
  if (auto* q = Get<CDS_Queue>(DS_KIND_QUEUE, args)) DS_ReturnPlain(result, q->Tail());
}
KW_BUILTIN(F_ds_queue_write) {
  KW_NEED_ARGS(1);
  if (auto* q = Get<CDS_Queue>(DS_KIND_QUEUE, args)) ReturnText(result, q->WriteToString());
}
KW_BUILTIN(F_ds_queue_read) {
  KW_NEED_ARGS(2);
  Read<CDS_Queue>(DS_KIND_QUEUE, argc, args);
}

// ---- priority ----

KW_BUILTIN(F_ds_priority_create) { RValue_SetReal(result, Create<CDS_Priority>(DS_KIND_PRIORITY)); }
KW_BUILTIN(F_ds_priority_destroy) {
  KW_NEED_ARGS(1);
  Destroy<CDS_Priority>(DS_KIND_PRIORITY, args);
}
KW_BUILTIN(F_ds_priority_clear) {
  KW_NEED_ARGS(1);
  if (auto* p = Get<CDS_Priority>(DS_KIND_PRIORITY, args)) p->Clear();
}
KW_BUILTIN(F_ds_priority_copy) {
  KW_NEED_ARGS(2);
  Copy<CDS_Priority>(DS_KIND_PRIORITY, args);
}
KW_BUILTIN(F_ds_priority_size) {
  KW_NEED_ARGS(1);
  if (auto* p = Get<CDS_Priority>(DS_KIND_PRIORITY, args)) RValue_SetReal(result, p->Size());
}
KW_BUILTIN(F_ds_priority_empty) {
  KW_NEED_ARGS(1);
  if (auto* p = Get<CDS_Priority>(DS_KIND_PRIORITY, args)) RValue_SetReal(result, p->Empty() ? 1.0 : 0.0);
}
KW_BUILTIN(F_ds_priority_add) {
  KW_NEED_ARGS(3);
  // Argument 1 is the value and argument 2 its priority. One pair is added per call; further
  // arguments are ignored.
  if (auto* p = Get<CDS_Priority>(DS_KIND_PRIORITY, args)) p->Add(&args[1], &args[2]);
}
KW_BUILTIN(F_ds_priority_change_priority) {
  KW_NEED_ARGS(3);
  // The entry is picked by its value in argument 1, and argument 2 is the new priority.
  if (auto* p = Get<CDS_Priority>(DS_KIND_PRIORITY, args)) p->ChangePriority(&args[1], &args[2]);
}
KW_BUILTIN(F_ds_priority_find_priority) {
  KW_NEED_ARGS(2);
  if (auto* p = Get<CDS_Priority>(DS_KIND_PRIORITY, args)) DS_ReturnPlain(result, p->FindPriority(&args[1]));
}
KW_BUILTIN(F_ds_priority_delete_value) {
  KW_NEED_ARGS(2);
  if (auto* p = Get<CDS_Priority>(DS_KIND_PRIORITY, args)) p->DeleteValue(&args[1]);
}
KW_BUILTIN(F_ds_priority_delete_min) {
  KW_NEED_ARGS(1);
  if (auto* p = Get<CDS_Priority>(DS_KIND_PRIORITY, args)) {
    // The removed value is written straight into result, since it no longer has a place in the
    // queue to be read from.
    p->DeleteMin(result);
    // DS_ReturnPlain is not used on this path, so the list and map marks are stripped by hand
    // before the script sees the value.
    result->kind &= ~DS_MARK_BITS;
  }
}
KW_BUILTIN(F_ds_priority_find_min) {
  KW_NEED_ARGS(1);
  // The entry stays in the queue, so its value goes out through DS_ReturnPlain instead of being
  // moved into result.
  if (auto* p = Get<CDS_Priority>(DS_KIND_PRIORITY, args)) DS_ReturnPlain(result, p->FindMin());
}
KW_BUILTIN(F_ds_priority_delete_max) {
  KW_NEED_ARGS(1);
  if (auto* p = Get<CDS_Priority>(DS_KIND_PRIORITY, args)) {
    p->DeleteMax(result);
    // Strips the marks for the same reason as in F_ds_priority_delete_min.
    result->kind &= ~DS_MARK_BITS;
  }
}
KW_BUILTIN(F_ds_priority_find_max) {
  KW_NEED_ARGS(1);
  if (auto* p = Get<CDS_Priority>(DS_KIND_PRIORITY, args)) DS_ReturnPlain(result, p->FindMax());
}
KW_BUILTIN(F_ds_priority_write) {
  KW_NEED_ARGS(1);
  if (auto* p = Get<CDS_Priority>(DS_KIND_PRIORITY, args)) ReturnText(result, p->WriteToString());
}
KW_BUILTIN(F_ds_priority_read) {
  KW_NEED_ARGS(2);
  Read<CDS_Priority>(DS_KIND_PRIORITY, argc, args);
}

}  // namespace

// Lets C++ code take the head off a queue by index. Despite the name, the value is not lost: it
// goes into result, which stays the caller's to release.
void DsQueue_DropHead(int32_t queue, RValue* result) {
  // A negative index counts as no queue and leaves result alone without a report. An index of 0 or
  // more with no queue behind it is still reported by the built-in.
  if (queue < 0) return;
  RValue args[1];
  args[0].val = queue;
  args[0].flags = 0;
  // The index is passed as a script number. A number holds no reference, so the argument needs no
  // free afterwards.
  args[0].kind = VALUE_REAL;
  F_ds_queue_dequeue(result, nullptr, nullptr, 1, args);
}

// Gets the size by calling the script built-in and turning its answer back into an integer. A
// negative index gives 0 at once, without a report.
int32_t DsQueue_Count(int32_t queue) {
  if (queue < 0) return 0;
  RValue args[1];
  args[0].val = queue;
  args[0].flags = 0;
  args[0].kind = VALUE_REAL;
  RValue result;
  RValue_InitUnset(&result);
  // Set to undefined so that an answer can be told from none: F_ds_queue_size writes a number only
  // when the queue exists.
  result.kind = VALUE_UNDEFINED;
  F_ds_queue_size(&result, nullptr, nullptr, 1, args);
  // A queue with three entries answers 3.0 and gives 3. For a queue that is gone, the kind is
  // still undefined and the count is 0.
  const int32_t count = RValue_Kind(&result) == VALUE_REAL ? RValue_ToInt32(&result) : 0;
  RValue_Free(&result);
  return count;
}

namespace {

// ds_stack_push has -1 because it takes a varying number of values and checks argc itself.
// ds_stack_read lists 2 and leaves out its optional third argument.
const BuiltinRow kStackRows[] = {
    {"ds_stack_create", F_ds_stack_create, 0},
    {"ds_stack_destroy", F_ds_stack_destroy, 1},
    {"ds_stack_clear", F_ds_stack_clear, 1},
    {"ds_stack_copy", F_ds_stack_copy, 2},
    {"ds_stack_size", F_ds_stack_size, 1},
    {"ds_stack_empty", F_ds_stack_empty, 1},
    {"ds_stack_push", F_ds_stack_push, -1},
    {"ds_stack_pop", F_ds_stack_pop, 1},
    {"ds_stack_top", F_ds_stack_top, 1},
    {"ds_stack_write", F_ds_stack_write, 1},
    {"ds_stack_read", F_ds_stack_read, 2},
};

}  // namespace

void DS_RegisterStackBuiltins() {
  RegisterBuiltinRows(kStackRows);
}

namespace {

// The three containers have separate tables because DS_RegisterBuiltins registers each group
// through its own function. As with push, -1 marks the varying count of ds_queue_enqueue.
const BuiltinRow kQueueRows[] = {
    {"ds_queue_create", F_ds_queue_create, 0},
    {"ds_queue_destroy", F_ds_queue_destroy, 1},
    {"ds_queue_clear", F_ds_queue_clear, 1},
    {"ds_queue_copy", F_ds_queue_copy, 2},
    {"ds_queue_size", F_ds_queue_size, 1},
    {"ds_queue_empty", F_ds_queue_empty, 1},
    {"ds_queue_enqueue", F_ds_queue_enqueue, -1},
    {"ds_queue_dequeue", F_ds_queue_dequeue, 1},
    {"ds_queue_head", F_ds_queue_head, 1},
    {"ds_queue_tail", F_ds_queue_tail, 1},
    {"ds_queue_write", F_ds_queue_write, 1},
    {"ds_queue_read", F_ds_queue_read, 2},
};

}  // namespace

void DS_RegisterQueueBuiltins() {
  RegisterBuiltinRows(kQueueRows);
}

namespace {

// No row here has a varying count: ds_priority_add takes one value and one priority, unlike push
// and enqueue.
const BuiltinRow kPriorityRows[] = {
    {"ds_priority_create", F_ds_priority_create, 0},
    {"ds_priority_destroy", F_ds_priority_destroy, 1},
    {"ds_priority_clear", F_ds_priority_clear, 1},
    {"ds_priority_copy", F_ds_priority_copy, 2},
    {"ds_priority_size", F_ds_priority_size, 1},
    {"ds_priority_empty", F_ds_priority_empty, 1},
    {"ds_priority_add", F_ds_priority_add, 3},
    {"ds_priority_change_priority", F_ds_priority_change_priority, 3},
    {"ds_priority_find_priority", F_ds_priority_find_priority, 2},
    {"ds_priority_delete_value", F_ds_priority_delete_value, 2},
    {"ds_priority_delete_min", F_ds_priority_delete_min, 1},
    {"ds_priority_find_min", F_ds_priority_find_min, 1},
    {"ds_priority_delete_max", F_ds_priority_delete_max, 1},
    {"ds_priority_find_max", F_ds_priority_find_max, 1},
    {"ds_priority_write", F_ds_priority_write, 1},
    {"ds_priority_read", F_ds_priority_read, 2},
};

}  // namespace

void DS_RegisterPriorityBuiltins() {
  RegisterBuiltinRows(kPriorityRows);
}
