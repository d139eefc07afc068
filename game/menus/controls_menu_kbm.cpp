// obj_controls_menu_kbm: the keys and mouse buttons of twelve actions on a 3 x 4 grid. Its fields
// and the bindings read from the settings (Create), Confirm, Controller and Reset (Step), the texts
// in the current language (End Step). Drawing, the pick of a cell, the capture of a key and the
// cursor are the Draw GUI event's (controls_menu_kbm_draw.cpp).
#include "game/menus/ControlsMenu.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(gui_width, gui_height, face1, sound_em, up_keyboard, down_keyboard, left_keyboard, right_keyboard,
           melee_keyboard, shoot_keyboard, stealth_keyboard, reload_keyboard, e_ability_keyboard, f_ability_keyboard,
           q_ability_keyboard, interact_keyboard);
KW_INSTANCE_VARS(menu, key_grid_def, key_grid, confirm_text, control_text, reset_text, title_text,
                 stored_language_index, last_pressed_key_x, last_pressed_key_y, last_pressed_coord, mouse_released,
                 keyboard_released, mpos, button_pos, play_chirp, button_pos_prev, dim_alpha, dim_alpha_increase,
                 dim_out, dim_object, active, interactable, w_width, w_height, space, mouse_active, mouse_hover_flag,
                 guix_prev, guiy_prev, cycle_down, cycle_up, cycle_right, cycle_left);
KW_BUILTIN_VARS(cursor_sprite, depth);
KW_FUNCTIONS(ds_grid_copy, ds_grid_get, mouse_check_button_released, keyboard_check_released, audio_play_sound_on,
             room_goto_next);
KW_SCRIPTS(game_settings_write, input_check_pressed);
KW_OBJECTS(obj_settings_menu, obj_controls_menu_con);

namespace {

constexpr int kSoundConfirm = 205;
constexpr int kSoundSwitch = 206;

// Each action's cell, label, default key, settings key and global binding.
const ControlsCell kActions[] = {
    {0, 0, "Up:", "W", "kb+m_up", global::up_keyboard},
    {0, 1, "Down:", "S", "kb+m_down", global::down_keyboard},
    {0, 2, "Left:", "A", "kb+m_left", global::left_keyboard},
    {0, 3, "Right:", "D", "kb+m_right", global::right_keyboard},
    {1, 0, "Melee:", "MB1", "kb+m_melee", global::melee_keyboard},
    {1, 1, "Shoot:", "MB2", "kb+m_shoot", global::shoot_keyboard},
    {1, 2, "Stealth:", "SHIFT", "kb+m_stealth", global::stealth_keyboard},
    {1, 3, "Reload:", "R", "kb+m_reload", global::reload_keyboard},
    {2, 0, "Ability 1:", "E", "kb+m_ability1", global::e_ability_keyboard},
    {2, 1, "Ability 2:", "F", "kb+m_ability2", global::f_ability_keyboard},
    {2, 2, "Ability 3:", "Q", "kb+m_ability3", global::q_ability_keyboard},
    {2, 3, "Interact:", "SPACE", "kb+m_interact", global::interact_keyboard},
};

void play(int sound) { audio_play_sound_on(global::sound_em, sound, 0, 100); }

// Confirm and Controller: all twelve settings first, then all twelve globals.
void apply_bindings() {
  Value names[12];
  for (int i = 0; i < 12; ++i) names[i] = ds_grid_get(key_grid, kActions[i].x, kActions[i].y);
  for (int i = 0; i < 12; ++i) game_settings_write(kActions[i].key, names[i]);
  for (int i = 0; i < 12; ++i) kActions[i].binding = controls_menu_key_code(names[i]);
}

}  // namespace

KW_EVENT(obj_controls_menu_kbm, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_controls_menu_kbm, Create_0) {
  event_inherited();
  menu[0] = "1";
  menu[1] = "2";
  menu[2] = "3";
  menu[3] = "4";
  controls_menu_make_grids(kActions, 3);
  confirm_text = "Confirm";
  control_text = "Controller";
  reset_text = "Reset";
  title_text = "KEYBOARD + MOUSE";
  stored_language_index = 0;
  controls_menu_read_stored(kActions);
  last_pressed_key_x = 0;
  last_pressed_key_y = 0;
  last_pressed_coord = "";
  mouse_released = 1;
  keyboard_released = 1;
  mpos = 0;
  button_pos = 0;
  play_chirp = 1;
  button_pos_prev = button_pos;
  dim_alpha = 1;
  dim_alpha_increase = 0.1;
  dim_out = 0;
  dim_object = obj_controls_menu_con;
  cursor_sprite = 995;
  depth = -9999;
  active = 0;
  interactable = 0;
  w_width = global::gui_width;
  w_height = global::gui_height;
  space = w_height / 10;
  mouse_active = 1;
  mouse_hover_flag = 0;
  guix_prev = 0;
  guiy_prev = 0;
  cycle_down = 0;
  cycle_up = 0;
  cycle_right = 0;
  cycle_left = 0;
}

// The menu's own grids go with it; then the parent frees the surface.
KW_EVENT(obj_controls_menu_kbm, CleanUp_0) {
  controls_menu_free_grids();
  event_inherited();
}

KW_EVENT(obj_controls_menu_kbm, Destroy_0) { cursor_sprite = 999; }

KW_EVENT(obj_controls_menu_kbm, Alarm_0) { room_goto_next(); }

KW_EVENT(obj_controls_menu_kbm, Step_0) {
  event_inherited();
  if (interactable != 1) return;
  depth = -15998;
  const bool pointer = mouse_check_button_released(1) && mouse_hover_flag == 1 && mouse_active == 1;
  const bool keys = !pointer && mouse_active == 0 && mpos == 4 &&
                    (keyboard_check_released(32) || input_check_pressed(0, global::face1));
  if (!pointer && !keys) return;
  if (button_pos == 0) {
    apply_bindings();
    dim_out = 1;
    dim_object = obj_settings_menu;
    controls_menu_refresh_tutorials();
    mpos.of(obj_settings_menu) = mouse_check_button_released(1) ? 4 : 0;
    play(kSoundConfirm);
  } else if (button_pos == 1) {
    apply_bindings();
    controls_menu_switch_to(obj_controls_menu_con);
  } else if (button_pos == 2) {
    ds_grid_copy(key_grid, key_grid_def);
    play(kSoundSwitch);
  }
}

KW_EVENT(obj_controls_menu_kbm, Step_2) {
  event_inherited();
  controls_menu_translate_texts(3);
}

}  // namespace xyl
