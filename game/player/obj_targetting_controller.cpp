// obj_targetting_controller: Dodor's e ability. It keeps the ability's cooldown (alarm 0) and, once
// the second e upgrade is bought, runs the aim: the first e press stops the world and the players,
// a second e press or a melee press fires one stunning bullet where the pointer (or right stick)
// points, and an aim left alone times out without a shot (alarm 1).
#include "game/player/AimControls.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(targetting, pause, dodor_e2_flag, sound_em, controller);
KW_INSTANCE_VARS(target_duration, target_damage, damage, _alpha, menu_surface, appPos, guix, guiy, circle_x0,
                 circle_x1, circle_x2, circle_x3, circle_y0, circle_y1, circle_y2, circle_y3, circle0_index,
                 circle1_index, circle2_index, circle3_index, circle0_threshold, circle1_threshold, circle2_threshold,
                 circle3_threshold, draw_x, draw_y, draw_alpha, attack_angle, state, stored_state, can_target,
                 allow_targeting, energy, e_energy_cost, target_cooldown, has_shot, shoot_sprite_index,
                 shoot_sprite_flag, shoot_height, stick_angle, lethal, create_sound, move_speed, creator);
KW_BUILTIN_VARS(x, y, id, alarm, room_speed, mouse_x, mouse_y, view_camera, view_xport, view_yport, direction,
                sprite_index, speed);
KW_FUNCTIONS(instance_exists, instance_create_layer, application_get_position, camera_get_view_x, camera_get_view_y,
             camera_get_view_width, camera_get_view_height, audio_play_sound_on, point_direction, script_execute);
KW_OBJECTS(obj_dodor, obj_player_parent, obj_bullet);

namespace {

constexpr int kStartSound = 34;
constexpr int kShotSound = 30;
constexpr int kBulletSprite = 706;
constexpr int kAimState = 6;        // scr_targetting_state
constexpr int kPickupState = 7;     // scr_pickup_state: carrying a body
constexpr int kNothingState = 178;  // scr_nothing_state
constexpr double kBulletSpeed = 15;

// The pointer in the 1920 x 1080 GUI through view 0. A view without a width or a height has no
// pointer to map: it counts as at the view's corner rather than dividing by zero.
void map_pointer() {
  const Value cam = view_camera[0];
  const Value vw = camera_get_view_width(cam);
  const Value vh = camera_get_view_height(cam);
  const Value gx = vw > 0 ? (mouse_x - camera_get_view_x(cam)) / vw * 1920 : Value(0);
  const Value gy = vh > 0 ? (mouse_y - camera_get_view_y(cam)) / vh * 1080 : Value(0);
  guix = appPos[0] + gx + view_xport[0];
  guiy = appPos[1] + gy + view_yport[0];
}

void reset_rings() {
  circle_x0 = guix;
  circle_y0 = guiy;
  circle_x1 = guix;
  circle_y1 = guiy;
  circle_x2 = guix;
  circle_y2 = guiy;
  circle_x3 = guix;
  circle_y3 = guiy;
  circle0_index = 0;
  circle1_index = 0;
  circle2_index = 0;
  circle3_index = 0;
  circle0_threshold = 60;
  circle1_threshold = 160;
  circle2_threshold = 175;
  circle3_threshold = 375;
}

// Dodor may aim: awake, not in a scene, off cooldown and allowed by the room.
bool may_aim() {
  return state.of(obj_dodor) != kNothingState && can_target.of(obj_dodor) && allow_targeting.of(obj_dodor);
}

void start_aim() {
  if (energy.of(obj_dodor) - e_energy_cost.of(obj_dodor) < 0) return;
  energy.of(obj_dodor) = energy.of(obj_dodor) - e_energy_cost.of(obj_dodor);
  audio_play_sound_on(global::sound_em, kStartSound, 0, 10);
  global::targetting = 1;
  alarm[1] = target_duration;
  with (obj_player_parent) {
    stored_state = state;
    state = kAimState;
    // The aiming pose is taken in this very step.
    script_execute(state);
  }
}

void end_aim() {
  alarm[1] = -1;
  can_target.of(obj_dodor) = 0;
  alarm[0] = target_cooldown.of(obj_dodor);
  aim_restore_player_state();
  global::targetting = 0;
}

void fire() {
  shoot_sprite_index.of(obj_player_parent) = 0;
  alarm.of(obj_player_parent)[11] = room_speed * 2;
  shoot_sprite_flag.of(obj_player_parent) = 1;
  const Value px = x.of(obj_player_parent);
  const Value gunY = y.of(obj_player_parent) - shoot_height.of(obj_player_parent);
  if (global::controller) {
    attack_angle = stick_angle.of(obj_player_parent);
  } else {
    attack_angle = point_direction(px, gunY, mouse_x, mouse_y);
  }
  audio_play_sound_on(global::sound_em, kShotSound, 0, 10);
  const Value bullet = instance_create_layer(px, gunY, "Instances", obj_bullet);
  direction.of(bullet) = attack_angle;
  sprite_index.of(bullet) = kBulletSprite;
  lethal.of(bullet) = 0;
  damage.of(bullet) = damage;
  create_sound.of(bullet) = 0;
  move_speed.of(bullet) = kBulletSpeed;
  speed.of(bullet) = 1;
  creator.of(bullet) = id.of(obj_player_parent);
}

}  // namespace

KW_EVENT(obj_targetting_controller, Create_0) {
  global::targetting = 0;
  // Dodor makes the controller in his own Create, once these are set.
  target_duration = target_duration.of(obj_dodor);
  damage = target_damage.of(obj_dodor);
  _alpha = 0;
  menu_surface = -1;
  appPos = application_get_position();
  map_pointer();
  reset_rings();
}

KW_EVENT(obj_targetting_controller, Alarm_0) { can_target.of(obj_dodor) = 1; }

// The aim ran out without a shot.
KW_EVENT(obj_targetting_controller, Alarm_1) {
  if (alarm[0] != -1) return;
  // Dodor gone by now (asleep in a zone, or left): the aim ends without a cooldown.
  if (instance_exists(obj_dodor)) {
    can_target.of(obj_dodor) = 0;
    alarm[0] = target_cooldown.of(obj_dodor);
  }
  aim_restore_player_state();
  global::targetting = 0;
  if (instance_exists(obj_player_parent)) {
    shoot_sprite_index.of(obj_player_parent) = 0;
    alarm.of(obj_player_parent)[11] = room_speed * 2;
  }
}

KW_EVENT(obj_targetting_controller, Step_0) {
  // Holds the players' shooting pose for the whole aim; with no player there is nothing to hold.
  if (global::targetting == 1 && instance_exists(obj_player_parent)) {
    has_shot.of(obj_player_parent) = 1;
    shoot_sprite_index.of(obj_player_parent) = shoot_sprite_index.of(obj_player_parent) - 1;
  }
  // The alarms counted down before this step: a halted world gives the step back.
  if (global::pause == 1) {
    if (alarm[0] > 0) alarm[0] = alarm[0] + 1;
    if (alarm[1] > 0) alarm[1] = alarm[1] + 1;
  }
  if (!instance_exists(obj_dodor)) return;
  if (aim_e_pressed()) {
    if (!global::dodor_e2_flag || state.of(obj_dodor) == kPickupState) return;
    appPos = application_get_position();
    map_pointer();
    reset_rings();
    draw_x = camera_get_view_x(view_camera[0]);
    draw_y = camera_get_view_y(view_camera[0]);
    draw_alpha = 0;
    if (!may_aim()) return;
    if (global::targetting == 0) {
      start_aim();
    } else {
      end_aim();
      fire();
    }
  } else if (aim_melee_pressed()) {
    if (global::dodor_e2_flag && may_aim() && state.of(obj_dodor) != kPickupState && global::targetting == 1) {
      end_aim();
      fire();
    }
  }
}

}  // namespace xyl
