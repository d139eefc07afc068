#pragma once
// Expressions the debugger compiled (watches and breakpoint conditions): read from a packet, their
// names resolved against this game, and run in the interpreter with errors suppressed, stepping
// off and a bounded number of instructions.
#include <cstdint>
#include <string>
#include <vector>

class DebugPacketReader;
struct RValue;

struct DebugCompiledCode {
  std::vector<uint8_t> code;
  std::vector<std::string> strings;  // the second string table for its run
  bool usable = true;                // false: a name did not resolve or a fixup lies outside the code
};

// Reads one compiled expression (text, code, variable and function fixups, string constants, string
// sites) and applies its fixups. False only when the request is cut short or a count exceeds what
// the packet holds; a fixup that cannot be applied leaves it unusable instead.
bool DebugCompiledCode_Read(DebugPacketReader* in, DebugCompiledCode* out);
// Runs it with self and other of the held frame (a kept helper instance when nothing runs); the
// result is set on success. False when it could not be evaluated.
bool Debug_EvaluateCode(const DebugCompiledCode& code, RValue* result);
// The interpreter's test for a breakpoint's condition (bytes as command 9 carried them): true
// breaks, and so does a condition that cannot be evaluated.
bool Debug_EvaluateCondition(const uint8_t* condition, int32_t length);
// True while an evaluation runs (a watch, or a condition the interpreter asked for).
bool Debug_Evaluating();
// Instructions an evaluation may run.
constexpr int64_t kDebugEvaluationLimit = 10000000;
// Frees the helper instance (link shut-down).
void DebugWatch_Free();
