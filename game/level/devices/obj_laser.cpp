// obj_laser, the laser barrier: a beam along one axis up to the first bullet-blocking wall, an
// emitter that eases to and fro, walls behind the beam made to fade, and a hit on the player at
// most once per cooldown (a dodge through the beam starts the cooldown too). Its Draw lays the beam,
// its white core, the emitter, the stretched light and the sparks out by direction.
#include "game/framework/GameCode.h"

namespace xyl {

// Step_0 measures the beam, moves the emitter, marks a wall and tests the player. It leaves the
// beam's end in laser_target_x and laser_target_y, from which Draw_0 takes its lengths; the end is
// worked out anew in each step, so a cut made at the player does not last. Alarm 0 is the cooldown
// between calls of hurt, which settles armour, health, blood, shake and stun for the character
// behind the hitbox.
KW_INSTANCE_VARS(movDir, movSpd, dmg_cooldown, damage, lethal, bullet_shake, aim_direction, distance, draw_distance,
                 rotate,
                 rotate_speed, move_distance_h, move_distance_v, phase, step, starting_x, starting_y, target_x,
                 target_y, time, fps_speed, sprite_base, aura_light, laser_target_x, laser_target_y, range_x, range_y,
                 entered, not_bullet_flag, creator, state, height, hp, armor, life_type, hit_rect_flag, shake, hit,
                 bullet_stun_duration);
KW_BUILTIN_VARS(x, y, depth, room_speed, alarm, sprite_index, image_xscale, image_yscale, image_blend);
KW_FUNCTIONS(instance_create_layer, instance_exists, lengthdir_x, lengthdir_y, cos, collision_line, abs, clamp,
             make_colour_rgb, floor, random_range, sprite_get_width, sprite_get_height, draw_sprite,
             draw_sprite_stretched_ext, draw_line_width_color);
KW_SCRIPTS(scr_range_finder, scr_spawn_blood, scr_stunned, scr_spawn_effect);
KW_OBJECTS(obj_Aura_Fast_Light_Laser, obj_bullet_collision_block, obj_wall_fade, obj_player_hitbox_dodor,
           obj_player_parent, obj_dmg_number, obj_ziv, obj_player_camera, obj_hit_effect, obj_sparks);
KW_CONSTANTS(pi);

namespace {

// Both p and the hitbox must exist, as their variables are read without a test here; Step_0 has
// made sure of both before the call.
void hurt(const Value& p) {
  const Value dmg = instance_create_layer(x.of(p), y.of(p) - height.of(p).get(), "Instances", obj_dmg_number);
  creator.of(dmg) = p;
  damage.of(dmg) = damage;
  if (instance_exists(obj_ziv)) {
    // The armour is read once, before it is lowered, so that both results start from the same
    // value. With damage 15, an armour of 10 costs 5 hp and drops to 0, and the flag is raised; an
    // armour of 20 costs no hp and drops to 5. The clamps keep surplus armour from healing and
    // armour from going below 0.
    const Value armour = armor.of(p).get();
    if (armour < damage && damage > 1) hit_rect_flag.of(p) = 1;
    hp.of(p) = hp.of(p).get() - clamp(damage - armour, 0, 1000);
    armor.of(p) = clamp(armour - damage, 0, 1000);
  } else {
    hp.of(p) = hp.of(p).get() - damage;
    if (damage > 1) hit_rect_flag.of(p) = 1;
  }
  if (lethal == 1) {
    const Value kind = life_type.of(p).get();
    if (kind == "human") scr_spawn_blood(x.of(p), y.of(p), make_colour_rgb(251, 73, 52));
    if (kind == "robot") scr_spawn_blood(x.of(p), y.of(p), 0);
  }
  shake.of(obj_player_camera) = bullet_shake;
  const bool player = static_cast<bool>(instance_exists(obj_player_parent));
  // The stun time is fetched before the with block, where plain names would refer to p instead of
  // the laser.
  const Value stun = player ? bullet_stun_duration.of(obj_player_parent).get() : Value(0);
  with (p) {
    hit = 1;
    if (player) scr_stunned(stun);
  }
  const Value colour = lethal == 1 ? make_colour_rgb(153, 0, 0) : Value(16776960);
  scr_spawn_effect(x, y, 4, 20, 10, obj_hit_effect, depth.of(obj_player_hitbox_dodor).get() - Value(10), colour);
}

constexpr int kBeamVertical = 948;
constexpr int kBeamHorizontal = 947;
constexpr int kLightHorizontal = 946;
constexpr int kEmitterDown = 999;
constexpr int kWhite = 16777215;

// A stretched sprite is placed by its top left corner, whatever its origin, and cannot be turned.
// That is why callers shift it by half its thickness and why there is one sprite for vertical
// beams and one for horizontal ones.
void beam(const Value& sprite, const Value& left, const Value& top, const Value& width, const Value& height) {
  draw_sprite_stretched_ext(sprite, 0, left, top, width, height, make_colour_rgb(251, 73, 52), 1);
}

void core(const Value& x1, const Value& y1, const Value& x2, const Value& y2) {
  draw_line_width_color(x1, y1, x2, y2, 2, kWhite, kWhite);
}

// From 4 to 10 sparks (the count is a real number: the ceiling of it are made), each at the point
// with its own sideways scatter of up to 4 pixels across the beam.
void sparks(const Value& sx, const Value& sy, bool scatter_x, double dir_low, double dir_high) {
  const Value n = random_range(4, 10);
  for (Value k = 0; k < n; k += 1) {
    const Value px = scatter_x ? sx + random_range(-4, 4) : sx;
    const Value py = scatter_x ? sy : sy + random_range(-4, 4);
    const Value spark = instance_create_layer(px, py, "Instances", obj_sparks);
    image_blend.of(spark) = kWhite;
    movDir.of(spark) = random_range(dir_low, dir_high);
    movSpd.of(spark) = random_range(2, 4);
  }
}

// The light is the laser's own; a light that went with its layer is left alone.
bool light_there() { return static_cast<bool>(instance_exists(aura_light)); }

}  // namespace

KW_EVENT(obj_laser, Create_0) {
  // Half a second, counted in steps.
  dmg_cooldown = room_speed / Value(2);
  damage = 15;
  lethal = 1;
  bullet_shake = 4;
  aim_direction = 180;
  distance = 320;
  draw_distance = 0;
  rotate = 0;
  rotate_speed = 0.5;
  move_distance_h = 0;
  move_distance_v = 0;
  phase = 0;
  step = 0;
  starting_x = x;
  starting_y = y;
  // The target is derived once, with both distances still 0, so a laser stands still until
  // target_x or target_y is given another value. Changing move_distance_h or move_distance_v later
  // does not move the target.
  target_x = starting_x + move_distance_h;
  target_y = starting_y + move_distance_v;
  time = 3;
  fps_speed = 60;
  sprite_base = 999;
  aura_light = instance_create_layer(x, y, "lights_small", obj_Aura_Fast_Light_Laser);
}

// Nothing needs doing when the cooldown ends: Step_0 reads the alarm itself and takes -1 to mean
// that it is not running.
KW_EVENT(obj_laser, Alarm_0) {}

KW_EVENT(obj_laser, Step_0) {
  depth = -y - 16;
  const Value d = scr_range_finder(x, y, aim_direction, distance, obj_bullet_collision_block, false, true);
  // The range finder's -1 stands for no wall within reach and must not be used as a length; the
  // beam then gets its full distance, 320 by default.
  if (d == -1) {
    draw_distance = distance;
  } else {
    // An upward beam stops 16 pixels short of the measured point, so a wall 200 pixels away gives
    // a length of 184.
    draw_distance = aim_direction == 90 ? d - Value(16) : d;
  }
  if (rotate == 1) aim_direction += rotate_speed;
  laser_target_x = x + lengthdir_x(draw_distance, aim_direction);
  laser_target_y = y + lengthdir_y(draw_distance, aim_direction);
  // With time 3 and fps_speed 60 the phase grows by 1/180 per step. The cosine turns it into a
  // smooth 0 to 1: phase 0.5 gives 0.5, phase 1 after 180 steps gives 1, and phase 2 is back at 0,
  // so a round trip takes 360 steps. The phase may keep growing, as the cosine repeats.
  phase += Value(1) / (fps_speed * time);
  step = (Value(1) - cos(Value(pi) * phase)) / Value(2);
  range_x = starting_x - target_x;
  range_y = starting_y - target_y;
  // range_x is start minus target, hence the subtraction: step 0 gives the starting point and step
  // 1 the target.
  x = starting_x - step * range_x;
  y = starting_y - step * range_y;

  const Value w = collision_line(x, y, laser_target_x, laser_target_y, obj_wall_fade, false, true);
  if (w != noone) {
    const Value wy = y.of(w).get();
    // A horizontal beam marks a wall whose y is less than 32 pixels from its own, a downward beam
    // marks whichever wall it met, and an upward beam marks none.
    if ((aim_direction == 0 && abs(y - wy) < 32) || (aim_direction == 180 && abs(y - wy) < 32) ||
        aim_direction == 270) {
      entered.of(w) = 1;
      not_bullet_flag.of(w) = 1;
    }
  }

  if (collision_line(x, y, laser_target_x, laser_target_y, obj_player_hitbox_dodor, false, true) != noone) {
    // A moving beam is cut at the player for this step's drawing.
    const bool player = static_cast<bool>(instance_exists(obj_player_parent));
    // A laser that travels sideways has its beam cut in y, and one that travels up or down has it
    // cut in x.
    if (move_distance_h > 0 && player) laser_target_y = y.of(obj_player_parent);
    if (move_distance_v > 0 && player) laser_target_x = x.of(obj_player_parent);
    if (alarm[0] == -1) {
      // A hitbox whose character is gone hurts nobody (its position cannot be read).
      const Value p = creator.of(obj_player_hitbox_dodor).get();
      if (instance_exists(p) && state.of(p).get() != 2) hurt(p);
      // This stands outside the test above, so the cooldown also starts when hurt was not called.
      alarm[0] = dmg_cooldown;
    }
  }
}

KW_EVENT(obj_laser, Draw_0) {
  const Value dx = abs(laser_target_x - x);
  const Value dy = abs(laser_target_y - y);
  const Value wb = sprite_get_width(sprite_base);
  // The comparisons are exact: aim_direction has to be 0, 90, 180 or 270 for anything to be drawn.
  if (aim_direction == 90) {
    beam(kBeamVertical, x + Value(1) - sprite_get_width(kBeamVertical) / Value(2), laser_target_y + Value(1),
         sprite_get_width(kBeamVertical), dy);
    if (light_there()) {
      // sprite_get_height gives the unscaled height, so the scale set in an earlier draw does not
      // feed back. A length of 160 over a sprite 32 pixels high gives a scale of 5.
      const Value scale = dy / sprite_get_height(sprite_index.of(aura_light));
      x.of(aura_light) = x;
      y.of(aura_light) = y - floor(scale);
      image_yscale.of(aura_light) = scale;
    }
  } else if (aim_direction == 0) {
    // The beam starts past the emitter's width: with dx 320 and wb 16 it is 304 wide from x + 16
    // and still ends at x + 320.
    beam(kBeamHorizontal, x + wb, y + Value(1) - sprite_get_height(kBeamHorizontal) / Value(2), dx - wb,
         sprite_get_height(kBeamHorizontal));
    core(x - Value(1), y, laser_target_x + Value(1) - wb, laser_target_y);
    draw_sprite(sprite_base, 0, x, y + Value(1));
    if (light_there()) {
      // The sprite has to be changed before the scale is worked out, because the next line reads
      // its width.
      sprite_index.of(aura_light) = kLightHorizontal;
      const Value scale = (dx - wb) / sprite_get_width(sprite_index.of(aura_light));
      x.of(aura_light) = x + wb;
      y.of(aura_light) = y;
      image_xscale.of(aura_light) = scale;
    }
    // The directions span 65 degrees to either side of 180, so the sparks fly back toward the
    // emitter. The beam to the left mirrors this with 65 degrees around 0.
    sparks(laser_target_x - wb + Value(1), laser_target_y, false, 115, 245);
  } else if (aim_direction == 180) {
    beam(kBeamHorizontal, x - dx, y + Value(1) - sprite_get_height(kBeamHorizontal) / Value(2), dx,
         sprite_get_height(kBeamHorizontal));
    core(x + Value(1), y, laser_target_x - Value(1), laser_target_y);
    draw_sprite(sprite_base, 0, x, y + Value(1));
    if (light_there()) {
      sprite_index.of(aura_light) = kLightHorizontal;
      const Value scale = dx / sprite_get_width(sprite_index.of(aura_light));
      // The light is placed at the beam's far left end here, not at the emitter, and is as wide as
      // the whole beam.
      x.of(aura_light) = laser_target_x;
      y.of(aura_light) = y;
      image_xscale.of(aura_light) = scale;
    }
    sparks(laser_target_x, laser_target_y, false, -65, 65);
  } else if (aim_direction == 270) {
    // The emitter goes first here, so the beam is painted over it; in the horizontal cases it is
    // drawn after the beam and covers it.
    draw_sprite(kEmitterDown, 0, x, y - Value(4));
    beam(kBeamVertical, x + Value(1) - sprite_get_width(kBeamVertical) / Value(2), y + Value(1),
         sprite_get_width(kBeamVertical), dy);
    core(x, y, laser_target_x, laser_target_y);
    if (light_there()) {
      const Value scale = dy / sprite_get_height(sprite_index.of(aura_light));
      x.of(aura_light) = x;
      y.of(aura_light) = laser_target_y - floor(scale);
      image_yscale.of(aura_light) = scale;
    }
    sparks(laser_target_x, laser_target_y, true, 205, 5);
  }
}

}  // namespace xyl
