// Test stand-ins. The runtime's pointer sprite, which a test cannot reach from outside an instance: an argument
// sets it, and the result is its value.
#include "game/framework/GameCode.h"

namespace xyl {

KW_BUILTIN_VARS(cursor_sprite);
KW_INSTANCE_VARS(message_list, flag_active);
KW_FUNCTIONS(ds_list_create);

// The tip box as the message box expects it: an empty queue, closed.
KW_EVENT(obj_test_tip_parent, Create_0) {
  message_list = ds_list_create();
  flag_active = 0;
}

KW_SCRIPT(message_box_test_cursor) {
  if (argument.count() > 0) cursor_sprite = argument[0];
  return cursor_sprite;
}

}  // namespace xyl
