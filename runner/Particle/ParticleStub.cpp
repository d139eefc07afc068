// No particle systems yet: nothing to clear, start, end or move.
#include "runner/Particle/Particle.h"

void Particle_ClearEffects() {}
void Particle_RoomStart() {}
void Particle_RoomEnd() {}
void Particle_MoveSystems() {}

void Particle_Init() {}
void Particle_CreateTextures() {}
void Particle_UpdateAll() {}
void Particle_FreeAll() {}
