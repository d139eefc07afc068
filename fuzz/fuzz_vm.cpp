// Bytecode run over a game without the object model (FuzzVM.h).
#include "fuzz/FuzzVM.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::vm::Start(*argc, *argv, 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::vm::Run(data, size);
  return 0;
}
