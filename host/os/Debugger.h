#pragma once
// Whether a debugger watches the process, and stopping in it.

namespace host {

// True when a debugger (any tracer) is attached to the process.
bool DebuggerAttached();
// Stops in the attached debugger. Without one the process would end: ask DebuggerAttached first.
void BreakIntoDebugger();
// Text for a watching debugger. Debuggers here read the process's standard error, so it goes
// there, whether one is attached or not.
void DebuggerOutput(const char* text);

}  // namespace host
