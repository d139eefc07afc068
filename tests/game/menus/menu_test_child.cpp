// A plain menu for the menus' tests: the parent's Create and Step, and the fields every menu's
// own Create sets, idle. The test game makes it the parent of the menus built elsewhere.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(active, mpos, menu, title_text, dim_alpha, dim_alpha_increase, dim_out, dim_object, mouse_active,
                 mouse_hover_flag, interactable, stored_language_index);
KW_BUILTIN_VARS(id);

KW_EVENT(obj_menu_test_child, Create_0) {
  event_inherited();
  active = 0;
  mpos = 0;
  menu[0] = "Row";
  title_text = "TEST";
  dim_alpha = 1;
  dim_alpha_increase = 0.1;
  dim_out = 0;
  dim_object = id;
  mouse_active = 1;
  mouse_hover_flag = 0;
  interactable = 0;
  stored_language_index = 0;
}

}  // namespace xyl

namespace xyl {

KW_BUILTIN_VARS(alarm, cursor_sprite, depth);

// The runtime variables a test cannot reach from outside an instance.
KW_SCRIPT(menu_test_set_alarm0) {
  alarm[0] = argument[0];
  return 0;
}

KW_SCRIPT(menu_test_set_alarm1) {
  alarm[1] = argument[0];
  return 0;
}

KW_SCRIPT(menu_test_alarm) { return alarm[argument[0]]; }

KW_SCRIPT(menu_test_cursor_sprite) { return cursor_sprite; }

KW_SCRIPT(menu_test_depth) { return depth; }

}  // namespace xyl
