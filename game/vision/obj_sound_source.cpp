// A noise in the world: it follows its creator and, every step, tells the enemies and traps within
// its radius, not cut off by a sound-blocking wall, what they heard. Short noises remove themselves
// after a sixth of a second. It draws itself as a softly pulsing circle of its radius.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(noise_level, type, pen, creator, temp, permanent, base_alpha, current_alpha, alpha_sign, state,
                 alarmed, in_smoke, investigating, aggro, height, aggro_sound, investigate_x, investigate_y,
                 investigate_sound, holo_x, holo_y, holo_sound);
KW_BUILTIN_VARS(x, y, id, image_xscale, image_yscale, alarm, room_speed);
KW_FUNCTIONS(instance_exists, instance_destroy, instance_find, point_distance, collision_line, path_end,
             draw_set_alpha, draw_set_circle_precision, draw_circle_color, make_colour_rgb);
KW_SCRIPTS(scr_spawn_mark);
KW_OBJECTS(obj_enemy_parent, obj_trap_parent, obj_player_parent, obj_collision_sound_block,
           obj_collision_sight_parent, obj_question);

namespace {

constexpr int kPatrolState = 33;
constexpr int kInvestigateState = 34;
constexpr int kStunnedState = 177;

// What the listeners learn of the sound, read before they are visited: a sound that has just
// removed itself can no longer be read through its id, yet is still heard this step.
struct Heard {
  Value x, y, maker, radius, pen;
};

// The listener (self) hears the sound: in range, not its own, no sound block between them.
bool Hears(const Heard& s) {
  if (id == s.maker) return false;
  if (!(point_distance(s.x, s.y, x, y) <= s.radius)) return false;
  return collision_line(s.x, s.y, x, y, obj_collision_sound_block, false, true) == noone;
}

// An alarming noise goes through sight blockers only when it penetrates; any other `pen` alarms no one.
bool AlarmReaches(const Heard& s) {
  const Value p = s.pen;
  if (p == 1) return true;
  if (p == 0) return collision_line(s.x, s.y, x, y, obj_collision_sight_parent, false, true) == noone;
  return false;
}

}  // namespace

KW_EVENT(obj_sound_source, Create_0) {
  noise_level = 0;
  type = 0;
  pen = 0;
  creator = noone;
  permanent = 0;
  base_alpha = 0.1;
  current_alpha = base_alpha;
  alpha_sign = 1;
}

KW_EVENT(obj_sound_source, Step_0) {
  image_xscale = noise_level * Value(2) / Value(100);
  image_yscale = noise_level * Value(2) / Value(100);
  if (instance_exists(creator)) {
    x = x.of(creator);
    y = y.of(creator);
  } else {
    // Still heard this step, at its last position.
    instance_destroy();
  }
  const Value sx = x;
  const Value sy = y;
  const Heard heard{sx, sy, creator, noise_level, pen};
  const Value kind = type;
  const Value player = instance_exists(obj_player_parent) ? instance_find(obj_player_parent, 0) : Value(noone);
  const bool byPlayer = player != noone && creator == player;

  if (instance_exists(obj_enemy_parent)) {
    with (obj_enemy_parent) {
      if (!Hears(heard)) continue;
      if (kind == 2) {
        if (AlarmReaches(heard)) {
          if (!alarmed && state != kStunnedState && in_smoke == 0) aggro_sound = 1;
          // A noise of the player's own alarms even an enemy in smoke.
          if (byPlayer && !alarmed && state != kStunnedState) aggro_sound = 1;
        }
      } else if (kind == 1) {
        if (alarmed == 0 && investigating == 0 && state != kStunnedState && state != kInvestigateState) {
          investigate_x = sx;
          investigate_y = sy;
          investigate_sound = 1;
        }
      } else if (kind == 3) {
        if (!alarmed && state != kStunnedState && state != kInvestigateState) {
          path_end();
          scr_spawn_mark(id, obj_question, height, 180, 1);
          state = kInvestigateState;
        }
      } else if (kind == 4) {
        if (state == kInvestigateState || state == kPatrolState) {
          holo_x = sx;
          holo_y = sy;
          holo_sound = 1;
        }
      }
    }
  }

  if (instance_exists(obj_trap_parent)) {
    with (obj_trap_parent) {
      if (!Hears(heard)) continue;
      if (kind == 2 && AlarmReaches(heard) && state != kStunnedState && aggro == 0) aggro_sound = 1;
    }
  }

  if (temp == 1 && alarm[0] == -1) alarm[0] = room_speed / Value(6);
}

KW_EVENT(obj_sound_source, Alarm_0) { instance_destroy(); }

KW_EVENT(obj_sound_source, Draw_0) {
  current_alpha += alpha_sign * Value(0.025);
  if (current_alpha <= 0.1 || current_alpha >= 0.6) alpha_sign = alpha_sign * Value(-1);
  const Value c = make_colour_rgb(251, 73, 52);
  draw_set_alpha(current_alpha);
  draw_set_circle_precision(32);
  draw_circle_color(x, y, noise_level, c, c, false);
  draw_set_alpha(1);
}

}  // namespace xyl
