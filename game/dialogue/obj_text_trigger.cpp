// obj_text_trigger: a room's trigger that starts every phone's animation the first time the player
// walks onto it, and then stays inert.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(trigger, triggered, start_animation);
KW_OBJECTS(obj_phone);

KW_EVENT(obj_text_trigger, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_text_trigger, Create_0) {
  trigger = "phone trigger";
  triggered = 0;
}

KW_EVENT(obj_text_trigger, Collision_e0e95724_74ce_45b9_b194_08049127678d) {
  if (trigger == "phone trigger" && triggered == 0) {
    with (obj_phone) start_animation = 1;
    triggered = 1;
  }
}

}  // namespace xyl
