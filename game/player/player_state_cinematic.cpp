// State 10, scr_cinematic_walk_state: a scripted walk along one axis at sneaking pace, silent and
// with the cursor hidden, until a speech collider stops it. With a collider ahead the character
// walks up (or left) towards it and the mouse is held at the window centre; without one it walks
// down (or right).
#include "game/player/PlayerStateShared.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(cursor_show);
KW_INSTANCE_VARS(cinema_vert, dir, len, move_speed, move_speed_stealth, stim_speed, speed_mult, image_speed_stealth,
                 image_speed_def, noise_level, sprite_list_cinema_walk, sprite_list_idle, sprite_list_walk,
                 sprite_list_run, sprite_list_base_shoot, sprite_list_run_shoot, sprite_list_base_melee,
                 sprite_list_walk_melee, sprite_list_stim);
KW_BUILTIN_VARS(hspeed, vspeed, image_speed, image_blend, sprite_index);
KW_FUNCTIONS(instance_exists, point_direction, lengthdir_x, lengthdir_y, window_get_width, window_get_height,
             ds_list_find_value);
KW_SCRIPTS(scr_check_collisions, mouse_set_real);
KW_OBJECTS(o_speech_collide);

KW_SCRIPT(scr_cinematic_walk_state) {
  global::cursor_show = 0;
  move_speed = move_speed_stealth * stim_speed * speed_mult;
  image_speed = image_speed_stealth / 1.5;
  image_blend = -1;
  noise_level = 0;
  if (instance_exists(o_speech_collide)) {
    if (cinema_vert == 1) dir = point_direction(0, 0, 0, -1);
    if (cinema_vert == 0) dir = point_direction(0, 0, -1, 0);
    mouse_set_real(window_get_width() / Value(2), window_get_height() / Value(2));
  } else {
    if (cinema_vert == 1) dir = point_direction(0, 0, 0, 1);
    if (cinema_vert == 0) dir = point_direction(0, 0, 1, 0);
  }
  len = move_speed;
  hspeed = lengthdir_x(len, dir);
  vspeed = lengthdir_y(len, dir);
  scr_check_collisions();
  if (vspeed == 0 && hspeed == 0) {
    image_speed = image_speed_def;
    sprite_index = player_state_standing_sprite(
        sprite_index,
        {sprite_list_walk, sprite_list_run, sprite_list_cinema_walk, sprite_list_base_shoot, sprite_list_run_shoot,
         sprite_list_base_melee, sprite_list_walk_melee, sprite_list_stim},
        sprite_list_idle, true);
  }
  if (hspeed > 0) sprite_index = ds_list_find_value(sprite_list_cinema_walk, 0);
  if (hspeed < 0) sprite_index = ds_list_find_value(sprite_list_cinema_walk, 2);
  if (vspeed < 0) sprite_index = ds_list_find_value(sprite_list_cinema_walk, 1);
  if (vspeed > 0) sprite_index = ds_list_find_value(sprite_list_cinema_walk, 3);
  return 0;
}

}  // namespace xyl
