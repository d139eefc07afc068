// obj_ziv_boxing_timer: ends Ziv's boxing fight. Once the announcer's introduction has closed,
// Ziv charges his opponent once with the camera following him; 2.5 seconds later the camera
// parks on the timer and the announcer's closing box opens, whose closing fades the scene out.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(sound_em);
KW_INSTANCE_VARS(has_charged, creator, charge_start_x, charge_start_y, state, can_charge, charge_duration,
                 charge_cooldown, message_item, message_list, q_draw, e_draw, f_draw, p_draw, gun_draw, menu_draw,
                 flag_active, spawn_dim, dim_music_flag, dim_sound_flag, dim_ambience_flag, portrait_name,
                 portrait_sprite);
KW_BUILTIN_VARS(x, y, hspeed, vspeed, alarm, room_speed);
KW_FUNCTIONS(instance_exists, instance_destroy, instance_create_layer, instance_create_depth, ds_list_add,
             audio_play_sound_on);
KW_OBJECTS(obj_dialogue, obj_ziv, obj_cleaver, obj_camera_snap, obj_charge_dust, obj_charge_target);

namespace {
constexpr int kChargeSound = 50;
constexpr int kAnnouncerPortrait = 890;
constexpr int kChargeState = 1;
constexpr const char* kClosingLine1 = "*Ahem.* \"All right, show's over, folks. No refunds.\"";
constexpr const char* kClosingLine2 = "\"What the fuck, Ziv...\"";
}  // namespace

KW_EVENT(obj_ziv_boxing_timer, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_ziv_boxing_timer, Create_0) { has_charged = 0; }

// The charge needs both fighters: without Ziv or his opponent the timer waits (idle) rather than
// reading a position nobody has.
KW_EVENT(obj_ziv_boxing_timer, Step_0) {
  if (instance_exists(obj_dialogue) || has_charged != 0) return;
  if (!instance_exists(obj_ziv) || !instance_exists(obj_cleaver)) return;
  if (instance_exists(obj_camera_snap)) instance_destroy(obj_camera_snap);
  const Value point = instance_create_layer(x.of(obj_ziv), y.of(obj_ziv), "Instances", obj_camera_snap);
  creator.of(point) = obj_ziv;
  instance_create_layer(x, y, "Instances", obj_charge_dust);
  with (obj_ziv) {
    instance_create_layer(x, y, "Instances", obj_charge_dust);
    audio_play_sound_on(global::sound_em, kChargeSound, false, 10);
    charge_start_x = x;
    charge_start_y = y;
    vspeed = 0;
    hspeed = 0;
    instance_create_depth(x.of(obj_cleaver) - 15, y.of(obj_cleaver), 0, obj_charge_target);
    state = kChargeState;
    can_charge = 0;
    alarm[1] = charge_duration;
    alarm[4] = charge_cooldown;
  }
  has_charged = 1;
  alarm[0] = room_speed * 2.5;
}

KW_EVENT(obj_ziv_boxing_timer, Alarm_0) {
  const Value box = instance_create_layer(100, 100, "Instances", obj_dialogue);
  if (instance_exists(obj_camera_snap)) instance_destroy(obj_camera_snap);
  instance_create_layer(x, y, "Instances", obj_camera_snap);
  message_item.of(box)[0] = kClosingLine1;
  message_item.of(box)[1] = kClosingLine2;
  ds_list_add(message_list.of(box), message_item.of(box)[0], message_item.of(box)[1]);
  q_draw.of(box) = 0;
  e_draw.of(box) = 0;
  f_draw.of(box) = 0;
  p_draw.of(box) = 0;
  gun_draw.of(box) = 0;
  menu_draw.of(box) = 0;
  flag_active.of(box) = 1;
  spawn_dim.of(box) = 1;
  dim_music_flag.of(box) = 0;
  dim_sound_flag.of(box) = 0;
  dim_ambience_flag.of(box) = 0;
  portrait_name.of(box) = "Announcer";
  portrait_sprite.of(box) = kAnnouncerPortrait;
}

}  // namespace xyl
