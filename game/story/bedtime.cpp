// The bedtime scenes (obj_dodor_bedtime, obj_ziv_bedtime, obj_spider_bedtime): hidden at the bed
// until the path walker shows them near the end of the walk, then the character lies down once
// and the last frame stays. Each makes its shadow.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(anim_speed, y_offset_change, shadow, sleep_flag, creator);
KW_BUILTIN_VARS(visible, image_speed, image_index, depth, x, y, id);
KW_FUNCTIONS(instance_create_layer);
KW_OBJECTS(obj_bedtime_shadow);

namespace {

void bedtime_create() {
  visible = false;
  image_speed = 0;
  anim_speed = 0.6;
  y_offset_change = 3;
  shadow = instance_create_layer(x, y, "Instances", obj_bedtime_shadow);
  creator.of(shadow) = id;
  sleep_flag = 0;
}

void bedtime_step() {
  depth = -y;
  if (visible == 1 && sleep_flag == 0) {
    image_speed = anim_speed;
    sleep_flag = 1;
  }
}

// -1 draws as the last frame and ends the animation again every step: the last frame stays.
void bedtime_end() {
  image_speed = 0;
  image_index = -1;
}

}  // namespace

KW_EVENT(obj_dodor_bedtime, PreCreate_0) { event_inherited(); }
KW_EVENT(obj_dodor_bedtime, Create_0) { bedtime_create(); }
KW_EVENT(obj_dodor_bedtime, Step_0) { bedtime_step(); }
KW_EVENT(obj_dodor_bedtime, Other_7) { bedtime_end(); }

KW_EVENT(obj_ziv_bedtime, PreCreate_0) { event_inherited(); }
KW_EVENT(obj_ziv_bedtime, Create_0) { bedtime_create(); }
KW_EVENT(obj_ziv_bedtime, Step_0) { bedtime_step(); }
KW_EVENT(obj_ziv_bedtime, Other_7) { bedtime_end(); }

KW_EVENT(obj_spider_bedtime, PreCreate_0) { event_inherited(); }
KW_EVENT(obj_spider_bedtime, Create_0) { bedtime_create(); }
KW_EVENT(obj_spider_bedtime, Step_0) { bedtime_step(); }
KW_EVENT(obj_spider_bedtime, Other_7) { bedtime_end(); }

}  // namespace xyl
