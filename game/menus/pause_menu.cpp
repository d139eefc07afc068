// obj_pause_menu: the menu that halts a level. Its fields, the back and accept inputs of the Step
// with the five rows (resume, the two restarts, the settings hub, the way back to the title), the
// room change one second after "Main Menu", and the texts in the current language, which follow
// the language also while the menu is dormant. It has no Alarm 3: the menus' faster exit fade of
// the persistent controller never applies to it.
#include "game/menus/MenuInput.h"
#include "game/menus/PauseAudio.h"
#include "game/menus/SettingsHub.h"
#include "game/platform/Localisation.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(pause, sound_em, language_index);
KW_INSTANCE_VARS(menu_surface, menu, title_text, stored_language_index, mpos, dim_alpha, dim_alpha_increase, dim_out,
                 dim_object, fade_flag, active, interactable, text_scale, mouse_active, mouse_hover_flag, guix, guiy,
                 guix_prev, guiy_prev, cycle_down, cycle_up, fading, state, stored_state);
KW_BUILTIN_VARS(id, depth, cursor_sprite);
KW_FUNCTIONS(audio_play_sound_on, array_length_1d, string, instance_exists, room_goto);
KW_SCRIPTS(scr_reset_checkpoint, scr_reset_level);
KW_OBJECTS(obj_player_parent);

namespace {

constexpr int kSoundAccept = 201;
constexpr int kSoundResume = 204;
constexpr int kPlayCursor = 993;
constexpr int kDepth = -15998;
constexpr int kTitleRoom = 1;  // the room that leads back to the title screen

void play(int sound) { audio_play_sound_on(global::sound_em, sound, 0, 100); }

void pause_menu_resume() {
  interactable = 0;
  active = 0;
  global::pause = 0;
  // The state every player had when the menu opened, as the first one stored it.
  if (instance_exists(obj_player_parent)) state.of(obj_player_parent) = stored_state.of(obj_player_parent);
  cursor_sprite = kPlayCursor;
  pause_audio_restore(true);
  play(kSoundResume);
}

void choose_row() {
  if (mpos == 0) {  // "Resume Game"
    pause_menu_resume();
  } else if (mpos == 1) {  // "Restart Checkpoint"
    play(kSoundAccept);
    active = 0;
    pause_audio_restore(true);
    scr_reset_checkpoint();
  } else if (mpos == 2) {  // "Restart Level": the upper music layers keep their third
    play(kSoundAccept);
    active = 0;
    pause_audio_restore(false);
    scr_reset_level();
  } else if (mpos == 3) {  // "Settings": the hub opens on its own row 3 when the mouse chose
    settings_hub_open();
  } else if (mpos == 4) {  // "Main Menu": the Draw GUI starts the fade and the alarm
    if (fade_flag == 0) {
      play(kSoundAccept);
      fade_flag = 1;
    }
  }
}

}  // namespace

KW_EVENT(obj_pause_menu, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_pause_menu, Create_0) {
  event_inherited();
  menu_surface = -1;
  menu[0] = "Resume Game";
  menu[1] = "Restart Checkpoint";
  menu[2] = "Restart Level";
  menu[3] = "Settings";
  menu[4] = "Main Menu";
  title_text = "PAUSED";
  stored_language_index = 0;
  mpos = 0;
  dim_alpha = 0;
  dim_alpha_increase = 0.1;
  dim_out = 0;
  dim_object = id;
  fade_flag = 0;
  depth = kDepth;
  active = 0;
  interactable = 0;
  text_scale = 1;
  mouse_active = 1;
  mouse_hover_flag = 0;
  guix = 0;
  guiy = 0;
  guix_prev = 0;
  guiy_prev = 0;
  cycle_down = 0;
  cycle_up = 0;
}

KW_EVENT(obj_pause_menu, Destroy_0) {}

KW_EVENT(obj_pause_menu, Alarm_0) {
  fading = 0;
  room_goto(kTitleRoom);
}

KW_EVENT(obj_pause_menu, Step_0) {
  event_inherited();
  if (!(interactable == 1 && active == 1)) return;
  depth = kDepth;
  pause_audio_lower();
  if (menu_back_pressed()) pause_menu_resume();
  if (menu_accepted()) choose_row();
}

KW_EVENT(obj_pause_menu, Step_2) {
  event_inherited();
  // "Main Menu" accepted in the step the menu closed (the back input with it, the player's escape)
  // goes with the menu: kept, the next opening, any time later, would leave for the title at once.
  if (active != 1 && fading == 0) fade_flag = 0;
  if (stored_language_index != global::language_index) {
    for (int i = 0; Value(i) < array_length_1d(menu); ++i) menu[i] = local_csv_translate(string(menu[i]));
    title_text = local_csv_translate(title_text);
    stored_language_index = global::language_index;
  }
}

}  // namespace xyl
