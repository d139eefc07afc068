// obj_collision_parent, the parent of every movement obstacle: a box shadow caster for the lights,
// and half a second after its creation it adds all obstacles to the guards' motion-planning grid.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(grid_add, grid_add_time, grid_add_index, enemy_grid);
KW_BUILTIN_VARS(room_speed);
KW_FUNCTIONS(instance_exists, mp_grid_add_instances);
KW_SCRIPTS(Aura_Shadow_Caster_Box_Init);
KW_OBJECTS(obj_enemy_grid, obj_collision_parent);

KW_EVENT(obj_collision_parent, Create_0) {
  Aura_Shadow_Caster_Box_Init();
  grid_add = 1;
  grid_add_time = room_speed / Value(2);
  grid_add_index = 0;
}

KW_EVENT(obj_collision_parent, Step_0) {
  if (grid_add_index >= grid_add_time && grid_add) {
    // A room without the grid object has no grid to mark: the registration is simply over.
    if (instance_exists(obj_enemy_grid)) mp_grid_add_instances(enemy_grid.of(obj_enemy_grid), obj_collision_parent, false);
    grid_add = 0;
    return;
  }
  if (grid_add) grid_add_index += 1;
}

}  // namespace xyl
