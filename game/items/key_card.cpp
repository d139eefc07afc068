// The key card (obj_key): an item that, once taken, counts one more card held in this room
// (key_temp, spent by locked doors) and says so above the player's head.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(key_temp, key_text);
KW_INSTANCE_VARS(picked_up, height, creator, damage);
KW_BUILTIN_VARS(x, y, id);
KW_FUNCTIONS(instance_exists, instance_create_layer, instance_destroy);
KW_OBJECTS(obj_player_parent, obj_dmg_number);

KW_EVENT(obj_key, Step_0) {
  event_inherited();
  if (picked_up) {
    if (instance_exists(obj_player_parent)) {
      const Value label = instance_create_layer(x.of(obj_player_parent), y.of(obj_player_parent) - height.of(obj_player_parent),
                                                "Instances", obj_dmg_number);
      creator.of(label) = id.of(obj_player_parent);
      damage.of(label) = global::key_text;
    }
    global::key_temp += 1;
    instance_destroy();
  }
}

KW_EVENT(obj_key, Draw_0) { event_inherited(); }

}  // namespace xyl
