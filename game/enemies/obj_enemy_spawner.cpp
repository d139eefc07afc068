// obj_enemy_spawner: a placeholder that turns into the enemy it names at the end of its first
// step, facing the way it was placed and, when it has one, already walking its path. The room's
// creation code for the spawner gives `enemy_type`, `move_angle` and `path`.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(enemy_type, move_angle, has_path, path, move_speed_def);
KW_BUILTIN_VARS(x, y);
KW_FUNCTIONS(instance_create_layer, instance_destroy, object_exists, object_is_ancestor, path_exists, path_assign, path_start,
             show_debug_message, string);
KW_OBJECTS(obj_enemy_parent);

namespace {

constexpr int kPathContinue = 2;

// Only an enemy has the speed and path that the hand-over reads; anything else stops the step
// midway, and a spawner left standing makes its object again every step.
bool names_enemy(const Value& type) {
  if (!type.is_number() || !object_exists(type)) return false;
  return type == obj_enemy_parent || object_is_ancestor(type, obj_enemy_parent);
}

}  // namespace

KW_EVENT(obj_enemy_spawner, Create_0) { has_path = 0; }

// Placement that names no enemy object, or a path that is not one, is reported and made no
// further: the spawner still goes, so it never fires twice.
KW_EVENT(obj_enemy_spawner, Step_2) {
  if (!enemy_type.is_set() || !names_enemy(enemy_type)) {
    show_debug_message("Enemy spawner at " + string(x) + ", " + string(y) + " names no enemy object");
    instance_destroy();
    return;
  }
  const Value enemy = instance_create_layer(x, y, "Instances", enemy_type);
  if (move_angle.is_set()) move_angle.of(enemy) = move_angle;
  if (has_path) {
    if (path.is_set() && path.get().is_number() && path_exists(path)) {
      // A copy in the enemy's own path: its Clean Up deletes what `path` holds, never the asset.
      path_assign(path.of(enemy), path);
      with (enemy) path_start(path, move_speed_def / 3, kPathContinue, 1);
    } else {
      show_debug_message("Enemy spawner at " + string(x) + ", " + string(y) + " has no path to give");
    }
  }
  instance_destroy();
}

}  // namespace xyl
