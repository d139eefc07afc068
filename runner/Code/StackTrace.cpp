#include "runner/Code/StackTrace.h"

namespace {
CompiledStackFrame* g_RunnerStackTraceHead = nullptr;
CompiledStackFrame** g_StackTraceHeadAddress = &g_RunnerStackTraceHead;
}  // namespace

CompiledStackFrame** StackTrace_HeadAddress() { return g_StackTraceHeadAddress; }

void StackTrace_SetHeadAddress(CompiledStackFrame** head) {
  g_StackTraceHeadAddress = head != nullptr ? head : &g_RunnerStackTraceHead;
}

CompiledStackFrame* StackTrace_Head() { return *g_StackTraceHeadAddress; }

void StackTraceRecord_Pop(CompiledStackFrame* record) { *g_StackTraceHeadAddress = record->previous; }

StackTraceScope::StackTraceScope(const char* name) : frame_{*g_StackTraceHeadAddress, name, 0} {
  *g_StackTraceHeadAddress = &frame_;
}

StackTraceScope::~StackTraceScope() { StackTraceRecord_Pop(&frame_); }
