// obj_cinematic_controller: a character's cutscene. The frames of one sprite fill the screen for
// ten seconds, then the fade takes the game to the room after the cutscene; the frames keep
// playing under the fade. The room's creation code picks the sprite and the room.
#include "game/story/SceneSurface.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(cinema_sprite, next_location, menu_surface, dim_speed, dim_alpha, alarm_time, dim_music_flag,
                 dim_music_flag_2, dim_music_flag_3, dim_ambience_flag, dim_sound_flag);
KW_BUILTIN_VARS(alarm, image_speed, image_index, room_speed);
KW_FUNCTIONS(instance_create_layer, draw_sprite);
KW_OBJECTS(obj_dim);

KW_EVENT(obj_cinematic_controller, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_cinematic_controller, Create_0) {
  cinema_sprite = 973;
  next_location = 135;
  alarm[0] = room_speed * 10;
  image_speed = 0.18;
  menu_surface = -1;
}

KW_EVENT(obj_cinematic_controller, Alarm_0) {
  const Value fade = instance_create_layer(0, 0, "controllers", obj_dim);
  dim_speed.of(fade) = -0.01;
  dim_alpha.of(fade) = 0;
  alarm_time.of(fade) = 1;
  dim_music_flag.of(fade) = 0;
  dim_music_flag_2.of(fade) = 0;
  dim_music_flag_3.of(fade) = 0;
  dim_ambience_flag.of(fade) = 0;
  dim_sound_flag.of(fade) = 0;
  next_location.of(fade) = next_location;
}

KW_EVENT(obj_cinematic_controller, Draw_64) {
  scene_surface_begin(480, 270);
  draw_sprite(cinema_sprite, image_index, 0, 0);
  scene_surface_end();
}

KW_EVENT(obj_cinematic_controller, CleanUp_0) { scene_surface_clean_up(); }

}  // namespace xyl
