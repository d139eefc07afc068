#pragma once
// Paths: the path an instance follows, its position on it, and the fields of an instance's path
// and time-line block. Paths are not built yet; PathStub.cpp answers as a game in which no
// instance follows a path.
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

// Frees an instance's path state.
void Path_FreeState(InstancePathState* state);
// Copies source into *target (made when null); path_position clamped to 0..1.
void Path_CopyState(InstancePathState** target, const InstancePathState* source);
// Puts the path position back to the previous one when the instance follows a path.
void Path_RestorePosition(CInstance* instance);
// Moves the instance one step along its path; true when the path ended in this step.
bool Path_Advance(CInstance* instance);

// Early start-up.
void Path_ResetNameTable();
// True while the instance follows a path.
bool Path_IsFollowing(CInstance* instance);
// Keeps the instance's path position as the previous one, at the start of a step.
void Path_SavePosition(CInstance* instance);
// Frees the paths read from the data file.
void Path_FreeAll();
