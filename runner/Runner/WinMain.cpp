// Process entry of the kestrune executable.
#include "runner/Platform/MemoryManager.h"
#include "runner/Runner/Runner_Main.h"

int main(int argc, char** argv) {
  MemoryManager_Init();
  return Runner_Main(argc, argv);
}
