#pragma once
// The physics world's particles (liquid and soft-body particles stepped with the world) and their
// groups, addressed by slot numbers. Script units: pixels, degrees; the world's scale converts.
#include <cstdint>
#include <vector>

struct PhysicsWorld;

// Particle flags (0 is plain liquid) and group flags the solver acts on.
constexpr uint32_t kParticleZombie = 1u << 1;      // removed at the next step
constexpr uint32_t kParticleWall = 1u << 2;        // never moves
constexpr uint32_t kParticleSpring = 1u << 3;      // group neighbours held at their distance
constexpr uint32_t kParticleElastic = 1u << 4;     // group neighbours keep their triangles' shape
constexpr uint32_t kParticleViscous = 1u << 5;     // shares velocity with neighbours
constexpr uint32_t kParticlePowder = 1u << 6;      // repels neighbours whenever they overlap
constexpr uint32_t kParticleTensile = 1u << 7;     // pulls neighbours in (surface tension)
constexpr uint32_t kParticleColourMixing = 1u << 8;
constexpr uint32_t kParticleGroupSolid = 1u << 0;  // other groups' particles are kept out
constexpr uint32_t kParticleGroupRigid = 1u << 1;  // moves as one body

int32_t PhysicsWorld_CreateParticle(PhysicsWorld* w, uint32_t flags, float x, float y, float vx, float vy,
                                    int32_t colour, float alpha, int32_t category);
void PhysicsWorld_DestroyParticle(PhysicsWorld* w, int32_t index);
void PhysicsWorld_DestroyParticlesInBox(PhysicsWorld* w, float x, float y, float halfWidth, float halfHeight);
void PhysicsWorld_DestroyParticlesInCircle(PhysicsWorld* w, float x, float y, float radius);
// xy holds n x, y pairs (pixels); at most 8 are used.
void PhysicsWorld_DestroyParticlesInPolygon(PhysicsWorld* w, const float* xy, int32_t n);

void PhysicsWorld_SetGroupDefinition(PhysicsWorld* w, uint32_t flags, uint32_t groupFlags, float x, float y,
                                     float angle, float vx, float vy, float angularVelocity, int32_t colour,
                                     float alpha, float strength, int32_t category);
void PhysicsWorld_SetGroupCircle(PhysicsWorld* w, float radius);
void PhysicsWorld_SetGroupBox(PhysicsWorld* w, float halfWidth, float halfHeight);
void PhysicsWorld_SetGroupPolygon(PhysicsWorld* w);
void PhysicsWorld_AddGroupPoint(PhysicsWorld* w, float x, float y);
// The new group's slot, or -1 when no group could be made (no shape).
int32_t PhysicsWorld_EndGroup(PhysicsWorld* w);
void PhysicsWorld_DeleteGroup(PhysicsWorld* w, int32_t slot);
void PhysicsWorld_JoinGroups(PhysicsWorld* w, int32_t slotA, int32_t slotB);

enum PhysicsGroupQuery : int32_t {
  kGroupCount, kGroupMass, kGroupInertia, kGroupCentreX, kGroupCentreY, kGroupVelX, kGroupVelY, kGroupAngVel,
  kGroupX, kGroupY, kGroupAngle, kGroupFlags,
};
// 0 for a slot out of range or empty.
double PhysicsWorld_GroupQuery(PhysicsWorld* w, int32_t slot, PhysicsGroupQuery query);
void PhysicsWorld_SetGroupFlags(PhysicsWorld* w, int32_t slot, uint32_t flags);
bool PhysicsWorld_GroupRange(PhysicsWorld* w, int32_t slot, int32_t* first, int32_t* end);
void PhysicsWorld_SetParticleFlags(PhysicsWorld* w, int32_t index, uint32_t flags);
void PhysicsWorld_SetCategoryFlags(PhysicsWorld* w, int32_t category, uint32_t flags);

enum PhysicsParticleParam : int32_t { kParticleRadius, kParticleDensity, kParticleDamping, kParticleGravityScale,
                                      kParticleMaxCount };
double PhysicsWorld_GetParticleParam(PhysicsWorld* w, PhysicsParticleParam param);
void PhysicsWorld_SetParticleParam(PhysicsWorld* w, PhysicsParticleParam param, double value);
int32_t PhysicsWorld_ParticleCount(PhysicsWorld* w);

// One record per particle from first to end - 1, one value per set flag bit (1 flags u32, 2 position
// f32 pair, 4 velocity f32 pair, 8 colour u32, 16 category s32), little-endian, appended to out.
// Nothing unless 0 <= first < count and first <= end <= count.
void PhysicsWorld_GetParticleData(PhysicsWorld* w, uint32_t flags, int32_t first, int32_t end,
                                  std::vector<uint8_t>* out);

// Particles drawn as quads of a sprite frame (see the built-ins); false when nothing was drawn.
bool PhysicsWorld_DrawParticles(PhysicsWorld* w, uint32_t typeMask, int32_t category, int32_t sprite, int32_t frame);
bool PhysicsWorld_DrawParticlesExt(PhysicsWorld* w, uint32_t typeMask, int32_t category, int32_t sprite,
                                   int32_t frame, float xscale, float yscale, float angle, int32_t colour,
                                   float alpha);
