#pragma once
// The character's state machine and what its moving states share. The character's Step ends by
// running the state script named by `state`; the walking, sneaking and attacking states read the
// held direction the same way.

namespace xyl {

// Runs the state script whose script index `state` holds, truncated to a whole number, with the
// character as self and no arguments.
void player_run_state();

// The held direction into `xaxis` and `yaxis` (-1, 0 or 1; y downwards): the four movement keys
// with the keyboard (controller 0), the pad's four direction actions through the dead zone
// (controller 1), and with any other controller value the axes of the last step.
void player_read_axes();

}  // namespace xyl

namespace xyl {

// The steps of the movement engine that its variants share, each on self.
// `len` from the held axes and `move_speed`, then hspeed and vspeed along `dir` (both 0 while a
// conversation kill or Ziv's boxing scene holds the character).
void player_movement_velocity();
// While Dodor's medkit starts (his alarm 1 runs) the medkit sprite keeps playing at 0.75: true
// when it does, and the engine stops there.
bool player_medkit_holds();
// Standing: the slower animation and the standing sprite of the facing shown (sneaking, under the
// stim or plain); a sprite of no facing list stays.
void player_standing_sprite();
// Moving: the running (or, sneaking, the walking) sprite of the motion left after the walls; the
// vertical facing wins on a diagonal.
void player_moving_sprite();

}  // namespace xyl
