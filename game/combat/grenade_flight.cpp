// The grenade's flight: it has no fuse, so it only slows, rebounds and waits for its thrower.
#include "game/combat/GrenadeFlight.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(targetting, pause, sound_em);
KW_INSTANCE_VARS(move_speed, flag, step_index, gravity_y, gravity_y_total, sound_list_impact_concrete);
KW_BUILTIN_VARS(speed, direction, hspeed, vspeed, x, y, depth, image_xscale, image_yscale);
KW_FUNCTIONS(place_meeting, clamp, audio_play_sound_on, irandom_range, ds_list_size, ds_list_find_value);
KW_OBJECTS(obj_bullet_collision_block);

namespace {

void play_impact_sound() {
  const Value sound = ds_list_find_value(sound_list_impact_concrete,
                                         irandom_range(0, ds_list_size(sound_list_impact_concrete) - 1));
  audio_play_sound_on(global::sound_em, sound, 0, 10);
}

}  // namespace

void grenade_flight_step(const GrenadeKind& kind) {
  if (global::targetting == 1 || global::pause == 1) {
    speed = 0;
    return;
  }
  speed = move_speed;

  const bool full_size = kind.clears_flag ? static_cast<bool>(flag) : flag == 1;
  if (full_size) {
    image_xscale = 1;
    image_yscale = 1;
    if (kind.clears_flag) flag = 0;
  }

  if (kind.counts_steps) {
    step_index += 1;
    if (step_index >= kind.full_size_from) flag = 1;
    if (step_index > 10000) step_index = 0;
  } else {
    flag = 1;
  }

  depth = -y - kind.depth_offset;

  if (move_speed > 0) {
    if (kind.sinks && gravity_y_total < 18) {
      y += gravity_y;
      gravity_y_total += gravity_y;
    }
    move_speed -= 0.02;
  }
  if (kind.clamps_speed) move_speed = clamp(move_speed, 0, 5);

  // Both tests use this step's components: a corner flips both ways.
  const Value h = hspeed;
  const Value v = vspeed;
  if (place_meeting(x + h, y, obj_bullet_collision_block)) {
    direction = 180 - direction;
    play_impact_sound();
  }
  if (place_meeting(x, y + v, obj_bullet_collision_block)) {
    direction = -direction;
    play_impact_sound();
  }
}

}  // namespace xyl
