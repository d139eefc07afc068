// obj_audio_menu: the three user volumes (sound effects, music, ambience) and the Confirm and Reset
// buttons. Its fields, the Step (the pause level of music and ambience in a level, Back, Confirm
// and Reset), the End Step (the parent's hand-over, then the texts in the current language) and the
// volume update the other events share. Leaving writes the settings map; the hub saves the file.
#include "game/menus/AudioMenu.h"
#include "game/menus/MenuInput.h"
#include "game/menus/PauseAudio.h"
#include "game/menus/SettingsHub.h"
#include "game/platform/Localisation.h"
#include "game/state/PersistSections.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(language_index, gui_width, gui_height, sound_em, music_em, music_em_2, music_em_3, ambience_em, sound_volume,
           music_volume, music_volume_2, music_volume_3, ambience_volume, sound_volume_def, music_volume_def,
           music_volume_def_2, music_volume_def_3, ambience_volume_def, sound_volume_scalar, music_volume_scalar,
           ambience_volume_scalar, sound_volume_scalar_default, music_volume_scalar_default,
           ambience_volume_scalar_default, dim_music, dim_music_2, dim_music_3);
KW_INSTANCE_VARS(menu_surface, menu, title_text, confirm_text, reset_text, stored_language_index, active,
                 interactable, mpos, mpos_prev, dim_alpha, dim_alpha_increase, dim_out, dim_object, button_pos,
                 play_chirp, button_pos_prev, square_pos, text_scale, w_width, w_height, space, fade_alpha, fade_flag,
                 next_level_flag, mouse_active, mouse_hover_flag, guix, guiy, guix_prev, guiy_prev, cycle_down,
                 cycle_up, cycle_right, cycle_left);
KW_BUILTIN_VARS(id, cursor_sprite, depth);
KW_FUNCTIONS(audio_emitter_gain, audio_play_sound_on, mouse_check_button_released, instance_exists, array_length_1d,
             room_goto_next);
KW_SCRIPTS(game_settings_write);
KW_OBJECTS(obj_player_parent);

namespace {

constexpr int kSoundVolume = 206;

void play(int sound) { audio_play_sound_on(global::sound_em, sound, 0, 100); }

}  // namespace

void audio_menu_write_volumes() {
  game_settings_write("sound_volume", global::sound_volume_scalar);
  game_settings_write("music_volume", global::music_volume_scalar);
  game_settings_write("ambience_volume", global::ambience_volume_scalar);
}

void audio_menu_apply_volumes() {
  global::sound_volume = global::sound_volume_def * global::sound_volume_scalar;
  global::music_volume = global::music_volume_def * global::music_volume_scalar;
  global::music_volume_2 = global::music_volume_def_2 * global::music_volume_scalar;
  global::music_volume_3 = global::music_volume_def_3 * global::music_volume_scalar;
  global::ambience_volume = global::ambience_volume_def * global::ambience_volume_scalar;
  audio_emitter_gain(global::sound_em, global::sound_volume);
  audio_emitter_gain(global::music_em, global::music_volume);
  audio_emitter_gain(global::music_em_2, global::music_volume_2);
  audio_emitter_gain(global::music_em_3, global::music_volume_3);
  audio_emitter_gain(global::ambience_em, global::ambience_volume);
  play(kSoundVolume);
}

KW_EVENT(obj_audio_menu, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_audio_menu, Create_0) {
  event_inherited();
  menu_surface = -1;
  menu[0] = "Sound: ";
  menu[1] = "Music: ";
  menu[2] = "Ambience: ";
  menu[3] = "";
  title_text = "AUDIO";
  confirm_text = "Confirm";
  reset_text = "Reset";
  stored_language_index = 0;
  active = 0;
  interactable = 0;
  mpos = 0;
  mpos_prev = 0;
  dim_alpha = 1;
  dim_alpha_increase = 0.1;
  dim_out = 0;
  dim_object = id;
  button_pos = 0;
  play_chirp = 1;
  button_pos_prev = button_pos;
  square_pos = 0;
  // As at start-up: a missing key, or a value that is no finite number or is negative (a hand-edited
  // file), gives the default user volume. A negative gain would leave the channel at full volume, a
  // text would stop the bars' arithmetic and NaN or an infinity would reach every channel's gain.
  global::sound_volume_scalar = persist_stored_volume("sound_volume", global::sound_volume_scalar_default);
  global::music_volume_scalar = persist_stored_volume("music_volume", global::music_volume_scalar_default);
  global::ambience_volume_scalar = persist_stored_volume("ambience_volume", global::ambience_volume_scalar_default);
  cursor_sprite = 995;
  depth = -9999;
  text_scale = 1;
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
  cycle_right = 0;
  cycle_left = 0;
}

KW_EVENT(obj_audio_menu, Step_0) {
  event_inherited();
  if (interactable != 1) return;
  depth = -15998;
  // Paused inside a level: music and ambience play at a third. A silent or fading music layer
  // keeps its gain; the sound effects are not touched.
  if (instance_exists(obj_player_parent)) pause_audio_lower();
  // Leaving since an earlier step: the map already holds the volumes this menu leaves with.
  const bool left_before = dim_out == 1;
  // Back, with keys or a pad only.
  if (menu_back_pressed()) {
    audio_menu_write_volumes();
    settings_hub_hand_back(mouse_check_button_released(1) ? Value(mpos) : Value(0));
  }
  if (!menu_accepted()) return;
  if (!(mouse_active == 1 || (mouse_active == 0 && mpos == 3))) return;
  if (button_pos == 0) {
    audio_menu_write_volumes();
    settings_hub_hand_back(mouse_check_button_released(1) ? 3 : 0);
  } else if (button_pos == 1) {
    global::sound_volume_scalar = global::sound_volume_scalar_default;
    global::music_volume_scalar = global::music_volume_scalar_default;
    global::ambience_volume_scalar = global::ambience_volume_scalar_default;
    audio_menu_apply_volumes();
    // Else the hub saves the volumes from before the reset and the next room's menu reads them back.
    if (left_before) audio_menu_write_volumes();
  }
}

// The parent's hand-over, then the texts whenever the language has changed.
KW_EVENT(obj_audio_menu, Step_2) {
  event_inherited();
  if (stored_language_index == global::language_index) return;
  for (int i = 0; Value(i) < array_length_1d(menu); ++i) menu[i] = local_csv_translate(menu[i]);
  title_text = local_csv_translate(title_text);
  confirm_text = local_csv_translate(confirm_text);
  reset_text = local_csv_translate(reset_text);
  stored_language_index = global::language_index;
}

// Armed only by the fade to black, which nothing in this menu starts.
KW_EVENT(obj_audio_menu, Alarm_0) { room_goto_next(); }

}  // namespace xyl
