// obj_laser_bullet, the turret's shot: a beam anchored at its turret's muzzle that turns toward
// the player's hitbox (slower the farther it is), reaches the first bullet block or stops at the
// hitbox, burns the player at most every half second while bright, and fades out after a second.
#include "game/framework/GameCode.h"

namespace xyl {

// Step_0 turns and measures the beam, Step_2 deals the damage from that finished state, and Draw_0
// paints the beam, carries out the fade and ends the instance. They share the beam through x, y,
// image_angle and image_xscale, the last of which holds its length in pixels. Alarm 0 starts the
// fade, and alarm 1 lifts the pause that Step_2 sets after a hit. Whoever spawns the beam has to
// supply creator and attack_angle, and a creator_id other than noone, without which it does no
// damage.
KW_GLOBALS(sound_em);
KW_INSTANCE_VARS(creator_id, damage, fade_flag, distance, draw_distance, _draw_alpha, hit_yet, bullet_shake, lethal,
                 shoot_light, sound_list_impact_flesh, creator, turret_gun, state, attack_angle, aura_light, hp, armor,
                 hit, hit_rect_flag, height, shoot_height, life_type, invisible, shake, movDir, movSpd);
KW_BUILTIN_VARS(x, y, id, depth, direction, image_angle, image_xscale, image_yscale, image_alpha, image_blend, alarm,
                room_speed, speed);
KW_FUNCTIONS(instance_create_layer, instance_exists, instance_destroy, ds_list_create, ds_list_add, ds_list_destroy,
             ds_list_size, ds_list_find_value, irandom_range, point_distance, point_direction, angle_difference, min,
             abs, sign, lengthdir_x, lengthdir_y, collision_line, audio_play_sound_on, clamp, make_colour_rgb,
             draw_sprite_ext, draw_set_alpha, draw_line_width_color, random_range);
KW_SCRIPTS(scr_range_finder, scr_spawn_blood, scr_spawn_effect);
KW_OBJECTS(obj_Aura_Fast_Light_Turret, obj_player_hitbox_dodor, obj_player_parent, obj_bullet_collision_block,
           obj_tile_opaque_block, obj_dmg_number, obj_ziv, obj_player_camera, obj_hit_effect, obj_sparks);

namespace {

constexpr int kStateStunned = 177;
constexpr int kGlowSprite = 949;
constexpr int kWhite = 16777215;
constexpr int kAqua = 16776960;

// Valid once aim_and_measure has stored the length; with the 0.1 from Create the end practically
// lies on the start.
Value beam_end_x() { return x + lengthdir_x(image_xscale, image_angle); }
Value beam_end_y() { return y + lengthdir_y(image_xscale, image_angle); }

bool crosses(const Value& object) {
  return collision_line(x, y, beam_end_x(), beam_end_y(), object, false, false) != noone;
}

void aim_and_measure() {
  const Value hitbox = obj_player_hitbox_dodor;
  const Value hx = x.of(hitbox);
  const Value hy = y.of(hitbox);
  // At the hitbox's own origin the distance is 0 and the rate its greatest, 1.
  const Value dist = point_distance(x, y, hx, hy);
  // Degrees per step: 0.25 at 320 pixels, 0.5 at 160, and 1 from 80 inward.
  const Value rate = dist == 0 ? Value(1) : min(Value(80) / dist, 1);
  const Value aim = point_direction(x, y, hx, hy);
  const Value error = angle_difference(attack_angle, aim);
  // angle_difference takes the short way round: from 350 toward 10 the error is -20, so the angle
  // rises through 360. Taking the smaller of error and rate prevents overshooting. While the
  // player stands still, an error of up to 1 degree is left alone.
  if (instance_exists(obj_player_parent) && (speed.of(obj_player_parent).get() != 0 || abs(error) > 1)) {
    attack_angle = attack_angle - min(abs(error), rate) * sign(error);
  }
  // The beam is anchored again with the new angle before it is measured, since the range finder
  // starts from x, y.
  x = x.of(creator) + lengthdir_x(5, attack_angle);
  y = y.of(creator) + Value(3) + lengthdir_y(5, attack_angle);
  draw_distance = scr_range_finder(x, y, attack_angle, distance, obj_bullet_collision_block, false, true);
  if (draw_distance == -1) draw_distance = distance;
  image_xscale = draw_distance;
  image_angle = attack_angle;
  direction = attack_angle;
  // crosses works from image_xscale and image_angle, so both are set first. Shortening the beam
  // here also means that the tile test below ignores tiles beyond the player.
  if (crosses(obj_player_hitbox_dodor)) {
    draw_distance = point_distance(x, y, hx, hy);
    image_xscale = draw_distance;
  }
  // A player instance is there to take the depth from only while it exists.
  if (crosses(obj_tile_opaque_block) && instance_exists(obj_player_parent)) {
    depth = depth.of(obj_player_parent).get() + Value(1);
  }
}

// The direction spreads 120 degrees to either side of the turret's angle (negated at the far end).
// Each random value is drawn in its turn, after the spark's own Create has drawn its own.
void spark(const Value& sx, const Value& sy, const Value& angle, bool far) {
  const Value s = instance_create_layer(sx, sy, "Instances", obj_sparks);
  image_blend.of(s) = kWhite;
  image_alpha.of(s) = _draw_alpha;
  const Value spread = random_range(120, -120);
  movDir.of(s) = far ? spread - angle : angle + spread;
  movSpd.of(s) = random_range(1, 2);
  creator.of(s) = id;
}

}  // namespace

KW_EVENT(obj_laser_bullet, Create_0) {
  creator_id = noone;
  damage = 1;
  image_angle = direction;
  alarm[0] = room_speed;
  fade_flag = 0;
  distance = 960;
  draw_distance = 0;
  // Starting above 1 delays the visible fade: at 0.05 per draw, ten draws pass before it is down
  // to 1, and about thirty before the beam ends.
  _draw_alpha = 1.5;
  hit_yet = 0;
  bullet_shake = 4;
  image_xscale = 0.1;
  image_yscale = 0.1;
  lethal = 1;
  shoot_light = instance_create_layer(x, y, "lights_small", obj_Aura_Fast_Light_Turret);
  creator.of(shoot_light) = id;
  sound_list_impact_flesh = ds_list_create();
  // Eight sounds, 146 to 153. The list belongs to this instance and is freed in CleanUp_0.
  for (int s = 146; s <= 153; ++s) ds_list_add(sound_list_impact_flesh, s);
}

KW_EVENT(obj_laser_bullet, Alarm_0) { fade_flag = 1; }

KW_EVENT(obj_laser_bullet, Alarm_1) { hit_yet = 0; }

KW_EVENT(obj_laser_bullet, Other_0) { instance_destroy(); }

KW_EVENT(obj_laser_bullet, CleanUp_0) { ds_list_destroy(sound_list_impact_flesh); }

KW_EVENT(obj_laser_bullet, Step_0) {
  // The lines below read the turret's variables, and instance_destroy does not end the running
  // event, so the return is needed.
  if (!instance_exists(creator)) {
    instance_destroy();
    return;
  }
  const Value gun = turret_gun.of(creator).get();
  if (instance_exists(gun)) depth = depth.of(gun);
  if (instance_exists(obj_player_hitbox_dodor)) aim_and_measure();
  if (instance_exists(obj_player_parent) && invisible.of(obj_player_parent).get() == 1) instance_destroy();
  if (state.of(creator).get() == kStateStunned) instance_destroy();
}

// End Step comes after all Step events, so the beam is tested where it and the player ended up.
// Damage stops once _draw_alpha has fallen to 0.5, some twenty draws into the fade.
KW_EVENT(obj_laser_bullet, Step_2) {
  if (hit_yet != 0 || !instance_exists(obj_player_hitbox_dodor) || !crosses(obj_player_hitbox_dodor) ||
      !(_draw_alpha > 0.5) || creator_id == noone) {
    return;
  }
  const Value hitbox = obj_player_hitbox_dodor;
  const Value p = creator.of(hitbox).get();
  // A hitbox whose character is gone has nobody to hurt.
  if (!instance_exists(p)) return;
  // irandom_range includes both ends, hence the size minus 1.
  audio_play_sound_on(
      global::sound_em,
      ds_list_find_value(sound_list_impact_flesh, irandom_range(0, ds_list_size(sound_list_impact_flesh) - 1)), false,
      10);
  const Value number = instance_create_layer(x.of(p), y.of(p) - height.of(p).get(), "Instances", obj_dmg_number);
  creator.of(number) = p;
  damage.of(number) = damage;
  if (instance_exists(obj_ziv)) {
    if (armor.of(p).get() < damage && damage > 1) hit_rect_flag.of(p) = 1;
    // The loss has to be taken before the armour is lowered. With damage 1, an armour of 5 gives
    // no loss and becomes 4; an armour of 0 gives a loss of 1, and the clamp lifts the resulting
    // -1 back to 0.
    const Value loss = clamp(damage - armor.of(p).get(), 0, 1000);
    hp.of(p) = hp.of(p).get() - loss;
    armor.of(p) = armor.of(p).get() - damage;
    armor.of(p) = clamp(armor.of(p).get(), 0, 1000);
  } else {
    hp.of(p) = hp.of(p).get() - damage;
    // The default damage of 1 does not pass this test, so the flag needs a stronger beam.
    if (damage > 1) hit_rect_flag.of(p) = 1;
  }
  if (lethal == 1 && life_type.of(p).get() == "human") scr_spawn_blood(x.of(p), y.of(p), make_colour_rgb(251, 73, 52));
  // Copied first because inside the with block bullet_shake would be the camera's variable.
  const Value given_shake = bullet_shake;
  with (obj_player_camera) shake = given_shake;
  with (p) hit = 1;
  const Value colour = lethal == 1 ? make_colour_rgb(153, 0, 0) : Value(kAqua);
  scr_spawn_effect(x.of(p), y.of(p) - shoot_height.of(p).get(), 4, 20, 10, obj_hit_effect,
                   depth.of(hitbox).get() - Value(10), colour);
  hit_yet = 1;
  // Alarm_1 clears hit_yet half a second later. At 60 steps and draws a second the beam stays
  // strong for about 80 steps, enough for three hits.
  alarm[1] = room_speed / Value(2);
}

KW_EVENT(obj_laser_bullet, Draw_0) {
  draw_sprite_ext(kGlowSprite, 0, x, y, image_xscale, 1, image_angle, make_colour_rgb(251, 73, 52), _draw_alpha);
  draw_set_alpha(_draw_alpha);
  draw_line_width_color(x - Value(1), y - Value(1), x - Value(1) + lengthdir_x(image_xscale, image_angle),
                        y - Value(1) + lengthdir_y(image_xscale, image_angle), 1, kWhite, kWhite);
  // The drawing alpha is shared by everything drawn afterwards, so it is put back to 1.
  draw_set_alpha(1);
  // The fade advances per draw, not per step. After instance_destroy the rest of this event still
  // runs, so the lights are written once more.
  if (fade_flag == 1) _draw_alpha -= 0.05;
  if (_draw_alpha <= 0) instance_destroy();
  const bool turret = static_cast<bool>(instance_exists(creator));
  // The lights go on their own once the beam is gone; one that left with its layer is not written.
  if (turret && instance_exists(shoot_light)) {
    x.of(shoot_light) = x.of(creator);
    y.of(shoot_light) = y.of(creator).get() + Value(10);
    image_alpha.of(shoot_light) = _draw_alpha;
  }
  if (instance_exists(aura_light)) {
    x.of(aura_light) = x;
    y.of(aura_light) = y;
    image_yscale.of(aura_light) = 0.2;
  }
  if (turret) {
    const Value angle = attack_angle.of(creator).get();
    // A real number between 1 and 2 makes two sparks at the far end, or one should it be exactly
    // 1; the muzzle gets 4 to 10.
    const Value far = random_range(1, 2);
    for (Value k = 0; k < far; k += 1) {
      const Value sx = x + random_range(-3, 3) + lengthdir_x(image_xscale, image_angle);
      const Value sy = y + random_range(-3, 3) + lengthdir_y(image_xscale, image_angle);
      spark(sx, sy, angle, true);
    }
    const Value near = random_range(4, 10);
    for (Value k = 0; k < near; k += 1) spark(x - Value(1), y - Value(1), angle, false);
  }
}

}  // namespace xyl
