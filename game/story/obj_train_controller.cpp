// obj_train_controller: the travel map between missions. Over the train it draws, on its own GUI
// surface, the departure point and name, a line sliding to the destination and the destination
// point and name; then the train pulls away and the fade moves the game on. Interact or Escape
// skips the build-up.
#include "game/platform/Localisation.h"
#include "game/story/SceneSurface.h"

#include "game/framework/GameCode.h"

namespace xyl {

// Runs a chain of flags and alphas in which each finished stage starts the next. Alarm 0 starts
// the departure point; the Draw GUI event then fades, slides and tests the stages, and sets alarm
// 1 for the fade and alarm 2 for the departure sound. The state advances inside the drawing code,
// so its pace follows drawn frames while the alarms count steps. A skip jumps to the end values
// and sets fading_out, which keeps the normal chain from restarting the alarms or the line.
KW_GLOBALS(gui_width, gui_height, fnt_22, ambience_em, sound_em, ambience_track, ambience_volume, ambience_fade_in,
           dim_ambience, interact_keyboard, interact_controller, language_index);
KW_INSTANCE_VARS(menu_surface, w_width, w_height, draw_x, draw_y, origin_text, destination_text, origin_point_alpha,
                 origin_text_alpha, destination_point_alpha, destination_text_alpha, origin_point_flag,
                 origin_text_flag, destination_point_flag, destination_text_flag, alpha_rate, line_width, slide_now,
                 slide_in, slide_rate_in, point_size, train_speed, train_anim_speed, alarm_time, fading_out,
                 first_step_localize, dim_ambience_flag, dim_music_flag, dim_sound_flag, dim_alpha, dim_speed);
KW_BUILTIN_VARS(x, y, depth, alarm, room_speed);
KW_FUNCTIONS(floor, sin, min, clamp, make_colour_rgb, layer_get_id, layer_background_get_id,
             layer_background_get_speed, layer_background_speed, layer_hspeed, audio_stop_sound,
             audio_play_sound_on, audio_emitter_gain, instance_create_layer, draw_set_font, draw_set_colour,
             draw_set_valign, draw_set_halign, draw_set_alpha, draw_circle_color, draw_text, draw_line_width,
             string_height, keyboard_check_pressed);
KW_SCRIPTS(scr_check_key_pressed);
KW_OBJECTS(obj_dim);
KW_CONSTANTS(pi);

namespace {
constexpr int kAmbience = 219;
constexpr int kDeparture = 221;
constexpr int kEscape = 27;

// The line's length with the same margin on both sides: a GUI 1920 wide gives draw_x 320 and a
// length of 1280.
Value full_line() { return w_width - draw_x * 2; }
Value map_colour() { return make_colour_rgb(254, 143, 25); }
Value train_background() { return layer_background_get_id(layer_get_id("train")); }
}  // namespace

KW_EVENT(obj_train_controller, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_train_controller, Create_0) {
  depth = -y;
  menu_surface = -1;
  w_width = global::gui_width;
  w_height = global::gui_height;
  draw_y = floor(w_height / 9);
  draw_x = floor(w_width / 6);
  origin_text = "Dodor's Apartment";
  destination_text = "Clinic";
  origin_point_alpha = 0;
  origin_text_alpha = 0;
  destination_point_alpha = 0;
  destination_text_alpha = 0;
  origin_point_flag = 0;
  origin_text_flag = 0;
  destination_point_flag = 0;
  destination_text_flag = 0;
  alpha_rate = 0.02;
  line_width = 0;
  slide_now = 0;
  slide_in = 0;
  slide_rate_in = 0.005;
  point_size = 10;
  train_speed = 0;
  alarm_time = room_speed * 1;
  fading_out = 0;
  first_step_localize = 1;
  // Read from the room's own layer, so the slowing down in Draw starts at the speed the background
  // already has.
  train_anim_speed = layer_background_get_speed(train_background());
  alarm[0] = room_speed * 3;
  // The old track must be stopped before the global is overwritten, as its id is held there.
  audio_stop_sound(global::ambience_track);
  global::ambience_track = kAmbience;
  audio_play_sound_on(global::ambience_em, global::ambience_track, 1, 600);
  // Volume and emitter gain both start at 0, so the new track is silent until it is faded in.
  global::ambience_volume = 0;
  audio_emitter_gain(global::ambience_em, global::ambience_volume);
  global::ambience_fade_in = 1;
  global::dim_ambience = 0;
  dim_ambience_flag = 1;
  dim_music_flag = 0;
  dim_sound_flag = 0;
}

// The room's creation code sets the names after Create, so they are translated here, once.
KW_EVENT(obj_train_controller, Step_0) {
  // The flag keeps a translated name from being looked up again as if it were the source text.
  // With language 0 it stays set and the names stay as they are.
  if (first_step_localize == 1 && global::language_index != 0) {
    origin_text = local_csv_translate(origin_text);
    destination_text = local_csv_translate(destination_text);
    first_step_localize = 0;
  }
}

KW_EVENT(obj_train_controller, Alarm_0) { origin_point_flag = 1; }

KW_EVENT(obj_train_controller, Alarm_1) {
  const Value fade = instance_create_layer(x, y, "controllers", obj_dim);
  // Set after the instance is created, so these values replace what its Create event gave it. The
  // right-hand sides still read this controller's own variables.
  dim_alpha.of(fade) = 0;
  dim_speed.of(fade) = -0.01;
  dim_music_flag.of(fade) = dim_music_flag;
  dim_sound_flag.of(fade) = dim_sound_flag;
  dim_ambience_flag.of(fade) = dim_ambience_flag;
  alarm_time.of(fade) = alarm_time;
}

KW_EVENT(obj_train_controller, Alarm_2) { audio_play_sound_on(global::sound_em, kDeparture, 0, 10); }

KW_EVENT(obj_train_controller, Draw_64) {
  scene_surface_begin(global::gui_width.get().real(), global::gui_height.get().real());
  const Value colour = map_colour();
  draw_set_font(global::fnt_22);
  draw_set_colour(colour);
  draw_set_valign(2);
  draw_set_halign(1);

  // Shifted by the radius so that the circle touches the end of the line: at 1920 the line ends at
  // 1600 and the centre is at 1610.
  const Value destination_x = w_width - draw_x + point_size;
  draw_set_alpha(origin_point_alpha);
  draw_circle_color(draw_x, draw_y, point_size, colour, colour, false);
  draw_set_alpha(origin_text_alpha);
  draw_text(floor(draw_x), floor(draw_y - string_height(origin_text)), origin_text);
  draw_set_alpha(destination_point_alpha);
  draw_circle_color(destination_x, draw_y, point_size, colour, colour, false);
  draw_set_alpha(destination_text_alpha);
  draw_text(floor(destination_x), floor(draw_y - string_height(destination_text)), destination_text);

  // Alphas change after the drawing above, so a change shows in the next frame. At 0.02 a frame a
  // fade takes about 50 frames, and the clamps below hold the result at 1.
  if (origin_text_flag == 1) origin_text_alpha += alpha_rate;
  if (origin_point_flag == 1) origin_point_alpha += alpha_rate;
  if (destination_text_flag == 1) destination_text_alpha += alpha_rate;
  if (destination_point_flag == 1) destination_point_alpha += alpha_rate;
  origin_point_alpha = clamp(origin_point_alpha, 0, 1);
  origin_text_alpha = clamp(origin_text_alpha, 0, 1);
  destination_point_alpha = clamp(destination_point_alpha, 0, 1);
  destination_text_alpha = clamp(destination_text_alpha, 0, 1);

  if (origin_point_alpha >= 1 && origin_text_flag == 0) origin_text_flag = 1;
  if (origin_text_alpha >= 1 && slide_in == 0) slide_in = 1;
  // The line slows towards its end, so the point starts 5 pixels early. For a length of 1280 that
  // is about frame 189 of the 200 in the slide.
  if (line_width >= full_line() - 5 && destination_point_flag == 0) destination_point_flag = 1;
  // Without the fading_out test, a skip, which sets this alpha to 1, would come through here in
  // the next frame and replace its shorter alarms with these.
  if (destination_point_alpha >= 1 && destination_text_flag == 0 && fading_out == 0) {
    destination_text_flag = 1;
    alarm[1] = room_speed * 5;
    alarm[2] = room_speed * 1;
  }

  if (destination_text_alpha >= 1) {
    if (dim_ambience_flag == 0) global::dim_ambience = 1;
    layer_hspeed("train", train_speed);
    // Falls by 0.02 a frame to -2.8, so full speed takes 140 frames. The layer is given the value
    // from before the change, so the first frame still has speed 0.
    train_speed = clamp(train_speed - 0.02, -2.8, 0);
    layer_background_speed(train_background(), train_anim_speed);
    train_anim_speed = clamp(train_anim_speed - 0.25, 0, 100);
  }

  if (slide_in == 1 && fading_out == 0) {
    slide_now = min(slide_now + slide_rate_in, 1);
    // A quarter sine wave: fast at first, slow at the end. With slide_now at 0.5 the line already
    // has about 0.707 of its length, 905 of 1280.
    line_width = sin(slide_now * pi / 2) * full_line();
  }

  // Resets the alpha left by the destination text, so the line is drawn opaque.
  draw_set_alpha(1);
  draw_line_width(draw_x, draw_y, draw_x + line_width, draw_y, 2);

  const bool skip =
      scr_check_key_pressed(global::interact_keyboard, global::interact_controller) > 0.5 ||
      keyboard_check_pressed(kEscape) > 0.5;
  if (skip && fading_out == 0) {
    origin_point_alpha = 1;
    origin_text_alpha = 1;
    destination_point_alpha = 1;
    destination_text_alpha = 1;
    line_width = full_line();
    // The origin text test above sets slide_in back to 1 in the next frame. It is fading_out that
    // stops the slide from running again and shortening the line.
    slide_in = 0;
    fading_out = 1;
    // Writing to an alarm replaces its running countdown, so a skip during the five-second wait
    // starts a new one of three seconds.
    alarm[1] = room_speed * 3;
    alarm[2] = 1;
  }

  // Closes what scene_surface_begin opened, so the event must not return before this point.
  scene_surface_end();
}

KW_EVENT(obj_train_controller, CleanUp_0) { scene_surface_clean_up(); }

}  // namespace xyl
