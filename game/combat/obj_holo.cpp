// obj_holo: Vudodu's hologram decoy. It fades in, stands for her hologram duration, fades out and
// goes; with her upgrade it also makes a sound guards nearby hear. Its end starts her cooldown and
// releases the guards it held.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(spider_e1_flag, pause, sound_em);
KW_INSTANCE_VARS(hidden, fade, holo_duration, holo_sound, holo_light, layer_tile_floor3_depth, shadow_ratio,
                 shadow_x_scale, noise_level, type, creator, temp, pen, aura_light_alpha, aura_light_update,
                 holo_cooldown, state, perceive_holo, holo_rotate);
KW_BUILTIN_VARS(alarm, x, y, id, depth, image_alpha, image_speed, room_speed);
KW_FUNCTIONS(instance_create_layer, instance_exists, instance_destroy, layer_get_depth, layer_get_id, place_meeting,
             audio_play_sound_on, draw_set_alpha, draw_ellipse_color, make_colour_rgb, draw_self);
KW_OBJECTS(obj_spider, obj_sound_source, obj_Aura_Bullet_Light, obj_shadow, obj_enemy_parent);

namespace {

constexpr int kHoloNoise = 4;
constexpr int kHoloSound = 72;
constexpr int kPatrol = 33;
constexpr double kMaxAlpha = 0.8;
constexpr double kFadeStep = 0.05;

}  // namespace

KW_EVENT(obj_holo, Create_0) {
  hidden = 0;
  fade = 0;
  image_alpha = 0;
  alarm[0] = holo_duration.of(obj_spider);
  image_speed = 1;
  holo_sound = instance_create_layer(x, y, "controllers", obj_sound_source);
  layer_tile_floor3_depth = layer_get_depth(layer_get_id("tile_floor3"));
  shadow_ratio = 1.1;
  shadow_x_scale = 1.15;
  noise_level.of(holo_sound) = 0;
  type.of(holo_sound) = kHoloNoise;
  creator.of(holo_sound) = id;
  temp.of(holo_sound) = 0;
  pen.of(holo_sound) = 1;
  if (global::spider_e1_flag) {
    noise_level.of(holo_sound) = 50;
    alarm[1] = room_speed / 3;
  }
  holo_light = instance_create_layer(100, 100, "lights_small", obj_Aura_Bullet_Light);
  aura_light_alpha.of(holo_light) = 0;
  creator.of(holo_light) = id;
}

KW_EVENT(obj_holo, Step_0) {
  // Only a pause holds the life time; aiming an ability does not.
  if (global::pause == 1 && alarm[0] > 0) alarm[0] = alarm[0] + 1;
  hidden = place_meeting(x, y, obj_shadow) ? 1 : 0;
  depth = layer_tile_floor3_depth - 3;
  if (fade == 1) {
    image_alpha = image_alpha - kFadeStep;
  } else {
    image_alpha = image_alpha + kFadeStep;
  }
  if (image_alpha < 0) instance_destroy();
  if (image_alpha > kMaxAlpha) image_alpha = kMaxAlpha;
  if (instance_exists(holo_light)) {
    aura_light_alpha.of(holo_light) = image_alpha;
    aura_light_update.of(holo_light) = 1;
  }
}

KW_EVENT(obj_holo, Alarm_0) { fade = 1; }

KW_EVENT(obj_holo, Alarm_1) { audio_play_sound_on(global::sound_em, kHoloSound, 0, 10); }

KW_EVENT(obj_holo, Draw_0) {
  draw_set_alpha(0.4);
  const Value w = Value(20) * shadow_x_scale;
  const Value h = w / shadow_ratio;
  const Value black = make_colour_rgb(0, 0, 0);
  draw_ellipse_color(x - 2 - w / 2, y - h / 2, x + w / 2, y + 2 + h / 2, black, black, 0);
  draw_set_alpha(1);
  draw_self();
}

KW_EVENT(obj_holo, Destroy_0) {
  if (instance_exists(holo_sound)) instance_destroy(holo_sound);
  if (instance_exists(holo_light)) instance_destroy(holo_light);
  // Her cooldown starts only while she is there to have one.
  if (instance_exists(obj_spider)) alarm.of(obj_spider)[2] = holo_cooldown.of(obj_spider);
  with (obj_enemy_parent) {
    if (state == kPatrol && perceive_holo) holo_rotate = 1;
  }
  with (obj_enemy_parent) {
    perceive_holo = 0;
    holo_sound = 0;
  }
}

}  // namespace xyl
