// The non-player characters' parent and their hitbox. An NPC stands (state 59) or walks a path
// (state 58), picks its sprite by the way it moves or faces, and at no hit points turns invisible
// once, leaving a body; it never reads the player. Its hitbox follows the middle of its sprite so
// that damage reaches it, and goes once the NPC is gone.
#include "game/util/OwnEmitter.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(sound_volume);
KW_INSTANCE_VARS(designation, character, state, hp, life_type, pickupable, invisible, rotate, move_speed_def,
                 image_speed_def, x_prev, y_prev, move_angle, sprite_list, sprite_list_idle, fall_angle, height,
                 melee_stun_duration_enemy, impact_sound_index, shadow_x_scale, shadow_y_scale, shadow_y,
                 shadow_ratio, shadow_threshold, shadow_y_shift, body_flag, blood_flag, ammo_flag, energy_flag,
                 body_shadow, body_x_shift, body_y_shift, body_image_speed, blood_index, sprite_death, sprite_body,
                 hitbox, life_shadow, enemy_em, sound_list_step, step_index, step_current, body, vision_cone,
                 creator, sound_volume);
KW_BUILTIN_VARS(x, y, id, depth, visible, image_index, image_number, image_speed, sprite_index, sprite_height,
                path_speed);
KW_FUNCTIONS(irandom_range, random_range, choose, round, power, instance_create_layer, instance_exists,
             instance_destroy, audio_emitter_create, audio_emitter_position, audio_falloff_set_model,
             audio_emitter_falloff, audio_emitter_gain, audio_emitter_free, ds_list_create, ds_list_add,
             ds_list_destroy, script_execute, point_direction, sprite_get_yoffset, variable_instance_exists);
KW_SCRIPTS(scr_set_sprite_list);
KW_OBJECTS(obj_npc_hitbox, obj_life_shadow, obj_enemy_body);

namespace {

constexpr int kStanding = 59;
constexpr int kWalking = 58;
constexpr int kAttacking = 36;
constexpr int kFallSprite = 308;
constexpr int kBodySprite = 307;
constexpr int kFirstStepSound = 79;
constexpr int kLastStepSound = 88;
constexpr int kFalloffLinearDistanceClamped = 4;

void leave_body() {
  body = instance_create_layer(x + body_x_shift, y + body_y_shift, "Instances", obj_enemy_body);
  sprite_index.of(body) = sprite_death;
  sprite_body.of(body) = sprite_body;
  blood_flag.of(body) = blood_flag;
  ammo_flag.of(body) = false;
  energy_flag.of(body) = false;
  impact_sound_index.of(body) = impact_sound_index;
  life_type.of(body) = "human";
  character.of(body) = "npc";
  image_speed.of(body) = body_image_speed;
  shadow_threshold.of(body) = shadow_threshold;
  blood_index.of(body) = blood_index;
  body.of(life_shadow) = body;
  body_shadow.of(body) = body_shadow;
  shadow_x_scale.of(body) = shadow_x_scale;
  shadow_ratio.of(body) = shadow_ratio;
  shadow_y_shift.of(body) = shadow_y_shift;
}

}  // namespace


KW_EVENT(obj_npc_parent, Create_0) {
  event_inherited();
  image_index = irandom_range(0, image_number - 1);
  shadow_x_scale = 0.8;
  shadow_y_scale = 0.55;
  shadow_y = 3;
  sprite_body = sprite_index;
  body_flag = true;
  blood_flag = true;
  fall_angle = choose(90, -90);
  pickupable = false;
  designation = "npc";
  character = "npc";
  state = kStanding;
  impact_sound_index = 5;
  move_speed_def = 2.5;
  image_speed_def = move_speed_def / (move_speed_def * 1);
  image_speed = image_speed_def / move_speed_def;
  image_speed = image_speed * random_range(0.9, 1.1);
  rotate = false;
  x_prev = x;
  y_prev = y;
  invisible = false;
  hp = 1;
  melee_stun_duration_enemy = round(Value(88.26) / power(hp, 0.333333333333333));
  height = 40;
  shadow_ratio = 1.1;
  hitbox = instance_create_layer(x, y, "Instances", obj_npc_hitbox);
  creator.of(hitbox) = id;
  life_shadow = instance_create_layer(x, y, "Instances", obj_life_shadow);
  creator.of(life_shadow) = id;
  enemy_em = audio_emitter_create();
  audio_emitter_position(enemy_em, x, y, 0);
  audio_falloff_set_model(kFalloffLinearDistanceClamped);
  audio_emitter_falloff(enemy_em, 250, 500, 1);
  sound_volume = global::sound_volume;
  audio_emitter_gain(enemy_em, sound_volume);
  step_index = 0;
  step_current = 0;
  sound_list_step = ds_list_create();
  for (int sound = kFirstStepSound; sound <= kLastStepSound; ++sound) ds_list_add(sound_list_step, sound);
  body_flag = true;
  ammo_flag = false;
  blood_flag = true;
  body_shadow = false;
  energy_flag = true;
  body_y_shift = 0;
  body_x_shift = 0;
  body_image_speed = 1.6;
  blood_index = 5;
  sprite_death = kFallSprite;
  sprite_body = kBodySprite;
  blood_index = 5;
  shadow_threshold = blood_index;
}

KW_EVENT(obj_npc_parent, Step_0) {
  event_inherited();
  if (!(hp > 0) && visible == 1) {
    visible = 0;
    if (body_flag == true) leave_body();
  }
  if (state == kWalking) {
    path_speed = move_speed_def / 3;
    image_speed = image_speed_def / 2;
  } else {
    path_speed = 0;
  }
  script_execute(state);
  if (x != x_prev || y != y_prev) move_angle = point_direction(x_prev, y_prev, x, y);
  if (state != kAttacking) scr_set_sprite_list(sprite_list, sprite_list_idle, x_prev, y_prev);
  x_prev = x;
  y_prev = y;
}

KW_EVENT(obj_npc_parent, Draw_0) { event_inherited(); }

// No vision cone of its own: only one given to it is destroyed.
KW_EVENT(obj_npc_parent, Destroy_0) {
  if (variable_instance_exists(id, "vision_cone") && instance_exists(vision_cone)) instance_destroy(vision_cone);
  own_emitter_free();
}

// The room's end runs no Destroy: without this every restart of a room would leave each NPC's
// emitter and step sounds behind.
KW_EVENT(obj_npc_parent, CleanUp_0) {
  own_emitter_free();
  ds_list_destroy(sound_list_step);
}


KW_EVENT(obj_npc_hitbox, Create_0) { creator = noone; }

KW_EVENT(obj_npc_hitbox, Step_0) {
  if (!instance_exists(creator)) {
    instance_destroy();
    return;
  }
  const Value centre = y.of(creator) - sprite_get_yoffset(sprite_index.of(creator)) + sprite_height.of(creator) / 2;
  x = x.of(creator);
  y = centre;
  depth = depth.of(creator) + 1;
}

}  // namespace xyl
