#pragma once
// An instance on a path: the path and time-line block of an instance (made on the first write of
// any of its fields), starting a path, and the step along it.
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
  kPathField_OriginX,
  kPathField_OriginY,
  kPathField_TimelineIndex,
  kPathField_TimelinePosition,
  kPathField_TimelineSpeed,
  kPathField_TimelinePositionPrevious,
};

enum PathEndAction : int32_t {
  kPathEnd_Stop = 0,
  kPathEnd_Restart = 1,
  kPathEnd_Continue = 2,
  kPathEnd_Reverse = 3,
};

// A field of the block; a null block reads the start values (index -1, time-line index -1,
// time-line speed 1, everything else 0).
double Path_GetInstanceField(const InstancePathState* state, PathField field);
// Writes a field of the instance's block, creating the block first; the positions are clamped to
// 0..1, the integer fields truncated.
void Path_SetInstanceField(CInstance* self, PathField field, double value);

// Frees an instance's path state.
void Path_FreeState(InstancePathState* state);
// Copies source into *target (made when null); path_position clamped to 0..1.
void Path_CopyState(InstancePathState** target, const InstancePathState* source);
// Puts the path position back to the previous one when the instance follows a path.
void Path_RestorePosition(CInstance* instance);

// Starts following a path (a negative path stops following). A missing path, one of length 0 or
// a negative scale leaves path_index at -1.
void Path_Start(CInstance* instance, int32_t path, float speed, float scale, float orientation, bool relative,
                int32_t endAction);
// Moves the instance one step along its path and leaves it with no speed; true when an end of the
// path was reached in this step while path_speed is not 0.
bool Path_Advance(CInstance* instance);

// Early start-up: an empty path table.
void Path_ResetNameTable();
// True while the instance follows a path.
bool Path_IsFollowing(CInstance* instance);
// Keeps the instance's path position as the previous one, at the start of a step (for every
// instance with path state).
void Path_SavePosition(CInstance* instance);
// Frees every path and its name (game end).
void Path_FreeAll();
