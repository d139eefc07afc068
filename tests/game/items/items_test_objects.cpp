// Stand-ins of the item tests for neighbours whose own code is built elsewhere: each is the parent
// of a stand-in of the neighbour's name and sets only what the objects under test read (the item
// base's reach and light, the message box's first line, the conversation's idle flag, the walker's
// speed). A script reads and writes the runtime's own variables of an instance by name.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(pickup_range, picked_up, draw_outline, _light, message_current, message_list, flag_active,
                 move_speed_def);
KW_BUILTIN_VARS(x, y, id, depth, visible, image_index, image_speed, image_alpha, image_xscale, image_yscale,
                sprite_index, path_index, path_speed, alarm);
KW_FUNCTIONS(ds_list_create);

KW_EVENT(obj_items_test_item_base, Create_0) {
  pickup_range = 48;
  picked_up = 0;
  draw_outline = 0;
  _light = noone;
}

KW_EVENT(obj_items_test_box_base, Create_0) {
  message_list = ds_list_create();
  message_current = 0;
}

KW_EVENT(obj_items_test_speech_base, Create_0) { flag_active = 0; }

KW_EVENT(obj_items_test_walker_base, Create_0) { move_speed_def = 1.75; }

// A built-in variable of self by name; a second argument sets it first ("alarm" takes its number
// first: "alarm", n[, value]).
KW_SCRIPT(items_test_builtin) {
  const Value name = argument[0];
  const bool set = argument.count() > 1;
  if (name == "alarm") {
    if (argument.count() > 2) alarm[argument[1]] = argument[2];
    return alarm[argument[1]];
  }
  if (name == "id") return id;
  if (name == "path_index") return path_index;
  if (name == "path_speed") return path_speed;
  if (name == "x") {
    if (set) x = argument[1];
    return x;
  }
  if (name == "y") {
    if (set) y = argument[1];
    return y;
  }
  if (name == "depth") {
    if (set) depth = argument[1];
    return depth;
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
  if (name == "image_xscale") return image_xscale;
  if (name == "image_yscale") return image_yscale;
  if (name == "sprite_index") {
    if (set) sprite_index = argument[1];
    return sprite_index;
  }
  return Value();
}

}  // namespace xyl
