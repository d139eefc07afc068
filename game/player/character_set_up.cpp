// The parts of the characters' set-up that the three share.
#include "game/player/CharacterSetUp.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(bullet_cooldown_def, shoot_sprite_frames, shoot_sprite_speed, shoot_sprite_index, shoot_sprite_flag,
                 melee_sprite_speed, melee_sprite_frames, melee_sprite_duration, hitbox, creator);
KW_BUILTIN_VARS(x, y, id);
KW_FUNCTIONS(ds_list_create, ds_list_add, ds_grid_get, round, instance_create_layer);
KW_OBJECTS(obj_player_hitbox_dodor);

Value character_new_list(std::initializer_list<int> entries) {
  const Value list = ds_list_create();
  for (int entry : entries) ds_list_add(list, entry);
  return list;
}

bool character_talent_bought(const Value& grid, int column, int tree) { return ds_grid_get(grid, column, tree) == 1; }

void character_shoot_timing() {
  shoot_sprite_frames = 3;
  shoot_sprite_speed = round(bullet_cooldown_def / (shoot_sprite_frames + 1));
  shoot_sprite_index = shoot_sprite_speed;
  shoot_sprite_flag = 0;
}

void character_melee_duration() { melee_sprite_duration = melee_sprite_speed * melee_sprite_frames; }

void character_make_hitbox() {
  hitbox = instance_create_layer(x, y, "Instances", obj_player_hitbox_dodor);
  creator.of(hitbox) = id;
}

}  // namespace xyl
