// The flickering lights: torches, windows and the large circular lamp. Five steps in, each makes a
// passive duplicate of itself and from then on drives the alpha of both: a slow breathing between
// two bounds, or, with `flicker` 1, a fixed on-off blink pattern of 32 slots.
#include "game/framework/GameCode.h"

namespace xyl {

// Create_0, Alarm_0 and Step_0 work through this shared state. dup_light stays noone until the
// alarm has made the duplicate, and the breathing waits for that. The duplicate has
// spawn_duplicate 0 and its own dup_light at noone, so its alarm and breathing do nothing and its
// creator sets its alpha.
KW_INSTANCE_VARS(spawn_duplicate, dup_light, alpha_speed, alpha_dir, alpha_min, alpha_max, alpha_current, flicker,
                 flicker_index, flicker_speed, flicker_frames, flicker_list);
KW_BUILTIN_VARS(x, y, image_xscale, image_yscale, image_angle, image_alpha, alarm);
KW_FUNCTIONS(choose, random_range, floor, instance_create_layer, instance_exists, instance_destroy, ds_list_create,
             ds_list_add, ds_list_find_index, ds_list_destroy);
KW_SCRIPTS(Aura_Light_Init_Fast);
KW_OBJECTS(obj_Aura_Fast_Light_Torch);

namespace {

constexpr double kWhite = 16777215;
// Red is the low byte: 65535 is 255 + 255 * 256, full red and green without blue.
constexpr double kYellow = 65535;

void FlickerCreate(double colour, double alphaMin, double alphaMax) {
  spawn_duplicate = 1;
  dup_light = noone;
  alarm[0] = 5;
  alpha_speed = 0.002;
  alpha_dir = choose(-1, 1);
  alpha_min = alphaMin;
  alpha_max = alphaMax;
  // Starts strictly inside the bounds, for 0.6 to 0.9 between 0.604 and 0.896. From outside them
  // the step would reverse direction every time and never get back in.
  alpha_current = random_range(alpha_min + Value(2) * alpha_speed, alpha_max - Value(2) * alpha_speed);
  Aura_Light_Init_Fast(image_xscale, image_yscale, image_angle, colour, alpha_current);
  flicker = 0;
  flicker_index = 0;
  flicker_speed = 6;
  // Computed once: a later change of flicker_speed must set this too. With speed 12 and the old
  // 192, only slots 0 to 15 would be reached.
  flicker_frames = Value(32) * flicker_speed;
  flicker_list = ds_list_create();
  ds_list_add(flicker_list, 1, 3, 4, 5, 6, 8, 9, 19, 21, 23);
}

// The light and its duplicate shine alike.
void ShowAlpha(const Value& alpha) {
  image_alpha = alpha;
  if (instance_exists(dup_light)) image_alpha.of(dup_light) = alpha;
}

void FlickerAlarm0() {
  if (spawn_duplicate != Value(1)) return;
  dup_light = instance_create_layer(x, y, "lights_small", obj_Aura_Fast_Light_Torch);
  // Without the layer there is no duplicate to size (the creation error is reported).
  if (!instance_exists(dup_light)) return;
  const Value dup = dup_light;
  image_xscale.of(dup) = image_xscale;
  image_yscale.of(dup) = image_yscale;
  image_angle.of(dup) = image_angle;
  // Must follow the creation, whose Create_0 sets this to 1, and precede the duplicate's own
  // alarm, or duplicates would go on making duplicates.
  spawn_duplicate.of(dup) = 0;
}

void FlickerStep() {
  if (flicker == Value(1)) {
    // Each slot lasts flicker_speed steps: index 20 gives floor(20 / 6) = 3, a listed and
    // therefore dark slot.
    const Value slot = floor(flicker_index / flicker_speed);
    const Value dark = ds_list_find_index(flicker_list, slot);
    flicker_index += Value(1);
    if (flicker_index >= flicker_frames) flicker_index = 0;
    // Compared with -1 because slot 1 is found at position 0.
    ShowAlpha(dark != Value(-1) ? Value(0) : Value(0.95));
  }
  // Blinking leaves alpha_current alone, so breathing resumes where it stopped.
  if (dup_light != Value(noone) && flicker == Value(0)) {
    alpha_current += alpha_speed * alpha_dir;
    // The next step retraces the last one, back inside the bounds, so the direction does not flip
    // twice running.
    if (alpha_current >= alpha_max || alpha_current <= alpha_min) alpha_dir = -alpha_dir;
    ShowAlpha(alpha_current);
  }
}

// Only this light holds its pattern list.
void FlickerCleanUp() { ds_list_destroy(flicker_list); }

}  // namespace

KW_EVENT(obj_1024_circle_light, Create_0) { FlickerCreate(kWhite, 0.6, 0.9); }
KW_EVENT(obj_1024_circle_light, Alarm_0) { FlickerAlarm0(); }
KW_EVENT(obj_1024_circle_light, Step_0) { FlickerStep(); }
KW_EVENT(obj_1024_circle_light, Other_0) { instance_destroy(); }
KW_EVENT(obj_1024_circle_light, CleanUp_0) { FlickerCleanUp(); }

KW_EVENT(obj_Aura_Fast_Light_Torch, Create_0) { FlickerCreate(kWhite, 0.6, 0.9); }
KW_EVENT(obj_Aura_Fast_Light_Torch, Alarm_0) { FlickerAlarm0(); }
KW_EVENT(obj_Aura_Fast_Light_Torch, Step_0) { FlickerStep(); }
KW_EVENT(obj_Aura_Fast_Light_Torch, Other_0) { instance_destroy(); }
KW_EVENT(obj_Aura_Fast_Light_Torch, CleanUp_0) { FlickerCleanUp(); }

KW_EVENT(obj_Aura_Fast_Light_Window, Create_0) { FlickerCreate(kWhite, 0.6, 0.9); }
KW_EVENT(obj_Aura_Fast_Light_Window, Alarm_0) { FlickerAlarm0(); }
KW_EVENT(obj_Aura_Fast_Light_Window, Step_0) { FlickerStep(); }
KW_EVENT(obj_Aura_Fast_Light_Window, Other_0) { instance_destroy(); }
KW_EVENT(obj_Aura_Fast_Light_Window, CleanUp_0) { FlickerCleanUp(); }

// The narrower range takes about 50 steps to cross, against 150 for the others.
KW_EVENT(obj_Aura_Fast_Light_Torch_Yellow, Create_0) { FlickerCreate(kYellow, 0.9, 1.0); }
KW_EVENT(obj_Aura_Fast_Light_Torch_Yellow, Alarm_0) { FlickerAlarm0(); }
KW_EVENT(obj_Aura_Fast_Light_Torch_Yellow, Step_0) { FlickerStep(); }
KW_EVENT(obj_Aura_Fast_Light_Torch_Yellow, Other_0) { instance_destroy(); }
KW_EVENT(obj_Aura_Fast_Light_Torch_Yellow, CleanUp_0) { FlickerCleanUp(); }

}  // namespace xyl
