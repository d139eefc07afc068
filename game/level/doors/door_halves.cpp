// The sliding halves of a door: box shadow casters that keep themselves and their controller just
// below the wall tiles, raise the controller's prompt while a player is near a closed door, and draw
// with a soft floor shadow and a bottom strip that fades while they slide. The tutorial halves also
// keep a shadow area under themselves.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(creator, starting_x, image_alpha_fade, image_alpha_fade_bottom, spawn, shadow, pickup_range, open,
                 _visible);
KW_BUILTIN_VARS(x, y, depth, hspeed, sprite_index, image_index, image_xscale, image_yscale);
KW_FUNCTIONS(layer_get_depth, distance_to_object, clamp, abs, draw_set_alpha, draw_rectangle_color,
             draw_sprite_part, sprite_get_width, sprite_get_height, draw_self, instance_create_layer, instance_exists,
             instance_destroy);
KW_SCRIPTS(Aura_Shadow_Caster_Box_Init);
KW_OBJECTS(obj_player_parent, obj_shadow);

namespace {

enum class Side { Left, Right };

Value offset_depth() { return layer_get_depth("tile_walls_offset"); }

void create_half() {
  Aura_Shadow_Caster_Box_Init();
  spawn = 1;
  starting_x = x;
  image_alpha_fade = 0;
  image_alpha_fade_bottom = 1;
}

void begin_step(bool tutorial) {
  depth = offset_depth() + Value(2);
  if (spawn) {
    if (tutorial) {
      shadow = instance_create_layer(x - Value(12), y + Value(52), "collisions", obj_shadow);
      image_xscale.of(shadow) = image_xscale * Value(2) * Value(1.75);
      image_yscale.of(shadow) = image_yscale * Value(2) * Value(1.75);
    }
    spawn = 0;
  }
  depth.of(creator) = offset_depth() + Value(3);
}

void step() {
  if (distance_to_object(obj_player_parent) < pickup_range.of(creator) && open.of(creator) == 0) {
    depth.of(creator) = offset_depth() + Value(1);
    _visible.of(creator) = 1;
  }
}

// The floor shadow: it stays put for the first 11 pixels of a slide, then shrinks from the middle
// of the door, and is gone from 31.75 pixels on.
void floor_shadow(Side side) {
  Value e = 0;
  Value g = 0;
  if (hspeed != 0) {
    e = clamp(abs(starting_x - x), 0, 11);
    g = abs(starting_x - x);
    image_alpha_fade_bottom = clamp(image_alpha_fade_bottom - Value(0.05), 0.2, 1);
  }
  if (g < 31.75) {
    draw_set_alpha(0.3);
    if (side == Side::Right) {
      draw_rectangle_color(x - e, y + Value(52), x + Value(19) - g, y + Value(107), 0, 0, 0, 0, false);
    } else {
      draw_rectangle_color(x + Value(32) + e, y + Value(52), x + Value(11) + g, y + Value(107), 0, 0, 0, 0, false);
    }
    draw_set_alpha(1);
  }
}

void draw_half(Side side) {
  floor_shadow(side);
  const Value w = sprite_get_width(sprite_index);
  const Value h = sprite_get_height(sprite_index);
  draw_set_alpha(image_alpha_fade);
  draw_sprite_part(sprite_index, image_index, 0, 0, w, h - Value(32), x, y);
  // The bottom strip lands 64 pixels below y whatever the sprite's height.
  draw_set_alpha(image_alpha_fade_bottom);
  draw_sprite_part(sprite_index, image_index, 0, h - Value(32), w, h, x, y + Value(64));
  draw_set_alpha(1);
}

void draw_tutorial_half(Side side) {
  floor_shadow(side);
  draw_self();
}

void destroy_shadow() {
  // A half destroyed before its first Begin Step has made no area yet.
  if (shadow.is_set() && instance_exists(shadow)) instance_destroy(shadow);
}

}  // namespace

KW_EVENT(obj_door_left, Create_0) { create_half(); }
KW_EVENT(obj_door_left, Destroy_0) {}
KW_EVENT(obj_door_left, Step_1) { begin_step(false); }
KW_EVENT(obj_door_left, Step_0) { step(); }
KW_EVENT(obj_door_left, Draw_0) { draw_half(Side::Left); }

KW_EVENT(obj_door_right, Create_0) { create_half(); }
KW_EVENT(obj_door_right, Destroy_0) {}
KW_EVENT(obj_door_right, Step_1) { begin_step(false); }
KW_EVENT(obj_door_right, Step_0) { step(); }
KW_EVENT(obj_door_right, Draw_0) { draw_half(Side::Right); }

KW_EVENT(obj_door_left_tutorial, Create_0) { create_half(); }
KW_EVENT(obj_door_left_tutorial, Destroy_0) { destroy_shadow(); }
KW_EVENT(obj_door_left_tutorial, Step_1) { begin_step(true); }
KW_EVENT(obj_door_left_tutorial, Step_0) { step(); }
KW_EVENT(obj_door_left_tutorial, Draw_0) { draw_tutorial_half(Side::Left); }

KW_EVENT(obj_door_right_tutorial, Create_0) { create_half(); }
KW_EVENT(obj_door_right_tutorial, Destroy_0) { destroy_shadow(); }
KW_EVENT(obj_door_right_tutorial, Step_1) { begin_step(true); }
KW_EVENT(obj_door_right_tutorial, Step_0) { step(); }
KW_EVENT(obj_door_right_tutorial, Draw_0) { draw_tutorial_half(Side::Right); }

}  // namespace xyl
