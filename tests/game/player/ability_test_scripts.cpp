// Test scripts of the characters' abilities: a recorder that takes the place of the marks' spawner
// (which belongs to other work) while a test runs.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(ability_test_marks);
KW_FUNCTIONS(ds_list_add);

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
