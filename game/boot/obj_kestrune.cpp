// obj_kestrune: the title card. Nothing for five seconds, then sound 189 and the title word in
// orange; at twelve seconds a fade to black that moves on to the next room.
#include "game/boot/CardFrame.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(gui_width, gui_height, fnt_80, sound_volume, sound_volume_def, sound_volume_scalar, sound_em, sound_fade_in,
           dim_sound);
KW_INSTANCE_VARS(menu_surface, draw_flag, dim_speed, dim_alpha, alarm_time, dim_music_flag, next_location);
KW_BUILTIN_VARS(alarm, room_speed, cursor_sprite);
KW_FUNCTIONS(window_set_cursor, instance_create_layer, audio_emitter_gain, audio_play_sound_on, draw_set_halign,
             draw_set_valign, draw_set_font, draw_text_color, make_colour_rgb, floor);
KW_OBJECTS(obj_dim);

KW_EVENT(obj_kestrune, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_kestrune, Create_0) {
  cursor_sprite = 993;
  window_set_cursor(-1);
  alarm[0] = room_speed * 5;
  alarm[1] = room_speed * 12;
  draw_flag = 0;
  menu_surface = -1;
  // The title sound plays at full effect volume, whatever the previous room left pending.
  global::sound_volume = global::sound_volume_def * global::sound_volume_scalar;
  audio_emitter_gain(global::sound_em, global::sound_volume);
  global::sound_fade_in = 0;
  global::dim_sound = 0;
}

KW_EVENT(obj_kestrune, Alarm_0) {
  audio_play_sound_on(global::sound_em, 189, false, 300);
  draw_flag = 1;
}

KW_EVENT(obj_kestrune, Alarm_1) {
  Value i = instance_create_layer(0, 0, "controllers", obj_dim);
  dim_speed.of(i) = -0.01;
  dim_alpha.of(i) = 0;
  alarm_time.of(i) = 1;
  dim_music_flag.of(i) = 0;
  next_location.of(i) = "room";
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
