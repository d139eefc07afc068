// obj_crate, a crate that the room sends along a path (goods on a conveyor), with its bullet block,
// shadow area and collision box. After the runner has moved everyone it takes back the player's
// move into its sides, carries a player standing in its way, eases a player inside it off its
// centre line and frees a player squeezed between it and a wall.
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(pause);
KW_INSTANCE_VARS(move_speed_def, crate_collision, creator, surf, state);
KW_BUILTIN_VARS(x, y, id, depth, direction, image_xscale, image_yscale, visible, hspeed, vspeed, bbox_left, bbox_right,
                bbox_top, bbox_bottom);
KW_FUNCTIONS(instance_exists, instance_create_layer, instance_destroy, place_meeting, collision_rectangle, sign);
KW_OBJECTS(obj_player_parent, obj_bullet_collision_block, obj_shadow, obj_crate_collision,
           obj_collision_sight_sub_parent);

namespace {

constexpr int kDeathState = 12;
constexpr double kLead = 0.01;     // how far ahead of the crate a carried player is kept
constexpr double kDrift = 0.5;     // per step, off the centre line
constexpr double kSqueeze = 32;    // half the side of the square the squeeze release looks in

bool horizontal(const Value& d) { return d == 0 || d == 180; }
bool vertical(const Value& d) { return d == 90 || d == 270; }

// Takes back the part of the player's move that went into the crate's side.
void block_sides() {
  if (!place_meeting(x, y, obj_player_parent) || state.of(obj_player_parent) == kDeathState) return;
  const Value px = x.of(obj_player_parent);
  const Value py = y.of(obj_player_parent);
  if (horizontal(direction)) {
    if ((px > bbox_left && px < bbox_right) || py > bbox_bottom || py < bbox_top) {
      y.of(obj_player_parent) = py - vspeed.of(obj_player_parent);
    } else {
      x.of(obj_player_parent) = px - hspeed.of(obj_player_parent);
    }
  } else if (vertical(direction)) {
    if ((py > bbox_top && py < bbox_bottom) || px > bbox_right || px < bbox_left) {
      x.of(obj_player_parent) = px - hspeed.of(obj_player_parent);
    } else {
      y.of(obj_player_parent) = py - vspeed.of(obj_player_parent);
    }
  }
}

void carry() {
  Value mx = 0;
  Value my = 0;
  if (direction == 0) mx = move_speed_def;
  else if (direction == 180) mx = -move_speed_def;
  else if (direction == 270) my = move_speed_def;
  else if (direction == 90) my = -move_speed_def;
  if (!place_meeting(x + mx, y + my, obj_player_parent)) return;
  x.of(obj_player_parent) = x.of(obj_player_parent) + mx + sign(mx) * kLead;
  y.of(obj_player_parent) = y.of(obj_player_parent) + my + sign(my) * kLead;
}

void centre_out() {
  if (!place_meeting(x, y, obj_player_parent)) return;
  if (horizontal(direction)) {
    if (y.of(obj_player_parent) <= y) y.of(obj_player_parent) = y.of(obj_player_parent) - kDrift;
    if (y.of(obj_player_parent) > y) y.of(obj_player_parent) = y.of(obj_player_parent) + kDrift;
  } else if (vertical(direction)) {
    if (x.of(obj_player_parent) <= x) x.of(obj_player_parent) = x.of(obj_player_parent) - kDrift;
    if (x.of(obj_player_parent) > x) x.of(obj_player_parent) = x.of(obj_player_parent) + kDrift;
  }
}

void release_squeezed() {
  const Value dir = direction;
  const Value cy = y;
  const Value cx = x;
  if (collision_rectangle(x - kSqueeze, y - kSqueeze, x + kSqueeze, y + kSqueeze, obj_player_parent, false, true) ==
      noone) {
    return;
  }
  with (obj_player_parent) {
    if (place_meeting(x, y, obj_collision_sight_sub_parent)) {
      if (dir == 0 || dir == 180) {
        y = y <= cy ? y - 1 : y + 1;
        x = dir == 0 ? x - 1 : x + 1;
      } else if (dir == 90 || dir == 270) {
        x = x <= cx ? x - 1 : x + 1;
        y = dir == 90 ? y + 1 : y - 1;
      }
    }
  }
}

}  // namespace

KW_EVENT(obj_crate, Create_0) {
  move_speed_def = 0.666666666666667;
  const Value block = instance_create_layer(x - 16, y - 16, "bullet_collisions", obj_bullet_collision_block);
  image_xscale.of(block) = image_xscale * 2;
  image_yscale.of(block) = image_yscale * 0.5 * 2;
  creator.of(block) = id;
  const Value shadow = instance_create_layer(x - 12, y - 12, "collisions", obj_shadow);
  image_xscale.of(shadow) = image_xscale * 2 * 1.75;
  image_yscale.of(shadow) = image_yscale * 2 * 1.75;
  surf.of(shadow) = 1;
  creator.of(shadow) = id;
  visible.of(shadow) = true;
  crate_collision = instance_create_layer(x, y, "Instances", obj_crate_collision);
  creator.of(crate_collision) = id;
}

KW_EVENT(obj_crate, Step_0) { depth = -y; }

KW_EVENT(obj_crate, Step_2) {
  if (global::pause != 0) return;
  block_sides();
  carry();
  centre_out();
  release_squeezed();
}

KW_EVENT(obj_crate_collision, Create_0) {
  event_inherited();
  creator = noone;
}

KW_EVENT(obj_crate_collision, Step_0) {
  depth = -y - 100;
  if (instance_exists(creator)) {
    x = x.of(creator);
    y = y.of(creator);
  } else {
    instance_destroy();
  }
}

}  // namespace xyl
