// The three melee tier parents: the tier's hit points, damage, speeds and sight on top of the
// enemy parent's defaults, the reach volume every melee guard carries, and the end of a swing,
// which sends the guard back to the chase showing the standing sprite of the way it swung.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(range_box, creator, impact_sound_index, attack_desig, hp_max, hp, melee_stun_duration_enemy, damage,
                 height, center_y, sight_angle_def, sight_angle_investigate, sight_angle, move_speed_def,
                 image_speed_def, state, attacked, sprite_list_melee, sprite_list_idle);
KW_BUILTIN_VARS(x, y, id, image_speed, sprite_index);
KW_FUNCTIONS(instance_create_layer, round, power, ds_list_find_value);
KW_OBJECTS(obj_guard_m_range);

namespace {

constexpr int kAggro = 35;   // scr_aggro_state
constexpr int kAttack = 36;  // scr_enemy_attack_state_list

void make_range_box() {
  range_box = instance_create_layer(x, y, "Instances", obj_guard_m_range);
  creator.of(range_box) = id;
}

// The enemy's own share of a melee stun: fewer steps for sturdier guards. The exponent is the
// fifteen-threes double, not an exact third.
void set_hit_points(int most) {
  attack_desig = "melee";
  hp_max = most;
  hp = hp_max;
  melee_stun_duration_enemy = round(Value(88.26) / power(hp_max, 0.333333333333333));
}

void set_sight(int calm, int investigating) {
  sight_angle_def = calm;
  sight_angle_investigate = investigating;
  sight_angle = sight_angle_def;
}

// The swing is over: back to the chase, standing the way the swing went. A swing sprite that is
// none of the four leaves the sprite as it is.
void end_swing() {
  if (state != kAttack) return;
  state = kAggro;
  attacked = 0;
  for (int k = 0; k < 4; ++k) {
    if (sprite_index == ds_list_find_value(sprite_list_melee, k)) {
      sprite_index = ds_list_find_value(sprite_list_idle, k);
      return;
    }
  }
}

}  // namespace

KW_EVENT(obj_enemy_melee_t1_parent, Create_0) {
  event_inherited();
  make_range_box();
  impact_sound_index = 5;
  set_hit_points(25);
  damage = 14;
  height = 50;
  center_y = 15;
  set_sight(60, 80);
}

KW_EVENT(obj_enemy_melee_t2_parent, Create_0) {
  event_inherited();
  move_speed_def = 2.5;
  image_speed_def = move_speed_def / (move_speed_def * 1.5);
  image_speed = image_speed_def / move_speed_def;
  impact_sound_index = 3;
  make_range_box();
  set_hit_points(40);
  damage = 16;
  height = 48;
  center_y = 15;
}

KW_EVENT(obj_enemy_melee_t3_parent, Create_0) {
  event_inherited();
  move_speed_def = 3;
  image_speed_def = move_speed_def / (move_speed_def * 1.75);
  image_speed = image_speed_def / move_speed_def;
  make_range_box();
  impact_sound_index = 3;
  set_hit_points(55);
  damage = 18;
  height = 50;
  center_y = 15;
  set_sight(80, 100);
}

KW_EVENT(obj_enemy_melee_t1_parent, Other_7) { end_swing(); }
KW_EVENT(obj_enemy_melee_t2_parent, Other_7) { end_swing(); }
KW_EVENT(obj_enemy_melee_t3_parent, Other_7) { end_swing(); }

}  // namespace xyl
