// The chapters' time-and-place captions: the date line fades in, then the place line under it,
// both hold, fade out together, and the level moves on. obj_time_place_text composes on its own
// surface, translates its lines once and restarts the music; obj_time_place_text1 (the epilogue's
// caption) draws straight onto the GUI layer, slower, and always in English.
#include "game/framework/GameCode.h"

namespace xyl {

// Both captions run on a chain of alarms: alarm 0 starts the first fade, and the shared drawing
// code arms alarms 1 to 3 as the alphas reach their limits, the last one leaving the level. The
// fades advance per Draw GUI pass, the waits per step. At 60 of each per second the first caption
// takes about 7 seconds and the epilogue's about 10.
KW_GLOBALS(gui_width, gui_height, AppWidth, AppHeight, fnt_24, local_csv, local_csv_width, local_csv_height,
           language_index, music_em, music_track, music_volume, music_volume_def, music_volume_scalar, music_fade_in,
           dim_music);
KW_INSTANCE_VARS(menu_surface, text_alpha_1, text_alpha_2, second_line_alarm, alarm_1_flag, alarm_2_flag, alarm_3_flag,
                 alarm_0_finished, alarm_1_finished, fade_away, text1, text2, first_room, first_step_localize);
KW_BUILTIN_VARS(alarm, room_speed, cursor_sprite);
KW_FUNCTIONS(surface_exists, surface_set_target, surface_reset_target, draw_clear_alpha, draw_set_font,
             draw_set_valign, draw_set_halign, draw_text_ext_colour, string_height, make_colour_rgb, floor, clamp,
             ds_grid_value_y, ds_grid_get, audio_emitter_gain, audio_stop_sound, audio_play_sound_on);
KW_FUNCTION_AS(string_, string);
KW_SCRIPTS(surface_rebuild, surface_free_safe, draw_surface_stretched_ext_safe, scr_next_level);

namespace {

constexpr int kWhite = 16777215;
constexpr int kMiddle = 1;
constexpr int kCentre = 1;
constexpr int kPointer = 999;
constexpr int kMusic = 179;

void caption_create(const char* date) {
  text_alpha_1 = 0;
  text_alpha_2 = 0;
  // One second in steps, and the unit for the later waits: one before the second line, two for the
  // hold, one after the fade-out.
  second_line_alarm = room_speed * 1;
  alarm_1_flag = 0;
  alarm_2_flag = 0;
  alarm_3_flag = 0;
  alarm_0_finished = 0;
  alarm_1_finished = 0;
  fade_away = 0;
  text1 = date;
  text2 = "New York City";
}

// The two lines, their fades and the alarms they arm (Draw GUI without the surface).
void caption_lines(bool rounded, double fade_in, double fade_out) {
  draw_set_font(global::fnt_24);
  draw_set_valign(kMiddle);
  draw_set_halign(kCentre);
  const Value colour = make_colour_rgb(254, 143, 25);
  // The height of one text line. With a GUI height of 1080 and a line height of 40, the date is
  // centred at 500 and the place at 540.
  const Value h = string_height("|");
  const Value x = rounded ? floor(global::gui_width / 2) : global::gui_width / 2;
  const Value y1 = rounded ? floor(global::gui_height / 2 - h) : global::gui_height / 2 - h;
  const Value y2 = rounded ? floor(global::gui_height / 2) : global::gui_height / 2;
  draw_text_ext_colour(x, y1, text1, 1, 1000, colour, colour, colour, colour, text_alpha_1);
  draw_text_ext_colour(x, y2, text2, 1, 1000, colour, colour, colour, colour, text_alpha_2);
  if (alarm_0_finished == 1) text_alpha_1 += fade_in;
  if (alarm_1_finished == 1) text_alpha_2 += fade_in;
  // The flag arms the alarm once. The alpha stays at 1 for many passes, and arming it on each of
  // them would keep pushing the alarm back.
  if (text_alpha_1 >= 1 && alarm_1_flag == 0) {
    alarm[1] = second_line_alarm;
    alarm_1_flag = 1;
  }
  if (text_alpha_2 >= 1 && alarm_2_flag == 0) {
    alarm[2] = second_line_alarm * 2;
    alarm_2_flag = 1;
  }
  // The fade-in steps above still run, so the real speed is the difference: 0.025 - 0.05 takes off
  // 0.025 a pass, about 40 passes from full to nothing. fade_out must therefore stay larger than
  // fade_in.
  if (fade_away == 1) {
    text_alpha_1 -= fade_out;
    text_alpha_2 -= fade_out;
  }
  // fade_away is tested because the alpha is also 0 before the first line has appeared.
  if (text_alpha_1 <= 0 && fade_away == 1 && alarm_3_flag == 0) {
    alarm[3] = second_line_alarm;
    alarm_3_flag = 1;
  }
  // Without the upper limit the alphas would go on growing during the hold, and the fade-out would
  // start late.
  text_alpha_1 = clamp(text_alpha_1, 0, 1);
  text_alpha_2 = clamp(text_alpha_2, 0, 1);
}

// A line found in the table becomes its cell of the current language; "undefined" keeps it.
Value translated(const Value& row, const Value& line) {
  // Converting to a string first lets an undefined cell be compared as text.
  const Value cell = string_(ds_grid_get(global::local_csv, global::language_index, row));
  return cell != "undefined" ? cell : line;
}

}  // namespace

KW_EVENT(obj_time_place_text, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_time_place_text, Create_0) {
  menu_surface = -1;
  // The text is also the key looked up in the translation table, so its leading space matters.
  caption_create(" November 19, 2048");
  first_room = 1;
  first_step_localize = 1;
  // Half a second in, so the music restarts before the first line begins to show.
  alarm[4] = room_speed * 0.5;
  alarm[0] = room_speed * 1;
}

KW_EVENT(obj_time_place_text, Alarm_0) { alarm_0_finished = 1; }
KW_EVENT(obj_time_place_text, Alarm_1) { alarm_1_finished = 1; }
KW_EVENT(obj_time_place_text, Alarm_2) { fade_away = 1; }
KW_EVENT(obj_time_place_text, Alarm_3) { scr_next_level(); }

KW_EVENT(obj_time_place_text, Alarm_4) {
  if (first_room == 1) {
    global::music_volume = global::music_volume_def * global::music_volume_scalar;
    audio_emitter_gain(global::music_em, global::music_volume);
    global::music_fade_in = 0;
    global::dim_music = 0;
    // The old track has to be stopped before music_track is overwritten, as that variable is what
    // identifies it here.
    audio_stop_sound(global::music_track);
    global::music_track = kMusic;
    audio_play_sound_on(global::music_em, global::music_track, true, 300);
  }
}

KW_EVENT(obj_time_place_text, Step_2) {
  cursor_sprite = kPointer;
  // The flag is cleared only after a translation, so with language 0 the check stays open and a
  // later switch still translates the lines, once. End Step comes before drawing, so the first
  // pass already shows the result.
  if (first_step_localize == 1 && global::language_index != 0) {
    const Value row1 =
        ds_grid_value_y(global::local_csv, 0, 0, global::local_csv_width, global::local_csv_height, text1);
    const Value row2 =
        ds_grid_value_y(global::local_csv, 0, 0, global::local_csv_width, global::local_csv_height, text2);
    text1 = translated(row1, text1);
    text2 = translated(row2, text2);
    first_step_localize = 0;
  }
}

KW_EVENT(obj_time_place_text, Draw_64) {
  menu_surface = surface_rebuild(menu_surface, global::gui_width, global::gui_height);
  surface_set_target(menu_surface);
  // A surface keeps its pixels between passes; without clearing, the fainter text of the fade-out
  // would be drawn over the brighter text.
  draw_clear_alpha(0, 0);
  caption_lines(true, 0.025, 0.05);
  surface_reset_target();
  draw_surface_stretched_ext_safe(menu_surface, 0, 0, global::AppWidth + 1, global::AppHeight, kWhite, 1);
}

// Surfaces are not freed with their instance. The epilogue's caption makes none and needs no such
// event.
KW_EVENT(obj_time_place_text, CleanUp_0) {
  if (surface_exists(menu_surface)) surface_free_safe(menu_surface);
}

KW_EVENT(obj_time_place_text1, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_time_place_text1, Create_0) {
  caption_create(" November 18, 2048");
  alarm[0] = room_speed * 1;
}

KW_EVENT(obj_time_place_text1, Alarm_0) { alarm_0_finished = 1; }
KW_EVENT(obj_time_place_text1, Alarm_1) { alarm_1_finished = 1; }
KW_EVENT(obj_time_place_text1, Alarm_2) { fade_away = 1; }
KW_EVENT(obj_time_place_text1, Alarm_3) { scr_next_level(); }
KW_EVENT(obj_time_place_text1, Step_2) { cursor_sprite = kPointer; }
KW_EVENT(obj_time_place_text1, Draw_64) { caption_lines(false, 0.01, 0.02); }

}  // namespace xyl
