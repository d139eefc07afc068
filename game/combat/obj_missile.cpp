// obj_missile: the big bot's rocket. It flies straight, arms on the player's hitbox or a wall and
// explodes a step later as a blast and a large lethal damage volume; it is dropped quietly once
// far from its living shooter or out of the room.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(targetting, pause, sound_em);
KW_INSTANCE_VARS(creator, creator_id, damage, explode, explode_time, noise, first_step, life_shadow, step_index,
                 step_threshold, bullet_range, create_sound, explode_shake, hit_wall, shoot_light, aura_light_alpha,
                 sound_list_explode, sound_list_melee_impact, blood_flag, move_speed_def, image_speed_def,
                 path_speed_def, move_angle, shadow_x_scale, shadow_ratio, shadow_y_shift, x_prev, y_prev, cx, cy,
                 sight_angle_def, sight_angle_investigate, sight_angle, character, designation, invisible, move_speed,
                 explosion_obj, damage_obj, _light, shake, lethal);
KW_BUILTIN_VARS(x, y, id, xprevious, yprevious, speed, direction, depth, visible, alarm, image_alpha, image_angle,
                image_xscale, image_yscale, image_speed, sprite_index, sprite_height);
KW_FUNCTIONS(instance_create_layer, instance_exists, instance_destroy, random_range, ds_list_create, ds_list_add,
             ds_list_destroy, ds_list_size, ds_list_find_value, irandom_range, audio_play_sound_on, point_distance,
             place_meeting, collision_line, lengthdir_x, lengthdir_y, sprite_get_xoffset, sprite_get_yoffset,
             make_colour_rgb, gpu_set_blendmode, draw_self);
KW_SCRIPTS(scr_create_sound, draw_trail_scripts, draw_trail_scripts_static);
KW_OBJECTS(obj_life_shadow, obj_Aura_Bullet_Light, obj_explosion_missile, obj_damage, obj_player_camera,
           obj_bullet_collision_block);

namespace {

constexpr int kExplosionSprite = 1060;
constexpr int kAlertingNoise = 2;
constexpr int kInvestigatingNoise = 3;

// Both ends of the range are included, so new_sound_list(125, 128) holds four sounds. The caller
// owns the list: a ds_list is not freed with its instance, so each one made here needs its own
// ds_list_destroy in Clean Up.
Value new_sound_list(int first, int last) {
  const Value list = ds_list_create();
  for (int sound = first; sound <= last; ++sound) ds_list_add(list, sound);
  return list;
}

// Nothing explodes here. The blast waits for alarm 1, explode_time steps away, and explode = 1
// keeps continued contact with the player's hitbox from arming again.
void arm() {
  alarm[1] = explode_time;
  explode = 1;
  scr_create_sound(noise, x, y, kAlertingNoise, id, 0, 0);
}

// Two tests, because a fast rocket can pass a thin wall between two steps. The first looks at the
// previous position, the second at the path flown since.
bool reached_wall() {
  if (place_meeting(xprevious, yprevious, obj_bullet_collision_block)) return true;
  // The line back over the last two steps of flight.
  const Value back_x = xprevious + lengthdir_x(speed, direction - 180);
  // Turning direction by 180 points backwards. Flying right at speed 6 from xprevious 106 to x
  // 112, back_x is 100, so the line covers 100 to 112. While speed is 0 it shrinks to the current
  // spot.
  const Value back_y = yprevious + lengthdir_y(speed, direction - 180);
  return !(collision_line(back_x, back_y, x, y, obj_bullet_collision_block, false, false) == noone);
}

// The trail is drawn twice, the second time with additive blending to make it glow. The blend mode
// is global drawing state, so it must go back to 0 or draw_self and whatever is drawn later would
// be additive too.
void draw_trail(const Script& drawer) {
  const Value colour = make_colour_rgb(250, 189, 47);
  drawer(2, 4, colour, -1, 1, 0.6);
  gpu_set_blendmode(1);
  drawer(2, 4, colour, -1, 1, 0.6);
  gpu_set_blendmode(0);
}

}  // namespace

KW_EVENT(obj_missile, Create_0) {
  event_inherited();
  // Its shooter names itself right after; until then it has none.
  creator = noone;
  creator_id = noone;
  // Hidden until alarm 3 fires a step later and makes it visible.
  visible = 0;
  alarm[3] = 1;
  damage = 25;
  explode = 0;
  explode_time = 1;
  noise = 200;
  first_step = 1;
  blood_flag = 0;
  move_speed_def = 1;
  image_speed_def = move_speed_def / 1.75;
  path_speed_def = 1;
  move_angle = 0;
  shadow_x_scale = 0.6;
  shadow_ratio = 1;
  shadow_y_shift = -20;
  x_prev = x;
  y_prev = y;
  cx = x - sprite_get_xoffset(sprite_index) + sprite_height / 2;
  cy = y - sprite_get_yoffset(sprite_index) + sprite_height / 2;
  sight_angle_def = 180;
  sight_angle_investigate = 180;
  sight_angle = sight_angle_def;
  character = "rocket";
  // This matters to the blast as well: the damage volume names the missile as its creator, and
  // obj_damage gathers no enemy hitboxes for a creator designated "enemy".
  designation = "enemy";
  invisible = 0;
  life_shadow = instance_create_layer(x, y, "Instances", obj_life_shadow);
  creator.of(life_shadow) = id;
  step_index = 0;
  step_threshold = 10;
  bullet_range = 400;
  direction = random_range(0, 359);
  create_sound = 0;
  explode_shake = 6;
  hit_wall = 0;
  shoot_light = instance_create_layer(100, 100, "lights_point", obj_Aura_Bullet_Light);
  aura_light_alpha.of(shoot_light) = 0;
  creator.of(shoot_light) = id;
  sound_list_explode = new_sound_list(125, 128);
  sound_list_melee_impact = new_sound_list(146, 153);
}

KW_EVENT(obj_missile, Step_0) {
  image_alpha = 1;
  // A one-shot request: whoever sets create_sound gets a single sound in the next Step, and the
  // flag is cleared so it does not repeat.
  if (create_sound) {
    scr_create_sound(150, x, y, kAlertingNoise, id, 0, 1);
    create_sound = 0;
  }
  // speed is rewritten every step, since the engine moves the instance by it. The real value stays
  // in move_speed, so flight resumes unchanged when targeting or the pause ends.
  if (global::targetting == 1 || global::pause == 1) {
    speed = 0;
  } else {
    speed = move_speed;
    image_angle = direction;
    image_xscale = 1;
    image_yscale = 1;
    // A smaller depth draws in front, so things lower in the room cover those above: y = 200 gives
    // -232.
    depth = Value(0) - y - 32;
  }
}

KW_EVENT(obj_missile, Step_2) {
  // The first End Step only clears first_step; range and wall tests start with the second.
  if (!(first_step == 1)) {
    // The distance is measured when step_index is 0, 10, 20 and so on, so the rocket can overshoot
    // bullet_range by up to ten steps of flight. instance_exists must come first, as it guards the
    // reads from creator; with the shooter gone there is no range limit.
    if (instance_exists(creator) && step_index % step_threshold == 0 &&
        point_distance(x, y, x.of(creator), y.of(creator)) > bullet_range) {
      // Dropped out of range: it neither arms nor makes a noise on the way out.
      instance_destroy();
      return;
    }
    step_index += 1;
    // The rocket stays alive for a few steps after touching a wall and would keep finding it.
    // hit_wall lets the wall arm it a single time.
    if (reached_wall() && hit_wall == 0) {
      arm();
      hit_wall = 1;
    }
  }
  first_step = 0;
}

KW_EVENT(obj_missile, Collision_cf81c632_612c_4784_a667_d7bc58b9222f) {
  if (explode == 0) arm();
}

KW_EVENT(obj_missile, Alarm_1) {
  explosion_obj = instance_create_layer(x, y, "Instances", obj_explosion_missile);
  image_xscale.of(explosion_obj) = 0.5;
  image_yscale.of(explosion_obj) = 0.5;
  image_speed.of(explosion_obj) = 8;
  // Creating an instance runs its Create event before returning, so the explosion's own _light can
  // already be read and scaled to match.
  const Value light = _light.of(explosion_obj);
  image_xscale.of(light) = 0.5;
  image_yscale.of(light) = 0.5;
  sprite_index.of(explosion_obj) = kExplosionSprite;
  damage_obj = instance_create_layer(x, y, "Instances", obj_damage);
  image_xscale.of(damage_obj) = 3;
  image_yscale.of(damage_obj) = 3;
  // Replaces the volume's default damage of 1 with the rocket's 25. This has to follow creation,
  // because obj_damage's Create would overwrite anything set earlier.
  damage.of(damage_obj) = damage;
  creator.of(damage_obj) = id;
  lethal.of(damage_obj) = 1;
  shake.of(obj_player_camera) = explode_shake;
  // The same noise value goes out twice: arm() raised it as an alerting sound, and this one is of
  // the investigating kind.
  scr_create_sound(noise, x, y, kInvestigatingNoise, id, 0, 0);
  // irandom_range includes both ends, hence size - 1: four sounds give indices 0 to 3.
  const Value sound = ds_list_find_value(sound_list_explode, irandom_range(0, ds_list_size(sound_list_explode) - 1));
  audio_play_sound_on(global::sound_em, sound, 0, 10);
  visible = 0;
  // The missile lingers unseen for two more steps, during which the damage volume's creator still
  // exists and can be read.
  alarm[2] = 2;
}

KW_EVENT(obj_missile, Alarm_2) { instance_destroy(); }

KW_EVENT(obj_missile, Alarm_3) { visible = 1; }

KW_EVENT(obj_missile, Draw_0) {
  // The static trail is used while targeting holds the rocket still; a pause alone does not switch
  // it.
  draw_trail(global::targetting == 0 ? draw_trail_scripts : draw_trail_scripts_static);
  draw_self();
}

KW_EVENT(obj_missile, Other_0) { instance_destroy(); }

// Nothing else owns these once the missile is gone.
KW_EVENT(obj_missile, CleanUp_0) {
  ds_list_destroy(sound_list_explode);
  ds_list_destroy(sound_list_melee_impact);
  if (instance_exists(life_shadow)) instance_destroy(life_shadow);
}

}  // namespace xyl
