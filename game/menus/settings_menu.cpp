// obj_settings_menu: the settings hub between the title or pause menu and the menus of each group
// of settings. Its fields and row sets (consoles have no "Game" row), the Step that hands control
// to the chosen menu or back (saving the settings on the way back), the End Step that
// keeps the rows and the title in the current language, and the hand-overs into the hub from the
// title or pause menu and back to it from its menus.
#include "game/menus/MenuInput.h"
#include "game/menus/SettingsHub.h"
#include "game/platform/Localisation.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(gui_width, gui_height, face1, sound_em, language_index);
KW_INSTANCE_VARS(on_console, menu, title_text, stored_language_index, menu_surface, mpos, dim_alpha,
                 dim_alpha_increase, dim_out, dim_object, text_scale, active, interactable, w_width, w_height, space,
                 mouse_active, mouse_hover_flag, guix_prev, guiy_prev, cycle_down, cycle_up);
KW_BUILTIN_VARS(os_type, cursor_sprite, depth);
KW_FUNCTIONS(instance_exists, audio_play_sound_on, mouse_check_button_released, array_length_1d, string);
KW_SCRIPTS(input_check_pressed, game_settings_save);
KW_OBJECTS(obj_settings_menu, obj_start_menu, obj_pause_menu, obj_language_menu, obj_audio_menu, obj_video_menu,
           obj_controls_menu_con, obj_controls_menu_kbm, obj_player_parent);

namespace {

constexpr int kSoundBack = 205;  // to the title menu, or from a settings menu back to the hub
constexpr int kSoundHandOver = 206;

void play(int sound) { audio_play_sound_on(global::sound_em, sound, 0, 100); }

void hand_to(const Value& next) {
  dim_out = 1;
  dim_object = next;
}

// Back to the menu the hub was opened from: the pause menu while a level runs, else the title.
void leave(const Value& next_mpos) {
  if (instance_exists(obj_player_parent)) {
    hand_to(obj_pause_menu);
    mpos.of(obj_pause_menu) = next_mpos;
    play(kSoundHandOver);
  } else {
    hand_to(obj_start_menu);
    mpos.of(obj_start_menu) = next_mpos;
    play(kSoundBack);
  }
}

void open_languages() {
  hand_to(obj_language_menu);
  mpos.of(obj_language_menu) = 0;
  play(kSoundHandOver);
}

void open_game_options() {
  hand_to(obj_video_menu);
  mpos.of(obj_video_menu) = 0;
  play(kSoundHandOver);
}

// The accept input of the input library opens the controller screen; Enter, Space or a click the
// keyboard-and-mouse one. The screen learns its own index as the menu it hands back from.
void open_controls() {
  if (input_check_pressed(0, global::face1)) {
    hand_to(obj_controls_menu_con);
    dim_object.of(obj_controls_menu_con) = dim_object;
    mpos.of(obj_controls_menu_con) = 0;
  } else {
    hand_to(obj_controls_menu_kbm);
    dim_object.of(obj_controls_menu_kbm) = dim_object;
    mpos.of(obj_controls_menu_kbm) = 0;
  }
  play(kSoundHandOver);
}

// The audio menu keeps the row it had.
void open_audio() {
  hand_to(obj_audio_menu);
  play(kSoundHandOver);
}

// A click on "Back" gives the next menu the hub's own row index.
void back_row() {
  leave(mouse_check_button_released(1) ? Value(mpos) : Value(0));
  game_settings_save();
}

}  // namespace

void settings_hub_open() {
  hand_to(obj_settings_menu);
  if (mouse_check_button_released(1)) {
    mpos.of(obj_settings_menu) = mpos;
  } else {
    mpos.of(obj_settings_menu) = 0;
  }
  play(kSoundHandOver);
}

void settings_hub_hand_back(const Value& hub_row) {
  hand_to(obj_settings_menu);
  mpos.of(obj_settings_menu) = hub_row;
  play(kSoundBack);
}

KW_EVENT(obj_settings_menu, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_settings_menu, Create_0) {
  event_inherited();
  if (os_type == 21 || os_type == 14 || os_type == 15) {
    on_console = 1;
  } else {
    on_console = 0;
  }
  if (on_console == 1) {
    menu[0] = "Languages";
    menu[1] = "Controls";
    menu[2] = "Audio";
    menu[3] = "Back";
  } else {
    menu[0] = "Languages";
    menu[1] = "Game";
    menu[2] = "Controls";
    menu[3] = "Audio";
    menu[4] = "Back";
  }
  title_text = "SETTINGS";
  stored_language_index = 0;
  menu_surface = -1;
  mpos = 0;
  dim_alpha = 1;
  dim_alpha_increase = 0.1;
  dim_out = 0;
  dim_object = obj_start_menu;
  cursor_sprite = 995;
  depth = -9999;
  text_scale = 1;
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
}

KW_EVENT(obj_settings_menu, Destroy_0) { cursor_sprite = 999; }

KW_EVENT(obj_settings_menu, Step_0) {
  event_inherited();
  if (interactable != 1) return;
  depth = -15998;
  // Leaving by the back input writes the settings as the "Back" row does: the menus behind the hub
  // have applied their changes already, and nothing else writes them outside a mission.
  if (menu_back_pressed()) {
    leave(0);
    game_settings_save();
  }
  if (!menu_accepted()) return;
  if (on_console == 1) {
    if (mpos == 0) {
      open_languages();
    } else if (mpos == 1) {
      open_controls();
    } else if (mpos == 2) {
      open_audio();
    } else if (mpos == 3) {
      back_row();
    }
  } else {
    if (mpos == 0) {
      open_languages();
    } else if (mpos == 1) {
      open_game_options();
    } else if (mpos == 2) {
      open_controls();
    } else if (mpos == 3) {
      open_audio();
    } else if (mpos == 4) {
      back_row();
    }
  }
}

// The parent's hand-over, then the rows and the title in the current language: a text found in
// any column of the table takes its row's cell of that language, so a second change works from
// the first one's texts. A text the table lacks keeps its text.
KW_EVENT(obj_settings_menu, Step_2) {
  event_inherited();
  if (stored_language_index == global::language_index) return;
  for (int i = 0; Value(i) < array_length_1d(menu); ++i) menu[i] = local_csv_translate(string(menu[i]));
  title_text = local_csv_translate(title_text);
  stored_language_index = global::language_index;
}

}  // namespace xyl
