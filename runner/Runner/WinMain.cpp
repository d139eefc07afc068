// Process entry of the kestrune executable.
#include "runner/Platform/MemoryManager.h"

int main(int /*argc*/, char** /*argv*/) {
  MemoryManager_Init();
  return 0;
}
