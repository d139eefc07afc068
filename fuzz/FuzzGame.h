#pragma once
// Frees everything a loaded game holds, as the runner's shut-down does, so a fuzz target can load
// again or end without leaving the game behind.
#include <cstdint>

#include "runner/Code/Function.h"
#include "runner/Code/VariableNames.h"
#include "runner/Code/Variable_Global.h"
#include "runner/Graphics/Texture.h"
#include "runner/IO/GamepadMapping.h"
#include "runner/Object/Object.h"
#include "runner/Option/Options.h"
#include "runner/Platform/GlobalObjectTable.h"
#include "runner/Platform/TBObjectBase.h"
#include "runner/Room/CRoom.h"
#include "runner/Runner/LoadGame.h"
#include "runner/Script/Script.h"

namespace fuzz {

inline void FreeGame() {
  Room_FreeAll();
  Object_FreeAll();
  LoadGame_FreeAll();
  TexturePage_FreeAll();
  Options_Free();
  Script_Free();
  Code_Function_Free();
  // The header pass parses the gamepad mappings into the list again on every load.
  GamepadMapping_ClearList();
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
}

}  // namespace fuzz
