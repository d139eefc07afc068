// obj_enemy_parent's reactions to what the runner raises: the end of a new-smoke window and of a
// stun, the one-pixel separations from other enemies, the player and moving obstacles, the end of
// a melee swing, the end of the game, and death, which leaves the body on the floor with the
// enemy's looks and takes over its drop shadow.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(first_smoke, state, base_state, stun_sprite, hit_after, taser_hit_after, create_aggro_sound,
                 attack_desig, attacked, enemy_em, body_flag, body, body_x_shift, body_y_shift, sprite_death,
                 sprite_body, blood_flag, blood_index, ammo_flag, energy_flag, life_type, character, body_image_speed,
                 shadow_threshold, impact_sound_index, sprite_depth_index, life_shadow, body_shadow, shadow_x_scale,
                 shadow_ratio, shadow_y_shift, vision_cone);
KW_BUILTIN_VARS(x, y, image_blend, image_speed, sprite_index);
KW_FUNCTIONS(place_free, path_end, instance_create_layer, instance_destroy, instance_exists, audio_emitter_free);
KW_OBJECTS(obj_enemy_body);

namespace {

constexpr int kOther = -2;
constexpr int kAggro = 35;    // scr_aggro_state
constexpr int kAttack = 36;   // scr_enemy_attack_state_list
constexpr int kNoTint = -1;   // every colour bit set: white

// One pixel away from the other instance's origin on each axis where that spot is free; each test
// sees the move before it.
void separate() {
  if (x.of(kOther) < x && place_free(x + 1, y)) x = x + 1;
  if (x.of(kOther) > x && place_free(x - 1, y)) x = x - 1;
  if (y.of(kOther) < y && place_free(x, y + 1)) y = y + 1;
  if (y.of(kOther) > y && place_free(x, y - 1)) y = y - 1;
}

void leave_body() {
  body = instance_create_layer(x + body_x_shift, y + body_y_shift, "Instances", obj_enemy_body);
  sprite_index.of(body) = sprite_death;
  sprite_body.of(body) = sprite_body;
  blood_flag.of(body) = blood_flag;
  blood_index.of(body) = blood_index;
  // Every kind of enemy names its attack; a plain parent has none to give.
  if (attack_desig.is_set()) attack_desig.of(body) = attack_desig;
  ammo_flag.of(body) = ammo_flag;
  energy_flag.of(body) = energy_flag;
  life_type.of(body) = life_type;
  character.of(body) = character;
  image_speed.of(body) = body_image_speed;
  shadow_threshold.of(body) = shadow_threshold;
  impact_sound_index.of(body) = impact_sound_index;
  sprite_depth_index.of(body) = sprite_depth_index;
  // A drop shadow that has already gone has nothing to follow.
  if (instance_exists(life_shadow)) body.of(life_shadow) = body;
  body_shadow.of(body) = body_shadow;
  shadow_x_scale.of(body) = shadow_x_scale;
  shadow_ratio.of(body) = shadow_ratio;
  shadow_y_shift.of(body) = shadow_y_shift;
}

}  // namespace

KW_EVENT(obj_enemy_parent, Alarm_8) { first_smoke = 0; }

// The stun is over: back to the enemy's base state, hostile ones with their noise to come.
KW_EVENT(obj_enemy_parent, Alarm_11) {
  image_blend = kNoTint;
  state = base_state;
  stun_sprite = 1;
  hit_after = 0;
  taser_hit_after = 0;
  if (state == kAggro || state == kAttack) create_aggro_sound = 1;
}

// Another enemy: only hunting enemies make room; calm ones may overlap.
KW_EVENT(obj_enemy_parent, Collision_00c28512_22e1_4ecf_950e_67648216ce10) {
  if (state == kAggro) separate();
}

// A moving obstacle (a conveyor crate) ends the walk and pushes the enemy aside, whatever its state.
KW_EVENT(obj_enemy_parent, Collision_f05105c7_2dee_42c3_9bf6_f8cdf5e18f44) {
  path_end();
  separate();
}

// The player: an attacker keeps its distance; so does a hunter, unless it is a mine.
KW_EVENT(obj_enemy_parent, Collision_e0e95724_74ce_45b9_b194_08049127678d) {
  if (state == kAttack || (state == kAggro && attack_desig != "mine")) separate();
}

KW_EVENT(obj_enemy_parent, Other_7) {
  if (state == kAttack && attack_desig == "melee") {
    state = kAggro;
    attacked = 0;
  }
}

KW_EVENT(obj_enemy_parent, Other_3) { audio_emitter_free(enemy_em); }

KW_EVENT(obj_enemy_parent, Destroy_0) {
  if (body_flag) leave_body();
  instance_destroy(vision_cone);
  audio_emitter_free(enemy_em);
}

}  // namespace xyl
