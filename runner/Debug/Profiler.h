#pragma once
// The call-tree profiler: frames, the step, the runner's phases, code entries and built-in calls
// open and close scopes; per call path it counts calls and microseconds. Off unless "-profiledump"
// or the debugger switches it on.
#include <cstdint>

class IBuffer;

struct ProfilerNode {
  uint32_t id;  // category << 28 | index
  uint64_t calls;
  uint64_t time;  // microseconds
  int32_t firstChild;
  int32_t nextSibling;
  uint32_t frameTime;  // microseconds in the current frame
};

// Run start: a dump path (or null) and its interval in seconds. Dump mode switches profiling on;
// without a path, first-generation games also record per-frame samples.
void Profiler_Init(const char* dumpPath, int32_t intervalSeconds, bool firstGeneration);
void Profiler_SetEnabled(bool enabled);
void Profiler_SetSuspended(bool suspended);
bool Profiler_Enabled();

void Profiler_FrameBegin();
void Profiler_FrameEnd();
void Profiler_StepBegin();
void Profiler_StepEnd();
void Profiler_Enter(int32_t category, int32_t index);
void Profiler_Leave();

// Writes the dump file (dump mode); cumulative.
void Profiler_Dump();
// The debugger's profile reply; resets the collected data after a full reply.
void Profiler_WriteToBuffer(IBuffer* buffer);
void Profiler_Reset();
void Profiler_Free();

// Microseconds the profiler itself took in the current frame; the pacing leaves them out.
int64_t Profiler_OwnTime();
// Writes the memory statistics under a label (the runner keeps none to report).
void Profiler_MemoryReport(const char* label);

int32_t Profiler_NodeCount();
const ProfilerNode* Profiler_Node(int32_t index);
int32_t Profiler_FrameCount();
// The microsecond clock (tests give their own; null restores the runner's).
void Profiler_SetClock(uint64_t (*now)());
