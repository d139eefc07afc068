// The weather and air of a room: obj_rain_controller streams rain from a line at its position,
// the three dust controllers stream dust motes over their sprite box, the display around the
// player, or a box that follows the player. The particle controller owns the systems and types.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(rain_system, rain, dust_system, dust, dust_yellow);
KW_INSTANCE_VARS(rain_emit, dust_emit, color, first_step, ideal_width, ideal_height);
KW_BUILTIN_VARS(x, y, sprite_width, sprite_height, image_xscale, image_yscale, room_speed);
KW_FUNCTIONS(part_emitter_create, part_emitter_region, part_emitter_stream, part_system_update, instance_exists,
             display_get_width, display_get_height, floor);
KW_OBJECTS(obj_player_parent, obj_display_manager);
KW_CONSTANTS(ps_shape_line, ps_shape_rectangle, ps_distr_linear);

// Three seconds of rain are already falling when the room is first shown.
KW_EVENT(obj_rain_controller, Create_0) {
  rain_emit = part_emitter_create(global::rain_system);
  part_emitter_region(global::rain_system, rain_emit, x, x + sprite_width, y, y, ps_shape_line, ps_distr_linear);
  part_emitter_stream(global::rain_system, rain_emit, global::rain, 5);
  const Value n = floor(room_speed * 3);
  for (Value i = 0; i < n; i += 1) part_system_update(global::rain_system);
}

KW_EVENT(obj_dust_controller, Create_0) {
  color = "white";
  first_step = 1;
}

// Set up in the first Step, after room creation code may have chosen the colour.
KW_EVENT(obj_dust_controller, Step_0) {
  if (first_step == 1) {
    dust_emit = part_emitter_create(global::dust_system);
    part_emitter_region(global::dust_system, dust_emit, x, x + sprite_width, y, y + sprite_height, ps_shape_rectangle,
                        ps_distr_linear);
    if (color == "white") {
      part_emitter_stream(global::dust_system, dust_emit, global::dust, -60);
    } else if (color == "yellow") {
      part_emitter_stream(global::dust_system, dust_emit, global::dust_yellow, -60);
    }
    first_step = 0;
  }
}

KW_EVENT(obj_dust_controller_room, Create_0) {
  color = "white";
  first_step = 1;
  dust_emit = -1;
}

// A display-sized area around the player, set once the first player exists.
KW_EVENT(obj_dust_controller_room, Step_0) {
  if (instance_exists(obj_player_parent) && first_step == 1) {
    dust_emit = part_emitter_create(global::dust_system);
    const Value px = x.of(obj_player_parent);
    const Value py = y.of(obj_player_parent);
    part_emitter_region(global::dust_system, dust_emit, px - display_get_width() / 2, px + display_get_width() / 2,
                        py - display_get_height() / 2, py + display_get_height() / 2, ps_shape_rectangle,
                        ps_distr_linear);
    if (color == "white") part_emitter_stream(global::dust_system, dust_emit, global::dust, 60);
    first_step = 0;
  }
}

KW_EVENT(obj_dust_controller_full_1, Create_0) {
  color = "white";
  first_step = 1;
  dust_emit = part_emitter_create(global::dust_system);
  if (instance_exists(obj_display_manager)) {
    image_xscale = ideal_width.of(obj_display_manager) / 32 * 2;
    image_yscale = ideal_height.of(obj_display_manager) / 32 * 2;
  }
}

// The box follows the player; with no player it stays where the player was last.
KW_EVENT(obj_dust_controller_full_1, Step_0) {
  if (instance_exists(obj_player_parent)) {
    const Value px = x.of(obj_player_parent);
    const Value py = y.of(obj_player_parent);
    x = px;
    y = py;
    part_emitter_region(global::dust_system, dust_emit, x - sprite_width / 2, x + sprite_width / 2,
                        y - sprite_height / 2, y + sprite_height / 2, ps_shape_rectangle, ps_distr_linear);
  }
  if (first_step == 1) {
    if (color == "white") {
      part_emitter_stream(global::dust_system, dust_emit, global::dust, 1);
    } else if (color == "yellow") {
      part_emitter_stream(global::dust_system, dust_emit, global::dust_yellow, 1);
    }
    first_step = 0;
  }
}

KW_EVENT(obj_dust_controller_full_1, Draw_0) {}

}  // namespace xyl
