// A text assembler for the runner's bytecode, so tests and benchmarks write programs readably.
//
// One instruction or label per line; ';' starts a comment.
//   loop:                      a label (branch targets, with-block ends)
//   push.d 1.5                 push constants: .d .f .i .l .b (0/1/true/false), .s/.ds (string
//   push.e -1                    index), .e (16-bit immediate)
//   push.v -1:100000           push a variable: scope:id, scope a number, "stack" (popped),
//   push.v -1:100000[]           "@N" (instance 100000 + N); "[]" pops an array index; an id may be
//   push.v -1:hp                 a name, left 0 and listed for the VARI chunk's occurrences
//   pushlocal -7:100000        push.l, push.g, push.b: "pushlocal", "pushglobal", "pushbuiltin"
//   pushint 7                  push.i (0x84), the immediate as an int32
//   pushv.v -1 / popv.v.v -1   the operand-less forms (scope in the immediate)
//   pop.v.i -7:100001          pop: first type the order (v: reference on top, i: value on top),
//                                second the value's type (".~" deletes)
//   add.i.v                    operators: first suffix the top's type, second the one below it
//   set.lt.i.i                 comparisons: lt le eq ne ge gt (or a number) then the two types
//   conv.i.d                   conv: from the first type to the second
//   shr.i.i unsigned           options: "unsigned" (shr), "mode=N" (bits 8-11), "imm=N"
//   dup.v 0 / popz.v / ret.v / exit.i / break -1
//   call.i 12 2 / call.i name 2 / call.v 1     function index or name, then the argument count
//   b label / bt label / bf label / pushenv label / pushenv label object / popenv label / popenv exit
//   word 0xdeadbeef            a raw word (for damaged code)
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace datafile {

struct AssembledCode {
  struct Use {
    std::string name;
    uint32_t offset = 0;  // byte offset of the instruction
  };
  std::vector<uint8_t> bytes;
  std::vector<Use> calls;      // call.i by name: FUNC occurrences
  std::vector<Use> variables;  // variables by name: VARI occurrences
  std::string error;           // "line N: ..." when the text is wrong
  bool ok() const { return error.empty(); }
};

// Resolves a function name to its index at assembly time; no value leaves it to the FUNC chunk.
using FunctionResolver = std::function<std::optional<int32_t>(const std::string&)>;

AssembledCode AssembleBytecode(std::string_view text, const FunctionResolver& functions = {});

}  // namespace datafile
