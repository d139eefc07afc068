#include "runner/Runner/AssetTables.h"

#include "runner/Background/Background.h"
#include "runner/Font/Font.h"
#include "runner/Graphics/Camera.h"
#include "runner/Object/Object.h"
#include "runner/Path/PathTable.h"
#include "runner/Room/CRoom.h"
#include "runner/Runner/RoomDraw.h"
#include "runner/Script/Script.h"
#include "runner/Sound/LegacySound.h"
#include "runner/Sprite/Sprite.h"

void Assets_ResetTables(bool secondGeneration) {
  Sound_ClearTable();
  Sprite_FreeTable();
  Background_FreeTable();
  Path_ResetTable();
  Script_DeleteAll();
  Font_Init();
  Object_Init();
  Room_ResetGlobals();
  if (secondGeneration) {
    CameraManager_FreeAll();
    // The default camera comes first, before any room's view cameras, and exists even when no
    // room lists a view.
    Camera_SetDefaultId(CameraManager_Create()->id);
    RoomDraw_Reset();
  }
}
