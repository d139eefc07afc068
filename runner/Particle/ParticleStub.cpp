// Stand-in while the module is not built: what the runner sees when it is absent.
#include "runner/Particle/Particle.h"

void Particle_Init() {}
void Particle_CreateTextures() {}
void Particle_UpdateAll() {}
void Particle_FreeAll() {}
