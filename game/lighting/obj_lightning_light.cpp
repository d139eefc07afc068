// Lightning: every two to four seconds a burst of one to four flashes, each jumping to a random
// brightness, holding it a moment and fading fast, with short dark gaps between them. Every
// timing follows room_speed.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(flicker_threshold, flicker_index, flicker_alpha, flicker_decay, flicker_duration, flicker_gap,
                 flicker_space, decay_flag);
KW_BUILTIN_VARS(image_xscale, image_yscale, image_angle, image_alpha, alarm, room_speed);
KW_FUNCTIONS(random_range, irandom_range, instance_destroy);
KW_SCRIPTS(Aura_Light_Init_Fast);

namespace {

// The draws stay in this order, so a seeded run repeats its bursts.
void BurstStart() {
  flicker_threshold = irandom_range(0, 3);
  flicker_index = 0;
  flicker_alpha = random_range(0.4, 0.9);
  flicker_decay = 0.1;
  flicker_duration = random_range(room_speed / Value(10), room_speed / Value(6));
  flicker_gap = random_range(room_speed / Value(10), room_speed / Value(6));
  flicker_space = random_range(room_speed * Value(2), room_speed * Value(4));
  decay_flag = 0;
  image_alpha = flicker_alpha;
  alarm[0] = flicker_space;
  alarm[1] = flicker_duration;
}

}  // namespace

KW_EVENT(obj_lightning_light, Create_0) {
  Aura_Light_Init_Fast(image_xscale, image_yscale, image_angle, 16777215, 0);
  BurstStart();
}

KW_EVENT(obj_lightning_light, Alarm_0) { BurstStart(); }

// The held flash starts to fade.
KW_EVENT(obj_lightning_light, Alarm_1) {
  decay_flag = 1;
  alarm[2] = flicker_gap;
}

// The next flash of the burst, if it has one left.
KW_EVENT(obj_lightning_light, Alarm_2) {
  if (flicker_index < flicker_threshold) {
    image_alpha = random_range(0.4, 0.9);
    alarm[1] = flicker_duration;
  }
  flicker_index += Value(1);
}

KW_EVENT(obj_lightning_light, Step_0) {
  if (decay_flag == Value(1) && image_alpha > Value(0)) image_alpha -= flicker_decay;
  if (image_alpha <= Value(0)) decay_flag = 0;
}

KW_EVENT(obj_lightning_light, Other_0) { instance_destroy(); }

}  // namespace xyl
