// No paths yet: no instance has a path state, so a block only ever holds its start values, writes
// keep nothing, and there is nothing to free, copy, restore or advance.
#include "runner/Path/Path.h"

double Path_GetInstanceField(const InstancePathState*, PathField field) {
  switch (field) {
    case kPathField_Index:
    case kPathField_TimelineIndex:
      return -1;
    case kPathField_TimelineSpeed:
      return 1;
    default:
      return 0;
  }
}

void Path_SetInstanceField(CInstance*, PathField, double) {}
void Path_FreeState(InstancePathState*) {}
void Path_CopyState(InstancePathState**, const InstancePathState*) {}
void Path_RestorePosition(CInstance*) {}
bool Path_Advance(CInstance*) { return false; }

void Path_ResetNameTable() {}
bool Path_IsFollowing(CInstance* instance) {
  (void)instance;
  return false;
}
void Path_SavePosition(CInstance* instance) { (void)instance; }
void Path_FreeAll() {}
