// Test stand-ins: a built-in variable of self by name; an argument after the name sets it.
#include "game/framework/GameCode.h"

namespace xyl {

KW_BUILTIN_VARS(cursor_sprite, id, depth, x, y, visible, image_xscale, image_yscale, alarm, room_speed);

// Compares the name with a fixed list, writes first when asked, then returns the variable as read
// back.
KW_SCRIPT(tooltip_test_builtin) {
  const Value name = argument[0];
  // Goes by the argument count, not the value, so passing 0 still writes.
  const bool set = argument.count() > 1;
  // Read-only here, like "room_speed" below: a second argument is ignored.
  if (name == "id") return id;
  if (name == "cursor_sprite") {
    if (set) cursor_sprite = argument[1];
    return cursor_sprite;
  }
  if (name == "depth") {
    if (set) depth = argument[1];
    return depth;
  }
  if (name == "x") {
    if (set) x = argument[1];
    return x;
  }
  if (name == "y") {
    if (set) y = argument[1];
    return y;
  }
  if (name == "visible") {
    if (set) visible = argument[1];
    return visible;
  }
  if (name == "image_xscale") {
    if (set) image_xscale = argument[1];
    return image_xscale;
  }
  if (name == "image_yscale") {
    if (set) image_yscale = argument[1];
    return image_yscale;
  }
  // Only element 0 is reachable; "alarm1" falls through to the end.
  if (name == "alarm0") {
    if (set) alarm[0] = argument[1];
    return alarm[0];
  }
  if (name == "room_speed") return room_speed;
  // An unlisted name yields a default Value and writes nothing.
  return Value();
}

}  // namespace xyl
