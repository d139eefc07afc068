// obj_demo_thanks: the demo build's last screen. Two seconds of nothing, then a sound and two
// orange lines with the menu pointer; at twelve seconds a fade sends the game to its first room.
// It takes no input.
#include "game/boot/CardFrame.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(sound_em, gui_width, gui_height, fnt_60, cursor_show);
KW_INSTANCE_VARS(draw_flag, menu_surface, next_location);
KW_BUILTIN_VARS(alarm, room_speed, cursor_sprite);
KW_FUNCTIONS(audio_play_sound_on, draw_set_halign, draw_set_valign, draw_set_font, make_colour_rgb, string_height,
             draw_text_transformed_color, draw_text_color, floor, surface_exists);
KW_SCRIPTS(surface_free_safe);

namespace {

constexpr const char* kThanksLine = "Thanks for playing the KESTRUNE demo";
constexpr const char* kWishlistLine = "Make sure to wishlist the game!";

// The menus' pointer, while this screen restarts the game.
void force_pointer() {
  if (next_location == "restart game") {
    cursor_sprite = 995;
    global::cursor_show = 1;
  }
}

}  // namespace

KW_EVENT(obj_demo_thanks, Create_0) {
  alarm[0] = room_speed * 2;
  alarm[1] = room_speed * 12;
  draw_flag = 0;
  menu_surface = -1;
  card_full_sound_volume();
  next_location = "restart game";
}

KW_EVENT(obj_demo_thanks, Alarm_0) {
  audio_play_sound_on(global::sound_em, 189, 0, 300);
  draw_flag = 1;
}

KW_EVENT(obj_demo_thanks, Alarm_1) {
  card_fade_to(next_location);
}

KW_EVENT(obj_demo_thanks, Draw_74) {
  if (draw_flag == 1) force_pointer();
}

KW_EVENT(obj_demo_thanks, Draw_64) {
  if (draw_flag != 1) return;
  card_begin_surface();
  Value w = global::gui_width;
  Value h = global::gui_height;
  draw_set_halign(1);
  draw_set_valign(1);
  draw_set_font(global::fnt_60);
  Value colour = make_colour_rgb(254, 143, 25);
  // Both lines sit one height of the thanks line off the middle row.
  Value lh = string_height(kThanksLine);
  draw_text_transformed_color(floor(w / 2), floor(h / 2) + lh, kWishlistLine, 1, 1, 0, colour, colour, colour, colour,
                              1);
  draw_text_color(floor(w / 2), floor(h / 2) - lh, kThanksLine, colour, colour, colour, colour, 1);
  card_present_surface();
  force_pointer();
}

KW_EVENT(obj_demo_thanks, Draw_75) {
  if (draw_flag == 1) force_pointer();
}

KW_EVENT(obj_demo_thanks, CleanUp_0) {
  if (surface_exists(menu_surface)) surface_free_safe(menu_surface);
}

}  // namespace xyl
