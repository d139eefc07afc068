#pragma once
// The call record every compiled function keeps on its own stack so error reports can list callers.

struct CompiledStackFrame {
  CompiledStackFrame* previous;
  const char* name;
  int line;  // source line of the running statement; negative means none
};

// The address of the list head; the compiled game may hand over its own (link field 9).
CompiledStackFrame** StackTrace_HeadAddress();
void StackTrace_SetHeadAddress(CompiledStackFrame** head);
// The innermost active record, or null.
CompiledStackFrame* StackTrace_Head();
// head = record's previous; used on every exit and while unwinding.
void StackTraceRecord_Pop(CompiledStackFrame* record);

// Links a record for the lifetime of a scope.
class StackTraceScope {
 public:
  explicit StackTraceScope(const char* name);
  ~StackTraceScope();
  StackTraceScope(const StackTraceScope&) = delete;
  StackTraceScope& operator=(const StackTraceScope&) = delete;
  void SetLine(int line) { frame_.line = line; }
  CompiledStackFrame* Frame() { return &frame_; }

 private:
  CompiledStackFrame frame_;
};
