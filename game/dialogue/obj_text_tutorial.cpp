// obj_text_tutorial, the tutorial text panel: a control prompt bound to the area of its sprite box.
// While the player stands inside it fades in and animates its pad icons; it follows the input device
// with its two wordings, and a prologue panel goes once no conversation trigger is left.
#include "game/platform/Localisation.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(controller, language_index);
KW_INSTANCE_VARS(xbox_sprite_list, button_sprites, button_sprites_index, button_sprite_frame, button_sprite_max,
                 button_anim_index, button_anim_speed, menu_surface, update_text, text_id, flag_active, first_step,
                 message, message_kbm, message_con, text_kbm, text_kbm_stripped, text_con, text_con_stripped,
                 substring_list, replace_flag, controller_prev, single_line, draw_alpha, draw_alpha_increase,
                 kill_with_phone, paragraph, text_stripped, replace_text, state);
KW_BUILTIN_VARS(os_type, x, y, visible, sprite_width, sprite_height);
KW_FUNCTIONS(ds_list_create, ds_list_add, ds_list_destroy, ds_exists, clamp, point_in_rectangle, instance_exists,
             instance_destroy, surface_exists);
KW_SCRIPTS(scr_tutorial_update, surface_free_safe);
KW_OBJECTS(obj_player_parent, o_speech_parent, o_speech_trigger);
KW_CONSTANTS(ds_type_list);

namespace {

// Pad icon sprites by button code - 32768 (position 0 repeats the first face button).
constexpr int kSwitchIcons[] = {1022, 1022, 1021, 1024, 1023, 1025, 1026, 1027, 1028,
                                1029, 1030, 1031, 1032, 1033, 1034, 1035, 1036};
constexpr int kPs4Icons[] = {1039, 1039, 1040, 1041, 1042, 1043, 1044, 1045, 1046, 1047,
                             1048, 1049, 1050, 1051, 1052, 1053, 1054, 1055, 1056};
constexpr int kDesktopIcons[] = {1004, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011,
                                 1012, 1013, 1014, 1015, 1016, 1017, 1018, 1019};
constexpr int kStationaryState = 13;
constexpr int kMoveState = 0;

template <size_t N>
Value icon_list(const int (&icons)[N]) {
  const Value list = ds_list_create();
  for (int icon : icons) ds_list_add(list, icon);
  return list;
}

}  // namespace

KW_EVENT(obj_text_tutorial, Create_0) {
  if (os_type == 21) {
    xbox_sprite_list = icon_list(kSwitchIcons);
  } else if (os_type == 14) {
    xbox_sprite_list = icon_list(kPs4Icons);
  } else {
    xbox_sprite_list = icon_list(kDesktopIcons);
  }
  button_sprites = 0;
  button_sprites_index = 0;
  button_sprite_frame = 0;
  button_sprite_max = 10;
  button_anim_index = 0;
  button_anim_speed = 30;
  menu_surface = -1;
  update_text = 1;
  text_id = "";
  flag_active = 0;
  first_step = 1;
  message = "";
  message_kbm = "";
  message_con = "";
  text_kbm = "";
  text_kbm_stripped = ".";
  text_con = "";
  text_con_stripped = "";
  substring_list = ds_list_create();
  replace_flag = 0;
  controller_prev = global::controller;
  single_line = 0;
  draw_alpha = 0;
  draw_alpha_increase = 0.05;
  kill_with_phone = 0;
  paragraph = 0;
  text_stripped = "";
  // Creators and the prompt builder set it to 1; until one has, a device change swaps nothing
  // (the step reads it from the first step on).
  replace_text = 0;
}

KW_EVENT(obj_text_tutorial, Step_0) {
  if (flag_active == 1) {
    button_anim_index += 1;
    if (button_anim_index >= button_anim_speed) {
      button_sprite_frame += 1;
      if (button_sprite_frame >= button_sprite_max) button_sprite_frame = 0;
      button_anim_index = 0;
    }
  }

  bool conversation = false;
  with (o_speech_parent) {
    if (flag_active == 1) conversation = true;
  }

  if (flag_active == 1 && first_step == 1) {
    if (global::language_index != 0) message = local_csv_translate(message);
    first_step = 0;
  }

  const bool inside = instance_exists(obj_player_parent) && visible.of(obj_player_parent) == 1 && !conversation &&
                      point_in_rectangle(x.of(obj_player_parent), y.of(obj_player_parent), x, y, x + sprite_width,
                                         y + sprite_height);
  if (inside) {
    scr_tutorial_update();
    flag_active = 1;
    if (state.of(obj_player_parent) == kStationaryState) state.of(obj_player_parent) = kMoveState;
  } else {
    flag_active = 0;
    update_text = 1;
  }

  if (controller_prev != global::controller && replace_text == 1) replace_flag = 1;
  controller_prev = global::controller;

  if (replace_text == 1 && replace_flag == 1) {
    if (global::controller == 1) {
      message = message_con.get();
      text_stripped = text_con_stripped.get();
      replace_flag = 0;
    } else if (global::controller == 0) {
      message = message_kbm.get();
      text_stripped = text_kbm_stripped.get();
      replace_flag = 0;
    }
  }

  if (flag_active == 1) {
    draw_alpha = clamp(draw_alpha + draw_alpha_increase, 0, 1);
  } else if (draw_alpha > 0) {
    draw_alpha -= draw_alpha_increase;
  }

  if (kill_with_phone == 1 && !instance_exists(o_speech_trigger)) instance_destroy();
}

KW_EVENT(obj_text_tutorial, Draw_0) {}

// The surface, and the two lists the panel made: nothing reads them once it is gone.
KW_EVENT(obj_text_tutorial, CleanUp_0) {
  if (surface_exists(menu_surface)) surface_free_safe(menu_surface);
  if (ds_exists(xbox_sprite_list, ds_type_list)) ds_list_destroy(xbox_sprite_list);
  if (ds_exists(substring_list, ds_type_list)) ds_list_destroy(substring_list);
}

}  // namespace xyl
