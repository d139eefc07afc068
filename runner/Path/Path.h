#pragma once
// Paths and the instances that follow them.
// Not built yet: PathStub.cpp answers as if it were absent.
struct CInstance;

// Early start-up.
void Path_ResetNameTable();
// True while the instance follows a path.
bool Path_IsFollowing(CInstance* instance);
// Keeps the instance's path position as the previous one, at the start of a step.
void Path_SavePosition(CInstance* instance);
// Moves the instance along its path; true when the path ended in this step.
bool Path_Advance(CInstance* instance);
// Frees the paths read from the data file.
void Path_FreeAll();
