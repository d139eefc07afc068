// The parts of the characters' set-up that the three share.
#include "game/player/CharacterSetUp.h"

#include "game/framework/GameCode.h"

namespace xyl {

// Works on the instance variables of the character whose Create calls it. The talent functions
// scale or add to values already there, so the base stats must be set first and each function run
// once. Where a value has others derived from it, the talent calls the same timing function as the
// set-up to bring them back in line.
KW_GLOBALS(perception_increment, perception_decrement);
KW_INSTANCE_VARS(bullet_cooldown_def, shoot_sprite_frames, shoot_sprite_speed, shoot_sprite_index, shoot_sprite_flag,
                 melee_sprite_speed, melee_sprite_frames, melee_sprite_duration, hitbox, creator, melee_stun_duration,
                 move_speed_def, move_speed_stealth, image_speed_def, image_speed_stealth, reload_time, max_hp, hp,
                 energy_max, energy);
KW_BUILTIN_VARS(x, y, id);
KW_FUNCTIONS(ds_list_create, ds_list_add, ds_grid_get, round, instance_create_layer);
KW_OBJECTS(obj_player_hitbox_dodor);

Value character_new_list(std::initializer_list<int> entries) {
  const Value list = ds_list_create();
  for (int entry : entries) ds_list_add(list, entry);
  return list;
}

// Columns are the talents and rows the trees; only a cell of exactly 1 counts as bought.
bool character_talent_bought(const Value& grid, int column, int tree) { return ds_grid_get(grid, column, tree) == 1; }

void character_shoot_timing() {
  shoot_sprite_frames = 3;
  // A cooldown of 23 over 3 frames gives 23 / 4 = 5.75, rounded to 6. Run this again after any
  // change to bullet_cooldown_def.
  shoot_sprite_speed = round(bullet_cooldown_def / (shoot_sprite_frames + 1));
  shoot_sprite_index = shoot_sprite_speed;
  shoot_sprite_flag = 0;
}

void character_melee_duration() { melee_sprite_duration = melee_sprite_speed * melee_sprite_frames; }

void character_make_hitbox() {
  hitbox = instance_create_layer(x, y, "Instances", obj_player_hitbox_dodor);
  creator.of(hitbox) = id;
}

namespace {

bool bought(const CharacterTalent& talent, int column) {
  return character_talent_bought(talent.grid, column, talent.tree);
}
bool second_rank(const CharacterTalent& talent) { return bought(talent, talent.rank_two); }
bool any_rank(const CharacterTalent& talent) { return second_rank(talent) || bought(talent, talent.rank_one); }

}  // namespace

void character_talent_melee_stun(const CharacterTalent& talent) {
  // The second rank gives 20 in place of the first rank's 10, not 30 together.
  if (second_rank(talent)) melee_stun_duration += 20;
  else if (bought(talent, talent.rank_one)) melee_stun_duration += 10;
}

void character_talent_swing_speed(const CharacterTalent& talent) {
  if (!any_rank(talent)) return;
  // A speed of 3 drops to 2.7 or 2.4; with 9 frames the duration falls from 27 to 24.3 or 21.6.
  melee_sprite_speed -= melee_sprite_speed * Value(second_rank(talent) ? 0.2 : 0.1);
  character_melee_duration();
}

void character_talent_stealth_speed(const CharacterTalent& talent) {
  if (!any_rank(talent)) return;
  const Value factor = second_rank(talent) ? 1.2 : 1.1;
  // Movement and animation take the same factor, so their ratio stays as it was.
  move_speed_stealth *= factor;
  image_speed_stealth *= factor;
}

void character_talent_walk_speed(const CharacterTalent& talent) {
  if (!any_rank(talent)) return;
  const Value factor = second_rank(talent) ? 1.1 : 1.05;
  move_speed_def *= factor;
  image_speed_def *= factor;
}

void character_talent_perception(const CharacterTalent& talent) {
  if (!any_rank(talent)) return;
  global::perception_increment = second_rank(talent) ? 0.8 : 0.9;
  // Half the value just written: 0.45 at the first rank, 0.4 at the second.
  global::perception_decrement = global::perception_increment / Value(2);
}

void character_talent_reload(const CharacterTalent& talent) {
  if (any_rank(talent)) reload_time -= reload_time * Value(second_rank(talent) ? 0.5 : 0.25);
}

void character_talent_fire_rate(const CharacterTalent& talent) {
  if (!any_rank(talent)) return;
  bullet_cooldown_def -= bullet_cooldown_def * Value(second_rank(talent) ? 0.2 : 0.1);
  character_shoot_timing();
}

void character_talent_health(const CharacterTalent& talent) {
  if (!any_rank(talent)) return;
  const Value bonus = second_rank(talent) ? 10 : 5;
  // Both rise by the same amount, so the health missing stays equal: 60 of 100 becomes 70 of 110.
  max_hp += bonus;
  hp += bonus;
}

void character_talent_energy(const CharacterTalent& talent) {
  if (!any_rank(talent)) return;
  const Value bonus = second_rank(talent) ? 2 : 1;
  energy_max += bonus;
  energy += bonus;
}

}  // namespace xyl
