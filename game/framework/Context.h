#pragma once
// Who is running: the self and other of the compiled function in progress, as the runtime passed
// them, changed by `with` blocks as the runtime's iteration says. Instance variables and built-in
// calls read them, so handler bodies never pass them along.
#include <cstdint>

#include "runner/Code/StackTrace.h"
#include "runner/Code/WithIterator.h"

struct CInstance;

namespace xyl {

class Value;

struct RunContext {
  CInstance* self = nullptr;
  CInstance* other = nullptr;
};
// Main thread only, like everything game code touches.
extern RunContext g_Run;

inline CInstance* Self() { return g_Run.self; }
inline CInstance* Other() { return g_Run.other; }

// Opened by every compiled entry: its stack-trace record under its table name, and self and other
// for the body; both are put back when the body returns.
class CodeScope {
 public:
  CodeScope(const char* name, CInstance* self, CInstance* other) : trace_(name), saved_(g_Run) {
    g_Run.self = self;
    g_Run.other = other;
  }
  ~CodeScope() { g_Run = saved_; }
  CodeScope(const CodeScope&) = delete;
  CodeScope& operator=(const CodeScope&) = delete;

 private:
  StackTraceScope trace_;
  RunContext saved_;
};

// The running statement's source line, kept in the innermost stack-trace record so an error
// report names where the game code was. Calls into the runtime record it for their caller.
inline void SetLine(int line) {
  if (CompiledStackFrame* frame = *g_StackTraceHeadAddress) frame->line = line;
}

// A `with` block: `with (obj_menu_parent) { ... }` runs the body once for every live, active
// instance of the target (an object with its children, an instance id, all, self or other) with
// that instance as self and the former self as other; self and other are restored when the block
// ends, however it ends (`break` included).
class WithBlock {
 public:
  WithBlock(int32_t target, int line);
  ~WithBlock() { WithIterator_Delete(&iterator_, &g_Run.self, &g_Run.other); }
  WithBlock(const WithBlock&) = delete;
  WithBlock& operator=(const WithBlock&) = delete;

  struct End {};
  class Cursor {
   public:
    explicit Cursor(WithBlock* block) : block_(block) {}
    bool operator!=(End) const { return block_->running_; }
    void operator++() { block_->running_ = WithIterator_Next(&block_->iterator_, &g_Run.self); }
    CInstance* operator*() const { return g_Run.self; }

   private:
    WithBlock* block_;
  };
  Cursor begin() { return Cursor(this); }
  End end() { return End{}; }

 private:
  WithIterator iterator_;
  bool running_;
};

}  // namespace xyl
