#pragma once
// What the three robots set up alike on top of the enemy parent's Create: their hit points and
// stun share, their own vision cones in place of the parent's, their dark shot light, and the
// lists they make. Run with the robot as self.
#include <initializer_list>

#include "game/framework/Value.h"

namespace xyl {

// `hp_max` and `hp`, and the player's melee stun: fewer steps for sturdier robots (the robots
// write the cube root's exponent two ways).
void robot_hit_points(double most, double exponent);
// The parent's single cone goes: the robot watches through cones of its own.
void robot_drop_parent_cone();
// A cone of `object` at the robot's feet, owned by it, looking along `angle`.
Value robot_cone(const Value& object, const Value& angle);
// The robot's shot light, dark until a shot or shock lights it.
Value robot_shoot_light();
// A new list holding `values` in order.
Value robot_list(std::initializer_list<Value> values);
// `sound_list_step` becomes a list of these sounds; the enemy parent's list is released first,
// since nothing else holds it.
void robot_step_sounds(double first, double last);

}  // namespace xyl
