#include "runner/Runner/Subsystems.h"

#include <cstdint>

#include "runner/Object/Object.h"
#include "runner/Object/PerformEvent.h"
#include "runner/Runner/GameHeader.h"
#include "runner/Runner/LoadGame.h"
#include "runner/Runner/PrepareGame.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/RoomLayers.h"
#include "runner/Run/Run_Room.h"
#include "runner/Script/Script.h"
#include "runner/Support/DataView.h"
#include "runner/Variable/Variable_BuiltIn.h"
#include "runner/Variable/Variable_Registry.h"

namespace {

bool ReadObjects(const uint8_t* payload, size_t size, const uint8_t* image, const uint8_t* imageEnd) {
  DataView view(image, imageEnd);
  uint64_t offset = 0;
  if (!view.OffsetOf(payload, &offset) || !view.Contains(offset, size)) {
    GameFile_MarkCorrupt("OBJT chunk lies outside the game data");
    return false;
  }
  if (Object_LoadChunk(view, static_cast<uint32_t>(offset), static_cast<uint32_t>(size),
                       g_GameFile.formatVersion)) {
    return true;
  }
  const char* why = Object_LoadError();
  GameFile_MarkCorrupt(why != nullptr && *why != 0 ? why : "OBJT chunk is damaged");
  return false;
}

}  // namespace

void Runner_InstallSubsystems() {
  Script_InstallSeams();
  PerformEvent_InstallErrorSeams();
  LoadGame_SetChunkReader("OBJT", ReadObjects);
  PrepareGame_Steps().objectPrepare = Object_Prepare;
  Room_Install();
  RoomLayers_Install();
  RunRoom_Install();
  VariableRegistrySeams& variables = Variable_Registry_Seams();
  variables.registerInstance = Variable_BuiltIn_RegisterInstance;
  variables.registerGlobal = Variable_BuiltIn_RegisterGlobal;
  variables.registerPlatform = Variable_BuiltIn_RegisterPlatform;
}
