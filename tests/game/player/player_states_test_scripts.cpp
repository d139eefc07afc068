// Stand-ins of the player states' test game for the scripts of work not in this game yet (the wall
// check, the attack movement engine, the noise sources) and the Destroy counters of the bullet and
// damage-volume stand-ins.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(states_test_wall_calls, states_test_block_h, states_test_block_v, states_test_engine_calls,
           states_test_engine_args, states_test_sounds, states_test_destroyed);
KW_INSTANCE_VARS(move_speed, noise_level);
KW_BUILTIN_VARS(x, y, hspeed, vspeed, speed, image_speed);
KW_FUNCTIONS(ds_list_add, string, path_add, path_add_point, path_start);

// The wall check: a blocked axis loses its speed.
KW_SCRIPT(player_states_test_walls) {
  global::states_test_wall_calls += 1;
  if (global::states_test_block_h == 1) hspeed = 0;
  if (global::states_test_block_v == 1) vspeed = 0;
  return 0;
}

// The attack engine's first three steps, with its arguments kept.
KW_SCRIPT(player_states_test_attack_engine) {
  global::states_test_engine_calls += 1;
  move_speed = argument[0];
  image_speed = argument[1];
  noise_level = argument[2];
  ds_list_add(global::states_test_engine_args, argument[0]);
  ds_list_add(global::states_test_engine_args, argument[1]);
  ds_list_add(global::states_test_engine_args, argument[2]);
  return 0;
}

// A noise event: its seven arguments, one text per call.
KW_SCRIPT(player_states_test_create_sound) {
  Value text = "";
  for (int i = 0; i < argument.count(); ++i) text = text + string(argument[i]) + ",";
  ds_list_add(global::states_test_sounds, text);
  return 0;
}

// Self on a two-point path, walking it.
KW_SCRIPT(player_states_test_start_path) {
  const Value path = path_add();
  path_add_point(path, x, y, 100);
  path_add_point(path, x + 200, y, 100);
  path_start(path, 1, 0, 0);
  return path;
}

KW_EVENT(obj_states_test_bullet, Destroy_0) { global::states_test_destroyed += 1; }
KW_EVENT(obj_states_test_damage, Destroy_0) { global::states_test_destroyed += 1; }

}  // namespace xyl
