// Particles made directly or by emitter bursts, each filled from its type, and the emitters.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "runner/Base/Random.h"
#include "runner/Code/Console.h"
#include "runner/Graphics/Colour.h"
#include "runner/Particle/Particle.h"
#include "runner/Particle/ParticleInternal.h"
#include "runner/Particle/ParticleRecords.h"

namespace {

// Capacity is requested in steps of this many slots.
constexpr int32_t kParticleGrowth = 100;
// A script number far beyond any real effect would ask for gigabytes: the system stops growing here.
constexpr int32_t kMaxParticlesPerSystem = 1 << 20;

// The part of `number` that still fits in the system; a line on the debug console when cut. A
// runaway death chain is cut once for every dying particle, so only the first cut since the
// system last had room is reported.
int32_t Fitting(ParticleSystem* s, int32_t number) {
  // With six slots left, a request for ten reports four as not created and returns 6.
  const int32_t room = kMaxParticlesPerSystem - s->particleCount;
  if (number <= room) {
    // A request for nothing must not reset the flag: it passes even when the system is full, and
    // would let the message repeat.
    if (number > 0) s->fullReported = 0;
    return number;
  }
  if (!s->fullReported) DebugConsole->Output("particle system is full: %d particles not created\n", number - room);
  s->fullReported = 1;
  return room < 0 ? 0 : room;
}

float Uniform() { return static_cast<float>(Random_Real(1.0)); }

// min + r * (max - min) when max is above min, else min (an inverted range yields its minimum).
float DrawRange(float min, float max) {
  // The negated test also sends NaN bounds to min. A collapsed range uses up no random number, so
  // a type's settings affect the random sequence that follows.
  if (!(max > min)) return min;
  return static_cast<float>(static_cast<double>(min) + Random_Real(1.0) * static_cast<double>(max - min));
}

// The colour bounds of the RGB and HSV modes are read as unsigned numbers.
float DrawColourRange(int32_t lo, int32_t hi) {
  // Read this way, a bound of -1 is 4294967295 rather than a value below zero.
  return DrawRange(static_cast<float>(static_cast<uint32_t>(lo)), static_cast<float>(static_cast<uint32_t>(hi)));
}

// Grows the array to at least `capacity` slots; new slots are empty. A large array grows by half
// again, so that particles spawned one at a time (a death or step chain) do not copy the whole
// array every hundred particles.
void GrowParticles(ParticleSystem* s, int32_t capacity) {
  // Only the pointers move to the new array; the Particle records stay where they are, so pointers
  // to them remain valid while pointers to slots do not.
  if (capacity <= s->particleCapacity) return;
  const int32_t geometric = std::min(s->particleCapacity + s->particleCapacity / 2, kMaxParticlesPerSystem);
  // The larger of request and growth wins: 100 slots asked for 200 become 200, while 1000 asked
  // for 1100 become 1500.
  capacity = std::max(capacity, geometric);
  // The trailing parentheses null every slot; Particle_CreateIn and Particle_FreeParticles depend
  // on null meaning "no record".
  auto** grown = new Particle*[static_cast<size_t>(capacity)]();
  if (s->particles != nullptr) {
    // Copies the whole capacity, not just the live count, because slots past the count may hold
    // old records waiting for reuse, which would leak.
    std::memcpy(grown, s->particles, sizeof(Particle*) * static_cast<size_t>(s->particleCapacity));
    delete[] s->particles;
  }
  s->particles = grown;
  s->particleCapacity = capacity;
}

// The common gate for emitter ids: a missing system, an index out of range, an empty slot and a
// destroyed emitter all come back as null.
ParticleEmitter* EmitterInUse(int32_t system, int32_t emitter) {
  ParticleSystem* s = ParticleSystem_Get(system);
  if (s == nullptr || emitter < 0 || emitter >= s->emitterCount) return nullptr;
  ParticleEmitter* e = s->emitters[emitter];
  return e != nullptr && e->inUse ? e : nullptr;
}

}  // namespace

// Expects a zeroed record, as Particle_CreateIn provides. If the type doesn't exist it returns
// early, leaving life at 0, and ParticleSystem_Draw does not draw such a particle.
void Particle_Init(float x, float y, int32_t type, Particle* p) {
  const ParticleType* t = ParticleType_Get(type);
  p->alive = 1;
  p->type = type;
  // An id can be reused after its type is destroyed; the serial records which type this particle
  // was made from.
  p->typeSerial = t != nullptr ? t->serial : 0;
  p->x = p->xprevious = x;
  p->y = p->yprevious = y;
  if (t == nullptr) return;
  // The random draws below follow a fixed order. Moving one changes what every later field
  // receives from the same random sequence.
  p->speed = DrawRange(t->speedMin, t->speedMax);
  p->direction = DrawRange(t->directionMin, t->directionMax);
  p->orientation = DrawRange(t->orientationMin, t->orientationMax);
  p->life = Particle_Truncate(DrawRange(static_cast<float>(t->lifeMin), static_cast<float>(t->lifeMax)));
  p->age = 0;
  switch (t->colourMode) {
    case 0:
    case 1:
    case 2: p->colour = t->colour[0]; break;
    // The six values are three pairs of bounds, one for each channel, drawn independently. The
    // casts keep only the low byte, so 300 becomes 44.
    case 3: {
      const int32_t r = Particle_Truncate(DrawColourRange(t->colour[0], t->colour[1]));
      const int32_t g = Particle_Truncate(DrawColourRange(t->colour[2], t->colour[3]));
      const int32_t b = Particle_Truncate(DrawColourRange(t->colour[4], t->colour[5]));
      p->colour = static_cast<int32_t>(Colour_FromRGBBytes(
          Colour_MakeRGBBytes(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b))));
      break;
    }
    // The same pairs of bounds, read as hue, saturation and value and cut to whole numbers.
    case 4: {
      const auto h = static_cast<float>(Particle_Truncate(DrawColourRange(t->colour[0], t->colour[1])));
      const auto sat = static_cast<float>(Particle_Truncate(DrawColourRange(t->colour[2], t->colour[3])));
      const auto v = static_cast<float>(Particle_Truncate(DrawColourRange(t->colour[4], t->colour[5])));
      p->colour = static_cast<int32_t>(Colour_FromHSV(Colour_MakeHSV(h, sat, v)));
      break;
    }
    case 5:
      // One random weight blends the two colours, so results lie between them, unlike the
      // independent channels of mode 3.
      p->colour = static_cast<int32_t>(Colour_Merge(static_cast<uint32_t>(t->colour[0]),
                                                    static_cast<uint32_t>(t->colour[1]), Uniform()));
      break;
    default: p->colour = 0; break;
  }
  p->alpha = t->alphaStart;
  p->size = DrawRange(t->sizeMin, t->sizeMax);
  p->frameOffset = t->randomFrame ? static_cast<int32_t>(Random_IntBelow(10000)) : 0;
  // Gives each particle its own wiggle phase; without it, particles born together would sway in
  // step.
  p->wiggleSeed = static_cast<int32_t>(Random_IntBelow(100000));
}

// Does not check the system, which must not be null; CreateChecked is the checked way in. The
// count may be cut to fit, so fewer particles than asked for can appear.
void Particle_CreateIn(ParticleSystem* s, float x, float y, int32_t type, int32_t number, bool colourGiven,
                       int32_t colour) {
  number = Fitting(s, number);
  // The capacity one-by-one growth by 100 would reach, reached in one step.
  const int32_t wanted = s->particleCount + number;
  if (number > 0 && wanted > s->particleCapacity) {
    // Rounds up to whole steps: 95 particles in 100 slots plus 250 more need 345, so (245 + 99) /
    // 100 = 3 steps give 400 slots.
    const int32_t steps = (wanted - s->particleCapacity + kParticleGrowth - 1) / kParticleGrowth;
    GrowParticles(s, s->particleCapacity + steps * kParticleGrowth);
  }
  for (int32_t k = 0; k < number; ++k) {
    // A reference into the array, so a new record is stored in place. It stays valid because all
    // growth happened before the loop.
    Particle*& slot = s->particles[s->particleCount++];
    // A record left behind by an earlier compaction is reused as a fresh one.
    if (slot == nullptr)
      slot = new Particle{};
    else
      *slot = Particle{};
    Particle_Init(x, y, type, slot);
    // Must follow Particle_Init, which sets the colour from the type.
    if (colourGiven) slot->colour = colour;
  }
}

namespace {

// Ids are checked before the number, so a wrong system or type is reported even when no particles
// are asked for.
void CreateChecked(const char* name, int32_t system, float x, float y, int32_t type, int32_t number,
                   bool colourGiven, int32_t colour) {
  ParticleSystem* s = ParticleSystem_Get(system);
  if (s == nullptr) {
    DebugConsole->Output("%s :: particle system does not exist!\n", name);
    return;
  }
  if (!ParticleType_Exists(type)) {
    DebugConsole->Output("%s :: particle type does not exist!\n", name);
    return;
  }
  if (number <= 0) return;
  Particle_CreateIn(s, x, y, type, number, colourGiven, colour);
}

}  // namespace

void ParticleSystem_CreateParticles(int32_t system, float x, float y, int32_t type, int32_t number) {
  CreateChecked("part_particles_create", system, x, y, type, number, false, 0);
}

// Here colour comes before number, the reverse of Particle_CreateIn. Both are int32_t, so the
// compiler will not notice a swap.
void ParticleSystem_CreateParticlesColour(int32_t system, float x, float y, int32_t type, int32_t colour,
                                          int32_t number) {
  CreateChecked("part_particles_create", system, x, y, type, number, true, colour);
}

void Particle_FreeParticles(ParticleSystem* s) {
  // Runs to the capacity, not the count, to reach the records kept for reuse; deleting an empty
  // slot does nothing.
  for (int32_t i = 0; i < s->particleCapacity; ++i) delete s->particles[i];
  delete[] s->particles;
  s->particles = nullptr;
  s->particleCapacity = s->particleCount = 0;
}

// Gives back the particle memory as well, so the next particle starts with a new array. Emitters
// are untouched.
void ParticleSystem_ClearParticles(int32_t system) {
  if (ParticleSystem* s = ParticleSystem_Get(system)) Particle_FreeParticles(s);
}

int32_t ParticleSystem_ParticleCount(int32_t system) {
  const ParticleSystem* s = ParticleSystem_Get(system);
  return s != nullptr ? s->particleCount : 0;
}

// ---- emitters ---------------------------------------------------------------------------------

void ParticleEmitter_FreeAll(ParticleSystem* s) {
  for (int32_t i = 0; i < s->emitterCount; ++i) {
    // Destroyed emitters were already taken off the live count by ParticleEmitter_Destroy, so only
    // those in use are subtracted.
    if (s->emitters[i] != nullptr && s->emitters[i]->inUse) --g_ParticleEmitterLiveCount;
    delete s->emitters[i];
  }
  delete[] s->emitters;
  s->emitters = nullptr;
  s->emitterCapacity = s->emitterCount = 0;
}

// Returns the lowest free slot, so the id of a destroyed emitter is handed out again, or -1
// without a system.
int32_t ParticleEmitter_Create(int32_t system) {
  ParticleSystem* s = ParticleSystem_Get(system);
  if (s == nullptr) return -1;
  int32_t slot = 0;
  while (slot < s->emitterCount && s->emitters[slot] != nullptr && s->emitters[slot]->inUse) ++slot;
  if (slot == s->emitterCount) {
    // The array grows by exactly one and only when no slot is free, so existing ids keep their
    // meaning.
    auto** grown = new ParticleEmitter*[static_cast<size_t>(s->emitterCount) + 1]();
    if (s->emitters != nullptr) {
      std::memcpy(grown, s->emitters, sizeof(ParticleEmitter*) * static_cast<size_t>(s->emitterCount));
      delete[] s->emitters;
    }
    s->emitters = grown;
    ++s->emitterCount;
    s->emitterCapacity = s->emitterCount;
  }
  // Frees the record of a destroyed emitter, so none of its region or stream settings reach the
  // new one; for a fresh slot it is null.
  delete s->emitters[slot];
  s->emitters[slot] = new ParticleEmitter{};
  s->emitters[slot]->inUse = 1;
  ++g_ParticleEmitterLiveCount;
  return slot;
}

// Keeps the record and only marks it, so the other ids don't shift and a second call changes
// nothing.
void ParticleEmitter_Destroy(int32_t system, int32_t emitter) {
  if (ParticleEmitter* e = EmitterInUse(system, emitter)) {
    e->inUse = 0;
    --g_ParticleEmitterLiveCount;
  }
}

// Unlike destroying emitters singly, this drops the array too, so ids start again at 0.
void ParticleEmitter_DestroyAll(int32_t system) {
  if (ParticleSystem* s = ParticleSystem_Get(system)) ParticleEmitter_FreeAll(s);
}

bool ParticleEmitter_Exists(int32_t system, int32_t emitter) { return EmitterInUse(system, emitter) != nullptr; }

// The emitter stays in use, but its region shrinks to the point (0, 0) and its stream number to 0.
void ParticleEmitter_Clear(int32_t system, int32_t emitter) {
  if (ParticleEmitter* e = EmitterInUse(system, emitter)) {
    e->number = e->type = 0;
    e->xmin = e->xmax = e->ymin = e->ymax = 0;
    e->shape = e->distribution = 0;
  }
}

void ParticleEmitter_SetRegion(int32_t system, int32_t emitter, float xmin, float xmax, float ymin, float ymax,
                               int32_t shape, int32_t distribution) {
  if (ParticleEmitter* e = EmitterInUse(system, emitter)) {
    e->xmin = xmin;
    e->xmax = xmax;
    e->ymin = ymin;
    e->ymax = ymax;
    e->shape = shape;
    e->distribution = distribution;
  }
}

// Doesn't use EmitterInUse, since each failure has its own message. The type is stored unchecked,
// and a negative number is kept as given.
void ParticleEmitter_SetStream(int32_t system, int32_t emitter, int32_t type, int32_t number) {
  ParticleSystem* s = ParticleSystem_Get(system);
  if (s == nullptr) {
    DebugConsole->Output("part_emitter_stream :: particle system does not exist!\n");
    return;
  }
  if (emitter < 0 || emitter >= s->emitterCount) {
    DebugConsole->Output("part_emitter_stream :: specified emitter does not exist\n");
    return;
  }
  // A destroyed emitter's slot still takes the values; it stays out of use.
  ParticleEmitter* e = s->emitters[emitter];
  if (e == nullptr) return;
  e->type = type;
  e->number = number;
}

// Distribution 1 gathers values around the middle, 2 towards both ends, and any other number is
// uniform. An empty or reversed range returns min without a random draw.
float Particle_RandomInRange(float min, float max, int32_t distribution) {
  if (!(max - min > 0)) return min;
  float u = 0;
  if (distribution == 1 || distribution == 2) {
    float x = 0;
    // Rejection sampling of a bell curve over -3 to 3: x = 0 is nearly always accepted, while x
    // near 3 passes about once in ninety tries.
    do {
      x = static_cast<float>((Random_Real(1.0) - 0.5) * 6.0);
    } while (!(std::exp(-(x * x) / 2.0f) > static_cast<float>(Random_Real(1.0))));
    if (distribution == 1) {
      u = (x + 3.0f) * 0.16666667f;
    } else {
      // Moves the negative half to the top of the range, splitting the bell between the ends: x =
      // 0.6 gives 0.1, and x = -0.6 becomes 5.4 and gives 0.9.
      if (x < 0) x += 6.0f;
      u = x * 0.16666667f;
    }
  } else {
    u = Uniform();
  }
  return min + u * (max - min);
}

void ParticleEmitter_Burst(int32_t system, int32_t emitter, int32_t type, int32_t number) {
  ParticleEmitter* e = EmitterInUse(system, emitter);
  if (e == nullptr) return;
  ParticleSystem* s = ParticleSystem_Get(system);
  // A negative number is a chance: -4 makes one particle in about a quarter of the calls.
  // INT32_MIN has no positive counterpart, so it is replaced before negation would overflow.
  if (number < 0) number = Random_IntBelow(number == INT32_MIN ? INT32_MAX : -number) == 0 ? 1 : 0;
  // Cutting here lets one message state the whole shortfall; the loop below asks for one particle
  // at a time.
  number = Fitting(s, number);
  if (number <= 0) return;
  // Reserves room up front, so the single creations below don't each have to grow the array.
  if (s->particleCapacity <= s->particleCount + number) GrowParticles(s, s->particleCount + number);
  for (int32_t k = 0; k < number; ++k) {
    // Both are positions in a unit square, shaped there first and stretched to the region at the
    // end.
    float a = Particle_RandomInRange(0, 1, e->distribution);
    float b = Particle_RandomInRange(0, 1, e->distribution);
    if (e->distribution == 2 && e->shape != 3) {
      // One coordinate stays uniform so the particles pile up along the edges, not the corners.
      if (Random_Real(1.0) >= 0.5)
        b = Uniform();
      else
        a = Uniform();
    }
    if (e->shape == 1) {
      // Redraws until the point lies in the circle of radius 0.5 around the middle, which the
      // region stretches to an ellipse: (0.9, 0.9) gives 0.32, above 0.25, and is drawn again.
      while ((a - 0.5f) * (a - 0.5f) + (b - 0.5f) * (b - 0.5f) > 0.25f) {
        a = Particle_RandomInRange(0, 1, e->distribution);
        b = Particle_RandomInRange(0, 1, e->distribution);
      }
    } else if (e->shape == 2) {
      // The same for a diamond: (0.9, 0.5) sums to 0.4 and stays, (0.9, 0.8) sums to 0.7 and is
      // redrawn.
      while (std::fabs(a - 0.5f) + std::fabs(b - 0.5f) > 0.5f) {
        a = Particle_RandomInRange(0, 1, e->distribution);
        b = Particle_RandomInRange(0, 1, e->distribution);
      }
    }
    const float x = e->xmin + (e->xmax - e->xmin) * a;
    // Shape 3 uses a for both axes, which puts every particle on the line from (xmin, ymin) to
    // (xmax, ymax).
    const float y = e->ymin + (e->ymax - e->ymin) * (e->shape == 3 ? a : b);
    ParticleSystem_CreateParticles(system, x, y, type, 1);
  }
}
