// The scene shadows: the drop shadow under a get-up or bedtime scene object, sliding with the
// body frame by frame. The get-up shadow keeps its offset in its creator and lowers it from the
// threshold frame on; the bedtime shadow keeps its own and raises it on the first frames. Sizes
// come from the character in the room (Dodor first, then Ziv, then Vudodu).
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(creator, y_offset, y_offset_change, prev_image_index, getup_image_threshold, shadow_x_scale,
                 shadow_y_shift, shadow_ratio);
KW_BUILTIN_VARS(depth, visible, image_index, x, y);
KW_FUNCTIONS(layer_get_depth, instance_exists, instance_destroy, floor, draw_set_alpha, draw_ellipse_color,
             make_colour_rgb);
KW_OBJECTS(obj_dodor, obj_ziv, obj_spider);

namespace {

// The creator's whole frame.
Value creator_frame() { return floor(image_index.of(creator)); }

bool character_and_creator() {
  return (instance_exists(obj_dodor) || instance_exists(obj_ziv) || instance_exists(obj_spider)) &&
         instance_exists(creator);
}

// The character whose shadow settings are used, and the bedtime shadow's last moving frame;
// noone when the shadow has no creator or no character.
struct Character {
  Value object;
  int last_frame;
};
Character chosen_character() {
  if (instance_exists(obj_dodor) && instance_exists(creator)) return {Value(obj_dodor), 6};
  if (instance_exists(obj_ziv) && instance_exists(creator)) return {Value(obj_ziv), 7};
  if (instance_exists(obj_spider) && instance_exists(creator)) return {Value(obj_spider), 8};
  return {Value(noone), 0};
}

void shadow_create() {
  depth = layer_get_depth("tile_shadows");
  visible = 0;
  creator = noone;
}

void draw_shadow(const Value& character, const Value& yo) {
  const Value sx = shadow_x_scale.of(character);
  const Value sy = shadow_y_shift.of(character);
  const Value r = shadow_ratio.of(character);
  const Value cx = x.of(creator);
  const Value cy = y.of(creator);
  draw_set_alpha(0.3);
  const Value black = make_colour_rgb(0, 0, 0);
  draw_ellipse_color(cx - 2 - (20 * sx) / 2, cy - yo - sy - (20 * sx / r) / 2, cx + 0 + (20 * sx) / 2,
                     cy - yo - sy + (20 * sx / r) / 2, black, black, false);
  draw_set_alpha(1);
}

}  // namespace

KW_EVENT(obj_getup_shadow, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_getup_shadow, Create_0) { shadow_create(); }

KW_EVENT(obj_getup_shadow, Step_0) {
  if (!character_and_creator()) return;
  const Value f = creator_frame();
  if (f >= getup_image_threshold.of(creator) - 1 && f != prev_image_index.of(creator)) visible = 1;
}

KW_EVENT(obj_getup_shadow, Draw_0) {
  const Character character = chosen_character();
  if (character.object == noone) {
    instance_destroy();
    return;
  }
  const Value f = creator_frame();
  if (f >= getup_image_threshold.of(creator) && f != prev_image_index.of(creator)) {
    visible = 1;
    prev_image_index.of(creator) = f;
    y_offset.of(creator) = y_offset.of(creator) - y_offset_change.of(creator);
  }
  draw_shadow(character.object, y_offset.of(creator));
}

KW_EVENT(obj_bedtime_shadow, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_bedtime_shadow, Create_0) {
  shadow_create();
  y_offset = 0;
  prev_image_index = 0;
}

KW_EVENT(obj_bedtime_shadow, Step_0) {
  if (!character_and_creator()) return;
  const Value f = creator_frame();
  visible = (visible.of(creator) == 1 && f < 8 && f >= 0) ? 1 : 0;
}

KW_EVENT(obj_bedtime_shadow, Draw_0) {
  const Character character = chosen_character();
  if (character.object == noone) {
    instance_destroy();
    return;
  }
  const Value f = creator_frame();
  if (f > 0 && f <= character.last_frame && f != prev_image_index) {
    y_offset += y_offset_change.of(creator);
    prev_image_index = f;
  }
  draw_shadow(character.object, y_offset);
}

}  // namespace xyl
