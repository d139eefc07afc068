#pragma once
// The particle layer's records, shared by its implementation files (the built-in side, the solver
// and the drawing). Positions and velocities are in metres.
#include <cstdint>
#include <vector>

#include "runner/Physics/PhysicsInternal.h"

// Lattice spacing of group particles, in diameters.
constexpr float kParticleStride = 0.75f;

struct PhysicsParticle {
  b2Vec2 p{0, 0};
  b2Vec2 v{0, 0};
  uint32_t flags = 0;
  uint8_t rgba[4] = {0, 0, 0, 0};
  int32_t userData = 0;
  int32_t group = -1;  // index into the group records
};

struct PhysicsParticleGroup {
  bool alive = false;
  int32_t first = 0, end = 0;
  uint32_t groupFlags = 0;
  float strength = 1.0f;
  b2Transform transform;
};

// A spring between two particles, holding the distance they were made at.
struct PhysicsParticlePair {
  int32_t a = 0, b = 0;
  float strength = 1.0f;
  float distance = 0;
};

// Three elastic particles keeping the triangle they were made in (offsets from its centre).
struct PhysicsParticleTriad {
  int32_t a = 0, b = 0, c = 0;
  float strength = 1.0f;
  b2Vec2 pa{0, 0}, pb{0, 0}, pc{0, 0};
};

enum class PhysicsGroupShape { None, Circle, Polygon };

struct PhysicsParticleSystem {
  std::vector<PhysicsParticle> particles;
  std::vector<PhysicsParticleGroup> groups;
  std::vector<int32_t> slots;  // slot -> group record, -1 empty
  std::vector<PhysicsParticlePair> pairs;
  std::vector<PhysicsParticleTriad> triads;
  float radius = 1.0f;
  float density = 1.0f;
  float damping = 1.0f;
  float gravityScale = 1.0f;
  int32_t maxCount = 0;
  // The group definition being built.
  uint32_t defFlags = 0, defGroupFlags = 0;
  b2Vec2 defPosition{0, 0};
  float defAngle = 0;
  b2Vec2 defVelocity{0, 0};
  float defAngularVelocity = 0;
  uint8_t defColour[4] = {0, 0, 0, 0};
  float defStrength = 1.0f;
  int32_t defUserData = 0;
  PhysicsGroupShape shape = PhysicsGroupShape::None;
  float circleRadius = 0;
  std::vector<b2Vec2> polygon;
  // Solver scratch, kept to avoid allocating every step.
  std::vector<float> weights;
};

// The mass of one particle (density times the area it stands for in a group's lattice).
float PhysicsParticles_Mass(const PhysicsParticleSystem* s);
// Makes springs and elastic triangles between the listed particles (indices, ascending). With
// `across` set only bonds joining particles of different groups are made (for joined groups).
void PhysicsParticles_MakeBonds(PhysicsParticleSystem* s, const std::vector<int32_t>& members, float strength,
                                bool across);
// Moves particles to new places: newIndex[i] is particle i's new index or -1 when it is gone;
// bonds follow, and those that lost a particle are dropped. The particle array is reordered by
// the caller.
void PhysicsParticles_RemapBonds(PhysicsParticleSystem* s, const std::vector<int32_t>& newIndex);
// Removes the particles flagged as zombies.
void PhysicsParticles_RemoveZombies(PhysicsParticleSystem* s);

struct PhysicsGroupStats {
  int32_t count = 0;
  float mass = 0, inertia = 0;
  b2Vec2 centre{0, 0}, velocity{0, 0};
  float angularVelocity = 0;
};
// A group's particle count, mass, centre of mass, momentum-weighted velocities and inertia.
PhysicsGroupStats PhysicsParticles_Stats(const PhysicsParticleSystem* s, const PhysicsParticleGroup& g);
