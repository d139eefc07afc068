// obj_city_demo: ends the city demo scene ten seconds after it is made, by the fade to black
// that ends the level. It draws nothing.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(dim_speed, dim_alpha, alarm_time);
KW_BUILTIN_VARS(alarm, room_speed);
KW_FUNCTIONS(instance_create_layer);
KW_OBJECTS(obj_dim);

KW_EVENT(obj_city_demo, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_city_demo, Create_0) { alarm[0] = room_speed * 10; }

KW_EVENT(obj_city_demo, Alarm_0) {
  const Value fade = instance_create_layer(0, 0, "controllers", obj_dim);
  dim_speed.of(fade) = -0.01;
  dim_alpha.of(fade) = 0;
  alarm_time.of(fade) = room_speed * 2;
}

// Having a Draw event keeps the engine from drawing the sprite.
KW_EVENT(obj_city_demo, Draw_0) {}

}  // namespace xyl
