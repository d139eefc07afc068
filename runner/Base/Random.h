#pragma once
// The runner's one pseudo-random generator (WELL512a, seeded by a linear congruential
// sequence). Main thread only: the state is not locked.
#include <cstdint>

// Stores seed, refills the state from it and restarts at word 0; returns seed.
int32_t Random_SetSeed(int32_t seed);
// The seed last given to Random_SetSeed.
int32_t Random_GetSeed();
// The next 32-bit output.
uint32_t Random_Next();
// An output modulo |n|: 0 to |n| - 1. n = 0 gives 0 (and still draws an output).
uint32_t Random_IntBelow(int32_t n);
// An output scaled into [0, x): output * 2^-32 * x.
double Random_Real(double x);
// Selects the older tempering mask; the outputs do not change with it.
void Random_SetVariant(bool oldVersion);
