// The stun: `scr_stunned` starts or lengthens the stun countdown (alarm 11, whose event ends it),
// `scr_stunned_state` holds a stunned enemy still with its mark and a standing sprite, and
// `scr_hit_pause` halts the world for a moment with the player parked in the idle state.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(pause, previous_state);
KW_INSTANCE_VARS(stun_duration_temp, stun_duration, see_time, enemy_type, base_state, prev_state, height, stun_sprite,
                 sprite_list, sprite_list_idle, state);
KW_BUILTIN_VARS(x, y, id, alarm, hspeed, vspeed, sprite_index, sprite_height, image_index, room_speed);
KW_FUNCTIONS(path_end, sprite_get_yoffset, point_direction, ds_list_find_value, instance_exists);
KW_SCRIPTS(scr_spawn_mark, scr_check_collisions);
KW_OBJECTS(obj_player_parent, obj_exclamation, obj_question, obj_main);

namespace {

constexpr int kAggro = 35;     // scr_aggro_state
constexpr int kAttack = 36;    // scr_enemy_attack_state_list
constexpr int kStunned = 177;  // scr_stunned_state
constexpr int kIdle = 178;     // scr_nothing_state
constexpr int kMarkSteps = 180;

// Right, up, left, down; an angle outside [0, 360) is in no sector (-1).
int facing_sector(const Value& d) {
  if ((d >= 325 && d < 360) || (d >= 0 && d < 35)) return 0;
  if (d >= 35 && d < 145) return 1;
  if (d >= 145 && d < 215) return 2;
  if (d >= 215 && d < 325) return 3;
  return -1;
}

Value middle(const Value& feet, const Value& sprite, const Value& sprite_h) {
  return feet - sprite_get_yoffset(sprite) + sprite_h / 2;
}

// One mark per stun, on its first step: a permanent mark made every step would stack one more
// above the enemy each step, all of them living as long as the enemy.
void stun_mark() {
  if (base_state == kAggro && prev_state != kAggro && prev_state != kAttack && prev_state != kStunned) {
    scr_spawn_mark(id, obj_exclamation, height, kMarkSteps, 1);
  } else if (base_state != kAggro) {
    scr_spawn_mark(id, obj_question, height, kMarkSteps, 1);
  }
}

void standing_sprite(const Value& own_middle, const Value& player_x, const Value& player_middle) {
  if (prev_state == kAggro || prev_state == kAttack) {
    const int k = facing_sector(point_direction(x, own_middle, player_x, player_middle));
    if (k >= 0) sprite_index = ds_list_find_value(sprite_list_idle, k);
  } else {
    for (int k = 0; k < 4; ++k) {
      if (sprite_index == ds_list_find_value(sprite_list, k)) {
        sprite_index = ds_list_find_value(sprite_list_idle, k);
        break;
      }
    }
  }
}

}  // namespace

KW_SCRIPT(scr_stunned) {
  stun_duration_temp = argument.at(0);
  // A shorter stun never shortens a running one; a longer one restarts at its own length.
  if (stun_duration_temp > alarm[11]) {
    alarm[11] = stun_duration_temp;
    stun_duration = stun_duration_temp;
  }
  return 0;
}

KW_SCRIPT(scr_stunned_state) {
  see_time = 0;
  path_end();
  hspeed = 0;
  vspeed = 0;
  const Value own_middle = middle(y, sprite_index, sprite_height);
  const Value player_x = x.of(obj_player_parent);
  const Value player_middle =
      middle(y.of(obj_player_parent), sprite_index.of(obj_player_parent), sprite_height.of(obj_player_parent));
  // A stunned alarm runner never presses the panel it was at.
  if (enemy_type == "alarm") alarm[1] = -1;
  if (stun_sprite) {
    stun_mark();
    standing_sprite(own_middle, player_x, player_middle);
    stun_sprite = 0;
  }
  image_index = 0;
  scr_check_collisions();
  return 0;
}

KW_SCRIPT(scr_hit_pause) {
  const Value seconds = argument.at(0);
  global::pause = 1;
  alarm.of(obj_main)[1] = seconds * room_speed;
  if (instance_exists(obj_player_parent)) {
    global::previous_state = state.of(obj_player_parent);
    state.of(obj_player_parent) = kIdle;
  }
  return 0;
}

}  // namespace xyl
