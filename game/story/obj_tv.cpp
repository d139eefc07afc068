// obj_tv: the TV screen on the GUI layer. Its picture plays forwards three seconds in, the
// reporter fades in after it, switches the box on once opaque and talks while the lines type;
// the box sliding out hands over to the fade. A backward play (the switch-off) also hands over,
// but through the same latch, so the room gets one fade object whatever happens first.
#include "game/story/SceneSurface.h"
#include "game/story/TvScreens.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(menu_surface, show_reporter, reporter_alpha, reporter_sprite_index, dim_out, animate_tv, tv_speed,
                 flag_active);
KW_BUILTIN_VARS(image_speed, image_index, image_number, alarm, room_speed, x, y);
KW_FUNCTIONS(instance_exists, draw_self, draw_sprite_ext);
KW_OBJECTS(obj_dialogue, obj_blur_effect);

namespace {
constexpr int kOverlay = 1062;
constexpr int kReporter = 959;
constexpr int kWhite = 16777215;
}  // namespace

KW_EVENT(obj_tv, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_tv, Create_0) {
  menu_surface = -1;
  image_speed = 0;
  alarm[2] = room_speed * 3;
  x = 0;
  y = 0;
  show_reporter = 0;
  reporter_alpha = 0;
  reporter_sprite_index = 0;
  dim_out = 0;
  animate_tv = 0;
  tv_speed = 1;
}

KW_EVENT(obj_tv, Alarm_0) { tv_switch_box_on(); }

KW_EVENT(obj_tv, Alarm_1) { tv_hand_over(); }

KW_EVENT(obj_tv, Alarm_2) { animate_tv = 1; }

KW_EVENT(obj_tv, Alarm_3) { show_reporter = 1; }

KW_EVENT(obj_tv, Step_0) { tv_stick_cursor(); }

KW_EVENT(obj_tv, Other_7) {
  if (image_speed > 0) {
    // The picture stops on its last frame: kept running it would pass the end again every step
    // and push Alarm 3 back each time, so the reporter would never come.
    image_speed = 0;
    image_index = image_number - 1;
    alarm[3] = 5;
  } else if (dim_out == 0) {
    // The switch-off's hand-over shares the latch: one fade object per room.
    alarm[1] = room_speed;
    dim_out = 1;
  }
}

// Only the GUI pass draws the screen.
KW_EVENT(obj_tv, Draw_0) {}

KW_EVENT(obj_tv, Draw_64) {
  scene_surface_begin(1920, 1080);
  tv_reporter_frames(true);
  // The fade-in stops with the broadcast: kept on, it would undo the fade-out below every frame
  // and hold the reporter at 0.95 after the box has gone.
  if (show_reporter == 1 && reporter_alpha < 1 && instance_exists(obj_dialogue)) reporter_alpha += 0.05;
  if (reporter_alpha >= 1 && instance_exists(obj_dialogue)) flag_active.of(obj_dialogue) = 1;
  if (show_reporter == 1 && !instance_exists(obj_dialogue) && reporter_alpha > 0) reporter_alpha -= 0.05;
  // Three seconds in, the picture starts its forward play once, at tv_speed.
  if (animate_tv == 1) {
    image_speed = tv_speed;
    animate_tv = 0;
  }
  if (instance_exists(obj_blur_effect) && reporter_alpha <= 0) image_speed = -1;
  draw_self();
  draw_sprite_ext(kOverlay, image_index, 1920, 1080, 4, 4, 0, kWhite, 1);
  draw_sprite_ext(kReporter, reporter_sprite_index, 1400, 420, 4, 4, 0, kWhite, reporter_alpha);
  scene_surface_end();
}

KW_EVENT(obj_tv, CleanUp_0) { scene_surface_clean_up(); }

}  // namespace xyl
