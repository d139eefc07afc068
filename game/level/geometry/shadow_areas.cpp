// obj_shadow, an area in which characters count as hidden (the hidden test asks whether a mask meets
// one). A fixed area is never drawn; one that follows its creator (the crate's) is drawn as a faint
// dark patch. obj_warehouse_door_shadow keeps itself in front of what stands below it.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(surf, creator);
KW_BUILTIN_VARS(x, y, depth, alarm, room_speed, sprite_index, image_xscale, image_yscale);
KW_FUNCTIONS(instance_exists, draw_sprite_ext);

KW_EVENT(obj_shadow, Create_0) {
  surf = -1;
  alarm[0] = room_speed / Value(20);
  creator = noone;
}

KW_EVENT(obj_shadow, Alarm_0) {}

KW_EVENT(obj_shadow, Step_0) {
  if (surf == 1 && instance_exists(creator)) {
    x = x.of(creator) - Value(28);
    y = y.of(creator) - Value(28);
  }
}

KW_EVENT(obj_shadow, Draw_0) {
  if (surf == 1 && instance_exists(creator)) draw_sprite_ext(sprite_index, 0, x, y, image_xscale, image_yscale, 0, 0, 0.3);
}

KW_EVENT(obj_warehouse_door_shadow, Step_0) { depth = -y - Value(1000); }

}  // namespace xyl
