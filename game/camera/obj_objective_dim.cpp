// obj_objective_dim: ends a mission room by itself. Every step it counts the level's required
// objectives and how many are done; when all are, it starts one fade to the next level.
#include "game/framework/GameCode.h"
#include "game/state/ObjectiveTable.h"

namespace xyl {

KW_GLOBALS(objective_grid_checkpoint_temp, pause);
KW_INSTANCE_VARS(dim_spawned, dim_alpha, dim_speed, dim_music_flag, dim_ambience_flag, dim_sound_flag, alarm_time,
                 pause_enemies);
KW_BUILTIN_VARS(x, y, room, room_speed);
KW_FUNCTIONS(room_get_name, string_char_at, string, ds_grid_height, ds_grid_get, real, instance_create_layer);
KW_OBJECTS(obj_dim);

KW_EVENT(obj_objective_dim, Create_0) { dim_spawned = 0; }

KW_EVENT(obj_objective_dim, Step_0) {
  const Value name = room_get_name(room);
  // Mission rooms carry the level number after the first underscore: "rm_7_3", "rm_12_1".
  Value key = string_char_at(name, 4);
  if (string_char_at(name, 5) != "_") key = string(string_char_at(name, 4)) + string(string_char_at(name, 5));
  Value total = 0;
  Value done = 0;
  const Value grid = global::objective_grid_checkpoint_temp;
  for (Value i = 0; i < ds_grid_height(grid); i += 1) {
    // Optional objectives neither count nor block; the grid shows them in the player's language.
    if (ds_grid_get(grid, 0, i) == key && !objective_is_optional(ds_grid_get(grid, 1, i))) {
      total += 1;
      if (real(ds_grid_get(grid, 2, i)) == 1) done += 1;
    }
  }
  if (total == done && dim_spawned == 0 && global::pause == 0) {
    const Value fade = instance_create_layer(x, y, "Instances", obj_dim);
    const Value time = room_speed * 3;
    dim_alpha.of(fade) = 0;
    dim_speed.of(fade) = -0.01;
    dim_music_flag.of(fade) = 1;
    dim_ambience_flag.of(fade) = 1;
    dim_sound_flag.of(fade) = 1;
    alarm_time.of(fade) = time;
    pause_enemies.of(fade) = 1;
    dim_spawned = 1;
  }
}

}  // namespace xyl
