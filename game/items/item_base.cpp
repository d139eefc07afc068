// The item base (obj_item_parent): an item the player takes with the interact action. It lies
// bobbing about the height it was made at, under a small light of its own, sorted by its position
// and shown through smoke; within the player's reach it lists itself in the player's item_grid,
// and the player outlines the nearest listed item. What taking an item means is the child's
// business: a child reads picked_up in its own Step, after running this one.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(pickup_range, picked_up, draw_outline, _light, anchorY, frequency, amplitude, timer, bounce, bounce_y,
                 creator, item_grid);
KW_BUILTIN_VARS(x, y, id, depth, sprite_index, sprite_width, sprite_height, image_speed, image_alpha, image_xscale,
                image_yscale);
KW_FUNCTIONS(instance_create_layer, instance_exists, instance_destroy, sin, place_meeting, distance_to_object,
             ds_grid_resize, ds_grid_height, ds_grid_set, draw_sprite_ext, draw_self, make_colour_rgb);
KW_SCRIPTS(outline_init, outline_start, outline_end);
KW_OBJECTS(obj_Aura_Fast_Light_Circle, obj_smoke_new, obj_player_parent);

namespace {

constexpr int kLightSprite = 930;
constexpr double kTimerWrap = 9999;
constexpr int kSmokeDepth = -15998;

}  // namespace

KW_EVENT(obj_item_parent, Create_0) {
  outline_init();
  pickup_range = 48;
  picked_up = 0;
  image_speed = 0.6;
  draw_outline = 0;
  _light = instance_create_layer(x + sprite_width / Value(2), y, "lights_big", obj_Aura_Fast_Light_Circle);
  const Value light = _light;
  sprite_index.of(light) = kLightSprite;
  creator.of(light) = id;
  image_xscale.of(light) = 0.25;
  image_yscale.of(light) = 0.25;
  anchorY = y;
  frequency = 0.1;
  amplitude = 1;
  timer = 0;
  bounce = 0;
}

KW_EVENT(obj_item_parent, Step_1) { draw_outline = 0; }

KW_EVENT(obj_item_parent, Step_0) {
  image_alpha = 1;
  depth = -y;
  bounce = sin(timer * frequency) * amplitude;
  bounce_y = anchorY + bounce;
  y = bounce_y;
  // The light can have removed itself (it leaves when outside the room): then there is none to move.
  const Value light = _light;
  if (instance_exists(light)) y.of(light) = anchorY - sprite_height / Value(4);
  timer += 1;
  if (timer > kTimerWrap) timer = 0;
  if (place_meeting(x, y, obj_smoke_new)) {
    image_alpha = 0.8;
    depth = kSmokeDepth;
  }
  const Value d = distance_to_object(obj_player_parent);
  if (d < pickup_range) {
    const Value g = item_grid.of(obj_player_parent);
    const Value row = ds_grid_height(g);
    ds_grid_resize(g, 2, row + Value(1));
    ds_grid_set(g, 0, row, id);
    ds_grid_set(g, 1, row, d);
  }
}

KW_EVENT(obj_item_parent, Draw_0) {
  draw_sprite_ext(sprite_index, 0, x, y + Value(1), 1, 1, 0, 0, 0.25);
  if (draw_outline == 1) outline_start(1, make_colour_rgb(250, 189, 47));
  draw_self();
  outline_end();
}

KW_EVENT(obj_item_parent, Destroy_0) {
  const Value light = _light;
  if (instance_exists(light)) instance_destroy(light);
}

}  // namespace xyl
