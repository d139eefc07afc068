/*
 * Reports a scope's enter and leave to the profiler through the code seams, and names phases. The
 * public constructors decide whether to open; the private one they delegate to reports the enter.
 */
#include "runner/Code/ProfilerScope.h"

#include "runner/Code/CCode.h"
#include "runner/Code/CodeSeams.h"

namespace {

// Indexed by ProfilePhase, so the order must follow the enum; a forgotten name compiles and leaves
// a null last entry.
const char* const kPhaseNames[kPhase_Count] = {
    "HandleCollision", "Collision_Instance", "Compute_BoundingBox", "PreciseCollision", "HandleStep",
    "HandleInstanceMovement", "PhysicsWorldUpdate", "UpdateActiveLists", "HandleAlarm", "HandleMouse",
    "HandleOther", "ParticleSystem_UpdateAll", "DrawRoom", "DrawTheRoom", "GraphicsFlush", "SpriteDraw",
    "SpriteDrawSimple", "SoundTick", "ProcessMessages", "Mainloop_Process", "RoomSpeedSync", "DoAStep",
    "RoundTrip", "ProfileCode", "TickDebugger", "Start_Frame", "End_Frame",
};

}  // namespace

const char* Profiler_PhaseName(int32_t phase) {
  if (phase < 0 || phase >= kPhase_Count) return nullptr;
  return kPhaseNames[phase];
}

// Keeping the decision in open_ stops a profiler switched on mid-scope from getting an unmatched
// leave.
ProfilerScope::ProfilerScope(bool open, int32_t category, int32_t index) : open_(open) {
  if (open_) Code_Seams().profilerEnter(category, index);
}

ProfilerScope::ProfilerScope(ProfilePhase phase) : ProfilerScope(g_ProfilerActive, kProfileCategoryPhase, phase) {}

// The index is evaluated even when closed, hence the second null test; its 0 is never reported.
ProfilerScope::ProfilerScope(const CCode* unit)
    : ProfilerScope(g_ProfilerActive && unit != nullptr, kProfileCategoryCode, unit != nullptr ? unit->index : 0) {}

ProfilerScope::~ProfilerScope() {
  // Closed only when opened: the profiler may have been switched off in between.
  if (open_ && g_ProfilerActive) Code_Seams().profilerLeave();
}
