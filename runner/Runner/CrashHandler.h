#pragma once
// Crash reporting under "-headless": a fault prints what was running and ends the process
// with exit code 1 instead of leaving a core dump or a hanging crash dialog.
#include <cstdint>

// Installs the fault handlers (segmentation fault, bus error, arithmetic fault, illegal
// instruction, abort) on an alternate stack, so a stack overflow is reported too, and
// Headless_ErrorHandler for failed runtime checks. Once per process; later calls do nothing.
void Headless_InstallCrashHandlers();

// Writes the report to fd using only write(2): "\n", "Exception detected during headless!\n",
// "XYL stack frame is!\n", the compiled call stack one name a line, "Failing function is\n"
// and the running code's name when it has one, then "Exception happened code=%08x address=%p\n".
// Safe to call from a signal handler.
void Headless_WriteExceptionReport(int fd, uint32_t code, const void* address);

// The exception code reported for a signal.
uint32_t Headless_ExceptionCode(int signal);

// A runtime check failed: prints "Error type %d at %s line %d in %s" and ends the process (1).
[[noreturn]] void Headless_ErrorHandler(int type, const char* file, int line, const char* module);
