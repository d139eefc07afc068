// o_speech_parent, Step: while open, the conversation frames the speakers, hides parts of the HUD
// and (until a "kill") keeps the world paused and every player character idle in the dialogue
// state; once the message is typed out a confirmed answer runs its triggers and loads its node.
#include "game/dialogue/Conversation.h"
#include "game/dialogue/MenuFocus.h"
#include "game/platform/Localisation.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(pause, face1, language_index);
KW_INSTANCE_VARS(active, flag_active, dialogue_flag, q_draw, e_draw, f_draw, p_draw, gun_draw, menu_draw,
                 dialogue_kill, has_shot, has_melee, state, sprite_list_walk, sprite_list_run, sprite_list_base_shoot,
                 sprite_list_run_shoot, sprite_list_base_melee, sprite_list_walk_melee, sprite_list_idle, characters,
                 message_length, mouse_select, selected, dia_req1, dia_req2, dia_req3, dia_trigger1, dia_trigger2,
                 dia_trigger3, dia_dest, file, section, substring_grid_update, message, message_draw, ignore_space,
                 _tip, spawn_tooltip_message);
KW_BUILTIN_VARS(depth, room, sprite_index, hspeed, vspeed);
KW_FUNCTIONS(instance_exists, instance_destroy, room_get_name, ds_list_find_value, keyboard_check_pressed,
             mouse_check_button_pressed, string_length);
KW_SCRIPTS(input_check_pressed, dialog_skillcheck, dialog_trigger, dialog_load);
KW_OBJECTS(obj_pause_menu, obj_info_menu, obj_objective_menu, obj_player_camera, obj_player_parent);

namespace {

constexpr int kDialogueState = 8;
constexpr int kSpaceKey = 32;
constexpr int kLeftButton = 1;
constexpr int kFacingDownSprite = 80;  // a pose in none of the lists that stands facing down

// A moving, shooting or striking pose becomes the idle pose of the same facing.
void idle_pose() {
  for (int d = 0; d < 4; ++d) {
    const InstanceVariable* lists[] = {&sprite_list_walk,       &sprite_list_run,        &sprite_list_base_shoot,
                                       &sprite_list_run_shoot,  &sprite_list_base_melee, &sprite_list_walk_melee};
    bool match = false;
    for (const InstanceVariable* list : lists) {
      if (sprite_index == ds_list_find_value(list->get(), d)) {
        match = true;
        break;
      }
    }
    if (!match && d == 3 && sprite_index == kFacingDownSprite) match = true;
    if (match) sprite_index = ds_list_find_value(sprite_list_idle, d);
  }
}

void hold_speakers() {
  global::pause = 1;
  if (instance_exists(obj_player_parent)) {
    const bool keep_weapons = room_get_name(room) == "rm_10_0_2";
    with (obj_player_parent) {
      if (!keep_weapons) {
        has_shot = 0;
        has_melee = 0;
      }
      idle_pose();
    }
  }
  // Written instance by instance: with no player character in the room there is nothing to stop,
  // where an object-wide write of the speeds would be a missing-instance error.
  with (obj_player_parent) {
    state = kDialogueState;
    hspeed = 0;
    vspeed = 0;
  }
}

bool confirm_pressed() {
  if (keyboard_check_pressed(kSpaceKey) > 0.5) return true;
  if (input_check_pressed(0, global::face1) > 0.5) return true;
  return mouse_check_button_pressed(kLeftButton) > 0.5 && mouse_select == 1;
}

}  // namespace

KW_EVENT(o_speech_parent, Step_0) {
  const Value pause_active = instance_exists(obj_pause_menu) ? active.of(obj_pause_menu).get() : Value(0);
  if (!(pause_active == 0) || instance_exists(obj_info_menu) || instance_exists(obj_objective_menu)) {
    return;
  }
  depth = -9995;
  if (!flag_active) return;

  if (instance_exists(obj_player_camera)) dialogue_flag.of(obj_player_camera) = 1;
  const Value q = q_draw, e = e_draw, f = f_draw, p = p_draw, gun = gun_draw, menu = menu_draw;
  with (obj_player_parent) {
    q_draw = q;
    e_draw = e;
    f_draw = f;
    p_draw = p;
    gun_draw = gun;
    menu_draw = menu;
  }
  // No player character reads as no kill.
  const Value killed = instance_exists(obj_player_parent) ? dialogue_kill.of(obj_player_parent).get() : Value(0);
  if (killed == 0) hold_speakers();

  if (!(characters >= message_length)) return;
  if (!confirm_pressed()) return;
  if (!dialog_skillcheck(dia_req1[selected.get()])) return;
  if (!dialog_skillcheck(dia_req2[selected.get()])) return;
  if (!dialog_skillcheck(dia_req3[selected.get()])) return;
  if (menu_has_focus()) return;

  dialog_trigger(dia_trigger1[selected.get()]);
  dialog_trigger(dia_trigger2[selected.get()]);
  dialog_trigger(dia_trigger3[selected.get()]);
  dialog_load(file, section, dia_dest[selected.get()]);
  substring_grid_update = 1;
  if (global::language_index != 0) message = local_csv_translate(message);
  selected = 0;
  message_length = string_length(message);
  message_draw = "";
  characters = 0;
  ignore_space = 1;
  conversation_wrap_message();
  if (instance_exists(_tip)) instance_destroy(_tip);
  spawn_tooltip_message = 0;
}

}  // namespace xyl
