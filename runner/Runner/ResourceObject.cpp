// The asset families in the order the `resource` object takes them: objects, sprites, older
// sounds, audio assets, backgrounds, paths, fonts, time lines, scripts, rooms, shaders.
#include "runner/Runner/ResourceObject.h"

#include <vector>

#include "runner/Background/Background.h"
#include "runner/Font/Font.h"
#include "runner/Graphics_API/ShaderProgram.h"
#include "runner/Javascript/JS_Object.h"
#include "runner/Object/Object.h"
#include "runner/Path/PathTable.h"
#include "runner/Room/CRoom.h"
#include "runner/Script/Script.h"
#include "runner/Sound/Audio.h"
#include "runner/Sound/LegacySound.h"
#include "runner/Sprite/Sprite.h"
#include "runner/Timeline/Timeline.h"

namespace {

// Gives shaders a name getter of the shape the family table needs; the text belongs to the
// shader's record, so the pointer lasts no longer than that record's name.
const char* ShaderName(int32_t index) {
  const ShaderRecord* r = Shader_Get(index);
  return r != nullptr ? r->name.c_str() : nullptr;
}

// One family's access functions: count is the exclusive upper bound of the indices to try, and
// exists picks out those in use.
struct Family {
  int32_t (*count)();
  bool (*exists)(int32_t);
  const char* (*name)(int32_t);
};

}  // namespace

void ResourceObject_Build() {
  const Family kFamilies[] = {
      {Object_Count, Object_Exists, Object_GetName},
      {Sprite_Number, Sprite_Exists, Sprite_Name},
      {Sound_Count, Sound_Exists, Sound_GetName},
      {Audio_SoundCount, Audio_Exists, Audio_GetSoundName},
      {Background_Number, Background_Exists, Background_Name},
      {Path_Count, Path_Exists, Path_GetName},
      {Font_Number, Font_Exists, Font_Name},
      {TimeLine_Count, TimeLine_Exists, TimeLine_GetName},
      {Script_GetCount, Script_Exists, Script_GetName},
      {Room_Count, Room_Exists, Room_GetName},
      {Shader_Count, Shader_Exists, ShaderName},
  };
  std::vector<JS_AssetName> names;
  for (const Family& f : kFamilies) {
    const int32_t count = f.count();
    for (int32_t i = 0; i < count; ++i) {
      // A gap is skipped without renumbering: with a count of 3 and index 1 unused, the entries
      // carry 0 and 2. Indices restart at 0 in each family, so the same number can occur under
      // several names.
      if (!f.exists(i)) continue;
      if (const char* name = f.name(i)) names.push_back({name, i});
    }
  }
  // One call passes all families together; with no assets the size is 0 and the data pointer may
  // be null.
  JS_Resource_Init(names.data(), names.size());
}
