// obj_enemy_parent: the parent of every guard, robot, mine and turret. Its Create gives each enemy
// its whole set of parameters (perception, movement, combat, sound, body), links the companions
// that follow it (hitbox, drop shadow, vision cone), makes the room's pathfinding grid when it is
// the first enemy there, and sets up the enemy's own audio emitter. Children run it first and then
// override what makes them different; room creation code then places each guard.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(sound_volume);
KW_INSTANCE_VARS(melee_stun_duration_enemy, hit_by_smoke, hit_by_bolter, hit_by_baton, grid, enemy_grid, hitbox,
                 life_shadow, vision_cone, creator, patrol_pause, patrol_pause_flag, patrol_pause_threshold,
                 patrol_pause_counter, patrol_pause_switch, enemy_type, character, damage, noise, bullet_shake,
                 health_y, reload_speed, in_smoke, first_smoke, first_step, first_step_index, first_step_threshold,
                 activate_aggro, aggro, see_time_max, see_time_min, see_time_current, see_time, body_flag, ammo_flag,
                 blood_flag, body_shadow, energy_flag, body_y_shift, body_x_shift, body_image_speed,
                 impact_sound_index, sprite_depth_index, sprite_death, sprite_body, blood_index, shadow_threshold,
                 smoke_list, alarmed, investigating, attacked, invisible, create_aggro_sound, create_aggro_index,
                 create_aggro_threshold, aggro_sound, investigate_sound, holo_sound, perceive_holo, move_angle_temp,
                 move_angle_temp_flag, set_inv_path, sprite_index_prev, shadow_x_scale, shadow_ratio, return_x,
                 return_y, holo_x, holo_y, holo_rotate, investigate_x, investigate_y, attack_x, attack_y, rotate,
                 rotate_speed, move_angle, move_angle_list, shoot_range, stun_sprite, designation, swish_sound_flag,
                 base_state, prev_state, state, path, move_speed_def, image_speed_def, detection_rad_normal_def,
                 detection_rad_hidden_def, detection_rad_smoke_def, detection_rad_normal, detection_rad_hidden,
                 sight_angle_def, sight_angle_investigate, sight_angle, sight_angle_list, inv_steps, inv_rand,
                 attack_rand, attack_steps, x_prev, y_prev, cx, cy, enemy_em, sound_volume, sound_list_melee_impact,
                 step_index, step_current, sound_list_step);
KW_BUILTIN_VARS(x, y, id, image_index, image_speed, sprite_index, room_speed);
KW_FUNCTIONS(instance_exists, instance_create_layer, irandom_range, random_range, path_add, path_delete,
             ds_list_create, ds_list_add, ds_list_destroy, audio_emitter_create, audio_emitter_position,
             audio_falloff_set_model, audio_emitter_falloff, audio_emitter_gain, audio_emitter_free);
KW_OBJECTS(obj_enemy_grid, obj_enemy_hitbox, obj_life_shadow, obj_vision_cone);
KW_CONSTANTS(audio_falloff_linear_distance_clamped);

namespace {

constexpr int kPatrol = 33;  // scr_patrol_state
constexpr int kAggro = 35;   // scr_aggro_state
constexpr int kDeathSprite = 308;
constexpr int kBodySprite = 307;
constexpr int kFirstImpactSound = 146;
constexpr int kLastImpactSound = 153;
constexpr int kFirstStepSound = 79;
constexpr int kLastStepSound = 88;

// A companion at the enemy's feet that follows it; its Create has run before it learns whose it is.
Value companion(const Asset& object) {
  const Value made = instance_create_layer(x, y, "Instances", object);
  creator.of(made) = id;
  return made;
}

}  // namespace

KW_EVENT(obj_enemy_parent, Create_0) {
  event_inherited();
  const Value R = room_speed;
  image_index = irandom_range(0, 4);  // guards of one kind do not animate in step
  melee_stun_duration_enemy = 30;
  hit_by_smoke = 0;
  hit_by_bolter = 0;
  hit_by_baton = 0;
  if (!instance_exists(obj_enemy_grid)) instance_create_layer(0, 0, "controllers", obj_enemy_grid);
  grid = enemy_grid.of(obj_enemy_grid);
  hitbox = companion(obj_enemy_hitbox);
  life_shadow = companion(obj_life_shadow);

  patrol_pause = 0;
  patrol_pause_flag = 0;
  patrol_pause_threshold = R * 2;
  patrol_pause_counter = 0;
  patrol_pause_switch = 1;

  enemy_type = "";
  character = "enemy";
  damage = 1;
  noise = 175;
  bullet_shake = 4;
  health_y = 90;
  reload_speed = R * 2;
  in_smoke = 0;
  first_smoke = 0;
  first_step = 1;
  first_step_index = 0;
  first_step_threshold = 10;
  activate_aggro = 0;
  aggro = 0;

  see_time_max = R;
  see_time_min = R / 2;
  see_time_current = see_time_min;
  see_time = 0;

  body_flag = 1;
  ammo_flag = 1;
  blood_flag = 1;
  body_shadow = 0;
  energy_flag = 1;
  body_y_shift = 0;
  body_x_shift = 0;
  body_image_speed = 1.6;
  impact_sound_index = 10;
  sprite_depth_index = -1;
  sprite_death = kDeathSprite;
  sprite_body = kBodySprite;
  blood_index = 5;
  shadow_threshold = blood_index;

  smoke_list = ds_list_create();

  alarmed = 0;
  investigating = 0;
  attacked = 0;
  invisible = 0;
  create_aggro_sound = 0;
  create_aggro_index = 0;
  create_aggro_threshold = 30;
  aggro_sound = 0;
  investigate_sound = 0;
  holo_sound = 0;
  perceive_holo = 0;
  move_angle_temp = 0;
  move_angle_temp_flag = 0;
  set_inv_path = 0;
  sprite_index_prev = sprite_index;

  shadow_x_scale = 1;
  shadow_ratio = 1.1;
  return_x = 0;
  return_y = 0;
  holo_x = 0;
  holo_y = 0;
  holo_rotate = 0;
  investigate_x = 0;
  investigate_y = 0;
  attack_x = 0;
  attack_y = 0;
  rotate = 0;
  rotate_speed = 0.5;
  move_angle = 0;
  move_angle_list = -1;
  shoot_range = 250;
  stun_sprite = 1;
  designation = "enemy";
  swish_sound_flag = 1;

  base_state = kAggro;
  prev_state = kPatrol;
  state = kPatrol;

  path = path_add();

  move_speed_def = 2;
  image_speed_def = move_speed_def / 3;
  image_speed = image_speed_def / 2;

  detection_rad_normal_def = 175;
  detection_rad_hidden_def = 115;
  detection_rad_smoke_def = 25;
  detection_rad_normal = detection_rad_normal_def;
  detection_rad_hidden = detection_rad_hidden_def;

  sight_angle_def = 70;
  // The investigating angle that the guards who keep the calm default also keep.
  sight_angle_investigate = 100;
  sight_angle = sight_angle_def;
  sight_angle_list = -1;

  inv_steps = irandom_range(0, R * 2.5);
  inv_rand = irandom_range(R * 1.5, R * 2.5);
  attack_rand = R * random_range(0.5, 1);
  attack_steps = attack_rand;

  x_prev = x;
  y_prev = y;
  cx = x;
  cy = y;

  vision_cone = companion(obj_vision_cone);

  // The falloff model belongs to the whole audio system, so each enemy sets it again.
  enemy_em = audio_emitter_create();
  audio_emitter_position(enemy_em, x, y, 0);
  audio_falloff_set_model(audio_falloff_linear_distance_clamped);
  audio_emitter_falloff(enemy_em, 250, 500, 1);
  sound_volume = global::sound_volume;
  audio_emitter_gain(enemy_em, sound_volume);

  sound_list_melee_impact = ds_list_create();
  for (int sound = kFirstImpactSound; sound <= kLastImpactSound; ++sound) ds_list_add(sound_list_melee_impact, sound);
  step_index = 0;
  step_current = 0;
  sound_list_step = ds_list_create();
  for (int sound = kFirstStepSound; sound <= kLastStepSound; ++sound) ds_list_add(sound_list_step, sound);
}

KW_EVENT(obj_enemy_parent, CleanUp_0) {
  ds_list_destroy(sound_list_melee_impact);
  ds_list_destroy(sound_list_step);
  audio_emitter_free(enemy_em);
  // The smoke list and the path are the enemy's alone: nothing else would ever free them.
  ds_list_destroy(smoke_list);
  path_delete(path);
}

}  // namespace xyl
