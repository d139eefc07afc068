#pragma once
// Bytecode programs shared by the interpreter's tests, its benchmark and the end-to-end game.
#include <string>

namespace datafile {

// Recursive fib(n) as a script body: argument 0 is n; `self` is how the script calls itself
// (a function index such as "100000", or a script name).
std::string FibProgram(const std::string& self);
// deep(n) as a script body: ten values left on its stack at every level while it calls itself
// with n - 1, so that deep calls grow the stack block under their callers; deep(n) gives n.
std::string DeepProgram(const std::string& self);

}  // namespace datafile
