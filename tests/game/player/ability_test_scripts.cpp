// Test scripts of the characters' abilities: reads of built-ins, and a recorder that takes the place
// of the marks' spawner (which belongs to other work) while a test runs.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(ability_test_marks);
KW_BUILTIN_VARS(mouse_x, mouse_y, image_index, image_blend, image_xscale, image_yscale, image_speed, image_alpha,
                path_position, visible, sprite_index, x, y, depth);
KW_FUNCTIONS(ds_list_add);

KW_SCRIPT(ability_test_builtin) {
  const Value name = argument[0];
  if (name == "mouse_x") return mouse_x;
  if (name == "mouse_y") return mouse_y;
  if (name == "image_index") return image_index;
  if (name == "image_blend") return image_blend;
  if (name == "image_xscale") return image_xscale;
  if (name == "image_yscale") return image_yscale;
  if (name == "image_speed") return image_speed;
  if (name == "image_alpha") return image_alpha;
  if (name == "path_position") return path_position;
  if (name == "visible") return visible;
  if (name == "sprite_index") return sprite_index;
  if (name == "x") return x;
  if (name == "y") return y;
  if (name == "depth") return depth;
  return -12345;
}

KW_SCRIPT(ability_test_set_builtin) {
  const Value name = argument[0];
  const Value v = argument[1];
  if (name == "image_index") image_index = v;
  if (name == "image_speed") image_speed = v;
  if (name == "image_blend") image_blend = v;
  if (name == "visible") visible = v;
  if (name == "x") x = v;
  if (name == "y") y = v;
  if (name == "path_position") path_position = v;
  return 0;
}

// In place of scr_spawn_mark: each call adds its target, mark object, height, steps and
// permanence to the list in the global.
KW_SCRIPT(ability_test_spawn_mark) {
  for (int i = 0; i < 5; ++i) ds_list_add(global::ability_test_marks, argument[i]);
  return 0;
}

}  // namespace xyl

namespace xyl {

KW_GLOBALS(ability_test_pad_button);

// In place of the input library's pressed check: the one button the test presses.
KW_SCRIPT(ability_test_pad_pressed) { return argument[1] == global::ability_test_pad_button ? 1 : 0; }

}  // namespace xyl

namespace xyl {

KW_FUNCTIONS(path_start, path_end);

// Starts self on a path: path, speed, end action, absolute.
KW_SCRIPT(ability_test_start_path) {
  path_start(argument[0], argument[1], argument[2], argument[3]);
  return 0;
}

KW_SCRIPT(ability_test_end_path) {
  path_end();
  return 0;
}

}  // namespace xyl
