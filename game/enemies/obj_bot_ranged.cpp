// obj_bot_ranged: the ranged spider robot. Two opposite cones sweep round once every scanning
// cycle while a head on its body turns with them; a gun arm points at the player while it is
// hostile. Its Draw drives the sweep (the cones, the sight tests' facing list and the head) and
// draws the body, head and arm; the sweep stands still while the robot is stunned, the game is
// held, it watches a hologram or it pauses on its patrol.
#include "game/enemies/RobotParts.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(sound_em, pause, targetting);
KW_INSTANCE_VARS(move_speed_def, damage, attack_desig, designation, aggroed, mine_aggro, has_shot, attack_speed,
                 reload_time, ammo_clip, ammo_clip_size, ammo_capacity, reloading, bullet_cooldown_def,
                 bullet_cooldown_aggro, bullet_cooldown, bullet_spread, angle_spread, bullet_amount, bullet_loudness,
                 center_y, height, ammo_flag, shoot_light, rotate_index, rotate_speed, rotate_max, life_type,
                 image_speed_def, shadow_x_scale, shadow_ratio, shadow_y_shift, shadow_threshold, body_shadow,
                 sight_angle_def, sight_angle, sight_angle_rotate_speed, step_index, move_angle_list, move_angle,
                 vision_cone_1, vision_cone_2, gun_direction, sprite_list_idle, sprite_list, sprite_death, sprite_body,
                 sound_list_swish, state, perceive_holo, patrol_pause_flag, hit, taser_hit, hit_after, taser_hit_after,
                 _uniSeed, _seed, body_flag);
KW_BUILTIN_VARS(x, y, image_index, room_speed);
KW_FUNCTIONS(floor, instance_exists, point_direction, random_range, ds_list_set, ds_list_create, ds_list_add,
             ds_list_destroy, draw_sprite, draw_sprite_ext, shader_set, shader_reset, shader_get_uniform,
             shader_set_uniform_f, audio_play_sound_on);
KW_OBJECTS(obj_vision_cone_spiderbot_quad, obj_player_parent);

namespace {

constexpr int kAggro = 35;     // scr_aggro_state
constexpr int kAttack = 36;    // scr_enemy_attack_state_list
constexpr int kStunned = 177;  // scr_stunned_state
constexpr double kHeadSprite = 504;
constexpr double kArmSprite = 505;
constexpr double kFlashShader = 3;
constexpr double kAfterGlowShader = 0;
constexpr double kTaserShader = 2;
constexpr double kWhite = 16777215;
constexpr double kDeathSound = 134;

bool sweep_may_run() {
  return state != kStunned && global::pause == 0 && global::targetting == 0 && perceive_holo == 0 &&
         patrol_pause_flag == 0;
}

// The head and arm show the hit and stun flashes of the body beneath them; false: no shader.
bool set_flash_shader() {
  if (hit || taser_hit) {
    shader_set(kFlashShader);
  } else if (state == kStunned && !taser_hit_after) {
    shader_set(kAfterGlowShader);
  } else if (hit_after) {
    shader_set(kAfterGlowShader);
  } else if (taser_hit_after) {
    _uniSeed = shader_get_uniform(kTaserShader, "u_seed");
    _seed = random_range(-100, 100);
    shader_set(kTaserShader);
    shader_set_uniform_f(_uniSeed, _seed);
  } else {
    return false;
  }
  return true;
}

}  // namespace

KW_EVENT(obj_bot_ranged, Create_0) {
  event_inherited();
  move_speed_def = 2.5;
  robot_hit_points(55, 1.0 / 3);
  damage = 8;
  attack_desig = "spiderbot_ranged";
  designation = "enemy";
  aggroed = 0;
  mine_aggro = 0;  // its quad cones read it to hide once it has locked on
  has_shot = 0;
  attack_speed = 10;
  reload_time = room_speed / 1.5;
  ammo_clip = 3;
  ammo_clip_size = 3;
  ammo_capacity = 100000;
  reloading = 0;
  bullet_cooldown_def = 8;
  bullet_cooldown_aggro = room_speed / 6;
  bullet_cooldown = bullet_cooldown_def;
  bullet_spread = 0;
  angle_spread = 0;
  bullet_amount = 1;
  bullet_loudness = 225;
  center_y = 23;
  height = 40;
  ammo_flag = 0;
  shoot_light = robot_shoot_light();
  rotate_index = 0;
  rotate_speed = 0.08;
  rotate_max = 26;
  life_type = "robot";
  image_speed_def = move_speed_def / 1.75;
  shadow_x_scale = 1.5;
  shadow_ratio = 1.1;
  shadow_y_shift = 2;
  shadow_threshold = 0;
  body_shadow = 1;
  sight_angle_def = 40;
  sight_angle = sight_angle_def;
  sight_angle_rotate_speed = Value(360) / (rotate_max / rotate_speed);
  step_index = 0;
  move_angle_list = robot_list({0, 180});
  robot_drop_parent_cone();
  vision_cone_1 = robot_cone(obj_vision_cone_spiderbot_quad, 0);
  vision_cone_2 = robot_cone(obj_vision_cone_spiderbot_quad, 180);
  gun_direction = 270;
  sprite_list_idle = robot_list({497, 497, 497, 497});
  sprite_list = robot_list({498, 501, 499, 500});
  sprite_death = 502;
  sprite_body = 503;
  sound_list_swish = ds_list_create();
  for (double sound = 91; sound <= 100; ++sound) ds_list_add(sound_list_swish, sound);
  robot_step_sounds(111, 120);
}

KW_EVENT(obj_bot_ranged, Alarm_3) {
  ammo_clip = ammo_clip_size;
  reloading = 0;
}

KW_EVENT(obj_bot_ranged, Draw_0) {
  event_inherited();
  const bool sweep = sweep_may_run();
  if (sweep) {
    move_angle.of(vision_cone_1) = move_angle.of(vision_cone_1) + sight_angle_rotate_speed;
    move_angle.of(vision_cone_2) = move_angle.of(vision_cone_2) + sight_angle_rotate_speed;
  }
  ds_list_set(move_angle_list, 0, move_angle.of(vision_cone_1));
  ds_list_set(move_angle_list, 1, move_angle.of(vision_cone_2));
  // A new cycle starts the cones from their first directions again; the list keeps this frame's.
  if (rotate_index == 0) {
    move_angle.of(vision_cone_1) = 0;
    move_angle.of(vision_cone_2) = 180;
  }
  const Value frame = floor(image_index);
  const Value head_offset = (frame == 2 || frame == 5) ? -1 : 0;
  // With no player left to aim at the arm keeps its direction rather than stopping the game.
  if ((state == kAggro || state == kAttack) && instance_exists(obj_player_parent)) {
    gun_direction = point_direction(x, y, x.of(obj_player_parent), y.of(obj_player_parent));
  }
  const Value arm_lift = (frame == 2 || frame == 5) ? 1 : 0;
  const Value arm_shift = (gun_direction < 45 || gun_direction > 235) ? 1 : 0;
  const bool shaded = set_flash_shader();
  draw_sprite(kHeadSprite, floor(rotate_index), x, y + head_offset);
  draw_sprite_ext(kArmSprite, 0, x + arm_shift, y - 24 - arm_lift, 1, 1, gun_direction, kWhite, 1);
  if (shaded) shader_reset();
  if (sweep) {
    rotate_index = rotate_index + rotate_speed;
    if (rotate_index >= rotate_max) rotate_index = 0;
  }
}

KW_EVENT(obj_bot_ranged, Destroy_0) {
  event_inherited();
  if (body_flag == 1) audio_play_sound_on(global::sound_em, kDeathSound, 0, 100);
}

// The facing list is the robot's alone: nothing else would ever free it.
KW_EVENT(obj_bot_ranged, CleanUp_0) {
  event_inherited();
  ds_list_destroy(sprite_list_idle);
  ds_list_destroy(sprite_list);
  ds_list_destroy(sound_list_swish);
  ds_list_destroy(move_angle_list);
}

}  // namespace xyl
