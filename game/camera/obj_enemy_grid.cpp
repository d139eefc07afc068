// obj_enemy_grid: the room's one pathfinding grid of 16-pixel cells, on which every enemy plans its
// paths. Half a second after creation it marks the cells the walls cover.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(enemy_grid, grid_add, grid_add_time, grid_add_index);
KW_BUILTIN_VARS(room_width, room_height, room_speed);
KW_FUNCTIONS(mp_grid_create, mp_grid_add_instances, mp_grid_destroy);
KW_OBJECTS(obj_collision_parent);

KW_EVENT(obj_enemy_grid, Create_0) {
  enemy_grid = mp_grid_create(0, 0, room_width / 16, room_height / 16, 16, 16);
  grid_add = 1;
  grid_add_time = room_speed / 2;
  grid_add_index = 0;
}

KW_EVENT(obj_enemy_grid, Step_0) {
  if (grid_add_index >= grid_add_time && grid_add) {
    mp_grid_add_instances(enemy_grid, obj_collision_parent, false);
    grid_add = 0;
  } else if (grid_add) {
    grid_add_index += 1;
  }
}

KW_EVENT(obj_enemy_grid, CleanUp_0) { mp_grid_destroy(enemy_grid); }

}  // namespace xyl
