#pragma once
// The call record every compiled function keeps on its own stack so error reports can list callers.

struct CompiledStackFrame {
  CompiledStackFrame* previous;
  const char* name;
  int line;  // source line of the running statement; negative means none
};

// The current list head slot; read inline by every compiled function's record.
extern CompiledStackFrame** g_StackTraceHeadAddress;

// The address of the list head; the compiled game may hand over its own (link field 9).
CompiledStackFrame** StackTrace_HeadAddress();
void StackTrace_SetHeadAddress(CompiledStackFrame** head);
// The innermost active record, or null.
CompiledStackFrame* StackTrace_Head();
// head = record's previous; used on every exit and while unwinding.
void StackTraceRecord_Pop(CompiledStackFrame* record);
// Links a caller-owned record at the head: {previous = head, name, line 0}.
void StackTraceRecord_Push(CompiledStackFrame* record, const char* name);

// Links a record for the lifetime of a scope: every compiled function opens one on entry, sets the
// line before each statement, and the destructor unlinks it on return and while an exception unwinds.
class StackTraceScope {
 public:
  explicit StackTraceScope(const char* name)
      : frame_{*g_StackTraceHeadAddress, name, 0}, head_(g_StackTraceHeadAddress) {
    *head_ = &frame_;
  }
  // Restores the caller's record even when an inner record was never unlinked (a frame left without
  // its destructor): the list then never points at dead stack memory after this scope ends.
  ~StackTraceScope() { *head_ = frame_.previous; }
  StackTraceScope(const StackTraceScope&) = delete;
  StackTraceScope& operator=(const StackTraceScope&) = delete;
  void SetLine(int line) { frame_.line = line; }
  int Line() const { return frame_.line; }
  CompiledStackFrame* Frame() { return &frame_; }

 private:
  CompiledStackFrame frame_;
  // The list this record was linked into: a later change of the head address must not make the
  // unlink write into another list.
  CompiledStackFrame** head_;
};
