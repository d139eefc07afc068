// obj_logo: a logo on black for three seconds, then a fade to black that ends the "level". The
// room's creation code picks the picture and the time at black; with show_logo 0 the room is
// left at once.
#include "game/boot/CardFrame.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(show_logo, gui_width, gui_height);
KW_INSTANCE_VARS(menu_surface, logo_sprite, alarm_time, dim_speed, dim_alpha, dim_music_flag);
KW_BUILTIN_VARS(alarm, room_speed, cursor_sprite);
KW_FUNCTIONS(room_goto_next, window_set_cursor, instance_create_layer, draw_rectangle_color, draw_sprite,
             surface_get_target);
KW_OBJECTS(obj_dim);

KW_EVENT(obj_logo, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_logo, Create_0) {
  // Read once: clearing show_logo in this room's creation code only affects later visits.
  if (global::show_logo == 0) room_goto_next();
  alarm[0] = room_speed * 3;
  cursor_sprite = 993;
  window_set_cursor(-1);
  menu_surface = -1;
  logo_sprite = 960;
  alarm_time = room_speed * 1.5;
}

KW_EVENT(obj_logo, Alarm_0) {
  Value i = instance_create_layer(0, 0, "controllers", obj_dim);
  dim_speed.of(i) = -0.01;
  dim_alpha.of(i) = 0;
  alarm_time.of(i) = alarm_time;
  dim_music_flag.of(i) = 0;
}

KW_EVENT(obj_logo, Draw_64) {
  card_begin_surface();
  Value w = global::gui_width;
  Value h = global::gui_height;
  draw_rectangle_color(0, 0, w, h, 0, 0, 0, 0, false);
  draw_sprite(logo_sprite, 0, w / 2, h / 2);
  if (surface_get_target() != -1) card_present_surface();
}

KW_EVENT(obj_logo, CleanUp_0) { card_free_surface(); }

}  // namespace xyl
