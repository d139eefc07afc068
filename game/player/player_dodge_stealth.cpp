// Two states that drive the movement engine with speeds of their own: the dodge dash (state 2),
// which keeps the direction it started in, and sneaking (state 3), slow and silent.
#include "game/player/PlayerMovement.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(move_speed, move_speed_def, move_speed_stealth, image_speed_stealth, stim_speed, speed_mult,
                 noise_level, xaxis, yaxis, dir);
KW_BUILTIN_VARS(image_speed, image_blend);
KW_FUNCTIONS(point_direction);
KW_SCRIPTS(scr_movement_engine);

namespace {

constexpr double kDodgeImageSpeed = 0.5;

}  // namespace

// Reads no input and sets no noise: the dash runs along the last held direction, without the
// stim's or other effects' speed factors.
KW_SCRIPT(scr_dodge_state) {
  move_speed = move_speed_def * Value(2);
  image_speed = kDodgeImageSpeed;
  scr_movement_engine();
  return 0;
}

KW_SCRIPT(scr_stealth_state) {
  move_speed = move_speed_stealth * stim_speed * speed_mult;
  image_speed = image_speed_stealth;
  image_blend = -1;
  noise_level = 0;
  player_read_axes();
  dir = point_direction(0, 0, xaxis, yaxis);
  scr_movement_engine();
  return 0;
}

}  // namespace xyl
