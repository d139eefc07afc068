#include "runner/Code/ProfileCodeScope.h"

#include "runner/Code/CCode.h"
#include "runner/Code/CodeSeams.h"
#include "runner/Code/ProfilerScope.h"

ProfileCodeScope::ProfileCodeScope(const CCode* unit) : open_(g_ProfilerActive && unit != nullptr) {
  if (open_) Code_Seams().profilerEnter(kProfileCategoryCode, unit->index);
}

ProfileCodeScope::~ProfileCodeScope() {
  // Closed only when opened: the profiler may have been switched off in between.
  if (open_ && g_ProfilerActive) Code_Seams().profilerLeave();
}
