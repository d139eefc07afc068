#pragma once
// The runtime error path: faults report here instead of throwing.

struct ErrorFrameInfo;

// Reports a fatal runtime error; returns only while errors are suppressed or a game change is pending.
void VM_Error(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Builds the report (place, message, call stack) and passes it to Error_Show.
void Error_ReportRuntime(const char* text, bool fatal);
// The same for a report raised in a running interpreter frame (null: none), whose place the
// report then names.
void Error_ReportRuntimeInFrame(const char* text, bool fatal, const ErrorFrameInfo* frame);
// Shows a finished report, keeps it as the last error, prints it, and ends the game when it aborts.
void Error_Show(const char* text, bool abort);
// VM_Error for a running bytecode frame: always sets error pending, exits with -1. While errors are
// suppressed it returns and the interpreter stops the frame.
void VM_FrameError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Ends the process through the error sink.
void Error_ExitProcess(int code);
// Ends only the running game (after a game change the process goes on).
void Error_EndGame();
// Forgets the errors of the game that ended, for the next game the process runs.
void Error_ResetForNextGame();
