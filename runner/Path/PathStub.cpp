// Paths are not built yet: no block ever holds more than its start values, and writes keep nothing.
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
