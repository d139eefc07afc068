// Test stand-ins of the story tests: the runtime's own variables of an instance by name.
#include "game/framework/GameCode.h"

namespace xyl {

KW_BUILTIN_VARS(x, y, id, visible, depth, image_index, image_speed, image_alpha, image_xscale, image_yscale, room_speed,
                alarm);
KW_INSTANCE_VARS(message_list);
KW_FUNCTIONS(ds_list_create);

// The message box stand-in's Create: its own empty line list, as the box's Create makes one.
KW_EVENT(obj_story_box, Create_0) { message_list = ds_list_create(); }

// A built-in variable of self by name: an argument after the name sets it; the result is its value.
// "alarm" takes the alarm's number first ("alarm", n[, value]).
KW_SCRIPT(story_test_builtin) {
  const Value name = argument[0];
  const bool set = argument.count() > 1;
  if (name == "id") return id;
  if (name == "depth") return depth;
  if (name == "x") return x;
  if (name == "y") return y;
  if (name == "alarm") {
    if (argument.count() > 2) alarm[argument[1]] = argument[2];
    return alarm[argument[1]];
  }
  if (name == "visible") {
    if (set) visible = argument[1];
    return visible;
  }
  if (name == "image_index") {
    if (set) image_index = argument[1];
    return image_index;
  }
  if (name == "image_speed") {
    if (set) image_speed = argument[1];
    return image_speed;
  }
  if (name == "image_alpha") {
    if (set) image_alpha = argument[1];
    return image_alpha;
  }
  if (name == "image_xscale") {
    if (set) image_xscale = argument[1];
    return image_xscale;
  }
  if (name == "image_yscale") return image_yscale;
  if (name == "room_speed") {
    if (set) room_speed = argument[1];
    return room_speed;
  }
  return Value();
}

}  // namespace xyl
