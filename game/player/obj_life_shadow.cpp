// The drop shadows: a black ellipse at 30 % opacity around the feet of the instance in `creator`.
// obj_life_shadow lies on the "tile_shadows" layer, keeps the owner's last drawn placement, shows
// it once more in the first frame after the owner is gone and goes on under a falling corpse.
// obj_life_shadow_backup lies just behind the wall tiles, puts a resting mine's shadow at its
// anchor and has no corpse handling.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(creator, stored_x, stored_y, death_index, shadow_x_scale, shadow_ratio, shadow_y_shift, body,
                 invisible, shadow_threshold, sprite_body, character, aggro, anchorY);
KW_BUILTIN_VARS(x, y, depth, visible, image_index, sprite_index);
KW_FUNCTIONS(layer_get_depth, layer_exists, instance_exists, floor, draw_set_alpha, draw_ellipse_color,
             make_colour_rgb);

namespace {

void draw_shadow_ellipse(const Value& left, const Value& top, const Value& right, const Value& bottom) {
  const Value black = make_colour_rgb(0, 0, 0);
  draw_set_alpha(0.3);
  draw_ellipse_color(left, top, right, bottom, black, black, false);
  draw_set_alpha(1);
}

// The ellipse under a live owner at (px, py), with the owner's scale, ratio and shift.
void draw_live(const Value& px, const Value& py, const Value& xScale, const Value& ratio, const Value& shift) {
  const Value w = Value(20) * xScale;
  const Value h = w / ratio;
  draw_shadow_ellipse(px - Value(2) - w / Value(2), py - shift - h / Value(2), px + w / Value(2),
                      py - shift + h / Value(2));
}

// The ellipse at the placement last stored, with the shadow's own copies of scale and ratio.
void draw_stored() {
  const Value w = Value(20) * shadow_x_scale;
  const Value h = w / shadow_ratio;
  draw_shadow_ellipse(stored_x - Value(2) - w / Value(2), stored_y - h / Value(2), stored_x + w / Value(2),
                      stored_y + Value(2) + h / Value(2));
}

void set_shadow_defaults() {
  creator = noone;
  stored_x = 0;
  stored_y = 0;
  death_index = 0;
  shadow_x_scale = 1;
  shadow_ratio = 1;
  shadow_y_shift = -1;
}

}  // namespace

KW_EVENT(obj_life_shadow, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_life_shadow, Create_0) {
  depth = layer_get_depth("tile_shadows");
  set_shadow_defaults();
  body = noone;
}

KW_EVENT(obj_life_shadow, Draw_0) {
  const Value owner = creator;
  if (instance_exists(owner)) {
    if (!invisible.of(owner) && visible.of(owner) == 1) {
      draw_live(x.of(owner), y.of(owner), shadow_x_scale.of(owner), shadow_ratio.of(owner), shadow_y_shift.of(owner));
      stored_x = x.of(owner);
      stored_y = y.of(owner);
      shadow_x_scale = shadow_x_scale.of(owner);
      shadow_ratio = shadow_ratio.of(owner);
    }
  } else if (death_index == 0) {
    draw_stored();
    death_index += 1;
  }
  // Under the falling corpse until it reaches its threshold frame or its lying sprite.
  const Value corpse = body;
  if (instance_exists(corpse) && floor(image_index.of(corpse)) < shadow_threshold.of(corpse) &&
      sprite_index.of(corpse) != sprite_body.of(corpse) && character.of(corpse) != "bigbot") {
    draw_stored();
  }
}

KW_EVENT(obj_life_shadow_backup, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_life_shadow_backup, Create_0) {
  if (layer_exists("tile_walls_offset")) {
    depth = layer_get_depth("tile_walls_offset") + Value(2);
  } else {
    depth = layer_get_depth("tile_walls") + Value(2);
  }
  set_shadow_defaults();
}

KW_EVENT(obj_life_shadow_backup, Draw_0) {
  const Value owner = creator;
  if (instance_exists(owner)) {
    if (!invisible.of(owner) && visible.of(owner) == 1) {
      const bool mine = character.of(owner) == "mine";
      if (!mine || aggro.of(owner) == 1) {
        draw_live(x.of(owner), y.of(owner), shadow_x_scale.of(owner), shadow_ratio.of(owner),
                  shadow_y_shift.of(owner));
        stored_x = x.of(owner);
        stored_y = y.of(owner);
        shadow_x_scale = shadow_x_scale.of(owner);
        shadow_ratio = shadow_ratio.of(owner);
      } else if (aggro.of(owner) == 0) {
        // A resting mine lies at its anchor, not where it hovers.
        draw_live(x.of(owner), anchorY.of(owner), shadow_x_scale.of(owner), shadow_ratio.of(owner),
                  shadow_y_shift.of(owner));
        stored_x = x.of(owner);
        stored_y = anchorY.of(owner);
        shadow_x_scale = shadow_x_scale.of(owner);
        shadow_ratio = shadow_ratio.of(owner);
      }
    }
  } else if (death_index == 0) {
    draw_stored();
    death_index += 1;
  }
}

}  // namespace xyl
