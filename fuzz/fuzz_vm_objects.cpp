// Bytecode run over a game with the object model, a step's collection after each run (FuzzVM.h).
#include "fuzz/FuzzVM.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::vm::Start(*argc, *argv, kHeader_ObjectModel);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::vm::Run(data, size);
  return 0;
}
