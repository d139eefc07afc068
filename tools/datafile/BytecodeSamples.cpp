/*
 * Builds two self-calling scripts as assembler text, pasting `self` in as the call operand.
 */
#include "tools/datafile/BytecodeSamples.h"

namespace datafile {

// Below 2 it returns n itself, otherwise the sum of the calls for n - 1 and n - 2: fib(3) is
// fib(2) + fib(1) = 1 + 1 = 2.
std::string FibProgram(const std::string& self) {
  return "    push.v -13:0\n"
         "    push.d 2\n"
         "    set.lt.d.v\n"
         "    bf recurse\n"
         "    push.v -13:0\n"
         "    ret.v\n"
         "  recurse:\n"
         "    push.v -13:0\n"
         "    push.d 1\n"
         "    sub.d.v\n"
         "    call.i " + self + " 1\n"
         "    push.v -13:0\n"
         "    push.d 2\n"
         "    sub.d.v\n"
         "    call.i " + self + " 1\n"
         "    add.v.v\n"
         "    ret.v";
}

// Zero or less returns 0; other levels add 1 to the inner result, so deep(3) gives 3 with thirty
// doubles left pending at the innermost call.
std::string DeepProgram(const std::string& self) {
  return "    push.v -13:0\n"
         "    push.d 0\n"
         "    set.le.d.v\n"
         "    bf go\n"
         "    push.d 0\n"
         "    conv.d.v\n"
         "    ret.v\n"
         "  go:\n"
         "    push.d 1\n"
         "    push.d 2\n"
         "    push.d 3\n"
         "    push.d 4\n"
         "    push.d 5\n"
         "    push.d 6\n"
         "    push.d 7\n"
         "    push.d 8\n"
         "    push.d 9\n"
         "    push.d 10\n"
         "    push.v -13:0\n"
         "    push.d 1\n"
         "    sub.d.v\n"
         "    call.i " + self + " 1\n"
         "    push.d 1\n"
         "    add.d.v\n"
         "    ret.v";
}

}  // namespace datafile
