// The script_* and sound_* resource built-ins and the two asset lookups.
#include <algorithm>
#include <cstdint>

#include "runner/Background/Background.h"
#include "runner/Code/Arguments.h"
#include "runner/Code/Constants.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Font/Font.h"
#include "runner/Function/Function_Resource.h"
#include "runner/Graphics_API/ShaderProgram.h"
#include "runner/Javascript/JS_Object.h"
#include "runner/Javascript/Javascript.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Path/PathTable.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Room/CRoom.h"
#include "runner/Script/Script.h"
#include "runner/Sound/Audio.h"
#include "runner/Sound/LegacySound.h"
#include "runner/Sprite/Sprite.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/OptionsRecord.h"
#include "runner/Timeline/Timeline.h"

namespace {

// ---- scripts -----------------------------------------------------------------------------------

constexpr int32_t kScriptExecuteMostArguments = 15;

// Script_Exists settles the answer, and script_execute puts the same question before it runs an
// index, so an index that gives 0 here is refused there.
KW_BUILTIN(F_script_exists) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, Script_Exists(Arg_GetInt32(args, 0)) ? 1 : 0);
}

KW_BUILTIN(F_script_get_name) {
  KW_NEED_ARGS(1);
  RValue_SetString(result, Script_GetName(Arg_GetInt32(args, 0)));
}

// An index without a script yields a null string, while a script that has no text yields an empty
// one, so the two cases reach the result by different paths.
KW_BUILTIN(F_script_get_text) {
  KW_NEED_ARGS(1);
  CScript* script = Script_Data(Arg_GetInt32(args, 0));
  if (script == nullptr) {
    RValue_SetString(result, nullptr);
    return;
  }
  // The text is an allocation this function must give back. It is released only after
  // RValue_SetString has read it; freeing it any earlier would hand over a dead pointer.
  char* text = CScript_GetText(script);
  RValue_SetString(result, text != nullptr ? text : "");
  if (text != nullptr) MemoryManager_Free(text);
}

KW_BUILTIN(F_script_execute) {
  // A call without an index has nothing to run.
  KW_NEED_ARGS(1);
  // The kind is tested before pObject is read, because that member means something only for an
  // object value. A function object is called with everything after the first argument and without
  // the limit of 15 that holds for script indices below.
  if ((g_GameFile.header.optionFlags & kHeader_ObjectModel) != 0 && RValue_Kind(&args[0]) == VALUE_OBJECT &&
      JS_IsFunctionObject(args[0].pObject)) {
    JS_CallIfFunction(self, result, &args[0], argc - 1, args + 1);
    return;
  }
  const int32_t index = Arg_GetInt32(args, 0);
  if (!Script_Exists(index)) {
    Error_ReportRuntime("Trying to execute non-existing script.", false);
    return;
  }
  // The first argument is the index, so it is left out of the count, and whatever exceeds 15 is
  // dropped without a report. With argc 20, min(20, 16) - 1 gives 15; with argc 1 it gives 0 and
  // the script runs without arguments.
  const int32_t n = std::min(argc, kScriptExecuteMostArguments + 1) - 1;
  RValue local[kScriptExecuteMostArguments + 1] = {};
  // The script works on its own copies, held in a row on this stack frame. Each of the n values
  // constructed here is freed once at the end, so a new early return after this line would have to
  // free them too.
  for (int32_t i = 0; i < n; ++i) RValue_CopyConstruct(&local[i], &args[i + 1]);
  ArrayRow row{n, local};
  RValue scriptResult{};
  // Starting as undefined gives the caller a defined value even if the script leaves this one
  // unwritten. The caller's result is assigned only after the script has ended, and then the
  // temporary is freed.
  RValue_SetUndefined(&scriptResult);
  Script_Execute(index, self, other, n, &scriptResult, &row);
  RValue_Assign(result, &scriptResult);
  RValue_Free(&scriptResult);
  for (int32_t i = 0; i < n; ++i) RValue_Free(&local[i]);
}

// ---- sounds --------------------------------------------------------------------------------------

bool AudioEngine() { return Options_Has(kOption_AudioSystem); }

// The audio option decides which of the two sound tables the index refers to; the same number may
// exist in one and not in the other.
KW_BUILTIN(F_sound_exists) {
  KW_NEED_ARGS(1);
  const int32_t index = Arg_GetInt32(args, 0);
  RValue_SetReal(result, (AudioEngine() ? Audio_Exists(index) : Sound_Exists(index)) ? 1 : 0);
}

KW_BUILTIN(F_sound_get_name) {
  KW_NEED_ARGS(1);
  const int32_t index = Arg_GetInt32(args, 0);
  RValue_SetString(result, AudioEngine() ? Audio_GetSoundName(index) : Sound_GetName(index));
}

// Kind and preload are read from the legacy table whichever sound system is in use. A missing
// sound gives -1 here.
KW_BUILTIN(F_sound_get_kind) {
  KW_NEED_ARGS(1);
  const CLegacySound* sound = Sound_Get(Arg_GetInt32(args, 0));
  RValue_SetReal(result, sound != nullptr ? sound->kind : -1);
}

// A result of 0 covers both a missing sound and one that is not preloaded; sound_exists or
// sound_get_kind tells them apart.
KW_BUILTIN(F_sound_get_preload) {
  KW_NEED_ARGS(1);
  const CLegacySound* sound = Sound_Get(Arg_GetInt32(args, 0));
  RValue_SetReal(result, sound != nullptr && sound->preload != 0 ? 1 : 0);
}

KW_BUILTIN(F_sound_add) {
  KW_NEED_ARGS(3);
  // With the audio system on, the calls that change legacy sounds leave at this point, with the
  // result as the caller passed it and no error.
  if (AudioEngine()) return;
  const char* file = Arg_GetString(args, 0);
  const int32_t kind = Arg_GetInt32(args, 1);
  const bool preload = Arg_GetBool(args, 2);
  RValue_SetReal(result, Sound_Add(file, kind, preload));
}

KW_BUILTIN(F_sound_replace) {
  KW_NEED_ARGS(4);
  if (AudioEngine()) return;
  const int32_t index = Arg_GetInt32(args, 0);
  const char* file = Arg_GetString(args, 1);
  const int32_t kind = Arg_GetInt32(args, 2);
  const bool preload = Arg_GetBool(args, 3);
  // The existence test comes first, so Sound_Replace is not called for a missing index and the
  // result is then 0.
  RValue_SetReal(result, Sound_Get(index) != nullptr && Sound_Replace(index, file, kind, preload) ? 1 : 0);
}

KW_BUILTIN(F_sound_delete) {
  KW_NEED_ARGS(1);
  if (AudioEngine()) return;
  const int32_t index = Arg_GetInt32(args, 0);
  // A missing sound is reported here, unlike in sound_discard and sound_restore, which pass over
  // it silently.
  if (Sound_Get(index) == nullptr) {
    Error_ReportRuntime("Trying to delete non-existing sound.", false);
    RValue_SetReal(result, 0);
    return;
  }
  RValue_SetReal(result, Sound_Delete(index) ? 1 : 0);
}

// Only the handle is released and the entry stays in the table, so sound_restore can find the same
// index again and create a new handle.
KW_BUILTIN(F_sound_discard) {
  KW_NEED_ARGS(1);
  if (AudioEngine()) return;
  if (CLegacySound* sound = Sound_Get(Arg_GetInt32(args, 0))) sound->ReleaseHandle();
}

KW_BUILTIN(F_sound_restore) {
  KW_NEED_ARGS(1);
  if (AudioEngine()) return;
  if (CLegacySound* sound = Sound_Get(Arg_GetInt32(args, 0))) sound->CreateHandle();
}

// ---- assets --------------------------------------------------------------------------------------

KW_BUILTIN(F_asset_get_index) {
  KW_NEED_ARGS(1);
  Code_Constant_ResolveAssetName(Arg_GetString(args, 0), result);
}

// Kinds in the order asset_get_type searches them (not that of asset_get_index).
struct AssetKind {
  int32_t (*find)(const char* name);
  int32_t type;
};
// The first lookup that returns 0 or more wins, so the order decides for a name shared by several
// assets: a script and a room of the same name give 6, not 3. Both sound systems are searched and
// both report 2.
const AssetKind kAssetTypes[] = {
    {Object_FindByName, 0},  {Sprite_Find, 1},   {Sound_Find, 2},     {Audio_FindSoundIndex, 2},
    {Background_Find, 4},    {Path_FindByName, 5}, {Font_Find, 7},    {TimeLine_Find, 8},
    {Script_Find, 6},        {Room_FindByName, 3}, {Shader_FindByName, 10},
};

KW_BUILTIN(F_asset_get_type) {
  KW_NEED_ARGS(1);
  const char* name = Arg_GetString(args, 0);
  int32_t type = -1;
  for (const AssetKind& kind : kAssetTypes) {
    // A null name matches no row, so it ends as -1 just like an unknown name.
    if (name != nullptr && kind.find(name) >= 0) {
      type = kind.type;
      break;
    }
  }
  RValue_SetReal(result, type);
}

// The last member is the argument count; -1 goes with script_execute, whose handler takes a
// varying number and checks for the index itself.
const BuiltinRow kScriptRows[] = {
    {"script_exists", F_script_exists, 1},
    {"script_get_name", F_script_get_name, 1},
    {"script_get_text", F_script_get_text, 1},
    {"script_execute", F_script_execute, -1},
};

// Two handlers appear under two names each, so a change to F_sound_get_name or F_sound_delete also
// changes sound_name or audio_delete.
const BuiltinRow kSoundRows[] = {
    {"sound_exists", F_sound_exists, 1},
    {"sound_get_name", F_sound_get_name, 1},
    {"sound_name", F_sound_get_name, 1},
    {"sound_get_kind", F_sound_get_kind, 1},
    {"sound_get_preload", F_sound_get_preload, 1},
    {"sound_add", F_sound_add, 3},
    {"sound_replace", F_sound_replace, 4},
    {"sound_delete", F_sound_delete, 1},
    {"audio_delete", F_sound_delete, 1},
    {"sound_discard", F_sound_discard, 1},
    {"sound_restore", F_sound_restore, 1},
};

const BuiltinRow kAssetRows[] = {
    {"asset_get_index", F_asset_get_index, 1},
    {"asset_get_type", F_asset_get_type, 1},
};

}  // namespace

// The handlers and tables have internal linkage; these three functions are the way for other code
// to get them registered.
void ScriptResource_RegisterBuiltins() { RegisterBuiltinRows(kScriptRows); }
void SoundResource_RegisterBuiltins() { RegisterBuiltinRows(kSoundRows); }
void AssetResource_RegisterBuiltins() { RegisterBuiltinRows(kAssetRows); }
