#pragma once
// Time lines.
// Not built yet: TimelineStub.cpp answers as if it were absent.
struct CInstance;

// The prepare step; false when the actions of the time lines cannot be compiled.
bool TimeLine_Prepare();
// Runs the moments of the instance's time line that its position passed, once per step.
void TimeLine_Run(CInstance* instance);
// Frees the time lines read from the data file.
void TimeLine_FreeAll();
