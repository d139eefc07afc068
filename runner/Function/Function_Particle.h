#pragma once
// The particle built-ins: part_type_*, part_system_*, part_particles_*, part_emitter_* and the
// effect_* functions, registered in their fixed order.

void Particle_RegisterBuiltins();
// The speed factor of the effects for the running game: game speed (layer-based games) or room
// speed, against the measured frame rate.
float Effect_CurrentSpeedFactor();
