#pragma once
// The link to the debugger.
// Not built yet: DebuggerStub.cpp answers as if it were absent.

// The start-up step "Debug Init Remote Interface".
void Debugger_InitRemoteInterface();
// After a game restart.
void Debugger_ReapplyBreakpoints();
// Once per frame.
void Debugger_Tick();
