#pragma once
// The fatal faults (bad memory access, arithmetic fault, illegal instruction, abort), caught to
// report them, and the raw output that is safe to use while handling one.
#include <cstddef>

namespace host {

enum class FaultKind { kBadAccess, kArithmetic, kIllegalInstruction, kAbort, kOther };

// The kind of fault a signal number stands for.
FaultKind FaultKindOf(int signal);

// Called with the signal and the address of the instruction that faulted (null when it is not
// known). It runs on a stack of its own inside the signal handler, so it may only use
// async-signal-safe code.
using FaultHandler = void (*)(int signal, const void* address);

// Routes every fatal fault to handler, on an alternate stack so a stack overflow is caught
// too. The handler is reset before it runs: a fault inside it ends the process.
void InstallFaultHandler(FaultHandler handler);

// A failed runtime check of the C library (a false assert) reported by type (kCheckAssertion),
// source file, line and the module (the program's name) it failed in.
constexpr int kCheckAssertion = 2;
using CheckReportHandler = void (*)(int type, const char* file, int line, const char* module);

// Routes failed runtime checks to handler instead of the C library's own report and abort; null
// gives them back to the C library. When the handler returns, the C library's report follows.
void SetCheckReportHandler(CheckReportHandler handler);

// The process's standard output, as a descriptor for WriteRaw.
constexpr int kStandardOutput = 1;
// Writes all of text to the descriptor with plain system calls (no buffering, no allocation);
// stops early when the descriptor refuses. Safe inside a fault handler.
void WriteRaw(int fd, const char* text, size_t length);

}  // namespace host
