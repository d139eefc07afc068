// The short-lived effects of fighting: impact bursts (obj_hit_effect), blood droplets (obj_blood),
// sparks (obj_sparks), the charge's dust puff (obj_charge_dust), and the two scripts that spray
// bursts and blood. Each particle shrinks a little every step, stutters to a halt and goes when its
// scale reaches 0.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(movDir, movSpd, fric, sizeChange, layer_tile_floor3_depth, creator, draw_flag, turret_gun);
KW_BUILTIN_VARS(x, y, depth, image_xscale, image_yscale, image_alpha, image_blend, image_speed);
KW_FUNCTIONS(random_range, random, choose, instance_create_layer, instance_exists, instance_destroy, layer_get_id,
             layer_get_depth, lengthdir_x, lengthdir_y, draw_sprite_ext, draw_self);
KW_OBJECTS(obj_blood);

namespace {

constexpr int kBloodSprite = 989;

// Speed, its floor and the shrink; the scale must be in place first.
void start_moving(const Value& shrink_low, const Value& shrink_high) {
  movDir = random(360);
  movSpd = random_range(3, 12);
  fric = random_range(movSpd / Value(8), movSpd / Value(2));
  sizeChange = random_range(image_xscale / shrink_low, image_xscale / shrink_high);
}

void shrink() {
  image_xscale = image_xscale - sizeChange;
  image_yscale = image_xscale;
}

// Once changed, the speed keeps flickering between 0 and fric.
void stutter() { movSpd = choose(movSpd, 0, fric); }

void die_when_gone() {
  if (image_xscale <= 0) instance_destroy();
}

void drift() {
  x = x + lengthdir_x(movSpd, movDir);
  y = y + lengthdir_y(movSpd, movDir);
}

}  // namespace

// x, y, min_count, max_count, spread, object, depth, colour
KW_SCRIPT(scr_spawn_effect) {
  const Value n = random_range(argument[2], argument[3]);
  for (Value i = 0; i < n; i = i + 1) {
    const Value ex = argument[0] + random_range(-argument[4], argument[4]);
    const Value ey = argument[1] + random_range(-argument[4], argument[4]);
    const Value made = instance_create_layer(ex, ey, "Instances", argument[5]);
    depth.of(made) = argument[6];
    image_blend.of(made) = argument[7];
  }
  return 0;
}

// x, y, colour: the droplets place their own depth.
KW_SCRIPT(scr_spawn_blood) {
  const Value n = random_range(12, 20);
  for (Value i = 0; i < n; i = i + 1) {
    const Value bx = argument[0] + random_range(-8, 8);
    const Value by = argument[1] + random_range(-8, 8);
    const Value made = instance_create_layer(bx, by, "Instances", obj_blood);
    image_blend.of(made) = argument[2];
  }
  return 0;
}

KW_EVENT(obj_hit_effect, Create_0) {
  image_xscale = random_range(0.33, 1);
  image_yscale = image_xscale;
  start_moving(15, 10);
}

KW_EVENT(obj_hit_effect, Step_0) {
  shrink();
  stutter();
  die_when_gone();
}

KW_EVENT(obj_hit_effect, Step_2) { drift(); }

KW_EVENT(obj_blood, Create_0) {
  image_xscale = random_range(0.33, 1);
  image_yscale = image_xscale;
  layer_tile_floor3_depth = layer_get_depth(layer_get_id("tile_floor3"));
  start_moving(10, 3);
}

// Just above the floor layer, under everything standing on it.
KW_EVENT(obj_blood, Step_0) {
  shrink();
  stutter();
  depth = layer_tile_floor3_depth - 1;
  die_when_gone();
}

KW_EVENT(obj_blood, Step_2) { drift(); }

KW_EVENT(obj_blood, Draw_0) {
  draw_sprite_ext(kBloodSprite, 0, x, y, image_xscale, image_yscale, 0, image_blend, 1);
}

KW_EVENT(obj_sparks, Create_0) {
  image_xscale = random_range(0.33, 0.8);
  image_yscale = image_xscale;
  start_moving(10, 3);
  creator = noone;
  draw_flag = 0;
}

KW_EVENT(obj_sparks, Step_0) {
  shrink();
  if (movSpd > 0) image_alpha = image_alpha - random_range(0.05, 0.1);
  stutter();
  if (image_xscale <= 0) {
    instance_destroy();
    return;
  }
  // A spark of a turret's laser bullet stays just in front of the turret's gun (while there is one).
  if (instance_exists(creator) && instance_exists(creator.of(creator)) &&
      instance_exists(turret_gun.of(creator.of(creator)))) {
    depth = depth.of(turret_gun.of(creator.of(creator))) - 1;
  } else {
    depth = -y - 32;
  }
}

KW_EVENT(obj_sparks, Step_2) { drift(); }

// Hidden in its first frame, so what its maker sets after creating it never shows in its spawn state.
KW_EVENT(obj_sparks, Draw_0) {
  if (draw_flag == 1) {
    draw_self();
  } else {
    draw_flag = 1;
  }
}

KW_EVENT(obj_charge_dust, Create_0) { image_speed = 1.5; }

// Just behind living things at the same height.
KW_EVENT(obj_charge_dust, Step_0) { depth = -y + 10; }

KW_EVENT(obj_charge_dust, Other_7) { instance_destroy(); }

}  // namespace xyl
