// obj_dim: the screen fade. A black overlay whose opacity moves by dim_speed every drawn frame:
// a fade-in clears the screen and removes itself, a fade-out darkens it while the audio fades,
// holds the black screen alarm_time steps and then leaves the room, the level or the game.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(epilogue_order, cycle_menu, dim_music, dim_music_2, dim_music_3, dim_sound, dim_ambience);
KW_INSTANCE_VARS(health_energy_flag, dim_alpha, dim_speed, alarm_time, alarm_flag, dim_delay, pause_enemies,
                 restart_game, dim_music_flag, dim_music_flag_2, dim_music_flag_3, dim_sound_flag, dim_ambience_flag,
                 next_location, start_dim, first_step, state, objective_invincible);
KW_BUILTIN_VARS(depth, alarm, room, cursor_sprite);
KW_FUNCTIONS(room_get_name, instance_destroy, instance_exists, path_end, game_restart, game_end, room_goto,
             draw_set_alpha, draw_rectangle_color, window_get_width, window_get_height);
KW_SCRIPTS(scr_next_level, scr_next_room);
KW_OBJECTS(obj_enemy_parent, obj_damage, obj_bullet, obj_player_parent);

KW_EVENT(obj_dim, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_dim, Create_0) {
  health_energy_flag = 0;
  dim_alpha = 1;
  dim_speed = 0.01;
  alarm_time = 1;
  alarm_flag = 0;
  dim_delay = 1;
  pause_enemies = 0;
  depth = -15998;
  restart_game = 0;
  dim_music_flag = 1;
  dim_music_flag_2 = 1;
  dim_music_flag_3 = 1;
  dim_sound_flag = 0;
  dim_ambience_flag = 1;
  next_location = "level";
  start_dim = 0;
  first_step = 1;
  // The epilogue's last rooms keep their music (the second layer follows the epilogue order).
  Value name = room_get_name(room);
  if (name == Value("rm_epilogue_ziv") || name == Value("rm_thanks")) {
    dim_music_flag = 0;
    dim_music_flag_2 = 0;
    dim_music_flag_3 = 0;
    if (global::epilogue_order == 1) dim_music_flag_2 = 1;
  }
  next_location = "level";
  start_dim = 0;
  first_step = 1;
}

KW_EVENT(obj_dim, Alarm_0) {
  if (restart_game == 1) {
    game_restart();
    instance_destroy();
  } else if (next_location == Value("level")) {
    scr_next_level();
    instance_destroy();
  } else if (next_location == Value("room")) {
    scr_next_room();
    instance_destroy();
  } else if (next_location == Value("end game")) {
    game_end();
  } else if (next_location == Value("restart game")) {
    room_goto(1);
  } else {
    room_goto(next_location);
  }
}

KW_EVENT(obj_dim, Alarm_1) { start_dim = 1; }

KW_EVENT(obj_dim, Step_0) {
  if (start_dim == 1) {
    depth = -15998;
    if (dim_alpha < 0) {
      instance_destroy();
    } else if (dim_alpha > 0.99) {
      cursor_sprite = 999;
    }
    if (dim_alpha > 1 && alarm_flag == 0) {
      alarm[0] = alarm_time;
      alarm_flag = 1;
    }
    // A fade-out keeps asking the channels to fade, every step.
    if (dim_speed < 0) {
      if (dim_music_flag == 1) global::dim_music = 1;
      if (dim_music_flag_2 == 1) global::dim_music_2 = 1;
      if (dim_music_flag_3 == 1) global::dim_music_3 = 1;
      if (dim_sound_flag == 1) global::dim_sound = 1;
      if (dim_ambience_flag == 1) global::dim_ambience = 1;
    }
  }
  if (global::cycle_menu == 1) instance_destroy();
  if (first_step == 1) {
    alarm[1] = dim_delay;
    first_step = 0;
  }
  if (pause_enemies == 1) {
    with (obj_enemy_parent) {
      path_end();
      state = 39;
    }
    with (obj_damage) instance_destroy();
    with (obj_bullet) instance_destroy();
  }
}

// The players cannot die while the world is held still.
KW_EVENT(obj_dim, Step_1) {
  if (pause_enemies == 1 && instance_exists(obj_player_parent)) objective_invincible.of(obj_player_parent) = 1;
}

// The fade moves once per drawn frame, after that frame's Step.
KW_EVENT(obj_dim, Draw_64) {
  if (start_dim == 1) dim_alpha = dim_alpha - dim_speed;
  draw_set_alpha(dim_alpha);
  draw_rectangle_color(0, 0, window_get_width(), window_get_height(), 0, 0, 0, 0, false);
  draw_set_alpha(1);
}

}  // namespace xyl
