#pragma once
// Paths: the path an instance follows and its position on it. Paths are not built yet;
// PathStub.cpp answers as a game in which no instance follows a path.
#include <cstdint>

struct CInstance;
struct InstancePathState;

// Frees an instance's path state.
void Path_FreeState(InstancePathState* state);
// Copies source into *target (made when null); path_position clamped to 0..1.
void Path_CopyState(InstancePathState** target, const InstancePathState* source);
// Puts the path position back to the previous one when the instance follows a path.
void Path_RestorePosition(CInstance* instance);
// Moves the instance one step along its path; true when the path ended in this step.
bool Path_Advance(CInstance* instance);
