// obj_controls_menu_con: the gamepad bindings of eight actions on a 2 x 4 grid. Its fields and
// the bindings read from the settings (Create), the button row's Confirm, Keyboard and Reset
// (Step), and the texts in the current language (End Step). Drawing, the choice of a cell, the
// capture of a pad button and the cursor are the Draw GUI event's (controls_menu_con_draw.cpp).
#include "game/menus/ControlsMenu.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(gui_width, gui_height, face1, sound_em, melee_controller, shoot_controller, stealth_controller,
           reload_controller, e_ability_controller, f_ability_controller, q_ability_controller, interact_controller);
KW_INSTANCE_VARS(on_console, menu_surface, menu, key_grid_def, key_grid, confirm_text, control_text, reset_text,
                 title_text, stored_language_index, last_pressed_key_x, last_pressed_key_y, last_pressed_coord,
                 mouse_released, keyboard_released, gamepad_released, mpos, button_pos, button_pos_prev, play_chirp,
                 dim_alpha, dim_alpha_increase, dim_out, dim_object, active, interactable, w_width, w_height, space,
                 mouse_active, mouse_hover_flag, guix_prev, guiy_prev, cycle_down, cycle_up, cycle_right, cycle_left,
                 xbox_sprite_list);
KW_BUILTIN_VARS(os_type, cursor_sprite, depth);
KW_FUNCTIONS(ds_list_destroy, ds_exists, ds_grid_copy, ds_grid_get, ds_list_create, ds_list_add,
             mouse_check_button_released, keyboard_check_released, audio_play_sound_on);
KW_SCRIPTS(game_settings_write, controller_key_code, input_check_pressed);
KW_OBJECTS(obj_settings_menu, obj_controls_menu_kbm);

KW_CONSTANTS(ds_type_list);

namespace {

constexpr int kSoundConfirm = 205;
constexpr int kSoundSwitch = 206;

// Each action's cell, label, default button, settings key and global binding.
const ControlsCell kActions[] = {
    {0, 0, "Melee:", "L TRIG", "controller_melee", global::melee_controller},
    {0, 1, "Shoot:", "R TRIG", "controller_shoot", global::shoot_controller},
    {0, 2, "Stealth:", "X", "controller_stealth", global::stealth_controller},
    {0, 3, "Reload:", "Y", "controller_reload", global::reload_controller},
    {1, 0, "Ability 1:", "L BUMP", "controller_ability1", global::e_ability_controller},
    {1, 1, "Ability 2:", "R BUMP", "controller_ability2", global::f_ability_controller},
    {1, 2, "Ability 3:", "B", "controller_ability3", global::q_ability_controller},
    {1, 3, "Interact:", "A", "controller_interact", global::interact_controller},
};

// The glyph sprites of positions 0 to 16 (0 repeats 1), by platform.
constexpr int kGlyphsSwitch[17] = {1022, 1022, 1021, 1024, 1023, 1025, 1026, 1027, 1028,
                                   1029, 1030, 1031, 1032, 1033, 1034, 1035, 1036};
constexpr int kGlyphsPs4[17] = {1039, 1039, 1040, 1041, 1042, 1043, 1044, 1045, 1046,
                                1047, 1056, 1049, 1050, 1051, 1052, 1053, 1054};
constexpr int kGlyphsDesktop[17] = {1004, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011,
                                    1012, 1013, 1014, 1015, 1016, 1017, 1018, 1019};

void play(int sound) { audio_play_sound_on(global::sound_em, sound, 0, 100); }

// Confirm and Keyboard: the eight cells go into the settings, then into the global bindings; the
// capture target goes back to the first cell.
void apply_bindings() {
  Value names[8];
  for (int i = 0; i < 8; ++i) names[i] = ds_grid_get(key_grid, kActions[i].x, kActions[i].y);
  for (int i = 0; i < 8; ++i) game_settings_write(kActions[i].key, names[i]);
  for (int i = 0; i < 8; ++i) kActions[i].binding = controller_key_code(names[i]);
  last_pressed_key_x = 0;
  last_pressed_key_y = 0;
  last_pressed_coord = "";
}

void confirm() {
  apply_bindings();
  dim_out = 1;
  dim_object = obj_settings_menu;
  mpos.of(obj_settings_menu) = 0;
  controls_menu_refresh_tutorials();
  play(kSoundConfirm);
}

void switch_to_keyboard() {
  apply_bindings();
  controls_menu_switch_to(obj_controls_menu_kbm);
}

void reset() {
  ds_grid_copy(key_grid, key_grid_def);
  play(kSoundSwitch);
}

}  // namespace

KW_EVENT(obj_controls_menu_con, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_controls_menu_con, Create_0) {
  event_inherited();
  on_console = (os_type == 21 || os_type == 14 || os_type == 15) ? 1 : 0;
  menu_surface = -1;
  menu[0] = "1";
  menu[1] = "2";
  menu[2] = "3";
  menu[3] = "4";
  controls_menu_make_grids(kActions, 2);
  confirm_text = "Confirm";
  control_text = "Keyboard";
  reset_text = "Reset";
  title_text = on_console == 1 ? Value("CONTROLS") : Value("CONTROLLER");
  stored_language_index = 0;
  controls_menu_read_stored(kActions);
  last_pressed_key_x = 0;
  last_pressed_key_y = 0;
  last_pressed_coord = "";
  mouse_released = 1;
  keyboard_released = 1;
  gamepad_released = 1;
  mpos = 0;
  button_pos = 0;
  play_chirp = 1;
  button_pos_prev = button_pos;
  dim_alpha = 1;
  dim_alpha_increase = 0.1;
  dim_out = 0;
  dim_object = obj_controls_menu_kbm;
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
  xbox_sprite_list = ds_list_create();
  const int* glyphs = os_type == 21 ? kGlyphsSwitch : os_type == 14 ? kGlyphsPs4 : kGlyphsDesktop;
  for (int i = 0; i < 17; ++i) ds_list_add(xbox_sprite_list, glyphs[i]);
}

// The menu's own grids (and glyph list) go with it; then the parent frees the surface.
KW_EVENT(obj_controls_menu_con, CleanUp_0) {
  controls_menu_free_grids();
  if (ds_exists(xbox_sprite_list, ds_type_list)) ds_list_destroy(xbox_sprite_list);
  event_inherited();
}

KW_EVENT(obj_controls_menu_con, Destroy_0) { cursor_sprite = 999; }

KW_EVENT(obj_controls_menu_con, Step_0) {
  event_inherited();
  if (interactable != 1) return;
  depth = -15998;
  const bool pointer = mouse_check_button_released(1) && mouse_hover_flag == 1 && mouse_active == 1;
  const bool keys = mouse_active == 0 && mpos == 4 &&
                    (keyboard_check_released(32) || input_check_pressed(0, global::face1));
  if (!pointer && !keys) return;
  if (button_pos == 0) {
    confirm();
  } else if (on_console == 0 && button_pos == 1) {
    switch_to_keyboard();
  } else if ((on_console == 0 && button_pos == 2) || (on_console != 0 && button_pos == 1)) {
    reset();
  }
}

KW_EVENT(obj_controls_menu_con, Step_2) {
  event_inherited();
  controls_menu_translate_texts(2);
}

}  // namespace xyl
