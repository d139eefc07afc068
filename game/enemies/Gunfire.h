#pragma once
// The steps of a shot that the ranged guards and the robots take alike, each with its own values.
// Run with the shooter as self; the muzzle is `center_y` above its feet.
#include "game/framework/Value.h"

namespace xyl {

// Distance from the muzzle to the player.
Value gunfire_player_distance();
// Walk a fresh path to the player at `walk_speed`; the next sidestep is due in half the while.
void gunfire_chase(const Value& walk_speed);
// A short hop to a random diagonal neighbourhood; the next one is due after a new random while.
void gunfire_sidestep();
// Chase a player beyond `chase_beyond`, else step aside when one is due.
void gunfire_chase_or_sidestep(const Value& chase_beyond);
// Lights `light` at full brightness for its own duration (nothing when it is gone).
void gunfire_flash(const Value& light);
// Smoke on the line of fire scatters the aim.
void gunfire_smoke_scatter();
// One of the shooter's own shot sounds, picked at random.
void gunfire_shot_sound_from_list();
// The moving player is led by half the flight time, then the aim takes its random spread.
void gunfire_lead_and_spread();
// Aims `shot` along `attack_angle` at `shot_speed`, with the shooter's damage and as its creator.
void gunfire_set_projectile(const Value& shot, const Value& shot_speed);
// Fires an `object` from the muzzle along the spread aim, makes the hostile noise and starts the
// cooldown.
void gunfire_release(const Value& object);

}  // namespace xyl
