// obj_video_menu, the game options menu: window mode, simple lighting, toggled sneak and grenades
// that go off on contact (on consoles only lighting and grenades), a text-size hint row and Confirm.
// Its fields, the Step (the ticks follow the live settings; a chosen row toggles its setting into
// the settings map or switches the window; Back and Confirm hand back to the settings hub with the
// window mode), the End Step (hand-over, then texts) and the Destroy and Alarm 0 events.
#include "game/menus/MenuInput.h"
#include "game/menus/SettingsHub.h"
#include "game/platform/Localisation.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(Is_Console, sound_em, language_index, gui_width, gui_height, aura_active, grenade_impact, stealth_toggle);
KW_INSTANCE_VARS(menu_surface, menu, title_text, mpos, selected, dim_alpha, dim_alpha_increase, dim_out, dim_object,
                 stored_language_index, text_scale, active, interactable, w_width, w_height, space, fade_alpha,
                 fade_flag, next_level_flag, mouse_active, mouse_hover_flag, guix, guiy, guix_prev, guiy_prev,
                 cycle_down, cycle_up, zoom, max_zoom, _window_w, _window_h);
KW_BUILTIN_VARS(id, cursor_sprite, depth, alarm, application_surface);
KW_FUNCTIONS(window_get_fullscreen, window_set_fullscreen, window_set_size, surface_resize, display_get_width,
             display_get_height, display_set_gui_size, mouse_check_button_released, audio_play_sound_on,
             array_length_1d, instance_exists, room_goto_next);
KW_SCRIPTS(game_settings_write);
KW_OBJECTS(obj_display_manager);

namespace {

constexpr int kSoundChange = 206;

void play(int sound) { audio_play_sound_on(global::sound_em, sound, 0, 100); }

// What "window" records: 0 fullscreen, 1 windowed below the largest zoom, 2 at it. Without a
// display manager both zooms read 0.
Value window_mode() {
  if (window_get_fullscreen() == 1) return 0;
  Value current = 0;
  Value largest = 0;
  if (instance_exists(obj_display_manager)) {
    current = zoom.of(obj_display_manager);
    largest = max_zoom.of(obj_display_manager);
  }
  return current != largest ? 1 : 2;
}

// A setting that is not on (0.5 or less) turns on, anything else off; the map takes it at once.
// On is truth as a condition, above 0.5 exactly: the comparison's tolerance would keep 0.500003 off.
void toggle(GlobalVariable& setting, const char* key) {
  setting = static_cast<bool>(setting) ? 0 : 1;
  game_settings_write(key, setting);
  play(kSoundChange);
}

// The window mode is requested now; the display manager's alarm centres the window a step later.
void switch_fullscreen() {
  const bool was_windowed = window_get_fullscreen() == 0;
  with (obj_display_manager) {
    window_set_size(_window_w, _window_h);
    surface_resize(application_surface, _window_w, _window_h);
    display_set_gui_size(display_get_width(), display_get_height());
    alarm[0] = 1;
  }
  window_set_fullscreen(was_windowed ? 1 : 0);
  play(kSoundChange);
}

}  // namespace

KW_EVENT(obj_video_menu, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_video_menu, Create_0) {
  event_inherited();
  menu_surface = -1;
  if (global::Is_Console) {
    menu[0] = "Simple Lighting (Better Performance)";
    menu[1] = "Grenades Detonate on Contact";
    menu[2] = "Confirm";
  } else {
    menu[0] = "Fullscreen";
    menu[1] = "Simple Lighting (Better Performance)";
    menu[2] = "Toggle Sneak (KB+M Only)";
    menu[3] = "Grenades Detonate on Contact";
    menu[4] = "Press +/- to Change Text Size";
    menu[5] = "Confirm";
  }
  title_text = "GAME";
  mpos = 0;
  for (int i = 0; i < 5; ++i) selected[i] = 0;
  dim_alpha = 1;
  dim_alpha_increase = 0.1;
  dim_out = 0;
  dim_object = id;
  stored_language_index = 0;
  selected[0] = window_get_fullscreen() == 1 ? 1 : 0;
  cursor_sprite = 995;
  depth = -9999;
  text_scale = 1;
  active = 0;
  interactable = 0;
  w_width = global::gui_width;
  w_height = global::gui_height;
  space = w_height / 10;
  fade_alpha = 0;
  fade_flag = 0;
  next_level_flag = 0;
  mouse_active = 1;
  mouse_hover_flag = 0;
  guix = 0;
  guiy = 0;
  guix_prev = 0;
  guiy_prev = 0;
  cycle_down = 0;
  cycle_up = 0;
}

KW_EVENT(obj_video_menu, Destroy_0) { cursor_sprite = 999; }

// Armed only by the fade to black, which nothing in this menu starts.
KW_EVENT(obj_video_menu, Alarm_0) { room_goto_next(); }

KW_EVENT(obj_video_menu, Step_0) {
  event_inherited();
  if (interactable != 1) return;
  if (global::Is_Console) {
    selected[0] = global::aura_active == 1 ? 0 : 1;
    selected[1] = global::grenade_impact == 1 ? 1 : 0;
  } else {
    selected[0] = window_get_fullscreen() == 1 ? 1 : 0;
    selected[1] = global::aura_active == 1 ? 0 : 1;
    selected[2] = global::stealth_toggle == 1 ? 1 : 0;
    selected[3] = global::grenade_impact == 1 ? 1 : 0;
  }
  depth = -15998;
  // Leaving since an earlier step: the map already holds the window mode this menu leaves with.
  const bool left_before = dim_out == 1;
  // Back, with keys or a pad only: the hub opens on its first row.
  if (menu_back_pressed()) {
    game_settings_write("window", window_mode());
    settings_hub_hand_back(0);
  }
  if (!menu_accepted()) return;
  const Value hub_row = mouse_check_button_released(1) ? Value(mpos) : Value(0);
  if (global::Is_Console) {
    if (mpos == 0) {
      toggle(global::aura_active, "aura_active");
    } else if (mpos == 1) {
      toggle(global::grenade_impact, "grenade_impact");
    } else if (mpos == 2) {
      settings_hub_hand_back(hub_row);
    }
    return;
  }
  if (mpos == 0) {
    switch_fullscreen();
    // Else the hub saves the mode from before the switch and the next start opens in it.
    if (left_before) game_settings_write("window", window_mode());
  } else if (mpos == 1) {
    toggle(global::aura_active, "aura_active");
  } else if (mpos == 2) {
    toggle(global::stealth_toggle, "stealth_toggle");
  } else if (mpos == 3) {
    toggle(global::grenade_impact, "grenade_impact");
  } else if (mpos == 5) {
    game_settings_write("window", window_mode());
    settings_hub_hand_back(hub_row);
  }
}

// The parent's hand-over, then the texts whenever the language has changed.
KW_EVENT(obj_video_menu, Step_2) {
  event_inherited();
  if (stored_language_index == global::language_index) return;
  for (int i = 0; Value(i) < array_length_1d(menu); ++i) menu[i] = local_csv_translate(menu[i]);
  title_text = local_csv_translate(title_text);
  stored_language_index = global::language_index;
}

}  // namespace xyl
