// scr_enemy_smoke: each step, whether smoke stands between a watcher and the player. A watcher
// inside a cloud is veiled and drawn in front of it; one with a cloud on its line to the player is
// only marked as in smoke. The sight ranges go back to their calm values once no cloud is left.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(in_smoke, cy, detection_rad_hidden, detection_rad_normal, detection_rad_hidden_def,
                 detection_rad_normal_def);
KW_BUILTIN_VARS(x, y, image_alpha, depth);
KW_FUNCTIONS(instance_exists, instance_place, collision_line);
KW_OBJECTS(obj_smoke_new, obj_player_parent);

KW_SCRIPT(scr_enemy_smoke) {
  Value around = noone;
  Value on_line = noone;
  if (instance_exists(obj_smoke_new)) {
    around = instance_place(x, cy, obj_smoke_new);
    if (instance_exists(obj_player_parent)) {
      on_line = collision_line(x, cy, x.of(obj_player_parent), y.of(obj_player_parent), obj_smoke_new, 0, 0);
    }
  } else {
    in_smoke = 0;
    detection_rad_hidden = detection_rad_hidden_def;
    detection_rad_normal = detection_rad_normal_def;
  }
  if (around != noone) {
    in_smoke = 1;
    image_alpha = 0.8;
    depth = -y - Value(9999);
  } else if (on_line != noone) {
    in_smoke = 1;
  } else {
    in_smoke = 0;
    image_alpha = 1;
  }
  return 0;
}

}  // namespace xyl
