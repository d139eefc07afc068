// obj_buffer_async: the one object through which the settings ("settings.json") and the saved game
// ("save.json") are loaded and saved. Its events drive the queue of state/buffer_async_queue.cpp:
// the Step reissues the head request, the save/load event takes each result, and user event 0
// asks for the two loads. A finished load is decoded into its store's map and its flag goes to
// -2, the value every platform object waits for.
#include <cmath>
#include <vector>

// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(SavedataLoad, SettingsLoad, Buffer_Async_List, Buffer_Async_Pointers, Buffer_Async_Queued, UserId,
           Game_Save_Buffer, Game_Settings_Buffer, Game_Save_Map, Game_Settings_Map, LoadPointer);
KW_BUILTIN_VARS(os_type, async_load);
KW_FUNCTIONS(instance_number, instance_destroy, ds_list_size, ds_list_find_value, ds_map_find_value, ds_map_create,
             ds_map_destroy, ds_map_find_first, ds_map_find_next, ds_map_size, ds_map_delete, ds_map_exists,
             ds_exists, json_decode, buffer_read, buffer_seek, show_debug_message, switch_save_data_commit, string,
             file_exists, buffer_async_group_begin, buffer_async_group_option, buffer_async_group_end, buffer_load_async);
KW_SCRIPTS(buffer_async_queue, buffer_async_process, buffer_async_load);
KW_OBJECTS(obj_buffer_async);
KW_CONSTANTS(buffer_text, buffer_seek_start, os_ps4, ds_type_map, ds_type_list);

namespace {

constexpr int kSwitch = 21;

// NaN and Infinity in a file are read as numbers, but no key of a store is meant to hold one:
// such a value reads as its key missing, so the key's default applies.
void DropNumbersThatAreNotFinite(const Value& map) {
  std::vector<Value> dropped;
  Value key = ds_map_find_first(map);
  for (int i = 0; Value(i) < ds_map_size(map); ++i, key = ds_map_find_next(map, key)) {
    const Value value = ds_map_find_value(map, key);
    if (value.is_number() && !std::isfinite(value.real())) dropped.push_back(key);
  }
  for (const Value& k : dropped) ds_map_delete(map, k);
}

// Whether json_decode made its wrapper of a text that is no JSON object: a map of the one key
// "default", which neither store uses.
bool Wrapped(const Value& map) { return ds_map_size(map) == Value(1) && ds_map_exists(map, "default"); }

// The store's JSON text as its map. A text that is no JSON at all would leave -1 in the store's
// global, and every later read of it would address a missing map: an empty map stands in. So it
// does for a damaged file (cut short, say) that the decoder wraps: as stored settings that map would
// unbind every key. The file is left as it is.
// The file was read in at offset 0, but a store's save leaves its buffer after the text (the loads
// run again after a game restart): read from the start.
Value Decode(const Value& buffer, const char* file) {
  buffer_seek(buffer, buffer_seek_start, 0);
  const Value map = json_decode(buffer_read(buffer, buffer_text));
  if (map == -1 || Wrapped(map)) {
    if (map != -1) ds_map_destroy(map);
    show_debug_message(Value("\"") + file + "\" does not hold JSON: its defaults apply");
    return ds_map_create();
  }
  DropNumbersThatAreNotFinite(map);
  return map;
}

// A store's map replaced by a decoded one: nothing else holds the old map, so it goes, or every
// load (one per user change on a console) would leave a map behind for the rest of the run.
void Replace(GlobalVariable& map, const Value& decoded) {
  const Value old = map;
  if (old != decoded && ds_exists(old, ds_type_map)) ds_map_destroy(old);
  map = decoded;
}

// Whether a load with this outcome name still waits or runs in the queue.
bool LoadQueued(const char* flagName) {
  const Value n = ds_list_size(global::Buffer_Async_Pointers);
  for (int i = 0; Value(i) < n; ++i) {
    const Value record = ds_list_find_value(global::Buffer_Async_List, i);
    if (!ds_exists(record, ds_type_map)) continue;
    if (!ds_map_find_value(record, 5) && ds_map_find_value(record, 6) == flagName) return true;
  }
  return false;
}

// One store's flag after a result: a read file is decoded; a load that gave up counts as finished
// with the map as it was (the defaults), so the platform objects do not wait for it for ever. The
// file itself is left alone.
void Finish(GlobalVariable& flag, const char* flagName, GlobalVariable& map, const Value& buffer, const char* file) {
  if (flag) {
    Replace(map, Decode(buffer, file));
    flag = -2;
    show_debug_message("Looking for save and settings data");
  } else if (flag == 0) {
    flag = -2;
  } else if (flag == -1 && !LoadQueued(flagName)) {
    flag = -2;
    show_debug_message(Value("Could not read \"") + file + "\": its defaults apply");
  }
}

void AskForLoad(GlobalVariable& flag, const char* flagName, const Value& buffer, const char* file) {
  const Value path = string(global::UserId) + "/" + file;
  if (file_exists(path)) {
    flag = -1;
    buffer_async_load(buffer, path, flagName, 1);
  } else {
    // Nothing to load; the temporary twin is not looked for.
    flag = -2;
  }
}

}  // namespace

KW_EVENT(obj_buffer_async, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_buffer_async, Create_0) {
  if (instance_number(obj_buffer_async) < 2) {
    global::SavedataLoad = -99;
    global::SettingsLoad = -99;
  } else {
    instance_destroy();
  }
}

// The head is issued again at every step while the queue holds anything.
KW_EVENT(obj_buffer_async, Step_0) {
  if (ds_list_size(global::Buffer_Async_Pointers) > 0) {
    global::Buffer_Async_Queued = true;
    buffer_async_queue();
  }
}

// Save and load results.
KW_EVENT(obj_buffer_async, Other_72) {
  if (os_type == os_ps4) {
    // The console's save-data group carries both files at once.
    if (ds_map_find_value(async_load, "id") == global::LoadPointer) {
      global::SavedataLoad = 2;
      if (ds_map_find_value(async_load, "status") == 1) {
        Replace(global::Game_Settings_Map, Decode(global::Game_Settings_Buffer, "settings.json"));
        Replace(global::Game_Save_Map, Decode(global::Game_Save_Buffer, "save.json"));
        global::LoadPointer = -1;
      }
    }
    return;
  }
  buffer_async_process();
  if (os_type == kSwitch) switch_save_data_commit();
  Finish(global::SettingsLoad, "SettingsLoad", global::Game_Settings_Map, global::Game_Settings_Buffer, "settings.json");
  Finish(global::SavedataLoad, "SavedataLoad", global::Game_Save_Map, global::Game_Save_Buffer, "save.json");
}

// Asks for the loads of the saved game and the settings.
KW_EVENT(obj_buffer_async, Other_10) {
  if (os_type != os_ps4) {
    AskForLoad(global::SavedataLoad, "SavedataLoad", global::Game_Save_Buffer, "save.json");
    AskForLoad(global::SettingsLoad, "SettingsLoad", global::Game_Settings_Buffer, "settings.json");
    return;
  }
  buffer_async_group_begin("SaveData");
  buffer_async_group_option("slottitle", "Kestrune");
  buffer_async_group_option("subtitle", "Kestrune");
  buffer_async_group_option("savepadindex", 0);
  buffer_async_group_option("showdialog", 0);
  buffer_load_async(global::Game_Save_Buffer, "save.json", 0, -1);
  buffer_load_async(global::Game_Settings_Buffer, "settings.json", 0, -1);
  global::LoadPointer = buffer_async_group_end();
}

}  // namespace xyl
