#pragma once
// The generational collector of script objects (object-reference mode only): the write barrier
// and write-target stack that remember old-to-young references, the per-step and full
// collections, freeing, and shut-down. Outside object-reference mode every entry does nothing.
#include <cstdint>

struct TBObjectBase;
struct RValue;

// The collector switch: object-reference mode, set from the data file's header before any
// object exists. Read inline by the barrier so that stores outside the mode pay one test.
extern bool GC_Enabled;
inline bool GC_IsEnabled() { return GC_Enabled; }
void GC_SetEnabled(bool on);
uint32_t GC_CurrentEpoch();

// Widens generation 0's index range to include a newly registered object's table index.
void GC_NoteGeneration0Index(int32_t index);

// ---- write barrier and write targets ----------------------------------------------------
void GC_WriteBarrierSlow(TBObjectBase* container, TBObjectBase* value);
// A reference to `value` was stored into `container`.
inline void GC_WriteBarrier(TBObjectBase* container, TBObjectBase* value) {
  if (GC_Enabled) GC_WriteBarrierSlow(container, value);
}
TBObjectBase* GC_CurrentWriteTarget();
// A reference to `object` was stored into the current write target.
inline void GC_ValueWriteBarrier(TBObjectBase* object) {
  if (GC_Enabled) GC_WriteBarrierSlow(GC_CurrentWriteTarget(), object);
}
void GC_ArrayWriteBarrierSlow(TBObjectBase* container);
// An array was stored into the current write target: the objects it holds may be of any younger
// generation, so the target is remembered by every generation below its own.
inline void GC_ArrayValueWriteBarrier() {
  if (GC_Enabled) GC_ArrayWriteBarrierSlow(GC_CurrentWriteTarget());
}
void GC_SharedArrayStoreBarrierSlow(const RValue* value);
// A value was written in place into an array that other values may share: the objects holding
// it are unknown and may be of any generation, so what the value reaches is remembered as if
// the oldest had taken it.
inline void GC_SharedArrayStoreBarrier(const RValue* value) {
  if (GC_Enabled) GC_SharedArrayStoreBarrierSlow(value);
}
// Push only while the collector is on; the pop never takes the count below 0.
void GC_PushWriteTarget(TBObjectBase* object);
void GC_PopWriteTarget();
int32_t GC_WriteTargetDepth();

// Holds `object` as the write target for the life of the scope (nothing outside the mode).
class GC_WriteTargetScope {
 public:
  explicit GC_WriteTargetScope(TBObjectBase* object) : pushed_(GC_Enabled) {
    if (pushed_) GC_PushWriteTarget(object);
  }
  ~GC_WriteTargetScope() {
    if (pushed_) GC_PopWriteTarget();
  }
  GC_WriteTargetScope(const GC_WriteTargetScope&) = delete;
  GC_WriteTargetScope& operator=(const GC_WriteTargetScope&) = delete;

 private:
  bool pushed_;
};

// ---- roots ------------------------------------------------------------------------------
// The world's roots (rooms' instance lists, layer and camera instances) live above this layer:
// the wiring file installs the routine that visits them. The default visits nothing.
using GC_ObjectVisitor = void (*)(TBObjectBase* object, void* context);
using GC_RootSource = void (*)(GC_ObjectVisitor visit, void* context);
// Returns the routine it replaces.
GC_RootSource GC_SetRootSource(GC_RootSource source);

// Instances the world holds (room lists, kept rooms, carried copies, helper instances) are roots
// of every collection and are never freed by the collector while so marked; the world clears
// the mark when it lets an instance go, and the collector deletes it once nothing reaches it.
void GC_SetWorldOwned(TBObjectBase* object, bool owned);
bool GC_IsWorldOwned(const TBObjectBase* object);
// True while the collector takes over instances the world lets go (object-reference mode,
// before the shut-down release).
bool GC_TakesInstances();

// Values the running code holds outside any object (interpreter stacks, locals of compiled
// code): registered for the life of a scope so that a collection inside the code keeps them.
// Scopes nest and end in reverse order.
void GC_PushRootValues(const RValue* values, int32_t count);
void GC_PopRootValues();
class GC_RootValuesScope {
 public:
  GC_RootValuesScope(const RValue* values, int32_t count) : pushed_(GC_Enabled) {
    if (pushed_) GC_PushRootValues(values, count);
  }
  ~GC_RootValuesScope() {
    if (pushed_) GC_PopRootValues();
  }
  GC_RootValuesScope(const GC_RootValuesScope&) = delete;
  GC_RootValuesScope& operator=(const GC_RootValuesScope&) = delete;

 private:
  bool pushed_;
};

// ---- collections -------------------------------------------------------------------------
// The per-step collection: collects the current target generation and picks the next one.
void GC_FrameCollect();
// One collection of generation 0..3 (any other number does nothing).
void GC_CollectGeneration(int32_t generation, int32_t frame, bool withRoots);
// A full collection (game end and restart).
void GC_CollectAll();
int32_t GC_TargetGeneration();
int32_t GC_FrameNumber();

// Takes an object that is freed directly out of every remembered set.
void GC_ForgetObject(TBObjectBase* object);
// Frees one unreachable object (into the ScriptObjectFreePool, or deleted for function objects
// and instances).
void GC_FreeObject(TBObjectBase* object, bool keepHash);

// ---- multithreaded release ----------------------------------------------------------------
// The "GC Thread": started once, after the global instance exists.
void GC_StartThread();
bool GC_ThreadStarted();
// debug_event "MultithreadGCOn" / "MultithreadGCOff": taken at the start of the next collection.
void GC_RequestMultithread(bool on);
bool GC_MultithreadCurrent();
bool GC_MultithreadRequested();
// Waits until the thread has released every posted batch, then takes over its results.
void GC_WaitForThread();

// ---- start and shut-down ------------------------------------------------------------------
// With the object model: the global instance joins generation 3 and the thread starts.
void GC_Start(TBObjectBase* global);
// Shut-down, in order: every object still in the table freed, the records reset.
void GC_ReleaseAll();
void GC_Reset();
// Deletes every object of the ScriptObjectFreePool (last of the shut-down).
void GC_DrainFreePool();
// GC_ReleaseAll then GC_Reset.
void GC_FreeAll();
