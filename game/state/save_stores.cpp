// The two key-value stores of everything the game keeps between runs: the saved game
// (Game_Save_Map, "save.json") and the settings (Game_Settings_Map, "settings.json"). Each is a
// ds_map with string keys and a grow buffer that holds its JSON text at the last save; a save
// hands that buffer to the asynchronous queue (buffer_async_save), which writes "<name>_temp"
// first and copies it over the file once written.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(Game_Save_Map, Game_Save_Buffer, Game_Settings_Map, Game_Settings_Buffer, SavePointer, UserId, SavingFlag);
KW_BUILTIN_VARS(os_type);
KW_FUNCTIONS(ds_map_create, ds_map_find_value, ds_map_set, ds_exists, buffer_create, buffer_resize, buffer_seek,
             buffer_write, buffer_get_size, json_encode, string, buffer_async_group_begin, buffer_async_group_option,
             buffer_save_async, buffer_async_group_end);
KW_SCRIPTS(buffer_async_save);
KW_CONSTANTS(buffer_grow, buffer_text, buffer_seek_start, os_ps4, ds_type_map);

namespace {

// A read never fails. A map global that holds no map (a failed json_decode of a loaded file
// leaves -1 there) reads as empty instead of raising the data-structure error.
Value StoreRead(const Value& map, const Value& key, const Value& fallback) {
  if (!ds_exists(map, ds_type_map)) return fallback;
  Value value = ds_map_find_value(map, key);
  if (!value.is_undefined()) return value;
  return fallback;
}

// The map's JSON text into the store's buffer: cut to 1 byte, so it grows by doubling to the
// smallest power of two that holds the text; the bytes after the text stay zero.
void EncodeInto(const Value& buffer, const Value& map) {
  buffer_resize(buffer, 1);
  buffer_seek(buffer, buffer_seek_start, 0);
  buffer_write(buffer, buffer_text, json_encode(map));
}

void StoreSave(const Value& buffer, const Value& map, const char* file) {
  EncodeInto(buffer, map);
  if (os_type != os_ps4) {
    buffer_async_save(buffer, file, string(global::UserId), "SavingFlag");
  }
  // PS4: the console's save data, written directly (no temporary file, no queue, no outcome).
  if (os_type == os_ps4) {
    buffer_async_group_begin("SaveData");
    buffer_async_group_option("slottitle", "Kestrune");
    buffer_async_group_option("subtitle", "Kestrune");
    buffer_async_group_option("savepadindex", 0);
    buffer_async_group_option("showdialog", 0);
    buffer_save_async(buffer, file, 0, buffer_get_size(buffer));
    global::SavePointer = buffer_async_group_end();
  }
}

}  // namespace

// ---- the saved game ---------------------------------------------------------------------------

// What the globals held before is not freed: a caller that runs this again destroys the old map.
KW_SCRIPT(game_save_ini) {
  global::Game_Save_Map = ds_map_create();
  global::Game_Save_Buffer = buffer_create(1, buffer_grow, 1);
  return 0;
}

KW_SCRIPT(game_save_read) { return StoreRead(global::Game_Save_Map, argument[0], argument[1]); }

KW_SCRIPT(game_save_write) {
  ds_map_set(global::Game_Save_Map, argument[0], argument[1]);
  return 0;
}

// The map is encoded now: writes after the call belong to the next save.
KW_SCRIPT(game_save_save) {
  StoreSave(global::Game_Save_Buffer, global::Game_Save_Map, "save.json");
  return 0;
}

// ---- the settings -----------------------------------------------------------------------------

KW_SCRIPT(game_settings_ini) {
  global::Game_Settings_Map = ds_map_create();
  global::Game_Settings_Buffer = buffer_create(1, buffer_grow, 1);
  return 0;
}

KW_SCRIPT(game_settings_read) { return StoreRead(global::Game_Settings_Map, argument[0], argument[1]); }

KW_SCRIPT(game_settings_write) {
  ds_map_set(global::Game_Settings_Map, argument[0], argument[1]);
  return 0;
}

KW_SCRIPT(game_settings_save) {
  StoreSave(global::Game_Settings_Buffer, global::Game_Settings_Map, "settings.json");
  return 0;
}

}  // namespace xyl
