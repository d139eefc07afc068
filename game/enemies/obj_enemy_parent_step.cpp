// obj_enemy_parent's per-step upkeep around its state machine: death, the freeze while the player
// aims or the game is paused, the delayed hostile noise, the turn towards a hologram, the speeds of
// the calm states, the emitter, the smoke check, the state script, and the facing and sprite that
// follow from the movement. The End Step re-arms the smoke bark and marks an enemy placed
// investigating; the Draw is the living-entity base's.
#include <cmath>

#include "game/enemies/EnemyTurn.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(targetting, pause, sound_volume);
KW_INSTANCE_VARS(hit_by_smoke, hit_by_bolter, hit_by_baton, hp, cx, cy, targeted, hovered, create_aggro_sound,
                 create_aggro_index, create_aggro_threshold, noise, state, holo_rotate, move_angle, move_angle_temp,
                 sprite_list, sprite_list_idle, perceive_holo, holo_x, holo_y, patrol_pause_flag, investigating,
                 move_speed_def, image_speed_def, enemy_em, x_prev, y_prev, attack_desig, character, first_smoke,
                 aggro_sound, first_step, first_step_index, first_step_threshold, height);
KW_BUILTIN_VARS(x, y, id, alarm, image_speed, path_speed, sprite_index);
KW_FUNCTIONS(instance_destroy, script_execute, ds_list_find_value, point_direction, angle_difference, abs,
             audio_emitter_gain, audio_emitter_position);
KW_SCRIPTS(achievement_set, scr_create_sound, scr_set_sprite_list, scr_enemy_smoke, scr_spawn_mark);

namespace {

constexpr int kPatrol = 33;       // scr_patrol_state
constexpr int kInvestigate = 34;  // scr_investigate_state
constexpr int kAttack = 36;       // scr_enemy_attack_state_list
constexpr int kAlarmRun = 38;     // scr_alarm_state
constexpr int kStunned = 177;     // scr_stunned_state
constexpr int kHostileNoise = 2;
constexpr int kQuestionMark = 2;  // obj_question
constexpr int kMarkSteps = 180;

// The facing quadrant of an angle (0 right, 1 up, 2 left, 3 down); -1 outside 0 to 360.
int quadrant(const Value& angle) {
  if ((angle >= 325 && angle < 360) || (angle >= 0 && angle < 35)) return 0;
  if (angle >= 35 && angle < 145) return 1;
  if (angle >= 145 && angle < 215) return 2;
  if (angle >= 215 && angle < 325) return 3;
  return -1;
}

// Alarms 1 and 11 lose no time while the world stands still; the others keep running. One at 0
// has just fired (the runner turns it off next step): winding it up again would fire it again.
void hold_alarm(int n) {
  if (alarm[n] > 0) alarm[n] = alarm[n] + 1;
}

void answer_noise_request() {
  if (global::targetting == 0 && global::pause == 0 && state != kStunned) {
    create_aggro_index = create_aggro_index + 1;
  } else if (state == kStunned) {
    create_aggro_index = 0;
  }
  if (create_aggro_index >= create_aggro_threshold) {
    scr_create_sound(noise, x, y, kHostileNoise, id, 0, 0);
    create_aggro_sound = 0;
  }
}

// Up to 5 degrees a step the shorter way; within 5 degrees it faces the hologram.
void turn_towards_hologram() {
  move_angle = enemy_turn_step(move_angle, move_angle_temp, 5, 5);
  if (abs(angle_difference(move_angle, move_angle_temp)) < 5) {
    move_angle = move_angle_temp;
    holo_rotate = 0;
  }
  const int k = quadrant(move_angle);
  if (k >= 0) sprite_index = ds_list_find_value(sprite_list, k);
}

void set_calm_speeds() {
  path_speed = move_speed_def / 3;
  image_speed = image_speed_def / 2;
}

void set_speeds_by_situation() {
  const bool calm = !investigating && !perceive_holo && !holo_rotate;
  if (perceive_holo && (state == kPatrol || state == kInvestigate)) {
    image_speed = 0;
    path_speed = 0;
    move_angle = point_direction(x, y, holo_x, holo_y);
    scr_set_sprite_list(sprite_list, sprite_list_idle, holo_x, holo_y);
  } else if (state == kPatrol && patrol_pause_flag) {
    image_speed = 0;
    path_speed = 0;
  } else if (state == kPatrol && calm) {
    set_calm_speeds();
  } else if (state == kInvestigate && calm) {
    set_calm_speeds();
  } else if (state == kAlarmRun) {
    path_speed = move_speed_def;
    image_speed = image_speed_def;
  }
}

}  // namespace

KW_EVENT(obj_enemy_parent, Step_0) {
  if (hit_by_smoke == 1 && hit_by_bolter == 1 && hit_by_baton == 1) achievement_set("triple_crown");
  // Before the freeze: an enemy that dies while the world stands still goes at once.
  if (hp <= 0) {
    instance_destroy();
    return;
  }
  cx = x;
  cy = y;
  if (global::targetting == 1 || global::pause == 1) {
    image_speed = 0;
    path_speed = 0;
    hold_alarm(1);
    hold_alarm(11);
    return;
  }
  if (global::targetting == 0) {
    targeted = 0;
    hovered = 0;
  }
  if (create_aggro_sound == 1) answer_noise_request();
  if (holo_rotate) turn_towards_hologram();
  set_speeds_by_situation();
  audio_emitter_gain(enemy_em, global::sound_volume);
  audio_emitter_position(enemy_em, x, y, 0);
  event_inherited();
  scr_enemy_smoke();
  script_execute(std::trunc(state.get().real()));
  if (x != x_prev || y != y_prev) move_angle = point_direction(x_prev, y_prev, x, y);
  if (state != kAttack || attack_desig == "spiderbot_melee" || attack_desig == "spiderbot_ranged") {
    scr_set_sprite_list(sprite_list, sprite_list_idle, x_prev, y_prev);
  }
  // The big robot keeps its previous position itself.
  if (character != "bigbot") {
    x_prev = x;
    y_prev = y;
  }
}

KW_EVENT(obj_enemy_parent, Step_2) {
  if (first_smoke == 1) aggro_sound = 0;
  if (first_step == 1) {
    if (first_step_index == first_step_threshold) {
      if (state == kInvestigate) scr_spawn_mark(id, kQuestionMark, height, kMarkSteps, 1);
      first_step = 0;
    }
    first_step_index = first_step_index + 1;
  }
}

KW_EVENT(obj_enemy_parent, Draw_0) { event_inherited(); }

}  // namespace xyl
