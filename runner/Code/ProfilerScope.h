#pragma once
// The profiler's scope identities and the runner phases it times. A scope is a category and an
// index; categories: 0 a built-in function, 1 a code entry, 6 a runner phase.
#include <cstdint>

constexpr int32_t kProfileCategoryBuiltin = 0;
constexpr int32_t kProfileCategoryCode = 1;
constexpr int32_t kProfileCategoryPhase = 6;

enum ProfilePhase : int32_t {
  kPhase_HandleCollision = 0,
  kPhase_CollisionInstance,
  kPhase_ComputeBoundingBox,
  kPhase_PreciseCollision,
  kPhase_HandleStep,
  kPhase_HandleInstanceMovement,
  kPhase_PhysicsWorldUpdate,
  kPhase_UpdateActiveLists,
  kPhase_HandleAlarm,
  kPhase_HandleMouse,
  kPhase_HandleOther,
  kPhase_ParticleSystemUpdateAll,
  kPhase_DrawRoom,
  kPhase_DrawTheRoom,
  kPhase_GraphicsFlush,
  kPhase_SpriteDraw,
  kPhase_SpriteDrawSimple,
  kPhase_SoundTick,
  kPhase_ProcessMessages,
  kPhase_MainloopProcess,
  kPhase_RoomSpeedSync,
  kPhase_DoAStep,
  kPhase_RoundTrip,
  kPhase_ProfileCode,
  kPhase_TickDebugger,
  kPhase_StartFrame,
  kPhase_EndFrame,
  kPhase_Count
};

// The phase's name ("SoundTick"), null outside the table.
const char* Profiler_PhaseName(int32_t phase);

class CCode;

// A profiler scope open for the life of the object while the profiler records: a runner phase,
// or one run of a code unit that starts outside the interpreter's call levels (a function object
// called through the object model), named by the unit's code index as a call level's scope is.
class ProfilerScope {
 public:
  explicit ProfilerScope(ProfilePhase phase);
  explicit ProfilerScope(const CCode* unit);
  ~ProfilerScope();
  ProfilerScope(const ProfilerScope&) = delete;
  ProfilerScope& operator=(const ProfilerScope&) = delete;

 private:
  ProfilerScope(bool open, int32_t category, int32_t index);
  bool open_;
};
