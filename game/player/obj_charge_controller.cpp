// obj_charge_controller: Ziv's aimed charge once his first e upgrade is bought. The first e press
// starts an aim (the world holds still while `targetting` is 1), a second e press or a melee press
// launches the charge toward the pointer, and an aim left alone times out; a cooldown follows
// every aim. While an aim runs it rings the living things near the player.
#include "game/player/AimControls.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(targetting, pause, ziv_e1_flag, sound_em, expert_flag_temp);
KW_INSTANCE_VARS(target_duration, circle_width_index, circle_width_max, circle_increase, state, stored_state,
                 can_target, allow_targeting, energy, e_energy_cost, target_cooldown, charge_sprite_angle,
                 charge_start_x, charge_start_y, can_charge, charge_duration, charge_cooldown, shoot_sprite_index);
KW_BUILTIN_VARS(x, y, alarm, room_speed, hspeed, vspeed, mouse_x, mouse_y);
KW_FUNCTIONS(instance_exists, instance_create_layer, instance_create_depth, audio_play_sound_on, audio_is_playing,
             audio_stop_sound, point_direction, point_distance, lengthdir_x, lengthdir_y, script_execute,
             draw_set_alpha, draw_set_colour, make_colour_rgb);
KW_SCRIPTS(draw_circle_width_scripts);
KW_OBJECTS(obj_ziv, obj_player_parent, obj_life_parent, obj_player_hitbox_parent, obj_charge_dust, obj_charge_target);

namespace {

constexpr int kAimSound = 51;
constexpr int kLaunchSound = 50;
constexpr int kChargeState = 1;    // scr_charge_state
constexpr int kAimState = 6;       // scr_targetting_state
constexpr int kPickupState = 7;    // scr_pickup_state
constexpr int kNothingState = 178;  // scr_nothing_state
constexpr double kChargeReach = 1000;  // pixels beyond the pointer at which the charge mark lies
constexpr double kRingReach = 300;     // pixels from the player's hitbox within which things are ringed
constexpr int kWhite = 16777215;

bool gate_open() {
  if (!global::ziv_e1_flag) return false;
  if (!instance_exists(obj_ziv)) return false;
  const Value zivState = state.of(obj_ziv);
  if (zivState == kNothingState || zivState == kPickupState) return false;
  return can_target.of(obj_ziv) && allow_targeting.of(obj_ziv);
}

void stop_aim_sound() {
  if (audio_is_playing(kAimSound)) audio_stop_sound(kAimSound);
}

void start_aim() {
  audio_play_sound_on(global::sound_em, kAimSound, 0, 10);
  energy.of(obj_ziv) = energy.of(obj_ziv) - e_energy_cost.of(obj_ziv);
  global::targetting = 1;
  alarm[1] = target_duration;
  with (obj_player_parent) {
    charge_sprite_angle = point_direction(x, y, mouse_x, mouse_y);
    stored_state = state;
    state = kAimState;
    // The aiming pose is taken in this very step.
    script_execute(state);
  }
}

void end_aim() {
  alarm[1] = -1;
  can_target.of(obj_ziv) = 0;
  alarm[0] = target_cooldown.of(obj_ziv);
  stop_aim_sound();
  aim_restore_player_state();
  global::targetting = 0;
}

void launch_charge() {
  with (obj_ziv) {
    instance_create_layer(x, y, "Instances", obj_charge_dust);
    audio_play_sound_on(global::sound_em, kLaunchSound, 0, 10);
    charge_start_x = x;
    charge_start_y = y;
    vspeed = 0;
    hspeed = 0;
    // From the pointer also after a pad press.
    const Value d = point_direction(x, y, mouse_x, mouse_y);
    instance_create_depth(mouse_x + lengthdir_x(kChargeReach, d), mouse_y + lengthdir_y(kChargeReach, d), 0,
                          obj_charge_target);
    stored_state = 0;
    state = kChargeState;
    can_charge = 0;
    alarm[1] = charge_duration;
    alarm[4] = charge_cooldown;
  }
}

}  // namespace

KW_EVENT(obj_charge_controller, Create_0) {
  global::targetting = 0;
  target_duration = target_duration.of(obj_ziv);
  circle_width_max = 100;
  circle_width_index = 0;
  circle_increase = 0.65;
}

KW_EVENT(obj_charge_controller, Step_0) {
  // The alarms counted down before this step: a halted world gives the step back.
  if (global::pause == 1) {
    if (alarm[0] > 0) alarm[0] = alarm[0] + 1;
    if (alarm[1] > 0) alarm[1] = alarm[1] + 1;
  }
  const bool e = aim_e_pressed();
  if (!e && !aim_melee_pressed()) return;
  if (!gate_open()) return;
  if (e) {
    if (global::targetting == 0) {
      if (energy.of(obj_ziv) - e_energy_cost.of(obj_ziv) >= 0) start_aim();
    } else {
      end_aim();
      launch_charge();
    }
  } else if (global::targetting == 1) {
    end_aim();
    launch_charge();
  }
}

// The aim ran out without a launch.
KW_EVENT(obj_charge_controller, Alarm_1) {
  if (alarm[0] != -1) return;
  if (instance_exists(obj_ziv)) {
    can_target.of(obj_ziv) = 0;
    alarm[0] = target_cooldown.of(obj_ziv);
  }
  aim_restore_player_state();
  global::targetting = 0;
  if (instance_exists(obj_player_parent)) {
    shoot_sprite_index.of(obj_player_parent) = 0;
    alarm.of(obj_player_parent)[11] = room_speed * 2;
    alarm.of(obj_player_parent)[1] = charge_duration.of(obj_player_parent);
    alarm.of(obj_player_parent)[4] = charge_cooldown.of(obj_player_parent);
  }
  stop_aim_sound();
}

KW_EVENT(obj_charge_controller, Alarm_0) { can_target.of(obj_ziv) = 1; }

KW_EVENT(obj_charge_controller, Draw_0) {
  if (global::targetting != 1) {
    circle_width_index = 0;
    return;
  }
  global::expert_flag_temp = 1;
  // Rings are measured from the player's hitbox; without one there is nothing to ring around.
  if (instance_exists(obj_player_hitbox_parent)) {
    const Value hx = x.of(obj_player_hitbox_parent);
    const Value hy = y.of(obj_player_hitbox_parent);
    const Value radius = circle_width_index;
    const Value alpha = (circle_width_max - circle_width_index) / circle_width_max;
    with (obj_life_parent) {
      if (point_distance(x, y, hx, hy) < kRingReach) {
        draw_set_alpha(alpha);
        draw_set_colour(make_colour_rgb(251, 73, 52));
        draw_circle_width_scripts(x, y, radius, 1, 16);
        draw_set_alpha(1);
        draw_set_colour(kWhite);
      }
    }
  }
  circle_width_index = circle_width_index + circle_increase;
  if (circle_width_index >= circle_width_max) circle_width_index = 0;
}

// Nothing on the GUI layer.
KW_EVENT(obj_charge_controller, Draw_64) {}

}  // namespace xyl
