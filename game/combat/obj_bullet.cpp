// obj_bullet: the flying shot of the player characters and of the enemies' guns. It flies straight
// with the runner's motion, hangs while the world is held, ends at a wall (sparks, sound, noise),
// beyond its range from a living shooter, after ten seconds or outside the room, and is drawn only
// as its glowing trail. Its hits on hitboxes are in bullet_hits.cpp.
#include "game/combat/CombatShared.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(targetting, pause, dodor_e1_flag);
KW_INSTANCE_VARS(creator_id, damage, target_x, target_y, angle, move_speed, stun_duration, step_index,
                 step_threshold, bullet_range, bullet_shake, GridTrail, flag, lethal, count, create_sound,
                 create_audio, wall_sound, sound_list_impact_flesh, sound_list_impact_bot, sound_list_impact_concrete,
                 creator, designation, life_type, sound_list_electro_impact);
KW_BUILTIN_VARS(x, y, xprevious, yprevious, direction, speed, depth, image_angle, image_xscale, image_yscale,
                image_alpha, sprite_index, alarm, room_speed);
KW_FUNCTIONS(ds_list_create, ds_list_add, ds_list_destroy, instance_exists, instance_destroy, instance_create_layer,
             point_distance, lengthdir_x, lengthdir_y, collision_line, place_meeting, random_range, make_colour_rgb,
             gpu_set_blendmode);
KW_SCRIPTS(scr_create_sound, draw_trail_scripts, draw_trail_scripts_static, trail_destroy);
KW_OBJECTS(obj_bullet_collision_block, obj_enemy_hitbox_parent, obj_sparks);

namespace {

constexpr int kBulletSprite = 704;
constexpr int kStunBoltSprite = 706;
constexpr int kRedTrailSprite = 707;

Value sound_list(int first, int last) {
  const Value list = ds_list_create();
  for (int sound = first; sound <= last; ++sound) ds_list_add(list, sound);
  return list;
}

bool held() { return global::targetting == 1 || global::pause == 1; }

// Only the players' shots: the sound comes ahead of the hit, once, when the path of the next ten
// steps crosses an enemy hitbox.
void early_impact_sound() {
  if (!instance_exists(creator) || designation.of(creator) != "ally") return;
  const Value found = collision_line(x, y, x + lengthdir_x(speed * 10, direction), y + lengthdir_y(speed * 10, direction),
                                     obj_enemy_hitbox_parent, false, false);
  if (create_audio != 1 || found == noone || !instance_exists(creator.of(found))) return;
  if (lethal) {
    combat_play_one_of(life_type.of(creator.of(found)) != "robot" ? sound_list_impact_flesh : sound_list_impact_bot, 10);
  } else {
    combat_play_one_of(sound_list_electro_impact.of(creator), 10);
  }
  create_audio = 0;
}

}  // namespace

KW_EVENT(obj_bullet, Create_0) {
  // Every shooter names itself; until then the bullet has none, rather than an unset creator
  // that its End Step would stop the game on.
  creator = noone;
  creator_id = noone;
  damage = 1;
  target_x = 0;
  target_y = 0;
  angle = 0;
  move_speed = 0;
  stun_duration = room_speed;
  image_angle = direction;
  alarm[0] = room_speed * 10;
  step_index = 0;
  step_threshold = 10;
  bullet_range = 400;
  bullet_shake = 4;
  GridTrail = -1;
  image_xscale = 0.1;
  image_yscale = 0.1;
  flag = 0;
  lethal = 1;
  count = 0;
  create_sound = 1;
  create_audio = 1;
  wall_sound = 150;
  sound_list_impact_flesh = sound_list(146, 153);
  sound_list_impact_bot = sound_list(154, 161);
  sound_list_impact_concrete = sound_list(138, 145);
}

KW_EVENT(obj_bullet, Step_0) {
  image_alpha = 1;
  if (!held()) {
    speed = move_speed;
    image_angle = direction;
    image_xscale = 1;
    image_yscale = 1;
    depth = -y - 32;
  } else {
    speed = 0;
  }
}

KW_EVENT(obj_bullet, Step_2) {
  // Measured from where the shooter is now, every tenth End Step from the first.
  if (instance_exists(creator) && step_index % step_threshold == 0) {
    if (point_distance(x, y, x.of(creator), y.of(creator)) > bullet_range) {
      instance_destroy();
      return;
    }
  }
  step_index = step_index + 1;
  early_impact_sound();

  if (place_meeting(xprevious, yprevious, obj_bullet_collision_block) ||
      collision_line(xprevious, yprevious, x, y, obj_bullet_collision_block, false, false) != noone) {
    const Value n = random_range(4, 16);
    for (Value i = 0; i < n; i = i + 1) instance_create_layer(xprevious, yprevious, "Instances", obj_sparks);
    if (lethal) scr_create_sound(wall_sound, x, y, 2, creator_id, 1, 1);
    combat_play_one_of(sound_list_impact_concrete, 10);
    instance_destroy();
  }
}

KW_EVENT(obj_bullet, Alarm_0) { instance_destroy(); }

KW_EVENT(obj_bullet, Other_0) { instance_destroy(); }

// Drawn twice, the second time added on top, so the ribbon glows.
KW_EVENT(obj_bullet, Draw_0) {
  Value length;
  Value width;
  Value colour;
  if (sprite_index == kBulletSprite) {
    length = 4;
    width = 3;
    colour = make_colour_rgb(250, 189, 47);
  } else if (sprite_index == kStunBoltSprite) {
    length = global::dodor_e1_flag ? 10 : 6;
    width = global::dodor_e1_flag ? 5 : 3;
    colour = make_colour_rgb(110, 205, 211);
  } else if (sprite_index == kRedTrailSprite) {
    length = 10;
    width = 4;
    colour = make_colour_rgb(251, 73, 52);
  } else {
    return;
  }
  const bool moving = global::targetting == 0 && global::pause == 0;
  auto trail = [&] {
    if (moving) {
      draw_trail_scripts(length, width, colour, -1, 1, 1);
    } else {
      draw_trail_scripts_static(length, width, colour, -1, 1, 1);
    }
  };
  trail();
  gpu_set_blendmode(1);
  trail();
  gpu_set_blendmode(0);
}

KW_EVENT(obj_bullet, CleanUp_0) {
  trail_destroy();
  ds_list_destroy(sound_list_impact_flesh);
  ds_list_destroy(sound_list_impact_bot);
  ds_list_destroy(sound_list_impact_concrete);
}

}  // namespace xyl
