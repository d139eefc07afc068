// Feeds arbitrary bytes through the data-file loader as the runner runs it: the subsystems
// installed, the header pass (which registers the built-ins) and the second pass with every
// chunk reader, then the frees of shut-down.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "runner/Code/ErrorReporting.h"
#include "runner/Code/Function.h"
#include "runner/Code/VariableNames.h"
#include "runner/Code/Variable_Global.h"
#include "runner/Object/Object.h"
#include "runner/Option/Options.h"
#include "runner/Platform/GlobalObjectTable.h"
#include "runner/Platform/TBObjectBase.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Room/CRoom.h"
#include "runner/Runner/LoadGame.h"
#include "runner/Runner/Subsystems.h"
#include "runner/Script/Script.h"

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
  Room_FreeAll();
  Object_FreeAll();
  LoadGame_FreeAll();
  TexturePage_FreeAll();
  Options_Free();
  Script_Free();
  Code_Function_Free();
  Variable_Global_SetInstance(nullptr, 0);
  // The global object each load makes, and the name tables VARI filled.
  GlobalObjectTableRecord& table = GlobalObjectTable;
  for (int32_t i = 0; i < table.capacity; ++i) delete table.items[i];
  while (TBObjectBase* object = ScriptObjectFreePool) {
    ScriptObjectFreePool = object->poolLink;
    delete object;
  }
  GlobalObjectTable_Reset();
  Code_Variable_Free();
  return 0;
}
