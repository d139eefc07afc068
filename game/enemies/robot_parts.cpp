// The set-up the three robots share after the enemy parent's Create (see RobotParts.h).
#include "game/enemies/RobotParts.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(hp_max, hp, melee_stun_duration_enemy, vision_cone, creator, move_angle, aura_light_alpha,
                 sound_list_step);
KW_BUILTIN_VARS(x, y, id);
KW_FUNCTIONS(instance_exists, instance_destroy, instance_create_layer, round, power, ds_list_create, ds_list_add,
             ds_list_destroy);
KW_OBJECTS(obj_Aura_Bullet_Light);

void robot_hit_points(double most, double exponent) {
  hp_max = most;
  hp = hp_max;
  // Reads the hp_max stored just above, so the order matters. With a positive exponent, tougher
  // robots get a smaller value: most 100 and exponent 0.5 give 88.26 / 10, rounded to 9.
  melee_stun_duration_enemy = round(Value(88.26) / power(hp_max, exponent));
}

void robot_drop_parent_cone() {
  // vision_cone keeps its old id afterwards; the existence test makes a repeated call do nothing.
  if (instance_exists(vision_cone)) instance_destroy(vision_cone);
}

Value robot_cone(const Value& object, const Value& angle) {
  const Value cone = instance_create_layer(x, y, "Instances", object);
  // `of(cone)` writes to the new instance, while the bare `id` is still the calling robot's.
  creator.of(cone) = id;
  move_angle.of(cone) = angle;
  return cone;
}

Value robot_shoot_light() {
  const Value light = instance_create_layer(100, 100, "lights_point", obj_Aura_Bullet_Light);
  aura_light_alpha.of(light) = 0;
  creator.of(light) = id;
  return light;
}

// The caller owns the returned list, which lives until ds_list_destroy is called on it.
Value robot_list(std::initializer_list<Value> values) {
  const Value list = ds_list_create();
  for (const Value& v : values) ds_list_add(list, v);
  return list;
}

void robot_step_sounds(double first, double last) {
  // sound_list_step must already hold a list, freed here before its handle is overwritten.
  ds_list_destroy(sound_list_step);
  sound_list_step = ds_list_create();
  // Both ends are included: 3 to 5 adds 3, 4 and 5.
  for (double sound = first; sound <= last; ++sound) ds_list_add(sound_list_step, sound);
}

}  // namespace xyl
