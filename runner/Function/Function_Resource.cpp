#include "runner/Function/Function_Resource.h"

#include "runner/Function/Function_Path.h"

void Resource_RegisterBuiltins() {
  SpriteResource_RegisterBuiltins();
  BackgroundResource_RegisterBuiltins();
  TextureResource_RegisterBuiltins();
  SoundResource_RegisterBuiltins();
  FontResource_RegisterBuiltins();
  ScriptResource_RegisterBuiltins();
  PathResource_RegisterBuiltins();
  TimelineResource_RegisterBuiltins();
  ObjectResource_RegisterBuiltins();
  RoomResource_RegisterBuiltins();
  AssetResource_RegisterBuiltins();
}
