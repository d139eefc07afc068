#pragma once
// Particle types, particle systems with their particles and emitters, their per-step update and
// drawing, and the ready-made effects. Types and systems live in slot tables (the lowest empty
// slot is reused); every operation on an invalid index does nothing and reports nothing, except
// the debug-console lines of particle creation and emitter streams.
#include <cstdint>
#include <limits>

struct ParticleType;
struct ParticleSystem;
struct Particle;

// ---- types ------------------------------------------------------------------------------------
int32_t ParticleType_Create();
void ParticleType_Clear(int32_t type);
void ParticleType_Destroy(int32_t type);
void ParticleType_DestroyAll();
bool ParticleType_Exists(int32_t type);
int32_t ParticleType_Count();
// The record, or null for an invalid index (tests, the update and the drawing).
ParticleType* ParticleType_Get(int32_t type);
// The particle's type; null once the type it was made with is destroyed, also when another took its slot.
const ParticleType* Particle_Type(const Particle* particle);
// The number of type slots, empty ones included.
int32_t ParticleType_SlotCount();

void ParticleType_SetShape(int32_t type, int32_t shape);
void ParticleType_SetSprite(int32_t type, int32_t sprite, bool animate, bool stretch, bool random);
void ParticleType_SetSize(int32_t type, float min, float max, float increase, float wiggle);
void ParticleType_SetScale(int32_t type, float xscale, float yscale);
void ParticleType_SetLife(int32_t type, int32_t min, int32_t max);
void ParticleType_SetStep(int32_t type, int32_t number, int32_t stepType);
void ParticleType_SetDeath(int32_t type, int32_t number, int32_t deathType);
void ParticleType_SetSpeed(int32_t type, float min, float max, float increase, float wiggle);
void ParticleType_SetDirection(int32_t type, float min, float max, float increase, float wiggle);
void ParticleType_SetOrientation(int32_t type, float min, float max, float increase, float wiggle, bool relative);
void ParticleType_SetGravity(int32_t type, float amount, float direction);
void ParticleType_SetColourMix(int32_t type, int32_t colour1, int32_t colour2);
void ParticleType_SetColourRGB(int32_t type, const int32_t ranges[6]);
void ParticleType_SetColourHSV(int32_t type, const int32_t ranges[6]);
void ParticleType_SetColour1(int32_t type, int32_t colour1);
void ParticleType_SetColour2(int32_t type, int32_t colour1, int32_t colour2);
void ParticleType_SetColour3(int32_t type, int32_t colour1, int32_t colour2, int32_t colour3);
void ParticleType_SetAlpha1(int32_t type, float alpha);
void ParticleType_SetAlpha2(int32_t type, float alpha1, float alpha2);
void ParticleType_SetAlpha3(int32_t type, float alpha1, float alpha2, float alpha3);
void ParticleType_SetBlend(int32_t type, bool additive);

// ---- systems ----------------------------------------------------------------------------------
// layer: a layer id of the layer functions' target room, or -1. -1 when the layer does not exist
// or the system's layer element cannot be added.
int32_t ParticleSystem_Create(int32_t layer, bool persistent);
void ParticleSystem_Clear(int32_t system);
void ParticleSystem_Destroy(int32_t system);
void ParticleSystem_DestroyAll();
bool ParticleSystem_Exists(int32_t system);
int32_t ParticleSystem_Count();
ParticleSystem* ParticleSystem_Get(int32_t system);
int32_t ParticleSystem_SlotCount();
// The emitters in use in all systems.
int32_t ParticleEmitter_LiveCount();

void ParticleSystem_SetDepth(int32_t system, float depth);
void ParticleSystem_ApplyDepthChange(int32_t system);
void ParticleSystem_SetLayer(int32_t system, int32_t layer);
// The id of the layer holding the system's element in the current room, else -1.
int32_t ParticleSystem_GetLayer(int32_t system);
void ParticleSystem_SetPosition(int32_t system, float x, float y);
void ParticleSystem_SetDrawOrder(int32_t system, bool oldToNew);
void ParticleSystem_SetAutomaticUpdate(int32_t system, bool on);
void ParticleSystem_SetAutomaticDraw(int32_t system, bool on);
// Room change of layer-based games: after the old room's end events, and once the new room's
// layers exist. Other games: nothing.
void ParticleSystem_RoomEnd();
void ParticleSystem_RoomStart();
// The active-list update between step phases: the systems whose depth changed move their element.
void Particle_MoveSystems();

// ---- particles and emitters -------------------------------------------------------------------
void ParticleSystem_CreateParticles(int32_t system, float x, float y, int32_t type, int32_t number);
void ParticleSystem_CreateParticlesColour(int32_t system, float x, float y, int32_t type, int32_t colour,
                                          int32_t number);
void ParticleSystem_ClearParticles(int32_t system);
int32_t ParticleSystem_ParticleCount(int32_t system);
void Particle_Init(float x, float y, int32_t type, Particle* particle);

int32_t ParticleEmitter_Create(int32_t system);
void ParticleEmitter_Destroy(int32_t system, int32_t emitter);
void ParticleEmitter_DestroyAll(int32_t system);
bool ParticleEmitter_Exists(int32_t system, int32_t emitter);
void ParticleEmitter_Clear(int32_t system, int32_t emitter);
void ParticleEmitter_SetRegion(int32_t system, int32_t emitter, float xmin, float xmax, float ymin, float ymax,
                               int32_t shape, int32_t distribution);
void ParticleEmitter_SetStream(int32_t system, int32_t emitter, int32_t type, int32_t number);
void ParticleEmitter_Burst(int32_t system, int32_t emitter, int32_t type, int32_t number);
float Particle_RandomInRange(float min, float max, int32_t distribution);

// ---- update and drawing -----------------------------------------------------------------------
// Once per step, after the End Step events: every automatically updated system.
void ParticleSystem_UpdateAll();
void ParticleSystem_Update(int32_t system);
// Sets direction and speed from a motion vector (y down).
void Particle_VectorToMotion(float vx, float vy, float* direction, float* speed);
// The triangle wave between -1 and 1 of period `period` at n.
float Particle_Wiggle(int32_t n, int32_t period);

void ParticleSystem_Draw(int32_t system);
void ParticleSystem_DrawIfAutomatic(int32_t system);
// Games without layers draw the automatically drawn systems among instances and tiles.
float ParticleSystem_GetMaxDepth();
float ParticleSystem_GetNextDepthBelow(float depth);
// Every system within 0.01 of `depth`, except those within 0.01 of `drawnDepth`: a deeper call
// has drawn them already (a system can lie in the bands of two drawn depths).
void ParticleSystem_DrawAtDepth(float depth, float drawnDepth = std::numeric_limits<float>::quiet_NaN());

// The start-up step "Part Create Textures": the fourteen shape textures.
void Particle_CreateTextures();
// After the data file's embedded images are read: data-file images that replace the shapes.
void Particle_BindShapeImages();
// Early initialisation: empties the type and system tables.
void Particle_InitModule();
// After the frame loop: every system, type and shape texture.
void Particle_FreeAll();

// ---- effects ----------------------------------------------------------------------------------
// The rescaling of the effects, tuned for 30 steps per second: gameSpeed is the game speed
// (layer-based games) or the room speed, fps the measured frame rate.
float Effect_SpeedFactor(int32_t gameSpeed, int32_t fps);
// kind 0..11 (explosion ... snow); size 0 small, 2 large, any other medium; f the speed factor.
void Effect_Create(bool below, int32_t kind, float x, float y, int32_t size, int32_t colour, float f);
void Effect_EnsureResources();
// effect_clear, and every room start: the particles of both effect systems.
void Particle_ClearEffects();
// The effect systems (-1 before the first effect) and the first effect type (-1 until made).
int32_t Effect_SystemBelow();
int32_t Effect_SystemAbove();
int32_t Effect_FirstType();
// ParticleType_DestroyAll: the effect types are made again by the next effect.
void Effect_ForgetTypes();
// A destroyed system stops being an effect system, so a later system in its slot is never taken
// for one.
void Effect_ForgetSystem(int32_t system);
