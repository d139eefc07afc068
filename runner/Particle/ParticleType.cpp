// The particle type table and the setters of a type's fields.
#include <cstddef>
#include <vector>

#include "runner/Particle/Particle.h"
#include "runner/Particle/ParticleRecords.h"

namespace {

// Slots are never removed: a destroyed type leaves its slot empty for the next creation.
std::vector<ParticleType*> g_Types;
// Incremented before it is given out, so the first type gets serial 1. Emptying the table does not
// reset it, so a particle made before ParticleType_DestroyAll can never match a type made after
// it.
uint64_t g_LastTypeSerial = 0;

// The defaults of every field except colours 4..6 and the blend flag, which a clear keeps.
void ApplyDefaults(ParticleType* t) {
  // The serial is left alone as well. After ParticleType_Clear the living particles therefore
  // still match their type and follow these defaults from their next update.
  t->sprite = -1;
  t->animate = 1;
  t->stretch = 0;
  t->randomFrame = 0;
  t->shape = 0;
  t->sizeMin = t->sizeMax = 1.0f;
  t->sizeIncrease = t->sizeWiggle = 0;
  t->xscale = t->yscale = 1.0f;
  t->lifeMin = t->lifeMax = 100;
  // With both numbers at 0 nothing is spawned, so the type index 0 beside them is not used.
  t->deathType = t->deathNumber = 0;
  t->stepType = t->stepNumber = 0;
  t->speedMin = t->speedMax = t->speedIncrease = t->speedWiggle = 0;
  t->directionMin = t->directionMax = t->directionIncrease = t->directionWiggle = 0;
  t->gravityAmount = 0;
  // 270 degrees points down the screen, because Move subtracts the sine from y. It has no effect
  // while the amount is 0.
  t->gravityDirection = 270.0f;
  t->orientationMin = t->orientationMax = t->orientationIncrease = t->orientationWiggle = 0;
  t->orientationRelative = 0;
  t->colourMode = 0;
  t->colour[0] = t->colour[1] = t->colour[2] = 0xFFFFFF;
  t->alphaStart = t->alphaMiddle = t->alphaEnd = 1.0f;
}

}  // namespace

// Null means either an index outside the table or a slot whose type was destroyed. The pointer
// holds only until the type is destroyed, so callers look it up again rather than keep it.
ParticleType* ParticleType_Get(int32_t type) {
  if (type < 0 || type >= static_cast<int32_t>(g_Types.size())) return nullptr;
  return g_Types[static_cast<size_t>(type)];
}

// The index alone is not enough, since slots are reused. If the type with serial 5 in slot 2 is
// destroyed and a new one with serial 9 takes the slot, a particle holding index 2 and serial 5
// gets null here instead of the new type's behaviour.
const ParticleType* Particle_Type(const Particle* particle) {
  const ParticleType* t = ParticleType_Get(particle->type);
  return t != nullptr && t->serial == particle->typeSerial ? t : nullptr;
}

// Counts empty slots too, so it is the bound for walking indexes; ParticleType_Count gives the
// number of existing types.
int32_t ParticleType_SlotCount() { return static_cast<int32_t>(g_Types.size()); }

int32_t ParticleType_Create() {
  // Takes the lowest empty slot. With slots 0 to 2 filled and type 1 destroyed, the next type gets
  // index 1; the table grows only when no slot is empty.
  size_t slot = 0;
  while (slot < g_Types.size() && g_Types[slot] != nullptr) ++slot;
  if (slot == g_Types.size()) g_Types.push_back(nullptr);
  // The braces zero the whole record, which matters for the fields ApplyDefaults does not write.
  auto* t = new ParticleType{};
  ApplyDefaults(t);
  t->serial = ++g_LastTypeSerial;
  g_Types[slot] = t;
  return static_cast<int32_t>(slot);
}

void ParticleType_Clear(int32_t type) {
  if (ParticleType* t = ParticleType_Get(type)) ApplyDefaults(t);
}

// Particles of the type are not removed. Particle_Type returns null for them from now on, so they
// keep ageing until their life ends but no longer move, change or spawn.
void ParticleType_Destroy(int32_t type) {
  ParticleType* t = ParticleType_Get(type);
  if (t == nullptr) return;
  delete t;
  // The slot must become null, as that is what marks it missing for ParticleType_Get and free for
  // ParticleType_Create.
  g_Types[static_cast<size_t>(type)] = nullptr;
}

void ParticleType_DestroyAll() {
  for (ParticleType* t : g_Types) delete t;
  // Indexes start again at 0 after this, unlike after single destructions, where the slots remain.
  g_Types.clear();
  g_Types.shrink_to_fit();
  Effect_ForgetTypes();
}

bool ParticleType_Exists(int32_t type) { return ParticleType_Get(type) != nullptr; }

int32_t ParticleType_Count() {
  int32_t n = 0;
  for (const ParticleType* t : g_Types) n += t != nullptr ? 1 : 0;
  return n;
}

// ---- setters: values are stored as given; their effects are the update's and the drawing's ----

void ParticleType_SetShape(int32_t type, int32_t shape) {
  if (ParticleType* t = ParticleType_Get(type)) {
    t->shape = shape;
    // Choosing a shape drops the sprite, while ParticleType_SetSprite leaves the shape as it was.
    // The order of the two calls therefore matters.
    t->sprite = -1;
  }
}

void ParticleType_SetSprite(int32_t type, int32_t sprite, bool animate, bool stretch, bool random) {
  if (ParticleType* t = ParticleType_Get(type)) {
    t->sprite = sprite;
    t->animate = animate ? 1 : 0;
    t->stretch = stretch ? 1 : 0;
    t->randomFrame = random ? 1 : 0;
  }
}

// Increase is added to a living particle's size in each update, and the update stops the size at
// 0.
void ParticleType_SetSize(int32_t type, float min, float max, float increase, float wiggle) {
  if (ParticleType* t = ParticleType_Get(type)) {
    t->sizeMin = min;
    t->sizeMax = max;
    t->sizeIncrease = increase;
    t->sizeWiggle = wiggle;
  }
}

void ParticleType_SetScale(int32_t type, float xscale, float yscale) {
  if (ParticleType* t = ParticleType_Get(type)) {
    t->xscale = xscale;
    t->yscale = yscale;
  }
}

void ParticleType_SetLife(int32_t type, int32_t min, int32_t max) {
  if (ParticleType* t = ParticleType_Get(type)) {
    t->lifeMin = min;
    t->lifeMax = max;
  }
}

// A negative number is a chance rather than a count: -4 spawns one particle in about a quarter of
// the steps.
void ParticleType_SetStep(int32_t type, int32_t number, int32_t stepType) {
  if (ParticleType* t = ParticleType_Get(type)) {
    t->stepNumber = number;
    t->stepType = stepType;
  }
}

// Unlike the step number, a negative number here is no chance; the update spawns on death only for
// numbers above 0.
void ParticleType_SetDeath(int32_t type, int32_t number, int32_t deathType) {
  if (ParticleType* t = ParticleType_Get(type)) {
    t->deathNumber = number;
    t->deathType = deathType;
  }
}

void ParticleType_SetSpeed(int32_t type, float min, float max, float increase, float wiggle) {
  if (ParticleType* t = ParticleType_Get(type)) {
    t->speedMin = min;
    t->speedMax = max;
    t->speedIncrease = increase;
    t->speedWiggle = wiggle;
  }
}

void ParticleType_SetDirection(int32_t type, float min, float max, float increase, float wiggle) {
  if (ParticleType* t = ParticleType_Get(type)) {
    t->directionMin = min;
    t->directionMax = max;
    t->directionIncrease = increase;
    t->directionWiggle = wiggle;
  }
}

void ParticleType_SetOrientation(int32_t type, float min, float max, float increase, float wiggle, bool relative) {
  if (ParticleType* t = ParticleType_Get(type)) {
    t->orientationMin = min;
    t->orientationMax = max;
    t->orientationIncrease = increase;
    t->orientationWiggle = wiggle;
    t->orientationRelative = relative ? 1 : 0;
  }
}

void ParticleType_SetGravity(int32_t type, float amount, float direction) {
  if (ParticleType* t = ParticleType_Get(type)) {
    t->gravityAmount = amount;
    t->gravityDirection = direction;
  }
}

void ParticleType_SetColourMix(int32_t type, int32_t colour1, int32_t colour2) {
  if (ParticleType* t = ParticleType_Get(type)) {
    // The colour modes share the same array, so the mode and its entries are set together. Entries
    // this mode does not use keep what an earlier setter left.
    t->colourMode = 5;
    t->colour[0] = colour1;
    t->colour[1] = colour2;
  }
}

// The caller must supply six readable values; the size in the parameter is not checked by the
// language.
void ParticleType_SetColourRGB(int32_t type, const int32_t ranges[6]) {
  if (ParticleType* t = ParticleType_Get(type)) {
    t->colourMode = 3;
    for (int k = 0; k < 6; ++k) t->colour[k] = ranges[k];
  }
}

void ParticleType_SetColourHSV(int32_t type, const int32_t ranges[6]) {
  if (ParticleType* t = ParticleType_Get(type)) {
    t->colourMode = 4;
    for (int k = 0; k < 6; ++k) t->colour[k] = ranges[k];
  }
}

// Living particles keep the colour they have, because the update recomputes it only in modes 1 and
// 2.
void ParticleType_SetColour1(int32_t type, int32_t colour1) {
  if (ParticleType* t = ParticleType_Get(type)) {
    t->colourMode = 0;
    t->colour[0] = colour1;
  }
}

void ParticleType_SetColour2(int32_t type, int32_t colour1, int32_t colour2) {
  if (ParticleType* t = ParticleType_Get(type)) {
    t->colourMode = 1;
    t->colour[0] = colour1;
    t->colour[1] = colour2;
  }
}

void ParticleType_SetColour3(int32_t type, int32_t colour1, int32_t colour2, int32_t colour3) {
  if (ParticleType* t = ParticleType_Get(type)) {
    t->colourMode = 2;
    t->colour[0] = colour1;
    t->colour[1] = colour2;
    t->colour[2] = colour3;
  }
}

// Three equal values blend to the same alpha at every age.
void ParticleType_SetAlpha1(int32_t type, float alpha) { ParticleType_SetAlpha3(type, alpha, alpha, alpha); }

// The averaged middle turns the two halves of the fade into one straight line. From 1 to 0 the
// middle is 0.5, and a particle at a quarter of its life has 0.75.
void ParticleType_SetAlpha2(int32_t type, float alpha1, float alpha2) {
  ParticleType_SetAlpha3(type, alpha1, (alpha1 + alpha2) * 0.5f, alpha2);
}

void ParticleType_SetAlpha3(int32_t type, float alpha1, float alpha2, float alpha3) {
  if (ParticleType* t = ParticleType_Get(type)) {
    t->alphaStart = alpha1;
    t->alphaMiddle = alpha2;
    t->alphaEnd = alpha3;
  }
}

void ParticleType_SetBlend(int32_t type, bool additive) {
  if (ParticleType* t = ParticleType_Get(type)) t->additive = additive ? 1 : 0;
}
