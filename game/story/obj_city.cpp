// obj_city: the city interlude. A backdrop of ten stacked pictures whose sky and cloud bands drift
// to the right; after six seconds a black screen opens in the top right corner, the reporter fades
// in and switches the room's message box on, talks while it types, fades out once the box is gone,
// and the screen closes; two seconds later the fade moves the game on.
#include "game/story/SceneSurface.h"
#include "game/story/TvScreens.h"

#include "game/framework/GameCode.h"

namespace xyl {

// Runs the interlude as a small state machine advanced by alarms and by Draw GUI. Alarm 0 sets
// show_screen and arms Alarm 1, which sets show_reporter; from there the draw event eases both
// slides, activates the message box and detects the end. The backdrop goes through the scene
// surface, while the screen and reporter are drawn afterwards, directly over it. An obj_dialogue
// has to exist from the first draw, because its absence while show_reporter is 0 counts as the end
// of the broadcast and leads to Alarm 3.
KW_GLOBALS(Blackbar_Offset);
KW_INSTANCE_VARS(menu_surface, sky_scroll_speed, sky_starting_x, sky_x, sky_y, clouds_0_scroll_speed,
                 clouds_0_starting_x, clouds_0_x, clouds_0_y, clouds_1_scroll_speed, clouds_1_starting_x, clouds_1_x,
                 clouds_1_y, clouds_2_scroll_speed, clouds_2_starting_x, clouds_2_x, clouds_2_y,
                 clouds_3_scroll_speed, clouds_3_starting_x, clouds_3_x, clouds_3_y, clouds_4_scroll_speed,
                 clouds_4_starting_x, clouds_4_x, clouds_4_y, show_screen, show_reporter_alarm, screen_height,
                 screen_height_2, screen_height_max, screen_height_current, slide_now, screen_border, screen_width,
                 show_reporter, reporter_alpha, reporter_slide_now, reporter_alpha_max, reporter_sprite_index,
                 stop_display, dim_music_flag, dim_ambience_flag, flag_active, dim_speed, dim_alpha, alarm_time);
KW_BUILTIN_VARS(image_speed, alarm, room_speed);
KW_FUNCTIONS(floor, sin, min, max, clamp, make_colour_rgb, draw_sprite_ext, draw_set_alpha, draw_roundrect_color,
             window_get_width, instance_exists, instance_create_layer);
KW_OBJECTS(obj_dialogue, obj_dim);
KW_CONSTANTS(pi);

namespace {
constexpr int kWhite = 16777215;
constexpr int kReporter = 959;
constexpr double kBandWidth = 1920;

// One picture of the backdrop at 4x.
void picture(int sprite, const Value& px, const Value& py) {
  draw_sprite_ext(sprite, 0, px, py, 4, 4, 0, kWhite, 1);
}
// A band at its starting offset plus its drift, twice, one band width apart.
void band(int sprite, const Value& start, const Value& drift, const Value& py) {
  // The sum is floored so the band lands on whole pixels: a drift of 0.025 per draw shows as one
  // pixel every 40 draws.
  picture(sprite, floor(start + drift - kBandWidth), py);
  picture(sprite, floor(start + drift), py);
}
// Resetting after one band width puts the second copy where the first had arrived: with start 200,
// the first is at 200 when the drift is 1920, the second at 200 when it is 0.
void wrap(const InstanceVariable& drift) {
  if (drift.get() > kBandWidth) drift.set(0);
}
}  // namespace

KW_EVENT(obj_city, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_city, Create_0) {
  menu_surface = -1;
  sky_scroll_speed = 0.025;
  sky_starting_x = 0;
  sky_x = 0;
  sky_y = 0;
  clouds_0_scroll_speed = 0.15;
  clouds_0_starting_x = 200;
  clouds_0_x = 0;
  clouds_0_y = 175;
  clouds_1_scroll_speed = 0.125;
  clouds_1_starting_x = 400;
  clouds_1_x = 0;
  clouds_1_y = 120;
  clouds_2_scroll_speed = 0.1;
  clouds_2_starting_x = 300;
  clouds_2_x = 0;
  clouds_2_y = 0;
  clouds_3_scroll_speed = 0.075;
  clouds_3_starting_x = 200;
  // Starts 100 into its drift, so only the first pass is shorter; wrap returns it to 0 like the
  // others.
  clouds_3_x = 100;
  clouds_3_y = -110;
  clouds_4_scroll_speed = 0.05;
  clouds_4_starting_x = 100;
  clouds_4_x = 0;
  clouds_4_y = -120;
  show_screen = 0;
  show_reporter_alarm = 0;
  screen_height = 200;
  screen_height_2 = 320;
  // 200 + 320 = 520, the full height of the open screen; the drawing code works with half of it,
  // 260.
  screen_height_max = screen_height + screen_height_2;
  screen_height_current = 0;
  slide_now = 0;
  show_reporter = 0;
  reporter_alpha = 0;
  reporter_slide_now = 0;
  reporter_alpha_max = 0.75;
  reporter_sprite_index = 0;
  stop_display = 0;
  dim_music_flag = 0;
  dim_ambience_flag = 0;
  image_speed = 0.1;
  alarm[0] = room_speed * 6;
}

KW_EVENT(obj_city, Alarm_0) {
  show_screen = 1;
  alarm[1] = room_speed * 1.5;
}

KW_EVENT(obj_city, Alarm_1) { show_reporter = 1; }

KW_EVENT(obj_city, Alarm_3) {
  const Value fade = instance_create_layer(0, 0, "controllers", obj_dim);
  dim_speed.of(fade) = -0.005;
  dim_alpha.of(fade) = 0;
  alarm_time.of(fade) = room_speed;
  dim_music_flag.of(fade) = dim_music_flag;
  dim_ambience_flag.of(fade) = dim_ambience_flag;
}

KW_EVENT(obj_city, Draw_64) {
  scene_surface_begin(1920, 1080);
  band(971, sky_starting_x, sky_x, sky_y);
  band(970, clouds_4_starting_x, clouds_4_x, clouds_4_y);
  picture(965, 0, 0);
  band(969, clouds_3_starting_x, clouds_3_x, clouds_3_y);
  picture(964, 0, 0);
  band(968, clouds_2_starting_x, clouds_2_x, clouds_2_y);
  picture(963, 0, 0);
  band(967, clouds_1_starting_x, clouds_1_x, clouds_1_y);
  band(966, clouds_0_starting_x, clouds_0_x, clouds_0_y);
  picture(962, 0, 0);

  // Drift advances once per draw, ahead of the stop_display return, so the sky keeps moving while
  // Alarm 3 runs down.
  clouds_0_x += clouds_0_scroll_speed;
  clouds_1_x += clouds_1_scroll_speed;
  clouds_2_x += clouds_2_scroll_speed;
  clouds_3_x += clouds_3_scroll_speed;
  clouds_4_x += clouds_4_scroll_speed;
  sky_x += sky_scroll_speed;
  wrap(clouds_0_x);
  wrap(clouds_1_x);
  wrap(clouds_2_x);
  wrap(clouds_3_x);
  wrap(clouds_4_x);
  wrap(sky_x);

  tv_stick_cursor();
  scene_surface_end();
  // Must stay below scene_surface_end, so that the surface begun above is still closed on every
  // draw.
  if (stop_display != 0) return;

  screen_border = 40;
  screen_width = 400;
  const Value w = window_get_width();
  const Value b = global::Blackbar_Offset;
  // Reads screen_height_current when called, so each branch sets it first. It is a half height
  // around y = 40 + 260 = 300: at 183.8 the box spans about 116 to 484.
  const auto screen = [&]() {
    const Value black = make_colour_rgb(0, 0, 0);
    draw_roundrect_color(w - screen_width - screen_border - b * 2,
                         screen_border + screen_height_max / 2 - screen_height_current, w - screen_border - b * 2,
                         screen_border + screen_height_max / 2 + screen_height_current, black, black, false);
  };

  // The reporter talks while the box types; a fully typed line shows frame 0.
  tv_reporter_frames(false);

  if (show_screen == 1) {
    draw_set_alpha(0.75);
    // Takes 100 draws to open; the sine makes the movement slow down towards full height.
    slide_now = min(slide_now + 0.01, 1);
    screen_height_current = sin(slide_now * pi / 2) * screen_height_max / 2;
    screen();
    // Remembers that the screen has opened, so the closing branch below cannot run before that.
    if (show_reporter_alarm == 0) show_reporter_alarm = 1;
  } else if (show_reporter_alarm == 1) {
    draw_set_alpha(0.75);
    slide_now = max(slide_now - 0.01, 0);
    screen_height_current = clamp(sin(slide_now * pi / 2) * screen_height_max / 2, 0, screen_height_max);
    screen();
  }

  draw_set_alpha(reporter_alpha);
  // The offsets 200 and 260 are half the screen's width and full height, placing the sprite's
  // origin at its middle; change them along with those sizes.
  draw_sprite_ext(kReporter, reporter_sprite_index, w - screen_border - b * 2 - 200, screen_border + 260, 4, 4, 0,
                  kWhite, reporter_alpha);

  if (show_reporter == 1) {
    reporter_slide_now = min(reporter_slide_now + 0.01, 1);
    reporter_alpha = sin(reporter_slide_now * pi / 2) * reporter_alpha_max;
    // With a maximum of 0.75, alpha passes 0.7 on the 77th draw of the fade-in, so the box starts
    // once the reporter is nearly fully visible.
    if (instance_exists(obj_dialogue) && reporter_alpha > 0.7 && flag_active.of(obj_dialogue) == 0) {
      flag_active.of(obj_dialogue) = 1;
    }
  } else if (show_reporter == 0 && !instance_exists(obj_dialogue)) {
    reporter_slide_now = max(reporter_slide_now - 0.01, 0);
    reporter_alpha = sin(reporter_slide_now * pi / 2) * reporter_alpha_max;
    // Reached when the slide is down to about 0.08; the screen then starts closing on the next
    // draw, while the reporter fades out the rest of the way.
    if (reporter_alpha < 0.1) show_screen = 0;
  }

  // The height drops below 0.01 only when the slide reaches 0, since one step earlier it is still
  // about 4. Setting stop_display makes this happen once; otherwise each draw would restart Alarm
  // 3 and it would never fire.
  if (show_screen == 0 && !instance_exists(obj_dialogue) && screen_height_current < 0.01 && stop_display == 0) {
    stop_display = 1;
    alarm[3] = room_speed * 2;
  }
}

KW_EVENT(obj_city, CleanUp_0) { scene_surface_clean_up(); }

}  // namespace xyl
