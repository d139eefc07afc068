/*
 * Keeps a linked list of call records through a replaceable head slot. Push and pop go through
 * whichever slot is set at that moment, so both halves of a pair need the same one.
 */
#include "runner/Code/StackTrace.h"

namespace {
CompiledStackFrame* g_RunnerStackTraceHead = nullptr;
}  // namespace

CompiledStackFrame** g_StackTraceHeadAddress = &g_RunnerStackTraceHead;

CompiledStackFrame** StackTrace_HeadAddress() { return g_StackTraceHeadAddress; }

void StackTrace_SetHeadAddress(CompiledStackFrame** head) {
  g_StackTraceHeadAddress = head != nullptr ? head : &g_RunnerStackTraceHead;
}

CompiledStackFrame* StackTrace_Head() { return *g_StackTraceHeadAddress; }

void StackTraceRecord_Pop(CompiledStackFrame* record) { *g_StackTraceHeadAddress = record->previous; }

void StackTraceRecord_Push(CompiledStackFrame* record, const char* name) {
  // The old head must be saved before the slot is overwritten.
  record->previous = *g_StackTraceHeadAddress;
  record->name = name;
  record->line = 0;
  *g_StackTraceHeadAddress = record;
}
