// The sight and hearing tests of a watcher (guard, mine, turret, security camera): does it see the
// player, a body, a stunned guard's spot or a hologram from its eye point, and does it hear the
// player's own noise. Each answers 1 or 0; the target tests write what they saw into the watcher.
// All share the cone rule: a facing list of directions (-1 for a single cone along `move_angle`).
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(PlayerInvisible, PlayerX, PlayerY);
KW_INSTANCE_VARS(detection_rad_normal, detection_rad_hidden, detection_rad_smoke_def, move_angle, sight_angle,
                 sight_angle_list, in_smoke, hidden, noise_level, type, investigate_x, investigate_y, seen_object,
                 holo_x, holo_y);
KW_BUILTIN_VARS(x, y, id);
KW_FUNCTIONS(point_distance, point_direction, angle_difference, abs, collision_line, collision_rectangle,
             place_meeting, instance_exists, instance_number, instance_find, ds_list_size, ds_list_find_value);
KW_OBJECTS(obj_player_parent, obj_collision_sight_parent, obj_collision_parent, obj_sound_source,
           obj_body_controller, obj_stun_sight, obj_holo, obj_smoke_new);

namespace {

// The watcher's sight, read once before a loop visits the targets as self.
struct Sight {
  Value facings;  // a ds_list of directions, or -1
  Value moveAngle;
  Value halfAngle;
  Value halfAngles;  // a ds_list paired with `facings`, or -1
  Value normal;
  Value hidden;
  Value smoke;
  Value inSmoke;
};

Sight watcher_sight(const Value& facings) {
  return {facings, move_angle, sight_angle, sight_angle_list, detection_rad_normal, detection_rad_hidden,
          detection_rad_smoke_def, in_smoke};
}

// Inside one of the cones: `inside(off, half)` decides for the angle `off` off a facing. Every facing
// of the list is tried; an empty list sees nothing.
template <typename Inside>
bool in_cone(const Sight& s, const Value& dir, Inside inside) {
  if (s.facings == -1) return inside(abs(angle_difference(dir, s.moveAngle)), s.halfAngle);
  bool seen = false;
  const Value n = ds_list_size(s.facings);
  for (Value i = 0; i < n; ++i) {
    const Value half = s.halfAngles != -1 ? ds_list_find_value(s.halfAngles, i) : s.halfAngle;
    if (inside(abs(angle_difference(dir, ds_list_find_value(s.facings, i))), half)) seen = true;
  }
  return seen;
}

bool strictly_inside(const Value& off, const Value& half) { return off < half; }

// Bodies and stun spots: smoke shortens the range most, shadow less; a `hidden` other than 0 or 1
// is never seen.
bool seen_through_smoke_and_shadow(const Sight& s, const Value& dist, const Value& targetSmoke,
                                   const Value& targetHidden) {
  if (targetSmoke == 1 || s.inSmoke == 1) return dist < s.smoke;
  if (targetHidden == 1) return dist < s.hidden;
  return targetHidden == 0;
}

bool line_blocked(const Value& x1, const Value& y1, const Value& x2, const Value& y2, const Asset& blocker) {
  return collision_line(x1, y1, x2, y2, blocker, false, true) != Value(noone);
}

}  // namespace

KW_SCRIPT(scr_see_player) {
  const Value ex = argument[0];
  const Value ey = argument[1];
  if (global::PlayerInvisible != 0) return 0;
  // With no player there is no one to see (and no smoke or shadow state to read).
  if (!instance_exists(obj_player_parent)) return 0;
  const Value dist = point_distance(ex, ey, global::PlayerX, global::PlayerY);
  if (!(dist < detection_rad_normal)) return 0;
  if (line_blocked(ex, ey, global::PlayerX, global::PlayerY, obj_collision_sight_parent)) return 0;
  const Value dir = point_direction(ex, ey, global::PlayerX, global::PlayerY);
  const Sight s = watcher_sight(argument[2]);
  // The player's cone edge is held a hair tighter than the other targets'.
  const bool seen = in_cone(s, dir, [](const Value& off, const Value& half) { return off - half < Value(-0.00001); });
  if (!seen) return 0;
  const Value playerSmoke = in_smoke.of(obj_player_parent);
  const Value playerHidden = hidden.of(obj_player_parent);
  if (playerSmoke == 1 || s.inSmoke == 1) {
    if (dist < s.smoke) return 1;
  }
  if (playerHidden == 1 && playerSmoke == 0 && s.inSmoke == 0) {
    if (dist < detection_rad_hidden) return 1;
  }
  if (playerHidden == 0 && playerSmoke == 0 && s.inSmoke == 0) return 1;
  return 0;
}

KW_SCRIPT(scr_hear_player) {
  if (collision_rectangle(x - Value(75), y - Value(75), x + Value(75), y + Value(75), obj_sound_source, false, true) ==
      Value(noone)) {
    return 0;
  }
  const Value wx = x;
  const Value wy = y;
  // Once any noise is near, every noise of the room is measured: a loud one far off still carries.
  with (obj_sound_source) {
    if (point_distance(wx, wy, x, y) > noise_level) continue;
    if (type == 0 && !line_blocked(wx, wy, x, y, obj_collision_sight_parent)) return 1;
  }
  return 0;
}

KW_SCRIPT(scr_see_body) {
  const Value ex = argument[0];
  const Value ey = argument[1];
  const Sight s = watcher_sight(argument[2]);
  Value found = noone;
  Value foundX;
  Value foundY;
  with (obj_body_controller) {
    const Value dist = point_distance(ex, ey, x, y);
    if (!(dist < s.normal)) continue;
    if (place_meeting(ex, ey, obj_smoke_new) || place_meeting(x, y, obj_smoke_new)) continue;
    if (line_blocked(ex, ey, x, y, obj_collision_sight_parent)) continue;
    if (!in_cone(s, point_direction(ex, ey, x, y), strictly_inside)) continue;
    if (!seen_through_smoke_and_shadow(s, dist, in_smoke, hidden)) continue;
    found = id;
    foundX = x;
    foundY = y;
    break;
  }
  if (found == noone) return 0;
  investigate_x = foundX;
  investigate_y = foundY;
  seen_object = found;
  return 1;
}

KW_SCRIPT(scr_see_stun) {
  const Value ex = argument[0];
  const Value ey = argument[1];
  const Sight s = watcher_sight(argument[2]);
  Value found = noone;
  with (obj_stun_sight) {
    const Value dist = point_distance(ex, ey, x, y);
    if (!(dist < s.normal)) continue;
    // Only solid walls hide a fallen comrade's spot.
    if (line_blocked(ex, ey, x, y, obj_collision_parent)) continue;
    if (place_meeting(ex, ey, obj_smoke_new) || place_meeting(x, y, obj_smoke_new)) continue;
    if (!in_cone(s, point_direction(ex, ey, x, y), strictly_inside)) continue;
    if (!seen_through_smoke_and_shadow(s, dist, in_smoke, hidden)) continue;
    found = id;
    break;
  }
  if (found == noone) return 0;
  seen_object = found;
  return 1;
}

KW_SCRIPT(scr_see_holo) {
  const Value ex = argument[0];
  const Value ey = argument[1];
  if (!instance_exists(obj_holo)) return 0;
  const Sight s = watcher_sight(argument[2]);
  const Value n = instance_number(obj_holo);
  for (Value i = 0; i < n; ++i) {
    const Value h = instance_find(obj_holo, i);
    const Value hx = x.of(h);
    const Value hy = y.of(h);
    const Value dist = point_distance(ex, ey, hx, hy);
    if (!(dist < s.normal)) continue;
    if (place_meeting(ex, ey, obj_smoke_new) || place_meeting(hx, hy, obj_smoke_new)) continue;
    if (line_blocked(ex, ey, hx, hy, obj_collision_sight_parent)) continue;
    if (!in_cone(s, point_direction(ex, ey, hx, hy), strictly_inside)) continue;
    // A hologram has no smoke range: only shadow shortens the sight of it.
    const Value holoHidden = hidden.of(h);
    const bool seen = holoHidden == 1 ? dist < s.hidden : holoHidden == 0;
    if (!seen) continue;
    holo_x = hx;
    holo_y = hy;
    seen_object = h;
    return 1;
  }
  return 0;
}

// Blood on the floor alarms no one.
KW_SCRIPT(scr_see_blood) { return 0; }

}  // namespace xyl
