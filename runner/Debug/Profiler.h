#pragma once
// The profiler and the memory report.
// Not built yet: ProfilerStub.cpp answers as if it were absent.
#include <cstdint>

// Microseconds the profiler itself took in the last frame; the pacing leaves them out.
int64_t Profiler_OwnTime();
// Writes the memory statistics under a label.
void Profiler_MemoryReport(const char* label);
// With "-profiledump": writes the profile at shut-down.
void Profiler_Dump();
// Shut-down.
void Profiler_Free();
