// The escape and info blocks of the player's Step: the pause menu opens and every menu closes with
// the escape key, the tab menu shown last opens with the info key, and during the death delay
// either key resets the checkpoint at once. The player only switches the menus on and off and
// holds itself still meanwhile; the menus run themselves.
#include "game/player/PlayerStep.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(pause, current_menu, sound_em, music_em, music_em_2, music_em_3, ambience_em, music_volume_def,
           music_volume_def_2, music_volume_def_3, sound_volume_def, ambience_volume_def, music_volume_scalar,
           sound_volume_scalar, ambience_volume_scalar, dim_music, dim_music_2, dim_music_3, music_volume,
           music_volume_2, music_volume_3, sound_volume, ambience_volume);
KW_INSTANCE_VARS(escape_key, info_key, has_shot, state, stored_state, active, interactable, dim_alpha, first_step,
                 dim_speed, update_text);
KW_BUILTIN_VARS(x, y, hspeed, vspeed, alarm, cursor_sprite);
KW_FUNCTIONS(instance_exists, instance_destroy, instance_create_layer, audio_play_sound_on, audio_emitter_gain);
KW_SCRIPTS(scr_reset_checkpoint, scr_tutorial_update);
KW_OBJECTS(obj_tab_menu_parent, obj_pause_menu, obj_menu_parent, obj_menu_manager, obj_dim, obj_text_tutorial,
           obj_info_menu, obj_objective_menu, obj_map_menu);

namespace {

constexpr int kMoveState = 0;        // scr_move_state
constexpr int kDialogueState = 8;    // scr_dialogue_state
constexpr int kNothingState = 178;   // scr_nothing_state
constexpr int kPauseOpenSound = 203;
constexpr int kPauseCloseSound = 204;
constexpr int kPlayCursor = 993;

// A running fade would darken the menu: it is dropped.
void drop_running_fade() {
  if (instance_exists(obj_dim) && dim_speed.of(obj_dim) > 0) instance_destroy(obj_dim);
}

void hold_still_in_menu() {
  stored_state = state;
  hspeed = 0;
  vspeed = 0;
  state = kNothingState;
}

void open_pause_menu() {
  audio_play_sound_on(global::sound_em, kPauseOpenSound, 0, 100);
  active.of(obj_pause_menu) = 1;
  dim_alpha.of(obj_pause_menu) = 0;
  first_step.of(obj_menu_manager) = 1;
  hold_still_in_menu();
  drop_running_fade();
}

// A music channel that is silent or fading out keeps its volume.
void reapply_music(GlobalVariable& volume, const GlobalVariable& dim, const GlobalVariable& full,
                   const GlobalVariable& emitter) {
  if (volume > 0 && dim == 0) {
    volume = full * global::music_volume_scalar;
    audio_emitter_gain(emitter, volume);
  }
}

void close_menus() {
  player_settings_write_back();
  with (obj_menu_parent) {
    interactable = 0;
    active = 0;
  }
  global::pause = 0;
  state = stored_state;
  cursor_sprite = kPlayCursor;
  reapply_music(global::music_volume, global::dim_music, global::music_volume_def, global::music_em);
  reapply_music(global::music_volume_2, global::dim_music_2, global::music_volume_def_2, global::music_em_2);
  reapply_music(global::music_volume_3, global::dim_music_3, global::music_volume_def_3, global::music_em_3);
  global::sound_volume = global::sound_volume_def * global::sound_volume_scalar;
  audio_emitter_gain(global::sound_em, global::sound_volume);
  global::ambience_volume = global::ambience_volume_def * global::ambience_volume_scalar;
  audio_emitter_gain(global::ambience_em, global::ambience_volume);
  audio_play_sound_on(global::sound_em, kPauseCloseSound, 0, 100);
  // Open tutorial panels show the bindings and language just chosen.
  if (instance_exists(obj_text_tutorial)) {
    with (obj_text_tutorial) {
      update_text = 1;
      scr_tutorial_update();
    }
  }
}

// The pause menu's `active`, 0 when there is no pause menu.
Value pause_menu_active() { return instance_exists(obj_pause_menu) ? Value(active.of(obj_pause_menu)) : Value(0); }

// A menu takes input: the pause menu or a page reached from it.
bool menu_in_control() {
  bool taken = false;
  with (obj_menu_parent) {
    if (active == 1) taken = true;
  }
  return taken;
}

}  // namespace

void player_escape_block() {
  if (!escape_key) return;
  if (instance_exists(obj_tab_menu_parent)) return;
  has_shot = 0;
  state = kMoveState;
  if (alarm[7] != -1) {
    scr_reset_checkpoint();
    return;
  }
  if (!instance_exists(obj_pause_menu)) return;
  if (pause_menu_active() != 0 || menu_in_control()) {
    close_menus();
  } else {
    open_pause_menu();
  }
}

void player_info_block() {
  if (!info_key) return;
  if (pause_menu_active() != 0) return;
  // A settings page holds the game as the pause menu does: a tab menu over it would hand the
  // character back when it closed, to walk about the halted world behind the page.
  if (menu_in_control()) return;
  if (instance_exists(obj_info_menu) || instance_exists(obj_objective_menu) || instance_exists(obj_map_menu)) return;
  if (state == kDialogueState) return;
  has_shot = 0;
  state = kMoveState;
  if (alarm[7] != -1) {
    scr_reset_checkpoint();
    return;
  }
  Value menu;
  if (global::current_menu == 0) {
    menu = obj_info_menu;
  } else if (global::current_menu == 1) {
    menu = obj_objective_menu;
  } else if (global::current_menu == 2) {
    menu = obj_map_menu;
  } else {
    return;
  }
  instance_create_layer(x, y, "controllers", menu);
  hold_still_in_menu();
  drop_running_fade();
}

}  // namespace xyl
