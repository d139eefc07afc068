#pragma once
// Paths as instances follow them: the fields of an instance's path and time-line block.
#include <cstdint>

struct CInstance;
struct InstancePathState;

enum PathField : int32_t {
  kPathField_Index,
  kPathField_Position,
  kPathField_PositionPrevious,
  kPathField_Speed,
  kPathField_Scale,
  kPathField_Orientation,
  kPathField_EndAction,
  kPathField_TimelineIndex,
  kPathField_TimelinePosition,
  kPathField_TimelineSpeed,
};

// A field of the block; a null block reads the start values (index -1, time-line index -1,
// time-line speed 1, everything else 0).
double Path_GetInstanceField(const InstancePathState* state, PathField field);
// Writes a field of the instance's block, creating the block first; the value is clamped as the
// field requires.
void Path_SetInstanceField(CInstance* self, PathField field, double value);
