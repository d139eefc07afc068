// obj_startup: runs in the start-up room. It seeds the random generator, loads the three
// localisation tables and picks the first language (first run only), names the tab menus, and,
// while no save object exists yet, sets Is_Console and makes the five platform objects. Each of
// those keeps itself only on its own platform.
#include "game/platform/Localisation.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(language_index, local_csv, local_csv_width, local_csv_height, navigation_list, substring_grid,
           keybind_grid, keybind_grid_width, keybind_grid_height, Is_Console);
KW_INSTANCE_VARS(textures_array);
KW_BUILTIN_VARS(os_type);
KW_FUNCTIONS(randomize, variable_global_exists, load_csv, ds_grid_create, ds_grid_width, ds_grid_height,
             ds_grid_set_region,
             ds_grid_value_y, instance_exists, instance_create_depth, array_length_1d, draw_sprite,
             draw_clear_alpha, show_debug_message, os_get_language, string);
KW_SCRIPTS(language_return_default);
KW_OBJECTS(obj_buffer_async, obj_xboxone, obj_ps4_startup, obj_nintendoswitch, obj_steam, obj_gog);
KW_CONSTANTS(os_xboxone, os_ps4);

namespace {

constexpr int kSwitch = 21;

// The tab-menu titles: character page, objectives, map; one row per language.
constexpr const char* kNavigation[9][3] = {
    {"Character", "Objectives", "Map"},
    {"Personnage", "Objectifs", "Carte"},
    {"Personaje", "Objetivos", "Mapa"},
    {"Charakter", "Ziele", "Karte"},
    {"Personagem", "Objetivos", "Mapa"},
    {"Персонаж", "Задания", "Карта"},
    {"角色", "目标", "地图"},
    {"角色", "目標", "地圖"},
    {"キャラクター", "目的", "マップ"},
};

// The tables ship beside the data file. Without one, an empty table stands in, so every lookup
// keeps its English text instead of stopping the game at the first read of a missing grid.
Value LoadTable(const char* file) {
  const Value grid = load_csv(file);
  if (grid != -1) return grid;
  show_debug_message(Value("Localisation table \"") + file + "\" not found: texts stay in English");
  return ds_grid_create(0, 0);
}

Value Translate(const Value& grid, const Value& width, const Value& height, const Value& text) {
  const Value row = ds_grid_value_y(grid, 0, 0, width, height, text);
  const Value translated = string(grid_read(grid, global::language_index, row));
  return translated != "undefined" ? translated : text;
}

}  // namespace

Value local_csv_translate(const Value& text) {
  return Translate(global::local_csv, global::local_csv_width, global::local_csv_height, text);
}

Value keybind_translate(const Value& text) {
  return Translate(global::keybind_grid, global::keybind_grid_width, global::keybind_grid_height, text);
}

KW_SCRIPT(language_return_default) {
  show_debug_message("Language: " + string(os_get_language()));
  const Value code = os_get_language();
  constexpr const char* kCodes[] = {"", "en", "fr", "es", "de", "pt", "ru", "zh", "zh-CHT"};
  constexpr int kIndex[] = {0, 0, 1, 2, 3, 4, 5, 6, 7};
  for (int i = 0; i < 9; ++i) {
    if (code == kCodes[i]) return kIndex[i];
  }
  // Japanese is never the default.
  return 0;
}

KW_EVENT(obj_startup, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_startup, Create_0) {
  randomize();
  if (!variable_global_exists("local_csv")) {
    global::language_index = language_return_default();
    global::local_csv = LoadTable("master_localization_7.csv");
    global::local_csv_width = ds_grid_width(global::local_csv) - 1;
    global::local_csv_height = ds_grid_height(global::local_csv) - 1;
    for (int language = 0; language < 9; ++language) {
      for (int tab = 0; tab < 3; ++tab) global::navigation_list(language, tab) = kNavigation[language][tab];
    }
    global::substring_grid = LoadTable("keyword_localization_12.csv");
    // The keyword passes add to their fade columns, which the file gives as text: they start hidden.
    if (ds_grid_width(global::substring_grid) > 13 && ds_grid_height(global::substring_grid) > 0) {
      ds_grid_set_region(global::substring_grid, 12, 0, 13, ds_grid_height(global::substring_grid) - 1, 0);
    }
    global::keybind_grid = LoadTable("keybind_localization_3.csv");
    global::keybind_grid_width = ds_grid_width(global::keybind_grid);
    global::keybind_grid_height = ds_grid_height(global::keybind_grid);
  }
  Value textures;
  textures.set_at(0, 692);
  textures.set_at(1, 694);
  textures.set_at(2, 1058);
  textures_array = textures;
  if (!instance_exists(obj_buffer_async)) {
    global::Is_Console = (os_type == os_xboxone || os_type == os_ps4 || os_type == kSwitch) ? 1 : 0;
    instance_create_depth(-9999, -9999, 0, obj_xboxone);
    instance_create_depth(-9999, -9999, 0, obj_ps4_startup);
    instance_create_depth(-9999, -9999, 0, obj_nintendoswitch);
    instance_create_depth(-9999, -9999, 0, obj_steam);
    instance_create_depth(-9999, -9999, 0, obj_gog);
  }
}

// Draw Begin: the sprites' texture pages are put to use every frame, far outside every view.
KW_EVENT(obj_startup, Draw_72) {
  const Value textures = textures_array;
  for (int i = 0; Value(i) < array_length_1d(textures); ++i) draw_sprite(textures.at(i), 0, -99999, -99999);
  draw_clear_alpha(0, 0);
}

}  // namespace xyl
