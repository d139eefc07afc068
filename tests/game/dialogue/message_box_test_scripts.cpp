// Test stand-ins. The runtime's pointer sprite, which a test cannot reach from outside an instance: an argument
// sets it, and the result is its value.
#include "game/rooms/Families.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_BUILTIN_VARS(cursor_sprite, id, sprite_index, visible, hspeed, vspeed, depth, x, y);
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

// A placed box's room creation code: its own two lines.
KW_SCRIPT(message_box_test_room_lines) {
  message_list_setup(MessageList{.items = {"Hello", "Second"}});
  return 0;
}

// A built-in variable of self by name: an argument after the name sets it; the result is its value.
KW_SCRIPT(message_box_test_builtin) {
  const Value name = argument[0];
  const bool set = argument.count() > 1;
  if (name == "id") return id;
  if (name == "sprite_index") {
    if (set) sprite_index = argument[1];
    return sprite_index;
  }
  if (name == "visible") {
    if (set) visible = argument[1];
    return visible;
  }
  if (name == "hspeed") {
    if (set) hspeed = argument[1];
    return hspeed;
  }
  if (name == "vspeed") {
    if (set) vspeed = argument[1];
    return vspeed;
  }
  if (name == "depth") {
    if (set) depth = argument[1];
    return depth;
  }
  if (name == "x") return x;
  if (name == "y") return y;
  return Value();
}

}  // namespace xyl
