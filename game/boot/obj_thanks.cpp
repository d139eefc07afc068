// obj_thanks: the demo's closing card; five seconds, then a fade to black to the next room.
#include "game/boot/CardFrame.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(gui_width, gui_height, fnt_34);
KW_INSTANCE_VARS(menu_surface);
KW_BUILTIN_VARS(alarm, room_speed, cursor_sprite);
KW_FUNCTIONS(window_set_cursor, draw_set_halign, draw_set_valign, draw_set_font, draw_text_color, make_colour_rgb,
             floor, string_width, string_height);

KW_EVENT(obj_thanks, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_thanks, Create_0) {
  cursor_sprite = 993;
  window_set_cursor(-1);
  alarm[0] = room_speed * 5;
  menu_surface = -1;
}

KW_EVENT(obj_thanks, Alarm_0) {
  card_fade_to("room");
}

// A left-aligned block placed by the width of its first line; the title word of that line is
// drawn again in orange in place.
KW_EVENT(obj_thanks, Draw_64) {
  card_begin_surface();
  Value w = global::gui_width;
  Value h = global::gui_height;
  draw_set_halign(0);
  draw_set_valign(1);
  draw_set_font(global::fnt_34);
  const char* l1 = "Thanks for playing the KESTRUNE demo!";
  const char* l3 = "Please wishlist us!";
  Value x1 = floor(w / 2) - string_width(l1) / 2;
  Value y1 = floor(h / 2) - string_height(l1);
  Value white = 16777215;
  Value orange = make_colour_rgb(254, 143, 25);
  draw_text_color(x1, y1, l1, white, white, white, white, 1);
  draw_text_color(x1 + string_width("Thanks for playing the "), y1, "KESTRUNE", orange, orange, orange, orange, 1);
  draw_text_color(x1, floor(h / 2) + string_height(l3), l3, white, white, white, white, 1);
  card_present_surface();
}

KW_EVENT(obj_thanks, CleanUp_0) { card_free_surface(); }

}  // namespace xyl
