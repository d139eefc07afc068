// State 34, investigate: walk to the investigation point, then search around it for ever: wait,
// turn towards a random spot with a clear line, walk a short straight leg, and again.
#include "game/enemies/EnemyTurn.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(investigating, investigate_x, investigate_y, inv_steps, inv_rand, inv_x, inv_y, move_angle_temp,
                 move_angle_temp_flag, set_inv_path, fail_safe_index, fail_safe_threshold, perceive_holo, move_angle,
                 path, sprite_list_idle, move_speed_def, image_speed_def);
KW_BUILTIN_VARS(x, y, room_speed, sprite_index, alarm, path_index, path_speed, image_speed);
KW_FUNCTIONS(point_distance, point_direction, angle_difference, path_end, path_start, mp_linear_path, place_meeting,
             collision_line, instance_exists, irandom_range, choose, abs, ds_list_find_value);
KW_SCRIPTS(scr_perceive_player);
KW_OBJECTS(obj_collision_parent, obj_holo);

namespace {

void pick_leg() {
  // Each distance is drawn before its sign: the operands of * could go either way.
  const Value dx = irandom_range(30, 80);
  inv_x = dx * choose(-1, 1);
  const Value dy = irandom_range(30, 80);
  inv_y = dy * choose(-1, 1);
  move_angle_temp = point_direction(x, y, x + inv_x, y + inv_y);
}

// The line is tested a fifth beyond the leg's end. Out of re-picks, the last pick stands; inside a
// wall block the first pick stands unchecked.
void clear_line_check() {
  fail_safe_index = 0;
  if (place_meeting(x, y, obj_collision_parent)) return;
  while (collision_line(x, y, x + 1.2 * inv_x, y + 1.2 * inv_y, obj_collision_parent, false, true) != noone &&
         fail_safe_index < fail_safe_threshold) {
    pick_leg();
    fail_safe_index = fail_safe_index + 1;
  }
}

// Right, up, left, down; a facing of 360 or more is in no sector and changes nothing.
void idle_sprite_for_facing() {
  Value d = move_angle;
  if (d < 0) d = d + 360;
  int k = -1;
  if ((d >= 325 && d < 360) || (d >= 0 && d < 35)) {
    k = 0;
  } else if (d >= 35 && d < 145) {
    k = 1;
  } else if (d >= 145 && d < 215) {
    k = 2;
  } else if (d >= 215 && d < 325) {
    k = 3;
  }
  if (k >= 0) sprite_index = ds_list_find_value(sprite_list_idle, k);
}

}  // namespace

KW_SCRIPT(scr_investigate_state) {
  scr_perceive_player();

  // Held still on the way to the point (a freeze of the world, a hologram watched meanwhile), the
  // walk keeps a speed of 0: the enemy step gives the speeds back to no investigating enemy.
  if (investigating && perceive_holo == 0 && path_index != -1 && path_speed == 0) {
    path_speed = move_speed_def;
    image_speed = image_speed_def;
  }

  if (investigating && point_distance(x, y, investigate_x, investigate_y) < 35) {
    path_end();
    investigating = 0;
    inv_steps = irandom_range(0, inv_rand / 4);
    // A hologram holds the search here until it starts to fade.
    if (instance_exists(obj_holo)) {
      inv_rand = alarm.of(obj_holo)[0];
      inv_steps = 0;
    }
  } else if (investigating && path_index == -1) {
    // No walk leads to the point any more (a chase it was called back from, a route that ends
    // short of the point): it would never arrive, so the search starts where it stands.
    investigating = 0;
  }

  if (inv_steps > inv_rand && investigating == 0 && perceive_holo == 0) {
    path_end();
    if (move_angle_temp_flag == 0) {
      pick_leg();
      clear_line_check();
      move_angle_temp_flag = 1;
    }
    move_angle = enemy_turn_step(move_angle, move_angle_temp, 4, 1);
    if (abs(angle_difference(move_angle, move_angle_temp)) < 1) {
      move_angle = move_angle_temp;
      set_inv_path = 1;
    }
    idle_sprite_for_facing();
  }

  if (set_inv_path) {
    clear_line_check();
    mp_linear_path(path, x + inv_x, y + inv_y, 2, false);
    path_start(path, 2, 0, false);
    inv_steps = 0;
    inv_rand = irandom_range(room_speed * 1.5, room_speed * 2.5);
    move_angle_temp_flag = 0;
    set_inv_path = 0;
  }

  inv_steps = inv_steps + 1;
  return 0;
}

}  // namespace xyl
