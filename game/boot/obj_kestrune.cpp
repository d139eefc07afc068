// obj_kestrune: the title card. Nothing for five seconds, then sound 189 and the title word in
// orange; at twelve seconds a fade to black that moves on to the next room.
#include "game/boot/CardFrame.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(gui_width, gui_height, fnt_80, sound_em);
KW_INSTANCE_VARS(menu_surface, draw_flag);
KW_BUILTIN_VARS(alarm, room_speed, cursor_sprite);
KW_FUNCTIONS(window_set_cursor, audio_play_sound_on, draw_set_halign, draw_set_valign, draw_set_font, draw_text_color,
             make_colour_rgb, floor);

KW_EVENT(obj_kestrune, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_kestrune, Create_0) {
  cursor_sprite = 993;
  window_set_cursor(-1);
  alarm[0] = room_speed * 5;
  alarm[1] = room_speed * 12;
  draw_flag = 0;
  menu_surface = -1;
  // The title sound plays at full effect volume, whatever the previous room left pending.
  card_full_sound_volume();
}

KW_EVENT(obj_kestrune, Alarm_0) {
  audio_play_sound_on(global::sound_em, 189, false, 300);
  draw_flag = 1;
}

KW_EVENT(obj_kestrune, Alarm_1) {
  card_fade_to("room");
}

KW_EVENT(obj_kestrune, Draw_64) {
  if (draw_flag == 1) {
    card_begin_surface();
    Value w = global::gui_width;
    Value h = global::gui_height;
    draw_set_halign(1);
    draw_set_valign(1);
    draw_set_font(global::fnt_80);
    Value orange = make_colour_rgb(254, 143, 25);
    draw_text_color(floor(w / 2), floor(h / 2), "KESTRUNE", orange, orange, orange, orange, 1);
    card_present_surface();
  }
}

KW_EVENT(obj_kestrune, CleanUp_0) { card_free_surface(); }

}  // namespace xyl
