// obj_bot_big: the big robot with a missile turret. It watches ahead through a cone that follows
// its facing and behind through a second cone that sweeps from side to side; its Step keeps the
// sight tests' facing list on both, picks the death and body sprites by facing, turns the sprite
// towards the player while attacking, and keeps its own previous position (the enemy parent
// leaves that to it). It dies in two explosions.
#include "game/enemies/RobotParts.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(sound_em);
KW_INSTANCE_VARS(damage, attack_desig, designation, character, aggroed, mine_aggro, has_shot, attack_speed, shoot_range,
                 ammo_clip, ammo_clip_size, ammo_capacity, reloading, bullet_cooldown_def, bullet_cooldown_aggro,
                 bullet_cooldown, bullet_spread, angle_spread, bullet_amount, bullet_loudness, center_y, height,
                 ammo_flag, attack_angle, health_y, life_type, move_speed_def, image_speed_def, shadow_x_scale,
                 shadow_ratio, shadow_y_shift, body_shadow, sight_angle_def, sight_angle, sight_angle_def_2,
                 sight_angle_2, sight_angle_list, move_angle_list, move_angle, vision_cone_1, vision_cone_2, cone_angle,
                 shoot_light, swivel_threshold, swivel_index, swivel_speed_base, swivel_speed, swivel_switch,
                 sprite_list_idle, sprite_list, sprite_death, sprite_body, sound_list_shoot, state, x_prev, y_prev,
                 step_current, step_index, body_flag, explosion_1, explosion_2);
KW_BUILTIN_VARS(x, y, id, image_speed, image_index, sprite_index, room_speed);
KW_FUNCTIONS(abs, floor, point_direction, instance_exists, instance_create_layer, ds_list_set, ds_list_find_value,
             ds_list_destroy, audio_play_sound_on);
KW_OBJECTS(obj_vision_cone, obj_vision_cone_bigbot, obj_player_parent, obj_turret_exp);

namespace {

constexpr int kAttack = 36;  // scr_enemy_attack_state_list
constexpr double kExplosionSound = 132;

// The facing of a direction: 0 right from 325 to 35 degrees, 1 up, 2 left from 145 to 215, 3 down.
int facing(const Value& dir) {
  if (dir >= 35 && dir < 145) return 1;
  if (dir >= 145 && dir < 215) return 2;
  if (dir >= 215 && dir < 325) return 3;
  return 0;
}

// While attacking, the legs and body turn to the player: walking when the robot moved during the
// last step, standing otherwise.
void face_the_player() {
  const bool moved = x != x_prev || y != y_prev;
  const Value dir = point_direction(x, y, x.of(obj_player_parent), y.of(obj_player_parent));
  const int k = facing(dir);
  if (moved) {
    sprite_index = ds_list_find_value(sprite_list, k);
    step_current = floor(image_index);
    if ((step_current == 0 || step_current == 4) && step_current != step_index) step_index = step_current;
  } else {
    sprite_index = ds_list_find_value(sprite_list_idle, k);
    step_current = floor(image_index);
  }
}

Value explosion(const Value& ex, const Value& ey, double sprite) {
  const Value made = instance_create_layer(ex, ey, "Instances", obj_turret_exp);
  sprite_index.of(made) = sprite;
  return made;
}

}  // namespace

KW_EVENT(obj_bot_big, Create_0) {
  event_inherited();
  robot_hit_points(70, 0.333333333333333);
  damage = 30;
  attack_desig = "spiderbot_ranged";
  designation = "enemy";
  character = "bigbot";
  aggroed = 0;
  mine_aggro = 0;
  has_shot = 0;
  attack_speed = 10;
  shoot_range = 350;
  ammo_clip = 1;
  ammo_clip_size = 1;
  ammo_capacity = 100000;
  reloading = 0;
  bullet_cooldown_def = room_speed / 2;
  bullet_cooldown_aggro = room_speed / 6;
  bullet_cooldown = bullet_cooldown_def;
  bullet_spread = 0;
  angle_spread = 0;
  bullet_amount = 1;
  bullet_loudness = 225;
  center_y = 23;
  height = 55;
  ammo_flag = 0;
  attack_angle = 0;
  health_y = 105;
  life_type = "robot";
  move_speed_def = 2;
  image_speed_def = move_speed_def / (move_speed_def * 1.75);
  image_speed = image_speed_def / move_speed_def;
  shadow_x_scale = 1.8;
  shadow_ratio = 1.2;
  shadow_y_shift = 0;
  body_shadow = 1;
  sight_angle_def = 80;
  sight_angle = sight_angle_def;
  sight_angle_def_2 = 55;
  sight_angle_2 = sight_angle_def_2;
  sight_angle_list = robot_list({sight_angle, sight_angle_2});
  move_angle_list = robot_list({0, 180});
  robot_drop_parent_cone();
  vision_cone_1 = robot_cone(obj_vision_cone, 0);
  vision_cone_2 = robot_cone(obj_vision_cone_bigbot, 180);
  cone_angle = 180;
  shoot_light = robot_shoot_light();
  swivel_threshold = 45;
  swivel_index = 0;
  swivel_speed_base = 0.7;
  swivel_speed = swivel_speed_base;
  swivel_switch = 1;
  sprite_list_idle = robot_list({485, 486, 487, 488});
  sprite_list = robot_list({477, 480, 479, 478});
  sprite_death = 481;
  sprite_body = 482;
  robot_step_sounds(129, 131);
  sound_list_shoot = robot_list({122, 123, 124});
}

KW_EVENT(obj_bot_big, Step_0) {
  // The rear cone sweeps to either side of straight behind, turning once past the threshold.
  if (abs(swivel_index) < swivel_threshold) {
    swivel_index = swivel_index + swivel_speed * swivel_switch;
  } else {
    swivel_switch = -swivel_switch;
    swivel_index = swivel_index + swivel_speed * swivel_switch;
  }
  cone_angle = (move_angle - 180) + swivel_index;
  move_angle.of(vision_cone_1) = move_angle;
  move_angle.of(vision_cone_2) = cone_angle;
  ds_list_set(move_angle_list, 0, move_angle.of(vision_cone_1));
  ds_list_set(move_angle_list, 1, move_angle.of(vision_cone_2));
  if (move_angle > 90 && move_angle < 270) {
    sprite_death = 483;
    sprite_body = 484;
  } else {
    sprite_death = 481;
    sprite_body = 482;
  }
  event_inherited();
  // Killed in the parent's Step: its lists went with it, and there is nothing left to turn.
  if (!instance_exists(id)) return;
  if (state == kAttack && instance_exists(obj_player_parent)) face_the_player();
  x_prev = x;
  y_prev = y;
}

KW_EVENT(obj_bot_big, Alarm_3) {
  ammo_clip = ammo_clip_size;
  reloading = 0;
}

KW_EVENT(obj_bot_big, Destroy_0) {
  event_inherited();
  if (body_flag == 1) {
    explosion_1 = explosion(x + 8, y - 20, 528);
    explosion_2 = explosion(x - 6, y - 25, 529);
    audio_play_sound_on(global::sound_em, kExplosionSound, 0, 100);
  }
}

// The facing, sight-angle and sprite lists are the robot's alone: nothing else would free them.
KW_EVENT(obj_bot_big, CleanUp_0) {
  event_inherited();
  ds_list_destroy(sound_list_shoot);
  ds_list_destroy(move_angle_list);
  ds_list_destroy(sight_angle_list);
  ds_list_destroy(sprite_list_idle);
  ds_list_destroy(sprite_list);
}

}  // namespace xyl
