#include "tools/datafile/BytecodeSamples.h"

namespace datafile {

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

}  // namespace datafile
