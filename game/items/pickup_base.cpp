// The pickup base (obj_pickup_parent): the toss of a fresh pickup in three ever smaller hops along
// one line, then a gentle bob on its landing point, its depth, and its drawing (a ground shadow
// that shrinks with height, the sprite lifted by it). Collecting belongs to the kinds.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(dropped, anchorY, set_anchorY, frequency, amplitude, timer_bounce, timer, z, start_x, start_y, target_x,
                 target_y, length, shadow_scale, shadow_scale_min, shadow_scale_max, sprite_shadow, bounce, height,
                 bounce_y, sound_list_bounce, sound_list_pickup);
KW_BUILTIN_VARS(x, y, depth, room_speed, sprite_index);
KW_FUNCTIONS(ds_list_create, ds_list_add, ds_list_destroy, ds_exists, point_direction, point_distance, lengthdir_x,
             lengthdir_y, lerp, sin, draw_sprite_ext, draw_sprite);
KW_SCRIPTS(arc);
KW_CONSTANTS(ds_type_list);

namespace {

constexpr int kShadowSprite = 754;
constexpr int kBounceSound1 = 172;
constexpr int kBounceSound2 = 173;
constexpr double kShadowHeight = 32;  // the height at which the shadow is smallest

bool AtRest() { return bounce == 0 && timer == length; }

void FreeList(const Value& list) {
  if (ds_exists(list, ds_type_list)) ds_list_destroy(list);
}

}  // namespace

KW_EVENT(obj_pickup_parent, Create_0) {
  dropped = 0;
  anchorY = y;
  set_anchorY = 1;
  frequency = 0.1;
  amplitude = 1;
  timer_bounce = 0;
  timer = 0;
  z = 0;
  start_x = x;
  start_y = y;
  target_x = x;
  target_y = y;
  length = room_speed / Value(2);
  shadow_scale = 1;
  shadow_scale_min = 0.25;
  shadow_scale_max = 1;
  sprite_shadow = kShadowSprite;
  bounce = 2;
  height = 20;
  // No landing plays them: kept for a landing sound, and freed with the pickup.
  sound_list_bounce = ds_list_create();
  ds_list_add(sound_list_bounce, kBounceSound1, kBounceSound2);
}

KW_EVENT(obj_pickup_parent, Step_0) {
  depth = -y - Value(2);
  if (timer < length) {
    timer += 1;
  } else {
    timer = length;
    // A hop whose length is not whole ended a little past its landing point: the next hop starts
    // on the landing point itself, so the hops add up to exactly their lengths.
    x = target_x;
    y = target_y;
    if (bounce > 0) {
      bounce -= 1;
      const Value direction = point_direction(start_x, start_y, target_x, target_y);
      const Value distance = point_distance(start_x, start_y, target_x, target_y) / Value(2);
      target_x = x + lengthdir_x(distance, direction);
      target_y = y + lengthdir_y(distance, direction);
      start_x = x;
      start_y = y;
      length = length * Value(0.75);
      height = height / Value(2);
      timer = 0;
    }
  }
  const Value t = timer / length;
  x = lerp(start_x, target_x, t);
  y = lerp(start_y, target_y, t);
  z = arc(0, height, 0, t, 0.8);
  shadow_scale = lerp(shadow_scale_max, shadow_scale_min, z / Value(kShadowHeight));
  if (AtRest()) {
    if (set_anchorY == 1) {
      anchorY = y;
      set_anchorY = 0;
    }
    depth = -y;
    bounce_y = anchorY + sin(timer_bounce * frequency) * amplitude;
    y = bounce_y;
    timer_bounce += 1;
  }
}

KW_EVENT(obj_pickup_parent, Draw_0) {
  draw_sprite_ext(sprite_shadow, 0, x, y, shadow_scale, shadow_scale, 0, 16777215, 1);
  draw_sprite(sprite_index, 0, x, y - z);
}

// The sound lists belong to the pickup: many drops leave none behind.
KW_EVENT(obj_pickup_parent, CleanUp_0) {
  if (sound_list_bounce.is_set()) FreeList(sound_list_bounce);
  if (sound_list_pickup.is_set()) FreeList(sound_list_pickup);
}

}  // namespace xyl
