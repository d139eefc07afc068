// The settings write-back of the menu close: the bindings shown in the active controls menus go
// into the settings map and become the live binding globals, the audio, video and language menus'
// values are copied from their globals, and the map is saved once.
#include "game/menus/ControlsMenu.h"
#include "game/player/PlayerStep.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(melee_controller, shoot_controller, stealth_controller, reload_controller, e_ability_controller,
           f_ability_controller, q_ability_controller, interact_controller, up_keyboard, down_keyboard, left_keyboard,
           right_keyboard, melee_keyboard, shoot_keyboard, stealth_keyboard, reload_keyboard, e_ability_keyboard,
           f_ability_keyboard, q_ability_keyboard, interact_keyboard, sound_volume_scalar, music_volume_scalar,
           ambience_volume_scalar, stealth_toggle, grenade_impact, aura_active, language_index);
KW_INSTANCE_VARS(active, key_grid, last_pressed_key_x, last_pressed_key_y, last_pressed_coord, zoom, max_zoom);
KW_FUNCTIONS(ds_grid_get, instance_exists, window_get_fullscreen);
KW_SCRIPTS(game_settings_write, game_settings_save, controller_key_code);
KW_OBJECTS(obj_controls_menu_con, obj_controls_menu_kbm, obj_audio_menu, obj_video_menu, obj_language_menu,
           obj_display_manager);

namespace {

struct BindingCell {
  int column;
  int row;
  const char* key;
  GlobalVariable* binding;
};

const BindingCell kControllerCells[] = {
    {0, 0, "controller_melee", &global::melee_controller},
    {0, 1, "controller_shoot", &global::shoot_controller},
    {0, 2, "controller_stealth", &global::stealth_controller},
    {0, 3, "controller_reload", &global::reload_controller},
    {1, 0, "controller_ability1", &global::e_ability_controller},
    {1, 1, "controller_ability2", &global::f_ability_controller},
    {1, 2, "controller_ability3", &global::q_ability_controller},
    {1, 3, "controller_interact", &global::interact_controller},
};

const BindingCell kKeyboardCells[] = {
    {0, 0, "kb+m_up", &global::up_keyboard},
    {0, 1, "kb+m_down", &global::down_keyboard},
    {0, 2, "kb+m_left", &global::left_keyboard},
    {0, 3, "kb+m_right", &global::right_keyboard},
    {1, 0, "kb+m_melee", &global::melee_keyboard},
    {1, 1, "kb+m_shoot", &global::shoot_keyboard},
    {1, 2, "kb+m_stealth", &global::stealth_keyboard},
    {1, 3, "kb+m_reload", &global::reload_keyboard},
    {2, 0, "kb+m_ability1", &global::e_ability_keyboard},
    {2, 1, "kb+m_ability2", &global::f_ability_keyboard},
    {2, 2, "kb+m_ability3", &global::q_ability_keyboard},
    {2, 3, "kb+m_interact", &global::interact_keyboard},
};

// The menu running this (self) writes its grid's names and makes them the live bindings; the
// name "-1" stands for no binding, and so does an empty keyboard cell, as the menu's Confirm has it.
template <size_t N>
void write_bindings(const BindingCell (&cells)[N], bool gamepad) {
  Value names[N];
  for (size_t i = 0; i < N; ++i) names[i] = ds_grid_get(key_grid, cells[i].column, cells[i].row);
  for (size_t i = 0; i < N; ++i) game_settings_write(cells[i].key, names[i]);
  for (size_t i = 0; i < N; ++i) {
    if (names[i] == "-1") {
      *cells[i].binding = -1;
    } else {
      *cells[i].binding = gamepad ? controller_key_code(names[i]) : controls_menu_key_code(names[i]);
    }
  }
}

// 0 fullscreen, 2 at the largest zoom, 1 any other window. Without a display manager the zooms
// read 0 and equal.
Value window_setting() {
  if (window_get_fullscreen() == 1) return 0;
  const bool manager = static_cast<bool>(instance_exists(obj_display_manager));
  const Value current = manager ? Value(zoom.of(obj_display_manager)) : Value(0);
  const Value largest = manager ? Value(max_zoom.of(obj_display_manager)) : Value(0);
  return current != largest ? 1 : 2;
}

}  // namespace

void player_settings_write_back() {
  with (obj_controls_menu_con) {
    if (active == 1) {
      write_bindings(kControllerCells, true);
      last_pressed_key_x = 0;
      last_pressed_key_y = 0;
      last_pressed_coord = "";
    }
  }
  with (obj_controls_menu_kbm) {
    if (active == 1) write_bindings(kKeyboardCells, false);
  }
  with (obj_audio_menu) {
    game_settings_write("sound_volume", global::sound_volume_scalar);
    game_settings_write("music_volume", global::music_volume_scalar);
    game_settings_write("ambience_volume", global::ambience_volume_scalar);
  }
  with (obj_video_menu) {
    game_settings_write("window", window_setting());
    game_settings_write("stealth_toggle", global::stealth_toggle);
    game_settings_write("grenade_impact", global::grenade_impact);
    game_settings_write("aura_active", global::aura_active);
  }
  with (obj_language_menu) game_settings_write("language", global::language_index);
  game_settings_save();
}

}  // namespace xyl
