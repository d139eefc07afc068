// Feeds arbitrary bytes through the data-file loader as the runner runs it: the subsystems
// installed, the header pass (which registers the built-ins) and the second pass with every
// chunk reader, then the frees of shut-down.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzGame.h"
#include "fuzz/FuzzSupport.h"
#include "runner/Code/ErrorReporting.h"
#include "runner/Runner/LoadGame.h"
#include "runner/Runner/Subsystems.h"

namespace {

void NoBox(const char*, const char*) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietConsoles();
  Runner_InstallSubsystems();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietErrors();
  ErrorDialog_Seams().showMessageBox = NoBox;
  LoadGame_SetImage(data, size);
  ScanGameHeaderChunks();
  LoadGameData();
  fuzz::FreeGame();
  return 0;
}
