// obj_tv2: the TV screen that switches itself on and off. Its picture plays forwards with the
// switching-on sounds, the reporter fades in and talks while the box types; once the box has gone
// the reporter fades out, the picture plays backwards and its end hands over to the fade (once).
#include "game/story/SceneSurface.h"
#include "game/story/TvScreens.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(sound_em);
KW_INSTANCE_VARS(menu_surface, show_reporter, reporter_alpha, reporter_sprite_index, dim_out, stop_display,
                 animate_in, play_on_1_sound, play_off_sound, play_off_1_sound);
KW_BUILTIN_VARS(image_speed, image_index, image_number, image_xscale, image_yscale, alarm, room_speed, x, y);
KW_FUNCTIONS(instance_exists, draw_self, draw_sprite_ext, draw_set_alpha, clamp, floor, audio_play_sound_on);
KW_OBJECTS(obj_dialogue);

namespace {
constexpr int kReporter = 976;
constexpr int kWhite = 16777215;
constexpr int kSwitchOn = 254;
constexpr int kSwitchOnLate = 255;
constexpr int kSwitchOff = 252;
constexpr int kSwitchOffEarly = 253;

void play(int sound) { audio_play_sound_on(global::sound_em, sound, false, 100); }
}  // namespace

KW_EVENT(obj_tv2, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_tv2, Create_0) {
  menu_surface = -1;
  image_speed = 0;
  alarm[3] = room_speed * 2;
  alarm[0] = room_speed * 4;
  alarm[2] = room_speed * 5.5;
  x = 0;
  y = 0;
  image_xscale = 4;
  image_yscale = 4;
  show_reporter = 0;
  reporter_alpha = 0;
  reporter_sprite_index = 0;
  play_off_sound = 1;
  play_off_1_sound = 1;
  play_on_1_sound = 1;
  stop_display = 0;
  animate_in = 1;
  dim_out = 0;
}

KW_EVENT(obj_tv2, Alarm_0) { show_reporter = 1; }

KW_EVENT(obj_tv2, Alarm_1) { tv_hand_over(); }

KW_EVENT(obj_tv2, Alarm_2) { tv_switch_box_on(); }

KW_EVENT(obj_tv2, Alarm_3) {
  image_speed = 1.25;
  play(kSwitchOn);
}

KW_EVENT(obj_tv2, Step_0) { tv_stick_cursor(); }

KW_EVENT(obj_tv2, Other_7) {
  if (animate_in == 1) {
    image_speed = 0;
    image_index = image_number - 1;
  } else if (animate_in == 0) {
    image_speed = 0;
    image_index = 0;
    reporter_alpha -= 0.025;
    if (dim_out == 0) {
      alarm[1] = room_speed * 1;
      dim_out = 1;
    }
  }
}

// Only the GUI pass draws the screen.
KW_EVENT(obj_tv2, Draw_0) {}

KW_EVENT(obj_tv2, Draw_64) {
  scene_surface_begin(1920, 1080);
  draw_self();
  tv_reporter_frames(false);
  draw_set_alpha(reporter_alpha);
  draw_sprite_ext(kReporter, reporter_sprite_index, 0, 0, 4, 4, 0, kWhite, reporter_alpha);
  if (show_reporter == 1) {
    reporter_alpha += 0.0125;
    reporter_alpha = clamp(reporter_alpha, 0, 1);
  }
  if (!instance_exists(obj_dialogue) && stop_display == 0) {
    stop_display = 1;
    animate_in = 0;
  }
  if (play_on_1_sound == 1 && floor(image_index) == 29) {
    play(kSwitchOnLate);
    play_on_1_sound = 0;
  }
  if (stop_display == 1) {
    reporter_alpha -= 0.025;
    if (reporter_alpha < 0) {
      if (play_off_sound == 1 && floor(image_index) == 15) {
        play(kSwitchOff);
        play_off_sound = 0;
      }
      if (play_off_1_sound == 1 && floor(image_index) == 36) {
        play(kSwitchOffEarly);
        play_off_1_sound = 0;
      }
      image_speed = -1.25;
    }
  }
  scene_surface_end();
}

KW_EVENT(obj_tv2, CleanUp_0) { scene_surface_clean_up(); }

}  // namespace xyl
