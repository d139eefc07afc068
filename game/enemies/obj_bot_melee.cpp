// obj_bot_melee: the melee spider robot. It watches through four fixed cones (right, up, left,
// down) and fights with a shock: while the attack state marks the shock for this step, its Draw
// draws two fresh bolts from its head to the player's hitbox, keeps the buzz going and keeps its
// light lit. The buzz is addressed by asset, so robots shocking at once share one.
#include "game/enemies/Gunfire.h"
#include "game/enemies/RobotParts.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(sound_em);
KW_INSTANCE_VARS(life_type, move_speed_def, image_speed_def, shadow_x_scale, shadow_ratio, shadow_y_shift,
                 shadow_threshold, body_shadow, sight_angle_def, sight_angle, move_angle_list, vision_cone_1,
                 vision_cone_2, vision_cone_3, vision_cone_4, shoot_light, damage, attack_desig, designation, center_y,
                 attack_speed, aggroed, mine_aggro, has_shot, draw_shock, play_sound, bullet_cooldown_def,
                 bullet_cooldown_aggro, bullet_cooldown, bullet_loudness, shoot_range, height, ammo_flag,
                 sprite_list_idle, sprite_list, sprite_death, sprite_body, body_flag, enemy_em);
KW_BUILTIN_VARS(x, y, image_index, room_speed);
KW_FUNCTIONS(floor, instance_exists, draw_set_alpha, audio_is_playing, audio_stop_sound, audio_play_sound_on,
             ds_list_destroy);
KW_SCRIPTS(scr_draw_lightning);
KW_OBJECTS(obj_vision_cone_spiderbot_quad, obj_player_hitbox_dodor);

namespace {

constexpr double kBuzz = 110;
constexpr double kDeathSound = 133;

void stop_buzz() {
  if (audio_is_playing(kBuzz)) {
    audio_stop_sound(kBuzz);
    play_sound = 0;
  }
}

}  // namespace

KW_EVENT(obj_bot_melee, Create_0) {
  event_inherited();
  life_type = "robot";
  move_speed_def = 2.5;
  image_speed_def = move_speed_def / 1.75;
  shadow_x_scale = 1.5;
  shadow_ratio = 1.1;
  shadow_y_shift = 2;
  shadow_threshold = 0;
  body_shadow = 1;
  sight_angle_def = 25;
  sight_angle = sight_angle_def;
  move_angle_list = robot_list({0, 90, 180, 270});
  robot_drop_parent_cone();
  vision_cone_1 = robot_cone(obj_vision_cone_spiderbot_quad, 0);
  vision_cone_2 = robot_cone(obj_vision_cone_spiderbot_quad, 90);
  vision_cone_3 = robot_cone(obj_vision_cone_spiderbot_quad, 180);
  vision_cone_4 = robot_cone(obj_vision_cone_spiderbot_quad, 270);
  shoot_light = robot_shoot_light();
  robot_hit_points(40, 0.333333333333333);
  damage = 10;
  attack_desig = "spiderbot_melee";
  designation = "enemy";
  center_y = 23;
  attack_speed = 1;
  aggroed = 0;
  mine_aggro = 0;
  has_shot = 0;
  draw_shock = 0;
  play_sound = 0;
  bullet_cooldown_def = 20;
  bullet_cooldown_aggro = room_speed / 10;
  bullet_cooldown = bullet_cooldown_def;
  bullet_loudness = 150;
  shoot_range = 100;
  height = 40;
  ammo_flag = 0;
  sprite_list_idle = robot_list({489, 489, 489, 489});
  sprite_list = robot_list({490, 493, 491, 492});
  sprite_death = 495;
  sprite_body = 496;
  robot_step_sounds(111, 120);
}

// Only the attack state's step marks the shock, so it never outlasts the attack.
KW_EVENT(obj_bot_melee, Step_1) {
  event_inherited();
  draw_shock = 0;
}

KW_EVENT(obj_bot_melee, Draw_0) {
  event_inherited();
  const Value frame = floor(image_index);
  const Value lift = (frame == 2 || frame == 5) ? 1 : 0;
  if (draw_shock == 1) {
    draw_set_alpha(1);
    // A player hitbox gone in this very step leaves the bolts out rather than stopping the game.
    if (instance_exists(obj_player_hitbox_dodor)) {
      const Value target_x = x.of(obj_player_hitbox_dodor);
      const Value target_y = y.of(obj_player_hitbox_dodor);
      for (int bolt = 0; bolt < 2; ++bolt) {
        scr_draw_lightning(x, y - 25 - lift, target_x, target_y, 10, 20, 1, 10, 3, 1, 1);
      }
    }
    if (!audio_is_playing(kBuzz)) {
      audio_play_sound_on(enemy_em, kBuzz, 0, 1);
      play_sound = 1;
    }
    gunfire_flash(shoot_light);
  } else if (play_sound == 1) {
    stop_buzz();
  }
}

KW_EVENT(obj_bot_melee, Other_5) { stop_buzz(); }

KW_EVENT(obj_bot_melee, Destroy_0) {
  event_inherited();
  if (body_flag == 1) audio_play_sound_on(global::sound_em, kDeathSound, 0, 100);
}

// The four-direction list is the robot's alone: nothing else would ever free it.
KW_EVENT(obj_bot_melee, CleanUp_0) {
  event_inherited();
  ds_list_destroy(sprite_list_idle);
  ds_list_destroy(sprite_list);
  ds_list_destroy(move_angle_list);
}

}  // namespace xyl
